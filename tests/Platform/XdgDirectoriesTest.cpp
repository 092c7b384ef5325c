/*
 * Checks the lookup of XDG base folders. An absolute XDG_CONFIG_HOME or XDG_DATA_HOME is used as
 * given, while a relative, empty or unset one falls back to .config or .local/share under HOME.
 * The defaults plist and the bundle overlay paths are built from the config home. With HOME unset,
 * home() still gives an absolute path.
 */
#include "Platform/Linux/DirectoryBundle.h"
#include "Platform/Linux/PlistUserDefaults.h"
#include "Platform/Linux/XdgDirectories.h"
#include "tests/Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using kivo::XdgDirectories;

using Environment = kivo::test::ScopedEnvironment;

TEST(XdgDirectories, AbsoluteEnvironmentValuesWinAndOthersFallBackUnderHome) {
    Environment environment;
    environment.set("HOME", "/home/someone");
    environment.set("XDG_CONFIG_HOME", "/custom/config");
    environment.set("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(XdgDirectories::configHome(), "/custom/config");
    EXPECT_EQ(XdgDirectories::dataHome(), "/home/someone/.local/share");
    EXPECT_EQ(kivo::PlistUserDefaults::defaultPath(), "/custom/config/Kivo/defaults.plist");
    EXPECT_EQ(kivo::DirectoryBundle::defaultOverlay(), "/custom/config/Kivo/Info.plist");

    environment.set("XDG_CONFIG_HOME", nullptr);
    environment.set("XDG_DATA_HOME", "");
    EXPECT_EQ(XdgDirectories::configHome(), "/home/someone/.config");
    EXPECT_EQ(XdgDirectories::dataHome(), "/home/someone/.local/share");

    environment.set("HOME", nullptr);
    EXPECT_TRUE(XdgDirectories::home().is_absolute());
}
