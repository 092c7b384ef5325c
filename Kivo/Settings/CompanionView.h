#pragma once
// The settings window's root view state: the section shown and its page, the section switcher,
// whether the page is scrolled (the top fade), the navigation requests it consumes, and the
// three preference watchers whose changes it passes on. Every page is made afresh, at its top,
// whenever its section is chosen. Main thread only.
#include "Platform/AccessibilitySettings.h"
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Settings/ClipboardSettingsPage.h"
#include "Kivo/Settings/CompanionLayout.h"
#include "Kivo/Settings/CompanionNavigation.h"
#include "Kivo/Settings/CompanionSection.h"
#include "Kivo/Settings/CompanionWindowEvent.h"
#include "KivoCore/Preferences/KivoPreferences.h"
#include "Platform/Bundle.h"
#include "Platform/LoginItemService.h"
#include "Platform/Scheduler.h"
#include "Platform/Workspace.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

class ClipboardModel;
class ClipboardPreferences;
class SearchModel;
class ShortcutController;

class CompanionView final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString switcherTitle READ switcherTitle CONSTANT)
    Q_PROPERTY(QStringList switcherLabels READ switcherLabels CONSTANT)
    Q_PROPERTY(int switcherIndex READ switcherIndex NOTIFY selectionChanged)
    Q_PROPERTY(kivo::CompanionView::Page pageKind READ pageKind NOTIFY selectionChanged)
    // The QML file that draws the page; empty with no page.
    Q_PROPERTY(QString pageView READ pageView NOTIFY selectionChanged)
    Q_PROPERTY(QObject* page READ page NOTIFY selectionChanged)
    Q_PROPERTY(int pageKey READ pageKey NOTIFY selectionChanged)
    Q_PROPERTY(QString placeholderText READ placeholderText NOTIFY selectionChanged)
    Q_PROPERTY(bool isScrolled READ isScrolled NOTIFY isScrolledChanged)
    Q_PROPERTY(double fadeTopOpacity READ fadeTopOpacity NOTIFY isScrolledChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion CONSTANT)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency CONSTANT)
    Q_PROPERTY(kivo::CompanionLayout layout READ layout CONSTANT)

public:
    // What fills the page area. Capitalised, as QML reaches no other enum keys.
    enum class Page { None, General, Privacy, Clipboard, Behavior, About, Placeholder };
    Q_ENUM(Page)

    using Section = CompanionSection;

    struct Callbacks {
        std::function<void(std::function<void(const std::string&)> told)> openAccessibilitySettings = [](auto) {};
        // What the last grant, from the launcher or the page, said; none before one.
        std::function<std::optional<std::string>()> lastAccessibilityGrant = [] { return std::nullopt; };
        std::function<void()> clearHistory = [] {};
        std::function<void()> learningChanged = [] {};
        std::function<void()> prefetchChanged = [] {};
        std::function<void()> menuReadingChanged = [] {};
        // Empty when Kivo has no updater.
        std::function<void()> checkForUpdates;
    };

    struct Services {
        KivoPreferences& preferences;
        ShortcutController* shortcuts = nullptr;
        ShortcutController* clipboardShortcuts = nullptr;
        SearchModel* fileSearch = nullptr;
        Workspace& workspace;
        const Bundle& bundle;
        AccessibilitySettings& accessibility;
        // What the General page needs; without all three of the first it shows a placeholder.
        LoginItemService* loginItems = nullptr;
        Scheduler* scheduler = nullptr;
        Executor* executor = nullptr;
        MainQueue* mainQueue = nullptr;
        // Whether Kivo runs as a program that launch at login can start.
        bool loginItemsAvailable = true;
        // Kivo's trust to read other apps, asked off the main thread; none: never trusted.
        std::function<bool()> hasAccessibilityPermission;
        // The Clipboard page is shown only with the history's controller and its preferences.
        ClipboardModel* clipboard = nullptr;
        ClipboardPreferences* clipboardPreferences = nullptr;
        ClipboardSettingsPage::ChooseApps chooseApps;
        // The user's home folder, written as "~" on the Privacy page.
        std::optional<std::string> home;
        // Whether the assistant is set up, asked as the Privacy page is made; none: it is not.
        std::function<bool()> hasAssistant = {};
        // Where the assistant's settings go, which the Privacy page names while it is not set up.
        std::string assistantFolder = "$XDG_CONFIG_HOME/Kivo";
    };

    static constexpr std::string_view switcherTitleText = "Settings sections";

    CompanionView(Services services, Callbacks callbacks, CompanionNavigation* navigation, QObject* parent = nullptr);
    ~CompanionView() override;

    Section selection() const { return selection_; }
    // A section chosen in the switcher or by a navigation request; a new page either way.
    void select(Section section);
    // The switcher's segment `index` was clicked.
    Q_INVOKABLE void pick(int index);
    // The page reports whether its top lies above the page area's.
    Q_INVOKABLE void setScrolled(bool scrolled);
    // Takes a request made before the content was first shown.
    Q_INVOKABLE void appear() { consumeRequest(); }
    // Passes what happened to the window on to the page shown.
    void windowEvent(CompanionWindowEvent event);
    // The window came on screen or left it: the page shown appears or disappears with it.
    void setShown(bool shown);
    bool isShown() const { return isShown_; }

    // The About page's minimum height in a page area of `height`.
    Q_INVOKABLE static double aboutMinimumHeight(double height);

    QString switcherTitle() const;
    static QStringList switcherLabels();
    // -1 while the section shown has no segment.
    int switcherIndex() const;
    Page pageKind() const;
    QString pageView() const;
    QObject* page() const { return page_; }
    int pageKey() const { return pageKey_; }
    QString placeholderText() const;
    bool isScrolled() const { return isScrolled_; }
    double fadeTopOpacity() const { return isScrolled_ ? 0 : 1; }
    bool reduceMotion() const { return services_.accessibility.reduceMotion(); }
    bool reduceTransparency() const { return services_.accessibility.reduceTransparency(); }
    static CompanionLayout layout() { return {}; }

signals:
    void selectionChanged();
    void isScrolledChanged();

private:
    void consumeRequest();
    void makePage();

    Services services_;
    Callbacks callbacks_;
    QPointer<CompanionNavigation> navigation_;
    KivoPreferences::ObserverToken observer_;
    Section selection_ = Section::general;
    bool isScrolled_ = false;
    bool isShown_ = false;
    QObject* page_ = nullptr;
    int pageKey_ = 0;
};

} // namespace kivo
