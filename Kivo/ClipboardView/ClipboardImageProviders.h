#pragma once
// The pictures of the clipboard history on a QML engine: the model's previews and thumbnails,
// and, given the icons, the rows' icons, whose thumbnails come from the same model.
class QQmlEngine;

namespace kivo {

class ClipboardIcons;
class ClipboardModel;

// The model and the icons must outlive the engine's use of them; both are read on the main thread.
void addClipboardImageProviders(QQmlEngine& engine, ClipboardModel& model, ClipboardIcons* icons);

} // namespace kivo
