#include "Kivo/Clipboard/ClipboardDragData.h"

namespace kivo {

ClipboardDragData::ClipboardDragData(QStringList formats, Load load) : formats_(std::move(formats)), load_(std::move(load)) {}

QVariant ClipboardDragData::retrieveData(const QString& mimeType, QMetaType) const {
    if (!formats_.contains(mimeType)) return {};
    auto loaded = loaded_.find(mimeType);
    if (loaded == loaded_.end()) loaded = loaded_.emplace(mimeType, load_ ? load_(mimeType) : std::nullopt).first;
    return loaded->second ? QVariant(*loaded->second) : QVariant();
}

} // namespace kivo
