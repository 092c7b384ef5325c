#pragma once
// The texts of a file row's detail: its folder, its size and its day.
#include "Platform/Locale.h"
#include "Platform/Url.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace kivo {

struct FileFormat {
    // The parent folder's path, with the home folder shown as "~" when the parent is home or lies
    // inside it (whole path components only; a home of "/" is never shortened).
    static std::string folder(const Url& url, const std::optional<std::string>& home);
    // `path` with the home folder written as "~", by the same rule.
    static std::string homeAbbreviated(const std::string& path, const std::optional<std::string>& home);
    // A byte count in decimal units as the locale writes numbers: "Zero KB", "512 bytes", "12 KB", "1.5 MB".
    static std::string size(std::uint64_t bytes, const Locale& locale);
    // The calendar day in UTC, year-month-day with dashes.
    static std::string day(std::chrono::system_clock::time_point date);
};

} // namespace kivo
