#pragma once
// A logger of one subsystem and category, such as "dev.mervato.kivo" / "run". Messages are a
// format checked at compile time plus arguments, for example
//     log.error("%{public}s did not open: %{public}s", title, message);
// Without a sink, lines are dropped.
#include "Platform/LogFormat.h"
#include "Platform/LogSink.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace kivo {

class Logger {
public:
    Logger() = default;
    Logger(std::shared_ptr<LogSink> sink, std::string subsystem, std::string category);

    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

    template <typename... Args>
    void log(LogLevel level, LogFormat<Args...> format, const Args&... args) const {
        write(level, format.text(), {LogArgument(args)...});
    }
    template <typename... Args>
    void debug(LogFormat<Args...> format, const Args&... args) const {
        write(LogLevel::debug, format.text(), {LogArgument(args)...});
    }
    template <typename... Args>
    void info(LogFormat<Args...> format, const Args&... args) const {
        write(LogLevel::info, format.text(), {LogArgument(args)...});
    }
    template <typename... Args>
    void notice(LogFormat<Args...> format, const Args&... args) const {
        write(LogLevel::notice, format.text(), {LogArgument(args)...});
    }
    template <typename... Args>
    void error(LogFormat<Args...> format, const Args&... args) const {
        write(LogLevel::error, format.text(), {LogArgument(args)...});
    }
    template <typename... Args>
    void fault(LogFormat<Args...> format, const Args&... args) const {
        write(LogLevel::fault, format.text(), {LogArgument(args)...});
    }

private:
    void write(LogLevel level, std::string_view format, std::initializer_list<LogArgument> arguments) const;

    std::shared_ptr<LogSink> sink_;
    std::string subsystem_;
    std::string category_;
};

} // namespace kivo
