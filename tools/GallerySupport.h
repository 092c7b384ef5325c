#pragma once
// What the gallery's picture modes share: the dark desktop they are drawn on, and a pause that
// lets a window come up and draw a few frames.
#include <QColor>
#include <QEventLoop>
#include <QPalette>
#include <QTimer>

namespace kivo::gallery {

// The colours of a dark desktop, which the launcher's chrome is drawn for.
inline QPalette darkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(34, 37, 42));
    palette.setColor(QPalette::WindowText, QColor(240, 243, 245));
    palette.setColor(QPalette::Base, QColor(28, 30, 34));
    palette.setColor(QPalette::Text, QColor(240, 243, 245));
    palette.setColor(QPalette::Highlight, QColor(53, 132, 228));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

// Runs the event loop for a while.
inline void spin(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace kivo::gallery
