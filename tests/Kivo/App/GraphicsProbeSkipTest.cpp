// The launch's skip of Qt's OpenGL probe is set for the launch alone: gone once ended (programs
// started later would inherit it), and a value the user chose is neither replaced nor removed.
#include "Kivo/App/GraphicsProbeSkip.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace kivo {
namespace {

std::optional<std::string> current() {
    const char* value = std::getenv(GraphicsProbeSkip::variable);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Puts back whatever the test process had.
class GraphicsProbeSkipTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = current();
        ::unsetenv(GraphicsProbeSkip::variable);
    }
    void TearDown() override {
        if (saved_) ::setenv(GraphicsProbeSkip::variable, saved_->c_str(), 1);
        else ::unsetenv(GraphicsProbeSkip::variable);
    }
    std::optional<std::string> saved_;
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

} // namespace
} // namespace kivo
