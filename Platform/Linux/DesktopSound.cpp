#include "Platform/Linux/DesktopSound.h"

#include <canberra.h>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace kivo {

DesktopSound::~DesktopSound() {
    if (context_) library_.function<decltype(ca_context_destroy)>("ca_context_destroy")(context_);
}

void DesktopSound::beep() {
    if (isatty(STDERR_FILENO) != 1) return;
    // Nothing to do when the write fails: the bell is only a hint.
    [[maybe_unused]] auto written = write(STDERR_FILENO, "\a", 1);
}

std::string_view DesktopSound::themeEvent(std::string_view name) {
    // The welcome's fanfare; the theme's sound of a session starting is its closest kin.
    if (name == "Hero") return "service-login";
    return name;
}

bool DesktopSound::hasOutput(bool serverNamed, const std::filesystem::path& runtimeFolder,
                             const std::filesystem::path& cardList) {
    if (serverNamed) return true;
    std::error_code error;
    if (!runtimeFolder.empty() && std::filesystem::exists(runtimeFolder / "pulse" / "native", error)) return true;
    // Each card's first line starts with its number; without cards the file says so in words.
    std::ifstream cards(cardList);
    for (std::string line; std::getline(cards, line);) {
        const auto first = line.find_first_not_of(' ');
        if (first != std::string::npos && std::isdigit(static_cast<unsigned char>(line[first]))) return true;
    }
    return false;
}

void DesktopSound::play(std::string_view name) {
    std::lock_guard lock(mutex_);
    if (unavailable_ || name.empty()) return;
    if (!context_) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!hasOutput(std::getenv("PULSE_SERVER") != nullptr, runtime ? runtime : "", "/proc/asound/cards")) {
            unavailable_ = true;
            return;
        }
        // The sound library is opened at the first sound, so that starting the app does not load it.
        auto create = library_.function<decltype(ca_context_create)>("ca_context_create");
        auto changeProps = library_.function<decltype(ca_context_change_props)>("ca_context_change_props");
        play_ = library_.function<decltype(ca_context_play)>("ca_context_play");
        if (!create || !changeProps || !play_ || create(&context_) != CA_SUCCESS) {
            context_ = nullptr;
            unavailable_ = true;
            return;
        }
        changeProps(context_, CA_PROP_APPLICATION_NAME, "Kivo", CA_PROP_APPLICATION_ID,
                                "dev.mervato.kivo", nullptr);
    }
    const std::string event(themeEvent(name));
    // Playing starts in the background; a failure (no server, no such sound) is not worth a word.
    play_(context_, 0, CA_PROP_EVENT_ID, event.c_str(), nullptr);
}

} // namespace kivo
