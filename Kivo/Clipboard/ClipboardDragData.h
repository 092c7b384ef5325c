#pragma once
// What a drag out of the history carries when its data must come from the store: one format whose
// bytes are loaded only when the drop target asks for them, once, and kept for further requests.
#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kivo {

class ClipboardDragData final : public QMimeData {
    Q_OBJECT
public:
    // None when the data cannot be had; the target then gets nothing.
    using Load = std::function<std::optional<QByteArray>()>;

    ClipboardDragData(QString format, Load load);

    bool hasFormat(const QString& mimeType) const override { return mimeType == format_; }
    QStringList formats() const override { return {format_}; }
    // How many times the store was asked; once at most.
    int loadCount() const { return loads_; }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QString format_;
    Load load_;
    mutable std::optional<std::optional<QByteArray>> loaded_;
    mutable int loads_ = 0;
};

} // namespace kivo
