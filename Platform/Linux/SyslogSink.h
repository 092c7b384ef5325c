#pragma once
// Writes log lines to syslog, as "[category] text" under the given program name. syslog keeps
// one identity per process, so the app makes one SyslogSink and shares it.
#include "Platform/LogSink.h"

#include <string>

namespace kivo {

class SyslogSink final : public LogSink {
public:
    explicit SyslogSink(std::string identity = "kivo");
    ~SyslogSink() override;
    SyslogSink(const SyslogSink&) = delete;
    SyslogSink& operator=(const SyslogSink&) = delete;

    void write(const LogLine& line) override;

    static int priority(LogLevel level);

private:
    std::string identity_;  // openlog keeps the pointer, so the text must outlive the sink's use
};

} // namespace kivo
