/*
 * Plays the only scriptable app there is: the bundle with bundleID, which exists only when a
 * bundle URL was given and is answered by this process as pid_. send passes each event addressed
 * to pid_ to answer, which reads or writes the dark appearance through DesktopAppearance and
 * returns the reply at once.
 */
#include "Platform/Linux/DesktopSettingsHost.h"

#include "Platform/PropertyReference.h"

namespace kivo {

namespace {

using D = AppleEventDescriptor;

// Success and failure replies are the same answer event; only their keyed parameters differ, and
// no parameters means plain success.
D reply(D::Keyed parameters = {}) {
    D::Event event{D::code("aevt"), D::code("ansr"), 0};
    event.parameters = std::move(parameters);
    return event;
}

// Empty text adds no "errs" parameter, so the reply carries just the number.
D errorReply(std::int32_t number, std::string text = {}) {
    D::Keyed parameters{{D::code("errn"), D::integer(number)}};
    if (!text.empty()) parameters.emplace(D::code("errs"), D::string(std::move(text)));
    return reply(std::move(parameters));
}

// The dark appearance: "dark mode" of "appearance preferences".
const std::vector<FourCharCode> darkModePath{D::code("aprp"), D::code("thme")};

} // namespace

DesktopSettingsHost::DesktopSettingsHost(std::optional<Url> bundleURL, std::int32_t pid, DesktopAppearance& appearance)
    : bundleURL_(std::move(bundleURL)), pid_(pid), appearance_(appearance) {}

std::vector<AppleEventTransport::RunningApp> DesktopSettingsHost::runningApps(std::string_view bundleID) {
    if (!bundleURL_ || bundleID != DesktopSettingsHost::bundleID) return {};
    return {RunningApp{pid_, bundleURL_}};
}

AppleEventTransport::Opened DesktopSettingsHost::openInBackground(const Url& bundleURL) {
    if (bundleURL_ && bundleURL == *bundleURL_) return {RunningApp{pid_, bundleURL_}, std::nullopt};
    return {std::nullopt, std::string(notRunningDescription)};
}

AppleEventTransport::Reply DesktopSettingsHost::send(const AppleEventDescriptor& event,
                                                     std::chrono::duration<double>) {
    const auto* call = event.getIf<D::Event>();
    // The timeout goes unused because the answer is made right here; an event for any process but
    // pid_ fails as if it were sent to an app that is not running.
    if (!bundleURL_ || !call || call->target != pid_) return SendError{processNotFound, std::string(notRunningDescription)};
    return answer(*call);
}

AppleEventDescriptor DesktopSettingsHost::answer(const AppleEventDescriptor::Event& event) {
    const bool getting = event.eventClass == D::code("core") && event.eventID == D::code("getd");
    const bool setting = event.eventClass == D::code("core") && event.eventID == D::code("setd");
    if (!getting && !setting) return errorReply(eventNotHandled);
    const auto direct = event.parameters.find(D::code("----"));
    if (direct == event.parameters.end()) return errorReply(noSuchObject);
    // Any object reference but the dark-mode property, or no reference at all, gets noSuchObject.
    if (PropertyReference::propertyPath(direct->second) != darkModePath) return errorReply(noSuchObject);

    if (getting) {
        const DesktopAppearance::Reading dark = appearance_.isDark();
        // isDark yields either the setting or the desktop tool's complaint, and the complaint
        // becomes the error text.
        if (const auto* problem = std::get_if<std::string>(&dark)) return errorReply(handlerFailed, *problem);
        return reply({{D::code("----"), D::boolean(std::get<bool>(dark))}});
    }
    const auto data = event.parameters.find(D::code("data"));
    // A missing data parameter and a non-boolean one both end as wrongDataType.
    const std::optional<bool> wanted = data == event.parameters.end() ? std::nullopt : data->second.booleanValue();
    if (!wanted) return errorReply(wrongDataType);
    if (auto problem = appearance_.setDark(*wanted)) return errorReply(handlerFailed, *problem);
    return reply();
}

} // namespace kivo
