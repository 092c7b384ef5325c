/*
 * Shared helpers for image providers. One runs a render on the application's thread, one fills in
 * unset sides of a requested size, and one turns an optional icon into an image of that size.
 */
#include "Platform/Qt/IconImages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace kivo::IconImages {

QImage renderedOnMainThread(const std::function<QImage()>& render) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) return render();
    QImage image;
    // BlockingQueuedConnection holds this thread until the main thread has run the lambda, so
    // image is written before it is returned.
    QMetaObject::invokeMethod(application, [&] { image = render(); }, Qt::BlockingQueuedConnection);
    return image;
}

QSize sizeOr(const QSize& requested, int fallback) {
    return QSize(requested.width() > 0 ? requested.width() : fallback,
                 requested.height() > 0 ? requested.height() : fallback);
}

QImage imageOf(const std::optional<QIcon>& icon, const QSize& size) {
    if (icon && !icon->isNull()) return icon->pixmap(size).toImage();
    QImage empty(size, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    return empty;
}

} // namespace kivo::IconImages
