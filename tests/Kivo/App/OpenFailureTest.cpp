// A link or an app the user chose that does not open, through the whole app model: the launcher
// comes back saying why, as it does for a system tool that failed.
#include "Kivo/App/AppModel.h"
#include "Kivo/App/MemoryBackends.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace kivo;

namespace {

struct OpenFailureLauncher {
    OpenFailureLauncher() {
        app.emplace(backends.modelServices());
        app->search().runs().onRun = [this] { ++dismissals; };
        // What the shell does once the panel has opened since the run: the launcher is shown
        // afresh, which empties the query.
        app->search().runs().onRunFailed = [this] {
            ++reopenings;
            app->search().panelDidOpen(std::nullopt);
        };
        app->search().reload();
        backends.settle();
        app->search().panelDidOpen(std::nullopt);
        backends.settle();
    }

    // Types `query`, runs the first row and lets every answer come back.
    std::optional<ResultRow> run(const std::string& query) {
        app->search().setQuery(query);
        backends.settle();
        auto row = app->search().results().selectedRow();
        if (row) app->search().runs().run(*row, false);
        backends.settle();
        return row;
    }

    MemoryBackends backends;
    std::optional<AppModel> app;
    int dismissals = 0;
    int reopenings = 0;
};

} // namespace

TEST(OpenFailure, AWebSearchWithNoBrowserBringsTheLauncherBackSayingWhy) {
    OpenFailureLauncher launcher;
    launcher.backends.workspace.failOpening(*Url::parse("https://www.google.com/search?q=weather"),
                                            "no web browser was found");
    const auto row = launcher.run("!g weather");
    ASSERT_TRUE(row);
    ASSERT_EQ(launcher.backends.workspace.opened().size(), 1u);
    ASSERT_EQ(launcher.backends.workspace.opened()[0].string(), "https://www.google.com/search?q=weather")
        << "the row opens the address the stand-in fails";

    EXPECT_EQ(launcher.dismissals, 1);
    EXPECT_EQ(launcher.reopenings, 1);
    EXPECT_EQ(launcher.app->search().feedback().runError(),
              row->command.title() + " did not open: no web browser was found");

    // Typing keeps the message; a link that opens takes it away and says nothing.
    launcher.app->search().setQuery("!g");
    EXPECT_EQ(launcher.app->search().feedback().runError(),
              row->command.title() + " did not open: no web browser was found");
    launcher.run("!g sun");
    EXPECT_EQ(launcher.reopenings, 1);
    EXPECT_EQ(launcher.app->search().feedback().runError(), std::nullopt);
}
