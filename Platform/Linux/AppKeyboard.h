#pragma once
// Types keys into one app as the user would, once a window of that app has the keyboard focus.
// It reaches the menu items of apps whose accessibility bridge cannot take a press safely.
#include <cstdint>
#include <vector>

namespace kivo {

class AppKeyboard {
public:
    // A Mac key code with the Carbon modifiers held for it, as EventPoster types them.
    struct Chord {
        int keyCode = 0;
        int modifiers = 0;
        friend bool operator==(const Chord&, const Chord&) = default;
    };

    virtual ~AppKeyboard() = default;

    // Waits a moment for the focus to reach the app, then types the chords in order. Blocks; false
    // when the focus never came or a chord could not be typed.
    virtual bool type(std::int32_t pid, const std::vector<Chord>& chords) = 0;
};

} // namespace kivo
