#pragma once
// One keyboard key drawn as a small rounded cap: what goes inside (text, or the return or tab
// arrow), in which font, how wide, and the cap's fixed chrome. Words ("esc", "space", "Ctrl",
// "Backspace") are set in smaller raised text and the cap grows to hold them; "space" gets a
// wider cap; everything else is shown verbatim.
#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

namespace kivo {

class Keycap {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(kivo::Keycap::Content content READ content CONSTANT)
    Q_PROPERTY(double fontSize READ fontSize CONSTANT)
    Q_PROPERTY(double verticalOffset READ verticalOffset CONSTANT)
    Q_PROPERTY(double width READ width CONSTANT)

public:
    enum class Content { text, returnArrow, tabArrow };
    Q_ENUM(Content)

    Keycap() = default;
    Keycap(QString key, QColor color) : key(std::move(key)), color(std::move(color)) {}

    Content content() const;
    // Points; 0 when the cap holds an arrow.
    double fontSize() const;
    // Medium for every text cap.
    static constexpr QFont::Weight fontWeight = QFont::Medium;
    // Negative is up.
    double verticalOffset() const;
    // The least width; a cap whose text is wider grows to it plus `textPadding` on each side.
    double width() const;
    static constexpr double textPadding = 6;
    // The cap's width around text `textWidth` wide (ignored for an arrow). A compact cap, for a
    // crowded footer, hugs its content instead of keeping the least width.
    Q_INVOKABLE double fittedWidth(double textWidth, bool compact) const;

    static constexpr double height = 22;
    static constexpr double cornerRadius = 4;
    static constexpr double borderWidth = 1;
    // The cap's first text baseline sits this far below its centre, so next to text the cap's
    // middle lines up a little above the neighbouring baseline.
    static constexpr double baselineBelowCentre = 4;
    static QColor fill();
    static QColor border();

    friend bool operator==(const Keycap&, const Keycap&) = default;

    QString key;
    QColor color;
};

} // namespace kivo
