#pragma once
// Fixed times, zones and entries for the clipboard history view's tests: Berlin, noon on Friday
// 14 June 2024, unless a test says otherwise.
#include "KivoClipboard/ClipboardEntry.h"
#include "Platform/Calendar.h"

#include <chrono>
#include <string>

namespace kivo::clipviewtest {

using Date = ClipboardEntry::Date;

inline Date at(long long secondsSince1970) { return Date(std::chrono::seconds(secondsSince1970)); }

// 2024-06-14 12:00 Europe/Berlin.
inline const Date noon = at(1'718'359'200);

inline Calendar berlin() { return *Calendar::withTimeZone("Europe/Berlin"); }

inline Date daysBefore(Date date, int days) { return date - std::chrono::hours(24 * days); }

inline ClipboardEntry entry(const std::string& id, Date copiedAt, bool pinned = false,
                            ClipboardKind kind = ClipboardKind::text, std::string text = "text",
                            std::string sourceAppID = "") {
    // Ids are the last hex digits of a fixed UUID, so tests name entries by a short number.
    const std::string uuid = "00000000-0000-4000-8000-" + std::string(12 - id.size(), '0') + id;
    return ClipboardEntry(*Uuid::parse(uuid), "entry " + id, std::move(text), kind, std::move(sourceAppID), "",
                          copiedAt, pinned, 1, {});
}

} // namespace kivo::clipviewtest
