#pragma once
// The app's two loggers, both of the subsystem "dev.mervato.kivo": "run" for the command
// runner and "ovix" for assistant and settings-guide failures. The app makes one and hands
// it to whoever writes to either.
#include "Platform/LogSink.h"
#include "Platform/Logger.h"

#include <memory>
#include <string_view>

namespace kivo {

struct Log {
    static constexpr std::string_view subsystem = "dev.mervato.kivo";

    explicit Log(std::shared_ptr<LogSink> sink);

    Logger run;
    Logger ovix;
};

} // namespace kivo
