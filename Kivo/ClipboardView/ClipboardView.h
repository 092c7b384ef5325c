#pragma once
// The clipboard history's frame as the view draws it: which content state shows, the header's
// field, prompt and trailing item, the empty and onboarding texts, the day sections of the list,
// the field's own keys and when the field takes focus back. The QML view only lays it out.
#include "Kivo/Clipboard/ClipboardModel.h"
#include "Kivo/Clipboard/ClipboardPreferences.h"
#include "Kivo/Clipboard/ClipboardSection.h"
#include "Kivo/ClipboardView/ClipboardEntryIcon.h"
#include "Kivo/ClipboardView/ClipboardFieldKeys.h"
#include "Kivo/ClipboardView/ClipboardFilterSwitcher.h"
#include "Kivo/ClipboardView/ClipboardFrame.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kivo {

class ClipboardView final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ modelObject CONSTANT)
    Q_PROPERTY(QObject* switcher READ switcherObject CONSTANT)
    Q_PROPERTY(QString content READ contentName NOTIFY stateChanged)
    Q_PROPERTY(QString trailing READ trailingName NOTIFY stateChanged)
    Q_PROPERTY(QString prompt READ prompt NOTIFY stateChanged)
    Q_PROPERTY(QString fieldText READ fieldText WRITE setFieldText NOTIFY fieldTextChanged)
    Q_PROPERTY(QString emptySymbol READ emptySymbol NOTIFY stateChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY stateChanged)
    Q_PROPERTY(QString emptyDetail READ emptyDetail NOTIFY stateChanged)
    // The store failed to open: the footer offers the clipboard settings.
    Q_PROPERTY(bool offersSettings READ offersSettings NOTIFY stateChanged)
    Q_PROPERTY(QVariantList sections READ sectionList NOTIFY sectionsChanged)
    Q_PROPERTY(QString onboardingTitle READ onboardingTitle CONSTANT)
    Q_PROPERTY(QString onboardingText READ onboardingText CONSTANT)
    Q_PROPERTY(QString turnOnTitle READ turnOnTitle CONSTANT)
    Q_PROPERTY(QString settingsTitle READ settingsTitle CONSTANT)
    Q_PROPERTY(QColor accent READ accentColor CONSTANT)
    Q_PROPERTY(QColor highlight READ highlightColor CONSTANT)

public:
    struct Services {
        ClipboardModel& model;
        ClipboardPreferences& preferences;
        ClipboardIcons& icons;
        // The wall clock, and the user's calendar and locale, read at every rebuild of the list.
        std::function<ClipboardEntry::Date()> now;
        std::function<Calendar()> calendar = [] { return Calendar::current(); };
        std::function<Locale()> locale = [] { return Locale::current(); };
        // Whether the controller holds a decoded thumbnail for the entry.
        std::function<bool(const Uuid&)> hasThumbnail = [](const Uuid&) { return false; };
        // What the field's keys act on; the controller itself when none is given.
        std::unique_ptr<ClipboardFieldKeys::Target> keyTarget = nullptr;
    };

    // sRGB, opacity 1.
    static QColor accent() { return QColor::fromRgbF(0.40f, 0.82f, 0.74f); }
    static QColor highlight() { return QColor::fromRgbF(0.62f, 0.95f, 0.86f); }

    // "Today, " or "Yesterday, " and the short time, else the abbreviated date with the short time.
    static std::string copiedText(ClipboardEntry::Date date, ClipboardEntry::Date now, const Calendar& calendar,
                                  const Locale& locale);
    // The link's host as written, without a leading lower-case "www."; none for text that is not a
    // URL with a host.
    static std::optional<std::string> host(const ClipboardEntry& entry);

    explicit ClipboardView(Services services, QObject* parent = nullptr);
    ~ClipboardView() override;

    ClipboardFrame::State frameState() const;
    ClipboardFrame::Content content() const { return ClipboardFrame::content(frameState()); }
    ClipboardFrame::Trailing trailing() const { return ClipboardFrame::trailing(frameState()); }
    // The block the content area shows while loading or with an empty list.
    ClipboardFrame::EmptyState emptyState() const;
    // The list's sections: by day while the search text is empty, else one headless "results".
    std::vector<ClipboardSection> sections() const;
    ClipboardFilterSwitcher& switcher() { return switcher_; }

    QObject* modelObject() const { return &services_.model; }
    QObject* switcherObject() { return &switcher_; }
    QString contentName() const;
    QString trailingName() const;
    QString prompt() const;
    QString fieldText() const;
    void setFieldText(const QString& text);
    QString emptySymbol() const { return QString::fromStdString(emptyState().symbol); }
    QString emptyTitle() const { return QString::fromStdString(emptyState().title); }
    QString emptyDetail() const { return QString::fromStdString(emptyState().detail); }
    bool offersSettings() const;
    QVariantList sectionList() const;
    static QString onboardingTitle() { return text(ClipboardFrame::onboardingTitle); }
    static QString onboardingText() { return text(ClipboardFrame::onboardingText); }
    static QString turnOnTitle() { return text(ClipboardFrame::turnOnTitle); }
    static QString settingsTitle() { return text(ClipboardFrame::settingsTitle); }
    static QColor accentColor() { return accent(); }
    static QColor highlightColor() { return highlight(); }

    // A key press that the controller's own key handling passed on; true when handled.
    bool handleFieldKey(const KeyEvent& event);
    Q_INVOKABLE bool fieldKey(int key, int modifiers, const QString& text, bool isAutoRepeat);
    // The onboarding's buttons.
    Q_INVOKABLE void turnOn();
    Q_INVOKABLE void openSettings();

    // The last step of Escape: closes the panel.
    std::function<void()> onClose = [] {};

signals:
    void stateChanged();
    void fieldTextChanged();
    void sectionsChanged();
    // The search field should take the keyboard focus, once it exists (the view yields first).
    void focusRequested();

private:
    class ModelTarget;
    static QString text(std::string_view value) { return QString::fromUtf8(value.data(), qsizetype(value.size())); }

    Services services_;
    ClipboardFilterSwitcher switcher_;
    std::unique_ptr<ClipboardFieldKeys::Target> keyTarget_;
};

} // namespace kivo
