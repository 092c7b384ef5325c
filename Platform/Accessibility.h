#pragma once
// The process-wide side of reading other apps' interfaces: whether Kivo may, the element of a
// running app, and how long one call waits for an app that does not answer. Elements reached
// from an app element do the reads and presses (AXElement).
#include "Platform/AXElement.h"
#include "Platform/Clock.h"

#include <cstdint>

namespace kivo {

class Accessibility {
public:
    virtual ~Accessibility() = default;

    // Never blocks: the main thread asks this when the launcher opens.
    virtual bool isProcessTrusted() = 0;
    // Asks the system to offer trust to the user where it can, and answers the current trust.
    virtual bool isProcessTrustedWithPrompt() = 0;
    // The running app with that process id; an element whose reads all come back absent when
    // the app is not reachable. Blocks; off the main thread.
    virtual AXElement applicationElement(std::int32_t pid) = 0;
    // Applies to every later call of the process.
    virtual void setMessagingTimeout(Seconds timeout) = 0;
    // Whether the system's accessibility service answers now, asked afresh; it tells an app
    // without readable menus from a service that says nothing. Blocks; off the main thread.
    virtual bool answers() { return isProcessTrusted(); }
};

} // namespace kivo
