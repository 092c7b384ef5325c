#pragma once
// The moment, calendar and locale a query is resolved against, with the end of a running
// keep-awake period; resolution reads no clock or setting of its own.
#include "Platform/Calendar.h"
#include "Platform/Locale.h"

#include <chrono>
#include <optional>

namespace kivo {

struct ResolverContext {
    std::chrono::system_clock::time_point now;
    Calendar calendar;  // finds clock times, compares days and formats times in its time zone
    Locale locale;      // its hour cycle decides 12-hour readings; its time format shows them
    std::optional<std::chrono::system_clock::time_point> awakeUntil;

    friend bool operator==(const ResolverContext&, const ResolverContext&) = default;
};

} // namespace kivo
