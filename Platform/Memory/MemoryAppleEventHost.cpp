/*
 * Simulates the apps a transport would reach with Apple events, with all state behind one mutex.
 * Tests install apps and script them through the setters, and runningApps, openInBackground and
 * send then act on that same list of apps. send records every descriptor, then picks one outcome.
 * A missing, stopped, denied or hung app gets a send error, and a refusing app gets an error
 * reply. Otherwise a custom handler runs if one matches the event's class and id, or else the
 * built-in get-data and set-data work over the app's property map, keyed by lists of
 * four-character codes.
 */
#include "Platform/Memory/MemoryAppleEventHost.h"

#include "Platform/PropertyReference.h"

#include <algorithm>
#include <stdexcept>

namespace kivo {

namespace {

using D = AppleEventDescriptor;
constexpr FourCharCode directObject = D::code("----");

} // namespace

// Process identifiers are handed out in install order from nextPID_, starting at 501 and never
// reused, so the first app gets 501 and the second 502.
std::int32_t MemoryAppleEventHost::install(std::string bundleID, Url bundleURL, bool running) {
    std::lock_guard lock(mutex_);
    std::int32_t pid = nextPID_++;
    apps_.push_back(App{pid, std::move(bundleID), std::move(bundleURL), running});
    return pid;
}

void MemoryAppleEventHost::setProperty(std::int32_t pid, const std::vector<std::string>& path,
                                       AppleEventDescriptor value) {
    std::lock_guard lock(mutex_);
    // The string path becomes codes so it matches the key that answer derives from a specifier;
    // setting the same path again replaces the value.
    app(pid).properties.insert_or_assign(pathCodes(path), std::move(value));
}

std::optional<AppleEventDescriptor> MemoryAppleEventHost::property(std::int32_t pid,
                                                                   const std::vector<std::string>& path) const {
    std::lock_guard lock(mutex_);
    const auto& properties = app(pid).properties;
    // A path never set gives nullopt, but an unknown pid throws out_of_range from app rather than
    // returning nothing.
    auto found = properties.find(pathCodes(path));
    if (found == properties.end()) return std::nullopt;
    return found->second;
}

void MemoryAppleEventHost::handle(std::int32_t pid, std::string_view event, Handler handler) {
    // Checked before taking the lock: "coregetd" splits into class "core" and id "getd", while a
    // 7- or 9-character string throws invalid_argument. A handler on that pair takes precedence
    // over the built-in get-data answer.
    if (event.size() != 8) throw std::invalid_argument("an event is its 4-character class and 4-character id");
    std::lock_guard lock(mutex_);
    // An empty function would fail when send calls it, so it is replaced by one that gives an
    // empty reply.
    if (!handler) handler = [](const D::Event&) { return reply(); };
    app(pid).handlers.insert_or_assign({D::code(event.substr(0, 4)), D::code(event.substr(4))}, std::move(handler));
}

void MemoryAppleEventHost::deny(std::int32_t pid) {
    std::lock_guard lock(mutex_);
    app(pid).behaviour = Behaviour::denied;
}

void MemoryAppleEventHost::hang(std::int32_t pid) {
    std::lock_guard lock(mutex_);
    app(pid).behaviour = Behaviour::hung;
}

void MemoryAppleEventHost::refuse(std::int32_t pid, std::int32_t number, std::optional<std::string> text) {
    std::lock_guard lock(mutex_);
    App& target = app(pid);
    // The refusal comes back from send as a reply event carrying errn, and errs when text is
    // given, not as a send error.
    target.behaviour = Behaviour::refusing;
    target.refusalNumber = number;
    target.refusalText = std::move(text);
}

void MemoryAppleEventHost::quit(std::int32_t pid) {
    std::lock_guard lock(mutex_);
    // Only the running flag changes; properties, handlers and behaviour stay, so a later
    // openInBackground brings the app back as it was.
    app(pid).running = false;
}

void MemoryAppleEventHost::openYields(const Url& bundleURL, std::int32_t pid) {
    std::lock_guard lock(mutex_);
    app(pid);  // an unknown pid is a mistake in the test, caught here rather than at the open
    // Keyed by the URL's string form; a later call for the same URL replaces the pid.
    openRedirects_.insert_or_assign(bundleURL.string(), pid);
}

bool MemoryAppleEventHost::isRunning(std::int32_t pid) const {
    std::lock_guard lock(mutex_);
    return app(pid).running;
}

std::vector<MemoryAppleEventHost::Received> MemoryAppleEventHost::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<Url> MemoryAppleEventHost::opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

// An event of class aevt and id ansr holding the given parameters; every reply from send is built
// here, and errorReply fills in only errn.
AppleEventDescriptor MemoryAppleEventHost::reply(AppleEventDescriptor::Keyed parameters) {
    D::Event event{D::code("aevt"), D::code("ansr"), 0};
    event.parameters = std::move(parameters);
    return event;
}

std::vector<AppleEventTransport::RunningApp> MemoryAppleEventHost::runningApps(std::string_view bundleID) {
    std::lock_guard lock(mutex_);
    std::vector<RunningApp> result;
    for (const auto& candidate : apps_) {
        // Stopped apps are left out, and every running app with this bundle ID is listed, however
        // many there are.
        if (candidate.running && candidate.bundleID == bundleID) result.push_back({candidate.pid, candidate.bundleURL});
    }
    return result;
}

AppleEventTransport::Opened MemoryAppleEventHost::openInBackground(const Url& bundleURL) {
    std::lock_guard lock(mutex_);
    // Recorded before the lookup, so a failed open still shows in opened.
    opened_.push_back(bundleURL);
    App* target = nullptr;
    // A redirect from openYields wins over matching the URL; otherwise the first installed app
    // whose bundleURL equals it is used.
    if (auto redirect = openRedirects_.find(bundleURL.string()); redirect != openRedirects_.end()) {
        target = &app(redirect->second);
    } else {
        auto found = std::find_if(apps_.begin(), apps_.end(), [&](const App& a) { return a.bundleURL == bundleURL; });
        if (found != apps_.end()) target = &*found;
    }
    // With no matching app the result carries no app and a message, rather than throwing.
    if (!target) return {std::nullopt, "There is no application at " + bundleURL.path() + "."};
    // Opening an app that is already running succeeds the same way, and the app keeps its pid.
    target->running = true;
    return {RunningApp{target->pid, target->bundleURL}, std::nullopt};
}

AppleEventTransport::Reply MemoryAppleEventHost::send(const AppleEventDescriptor& descriptor,
                                                     std::chrono::duration<double> timeout) {
    std::unique_lock lock(mutex_);
    // Recorded before any check, so sends that fail or are not events still appear in received.
    received_.push_back({descriptor, timeout});
    const auto* event = descriptor.getIf<D::Event>();
    if (!event) return SendError{-50, "Only an Apple event can be sent."};
    auto found = std::find_if(apps_.begin(), apps_.end(),
                              [&](const App& a) { return a.pid == event->target && a.running; });
    if (found == apps_.end()) return SendError{processNotFound, "The application isn't running."};
    App& target = *found;

    // Scripted behaviour is checked before handlers and properties, so a denied, hung or refusing
    // app never reaches them.
    switch (target.behaviour) {
    case Behaviour::denied:
        return SendError{notPermitted, "Not authorized to send Apple events to " + target.bundleID + "."};
    case Behaviour::hung:
        return SendError{timedOut, "AppleEvent timed out."};
    case Behaviour::refusing: {
        D::Keyed parameters{{D::code("errn"), D::integer(target.refusalNumber)}};
        if (target.refusalText) parameters.emplace(D::code("errs"), D::string(*target.refusalText));
        return reply(std::move(parameters));
    }
    case Behaviour::answers:
        break;
    }

    if (auto handler = target.handlers.find({event->eventClass, event->eventID}); handler != target.handlers.end()) {
        // A handler may look at the host itself, so it runs without the lock.
        Handler answerCustom = handler->second;
        // The handler is copied out of the map first, because the map may change once the lock is
        // released.
        lock.unlock();
        return answerCustom(*event);
    }
    // answer runs with the lock still held, since it reads and writes the app's properties.
    return answer(target, *event);
}

AppleEventDescriptor MemoryAppleEventHost::answer(App& target, const AppleEventDescriptor::Event& event) {
    // Only core get-data and set-data are built in; any other class or id gets eventNotHandled.
    if (event.eventClass != D::code("core")) return errorReply(eventNotHandled);
    bool getting = event.eventID == D::code("getd");
    bool setting = event.eventID == D::code("setd");
    if (!getting && !setting) return errorReply(eventNotHandled);

    auto direct = event.parameters.find(directObject);
    // A missing direct object becomes nullopt and is reported as noSuchObject, the same as a
    // specifier that PropertyReference turns into no path.
    auto path = pathOf(direct == event.parameters.end() ? std::nullopt : std::optional(direct->second));
    if (!path) return errorReply(noSuchObject);
    auto property = target.properties.find(*path);
    if (property == target.properties.end()) return errorReply(noSuchObject);
    // Setting needs the path to exist already: set-data never creates a property, it only replaces
    // one put there by setProperty.
    if (getting) return reply({{directObject, property->second}});

    auto data = event.parameters.find(D::code("data"));
    // A set without a data parameter gets eventNotHandled and leaves the property unchanged.
    if (data == event.parameters.end()) return errorReply(eventNotHandled);
    property->second = data->second;
    return reply();
}

MemoryAppleEventHost::App& MemoryAppleEventHost::app(std::int32_t pid) {
    for (auto& candidate : apps_) {
        if (candidate.pid == pid) return candidate;
    }
    // An unknown pid throws out_of_range; the setters and queries rely on this to report a bad
    // pid.
    throw std::out_of_range("no app with pid " + std::to_string(pid));
}

const MemoryAppleEventHost::App& MemoryAppleEventHost::app(std::int32_t pid) const {
    // Shares the linear lookup with the non-const overload; the result goes back as const.
    return const_cast<MemoryAppleEventHost*>(this)->app(pid);
}

MemoryAppleEventHost::Path MemoryAppleEventHost::pathCodes(const std::vector<std::string>& path) {
    Path codes;
    // Each string becomes one code, outermost first, matching the order of the map keys.
    for (const auto& element : path) codes.push_back(D::code(element));
    return codes;
}

std::optional<MemoryAppleEventHost::Path> MemoryAppleEventHost::pathOf(
    const std::optional<AppleEventDescriptor>& specifier) {
    if (!specifier) return std::nullopt;
    return PropertyReference::propertyPath(*specifier);
}

AppleEventDescriptor MemoryAppleEventHost::errorReply(std::int32_t number) {
    return reply({{D::code("errn"), D::integer(number)}});
}

} // namespace kivo
