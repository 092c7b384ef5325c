#pragma once
// Types keystrokes into whatever has the keyboard focus, as the user would (the paste keystroke).
namespace kivo {

class EventPoster {
public:
    virtual ~EventPoster() = default;

    // Presses and releases the key (a Mac key code) with exactly these Carbon modifiers held.
    // Modifier keys the user is still holding are released first, so they do not join in.
    // False when the keystroke could not be posted.
    virtual bool postKeystroke(int keyCode, int carbonModifiers) = 0;
};

} // namespace kivo
