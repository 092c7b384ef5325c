#include "Kivo/Runner/Log.h"

#include <string>

namespace kivo {

Log::Log(std::shared_ptr<LogSink> sink)
    : run(sink, std::string(subsystem), "run"), ovix(std::move(sink), std::string(subsystem), "ovix") {}

} // namespace kivo
