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
#include "Kivo/ClipboardView/ClipboardFooter.h"
#include "Kivo/ClipboardView/ClipboardFrame.h"
#include "Kivo/ClipboardView/ClipboardListItems.h"
#include "Kivo/ClipboardView/ClipboardPinSequencer.h"
#include "Kivo/ClipboardView/ClipboardRows.h"
#include "Kivo/ClipboardView/ClipboardViewValues.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kivo {

class ClipboardView final : public QObject {
    Q_OBJECT
    Q_PROPERTY(kivo::ClipboardFilterSwitcher* switcher READ switcherObject CONSTANT)
    Q_PROPERTY(kivo::ClipboardFrameShows::Content content READ shownContent NOTIFY stateChanged)
    Q_PROPERTY(kivo::ClipboardFrameShows::Trailing trailing READ shownTrailing NOTIFY stateChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    Q_PROPERTY(bool isRenaming READ isRenaming NOTIFY isRenamingChanged)
    Q_PROPERTY(QString prompt READ prompt NOTIFY stateChanged)
    Q_PROPERTY(QString fieldText READ fieldText WRITE setFieldText NOTIFY fieldTextChanged)
    Q_PROPERTY(QString emptySymbol READ emptySymbol NOTIFY stateChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY stateChanged)
    Q_PROPERTY(QString emptyDetail READ emptyDetail NOTIFY stateChanged)
    // The store failed to open: the footer offers the clipboard settings.
    Q_PROPERTY(bool offersSettings READ offersSettings NOTIFY stateChanged)
    Q_PROPERTY(QString onboardingTitle READ onboardingTitle CONSTANT)
    Q_PROPERTY(QString onboardingText READ onboardingText CONSTANT)
    Q_PROPERTY(QString turnOnTitle READ turnOnTitle CONSTANT)
    Q_PROPERTY(QString settingsTitle READ settingsTitle CONSTANT)
    Q_PROPERTY(QColor accent READ accentColor CONSTANT)
    Q_PROPERTY(QColor highlight READ highlightColor CONSTANT)
    // The list: headings and rows in one flat list model, the focus and the numbered selection.
    Q_PROPERTY(QObject* listModel READ listModelObject CONSTANT)
    Q_PROPERTY(QString focusedID READ focusedIDText NOTIFY focusChanged)
    Q_PROPERTY(QStringList selectionIDs READ selectionIDs NOTIFY focusChanged)
    Q_PROPERTY(double listOpacity READ listOpacity NOTIFY listOpacityChanged)
    Q_PROPERTY(int listFadeMilliseconds READ listFadeMilliseconds NOTIFY listOpacityChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(kivo::ClipboardPane detail READ detail NOTIFY detailChanged)
    Q_PROPERTY(kivo::ClipboardFooterBarState footer READ footer NOTIFY footerChanged)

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
        // The home folder, written as "~" in file origins.
        std::optional<std::string> home = std::nullopt;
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
    ClipboardFilterSwitcher& switcher() { return switcher_; }

    ClipboardFilterSwitcher* switcherObject() { return &switcher_; }
    ClipboardFrameShows::Content shownContent() const;
    ClipboardFrameShows::Trailing shownTrailing() const;
    bool isBusy() const { return services_.model.isBusy(); }
    bool isRenaming() const { return services_.model.renaming().isRenaming(); }
    QString prompt() const;
    QString fieldText() const;
    void setFieldText(const QString& text);
    QString emptySymbol() const { return QString::fromStdString(emptyState().symbol); }
    QString emptyTitle() const { return QString::fromStdString(emptyState().title); }
    QString emptyDetail() const { return QString::fromStdString(emptyState().detail); }
    bool offersSettings() const;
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

    // The list: what it shows now, built afresh, and the model that follows it.
    QVariantList listItems() const;
    // The keys of listItems' maps the rows read, each a role of the list model.
    static QList<ClipboardListItems::Field> listFields();
    QObject* listModelObject() { return &listModel_; }
    QString focusedIDText() const;
    QStringList selectionIDs() const;
    double listOpacity() const { return pinSequencer_.opacity(); }
    int listFadeMilliseconds() const { return listFadeMilliseconds_; }
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);
    // The flat index of a heading's section id, a row's entry id or "list-top"; -1 when none.
    Q_INVOKABLE int itemIndex(const QString& target) const;
    // A row's body was clicked; `clickCount` 2 for the second click of a double click.
    Q_INVOKABLE void clickRow(const QString& id, int clickCount, int modifiers);
    Q_INVOKABLE void toggleRow(const QString& id);
    Q_INVOKABLE void rowShown(const QString& id);
    Q_INVOKABLE QVariantList menuItems(const QString& id) const;
    Q_INVOKABLE void runMenuItem(const QString& id, int action);
    Q_INVOKABLE void dragRow(const QString& id);
    // A ClipboardRowLook::Background.
    Q_INVOKABLE int rowBackground(bool focused, int order, bool hovered) const;
    Q_INVOKABLE QString badgeTooltip(int order) const;
    // The entries the list shows: the old order while a pin change fades out.
    const std::vector<ClipboardEntry>& shownEntries() const;
    // Their sections: by day while the search text is empty, else one headless "results".
    std::vector<ClipboardSection> shownSections() const;

    // The detail pane and the footer.
    ClipboardPane detail() const;
    ClipboardFooter::State footerState() const;
    ClipboardFooterBarState footer() const;
    Q_INVOKABLE void runHint(int command);

    // The last step of Escape: closes the panel.
    std::function<void()> onClose = [] {};

signals:
    void stateChanged();
    void fieldTextChanged();
    void sectionsChanged();
    // The search field should take the keyboard focus, once it exists (the view yields first).
    void focusRequested();
    void focusChanged();
    void listOpacityChanged();
    void reduceMotionChanged();
    void detailChanged();
    void footerChanged();
    void isBusyChanged();
    void isRenamingChanged();
    // Scroll the list: ClipboardRevealStep values, in order.
    void revealRequested(const QVariantList& steps);

private:
    class ModelTarget;
    static QString text(std::string_view value) { return QString::fromUtf8(value.data(), qsizetype(value.size())); }

    void connectList();
    void refreshList() { listModel_.update(listItems()); }
    ClipboardPinSequencer::Effects pinEffects();
    void revealFocus(bool anchorsTop);
    std::optional<int> order(const Uuid& id) const;

    Services services_;
    ClipboardPinSequencer pinSequencer_;
    std::vector<ClipboardEntry> lastEntries_;
    ClipboardListItems listModel_{listFields()};
    int listFadeMilliseconds_ = 0;
    bool reduceMotion_ = false;
    ClipboardFilterSwitcher switcher_;
    std::unique_ptr<ClipboardFieldKeys::Target> keyTarget_;
};

} // namespace kivo
