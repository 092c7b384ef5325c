#pragma once
// What the clipboard history's presenter and its parts are built from.
#include "Kivo/Clipboard/ClipboardModel.h"
#include "Kivo/Clipboard/ClipboardPreferences.h"
#include "Kivo/ClipboardView/ClipboardFieldKeys.h"
#include "Kivo/ClipboardView/ClipboardIcons.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kivo {

struct ClipboardViewServices {
    ClipboardModel& model;
    ClipboardPreferences& preferences;
    ClipboardIcons& icons;
    // The wall clock, and the user's calendar and locale, read at every rebuild of the list.
    std::function<ClipboardEntry::Date()> now;
    std::function<Calendar()> calendar = [] { return Calendar::current(); };
    std::function<Locale()> locale = [] { return Locale::current(); };
    // Whether the controller holds a decoded thumbnail for the entry.
    std::function<bool(const Uuid&)> hasThumbnail = [](const Uuid&) { return false; };
    // The home folder, written as "~" in file origins.
    std::optional<std::string> home = std::nullopt;
    // What the field's keys act on; the controller itself when none is given.
    std::unique_ptr<ClipboardFieldKeys::Target> keyTarget = nullptr;
};

} // namespace kivo
