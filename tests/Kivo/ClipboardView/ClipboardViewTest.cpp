// The history frame's presenter over the real controller and store: what it shows as the
// controller moves, the filter switcher's clicks, the list's sections, the field's Escape, and the
// QML frame loaded offscreen over it.
#include "Kivo/ClipboardView/ClipboardDetail.h"
#include "Kivo/ClipboardView/ClipboardView.h"
#include "tests/Kivo/Clipboard/ClipboardModelHarness.h"
#include "tests/Kivo/ClipboardView/ClipboardViewWindow.h"
#include "tests/Kivo/QmlWarnings.h"
#include "Platform/Linux/PlistUserDefaults.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kivo {
namespace {

using test::ModelHarness;
using test::Seed;
using test::readFile;
using test::writeFile;

// Rows of lists and repeaters hang in the item tree only, not in the object tree.
std::vector<QQuickItem*> itemTree(QQuickItem* root) {
    std::vector<QQuickItem*> items{root};
    for (std::size_t index = 0; index < items.size(); ++index)
        for (QQuickItem* child : items[index]->childItems()) items.push_back(child);
    return items;
}

QQuickItem* itemNamed(QQuickItem* root, const QString& name) {
    for (QQuickItem* item : itemTree(root))
        if (item->objectName() == name) return item;
    return nullptr;
}

class ClipboardViewTest : public ::testing::Test, protected test::ClipboardViewParts {
protected:
    void make() {
        view = test::makeClipboardView(harness, preferences, icons);
        view->onClose = [this] { ++closes; };
    }

    int closes = 0;
};

TEST_F(ClipboardViewTest, AFailedStartStaysVisibleAfterTheNextOpening) {
    harness.openFails = true;
    make();
    EXPECT_EQ(view->content(), ClipboardFrame::Content::loading);
    EXPECT_EQ(view->emptyState().detail, "");
    EXPECT_FALSE(view->offersSettings());

    EXPECT_EQ(view->emptyTitle().toStdString(), "Opening history\u2026");

    harness.startOpen();
    EXPECT_FALSE(harness.model->status());
    EXPECT_EQ(view->content(), ClipboardFrame::Content::loading);
    // Opening has ended: the heading no longer says it is under way.
    EXPECT_EQ(view->emptyTitle().toStdString(), "History could not be opened");
    EXPECT_EQ(view->emptyState().detail, ClipboardError::errorDescription(ClipboardError::Case::storage));
    EXPECT_TRUE(view->offersSettings());
    int settings = 0;
    harness.model->onSettings = [&settings] { ++settings; };
    view->openSettings();
    EXPECT_EQ(settings, 1);
}

// A damaged file was kept aside: the history works, and the line above it says once where the old
// file is.
TEST_F(ClipboardViewTest, ADamagedHistoryOpensAfreshAndItsNoticeShowsOnce) {
    harness.seed({Seed{.text = "alpha"}});
    std::string bytes = readFile(harness.file);
    std::fill(bytes.begin(), bytes.begin() + 4096, '\0');
    writeFile(harness.file, bytes);
    preferences.setEnabled(true);
    make();
    harness.startOpen();
    EXPECT_EQ(view->content(), ClipboardFrame::Content::emptyList);
    EXPECT_EQ(view->emptyTitle().toStdString(), "Nothing copied yet");
    const std::string kept = (harness.file.parent_path() / "history.sqlite.damaged-2023-11-16T02-00-00").string();
    EXPECT_NE(view->noticeText().toStdString().find(" at " + kept + ", "), std::string::npos)
        << view->noticeText().toStdString();
    EXPECT_EQ(view->noticeSymbol(), QStringLiteral("info.circle"));
    EXPECT_FALSE(view->noticeOffersTurnOn());
    harness.model->close();
    harness.model->open(ClipboardModel::Mode::paste, std::nullopt);
    EXPECT_TRUE(view->noticeText().isEmpty());
}

// The reason nothing is recorded is read whole on the line above the list; the footer, where it
// was cut beside the key hints, keeps the count.
TEST_F(ClipboardViewTest, TheReadOnlyReasonIsReadWholeAboveTheList) {
    testing::QmlWarnings warnings;
    harness.openedReadOnly = "Permission denied";
    preferences.setEnabled(true);
    make();
    harness.startOpen({Seed{.text = "first"}, Seed{.text = "second"}});
    harness.model->moves().move(1, false);
    harness.settle();
    const std::string reason = "Recording is off: the clipboard history can only be read (Permission denied).";
    EXPECT_EQ(view->content(), ClipboardFrame::Content::history);
    EXPECT_EQ(view->noticeText().toStdString(), reason);
    EXPECT_EQ(view->panes()->footer().statusText, QStringLiteral("2 items"));

    test::ClipboardViewWindow loaded;
    ASSERT_NO_FATAL_FAILURE(loaded.load(*view, *harness.model, icons));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&loaded.window));
    QTest::qWait(100);
    QQuickItem* text = itemNamed(loaded.frame, QStringLiteral("noticeText"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->property("text").toString().toStdString(), reason);
    EXPECT_FALSE(text->property("truncated").toBool());
    // Inside the panel, and the list below it.
    const QRectF shown = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
    EXPECT_GE(shown.left(), 0);
    EXPECT_LE(shown.right(), 760);
    QQuickItem* line = itemNamed(loaded.frame, QStringLiteral("clipboardNotice"));
    ASSERT_TRUE(line);
    EXPECT_GE(line->height(), text->height());
    QQuickItem* list = itemNamed(loaded.frame, QStringLiteral("historyList"));
    ASSERT_TRUE(list);
    EXPECT_GE(list->mapToScene(QPointF(0, 0)).y(), shown.bottom());
}

// A settings file that could not be read at all is kept aside and Kivo starts with its defaults,
// recording off. With entries already stored there is no onboarding, so the line above the list
// says so and turns recording on, as the onboarding's button does.
TEST_F(ClipboardViewTest, AfterTheSettingsWereLostTheHistoryOffersToTurnRecordingOn) {
    const auto settingsFile = harness.folder.path() / "config/Kivo/defaults.plist";
    std::filesystem::create_directories(settingsFile.parent_path());
    {
        PlistUserDefaults written(settingsFile);
        ClipboardPreferences(written).setEnabled(true);
    }
    std::string plist = readFile(settingsFile);
    ASSERT_GT(plist.size(), 32u);
    // The trailer, which says where everything else is.
    std::fill(plist.end() - 32, plist.end(), '\xff');
    writeFile(settingsFile, plist);
    PlistUserDefaults lost(settingsFile);
    ClipboardPreferences reset(lost);
    ASSERT_FALSE(reset.isEnabled());
    view = test::makeClipboardView(harness, reset, icons);
    harness.startOpen({Seed{.text = "first"}});

    EXPECT_EQ(view->content(), ClipboardFrame::Content::history);
    EXPECT_EQ(view->noticeText().toStdString(), "Recording is off, so new copies are not kept.");
    EXPECT_TRUE(view->noticeOffersTurnOn());
    QSignalSpy changes(view.get(), &ClipboardView::stateChanged);
    view->turnOn();
    EXPECT_TRUE(reset.isEnabled());
    EXPECT_GT(changes.count(), 0);
    EXPECT_TRUE(view->noticeText().isEmpty());
    EXPECT_EQ(PlistUserDefaults(settingsFile).boolean("clipboard.enabled"), true);

    // Turned off by the user, recording stays off quietly: the footer says it is paused.
    reset.setEnabled(false);
    EXPECT_TRUE(view->noticeText().isEmpty());
    EXPECT_EQ(view->panes()->footer().statusText, QStringLiteral("Recording paused"));
    view.reset();
}

TEST_F(ClipboardViewTest, OnboardingTurnsRecordingOnAndLeadsToTheEmptyList) {
    make();
    QSignalSpy changes(view.get(), &ClipboardView::stateChanged);
    harness.startOpen();
    EXPECT_EQ(view->content(), ClipboardFrame::Content::onboarding);
    EXPECT_EQ(view->trailing(), ClipboardFrame::Trailing::none);
    const auto before = changes.count();
    view->turnOn();
    EXPECT_TRUE(preferences.isEnabled());
    EXPECT_GT(changes.count(), before);
    EXPECT_EQ(view->content(), ClipboardFrame::Content::emptyList);
    EXPECT_EQ(view->emptyTitle().toStdString(), "Nothing copied yet");
    EXPECT_EQ(view->trailing(), ClipboardFrame::Trailing::filterSwitcher);
}

TEST_F(ClipboardViewTest, TheSwitcherSetsTheFilterEveryClickAndFocusesTheField) {
    make();
    harness.startOpen({Seed{.text = "a"}});
    QSignalSpy focus(view.get(), &ClipboardView::focusRequested);
    ClipboardFilterSwitcher& switcher = view->switcher();
    EXPECT_EQ(switcher.selectedIndex(), 0);

    switcher.select(2);
    harness.settle();
    EXPECT_EQ(harness.model->list().filter(), ClipboardFilter::image);
    EXPECT_EQ(switcher.selectedIndex(), 2);
    EXPECT_EQ(focus.count(), 1);
    EXPECT_EQ(view->emptyTitle().toStdString(), "No images");

    // Again on the chosen filter: the history searches again and the field takes focus again.
    const auto searches = harness.store->searches.size();
    switcher.select(2);
    harness.settle();
    EXPECT_EQ(focus.count(), 2);
    EXPECT_GT(harness.store->searches.size(), searches);

    // A change made elsewhere (a key of the controller) moves the selection too.
    harness.model->list().cycleFilter(1);
    EXPECT_EQ(switcher.selectedIndex(), 3);
    const QVariantList buttons = switcher.buttons();
    ASSERT_EQ(buttons.size(), 6);
    EXPECT_EQ(buttons[3].toMap()[QStringLiteral("title")].toString(), QStringLiteral("Files"));
    EXPECT_EQ(buttons[3].toMap()[QStringLiteral("symbol")].toString(), QStringLiteral("doc"));
}

TEST_F(ClipboardViewTest, ListsDaySectionsOrOneResultsSectionWhileSearching) {
    preferences.setEnabled(true);
    make();
    // The clock stands a little over a day after the first copies.
    harness.startOpen({Seed{.text = "older", .seconds = 0}, Seed{.text = "pinned", .seconds = 10, .pinned = true},
                       Seed{.text = "newer", .seconds = 99'000}});
    std::vector<std::string> titles;
    for (const ClipboardSection& section : view->list()->shownSections()) titles.push_back(section.title.value_or("-"));
    // 16 November 2023, and the copies of the 14th, a Tuesday.
    EXPECT_EQ(titles, (std::vector<std::string>{"Pinned", "Today", "Tuesday"}));

    QSignalSpy sections(view->list(), &ClipboardViewList::sectionsChanged);
    view->setFieldText(QStringLiteral("e"));
    harness.settle();
    EXPECT_GT(sections.count(), 0);
    const auto results = view->list()->shownSections();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].id, "results");
    EXPECT_FALSE(results[0].title);
}

TEST_F(ClipboardViewTest, EscapeClearsTheQueryThenCloses) {
    preferences.setEnabled(true);
    make();
    harness.startOpen({Seed{.text = "a"}});
    view->setFieldText(QStringLiteral("zz"));
    harness.settle();
    EXPECT_EQ(view->emptyDetail().toStdString(), "Nothing in your history matches \u201Czz\u201D.");
    const KeyEvent escape{.keyCode = KeyEvent::escapeKey, .modifiers = 0, .text = {}, .isAutoRepeat = false,
                          .isModifierOnly = false};
    EXPECT_TRUE(view->handleFieldKey(escape));
    EXPECT_EQ(harness.model->list().query(), "");
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(view->handleFieldKey(escape));
    EXPECT_EQ(closes, 1);
}

TEST_F(ClipboardViewTest, RenamingEditsTheTitleAndEscapeDropsIt) {
    preferences.setEnabled(true);
    make();
    harness.startOpen({Seed{.text = "draft"}});
    harness.model->moves().move(1, false);
    harness.model->renaming().begin();
    EXPECT_EQ(view->trailing(), ClipboardFrame::Trailing::renameBadge);
    EXPECT_EQ(view->prompt().toStdString(), "Name");
    EXPECT_EQ(view->fieldText().toStdString(), "draft");
    view->setFieldText(QStringLiteral("final"));
    EXPECT_EQ(harness.model->renaming().title(), "final");
    EXPECT_EQ(harness.model->list().query(), "");
    EXPECT_TRUE(view->fieldKey(Qt::Key_Escape, Qt::NoModifier, {}, false));
    harness.settle();
    EXPECT_FALSE(harness.model->renaming().isRenaming());
    EXPECT_EQ(harness.titles(), std::vector<std::string>{"draft"});
    EXPECT_EQ(view->prompt().toStdString(), "Search clipboard");
}

// Each kind's focused entry reaches the pane block of its content, a link with its host and in
// the accent colour, and the facts for one entry; the clean text takes the text block.
TEST_F(ClipboardViewTest, TheDetailPaneDrawsEachKindInItsBlock) {
    using Section = ClipboardPane::Section;
    struct Case {
        const char* title;
        ClipboardKind kind;
        Section section;
        bool accentsText;
        QString host;
    };
    const Case cases[] = {
        {"plain words", ClipboardKind::text, Section::TextSection, false, {}},
        {"https://www.example.org/page", ClipboardKind::link, Section::TextSection, true, QStringLiteral("example.org")},
        {"/tmp/report.pdf", ClipboardKind::file, Section::FileSection, false, {}},
        {"a picture", ClipboardKind::image, Section::ImageSection, false, {}},
    };
    preferences.setEnabled(true);
    make();
    std::vector<Seed> seeds;
    for (const Case& c : cases)
        if (c.kind != ClipboardKind::image) seeds.push_back(Seed{.text = c.title, .kind = c.kind});
    harness.seed(seeds);
    harness.seedImage("a picture", 10, {Bytes{1, 2, 3}});
    harness.startOpen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        harness.model->moves().select(harness.ids[c.title], false, false);
        harness.settle();
        const ClipboardPane pane = view->panes()->detail();
        EXPECT_EQ(pane.shows, ClipboardPane::Shows::Entry);
        EXPECT_EQ(pane.section, c.section);
        EXPECT_EQ(pane.accentsText, c.accentsText);
        EXPECT_EQ(pane.host, c.host);
        EXPECT_FALSE(pane.facts.isEmpty());
        EXPECT_EQ(pane.facts.front().value<ClipboardPaneFact>().label, QStringLiteral("Source"));
    }

    harness.model->moves().select(harness.ids["plain words"], false, false);
    harness.model->uses().showCleanPreview();
    harness.settle();
    const ClipboardPane clean = view->panes()->detail();
    EXPECT_EQ(clean.shows, ClipboardPane::Shows::CleanPreview);
    EXPECT_EQ(clean.section, Section::TextSection);
    EXPECT_FALSE(clean.accentsText);
    EXPECT_TRUE(clean.facts.isEmpty());
}

// A copy of a large folder lists its first files and counts the rest; every file entry focused in
// turn lists its own files in the QML pane, not only the first one shown.
TEST_F(ClipboardViewTest, EveryFileEntryListsItsFirstFilesAndCountsTheRest) {
    testing::QmlWarnings warnings;
    preferences.setEnabled(true);
    make();
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i) many.push_back("/home/user/photos/holiday-" + std::to_string(i) + ".jpg");
    const Uuid large = harness.seedFiles(many, 10);
    const Uuid two = harness.seedFiles({"/srv/docs/report.pdf", "/srv/docs/budget.ods"}, 20);
    const Uuid one = harness.seedFiles({"/srv/notes/todo.txt"}, 30);
    // The newest copy is a text: the pane first shows its text block, as when the history opens.
    harness.startOpen({Seed{.text = "hello", .seconds = 40}});
    test::ClipboardViewWindow loaded;
    ASSERT_NO_FATAL_FAILURE(loaded.load(*view, *harness.model, icons));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&loaded.window));

    struct Case {
        const char* name;
        Uuid id;
        QStringList names;
        QString more;
    };
    QStringList first;
    for (std::size_t i = 0; i < ClipboardDetail::fileRowLimit; ++i) first << QString::fromStdString("holiday-" + std::to_string(i) + ".jpg");
    const Case cases[] = {
        {"two files", two, {QStringLiteral("report.pdf"), QStringLiteral("budget.ods")}, {}},
        {"then one file", one, {QStringLiteral("todo.txt")}, {}},
        {"a large folder", large, first, QStringLiteral("and 250 more")},
        {"two files again", two, {QStringLiteral("report.pdf"), QStringLiteral("budget.ods")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness.model->moves().select(c.id, false, false);
        // Drawn before the files arrive, as in the app, where they come from the store a moment later.
        QTest::qWait(50);
        harness.settle();
        QTest::qWait(50);
        const ClipboardPane pane = view->panes()->detail();
        EXPECT_EQ(pane.files.size(), c.names.size());
        EXPECT_EQ(pane.moreFiles, c.more);
        QStringList shown;
        for (QQuickItem* item : itemTree(loaded.frame))
            if (item->objectName() == QStringLiteral("detailFileName") && item->isVisible() && item->width() > 0 &&
                item->height() > 0)
                shown << item->property("text").toString();
        EXPECT_EQ(shown, c.names);
        QQuickItem* more = itemNamed(loaded.frame, QStringLiteral("detailMoreFiles"));
        ASSERT_TRUE(more);
        EXPECT_EQ(more->isVisible(), !c.more.isEmpty());
    }
    EXPECT_EQ(warnings.text(), "");
}

// Clipboard text is data: a title that looks like markup is drawn as the characters it holds.
TEST_F(ClipboardViewTest, TheQmlFrameShowsMarkupInTitlesLiterally) {
    testing::QmlWarnings warnings;
    preferences.setEnabled(true);
    make();
    const std::string markup = "<b>bold</b> <img src=\"file:///etc/hostname\">";
    harness.startOpen({Seed{.text = markup}});
    test::ClipboardViewWindow loaded;
    ASSERT_NO_FATAL_FAILURE(loaded.load(*view, *harness.model, icons));
    QQuickWindow& window = loaded.window;
    QQuickItem* item = loaded.frame;
    // The list makes its rows when the window lays it out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(100);

    int shown = 0;
    for (QQuickItem* text : itemTree(item)) {
        if (!text->inherits("QQuickText") || text->property("text").toString().toStdString() != markup) continue;
        ++shown;
        EXPECT_EQ(text->property("textFormat").toInt(), 0 /* Text.PlainText */);
        // Rich text would draw "bold " only: the literal markup is far wider.
        EXPECT_GT(text->property("implicitWidth").toDouble(), 150);
    }
    // The row's title and the detail pane's preview at least.
    EXPECT_GE(shown, 2);
    EXPECT_EQ(warnings.text(), "");
}

// A click on a filter button sets the filter and leaves the keyboard focus in the search field;
// only the chosen button is wide enough for its title.
TEST_F(ClipboardViewTest, TheQmlSwitcherChoosesWithoutTakingFocus) {
    testing::QmlWarnings warnings;
    preferences.setEnabled(true);
    make();
    harness.startOpen({Seed{.text = "a"}});
    test::ClipboardViewWindow loaded;
    ASSERT_NO_FATAL_FAILURE(loaded.load(*view, *harness.model, icons));
    QQuickWindow& window = loaded.window;
    QQuickItem* item = loaded.frame;
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* field = item->findChild<QQuickItem*>(QStringLiteral("clipboardSearchField"));
    ASSERT_TRUE(field);
    ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasActiveFocus(); }));

    QQuickItem* images = itemNamed(item, QStringLiteral("filter-Images"));
    QQuickItem* all = itemNamed(item, QStringLiteral("filter-All"));
    ASSERT_TRUE(images && all);
    EXPECT_GT(all->width(), images->width() + 20);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier,
                      images->mapToScene(QPointF(images->width() / 2, images->height() / 2)).toPoint());
    harness.settle();
    EXPECT_EQ(harness.model->list().filter(), ClipboardFilter::image);
    EXPECT_TRUE(QTest::qWaitFor([images, all] { return images->width() > all->width() + 20; }));
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(warnings.text(), "");
}

// Beside every hint of a text entry the footer still shows the whole count and caps that hold
// their key names, and a row's menu shows each action whole, with its shortcut, and dividers
// between the groups.
TEST_F(ClipboardViewTest, TheQmlFooterKeepsTheCountWholeAndTheMenuShowsShortcuts) {
    testing::QmlWarnings warnings;
    preferences.setEnabled(true);
    make();
    harness.startOpen({Seed{.text = "first"}, Seed{.text = "second"}});
    harness.model->moves().move(1, false);
    harness.settle();
    ASSERT_TRUE(harness.model->selecting().focusedID());
    ASSERT_EQ(view->panes()->footer().hints.size(), 6);
    test::ClipboardViewWindow loaded;
    ASSERT_NO_FATAL_FAILURE(loaded.load(*view, *harness.model, icons));
    QQuickWindow& window = loaded.window;
    QQuickItem* item = loaded.frame;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(100);

    QQuickItem* status = itemNamed(item, QStringLiteral("footerStatus"));
    QQuickItem* hints = itemNamed(item, QStringLiteral("footerHints"));
    ASSERT_TRUE(status && hints);
    QQuickItem* count = nullptr;
    for (QQuickItem* text : itemTree(status))
        if (text->inherits("QQuickText") && text->property("text").toString() == QLatin1String("2 items")) count = text;
    ASSERT_TRUE(count);
    EXPECT_FALSE(count->property("truncated").toBool());
    EXPECT_LT(count->mapToScene(QPointF(count->width(), 0)).x(), hints->mapToScene(QPointF(0, 0)).x());

    // The caps name this desktop's modifiers, and each cap is wide enough for its name.
    QStringList capTexts;
    for (QQuickItem* text : itemTree(hints)) {
        QQuickItem* cap = text->parentItem();
        if (!text->inherits("QQuickText") || !cap || !cap->inherits("QQuickRectangle")) continue;
        capTexts.append(text->property("text").toString());
        EXPECT_LE(text->implicitWidth(), cap->width()) << capTexts.last().toStdString();
    }
    EXPECT_TRUE(capTexts.contains(QStringLiteral("Ctrl")) && capTexts.contains(QStringLiteral("Shift")))
        << capTexts.join(u' ').toStdString();

    QObject* list = item->findChild<QObject*>(QStringLiteral("historyList"));
    ASSERT_TRUE(list);
    QMetaObject::invokeMethod(list, "openMenu",
                              Q_ARG(QVariant, QString::fromStdString(harness.model->selecting().focusedID()->string())),
                              // No point: beside the focused row.
                              Q_ARG(QVariant, QVariant()), Q_ARG(QVariant, QVariant()), Q_ARG(QVariant, QVariant()));
    const QVariantList listed = view->list()->menuItems(QString::fromStdString(harness.model->selecting().focusedID()->string()));
    ASSERT_FALSE(listed.isEmpty());
    QTest::qWait(100);
    std::vector<QQuickItem*> menuItems;
    int dividers = 0;
    for (QQuickItem* child : itemTree(window.contentItem())) {
        if (child->objectName().startsWith(QLatin1String("menuItem-"))) menuItems.push_back(child);
        if (child->inherits("QQuickMenuSeparator")) ++dividers;
    }
    ASSERT_EQ(menuItems.size(), std::size_t(listed.size()));
    int expectedDividers = 0;
    for (qsizetype index = 0; index < listed.size(); ++index) {
        const QVariantMap entry = listed[index].toMap();
        expectedDividers += entry.value(QStringLiteral("hasDivider")).toBool();
        QStringList shown;
        for (QQuickItem* text : itemTree(menuItems[std::size_t(index)])) {
            if (!text->inherits("QQuickText") || !text->isVisible()) continue;
            EXPECT_FALSE(text->property("truncated").toBool()) << text->property("text").toString().toStdString();
            shown << text->property("text").toString();
        }
        EXPECT_TRUE(shown.contains(entry.value(QStringLiteral("title")).toString())) << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.contains(entry.value(QStringLiteral("shortcut")).toString())) << shown.join(u'|').toStdString();
    }
    EXPECT_GT(expectedDividers, 0);
    EXPECT_EQ(dividers, expectedDividers);
    EXPECT_EQ(warnings.text(), "");
}

} // namespace
} // namespace kivo
