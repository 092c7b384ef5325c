#pragma once
// Types an app's keys through XTest once the window with the keyboard focus is that app's.
#include "Platform/Linux/AppKeyboard.h"

#include <xcb/xcb.h>

#include <chrono>
#include <mutex>
#include <string>

namespace kivo {

class XTestAppKeyboard final : public AppKeyboard {
public:
    // How long the focus may take to come back to the app after the launcher went.
    static constexpr std::chrono::milliseconds focusWait{1500};
    // Between the chords of a path, so that each menu is open before its letter comes.
    static constexpr std::chrono::milliseconds chordPause{60};

    // Connects to the display at the first keystroke (`display` null: $DISPLAY).
    explicit XTestAppKeyboard(const char* display = nullptr) : display_(display ? display : "") {}
    ~XTestAppKeyboard() override;
    XTestAppKeyboard(const XTestAppKeyboard&) = delete;
    XTestAppKeyboard& operator=(const XTestAppKeyboard&) = delete;

    bool type(std::int32_t pid, const std::vector<Chord>& chords) override;

private:
    std::mutex lock_;
    std::string display_;
    xcb_connection_t* connection_ = nullptr;  // under the lock
};

} // namespace kivo
