#pragma once
// Where rendered log lines go: the system log in the app, a recorder in tests.
// Private arguments are already replaced by "<private>" in the text a sink receives.
#include <string>

namespace kivo {

// notice is the unified log's default level.
enum class LogLevel { debug, info, notice, error, fault };

struct LogLine {
    LogLevel level = LogLevel::notice;
    std::string subsystem;
    std::string category;
    std::string text;
    friend bool operator==(const LogLine&, const LogLine&) = default;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    // Called from any thread.
    virtual void write(const LogLine& line) = 0;
};

} // namespace kivo
