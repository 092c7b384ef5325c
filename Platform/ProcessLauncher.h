#pragma once
// Starts system tools as child processes, without a shell, and reports how each one ended.
// Every backend hands the child a filtered environment (ChildEnvironment).
#include "Platform/ChildEnvironment.h"
#include "Platform/Logger.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kivo {

class ProcessLauncher {
public:
    // How a child ended: it exited with a status, or a signal killed it.
    struct Termination {
        enum class Reason { exited, signaled };
        Reason reason;
        int code;  // the exit status, or the signal number
        // The end of what the child wrote to its error stream, when it was kept (at most
        // `errorOutputLimit` bytes); detail that does not take part in comparisons.
        std::string errorOutput{};
        // The start of what the child wrote to its standard output, when it was kept (at most
        // `outputLimit` bytes); detail as well.
        std::string output{};

        static Termination exited(int status) { return {Reason::exited, status}; }
        static Termination signaled(int signal) { return {Reason::signaled, signal}; }
        friend bool operator==(const Termination& a, const Termination& b) {
            return a.reason == b.reason && a.code == b.code;
        }
    };
    static constexpr std::size_t errorOutputLimit = 2048;
    static constexpr std::size_t outputLimit = 16384;

    // Where the child's error stream goes: to the launcher's log, a line at a time, for as long
    // as the child or anything it leaves running writes to it; or kept for its Termination, only
    // for short-lived tools, since a program that hands its stream on to a long-lived one would
    // keep writing to a buffer of ours. `keptWithOutput` keeps the standard output too, for a
    // tool whose answer is what it prints. `detached` is for a program started for the user to
    // keep (an app, what opens a file or a link): it starts in a session of its own, out of reach
    // of the signals a terminal sends Kivo's group, reads nothing, and writes to the user's journal
    // (else nowhere), so that it lives on however Kivo ends; only how it ended is reported.
    enum class ErrorOutput { logged, kept, keptWithOutput, detached };

    struct Failure {
        enum class Reason { executableMissing, notStarted };
        Reason reason;
        std::string message;  // the system's description of the error
        friend bool operator==(const Failure&, const Failure&) = default;
    };

    // The process identifier recorded at start, or why there is no child.
    class Result {
    public:
        static Result started(std::int32_t pid) { return Result(pid); }
        static Result failed(Failure failure) { return Result(std::move(failure)); }

        explicit operator bool() const { return value_.index() == 0; }
        std::optional<std::int32_t> pid() const;
        const Failure* failure() const { return std::get_if<Failure>(&value_); }
        friend bool operator==(const Result&, const Result&) = default;

    private:
        explicit Result(std::variant<std::int32_t, Failure> value) : value_(std::move(value)) {}
        std::variant<std::int32_t, Failure> value_;
    };

    // Called once per started child, on a thread of the launcher's own, never the one that
    // called start. Never called for a child that did not start.
    using TerminationHandler = std::function<void(std::int32_t pid, Termination termination)>;

    virtual ~ProcessLauncher() = default;

    // Logs what a child wrote to its error stream a line at a time, under its program's name and
    // process id ("pactl[1234]: …"); blank lines are left out. A kept stream's lines would
    // otherwise reach the log as one text.
    static void logErrorOutput(const Logger& log, LogLevel level, std::string_view program, std::int32_t pid,
                               std::string_view errorOutput);

    // The arguments exclude the program name; each reaches the tool unchanged.
    Result start(const std::string& executable, const std::vector<std::string>& arguments,
                 TerminationHandler onTermination);
    Result start(const std::string& executable, const std::vector<std::string>& arguments, ErrorOutput errorOutput,
                 TerminationHandler onTermination);
    Result start(const std::string& executable, const std::vector<std::string>& arguments,
                 const Environment& environment, TerminationHandler onTermination);
    Result start(const std::string& executable, const std::vector<std::string>& arguments,
                 const Environment& environment, ErrorOutput errorOutput, TerminationHandler onTermination);

    // Sends the terminate request to a child this launcher started and still owns. False
    // when it has already ended, so a recycled identifier is never signalled.
    virtual bool terminate(std::int32_t pid) = 0;

protected:
    // Receives the environment already filtered.
    virtual Result launch(const std::string& executable, const std::vector<std::string>& arguments,
                          const Environment& environment, ErrorOutput errorOutput,
                          TerminationHandler onTermination) = 0;
};

} // namespace kivo
