/*
 * Points the menu search at the app the launcher opened over. read() first empties the searchable
 * source, updates the app's name, icon and colour, then picks a MenuState: unavailable without an
 * app, needsPermission without trust, otherwise reading. A list remembered by the MenuLoader for
 * the same process is installed at once, and a fresh read replaces it when its reply arrives.
 * use() and refreshSource() both build the SearchSource through the host, so the host's current
 * settings apply to the menus. Read-ahead on activation and the accessibility grant go through the
 * same services.
 */
#include "Kivo/Search/MenusScope.h"

#include "KivoCore/Accessibility/MenuReader.h"

#include <QPointer>

namespace kivo {

namespace {

// Without accessibility the Read is empty, and MenuLoader then substitutes its own default read.
MenuLoader::Read menuRead(Accessibility* accessibility, const Clock& clock) {
    if (!accessibility) return {};
    return [accessibility, &clock](std::int32_t pid, const std::string& appID) {
        // The clock is held by reference inside the read, so it has to outlive every read still
        // running.
        return MenuReader::read(*accessibility, pid, appID, clock, MenusScope::readBudget);
    };
}

} // namespace

// loader_ is declared after services_, so the references and functions handed to it are already
// built; prefetchEnabled asks the preference anew on each call.
MenusScope::MenusScope(SearchHost& host, Services services, QObject* parent)
    : QObject(parent),
      host_(host),
      services_(std::move(services)),
      source_{std::make_shared<const CommandIndex>(), nullptr, std::string(SearchSource::noClientReason)},
      loader_(MenuLoader::Services{
          .executor = services_.executor,
          .main = services_.main,
          .scheduler = services_.scheduler,
          .read = menuRead(services_.accessibility, services_.clock),
          .prefetchEnabled = [&preferences = services_.preferences] { return preferences.prefetchMenus(); },
      }) {}

// Example: an app with no bundle identifier and no name, running as process 4211, gets "pid4211".
std::string MenusScope::appID(const RunningApplication& app) {
    if (!app.bundleIdentifier.empty()) return app.bundleIdentifier;
    if (!app.localizedName.empty()) return app.localizedName;
    return "pid" + std::to_string(app.processIdentifier);
}

// The equality check keeps repeated states, such as reading twice, from signalling the views
// again.
void MenusScope::setState(MenuState state) {
    if (state_ == state) return;
    state_ = state;
    emit menuStateChanged();
}

void MenusScope::read(const std::optional<RunningApplication>& app) {
    // The old read is cancelled first, so its reply can never install the previous app's menus
    // over the new ones.
    loader_.cancelRead();
    // Menus of the previous app never stay searchable.
    source_ = {std::make_shared<const CommandIndex>(), nullptr, std::string(SearchSource::noClientReason)};
    app_ = app;
    std::string name = app ? app->localizedName : std::string();
    // The name signal fires only on a real change, while menuAppChanged fires on every read
    // because the icon or colour may differ.
    if (name != appName_) {
        appName_ = std::move(name);
        emit menuAppNameChanged();
    }
    appIcon_ = app ? services_.appIcon(*app) : std::nullopt;
    appColor_ = appIcon_ ? services_.accentColor(*appIcon_) : std::nullopt;
    emit menuAppChanged();

    // The checks run in order: no app, then no trust; only an app with trust reaches the reading
    // state and a loader read.
    if (!app) return setState(MenuState::unavailable());
    if (!services_.hasAccessibilityPermission()) return setState(MenuState::needsPermission());
    setState(MenuState::reading());
    const std::int32_t pid = app->processIdentifier;
    const auto& remembered = loader_.prefetchedMenus();
    // A remembered list makes the state Ready with its count straight away; the fresh read below
    // still runs and replaces it.
    if (const auto found = remembered.find(pid); found != remembered.end()) use(found->second);
    // The QPointer turns null if the scope is destroyed before the reply, so the callback then
    // does nothing.
    QPointer<MenusScope> self(this);
    loader_.read(pid, appID(*app), [self](MenuRead found) {
        if (!self) return;
        // Taken before the commands are moved into use(), which empties them.
        const bool unreadable = found.commands.empty();
        self->use(std::move(found.commands), found.outcome);
        self->services_.onRead(unreadable);
    });
}

void MenusScope::use(std::vector<Command> commands, MenuRead::Outcome outcome) {
    const auto count = static_cast<std::int64_t>(commands.size());
    source_ = host_.makeSource(OvixQuestions::Scope::menu(appName_),
                               std::make_shared<const CommandIndex>(std::move(commands)));
    setState(MenuState::ready(count, outcome));
}

void MenusScope::refreshSource() {
    // Only a Ready scope rebuilds, reusing the index already read, so no menus are read again.
    if (state_.is<MenuState::Ready>()) source_ = host_.makeSource(OvixQuestions::Scope::menu(appName_), source_.index);
}

void MenusScope::prefetchMenus(const RunningApplication& app) {
    // Every app that holds the active window on this desktop is a regular app, so none is skipped for
    // its kind.
    if (!services_.preferences.prefetchMenus() || !services_.hasAccessibilityPermission()) return;
    loader_.prefetch(app.processIdentifier, appID(app));
}

// When trust is missing and the accessibility request succeeds, nothing else happens and `told` is
// not called; any other case falls through to the desktop's grant.
void MenusScope::grantAccessibility(std::function<void(const std::string&)> told) {
    if (!services_.hasAccessibilityPermission() && services_.accessibility &&
        MenuReader::requestPermission(*services_.accessibility))
        return;
    // `told` is called even after the scope is gone; the message is stored and signalled only when
    // it differs from the last one.
    services_.grantAccessibility([self = QPointer<MenusScope>(this), told = std::move(told)](const std::string& message) {
        if (told) told(message);
        if (!self) return;
        if (self->grantMessage_ == message) return;
        self->grantMessage_ = message;
        emit self->accessibilityGrantMessageChanged();
    });
}

} // namespace kivo
