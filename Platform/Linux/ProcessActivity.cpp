#include "Platform/Linux/ProcessActivity.h"

#include "Platform/Linux/ChildProcess.h"
#include "Platform/RegularFile.h"

#include <charconv>
#include <string>
#include <unistd.h>
#include <vector>

namespace kivo {

std::optional<ProcessActivity> ProcessActivity::of(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    // The main thread's own line: the other threads of a stuck program (its X connection's
    // reader, for one) may well go on working.
    const std::string number = std::to_string(pid);
    // A stream would throw when the process ends while it is read.
    const std::optional<Bytes> text = readRegularFile("/proc/" + number + "/task/" + number + "/stat", 4096);
    if (!text) return std::nullopt;
    return parse(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
}

ProcessActivity::Tree ProcessActivity::ofTree(std::int32_t pid) {
    constexpr int generations = 4;
    static const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    Tree tree;
    std::uint64_t ticks = 0;
    std::vector<std::int32_t> level{pid};
    for (int generation = 0; generation < generations && !level.empty(); ++generation) {
        std::vector<std::int32_t> next;
        for (const std::int32_t each : level) {
            // The process's own line: its main thread's state, and the time of all its threads.
            const std::optional<Bytes> text = readRegularFile("/proc/" + std::to_string(each) + "/stat", 4096);
            if (const auto whole =
                    text ? parse(std::string_view(reinterpret_cast<const char*>(text->data()), text->size())) : std::nullopt) {
                tree.working = tree.working || whole->working();
                ticks += whole->cpuTicks;
            }
            const std::vector<std::int32_t> children = ChildProcess::idsOf(each);
            next.insert(next.end(), children.begin(), children.end());
        }
        level = std::move(next);
    }
    if (ticksPerSecond > 0) tree.processorTime = Seconds(static_cast<double>(ticks) / static_cast<double>(ticksPerSecond));
    return tree;
}

std::optional<ProcessActivity> ProcessActivity::parse(std::string_view stat) {
    // "pid (name) state ppid …": the name may hold spaces and parentheses, so fields are
    // counted from the last ')'. utime and stime are the 14th and 15th fields.
    const auto close = stat.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view rest = stat.substr(close + 1);
    ProcessActivity activity;
    std::uint64_t times[2] = {};
    for (int field = 3; field <= 15; ++field) {
        const auto start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(start);
        const std::string_view value = rest.substr(0, rest.find(' '));
        rest.remove_prefix(value.size());
        if (field == 3) {
            if (value.size() != 1) return std::nullopt;
            activity.state = value.front();
        } else if (field >= 14) {
            auto& time = times[field - 14];
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), time);
            if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
        }
    }
    activity.cpuTicks = times[0] + times[1];
    return activity;
}

} // namespace kivo
