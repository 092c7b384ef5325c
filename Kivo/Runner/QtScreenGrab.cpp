/*
 * Grabs the primary screen after a delay on the Qt main loop. It then either puts the picture on
 * the clipboard or saves it as a timestamped PNG in the folder, logging failures under the
 * caller's title.
 */
#include "Kivo/Runner/QtScreenGrab.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace kivo {

std::string QtScreenGrab::fileName(std::tm local) {
    char text[64];
    // tm_year counts from 1900 and tm_mon from zero, so 125 and 2 print as 2025-03; snprintf cuts
    // the name to fit 64 bytes rather than overrunning.
    std::snprintf(text, sizeof text, "Screenshot %04d-%02d-%02d at %02d.%02d.%02d.png", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

void QtScreenGrab::operator()(bool toClipboard, int delaySeconds, const std::string& title) const {
    // The lambda holds its own copies of the logger and folder, so it never touches this object
    // when the timer fires on qApp.
    QTimer::singleShot(std::chrono::seconds(delaySeconds), qApp, [log = log_, folder = folder_, toClipboard, title] {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
        if (picture.isNull()) {
            log.error("%{public}s did not start: the screen could not be read", title);
            return;
        }
        if (toClipboard) {
            QGuiApplication::clipboard()->setPixmap(picture);
            return;
        }
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::filesystem::path file = folder / fileName(local);
        if (!picture.save(QString::fromStdString(file.string()), "PNG"))
            log.error("%{public}s: the picture could not be saved", title);
    });
}

} // namespace kivo
