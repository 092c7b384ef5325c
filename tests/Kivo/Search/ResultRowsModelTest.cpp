// The shown-rows list model over a real search model: the rows it lists, what each row shows,
// and the change signals and scroll requests it gives the list view.
#include "Kivo/Search/ResultRowsModel.h"
#include "tests/Kivo/Search/SearchModelFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <map>

using namespace kivo;
using namespace kivo::searchtest;
using Role = ResultRowsModel::Role;

namespace {

class ResultRowsModelTest : public SearchModelTest {
protected:
    std::unique_ptr<ResultRowsModel> list;
    std::unique_ptr<QAbstractItemModelTester> tester;

    ResultRowsModel& makeList() {
        list = std::make_unique<ResultRowsModel>(*model, preferences);
        tester = std::make_unique<QAbstractItemModelTester>(list.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
        return *list;
    }

    void query(const std::string& text) {
        model->setQuery(text);
        settle();
    }

    QVariant value(int row, Role role) const { return list->data(list->index(row), role); }

    std::vector<QString> titles() const {
        std::vector<QString> result;
        for (int row = 0; row < list->rowCount(); ++row) result.push_back(value(row, Role::TitleRole).toString());
        return result;
    }
};

Command withShortcut(Command command, std::string shortcut) {
    return Command(command.id(), command.title(), command.kind(), command.hint(), command.detail(),
                   std::move(shortcut), command.target(), command.fileDetail());
}

} // namespace

TEST_F(ResultRowsModelTest, ListsTheModelsRowsOnlyWhileTheQueryIsNotEmpty) {
    openInMac();
    makeList();
    EXPECT_EQ(list->rowCount(), 0);

    query("ma");
    EXPECT_EQ(titles(), (std::vector<QString>{"Mail", "Maps", "Messages"}));
    EXPECT_EQ(list->count(), 3);

    query("");
    EXPECT_EQ(list->rowCount(), 0) << "an empty query shows no rows, whatever the model holds";
}

TEST_F(ResultRowsModelTest, EachRowCarriesWhatItsViewDraws) {
    macCommands = {withShortcut(app("Mail"), "⌘M"), keepAwake()};
    openInMac();
    makeList();
    query("mail");
    ASSERT_EQ(list->rowCount(), 1);

    EXPECT_EQ(value(0, Role::IdRole).toString(), "app.Mail");
    EXPECT_EQ(value(0, Role::TitleRole).toString(), "Mail");
    EXPECT_EQ(value(0, Role::DetailRole).toString(), "Application");
    EXPECT_EQ(value(0, Role::KindLabelRole).toString(), "Application");
    EXPECT_EQ(value(0, Role::ShortcutRole).toString(), "Ctrl+M");
    EXPECT_EQ(value(0, Role::KeycapsRole).toStringList(), (QStringList{"Ctrl", "M"}));
    EXPECT_TRUE(value(0, Role::CanRunRole).toBool());
    EXPECT_FALSE(value(0, Role::DimsTitleRole).toBool());
    EXPECT_FALSE(value(0, Role::IsFileRole).toBool());
    EXPECT_EQ(value(0, Role::FileUrlRole).toString(), "") << "only file rows drag out a file";
    EXPECT_FALSE(value(0, Role::HasCopiedMarkerRole).toBool());
    EXPECT_FALSE(value(0, Role::ProbabilityRole).isValid()) << "no assistant ranked it";
    EXPECT_TRUE(value(0, Role::IsSelectedRole).toBool());
    EXPECT_EQ(ResultRowsModel::rowID(value(0, Role::IconSourceRole).toString().section('/', 3)), "app.Mail");

    const QHash<int, QByteArray> names = list->roleNames();
    EXPECT_EQ(names.value(Role::IdRole), "rowId");
    EXPECT_EQ(names.value(Role::IconSourceRole), "iconSource");
    EXPECT_EQ(names.value(Role::IsSelectedRole), "isSelected");
    EXPECT_EQ(names.value(Role::FileUrlRole), "fileUrl");
}

TEST_F(ResultRowsModelTest, FileAndFolderRowsCarryTheirFileURL) {
    const auto fileRow = [](const std::string& path, Command::Kind kind) {
        const bool folder = kind == Command::Kind::folder;
        return Command("file." + path, path.substr(path.rfind('/') + 1), kind, "", "~", "",
                       Command::Target::file(Url::fileURL(path, folder)), Command::FileDetail{"~", "", ""});
    };
    macCommands = {fileRow("/tmp/Plans 2026.pdf", Command::Kind::file),
                   fileRow("/tmp/Plans folder", Command::Kind::folder)};
    openInMac();
    makeList();
    query("plans");
    ASSERT_EQ(list->rowCount(), 2);

    std::map<QString, QString> urls;
    for (int row = 0; row < 2; ++row) {
        EXPECT_TRUE(value(row, Role::IsFileRole).toBool());
        urls[value(row, Role::IdRole).toString()] = value(row, Role::FileUrlRole).toString();
    }
    EXPECT_EQ(urls["file./tmp/Plans 2026.pdf"], "file:///tmp/Plans%202026.pdf");
    EXPECT_EQ(urls["file./tmp/Plans folder"], QString::fromStdString(Url::fileURL("/tmp/Plans folder", true).string()));
}

// Never a reset, which makes a list view cancel a row it still builds by a place that may be gone:
// other rows go and come as removals and insertions (the tester checks each against the rows).
TEST_F(ResultRowsModelTest, NewRowsReplaceTheOldOnesAndTheSameRowsOnlyChangeTheirData) {
    openInMac();
    makeList();
    QSignalSpy resets(list.get(), &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy removals(list.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy insertions(list.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(list.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy counts(list.get(), &ResultRowsModel::countChanged);
    const auto span = [](const QSignalSpy& spy, qsizetype at) {
        return std::pair(spy[at][1].toInt(), spy[at][2].toInt());
    };

    query("ma");
    EXPECT_EQ(removals.count(), 0) << "nothing was listed";
    ASSERT_EQ(insertions.count(), 1);
    EXPECT_EQ(span(insertions, 0), std::pair(0, 2));
    EXPECT_EQ(counts.count(), 1);

    // The same text again yields the same rows: nothing to tell the view.
    query("ma");
    EXPECT_EQ(insertions.count(), 1);
    EXPECT_EQ(changes.count(), 0);

    query("mai");
    ASSERT_EQ(removals.count(), 1);
    EXPECT_EQ(span(removals, 0), std::pair(0, 2));
    ASSERT_EQ(insertions.count(), 2);
    EXPECT_EQ(span(insertions, 1), std::pair(0, 0));
    EXPECT_EQ(titles(), std::vector<QString>{"Mail"});
    EXPECT_TRUE(value(0, Role::IsSelectedRole).toBool());

    query("");
    EXPECT_EQ(removals.count(), 2);
    EXPECT_EQ(insertions.count(), 2) << "nothing to list";
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(ResultRowsModelTest, MovingTheSelectionChangesOnlyTheTwoRowsAndAsksToScroll) {
    openInMac();
    makeList();
    query("m");
    ASSERT_GE(list->rowCount(), 3);
    QSignalSpy changes(list.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy scrolls(list.get(), &ResultRowsModel::scrollToRow);

    model->results().moveSelection(2);
    EXPECT_EQ(list->selectedIndex(), 2);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 0);
    EXPECT_EQ(changes[1][0].value<QModelIndex>().row(), 2);
    EXPECT_EQ(changes[1][2].value<QList<int>>(), QList<int>{Role::IsSelectedRole});
    EXPECT_FALSE(value(0, Role::IsSelectedRole).toBool());
    EXPECT_TRUE(value(2, Role::IsSelectedRole).toBool());
    ASSERT_EQ(scrolls.count(), 1);
    EXPECT_EQ(scrolls[0], (QList<QVariant>{2, false}));

    model->results().moveSelection(-5);
    ASSERT_EQ(scrolls.count(), 2);
    EXPECT_EQ(scrolls[1], (QList<QVariant>{0, true})) << "the first row scrolls to the very top, padding included";
}

TEST_F(ResultRowsModelTest, NewRowsUnderAnUnchangedSelectionStillScrollToIt) {
    openInMac();
    makeList();
    query("ma");
    QSignalSpy scrolls(list.get(), &ResultRowsModel::scrollToRow);
    query("mu");
    ASSERT_EQ(scrolls.count(), 1);
    EXPECT_EQ(scrolls[0], (QList<QVariant>{0, true}));

    query("zzzz");
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_EQ(list->selectedIndex(), -1);
    EXPECT_EQ(scrolls.count(), 1) << "a selection outside the rows scrolls nowhere";
}

TEST_F(ResultRowsModelTest, TheCopiedMarkerFollowsTheModel) {
    const Command entry = clipboardCommand("meeting notes");
    openInMac();
    model->clipboardMatch = [&](const std::string&, std::function<void(std::optional<Command>)> reply) {
        reply(entry);
    };
    model->onClipboardItem = [](Uuid, bool, std::function<void(std::optional<std::string>)> reply) {
        reply(std::nullopt);
    };
    makeList();
    query("meeting");
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_TRUE(value(0, Role::HasCopiedMarkerRole).toBool());
    EXPECT_FALSE(value(0, Role::ShowsCopiedRole).toBool());
    EXPECT_EQ(value(0, Role::CopiedTextRole).toString(), "Copied");

    QSignalSpy changes(list.get(), &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(model->runs().copySelectedClipboardItem());
    settle();
    EXPECT_TRUE(value(0, Role::ShowsCopiedRole).toBool());
    EXPECT_GE(changes.count(), 1);

    scheduler.advance(RunFeedback::copiedMarkerDuration);
    EXPECT_FALSE(value(0, Role::ShowsCopiedRole).toBool());
}

TEST_F(ResultRowsModelTest, TurningShortcutsOffEmptiesTheKeycaps) {
    macCommands = {withShortcut(app("Mail"), "⌘M")};
    openInMac();
    makeList();
    query("mail");
    QSignalSpy changes(list.get(), &QAbstractItemModel::dataChanged);

    preferences.setShowResultShortcuts(false);
    EXPECT_TRUE(value(0, Role::KeycapsRole).toStringList().isEmpty());
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][2].value<QList<int>>(), QList<int>{Role::KeycapsRole});
}

TEST_F(ResultRowsModelTest, FindsTheCommandOfAShownRowByItsID) {
    openInMac();
    makeList();
    query("ma");
    ASSERT_TRUE(list->command("app.Maps"));
    EXPECT_EQ(list->command("app.Maps")->title(), "Maps");
    EXPECT_FALSE(list->command("app.Safari")) << "not shown";
}

TEST(ResultRowsModelIcons, AnIconAddressCarriesAnyRowIDAndRejectsOthers) {
    for (const std::string id : {"app.Mail", "file./home/me/a b/ü?#x", "action.Keep Awake#30m", ""}) {
        const QString source = ResultRowsModel::iconSource(id);
        ASSERT_TRUE(source.startsWith("image://kivoicon/row/")) << id;
        EXPECT_EQ(ResultRowsModel::rowID(source.mid(QString("image://kivoicon/").size())), id);
    }
    EXPECT_FALSE(ResultRowsModel::rowID("menu-app"));
    EXPECT_FALSE(ResultRowsModel::rowID("row/not base64!"));
}
