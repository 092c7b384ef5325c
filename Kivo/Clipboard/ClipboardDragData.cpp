#include "Kivo/Clipboard/ClipboardDragData.h"

namespace kivo {

ClipboardDragData::ClipboardDragData(QString format, Load load) : format_(std::move(format)), load_(std::move(load)) {}

QVariant ClipboardDragData::retrieveData(const QString& mimeType, QMetaType) const {
    if (mimeType != format_) return {};
    if (!loaded_) {
        ++loads_;
        loaded_ = load_ ? load_() : std::nullopt;
    }
    return *loaded_ ? QVariant(**loaded_) : QVariant();
}

} // namespace kivo
