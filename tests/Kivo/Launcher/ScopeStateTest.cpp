// The current scope as the views draw it, over a real search model.
#include "Kivo/Launcher/ScopeState.h"
#include "tests/Kivo/Search/SearchModelFixture.h"

#include <QSignalSpy>

using namespace kivo;
using namespace kivo::searchtest;

namespace {

const QColor systemAccent(200, 80, 40);

class ScopeStateTest : public SearchModelTest {
protected:
    bool hasAppIcon = false;
    std::unique_ptr<ScopeState> state;

    ScopeState& makeState() {
        state = std::make_unique<ScopeState>(
            *model, ScopeState::Services{.hasAppIcon = [this] { return hasAppIcon; },
                                         .systemAccent = [] { return systemAccent; }});
        return *state;
    }

    QColor faded(QColor color, float factor) {
        color.setAlphaF(color.alphaF() * factor);
        return color;
    }
};

} // namespace

TEST_F(ScopeStateTest, TheAccentGradientAndGlowFollowTheScope) {
    openInMac();
    makeState();
    struct Case {
        const char* name;
        Scope scope;
        QColor accent;
        QColor gradientStart;
        QColor gradientEnd;
        QColor glow;
        ScopeState::HeaderIcon icon;
    };
    const QColor ocean(20, 90, 200);
    const Case cases[] = {
        {"mac", Scope::commands, Design::macColor(), Design::macHighlight(), Design::macColor(), Design::macHighlight(),
         ScopeState::HeaderIcon::Glyph},
        {"filesWithoutAColour", Scope::files, systemAccent, systemAccent, faded(systemAccent, 0.7f), systemAccent,
         ScopeState::HeaderIcon::Folder},
        {"menusWithoutAnApp", Scope::menus, systemAccent, systemAccent, faded(systemAccent, 0.7f), systemAccent,
         ScopeState::HeaderIcon::Glyph},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->scopes().select(c.scope);
        EXPECT_EQ(state->accent(), c.accent);
        EXPECT_EQ(state->accentGradientStart(), c.gradientStart);
        EXPECT_EQ(state->accentGradientEnd(), c.gradientEnd);
        EXPECT_EQ(state->glowColor(), c.glow);
        EXPECT_EQ(state->scopeIcon(), c.icon);
        EXPECT_EQ(state->thumbShadow(), faded(c.accent, 0.5f)) << "the Mac thumb casts the accent's shadow too";
    }

    state->setAppColors(ocean, QColor(Qt::green));
    model->scopes().select(Scope::menus);
    EXPECT_EQ(state->accent(), ocean);
    model->scopes().select(Scope::files);
    EXPECT_EQ(state->accent(), QColor(Qt::green));
    model->scopes().select(Scope::commands);
    EXPECT_EQ(state->accent(), Design::macColor()) << "the Mac keeps its own colour";
}

TEST_F(ScopeStateTest, TheMenusIconIsTheAppsOnceItIsKnown) {
    openInMac();
    makeState();
    model->scopes().select(Scope::menus);
    EXPECT_EQ(state->scopeIcon(), ScopeState::HeaderIcon::Glyph);
    hasAppIcon = true;
    EXPECT_EQ(state->scopeIcon(), ScopeState::HeaderIcon::AppIcon);
    EXPECT_EQ(state->segments().front().toMap().value("icon").toInt(), int(ScopeSegment::Icon::AppIcon));
}

TEST_F(ScopeStateTest, SegmentsAreMenusMacAndFilesWithTheSelectedOneMarked) {
    openInMac();
    makeState();
    const QVariantList segments = state->segments();
    ASSERT_EQ(segments.size(), 3);
    QStringList scopes, texts;
    QList<int> icons;
    for (const QVariant& segment : segments) {
        scopes << segment.toMap().value("scope").toString();
        texts << segment.toMap().value("text").toString();
        icons << segment.toMap().value("icon").toInt();
    }
    EXPECT_EQ(scopes, (QStringList{"menus", "commands", "files"}));
    EXPECT_EQ(texts, (QStringList{"Menus", "System", "Files"}));
    using Icon = ScopeSegment::Icon;
    EXPECT_EQ(icons, (QList<int>{int(Icon::Symbol), int(Icon::Glyph), int(Icon::Symbol)}));
    EXPECT_EQ(segments[2].toMap().value("symbol"), "folder.fill");
    EXPECT_EQ(state->selectedIndex(), 1);
}

TEST_F(ScopeStateTest, AClickSwitchesTheModelAndReselectingOnlyEndsATemporaryFileSearch) {
    openInMac();
    makeState();
    QSignalSpy changes(state.get(), &ScopeState::changed);

    state->select("files");
    EXPECT_EQ(model->scope(), Scope::files);
    EXPECT_EQ(state->selectedIndex(), 2);
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(defaults.string("lastUsedScope"), "files") << "the choice is remembered";

    model->scopes().select(Scope::commands);
    ASSERT_TRUE(model->scopes().enterFilesShortcut());
    ASSERT_TRUE(model->scopes().fileShortcutPreviousScope());
    state->select("files");
    EXPECT_EQ(model->scope(), Scope::files);
    EXPECT_FALSE(model->scopes().fileShortcutPreviousScope()) << "the marker goes; the scope stays";

    state->select("nonsense");
    EXPECT_EQ(model->scope(), Scope::files);
}

// The switcher rebuilds every segment when they change, so a change elsewhere leaves them be.
TEST_F(ScopeStateTest, TheSegmentsAreAnnouncedOnlyWhenTheyDiffer) {
    openInMac();
    makeState();
    QSignalSpy changes(state.get(), &ScopeState::changed);
    QSignalSpy segmentChanges(state.get(), &ScopeState::segmentsChanged);

    state->setAppColors(QColor(Qt::red), QColor(Qt::green));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(segmentChanges.count(), 0) << "the colours are not in the segments";

    model->scopes().select(Scope::files);
    EXPECT_EQ(segmentChanges.count(), 0) << "the selected index says which is selected";
    EXPECT_EQ(state->selectedIndex(), 2);
    EXPECT_EQ(state->segments()[2].toMap().value("isSelected"), true);

    hasAppIcon = true;
    model->scopes().select(Scope::menus);
    EXPECT_EQ(segmentChanges.count(), 1);
    EXPECT_EQ(state->segments().front().toMap().value("icon").toInt(), int(ScopeSegment::Icon::AppIcon));
}
