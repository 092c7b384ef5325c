#pragma once
// The history list's headings and rows as a list model, updated with the finest changes it can
// find: rows that stay change in place, new rows are inserted and gone rows removed where they
// are, and rows whose order changed are moved, so the list keeps its scroll position and its
// built rows when a page is added, a copy arrives, a search narrows or ranks rows anew.
#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace kivo {

class ClipboardListItems final : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // One key of the items' maps, given to the view as a role of its own (named apart where the
    // key cannot name a QML property, as "id"), and its value where an item has no such key (a
    // heading has no subtitle).
    struct Field {
        QByteArray role;
        QString key;
        QVariant fallback;
    };

    // The item's whole map (with its "id" among the keys); the fields' roles follow it.
    enum Role { EntryRole = Qt::UserRole + 1, FirstFieldRole };

    explicit ClipboardListItems(QList<Field> fields = {}, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(items_.size()); }
    // The index of the item with this id; -1 when none.
    int indexOf(const QString& id) const { return indexes_.value(id, -1); }

    // Makes the list equal to `next`, whose ids are unique. An item that stays but changed tells
    // the view which fields changed, so a row re-reads only those.
    void update(QVariantList next);

signals:
    void countChanged();

private:
    static QString idOf(const QVariant& item);
    void reindex();
    void removeGone(const QHash<QString, int>& nextIndexes);
    void moveKept(const QHash<QString, int>& nextIndexes);
    void insertNew(const QVariantList& next, const QStringList& nextIDs);
    QList<int> changedRoles(const QVariantMap& before, const QVariantMap& after) const;

    QList<Field> fields_;
    QVariantList items_;
    QStringList ids_;
    QHash<QString, int> indexes_;
};

} // namespace kivo
