#pragma once
// An event poster that types nothing: it records each keystroke, or refuses them all.
#include "Platform/EventPoster.h"

#include <vector>

namespace kivo {

class RecordingEventPoster final : public EventPoster {
public:
    struct Keystroke {
        int keyCode = 0;
        int modifiers = 0;
        bool operator==(const Keystroke&) const = default;
    };

    const std::vector<Keystroke>& keystrokes() const { return keystrokes_; }
    // Refused keystrokes are not recorded.
    void setRefusing(bool refusing) { refusing_ = refusing; }

    bool postKeystroke(int keyCode, int carbonModifiers) override {
        if (refusing_) return false;
        keystrokes_.push_back({keyCode, carbonModifiers});
        return true;
    }

private:
    std::vector<Keystroke> keystrokes_;
    bool refusing_ = false;
};

} // namespace kivo
