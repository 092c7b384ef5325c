#include "KivoCore/Files/FileFormat.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

namespace kivo {

std::string FileFormat::folder(const Url& url, const std::optional<std::string>& home) {
    std::string parent = url.deletingLastPathComponent().path();
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    return homeAbbreviated(parent, home);
}

std::string FileFormat::homeAbbreviated(const std::string& path, const std::optional<std::string>& home) {
    if (!home) return path;
    std::string root = *home;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (root.empty() || root == "/") return path;
    if (path == root) return "~";
    if (path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/')
        return "~" + path.substr(root.size());
    return path;
}

std::string FileFormat::size(std::uint64_t bytes, const Locale& locale) {
    if (bytes == 0) return "Zero KB";
    if (bytes == 1) return "1 byte";
    if (bytes < 1000) return std::to_string(bytes) + " bytes";
    static constexpr std::array<const char*, 6> units{"KB", "MB", "GB", "TB", "PB", "EB"};
    // Long double keeps every 64-bit count exact enough, so the largest sizes format too.
    long double value = static_cast<long double>(bytes) / 1000.0L;
    std::size_t unit = 0;
    while (value >= 999.5L && unit + 1 < units.size()) {
        value /= 1000.0L;
        ++unit;
    }
    // Kilobytes are whole, megabytes keep one decimal, larger units two.
    const int decimals = unit == 0 ? 0 : unit == 1 ? 1 : 2;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createInstance(icu::Locale::createCanonical(locale.identifier().c_str()), status));
    std::string number;
    if (U_SUCCESS(status) && format) {
        format->setMinimumFractionDigits(0);
        format->setMaximumFractionDigits(decimals);
        format->setGroupingUsed(true);
        icu::UnicodeString text;
        format->format(static_cast<double>(value), text);
        text.toUTF8String(number);
    } else {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, value);
        number = buffer;
    }
    return number + " " + units[unit];
}

std::string FileFormat::day(std::chrono::system_clock::time_point date) {
    const auto days = std::chrono::floor<std::chrono::days>(date);
    const std::chrono::year_month_day ymd{days};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buffer;
}

} // namespace kivo
