#include "KivoCore/Actions/ProcessCall.h"

#include "KivoCore/Actions/ActionBounds.h"
#include "KivoCore/Actions/ActionInvocation.h"
#include "Platform/Hash.h"

#include <string>

namespace kivo {

namespace {

using Clock = std::chrono::system_clock;
using Invocation = ActionInvocation;

// Wider than the resolver's checks at the bottom: a stored period resumed with under a
// minute left, or a screenshot without a delay, still runs.
constexpr ClosedRange<std::int64_t> screenshotDelay{0, ActionBounds::screenshotDelaySeconds.upperBound};
constexpr ClosedRange<std::int64_t> keepAwakeLength{1, ActionBounds::keepAwakeSeconds.upperBound};

// Seconds from now to date, rounded up. Whole seconds and fractions are subtracted apart,
// so that dates centuries apart cannot overflow the nanosecond count.
std::int64_t secondsUntil(Clock::time_point date, Clock::time_point now) {
    using std::chrono::seconds;
    const auto d = date.time_since_epoch();
    const auto n = now.time_since_epoch();
    const auto wholeD = std::chrono::duration_cast<seconds>(d);  // toward zero: never past d
    const auto wholeN = std::chrono::duration_cast<seconds>(n);
    const std::int64_t fraction = ((d - wholeD) - (n - wholeN)).count();  // within two seconds
    constexpr std::int64_t perSecond = 1'000'000'000;
    static_assert(std::ratio_equal_v<Clock::duration::period, std::nano>);
    // Integer division truncates toward zero, which rounds a negative fraction up already.
    const std::int64_t fractionUp = fraction > 0 ? (fraction + perSecond - 1) / perSecond : fraction / perSecond;
    return (wholeD - wholeN).count() + fractionUp;
}

std::optional<ProcessCall> callFor(const Invocation::SetVolume& c, Clock::time_point) {
    if (!ActionBounds::volumePercent.contains(c.percent)) return std::nullopt;
    std::string script = "set volume " + std::string(rawValue(c.channel)) + " volume " + std::to_string(c.percent);
    // Setting the output level alone leaves a muted output silent.
    if (c.channel == VolumeChannel::output && c.percent != 0) script += " without output muted";
    return ProcessCall{"/usr/bin/osascript", {"-e", std::move(script)}};
}

std::optional<ProcessCall> callFor(const Invocation::Screenshot& c, Clock::time_point) {
    if (!screenshotDelay.contains(c.delaySeconds)) return std::nullopt;
    std::vector<std::string> arguments;
    switch (c.mode) {
    case ScreenshotMode::selection: arguments = {"-i"}; break;
    case ScreenshotMode::window: arguments = {"-i", "-w"}; break;
    case ScreenshotMode::screen: arguments = {"-m"}; break;
    }
    if (c.delaySeconds > 0) {
        arguments.push_back("-T");
        arguments.push_back(std::to_string(c.delaySeconds));
    }
    arguments.push_back(c.destination == ScreenshotDestination::clipboard ? "-c" : "-p");
    return ProcessCall{"/usr/sbin/screencapture", std::move(arguments)};
}

std::optional<ProcessCall> callFor(const Invocation::KeepAwake& c, Clock::time_point now) {
    std::int64_t length = 0;
    if (const auto* after = c.end.getIf<Invocation::End::After>()) {
        length = after->seconds;
    } else if (const auto* at = c.end.getIf<Invocation::End::At>()) {
        length = secondsUntil(at->date, now);
    }
    if (!keepAwakeLength.contains(length)) return std::nullopt;
    std::vector<std::string> arguments;
    if (c.scope == AwakeScope::macAndDisplay) arguments.push_back("-d");
    arguments.insert(arguments.end(), {"-i", "-t", std::to_string(length)});
    return ProcessCall{"/usr/bin/caffeinate", std::move(arguments)};
}

// Apple events are sent, not run as a tool.
std::optional<ProcessCall> callFor(const Invocation::AppleEvent&, Clock::time_point) { return std::nullopt; }

} // namespace

std::optional<ProcessCall> ActionInvocation::processCall(Clock::time_point now) const {
    return std::visit([&](const auto& c) { return callFor(c, now); }, variant());
}

} // namespace kivo

std::size_t std::hash<kivo::ProcessCall>::operator()(const kivo::ProcessCall& call) const {
    std::size_t seed = 0;
    kivo::hashAppend(seed, call.executable);
    kivo::hashAppend(seed, call.arguments);  // the count, then each argument
    return seed;
}
