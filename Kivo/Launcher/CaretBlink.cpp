#include "Kivo/Launcher/CaretBlink.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace kivo {

CaretBlink::CaretBlink(QObject* parent)
    : QObject(parent), flashTime_(QGuiApplication::styleHints()->cursorFlashTime()) {
    timer_.setSingleShot(true);
    timer_.setInterval(restAfter);
    connect(&timer_, &QTimer::timeout, this, &CaretBlink::rest);
}

CaretBlink::~CaretBlink() { restore(); }

void CaretBlink::wake() {
    restore();
    timer_.start();
}

void CaretBlink::stop() {
    timer_.stop();
    restore();
}

void CaretBlink::rest() {
    timer_.stop();
    if (resting_) return;
    // Read now: the desktop's setting may have changed since the panel was made.
    flashTime_ = QGuiApplication::styleHints()->cursorFlashTime();
    resting_ = true;
    // A flash time of zero keeps the caret lit.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

void CaretBlink::restore() {
    if (!resting_) return;
    resting_ = false;
    QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
}

} // namespace kivo
