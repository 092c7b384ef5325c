// The history list's model follows each new list with the finest changes: after every update it
// holds exactly the new items, and it never resets (a reset sends the list view back to its top
// and rebuilds every row); a new order moves as few rows as it can.
#include "Kivo/ClipboardView/ClipboardListItems.h"
#include "tests/Kivo/QmlWarnings.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kivo {
namespace {

// Items named by one letter each; a letter followed by "*" has a changed title.
QVariantList itemsOf(const std::string& letters) {
    QVariantList items;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (letters[i] == '*') continue;
        const bool changed = i + 1 < letters.size() && letters[i + 1] == '*';
        const QString id(QChar::fromLatin1(letters[i]));
        items.append(QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("title"), changed ? id + "!" : id}});
    }
    return items;
}

std::string lettersOf(const ClipboardListItems& model) {
    std::string letters;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QVariantMap item = model.data(model.index(row), ClipboardListItems::EntryRole).toMap();
        letters += item.value(QStringLiteral("id")).toString().toStdString();
        if (item.value(QStringLiteral("title")) != item.value(QStringLiteral("id"))) letters += '*';
    }
    return letters;
}

TEST(ClipboardListItems, FollowsEachListWithInsertsRemovalsAndInPlaceChanges) {
    struct Case {
        std::string name, from, to;
        int inserts, removals, moves, changes;
    };
    const std::vector<Case> cases{
        {"a page appended", "abc", "abcdef", 1, 0, 0, 0},
        {"a copy arrives on top", "abc", "xabc", 1, 0, 0, 0},
        {"a search narrows", "abcdef", "bdf", 0, 3, 0, 0},
        {"removed and added in between", "abcdef", "axbyf", 2, 1, 0, 0},
        {"a title changes", "abc", "ab*c", 0, 0, 0, 1},
        {"everything new", "abc", "xyz", 1, 1, 0, 0},
        {"emptied", "abc", "", 0, 1, 0, 0},
        {"filled", "", "abc", 1, 0, 0, 0},
        {"the same", "ab*c", "ab*c", 0, 0, 0, 0},
        {"a pin moves a row up", "abcd", "cabd", 0, 0, 1, 0},
        {"a row ranked last", "abcd", "bcda", 0, 0, 1, 0},
        {"reversed", "abcd", "dcba", 0, 0, 3, 0},
        {"ranked anew and narrowed", "abcdef", "fxbd*", 1, 3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tester checks every signal against the model's state and warns on a mismatch.
        testing::QmlWarnings warnings;
        ClipboardListItems model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        model.update(itemsOf(c.from));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy counts(&model, &ClipboardListItems::countChanged);
        model.update(itemsOf(c.to));
        EXPECT_EQ(lettersOf(model), c.to);
        EXPECT_EQ(resets.count(), 0);
        EXPECT_EQ(inserts.count(), c.inserts);
        EXPECT_EQ(removals.count(), c.removals);
        EXPECT_EQ(moves.count(), c.moves);
        EXPECT_EQ(changes.count(), c.changes);
        EXPECT_EQ(counts.count(), itemsOf(c.from).size() == itemsOf(c.to).size() ? 0 : 1);
        // Every item is found by its id where it now stands; a gone one is not found.
        for (int row = 0; row < model.rowCount(); ++row) {
            const QString id = model.data(model.index(row), ClipboardListItems::EntryRole).toMap()[QStringLiteral("id")].toString();
            EXPECT_EQ(model.indexOf(id), row);
        }
        for (char letter : c.from) {
            if (letter != '*' && c.to.find(letter) == std::string::npos) {
                EXPECT_EQ(model.indexOf(QString(QChar::fromLatin1(letter))), -1);
            }
        }
        EXPECT_EQ(warnings.text(), "");
    }
}

// Each field is a role of its own, so a row re-reads only what changed; an item without the key
// (a heading) gives the field's fallback.
TEST(ClipboardListItems, GivesEachFieldItsRoleAndTellsWhichChanged) {
    testing::QmlWarnings warnings;
    ClipboardListItems model({{"entryID", QStringLiteral("id"), QString()},
                              {"title", QStringLiteral("title"), QString()},
                              {"isPinned", QStringLiteral("isPinned"), false}});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    const int idRole = ClipboardListItems::FirstFieldRole, titleRole = idRole + 1, pinnedRole = idRole + 2;
    EXPECT_EQ(model.roleNames().value(idRole), "entryID");
    EXPECT_EQ(model.roleNames().value(pinnedRole), "isPinned");

    const auto row = [](const char* id, const char* title, std::optional<bool> pinned) {
        QVariantMap item{{QStringLiteral("id"), QString::fromLatin1(id)}, {QStringLiteral("title"), QString::fromLatin1(title)}};
        if (pinned) item[QStringLiteral("isPinned")] = *pinned;
        return QVariant(item);
    };
    model.update({row("h", "Today", std::nullopt), row("a", "one", false), row("b", "two", true)});
    EXPECT_EQ(model.data(model.index(0), idRole).toString(), "h");
    EXPECT_EQ(model.data(model.index(0), pinnedRole), QVariant(false)) << "a heading has no pin";
    EXPECT_EQ(model.data(model.index(2), pinnedRole), QVariant(true));
    EXPECT_EQ(model.data(model.index(1), titleRole).toString(), "one");

    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // "a" is pinned, "b" renamed, the heading's missing pin is now written out as its fallback.
    model.update({row("h", "Today", false), row("a", "one", true), row("b", "three", true)});
    ASSERT_EQ(changes.count(), 3);
    const auto rolesAt = [&](int i) {
        EXPECT_EQ(changes[i][0].toModelIndex(), changes[i][1].toModelIndex());
        return std::pair(changes[i][0].toModelIndex().row(), changes[i][2].value<QList<int>>());
    };
    EXPECT_EQ(rolesAt(0), std::pair(0, QList<int>{ClipboardListItems::EntryRole}));
    EXPECT_EQ(rolesAt(1), std::pair(1, QList<int>({ClipboardListItems::EntryRole, pinnedRole})));
    EXPECT_EQ(rolesAt(2), std::pair(2, QList<int>({ClipboardListItems::EntryRole, titleRole})));
    EXPECT_EQ(model.data(model.index(2), titleRole).toString(), "three");
    EXPECT_FALSE(model.data(model.index(0), pinnedRole + 1).isValid()) << "no such role";
    EXPECT_EQ(warnings.text(), "");
}

} // namespace
} // namespace kivo
