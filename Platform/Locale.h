#pragma once
// A locale by its identifier ("en_US", "de_DE"): its clock convention and its words for spans
// of time.
#include <cstdint>
#include <string>

namespace kivo {

class Locale {
public:
    explicit Locale(std::string identifier) : identifier_(std::move(identifier)) {}
    // The locale this process runs in, from its environment.
    static Locale current();

    const std::string& identifier() const { return identifier_; }

    // Whether the locale's hour cycle counts 12 hours (1...12 or 0...11) rather than 24.
    bool usesTwelveHourClock() const;

    // Whole hours, minutes and seconds with full unit names, units of zero left out, such as
    // "1 hour, 30 minutes"; "0 seconds" when all are zero.
    std::string durationText(std::int64_t seconds) const;

    friend bool operator==(const Locale&, const Locale&) = default;

private:
    std::string identifier_;
};

} // namespace kivo
