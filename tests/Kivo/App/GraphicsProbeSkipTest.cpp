// The launch's skip of Qt's OpenGL probe is set for the launch alone: gone once ended (programs
// started later would inherit it), and a value the user chose is neither replaced nor removed.
#include "Kivo/App/GraphicsProbeSkip.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace kivo {
namespace {

std::optional<std::string> current(const char* name = GraphicsProbeSkip::variable) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Puts back whatever the test process had.
class GraphicsProbeSkipTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 2; ++i) {
            saved_[i] = current(names_[i]);
            ::unsetenv(names_[i]);
        }
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i) {
            if (saved_[i]) ::setenv(names_[i], saved_[i]->c_str(), 1);
            else ::unsetenv(names_[i]);
        }
    }
    const char* names_[2] = {GraphicsProbeSkip::variable, GraphicsProbeSkip::integrationVariable};
    std::optional<std::string> saved_[2];
};

TEST_F(GraphicsProbeSkipTest, SetsTheSkipForTheLaunchAndRemovesItWhenEnded) {
    {
        GraphicsProbeSkip skip;
        EXPECT_EQ(current(), "1");
        skip.end();
        EXPECT_EQ(current(), std::nullopt);
        // A second end must not remove a value set meanwhile by someone else.
        ::setenv(GraphicsProbeSkip::variable, "later", 1);
        skip.end();
        EXPECT_EQ(current(), "later");
    }
    EXPECT_EQ(current(), "later");
}

TEST_F(GraphicsProbeSkipTest, EndsWhenDestroyedWithoutAnEnd) {
    { GraphicsProbeSkip skip; }
    EXPECT_EQ(current(), std::nullopt);
}

TEST_F(GraphicsProbeSkipTest, LeavesTheUsersOwnValue) {
    for (const char* own : {"0", "yes"}) {
        ::setenv(GraphicsProbeSkip::variable, own, 1);
        {
            GraphicsProbeSkip skip;
            EXPECT_EQ(current(), own);
            skip.end();
            EXPECT_EQ(current(), own);
        }
        EXPECT_EQ(current(), own);
    }
}

// With the software renderer the launch also goes without Qt's X11 OpenGL support, for the
// launch alone, and never against the user's own choice of it.
TEST_F(GraphicsProbeSkipTest, DropsTheOpenGLSupportForTheSoftwareRendererOnly) {
    struct Row {
        const char* name;
        bool softwareRenderer;
        std::optional<std::string> own;
        std::optional<std::string> duringLaunch;
    };
    const Row rows[] = {
        {"software renderer", true, std::nullopt, "none"},
        {"OpenGL renderer", false, std::nullopt, std::nullopt},
        {"the user's own integration", true, "glx", "glx"},
    };
    const char* integration = GraphicsProbeSkip::integrationVariable;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.own) ::setenv(integration, row.own->c_str(), 1);
        else ::unsetenv(integration);
        {
            GraphicsProbeSkip skip(row.softwareRenderer);
            EXPECT_EQ(current(integration), row.duringLaunch);
            EXPECT_EQ(current(), "1");
            skip.end();
            EXPECT_EQ(current(integration), row.own);
            EXPECT_EQ(current(), std::nullopt);
        }
        EXPECT_EQ(current(integration), row.own);
    }
}

} // namespace
} // namespace kivo
