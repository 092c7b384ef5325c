#pragma once
// One row of a settings page: a title, a detail under it unless the detail is empty, a control
// at the right and a caption under the whole row unless there is none (an empty caption still
// takes its line). Anchored rows hang title and control from the top instead of centring them.
#include <QColor>
#include <QObject>
#include <QString>
#include <optional>
#include <string>

namespace kivo {

struct SettingsRow {
    Q_GADGET
    Q_PROPERTY(QString title READ qmlTitle CONSTANT)
    Q_PROPERTY(QString detail READ qmlDetail CONSTANT)
    Q_PROPERTY(QString caption READ qmlCaption CONSTANT)
    Q_PROPERTY(bool showsDetail READ showsDetail CONSTANT)
    Q_PROPERTY(bool showsCaption READ showsCaption CONSTANT)
    Q_PROPERTY(bool anchorControlToTop MEMBER anchorControlToTop CONSTANT)
    Q_PROPERTY(double titleTopPadding READ titleTopPadding CONSTANT)
    Q_PROPERTY(double controlFrameHeight READ controlFrameHeight CONSTANT)

public:
    static constexpr double titleFontSize = 13;
    static constexpr double detailFontSize = 12;
    static constexpr double captionFontSize = 11;
    static constexpr double titleSpacing = 1;
    static constexpr double lineSpacing = 24;
    static constexpr double captionSpacing = 6;
    static constexpr double horizontalPadding = 20;
    static constexpr double verticalPadding = 14;
    static constexpr double minimumHeight = 68;
    static constexpr double anchoredControlHeight = 40;
    static constexpr double anchoredTitlePadding = 4;
    static QColor titleColor() { return QColor(241, 245, 248); }
    static QColor detailColor() { return QColor(185, 197, 202); }

    std::string title;
    std::string detail;
    bool anchorControlToTop = false;
    std::optional<std::string> caption;

    bool showsDetail() const { return !detail.empty(); }
    bool showsCaption() const { return caption.has_value(); }
    double titleTopPadding() const { return anchorControlToTop ? anchoredTitlePadding : 0; }
    // 0 leaves the control its own height, centred on the title block.
    double controlFrameHeight() const { return anchorControlToTop ? anchoredControlHeight : 0; }

    friend bool operator==(const SettingsRow&, const SettingsRow&) = default;

private:
    QString qmlTitle() const { return QString::fromStdString(title); }
    QString qmlDetail() const { return QString::fromStdString(detail); }
    QString qmlCaption() const { return QString::fromStdString(caption.value_or(std::string())); }
};

} // namespace kivo
