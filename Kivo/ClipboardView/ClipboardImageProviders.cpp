/*
 * Registers the history's pictures on a QML engine: the model's preview provider always, and the
 * row-icon provider only when icons are given, with its thumbnails taken from the model's preview.
 */
#include "Kivo/ClipboardView/ClipboardImageProviders.h"

#include "Kivo/Clipboard/ClipboardImageProvider.h"
#include "Kivo/Clipboard/ClipboardModel.h"
#include "Kivo/ClipboardView/ClipboardIconImageProvider.h"

#include <QQmlEngine>

namespace kivo {

void addClipboardImageProviders(QQmlEngine& engine, ClipboardModel& model, ClipboardIcons* icons) {
    // The lambda holds the model by reference.
    if (icons)
        engine.addImageProvider(QString::fromLatin1(ClipboardIconImageProvider::name),
                                new ClipboardIconImageProvider(*icons, [&model](const Uuid& id) { return model.preview().thumbnail(id); }));
    engine.addImageProvider(QString::fromLatin1(ClipboardModelPreview::imageProviderName), new ClipboardImageProvider(model));
}

} // namespace kivo
