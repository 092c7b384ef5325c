#pragma once
// What a drag out of the history carries when its data must come from the store: formats whose
// bytes are loaded only when the drop target asks for them, once each, and kept for further requests.
#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

namespace kivo {

class ClipboardDragData final : public QMimeData {
    Q_OBJECT
public:
    // The bytes of one of the formats; none when they cannot be had, and the target gets nothing.
    using Load = std::function<std::optional<QByteArray>(const QString& format)>;

    ClipboardDragData(QStringList formats, Load load);

    bool hasFormat(const QString& mimeType) const override { return formats_.contains(mimeType); }
    QStringList formats() const override { return formats_; }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QStringList formats_;
    Load load_;
    mutable std::map<QString, std::optional<QByteArray>> loaded_;
};

} // namespace kivo
