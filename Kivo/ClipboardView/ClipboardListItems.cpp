#include "Kivo/ClipboardView/ClipboardListItems.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace kivo {

ClipboardListItems::ClipboardListItems(QList<Field> fields, QObject* parent)
    : QAbstractListModel(parent), fields_(std::move(fields)) {}

int ClipboardListItems::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ClipboardListItems::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    if (role == EntryRole) return items_[index.row()];
    const qsizetype field = role - FirstFieldRole;
    if (field < 0 || field >= fields_.size()) return {};
    const QVariantMap item = items_[index.row()].toMap();
    const auto found = item.constFind(fields_[field].key);
    return found == item.constEnd() ? fields_[field].fallback : *found;
}

QHash<int, QByteArray> ClipboardListItems::roleNames() const {
    QHash<int, QByteArray> names{{EntryRole, QByteArrayLiteral("entry")}};
    for (qsizetype i = 0; i < fields_.size(); ++i) names.insert(FirstFieldRole + int(i), fields_[i].role);
    return names;
}

QString ClipboardListItems::idOf(const QVariant& item) {
    return item.toMap().value(QStringLiteral("id")).toString();
}

void ClipboardListItems::reindex() {
    indexes_.clear();
    indexes_.reserve(ids_.size());
    for (qsizetype i = 0; i < ids_.size(); ++i) indexes_.insert(ids_[i], int(i));
}

void ClipboardListItems::update(QVariantList next) {
    const int before = count();
    QStringList nextIDs;
    nextIDs.reserve(next.size());
    QHash<QString, int> nextIndexes;
    nextIndexes.reserve(next.size());
    for (qsizetype i = 0; i < next.size(); ++i) {
        nextIDs.append(idOf(next[i]));
        nextIndexes.insert(nextIDs.back(), int(i));
    }

    removeGone(nextIndexes);
    moveKept(nextIndexes);
    insertNew(next, nextIDs);
    // Now the same ids in the same order: what changed, changes in place.
    for (qsizetype i = 0; i < items_.size(); ++i) {
        if (items_[i] == next[i]) continue;
        QList<int> roles = changedRoles(items_[i].toMap(), next[i].toMap());
        items_[i] = next[i];
        const QModelIndex changed = index(int(i));
        emit dataChanged(changed, changed, roles);
    }
    if (count() != before) emit countChanged();
}

QList<int> ClipboardListItems::changedRoles(const QVariantMap& before, const QVariantMap& after) const {
    QList<int> roles{EntryRole};
    for (qsizetype i = 0; i < fields_.size(); ++i) {
        if (before.value(fields_[i].key, fields_[i].fallback) != after.value(fields_[i].key, fields_[i].fallback)) roles.append(FirstFieldRole + int(i));
    }
    return roles;
}

void ClipboardListItems::moveKept(const QHash<QString, int>& nextIndexes) {
    // Where each kept item goes among the kept ones; the longest run already in order stays put
    // and the others move next to their neighbours, so a search that ranks a few rows anew moves
    // a few rows (a reset would rebuild every row and scroll to the top).
    const int n = count();
    std::vector<int> wanted(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) wanted[std::size_t(i)] = nextIndexes.value(ids_[i]);
    std::vector<int> tails, tailAt, previous(static_cast<std::size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), wanted[std::size_t(i)]) - tails.begin();
        if (at > 0) previous[std::size_t(i)] = tailAt[std::size_t(at - 1)];
        if (at == qsizetype(tails.size())) {
            tails.push_back(wanted[std::size_t(i)]);
            tailAt.push_back(i);
        } else {
            tails[std::size_t(at)] = wanted[std::size_t(i)];
            tailAt[std::size_t(at)] = i;
        }
    }
    QSet<int> staying;
    for (int i = tailAt.empty() ? -1 : tailAt.back(); i >= 0; i = previous[std::size_t(i)]) staying.insert(wanted[std::size_t(i)]);
    if (staying.size() == n) return;

    // The kept items in their new order, each put right after the one before it.
    std::vector<int> order(wanted);
    std::sort(order.begin(), order.end());
    std::vector<int> current(wanted);
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (staying.contains(order[k])) continue;
        const int from = int(std::find(current.begin(), current.end(), order[k]) - current.begin());
        int to = k == 0 ? 0 : int(std::find(current.begin(), current.end(), order[k - 1]) - current.begin()) + 1;
        if (to > from) --to;
        if (to == from) continue;
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        items_.move(from, to);
        ids_.move(from, to);
        current.erase(current.begin() + from);
        current.insert(current.begin() + to, order[k]);
        endMoveRows();
    }
    reindex();
}

void ClipboardListItems::removeGone(const QHash<QString, int>& nextIndexes) {
    // From the end, a run of neighbours at a time.
    for (int end = count() - 1; end >= 0;) {
        if (nextIndexes.contains(ids_[end])) {
            --end;
            continue;
        }
        int first = end;
        while (first > 0 && !nextIndexes.contains(ids_[first - 1])) --first;
        beginRemoveRows({}, first, end);
        items_.remove(first, end - first + 1);
        ids_.remove(first, end - first + 1);
        endRemoveRows();
        end = first - 1;
    }
    reindex();
}

void ClipboardListItems::insertNew(const QVariantList& next, const QStringList& nextIDs) {
    // The kept items are in `next`'s order, so where the two differ `next` has a new item; each run
    // of new ones goes in there. The index still holds the kept ids only.
    for (int at = 0; at < int(next.size());) {
        if (at < count() && ids_[at] == nextIDs[at]) {
            ++at;
            continue;
        }
        int end = at;
        while (end + 1 < int(next.size()) && !indexes_.contains(nextIDs[end + 1])) ++end;
        beginInsertRows({}, at, end);
        for (int i = at; i <= end; ++i) {
            items_.insert(i, next[i]);
            ids_.insert(i, nextIDs[i]);
        }
        endInsertRows();
        at = end + 1;
    }
    reindex();
}

} // namespace kivo
