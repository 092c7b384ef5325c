/*
 * Reads the history's entry count and stored bytes in one store job, and emits each figure's
 * change signal only when its value differs from the one held.
 */
#include "Kivo/Clipboard/ClipboardModelUsage.h"

#include <cstdint>
#include <utility>

namespace kivo {

void ClipboardModelUsage::update(std::function<void()> done) {
    // An empty callback becomes a no-op, so every exit below can call done() without a check.
    if (!done) done = [] {};
    if (!store_.isOpen()) return done();
    using Figures = std::pair<std::size_t, std::int64_t>;
    store_.run<Figures>(
        [](ClipboardHistoryStore& store, std::stop_token) { return Figures(store.count(), store.byteCount()); },
        [this, done](ClipboardModelStore::Outcome<Figures> figures) {
            // A failed read leaves both figures as they were; done still runs.
            if (figures.value) {
                if (const auto count = static_cast<qint64>(figures.value->first); count != totalCount_) {
                    totalCount_ = count;
                    emit totalCountChanged();
                }
                if (const auto bytes = static_cast<qint64>(figures.value->second); bytes != storedBytes_) {
                    storedBytes_ = bytes;
                    emit storedBytesChanged();
                }
            }
            done();
        });
}

} // namespace kivo
