#pragma once
// Takes the whole primary screen within Kivo, for a desktop without a screenshot tool: copies
// the picture or saves it as a PNG in the screenshots folder.
#include "Platform/Logger.h"

#include <ctime>
#include <filesystem>
#include <string>

namespace kivo {

class QtScreenGrab {
public:
    // `log` is the "run" logger.
    QtScreenGrab(Logger log, std::filesystem::path folder) : log_(std::move(log)), folder_(std::move(folder)) {}

    // After the delay, on the main thread.
    void operator()(bool toClipboard, int delaySeconds, const std::string& title) const;

    // "Screenshot 2025-03-01 at 14.05.09.png", for the local time given.
    static std::string fileName(std::tm local);

private:
    Logger log_;
    std::filesystem::path folder_;
};

} // namespace kivo
