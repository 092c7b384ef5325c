#pragma once
// The text-recognition pass over the history's images: one stored image at a time, newest first,
// asking the store before each which images are still unread, so copies made during a pass are
// read in it. It reports nothing; a failure ends the pass, and the next start begins a new one.
#include "Kivo/Clipboard/ClipboardModelServices.h"
#include "Kivo/Clipboard/ClipboardModelStore.h"
#include "Platform/Bytes.h"

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

namespace kivo {

class ClipboardModelReading {
public:
    using Recognize = std::function<std::string(const std::vector<Bytes>& images, std::stop_token)>;

    struct Services {
        ClipboardModelStore& store;
        Executor& executor;
        ClipboardModelSettings& settings;
        // None: images are never read.
        Recognize recognize;
        // After each stored text: brings the figures up to date, then calls back.
        std::function<void(std::function<void()>)> updateUsage;
        // Shows the new text where the history is on screen.
        std::function<void()> refresh;
    };

    explicit ClipboardModelReading(Services services) : services_(std::move(services)) {}
    ~ClipboardModelReading() { task_.cancel(); }

    // Begins a pass unless one is running.
    void start();
    // Ends the pass; the image being read is left unread.
    void stop();

private:
    void readNext(std::uint64_t pass);
    void finish(std::uint64_t pass);

    Services services_;
    // Running while `reading_`; a stop ends the pass by its number.
    bool reading_ = false;
    std::uint64_t pass_ = 0;
    TaskHandle task_;
};

} // namespace kivo
