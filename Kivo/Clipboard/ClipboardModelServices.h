#pragma once
// The narrow views the history controller has of its neighbours: the settings it reads, the
// monitor it restarts. The app fills them with the
// real pieces; tests with fakes.
#include "KivoClipboard/ClipboardComposition.h"
#include "KivoClipboard/ClipboardLimits.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo {

using ClipboardTextStyle = ClipboardComposition::TextStyle;

class ClipboardModelSettings {
public:
    virtual ~ClipboardModelSettings() = default;
    virtual ClipboardLimits limits() const = 0;
    virtual std::string separator() const = 0;
    // Whether copies are recorded; turning it on is a write like any other.
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    // Called after every write of a setting, also of an unchanged value.
    virtual void setOnChange(std::function<void()> onChange) = 0;
};

// The pasteboard monitor as the controller drives it. Main thread only.
class ClipboardModelMonitor {
public:
    virtual ~ClipboardModelMonitor() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Takes this change count as already seen, so what is on the clipboard now is never recorded.
    virtual void rebase(std::int64_t changeCount) = 0;

    std::function<void()> onChange = [] {};
    std::function<void(std::optional<std::string>)> onStatus = [](std::optional<std::string>) {};
};

} // namespace kivo
