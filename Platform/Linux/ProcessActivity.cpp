#include "Platform/Linux/ProcessActivity.h"

#include "Platform/Linux/ChildProcess.h"
#include "Platform/RegularFile.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace kivo {

namespace {

// The clock a process's start time in /proc is given by.
std::optional<Seconds> sinceBoot() {
    timespec now{};
    if (::clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
    return Seconds(static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9);
}

std::optional<std::uint64_t> number(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string_view asText(const Bytes& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// How long all of `pid`'s threads have waited for a processor, in nanoseconds; none when the
// kernel keeps no such count (or the process is gone).
std::optional<std::uint64_t> processorWaitOf(std::int32_t pid) {
    std::optional<std::uint64_t> total;
    std::error_code error;
    std::filesystem::directory_iterator task("/proc/" + std::to_string(pid) + "/task", error);
    for (; !error && task != std::filesystem::directory_iterator(); task.increment(error)) {
        // A thread that ends meanwhile takes its waits with it.
        const std::optional<Bytes> text = readRegularFile(task->path() / "schedstat", 256);
        if (const auto wait = text ? ProcessActivity::parseProcessorWait(asText(*text)) : std::nullopt)
            total = total.value_or(0) + *wait;
    }
    return total;
}

} // namespace

std::optional<ProcessActivity> ProcessActivity::of(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    // The main thread's own line: the other threads of a stuck program (its X connection's
    // reader, for one) may well go on working.
    const std::string number = std::to_string(pid);
    // A stream would throw when the process ends while it is read.
    const std::optional<Bytes> text = readRegularFile("/proc/" + number + "/task/" + number + "/stat", 4096);
    if (!text) return std::nullopt;
    return parse(asText(*text));
}

ProcessActivity::Tree ProcessActivity::ofTree(std::int32_t pid) {
    constexpr int generations = 4;
    static const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    // Taken before the processes are read, so that what they do meanwhile counts against the rest.
    const std::optional<Seconds> now = sinceBoot();
    Tree tree;
    std::uint64_t ticks = 0;
    std::uint64_t heldTicks = 0;
    std::uint64_t waited = 0;
    std::optional<std::uint64_t> startTicks;
    bool waitsKept = true;
    std::vector<std::int32_t> level{pid};
    for (int generation = 0; generation < generations && !level.empty(); ++generation) {
        std::vector<std::int32_t> next;
        for (const std::int32_t each : level) {
            // The process's own line: its main thread's state, and the time of all its threads.
            const std::optional<Bytes> text = readRegularFile("/proc/" + std::to_string(each) + "/stat", 4096);
            if (const auto whole = text ? parse(asText(*text)) : std::nullopt) {
                tree.working = tree.working || whole->working();
                ticks += whole->cpuTicks;
                heldTicks += whole->cpuTicks + whole->reapedCpuTicks;
                if (each == pid) startTicks = whole->startTicks;
            }
            if (const auto wait = processorWaitOf(each)) waited += *wait;
            else if (each == pid) waitsKept = false;
            const std::vector<std::int32_t> children = ChildProcess::idsOf(each);
            next.insert(next.end(), children.begin(), children.end());
        }
        level = std::move(next);
    }
    if (ticksPerSecond <= 0) return tree;
    const auto inSeconds = [](std::uint64_t count) {
        return Seconds(static_cast<double>(count) / static_cast<double>(ticksPerSecond));
    };
    tree.processorTime = inSeconds(ticks);
    if (now && startTicks && waitsKept) {
        const Seconds held = inSeconds(heldTicks) + Seconds(static_cast<double>(waited) / 1e9);
        tree.rest = std::max(Seconds(0), *now - inSeconds(*startTicks) - held);
    }
    return tree;
}

std::optional<ProcessActivity> ProcessActivity::parse(std::string_view stat) {
    // "pid (name) state ppid …": the name may hold spaces and parentheses, so fields are
    // counted from the last ')'. utime, stime, cutime and cstime are the 14th to 17th fields,
    // starttime the 22nd.
    const auto close = stat.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view rest = stat.substr(close + 1);
    ProcessActivity activity;
    std::uint64_t times[4] = {};
    for (int field = 3; field <= 22; ++field) {
        const auto start = rest.find_first_not_of(" \n");
        if (start == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(start);
        const std::string_view value = rest.substr(0, rest.find_first_of(" \n"));
        rest.remove_prefix(value.size());
        if (field == 3) {
            if (value.size() != 1) return std::nullopt;
            activity.state = value.front();
        } else if ((field >= 14 && field <= 17) || field == 22) {
            const auto read = number(value);
            if (!read) return std::nullopt;
            if (field == 22) activity.startTicks = *read;
            else times[field - 14] = *read;
        }
    }
    activity.cpuTicks = times[0] + times[1];
    activity.reapedCpuTicks = times[2] + times[3];
    return activity;
}

std::optional<std::uint64_t> ProcessActivity::parseProcessorWait(std::string_view schedstat) {
    // "<ns on a processor> <ns waiting for one> <times run>\n"
    if (!schedstat.empty() && schedstat.back() == '\n') schedstat.remove_suffix(1);
    const auto first = schedstat.find(' ');
    if (first == std::string_view::npos) return std::nullopt;
    const auto second = schedstat.find(' ', first + 1);
    if (second == std::string_view::npos || !number(schedstat.substr(0, first)) ||
        !number(schedstat.substr(second + 1)))
        return std::nullopt;
    return number(schedstat.substr(first + 1, second - first - 1));
}

} // namespace kivo
