#pragma once
// The settings of a text drawn with a moving colour shimmer: its content, colours and speed.
// Font, shadow, opacity, scale and blur come from the item that shows it, as for any text.
#include "Aurora/AuroraMood.h"
#include "Aurora/AuroraPalette.h"

#include <string>
#include <utility>

namespace kivo {

class AuroraText {
public:
    explicit AuroraText(std::string content) : content_(std::move(content)) {}

    // Each builder returns a copy with the change; the text itself stays as it was.
    AuroraText palette(AuroraPalette value) const {
        AuroraText copy = *this;
        copy.palette_ = std::move(value);
        return copy;
    }
    AuroraText speed(double value) const {
        AuroraText copy = *this;
        copy.speed_ = value;
        return copy;
    }
    AuroraText mood(AuroraMood value) const { return applyMood(*this, value); }

    const std::string& content() const { return content_; }
    const AuroraPalette& palette() const { return palette_; }
    double speed() const { return speed_; }

    friend bool operator==(const AuroraText&, const AuroraText&) = default;

private:
    std::string content_;
    AuroraPalette palette_ = AuroraPalette::appleIntelligence();
    double speed_ = 0.12;
};

} // namespace kivo
