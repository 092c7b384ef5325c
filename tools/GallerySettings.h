#pragma once
// The settings window mode of kivo-gallery.
#include <QString>

namespace kivo::gallery {

// Renders the settings window on `section` (a switcher label, or "Behavior") into `outPath`.
// `toEnd` scrolls the page to its end before the picture is taken.
int renderSettings(const QString& section, bool updater, bool hasAssistant, bool toEnd, const QString& outPath);

} // namespace kivo::gallery
