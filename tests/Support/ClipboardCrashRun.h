#pragma once
// Crash safety of the clipboard history: a writer process saves numbered copies while this kills it with
// SIGKILL at random moments. After every kill the file must pass SQLite's integrity check and hold every
// copy whose save had returned, as far as the count limit keeps it (the newest `keptCount - 1`: one more
// copy may have been committed but not yet reported). Shared by the tests and the benchmarks.
#include "KivoClipboard/ClipboardEntry.h"
#include "KivoClipboard/ClipboardLimits.h"
#include "KivoClipboard/ClipboardPayload.h"
#include "tests/Support/SqliteFile.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace kivo::test {

struct CrashRunCopy {
    ClipboardEntry entry;
    ClipboardPayload payload;
    Bytes thumbnail;
};

inline constexpr std::int64_t crashRunKeptCount = 50;

inline ClipboardLimits crashRunLimits() { return {.retentionDays = 30'000, .bytes = std::int64_t(1) << 40, .count = crashRunKeptCount, .tokenLifetime = std::nullopt}; }

inline ClipboardEntry::Date crashRunDate(std::int64_t number) {
    return ClipboardEntry::Date(std::chrono::seconds(1'700'000'000 + number));
}

// Copy n: its id, time and content follow from n; sizes vary from a few bytes to several pages.
inline CrashRunCopy crashRunCopy(std::int64_t number) {
    std::array<std::uint8_t, 16> id{};
    for (int i = 0; i < 8; ++i) id[15 - static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(number >> (8 * i));
    id[0] = 0xC1;
    const std::string text = "copy " + std::to_string(number) + " " + std::string(static_cast<std::size_t>(number * 7919 % 12'000), 'x');
    Bytes thumbnail(number % 3 == 0 ? static_cast<std::size_t>(number * 31 % 5'000) : 0, static_cast<std::uint8_t>(number));
    ClipboardEntry entry(Uuid(id), "Copy " + std::to_string(number), text, ClipboardKind::text, "org.example.writer",
                         "Writer", crashRunDate(number), false, 0, {{ClipboardTag::Key::category, "text"}});
    return {std::move(entry), ClipboardPayload::text(text), std::move(thumbnail)};
}

struct CrashRunReport {
    int kills = 0;
    std::int64_t lastSaved = 0;  // the number of the last copy whose save returned
    std::vector<std::string> failures;
};

namespace detail {

inline std::string checkCrashedFile(const std::filesystem::path& file, std::int64_t lastSaved) {
    if (!std::filesystem::exists(file)) return lastSaved == 0 ? "" : "the file is gone";
    SqliteFile database(file);
    const std::string integrity = database.value("PRAGMA integrity_check");
    if (integrity != "ok") return "integrity check: " + integrity;
    if (database.value("SELECT count(*) FROM sqlite_master WHERE name='entries'") != "1") {
        return lastSaved == 0 ? "" : "the table is gone";
    }
    std::set<std::int64_t> numbers;
    for (const auto& row : database.rows("SELECT copied_at FROM entries")) {
        numbers.insert(static_cast<std::int64_t>(std::stod(row.at(0).value_or("0"))) - 1'700'000'000);
    }
    for (std::int64_t n = std::max<std::int64_t>(1, lastSaved - crashRunKeptCount + 2); n <= lastSaved; ++n) {
        if (!numbers.contains(n)) return "saved copy " + std::to_string(n) + " is missing";
    }
    if (!numbers.empty() && *numbers.rbegin() > lastSaved + 1) return "copy " + std::to_string(*numbers.rbegin()) + " appeared";
    if (static_cast<std::int64_t>(numbers.size()) > crashRunKeptCount) return "more rows than the count limit";
    return "";
}

} // namespace detail

inline CrashRunReport runCrashKills(const std::filesystem::path& writer, const std::filesystem::path& file, int kills,
                                    std::uint64_t seed, std::chrono::microseconds longestPause = std::chrono::microseconds(30'000)) {
    CrashRunReport report;
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<std::int64_t> delay(0, longestPause.count());
    std::uniform_int_distribution<std::ptrdiff_t> lines(0, 2);
    for (int kill = 0; kill < kills && report.failures.size() < 5; ++kill) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            report.failures.push_back("pipe failed");
            break;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        const std::string path = writer.string(), target = file.string(), first = std::to_string(report.lastSaved + 1);
        char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(target.c_str()), const_cast<char*>(first.c_str()), nullptr};
        pid_t child = 0;
        const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            ::close(fds[0]);
            report.failures.push_back("cannot start " + path);
            break;
        }
        // Let the writer report a few saves first, so that kills land in every phase: opening, loading,
        // and saves at any point of their transaction.
        std::string output;
        const auto read = [&](int timeoutMs) {
            pollfd ready{fds[0], POLLIN, 0};
            if (::poll(&ready, 1, timeoutMs) <= 0) return false;
            char buffer[4096];
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n <= 0) return false;
            output.append(buffer, static_cast<std::size_t>(n));
            return true;
        };
        for (auto wanted = lines(random); std::count(output.begin(), output.end(), '\n') < wanted;) {
            if (!read(10'000)) break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        while (read(0)) {
        }
        ::close(fds[0]);
        for (std::size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
            report.lastSaved = std::max<std::int64_t>(report.lastSaved, std::stoll(output.substr(start, end - start)));
        }
        ++report.kills;
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            report.failures.push_back("kill " + std::to_string(kill) + ": the writer stopped on its own");
            continue;
        }
        std::string failure;
        try {
            failure = detail::checkCrashedFile(file, report.lastSaved);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        if (!failure.empty()) report.failures.push_back("kill " + std::to_string(kill) + ": " + failure);
    }
    return report;
}

} // namespace kivo::test
