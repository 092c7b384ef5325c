#include "Kivo/ClipboardView/ClipboardListItems.h"

namespace kivo {

int ClipboardListItems::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ClipboardListItems::data(const QModelIndex& index, int role) const {
    if (role != EntryRole || !index.isValid() || index.row() >= count()) return {};
    return items_[index.row()];
}

QHash<int, QByteArray> ClipboardListItems::roleNames() const { return {{EntryRole, QByteArrayLiteral("entry")}}; }

QString ClipboardListItems::idOf(const QVariant& item) {
    return item.toMap().value(QStringLiteral("id")).toString();
}

void ClipboardListItems::reindex() {
    indexes_.clear();
    indexes_.reserve(items_.size());
    for (qsizetype i = 0; i < items_.size(); ++i) indexes_.insert(idOf(items_[i]), int(i));
}

void ClipboardListItems::update(QVariantList next) {
    const int before = count();
    QHash<QString, int> nextIndexes;
    nextIndexes.reserve(next.size());
    for (qsizetype i = 0; i < next.size(); ++i) nextIndexes.insert(idOf(next[i]), int(i));

    // The items that stay must keep their order; anything else is a new list.
    int last = -1;
    bool keepsOrder = true;
    for (const QVariant& item : std::as_const(items_)) {
        const int at = nextIndexes.value(idOf(item), -1);
        if (at < 0) continue;
        if (at < last) {
            keepsOrder = false;
            break;
        }
        last = at;
    }
    if (!keepsOrder) {
        beginResetModel();
        items_ = std::move(next);
        reindex();
        endResetModel();
    } else {
        removeGone(nextIndexes);
        insertNew(next);
        // Now the same ids in the same order: what changed, changes in place.
        for (qsizetype i = 0; i < items_.size(); ++i) {
            if (items_[i] == next[i]) continue;
            items_[i] = next[i];
            const QModelIndex changed = index(int(i));
            emit dataChanged(changed, changed, {EntryRole});
        }
    }
    if (count() != before) emit countChanged();
}

void ClipboardListItems::removeGone(const QHash<QString, int>& nextIndexes) {
    // From the end, a run of neighbours at a time.
    for (int end = count() - 1; end >= 0;) {
        if (nextIndexes.contains(idOf(items_[end]))) {
            --end;
            continue;
        }
        int first = end;
        while (first > 0 && !nextIndexes.contains(idOf(items_[first - 1]))) --first;
        beginRemoveRows({}, first, end);
        items_.remove(first, end - first + 1);
        endRemoveRows();
        end = first - 1;
    }
    reindex();
}

void ClipboardListItems::insertNew(const QVariantList& next) {
    // The kept items are in `next`'s order, so where the two differ `next` has a new item; each run
    // of new ones goes in there. The index still holds the kept ids only.
    for (int at = 0; at < int(next.size());) {
        if (at < count() && idOf(items_[at]) == idOf(next[at])) {
            ++at;
            continue;
        }
        int end = at;
        while (end + 1 < int(next.size()) && !indexes_.contains(idOf(next[end + 1]))) ++end;
        beginInsertRows({}, at, end);
        for (int i = at; i <= end; ++i) items_.insert(i, next[i]);
        endInsertRows();
        at = end + 1;
    }
    reindex();
}

} // namespace kivo
