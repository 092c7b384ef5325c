#pragma once
// The settings window mode of kivo-gallery.
#include <QString>

namespace kivo::gallery {

// Renders the settings window on `section` (a switcher label, or "Behavior") into `outPath`.
int renderSettings(const QString& section, bool updater, bool hasAssistant, const QString& outPath);

} // namespace kivo::gallery
