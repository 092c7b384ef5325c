#pragma once
// The highlight ring mode of kivo-gallery.
#include <QString>

namespace kivo::gallery {

// Rings a row of a settings pane held in memory, placed by the real ring loop, and draws the
// pane with the ring's window over it into `outPath`.
int renderRing(const QString& outPath);

} // namespace kivo::gallery
