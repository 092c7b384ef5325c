#include "Kivo/Runner/AccessibilityGrant.h"

#include "Kivo/App/AppModel.h"
#include "Kivo/App/MemoryBackends.h"
#include "Kivo/Launcher/LauncherFeedback.h"
#include "Kivo/Runner/SettingsPages.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace kivo;

namespace {

using Termination = ProcessLauncher::Termination;

ToolTranslator::Desktop desktopWith(std::vector<std::string> names, std::set<std::string> tools) {
    ToolTranslator::Desktop desktop;
    desktop.names = std::move(names);
    desktop.installed = [tools = std::move(tools)](const std::string& tool) { return tools.contains(tool); };
    return desktop;
}

const ProcessCall gsettingsSwitch{AccessibilityGrant::gsettings,
                                  {"set", "org.gnome.desktop.interface", "toolkit-accessibility", "true"}};

// "Grant" pressed in the launcher of an app on the memory backends, with the menus unreadable.
struct Granting {
    explicit Granting(ToolTranslator::Desktop desktop, std::optional<std::string> failingTool = std::nullopt) {
        backends.desktop = std::move(desktop);
        backends.otherApps.setTrusted(false);
        backends.otherApps.setPromptGrantsTrust(false);
        if (failingTool)
            backends.launcher.failStarts(*failingTool, {ProcessLauncher::Failure::Reason::executableMissing, "gone"});
        app.emplace(backends.modelServices());
        app->search().menus().openMenuSettings();
        backends.settle();
    }

    std::vector<ProcessCall> launched() const {
        std::vector<ProcessCall> calls;
        for (const auto& launch : backends.launcher.launches()) calls.push_back({launch.executable, launch.arguments});
        return calls;
    }

    std::optional<std::string> told() const { return app->search().menus().accessibilityGrantMessage(); }

    MemoryBackends backends;
    std::optional<AppModel> app;
};

TEST(AccessibilityGrant, TurnsAccessibilityOnOrOpensTheDesktopsPageOrSaysWhatToDo) {
    const std::string kde = SettingsPages::kdeSystemSettings, gnome = SettingsPages::gnomeControlCenter;
    const struct {
        const char* name;
        ToolTranslator::Desktop desktop;
        std::vector<ProcessCall> calls;
        std::optional<std::string_view> toldAtOnce;
    } cases[] = {
        {"GNOME switches the setting", desktopWith({"GNOME"}, {AccessibilityGrant::gsettings, gnome}), {gsettingsSwitch},
         std::nullopt},
        {"any desktop with the schemas' tool", desktopWith({"XFCE"}, {AccessibilityGrant::gsettings}), {gsettingsSwitch},
         std::nullopt},
        {"KDE opens its accessibility page", desktopWith({"KDE"}, {kde, AccessibilityGrant::gsettings}),
         {{kde, {"kcm_access"}}}, AccessibilityGrant::pageMessage},
        {"GNOME settings without the tool", desktopWith({"GNOME"}, {gnome}), {{gnome, {"universal-access"}}},
         AccessibilityGrant::pageMessage},
        {"nothing to act on", desktopWith({"openbox"}, {}), {}, AccessibilityGrant::instructions},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Granting granting(c.desktop);
        EXPECT_EQ(granting.launched(), c.calls);
        EXPECT_EQ(granting.told(), c.toldAtOnce ? std::optional(std::string(*c.toldAtOnce)) : std::nullopt);
        EXPECT_TRUE(granting.backends.workspace.opened().empty()) << "no link is opened";
    }
}

TEST(AccessibilityGrant, TheSwitchIsReportedOnlyOnceItWorked) {
    for (const auto& [end, message] : {std::pair{Termination::exited(0), AccessibilityGrant::switchedOnMessage},
                                       std::pair{Termination::exited(1), AccessibilityGrant::instructions}}) {
        Granting granting(desktopWith({"GNOME"}, {AccessibilityGrant::gsettings}));
        ASSERT_EQ(granting.backends.launcher.running().size(), 1u);
        EXPECT_EQ(granting.told(), std::nullopt) << "nothing is claimed while the switch runs";
        granting.backends.launcher.finish(granting.backends.launcher.running().front(), end);
        granting.backends.settle();
        EXPECT_EQ(granting.told(), std::string(message));
    }
}

TEST(AccessibilityGrant, ASwitchThatCannotStartSaysWhatToDo) {
    const Granting granting(desktopWith({"GNOME"}, {AccessibilityGrant::gsettings}), AccessibilityGrant::gsettings);
    EXPECT_EQ(granting.told(), std::string(AccessibilityGrant::instructions));
}

TEST(AccessibilityGrant, TheLaunchersPermissionBannerShowsWhatTheGrantSaid) {
    Granting granting(desktopWith({}, {}));
    auto& app = *granting.app;
    auto inputs = LauncherFeedback::inputs(app.search(), app.preferences(), false);
    EXPECT_EQ(LauncherFeedback::banner(LauncherFeedback::Kind::permission, inputs, std::nullopt).detail,
              QString::fromUtf8(AccessibilityGrant::instructions.data(), AccessibilityGrant::instructions.size()));
}

} // namespace
