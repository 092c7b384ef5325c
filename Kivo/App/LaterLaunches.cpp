#include "Kivo/App/LaterLaunches.h"

namespace kivo {

void answerLaterLaunches(SingleInstance& instance, AppDelegate& delegate) {
    // Opening Kivo again while it runs brings up its settings, as the tray may be hidden.
    instance.onShowRequested = [&delegate] { delegate.applicationShouldHandleReopen(); };
    instance.onArgumentsReceived = [&delegate](std::vector<std::string> received) {
        // The socket carries the arguments alone; the parser expects the program path first.
        received.insert(received.begin(), "kivo");
        delegate.applicationOpenArguments(received);
    };
}

} // namespace kivo
