#pragma once
// The typed values read out of a launcher query (durations, delays, times of day, percentages,
// numbers, on/off) and the words left over, which the local search matches against titles.
#include "Platform/Hash.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kivo {

// A time of day. With a period the hour is 1...12, without one 0...23.
struct ClockTime {
    enum class Period { am, pm };

    std::int64_t hour = 0;
    std::int64_t minute = 0;
    std::optional<Period> period;

    friend bool operator==(const ClockTime&, const ClockTime&) = default;
};

// One typed value of a query. The alternatives keep the order of the cases, so equal payloads
// of different cases (a duration and a delay of 5 s) stay apart.
struct ParsedValue {
    struct Duration {
        std::int64_t seconds = 0;
        friend bool operator==(const Duration&, const Duration&) = default;
    };
    struct Delay {
        std::int64_t seconds = 0;
        friend bool operator==(const Delay&, const Delay&) = default;
    };
    struct Percent {
        std::int64_t value = 0;
        friend bool operator==(const Percent&, const Percent&) = default;
    };
    struct Number {
        std::int64_t value = 0;
        friend bool operator==(const Number&, const Number&) = default;
    };
    struct Toggle {
        bool isOn = false;
        friend bool operator==(const Toggle&, const Toggle&) = default;
    };
    using Case = std::variant<Duration, Delay, ClockTime, Percent, Number, Toggle>;

    Case value;

    static ParsedValue duration(std::int64_t seconds) { return {Duration{seconds}}; }
    static ParsedValue delay(std::int64_t seconds) { return {Delay{seconds}}; }
    static ParsedValue clockTime(ClockTime time) { return {time}; }
    static ParsedValue percent(std::int64_t value) { return {Percent{value}}; }
    static ParsedValue number(std::int64_t value) { return {Number{value}}; }
    static ParsedValue toggle(bool isOn) { return {Toggle{isOn}}; }

    template <typename T>
    const T* getIf() const { return std::get_if<T>(&value); }

    friend bool operator==(const ParsedValue&, const ParsedValue&) = default;
};

struct ParsedQuery {
    std::vector<ParsedValue> values;  // in the order they appear in the query
    std::string remainder;            // the other words as typed, joined by single spaces

    friend bool operator==(const ParsedQuery&, const ParsedQuery&) = default;
};

} // namespace kivo

template <>
struct std::hash<kivo::ClockTime> {
    std::size_t operator()(const kivo::ClockTime& time) const noexcept {
        std::size_t seed = 0;
        kivo::hashAppend(seed, time.hour);
        kivo::hashAppend(seed, time.minute);
        kivo::hashAppend(seed, time.period);
        return seed;
    }
};

template <>
struct std::hash<kivo::ParsedValue> {
    std::size_t operator()(const kivo::ParsedValue& parsed) const noexcept {
        std::size_t seed = 0;
        kivo::hashAppend(seed, parsed.value.index());
        std::visit(
            [&seed](const auto& payload) {
                using T = std::decay_t<decltype(payload)>;
                if constexpr (std::is_same_v<T, kivo::ClockTime>) kivo::hashAppend(seed, payload);
                else if constexpr (std::is_same_v<T, kivo::ParsedValue::Duration> ||
                                   std::is_same_v<T, kivo::ParsedValue::Delay>)
                    kivo::hashAppend(seed, payload.seconds);
                else if constexpr (std::is_same_v<T, kivo::ParsedValue::Toggle>) kivo::hashAppend(seed, payload.isOn);
                else kivo::hashAppend(seed, payload.value);
            },
            parsed.value);
        return seed;
    }
};

template <>
struct std::hash<kivo::ParsedQuery> {
    std::size_t operator()(const kivo::ParsedQuery& query) const noexcept {
        std::size_t seed = 0;
        kivo::hashAppend(seed, query.values.size());
        for (const auto& value : query.values) kivo::hashAppend(seed, value);
        kivo::hashAppend(seed, query.remainder);
        return seed;
    }
};
