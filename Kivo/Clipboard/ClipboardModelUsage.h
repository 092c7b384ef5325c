#pragma once
// How much the history holds: the number of entries and their stored bytes, read again after
// every change to the store.
#include "Kivo/Clipboard/ClipboardModelStore.h"

#include <QObject>

#include <functional>

namespace kivo {

class ClipboardModelUsage final : public QObject {
    Q_OBJECT

public:
    explicit ClipboardModelUsage(ClipboardModelStore& store) : store_(store) {}

    qint64 totalCount() const { return totalCount_; }
    qint64 storedBytes() const { return storedBytes_; }
    // Reads both figures; `done` runs after, also when the store is not open or the read failed.
    void update(std::function<void()> done = {});

signals:
    void totalCountChanged();
    void storedBytesChanged();

private:
    ClipboardModelStore& store_;
    qint64 totalCount_ = 0;
    qint64 storedBytes_ = 0;
};

} // namespace kivo
