/*
 * Answers every Apple event request as though no scriptable app exists: no running apps, a failed
 * background open, and a process-not-found error, each carrying the same not-running text.
 */
#include "Platform/Linux/NoScriptableAppsTransport.h"

namespace kivo {

std::vector<AppleEventTransport::RunningApp> NoScriptableAppsTransport::runningApps(std::string_view) { return {}; }

AppleEventTransport::Opened NoScriptableAppsTransport::openInBackground(const Url&) {
    return {std::nullopt, std::string(notRunningDescription)};
}

AppleEventTransport::Reply NoScriptableAppsTransport::send(const AppleEventDescriptor&,
                                                           std::chrono::duration<double>) {
    return SendError{processNotFound, std::string(notRunningDescription)};
}

} // namespace kivo
