// The dark appearance through the desktop's tools: the tool each desktop gets, what it is asked,
// and what the user is told when it is missing or does not keep the value. Tools here are
// stand-ins; the real gsettings is driven in KivoCoreLinux's Apple-event test.
#include "Platform/Linux/LinuxDesktopAppearance.h"
#include "Platform/Memory/RecordingProcessLauncher.h"
#include "Platform/Memory/StandInGsettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

using namespace kivo;
using Method = LinuxDesktopAppearance::Method;

namespace {

// Collects only the argument lists of the launches, in launch order, so tests can compare the
// exact commands and ignore other launch details.
std::vector<std::vector<std::string>> argumentsOf(const RecordingProcessLauncher& launcher) {
    std::vector<std::vector<std::string>> out;
    for (const auto& launch : launcher.launches()) out.push_back(launch.arguments);
    return out;
}

// Builds a Setup whose lookups are answered from the given sets. findProgram gives /usr/bin/<name>
// for a listed program and std::nullopt otherwise; that path is also the one the launchers below
// answer on. gtkThemeInstalled is plain set membership.
LinuxDesktopAppearance::Setup setup(std::vector<std::string> desktop, std::set<std::string> programs,
                                    std::set<std::string> themes = {}) {
    LinuxDesktopAppearance::Setup setup;
    setup.desktopNames = std::move(desktop);
    setup.findProgram = [programs](const std::string& program) -> std::optional<std::string> {
        if (!programs.contains(program)) return std::nullopt;
        return "/usr/bin/" + program;
    };
    setup.gtkThemeInstalled = [themes](const std::string& theme) { return themes.contains(theme); };
    return setup;
}

class GsettingsAppearance : public ::testing::Test {
protected:
    GsettingsAppearance() { launcher.answer("/usr/bin/gsettings", gsettings.answer()); }

    StandInGsettings gsettings;
    RecordingProcessLauncher launcher;
};

} // namespace

// setDark returns std::nullopt on success and a message otherwise. Going dark writes both
// color-scheme and gtk-theme, and isDark then reads the stored values back.
TEST_F(GsettingsAppearance, SwitchesTheColourSchemeAndAdwaitaAndReadsThemBack) {
    LinuxDesktopAppearance appearance(launcher, setup({"GNOME"}, {"gsettings"}));
    ASSERT_EQ(appearance.method(), Method::gsettings);
    EXPECT_EQ(appearance.isDark(), DesktopAppearance::Reading(false));

    EXPECT_EQ(appearance.setDark(true), std::nullopt);
    EXPECT_EQ(gsettings.value("org.gnome.desktop.interface", "color-scheme"), "'prefer-dark'");
    EXPECT_EQ(gsettings.value("org.gnome.desktop.interface", "gtk-theme"), "'Adwaita-dark'");
    EXPECT_EQ(appearance.isDark(), DesktopAppearance::Reading(true));

    // Switching back restores the light values for both keys.
    EXPECT_EQ(appearance.setDark(false), std::nullopt);
    EXPECT_EQ(gsettings.value("org.gnome.desktop.interface", "color-scheme"), "'default'");
    EXPECT_EQ(gsettings.value("org.gnome.desktop.interface", "gtk-theme"), "'Adwaita'");
    // Every value goes as GVariant text straight to the tool, with no shell between.
    const std::vector<std::string> firstSet{"set", "org.gnome.desktop.interface", "color-scheme", "'prefer-dark'"};
    // The first set is searched for among all launches, so the gets made in between do not affect
    // the check.
    const auto launched = argumentsOf(launcher);
    EXPECT_NE(std::find(launched.begin(), launched.end(), firstSet), launched.end());
}

// Only gtk-theme is dark here, and color-scheme is left untouched. The XFCE desktop with gsettings
// installed is read through gsettings as well.
TEST_F(GsettingsAppearance, ADarkThemeAloneCountsAsDark) {
    gsettings.setValue("org.gnome.desktop.interface", "gtk-theme", "'Arc-Dark'");
    LinuxDesktopAppearance appearance(launcher, setup({"XFCE"}, {"gsettings"}));
    EXPECT_EQ(appearance.isDark(), DesktopAppearance::Reading(true));
}

TEST_F(GsettingsAppearance, AValueTheDesktopDidNotKeepIsAFailureInTheToolsWords) {
    // gsettings exits 0 even when dconf cannot be reached, and the value is then lost; what it
    // says about that goes only to its error stream.
    struct Case {
        const char* name;
        std::string said;
        std::string told;
    };
    const Case cases[] = {
        {"silent", "", "the desktop did not keep the setting (is its settings service running?)"},
        {"withoutASessionBus",
         "\n(process:19116): dconf-WARNING **: 09:58:42.320: failed to commit changes to dconf: Could not connect: "
         "No such file or directory\n",
         "the desktop did not keep the setting (gsettings said: failed to commit changes to dconf: Could not "
         "connect: No such file or directory)"},
    };
    for (const Case& c : cases) {
        RecordingProcessLauncher forgetful;
        // Each get answers the light values whatever was set, and each set exits 0. setDark
        // therefore finds light after writing and must report that the value was lost, quoting
        // whatever the set wrote to its error stream.
        forgetful.answer("/usr/bin/gsettings", [&c](const std::vector<std::string>& arguments) {
            auto ended = ProcessLauncher::Termination::exited(0);
            // arguments[0] is the subcommand and arguments[2] the key, the same layout as the set
            // arguments checked in the first test.
            if (arguments[0] == "get") ended.output = arguments[2] == "gtk-theme" ? "'Adwaita'\n" : "'default'\n";
            else ended.errorOutput = c.said;
            return ended;
        });
        LinuxDesktopAppearance appearance(forgetful, setup({"GNOME"}, {"gsettings"}));
        // With nothing on the error stream, the message asks about the settings service. With a
        // warning, only the text after its prefix is quoted, without the surrounding newlines.
        EXPECT_EQ(appearance.setDark(true), c.told) << c.name;
    }
}

// gsettings exits 1 with an error. isDark returns a message that names the tool and the key it
// could not read, followed by the tool's own text without its trailing newline.
TEST_F(GsettingsAppearance, AFailingToolIsNamedWithItsOwnWords) {
    RecordingProcessLauncher failing;
    failing.answer("/usr/bin/gsettings", [](const std::vector<std::string>&) {
        auto ended = ProcessLauncher::Termination::exited(1);
        ended.errorOutput = "No such schema \u201corg.gnome.desktop.interface\u201d\n";
        return ended;
    });
    LinuxDesktopAppearance appearance(failing, setup({"GNOME"}, {"gsettings"}));
    EXPECT_EQ(appearance.isDark(), DesktopAppearance::Reading(std::string(
                                       "gsettings could not read color-scheme: No such schema "
                                       "\u201corg.gnome.desktop.interface\u201d")));
}

// A KDE desktop with plasma-apply-colorscheme chooses the plasma method even though gsettings is
// installed too. The dark state is read from the ColorScheme entry of the kdeglobals file given in
// the setup.
TEST(LinuxDesktopAppearance, PlasmaAppliesBreezeSchemesAndReadsKdeglobals) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "plasma-appearance";
    std::filesystem::create_directories(folder);
    const auto kdeglobals = folder / "kdeglobals";
    std::ofstream(kdeglobals) << "[General]\nColorScheme=BreezeLight\n";

    RecordingProcessLauncher launcher;
    launcher.answer("/usr/bin/plasma-apply-colorscheme",
                    [](const std::vector<std::string>&) { return ProcessLauncher::Termination::exited(0); });
    auto kde = setup({"KDE"}, {"gsettings", "plasma-apply-colorscheme"});
    kde.kdeglobals = kdeglobals;
    LinuxDesktopAppearance appearance(launcher, kde);
    ASSERT_EQ(appearance.method(), Method::plasma);
    EXPECT_EQ(appearance.isDark(), DesktopAppearance::Reading(false));

    EXPECT_EQ(appearance.setDark(false), std::nullopt);
    // The file already says BreezeLight, so asking for light starts no process.
    EXPECT_TRUE(launcher.launches().empty()) << "already light: nothing to apply";
    EXPECT_EQ(appearance.setDark(true), std::nullopt);
    // Going dark runs the tool once, with BreezeDark as its only argument.
    EXPECT_EQ(argumentsOf(launcher), (std::vector<std::vector<std::string>>{{"BreezeDark"}}));

    std::ofstream(kdeglobals) << "[General]\nColorScheme=BreezeDark\n";
    EXPECT_EQ(appearance.isDark(), DesktopAppearance::Reading(true));
    std::filesystem::remove_all(folder);
}

// When the desktop's tool is missing, the method is none, setDark and isDark both return the same
// message, and no process is launched.
TEST(LinuxDesktopAppearance, AMissingToolIsNamedAndNothingStarts) {
    struct Case {
        const char* name;
        std::vector<std::string> desktop;
        std::set<std::string> programs;
        std::string told;
    };
    for (const Case& row : {
             Case{"noGsettings", {"XFCE"}, {}, "gsettings is not installed"},
             // Plasma apps would not follow the GNOME keys, so gsettings is no way out there.
             Case{"plasmaWithoutItsTool", {"KDE"}, {"gsettings"}, "plasma-apply-colorscheme is not installed"},
         }) {
        // Each case gets a fresh launcher, so an empty launch list belongs to that case alone.
        RecordingProcessLauncher launcher;
        LinuxDesktopAppearance appearance(launcher, setup(row.desktop, row.programs));
        EXPECT_EQ(appearance.method(), Method::none) << row.name;
        EXPECT_EQ(appearance.setDark(true), row.told) << row.name;
        EXPECT_EQ(appearance.isDark(), DesktopAppearance::Reading(row.told)) << row.name;
        EXPECT_TRUE(launcher.launches().empty()) << row.name;
    }
}

// gtkCounterpart gives the theme to switch to, or std::nullopt when there is none or the theme
// already matches. Adwaita and Adwaita-dark pair even though neither is in the installed set. Arc
// and Mint-Y find their installed dark name with its own capitalisation. Lonely, HighContrast and
// Gone-dark have no installed counterpart.
TEST(LinuxDesktopAppearance, GtkThemesSwitchToTheirInstalledCounterpart) {
    const std::set<std::string> installed{"Arc", "Arc-Dark", "Mint-Y", "Mint-Y-dark", "Lonely"};
    const auto has = [&](const std::string& theme) { return installed.contains(theme); };
    struct Case {
        std::string theme;
        bool dark;
        std::optional<std::string> expected;
    };
    for (const Case& row : {
             Case{"Adwaita", true, "Adwaita-dark"},
             Case{"Adwaita-dark", false, "Adwaita"},
             Case{"Adwaita-dark", true, std::nullopt},
             Case{"Arc", true, "Arc-Dark"},
             Case{"Arc-Dark", false, "Arc"},
             Case{"Mint-Y", true, "Mint-Y-dark"},
             Case{"Lonely", true, std::nullopt},
             Case{"HighContrast", true, std::nullopt},
             Case{"Gone-dark", false, std::nullopt},
         }) {
        EXPECT_EQ(LinuxDesktopAppearance::gtkCounterpart(row.theme, row.dark, has), row.expected)
            << row.theme << (row.dark ? " to dark" : " to light");
    }
}

// unquoted accepts only text wrapped in single quotes, with an optional trailing newline and \'
// standing for a quote. An unquoted value, a lone quote or empty text gives std::nullopt, while ''
// gives the empty string.
TEST(LinuxDesktopAppearance, ReadsOnlyQuotedStringsAsGsettingsPrintsThem) {
    EXPECT_EQ(LinuxDesktopAppearance::unquoted("'prefer-dark'\n"), "prefer-dark");
    EXPECT_EQ(LinuxDesktopAppearance::unquoted("'it\\'s'\n"), "it's");
    EXPECT_EQ(LinuxDesktopAppearance::unquoted("''"), "");
    EXPECT_EQ(LinuxDesktopAppearance::unquoted("true\n"), std::nullopt);
    EXPECT_EQ(LinuxDesktopAppearance::unquoted("'"), std::nullopt);
    EXPECT_EQ(LinuxDesktopAppearance::unquoted(""), std::nullopt);
}
