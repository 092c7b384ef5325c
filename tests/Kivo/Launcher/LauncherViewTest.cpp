// The launcher's QML views loaded offscreen over real models: they build without a warning,
// list the model's rows, and send typing and keys back to the models.
#include "Kivo/Icons/IconCache.h"
#include "Kivo/Launcher/LauncherContent.h"
#include "Kivo/Launcher/LauncherViewState.h"
#include "Kivo/Launcher/QmlTypes.h"
#include "Kivo/Launcher/QuickPanelWindow.h"
#include "Kivo/Launcher/ScopeState.h"
#include "Kivo/Search/ResultRowsModel.h"
#include "Platform/Linux/SystemAccessibilitySettings.h"
#include "Platform/Memory/MemoryAccessibilitySettings.h"
#include "Platform/Memory/RecordingProcessLauncher.h"
#include "Platform/Memory/StandInGsettings.h"
#include "Platform/Qt/Memory/MemoryIconProvider.h"
#include "tests/Kivo/Search/SearchModelFixture.h"

#include <QQmlComponent>
#include <QQmlIncubationController>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using namespace kivo;
using namespace kivo::searchtest;

namespace {

// Warnings and errors Qt logs during a test, filled by recordMessage and cleared at each SetUp.
// The list lives at file scope because a Qt message handler is a plain function pointer with no
// room for fixture state.
QStringList messages;

// Only debug and info messages are dropped, so warnings, critical and fatal messages all reach
// problems() and fail the test's final check.
void recordMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) messages << message;
}

// Builds the launcher's models over the search fixture's model, plus a QML engine whose warnings
// are collected rather than printed, and one window that hosts whatever view a test loads.
class LauncherViewTest : public SearchModelTest {
protected:
    MemoryIconProvider iconProvider;
    // Held by pointer so SetUp can make them after openInMac; destroyed in reverse order of
    // declaration, after TearDown has already dropped the view and the engine.
    std::unique_ptr<IconCache> icons;
    std::unique_ptr<ResultRowsModel> rows;
    std::unique_ptr<ScopeState> scopeState;
    std::unique_ptr<LauncherViewState> viewState;
    std::unique_ptr<QQmlEngine> engine;
    // Sized to 760 by 500 in SetUp, the same size load() gives the view, so the view fills the
    // window.
    QQuickWindow window;
    std::unique_ptr<QQuickItem> view;
    // Filled from the engine's warnings signal; problems() joins these with the logged messages.
    QList<QQmlError> errors;
    // The handler in place before SetUp, put back in TearDown so recording ends with the test.
    QtMessageHandler previousHandler = nullptr;

    void SetUp() override {
        messages.clear();
        previousHandler = qInstallMessageHandler(recordMessage);
        // Runs before any model below is made, since each of them is built on *model.
        openInMac();
        icons = std::make_unique<IconCache>(iconProvider, main);
        rows = std::make_unique<ResultRowsModel>(*model, preferences);
        scopeState = std::make_unique<ScopeState>(*model, ScopeState::Services{});
        viewState = std::make_unique<LauncherViewState>(*model, preferences, main);
        // Registered before the engine exists, so every component it creates can import the types.
        registerQmlTypes();
        engine = std::make_unique<QQmlEngine>();
        // With printing off, QML warnings reach the test only through the warnings signal
        // connected next.
        engine->setOutputWarningsToStandardError(false);
        QObject::connect(engine.get(), &QQmlEngine::warnings,
                         [this](const QList<QQmlError>& warnings) { errors += warnings; });
        // Added to the engine before any component is created from it.
        LauncherContent::addIconProvider(*engine, *icons, *rows);
        window.resize(760, 500);
    }

    // The view goes before the engine that created it; the old message handler is restored after
    // both.
    void TearDown() override {
        view.reset();
        engine.reset();
        qInstallMessageHandler(previousHandler);
    }

    // Creates LauncherView.qml with the properties LauncherContent gives for the four models, plus
    // drags when one is passed, then hosts it in the window and waits until the window is exposed.
    // Returns null, with a failed expectation carrying the component's error text, when creation
    // fails or the root is no QQuickItem.
    QQuickItem* load(QObject* drags = nullptr) {
        QQmlComponent component(engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/Kivo/qml/LauncherView.qml")));
        QVariantMap properties = LauncherContent::properties(*model, *rows, *scopeState, *viewState);
        // Only inserted when given, so the view's own default for drags holds otherwise.
        if (drags) properties.insert("drags", QVariant::fromValue(drags));
        QObject* made = component.createWithInitialProperties(properties);
        EXPECT_TRUE(made) << component.errorString().toStdString();
        // view owns the created root from here on, which lets TearDown free it before the engine.
        view.reset(qobject_cast<QQuickItem*>(made));
        if (!view) return nullptr;
        // Only a visual parent puts the item into the window's scene; without it nothing is drawn
        // or gets keys.
        view->setParentItem(window.contentItem());
        view->setSize(QSizeF(760, 500));
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return view.get();
    }

    // Searches QObject children only; items made by delegates, repeaters or loaders may be
    // missing, which is why several tests below walk childItems instead.
    template <typename T = QQuickItem>
    T* child(const char* name) {
        return view->findChild<T*>(QString::fromLatin1(name));
    }

    // Returns -1 for a missing list so it is never mistaken for an empty one. forceLayout is
    // invoked first so the list has caught up with model changes before count is read.
    int listedRows() {
        auto* list = child("resultList");
        if (!list) return -1;
        QMetaObject::invokeMethod(list, "forceLayout");
        return list->property("count").toInt();
    }

    // Sets the query on the model directly rather than through the search field, waits with
    // settle() for the search, then processes queued events so the view's bindings catch up.
    void type(const std::string& text) {
        model->setQuery(text);
        settle();
        QCoreApplication::processEvents();
    }

    // Logged messages first, then each QML warning as text; every test ends by expecting this to
    // be empty.
    QStringList problems() const {
        QStringList all = messages;
        for (const QQmlError& error : errors) all << error.toString();
        return all;
    }
};

} // namespace

// The list follows the rows both ways: "ma" gives 3, "mai" narrows to 1, and the empty query
// empties the list again.
TEST_F(LauncherViewTest, LoadsWithoutWarningsAndListsTheModelsRows) {
    ASSERT_TRUE(load());
    // Nothing is listed before any query.
    EXPECT_EQ(listedRows(), 0);

    type("ma");
    ASSERT_EQ(rows->count(), 3);
    EXPECT_EQ(listedRows(), rows->count());

    type("mai");
    ASSERT_EQ(rows->count(), 1);
    EXPECT_EQ(listedRows(), rows->count());

    type("");
    EXPECT_EQ(listedRows(), 0);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(LauncherViewTest, OnlyFileRowsCarryADragSourceWithTheirFileURL) {
    // A file command whose name holds "mail" and a space: the query below matches it and one app,
    // and its URL needs percent-encoding.
    macCommands.push_back(Command("file./tmp/Mailing list.txt", "Mailing list.txt", Command::Kind::file, "", "~", "",
                                  Command::Target::file(Url::fileURL("/tmp/Mailing list.txt")),
                                  Command::FileDetail{"~", "", ""}));
    // The added command is only seen by the model after a reload and settle.
    model->reload();
    settle();
    // A plain object is enough: the test only checks that the view hands this same object to the
    // drag source.
    QObject drags;
    ASSERT_TRUE(load(&drags));
    type("mail");
    ASSERT_EQ(rows->count(), 2);
    ASSERT_EQ(listedRows(), 2);

    // List delegates are only visual children, so walk the item tree.
    QList<QQuickItem*> sources;
    // Held in a std::function so the lambda can call itself for each child item.
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String("fileDragSource")) sources << item;
        for (QQuickItem* child : item->childItems()) collect(child);
    };
    collect(view.get());
    ASSERT_EQ(sources.size(), 1) << "the app row has none";
    // The space in the path appears as %20 in the URL text.
    EXPECT_EQ(sources[0]->property("fileUrl").toString(), "file:///tmp/Mailing%20list.txt");
    EXPECT_EQ(sources[0]->property("drags").value<QObject*>(), &drags);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(LauncherViewTest, WithTheViewStateItShowsItsTextsAndReportsItsHeight) {
    QQuickItem* launcher = load();
    ASSERT_TRUE(launcher);
    // Spied through the SIGNAL macro with the signal's arguments, height and whether to animate;
    // only changes after load are counted.
    QSignalSpy heights(launcher, SIGNAL(heightChange(double, bool)));
    // The search field is a QObject child, so child() finds it.
    auto* field = child("searchField");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->property("placeholderText").toString(), viewState->prompt());
    EXPECT_EQ(viewState->prompt(), "Apps and system commands");

    type("ma");
    EXPECT_EQ(listedRows(), 3);
    ASSERT_GE(heights.count(), 1);
    // The last report carries the view state's current height.
    EXPECT_EQ(heights.last().at(0).toDouble(), viewState->height());
    EXPECT_TRUE(heights.last().at(1).toBool()) << "animated while motion is not reduced";
    EXPECT_EQ(field->property("text").toString(), "ma");
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(LauncherViewTest, TypingAndKeysInTheFieldGoToTheModels) {
    ASSERT_TRUE(load());
    auto* field = child("searchField");
    ASSERT_TRUE(field);
    // Keys sent to the window reach the field only once the window is active and the field holds
    // active focus.
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->forceActiveFocus();

    QTest::keyClick(&window, 'm');
    QTest::keyClick(&window, 'a');
    settle();
    EXPECT_EQ(model->query(), "ma");
    EXPECT_EQ(listedRows(), 3);

    // Down moves the selection to 1 while the field's text stays "ma", so the field itself does
    // not handle the arrow.
    QTest::keyClick(&window, Qt::Key_Down);
    settle();
    EXPECT_EQ(model->results().selection(), 1) << "the view state consumed the arrow";
    EXPECT_EQ(field->property("text").toString(), "ma");

    // With a non-empty query, Escape clears the query.
    QTest::keyClick(&window, Qt::Key_Escape);
    settle();
    EXPECT_EQ(model->query(), "") << "escape clears the query first";
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(LauncherViewTest, ThePanelShowsTheLauncherOnlyWithItsModels) {
    // Built straight from the engine, with none of the launcher's models.
    QQmlComponent component(engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/Kivo/qml/LauncherPanel.qml")));
    QObject panel;
    panel.setProperty("margin", 60);
    // The only initial property is the panel object carrying a margin of 60.
    std::unique_ptr<QObject> bare(component.createWithInitialProperties({{"panel", QVariant::fromValue(&panel)}}));
    ASSERT_TRUE(bare) << component.errorString().toStdString();
    auto* launcher = bare->findChild<QObject*>("launcher");
    ASSERT_TRUE(launcher);
    // Without its models the hosted launcher stays inactive.
    EXPECT_FALSE(launcher->property("active").toBool());
}

TEST_F(LauncherViewTest, ThePanelHostsTheLauncherWithItsModelsAndPassesItsHeightOn) {
    // Reduced motion is on, so every height reported here is expected not animated.
    MemoryAccessibilitySettings accessibility;
    accessibility.setReduceMotion(true);
    // Every height callback is kept in order: front is the first report and back the latest.
    std::vector<std::pair<double, bool>> heights;
    QuickPanelWindow panel(PanelContent{
        .properties = LauncherContent::properties(*model, *rows, *scopeState, *viewState),
        .prepareEngine = [this](QQmlEngine& panelEngine) { LauncherContent::addIconProvider(panelEngine, *icons, *rows); },
        .accessibility = &accessibility,
        .onHeightChange = [&](double height, bool animated) { heights.emplace_back(height, animated); },
    });
    // The panel content loaded with the launcher's properties.
    ASSERT_TRUE(panel.hasPresentationLayer());
    EXPECT_TRUE(panel.reduceMotion());
    auto* launcher = panel.view().rootObject()->findChild<QObject*>("launcher");
    ASSERT_TRUE(launcher);
    EXPECT_TRUE(launcher->property("active").toBool());
    ASSERT_FALSE(heights.empty()) << "the launcher reports its height as it comes up";
    // The first reports come while the launcher starts, before any query.
    EXPECT_EQ(heights.back(), std::make_pair(viewState->height(), false)) << "never animated with reduced motion";

    type("ma");
    EXPECT_EQ(heights.back().first, viewState->height());
    // Typing "ma" lists rows, so the new height exceeds the first reported one.
    EXPECT_GT(viewState->height(), heights.front().first);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(LauncherViewTest, TheGlowAndTheProgressLineRunOnlyWhileTheAssistantWorksOnAnAnswer) {
    // The ranker's answer is set before the query is typed and is only delivered by answerPending,
    // so between typing and that call the results stay waiting.
    auto& ranker = withAssistant();
    model->reload();
    settle();
    ranker.answerWith(answer("qqqz", {{app("Notes"), 0.9}}));
    MemoryAccessibilitySettings accessibility;
    QuickPanelWindow panel(PanelContent{
        .properties = LauncherContent::properties(*model, *rows, *scopeState, *viewState),
        .prepareEngine = [this](QQmlEngine& panelEngine) { LauncherContent::addIconProvider(panelEngine, *icons, *rows); },
        .accessibility = &accessibility,
        .onHeightChange = [](double, bool) {},
    });
    QObject* root = panel.view().rootObject();
    ASSERT_TRUE(root);
    QObject* glow = root->findChild<QObject*>("loadingGlow");
    QObject* line = nullptr;
    // The progress line is found by the start of its class name rather than by object name; the
    // last match in the list is kept.
    for (QObject* item : root->findChildren<QObject*>())
        if (QByteArray(item->metaObject()->className()).startsWith("OvixProgressLineView")) line = item;
    ASSERT_TRUE(glow);
    ASSERT_TRUE(line);
    // Pairs the glow's loading flag with the line's active flag so each phase is checked in one
    // comparison: off, on while waiting, off once answered.
    const auto running = [&] { return std::pair(glow->property("isLoading").toBool(), line->property("isActive").toBool()); };
    EXPECT_EQ(running(), std::pair(false, false));

    type("qqqz");
    ASSERT_TRUE(model->results().isWaitingForAnswer());
    EXPECT_EQ(running(), std::pair(true, true));

    answerPending();
    ASSERT_FALSE(model->results().isWaitingForAnswer());
    EXPECT_EQ(running(), std::pair(false, false));
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(LauncherViewTest, WithTheDesktopsAnimationsOffTheGlowRestsAndTheProgressLineStandsStill) {
    auto& ranker = withAssistant();
    model->reload();
    settle();
    ranker.answerWith(answer("qqqz", {{app("Notes"), 0.9}}));
    // The desktop as the app reads it, its gsettings a stand-in with animations turned off.
    StandInGsettings gsettings;
    // Animations are off in the desktop interface settings, which the panel below is expected to
    // read as reduced motion.
    gsettings.setValue("org.gnome.desktop.interface", "enable-animations", "false");
    RecordingProcessLauncher tools;
    // Every gsettings call made through the recorded launcher is answered with the values this
    // settings object holds.
    tools.answer("gsettings", gsettings.answer());
    // Every lookup through this first function comes back empty.
    SystemAccessibilitySettings desktop([](const char*) { return std::optional<std::string>(); },
                                        SystemAccessibilitySettings::Desktop{
                                            DesktopAccessibility::session(tools, "gsettings", {}), {}});
    QuickPanelWindow panel(PanelContent{
        .properties = LauncherContent::properties(*model, *rows, *scopeState, *viewState),
        .prepareEngine = [this](QQmlEngine& panelEngine) { LauncherContent::addIconProvider(panelEngine, *icons, *rows); },
        .accessibility = &desktop,
        .onHeightChange = [](double, bool) {},
    });
    ASSERT_TRUE(panel.reduceMotion());
    QObject* root = panel.view().rootObject();
    ASSERT_TRUE(root);
    QObject* glow = root->findChild<QObject*>("loadingGlow");
    QObject* line = nullptr;
    for (QObject* item : root->findChildren<QObject*>())
        if (QByteArray(item->metaObject()->className()).startsWith("OvixProgressLineView")) line = item;
    ASSERT_TRUE(glow);
    ASSERT_TRUE(line);

    type("qqqz");
    ASSERT_TRUE(model->results().isWaitingForAnswer());
    // With reduced motion the glow stays off while waiting, but the line stays active and only
    // stops sweeping.
    EXPECT_FALSE(glow->property("isLoading").toBool());
    EXPECT_TRUE(line->property("isActive").toBool()) << "the line still says the assistant works";
    EXPECT_FALSE(line->property("sweeps").toBool());
    // The pending answer is delivered before the panel goes away.
    answerPending();
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

namespace {

// An incubation controller that builds nothing until told: a row the list builds asynchronously
// waits, so a test can change the rows while it does.
class HeldIncubation final : public QQmlIncubationController {
public:
    // Runs incubation in slices of up to 1000 ms until no object is left incubating.
    void buildAll() {
        while (incubatingObjectCount() > 0) incubateFor(1000);
    }
};

} // namespace

TEST_F(LauncherViewTest, TypingOverALongListNeverAsksTheListForRowsThatAreGone) {
    // Forty apps named "Alpha 0" to "Alpha 39" give more rows than the short panel shows.
    for (int i = 0; i < 40; ++i) macCommands.push_back(app("Alpha " + std::to_string(i)));
    model->reload();
    settle();
    HeldIncubation held;  // outlives the panel's engine
    QuickPanelWindow panel(PanelContent{
        .properties = LauncherContent::properties(*model, *rows, *scopeState, *viewState),
        .prepareEngine =
            [&](QQmlEngine& panelEngine) {
                LauncherContent::addIconProvider(panelEngine, *icons, *rows);
                // From here on, every row the engine builds asynchronously waits until held runs
                // it.
                panelEngine.setIncubationController(&held);
            },
        .accessibility = nullptr,
        .onHeightChange = {},
    });
    // Checks that the panel's engine kept this controller.
    ASSERT_EQ(panel.view().engine()->incubationController(), &held);
    // A short panel first, with more rows than it shows.
    panel.setFrame(QRectF(100, 100, 880, 260), false);
    panel.makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.view()));

    // Each change of rows lands once the list has laid them out and asked for whatever rows it
    // builds ahead of its view; those wait. A list that builds none asks for nothing, hence the
    // bound on the wait.
    const auto layOut = [&] {
        static_cast<void>(QTest::qWaitFor([&] { return held.incubatingObjectCount() > 0; }, 300));
    };
    // Shadows the fixture's type(): this one waits for the list to start building rows instead of
    // only processing events.
    const auto type = [&](const char* text) {
        model->setQuery(text);
        settle();
        layOut();
    };
    // Fewer rows than the place of a row being built, and none at all.
    for (const char* text : {"a", "alpha 39", "a", "x", "al", ""}) type(text);
    // The panel grows over its rows as it does when they come, and is emptied then.
    type("a");
    // A taller frame while "a" lists many rows, so the list lays out and starts rows further down.
    panel.setFrame(QRectF(100, 100, 880, 600), false);
    layOut();
    type("");

    // Every held row is built once the rows have gone to none, then again after "alpha 3", so the
    // final count reflects every build.
    held.buildAll();
    type("alpha 3");
    held.buildAll();
    auto* list = panel.view().rootObject()->findChild<QQuickItem*>("resultList");
    ASSERT_TRUE(list);
    QMetaObject::invokeMethod(list, "forceLayout");
    // After all builds, the list shows exactly the model's rows.
    EXPECT_EQ(list->property("count").toInt(), rows->count());
    QStringList found = problems();
    // This platform plugin message about raise() is allowed; any other message fails the test.
    found.removeAll(QStringLiteral("This plugin does not support raise()"));
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}

TEST_F(LauncherViewTest, TheHeaderAndTheSwitcherShowTheIconsTheScopeStateNames) {
    ASSERT_TRUE(load());
    // Names, in the listed order, the header icons whose state is "shown".
    auto shownHeaderIcons = [this] {
        QStringList shown;
        for (const char* name : {"appScopeIcon", "folderScopeIcon", "glyphScopeIcon"})
            if (auto* icon = child(name); icon && icon->state() == QLatin1String("shown")) shown << name;
        return shown;
    };
    // Names each visible item whose name starts with "segment", in item-tree order.
    auto visibleSegmentIcons = [this] {
        QStringList visible;
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            if (item->objectName().startsWith(QLatin1String("segment")) && item->isVisible())
                visible << item->objectName();
            for (QQuickItem* child : item->childItems()) collect(child);
        };
        collect(view.get());
        return visible;
    };
    struct Case {
        const char* name;
        Scope scope;
        QStringList header;
    };
    // The fixture's ScopeState was built with empty Services, so the menus scope has no app icon
    // and its header shows the glyph.
    const Case cases[] = {
        {"mac", Scope::commands, {"glyphScopeIcon"}},
        {"files", Scope::files, {"folderScopeIcon"}},
        {"menusWithoutAnAppIcon", Scope::menus, {"glyphScopeIcon"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Selecting a scope is processed through events before the icons are read.
        model->scopes().select(c.scope);
        QCoreApplication::processEvents();
        EXPECT_EQ(shownHeaderIcons(), c.header);
        // The switcher shows the same three segments, in tree order, whichever scope is selected.
        EXPECT_EQ(visibleSegmentIcons(), (QStringList{"segmentSymbol", "segmentGlyph", "segmentSymbol"}))
            << "menus and files draw a symbol, the Mac Kivo's glyph";
    }
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

// The views keep the images they loaded under one source: the menu app's icon must come under a
// new one for each app, or the header and the switcher go on showing the previous app's.
TEST_F(LauncherViewTest, TheMenuAppsIconIsLoadedAnewForEachApp) {
    // Rebuilt before load() so the view receives this ScopeState, whose hasAppIcon answers true
    // and so gives the menus scope an app icon.
    scopeState = std::make_unique<ScopeState>(
        *model, ScopeState::Services{.hasAppIcon = [] { return true; }, .systemAccent = {}});
    ASSERT_TRUE(load());
    model->scopes().select(Scope::menus);
    QCoreApplication::processEvents();
    // The switcher's segments are made by a repeater and loaders: found among the items, not the objects.
    std::function<QQuickItem*(QQuickItem*, const QString&)> item = [&](QQuickItem* in, const QString& name) {
        if (in->objectName() == name) return in;
        for (QQuickItem* inner : in->childItems())
            if (QQuickItem* found = item(inner, name)) return found;
        return static_cast<QQuickItem*>(nullptr);
    };
    auto* header = item(view.get(), QStringLiteral("appScopeIcon"));
    auto* segment = item(view.get(), QStringLiteral("segmentAppIcon"));
    ASSERT_TRUE(header && segment);
    const QUrl headerBefore = header->property("source").toUrl();
    const QUrl segmentBefore = segment->property("source").toUrl();
    // The header's source goes through the kivoicon image provider, under a menu-app name.
    EXPECT_TRUE(headerBefore.toString().startsWith(QLatin1String("image://kivoicon/menu-app")));

    // Emitted by hand, as when the menu app changes; both sources must then differ from their
    // earlier values.
    scopeState->menuAppIconChanged();
    QCoreApplication::processEvents();
    EXPECT_NE(header->property("source").toUrl(), headerBefore);
    EXPECT_NE(segment->property("source").toUrl(), segmentBefore);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

// The launcher's tooltips load Qt's controls module only when one is first shown.
TEST_F(LauncherViewTest, ALazyToolTipLoadsQtsToolTipAtItsFirstShowing) {
    QQmlComponent component(engine.get());
    // A small inline component hosting one LazyToolTip; the URL sets where the component counts as
    // located.
    component.setData("import QtQuick\nimport Kivo\n"
                      "Item { width: 120; height: 20\n"
                      "  LazyToolTip { objectName: \"tip\"; text: \"Where the files are\" } }",
                      QUrl(QStringLiteral("qrc:/qt/qml/Kivo/qml/TipHost.qml")));
    view.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(view) << component.errorString().toStdString();
    view->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* tip = view->findChild<QQuickItem*>(QStringLiteral("tip"));
    ASSERT_TRUE(tip);
    // The tooltip's item stays null until its first showing.
    EXPECT_EQ(tip->property("item").value<QObject*>(), nullptr) << "nothing is loaded before it shows";

    // Reads an attached property such as "ToolTip.text" off the loaded item through QQmlProperty
    // in that item's context; gives an empty QVariant while nothing is loaded.
    const auto attached = [tip](const char* name) {
        auto* loaded = tip->property("item").value<QObject*>();
        return loaded ? QQmlProperty(loaded, QString::fromLatin1(name), qmlContext(loaded)).read() : QVariant();
    };
    // Setting shown to true loads the item right away, so the next line can read it.
    tip->setProperty("shown", true);
    ASSERT_NE(tip->property("item").value<QObject*>(), nullptr);
    EXPECT_EQ(attached("ToolTip.text").toString(), "Where the files are");
    EXPECT_TRUE(attached("ToolTip.visible").toBool());

    // Hiding turns only the visibility off; the loaded item stays.
    tip->setProperty("shown", false);
    EXPECT_FALSE(attached("ToolTip.visible").toBool());
    EXPECT_NE(tip->property("item").value<QObject*>(), nullptr) << "kept for the next showing";
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(LauncherViewTest, TheBannersButtonRunsOnAClickOnSpaceAndOnReturn) {
    ASSERT_TRUE(load());
    // In the files scope the banner shows its button; settle lets the scope change reach the view.
    model->scopes().select(Scope::files);
    settle();
    const auto find = [this](const QString& name) {
        QQuickItem* found = nullptr;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == name) found = item;
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(view.get());
        return found;
    };
    QQuickItem* banner = find(QStringLiteral("feedbackBanner"));
    QQuickItem* button = find(QStringLiteral("bannerButton"));
    ASSERT_TRUE(banner && button) << "choosing folders is the files scope's first step";
    ASSERT_TRUE(button->isVisible());
    QSignalSpy runs(banner, SIGNAL(actionTriggered()));
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Clicks the button's centre, mapped to scene coordinates, which are the window's coordinates
    // for an item in its content.
    QTest::mouseClick(&window, Qt::LeftButton, {},
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    EXPECT_EQ(runs.count(), 1);
    EXPECT_TRUE(button->hasActiveFocus()) << "a click gives it the keys, as to any button";
    // Space and then Return go to the focused button, each firing actionTriggered once more.
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_EQ(runs.count(), 2);
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(runs.count(), 3);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}
