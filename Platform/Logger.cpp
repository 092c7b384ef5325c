/*
 * Renders each message with the logger's subsystem and category and hands the finished line to the
 * shared sink.
 */
#include "Platform/Logger.h"

#include <span>

namespace kivo {

Logger::Logger(std::shared_ptr<LogSink> sink, std::string subsystem, std::string category)
    : sink_(std::move(sink)), subsystem_(std::move(subsystem)), category_(std::move(category)) {}

void Logger::write(LogLevel level, std::string_view format, std::initializer_list<LogArgument> arguments) const {
    // A default-constructed logger has no sink, so its messages are dropped before any rendering.
    if (!sink_) return;
    sink_->write(LogLine{level, subsystem_, category_,
                         renderLogMessage(format, std::span<const LogArgument>(arguments.begin(), arguments.size()))});
}

} // namespace kivo
