#pragma once
// How much of the desktop shows through a grabbed panel under a compositor, which on X11 blurs
// nothing: the panel is laid over a busy desktop for the picture, and the check compares each
// of its pixels over pure white with the same pixel over pure black. The panel's own drawing is
// the same in both, so any difference is the desktop showing through.
#include <QImage>

namespace kivo::gallery {

struct SeeThrough {
    // The surface is opaque: only the rounding of colour channels may tell white from black
    // behind it.
    static constexpr double limit = 1.01;

    // The panel, grabbed with its transparency, over black text on white and coloured blocks.
    static QImage overBusyDesktop(const QImage& panel);
    // The largest contrast ratio (1 and up) between a pixel of the panel over white and over
    // black, among the pixels the panel covers at least half.
    static double contrast(const QImage& panel);
    // Prints the contrast and answers whether it stays within the limit.
    static bool report(const QImage& panel);
};

} // namespace kivo::gallery
