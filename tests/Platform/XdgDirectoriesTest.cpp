#include "Platform/Linux/DirectoryBundle.h"
#include "Platform/Linux/PlistUserDefaults.h"
#include "Platform/Linux/XdgDirectories.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using kivo::XdgDirectories;

namespace {

// Sets environment variables for one test and restores them afterwards.
class Environment {
public:
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }
    void set(const std::string& name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) ::setenv(name.c_str(), value, 1);
        else ::unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

} // namespace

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
