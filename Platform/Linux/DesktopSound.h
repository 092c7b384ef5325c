#pragma once
// The desktop's sounds: the alert as the terminal's bell, written to standard error only when
// that is a terminal, so that logs and pipes never receive a stray control character; named
// sounds from the freedesktop sound theme through libcanberra, which honours the user's
// choice of theme and whether event sounds are on. A desktop without a sound server or the
// sound plays nothing, as a missing sound should; without a server or a sound card nothing is
// even tried, since the sound library would fill standard error with its complaints.
#include "Platform/LoadableModule.h"
#include "Platform/SystemSound.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string_view>

struct ca_context;

namespace kivo {

class DesktopSound final : public SystemSound {
public:
    DesktopSound() = default;
    ~DesktopSound() override;
    DesktopSound(const DesktopSound&) = delete;
    DesktopSound& operator=(const DesktopSound&) = delete;

    void beep() override;
    void play(std::string_view name) override;

    // The sound theme's event for a sound the app names; names it does not know pass as they are.
    static std::string_view themeEvent(std::string_view name);

    // Whether anything could play a sound: a PulseAudio (or PipeWire) server named or listening
    // in the runtime folder, or a sound card listed by the kernel (its "cards" file).
    static bool hasOutput(bool serverNamed, const std::filesystem::path& runtimeFolder,
                          const std::filesystem::path& cardList);

private:
    std::mutex mutex_;
    // Made at the first sound, so that a run that plays none never talks to the sound server.
    ca_context* context_ = nullptr;
    bool unavailable_ = false;
    LoadableModule library_{"libcanberra.so.0"};
    int (*play_)(ca_context*, std::uint32_t, ...) = nullptr;
};

} // namespace kivo
