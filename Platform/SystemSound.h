#pragma once
// The system's alert sound, played when something the user asked for failed unseen.
namespace kivo {

class SystemSound {
public:
    virtual ~SystemSound() = default;
    virtual void beep() = 0;
};

} // namespace kivo
