/*
 * Holds the settings window's chosen section and builds that section's page object from the
 * services and callbacks it was given. Navigation requests and switcher clicks both end in select,
 * which makes a new page, resets the scroll state and then signals QML. The window's shown state
 * and page changes become appear and disappear events for the General, Privacy and Clipboard
 * pages. A preferences observer, added in the constructor and removed in the destructor, forwards
 * three keys to the callbacks. The remaining getters derive the QML-facing values: the page kind,
 * its QML file, the switcher index and the placeholder text.
 */
#include "Kivo/Settings/CompanionView.h"

#include "Kivo/Settings/AboutSettingsPage.h"
#include "Kivo/Settings/BehaviorSettingsPage.h"
#include "Kivo/Settings/CompanionPicker.h"
#include "Kivo/Settings/GeneralSettingsPage.h"
#include "Kivo/Settings/PrivacySettingsPage.h"

#include <algorithm>

namespace kivo {

using Key = KivoPreferences::Key;

CompanionView::CompanionView(Services services, Callbacks callbacks, CompanionNavigation* navigation, QObject* parent)
    : QObject(parent), services_(services), callbacks_(std::move(callbacks)), navigation_(navigation) {
    // Changes only: the preferences tell nothing for an equal value, and nothing at start.
    observer_ = services_.preferences.addObserver([this](Key key) {
        // Other keys are ignored; each of these three reaches exactly one callback.
        if (key == Key::prefetchMenus) callbacks_.prefetchChanged();
        if (key == Key::learnFromUsage) callbacks_.learningChanged();
        if (key == Key::hideMenuData) callbacks_.menuReadingChanged();
    });
    // With this connection, a request made later is taken as soon as it is set; the call below
    // takes one already waiting.
    if (navigation_) connect(navigation_, &CompanionNavigation::sectionChanged, this, &CompanionView::consumeRequest);
    // The default General page is built first, so a waiting request replaces it through select.
    makePage();
    consumeRequest();
}

// The observer's lambda captures this, so it must be removed before the view is destroyed.
CompanionView::~CompanionView() { services_.preferences.removeObserver(observer_); }

void CompanionView::consumeRequest() {
    // The QPointer reads null once the navigation object is destroyed, and then no request is ever
    // taken.
    if (!navigation_) return;
    const std::optional<Section> requested = navigation_->section();
    if (!requested) return;
    // Clearing before select makes the sectionChanged it emits re-enter here, find none and
    // return; a request equal to the current section is still cleared.
    navigation_->setSection(std::nullopt);
    select(*requested);
}

void CompanionView::select(Section section) {
    // Choosing the section already shown keeps its page and its scroll state.
    if (section == selection_) return;
    selection_ = section;
    // The new page starts at its top, so the scroll state is reset; isScrolledChanged fires only
    // when it was true.
    const bool wasScrolled = std::exchange(isScrolled_, false);
    makePage();
    // The page is rebuilt before selectionChanged, so QML reading page, pageView or pageKey in
    // response sees the new one.
    emit selectionChanged();
    if (wasScrolled) emit isScrolledChanged();
}

void CompanionView::pick(int index) {
    const std::vector<Section> sections = switcherSections();
    // With four options (General, Privacy, Clipboard, About), index 3 picks About, and -1 or 4 is
    // ignored.
    if (index < 0 || index >= static_cast<int>(sections.size())) return;
    select(sections[static_cast<std::size_t>(index)]);
}

void CompanionView::setScrolled(bool scrolled) {
    if (scrolled == isScrolled_) return;
    isScrolled_ = scrolled;
    emit isScrolledChanged();
}

void CompanionView::windowEvent(CompanionWindowEvent event) {
    // qobject_cast yields null for any other page type or for no page, so only these three page
    // types receive window events.
    if (auto* general = qobject_cast<GeneralSettingsPage*>(page_)) general->handle(event);
    if (auto* privacy = qobject_cast<PrivacySettingsPage*>(page_)) privacy->handle(event);
    if (auto* clipboard = qobject_cast<ClipboardSettingsPage*>(page_)) clipboard->handle(event);
}

void CompanionView::setShown(bool shown) {
    // A repeated call with the same state sends no second appear or disappear.
    if (shown == isShown_) return;
    isShown_ = shown;
    windowEvent(shown ? CompanionWindowEvent::pageAppeared : CompanionWindowEvent::pageDisappeared);
}

void CompanionView::makePage() {
    // QML may still hold the old page until it rebuilds, so it goes at the next turn of the loop.
    if (page_) {
        // The old page hears it disappeared even while the window is hidden.
        windowEvent(CompanionWindowEvent::pageDisappeared);
        page_->deleteLater();
    }
    page_ = nullptr;
    // The key rises on every rebuild, including one that ends with no page.
    ++pageKey_;
    switch (selection_) {
    case Section::behavior: page_ = new BehaviorSettingsPage(services_.preferences, this); break;
    case Section::about: {
        page_ = new AboutSettingsPage(AppBuildInfo::fromBundle(services_.bundle), callbacks_.checkForUpdates,
                                      services_.workspace, this);
        break;
    }
    case Section::general: {
        // General needs all four of these services; if any is missing, page_ stays null and
        // pageKind reports a placeholder.
        if (!services_.loginItems || !services_.scheduler || !services_.executor || !services_.mainQueue) break;
        // A missing permission check is replaced by one that always answers false.
        page_ = new GeneralSettingsPage(
            {.preferences = services_.preferences,
             .shortcuts = services_.shortcuts,
             .openAccessibilitySettings = callbacks_.openAccessibilitySettings,
             .lastAccessibilityGrant = callbacks_.lastAccessibilityGrant,
             .launchAtLogin = {*services_.loginItems, *services_.executor, *services_.mainQueue,
                               services_.loginItemsAvailable},
             .hasPermission = services_.hasAccessibilityPermission ? services_.hasAccessibilityPermission
                                                                   : std::function<bool()>([] { return false; }),
             .scheduler = *services_.scheduler,
             .executor = *services_.executor,
             .main = *services_.mainQueue,
             .reduceMotion = services_.accessibility.reduceMotion(),
             .reduceTransparency = services_.accessibility.reduceTransparency()},
            this);
        break;
    }
    case Section::privacy:
        // The Privacy page is always made; hasAssistant is asked once, here, so a later change
        // shows only on the next rebuild.
        page_ = new PrivacySettingsPage({.preferences = services_.preferences,
                                         .clearHistory = callbacks_.clearHistory,
                                         .fileSearch = services_.fileSearch,
                                         .home = services_.home,
                                         .reduceMotion = services_.accessibility.reduceMotion(),
                                         .hasAssistant = services_.hasAssistant && services_.hasAssistant(),
                                         .assistantFolder = services_.assistantFolder},
                                        this);
        break;
    case Section::clipboard:
        // Without all three clipboard services, page_ stays null and the page area is empty.
        if (!services_.clipboard || !services_.clipboardShortcuts || !services_.clipboardPreferences) break;
        page_ = new ClipboardSettingsPage({.model = *services_.clipboard,
                                           .shortcuts = *services_.clipboardShortcuts,
                                           .preferences = *services_.clipboardPreferences,
                                           .chooseApps = services_.chooseApps},
                                          this);
        break;
    }
    // A page chosen while the window is up is shown at once.
    if (page_ && isShown_) windowEvent(CompanionWindowEvent::pageAppeared);
}

// A 400-high area gives 340; a 50-high area clamps to 0 rather than going negative.
double CompanionView::aboutMinimumHeight(double height) { return std::max(0.0, height - CompanionLayout::aboutHeightReserve); }

QString CompanionView::switcherTitle() const {
    // The size is passed explicitly because a string_view need not end in a null character.
    return QString::fromUtf8(switcherTitleText.data(), static_cast<qsizetype>(switcherTitleText.size()));
}

QStringList CompanionView::switcherLabels() {
    QStringList labels;
    for (Section section : switcherSections()) {
        const std::string_view raw = rawValue(section);
        labels.append(QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())));
    }
    return labels;
}

int CompanionView::switcherIndex() const {
    // While Behavior is shown, litIndex finds it in no segment and the result is -1.
    const auto index = CompanionPicker::litIndex(switcherSections(), selection_);
    return index ? static_cast<int>(*index) : -1;
}

CompanionView::Page CompanionView::pageKind() const {
    switch (selection_) {
    case Section::behavior: return Page::Behavior;
    case Section::about: return Page::About;
    // A General selection without a page means its services were missing.
    case Section::general: return page_ ? Page::General : Page::Placeholder;
    case Section::privacy: return Page::Privacy;
    // Without the clipboard history the page area stays empty.
    case Section::clipboard: return page_ ? Page::Clipboard : Page::None;
    }
    return Page::None;
}

QString CompanionView::pageView() const {
    switch (pageKind()) {
    case Page::None: return {};
    case Page::General: return QStringLiteral("GeneralSettingsView.qml");
    case Page::Privacy: return QStringLiteral("PrivacySettingsView.qml");
    case Page::Clipboard: return QStringLiteral("ClipboardSettingsView.qml");
    case Page::Behavior: return QStringLiteral("BehaviorSettingsView.qml");
    case Page::About: return QStringLiteral("AboutSettingsView.qml");
    case Page::Placeholder: return QStringLiteral("PlaceholderSettingsView.qml");
    }
    return {};
}

QString CompanionView::placeholderText() const {
    // Only General can be a placeholder, so the text reads "General settings are not available in
    // this version yet."
    if (pageKind() != Page::Placeholder) return {};
    const std::string_view raw = rawValue(selection_);
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())) +
           QStringLiteral(" settings are not available in this version yet.");
}

} // namespace kivo
