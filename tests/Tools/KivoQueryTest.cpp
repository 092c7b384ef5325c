// kivo-query over an empty app folder and a fresh defaults file: the rows it prints and what a
// run hands to the recording stand-ins.
#include "tests/Support/AssistantTestServer.h"
#include "tests/Support/TempFolder.h"
#include "Platform/Linux/PlistUserDefaults.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Output {
    int status = -1;
    std::vector<std::string> lines;

    // The printed rows, each split at its tabs.
    std::vector<std::vector<std::string>> rows() const {
        std::vector<std::vector<std::string>> result;
        for (const auto& line : lines) {
            if (line.empty() || line.front() == '#' || line.find('\t') == std::string::npos) continue;
            std::vector<std::string> fields;
            std::stringstream stream(line);
            for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
            result.push_back(fields);
        }
        return result;
    }
    bool has(const std::string& line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
};

std::string quoted(const std::string& argument) {
    std::string result = "'";
    for (char c : argument) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

class KivoQueryTest : public testing::Test {
protected:
    void SetUp() override {
        folder = temp.path();
        fs::create_directory(folder / "Applications");
        std::ofstream(folder / "defaults.plist").close();
    }
    // `configHome` becomes the tool's XDG_CONFIG_HOME when given; `prefix` goes before the command.
    Output query(std::vector<std::string> arguments, const std::optional<fs::path>& configHome = std::nullopt,
                 const std::string& prefix = {}) const {
        arguments.insert(arguments.end(), {"--apps", (folder / "Applications").string(), "--defaults",
                                           (folder / "defaults.plist").string()});
        std::string command = quoted(KIVO_QUERY);
        // Desktop entries only from the test's own data folders.
        command = "XDG_DATA_HOME=" + quoted((folder / "data-home").string()) + " XDG_DATA_DIRS=" +
                  quoted((folder / "share").string()) + " XDG_CURRENT_DESKTOP=GNOME " + command;
        if (configHome) command = "XDG_CONFIG_HOME=" + quoted(configHome->string()) + " " + command;
        command = prefix + command;
        for (const auto& argument : arguments) command += " " + quoted(argument);
        Output output;
        FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
        if (!pipe) return output;
        std::string text;
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        const int status = pclose(pipe);
        output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::stringstream stream(text);
        for (std::string line; std::getline(stream, line);) output.lines.push_back(line);
        return output;
    }

    kivo::test::TempFolder temp;
    fs::path folder;
};

} // namespace

TEST_F(KivoQueryTest, AKeepAwakeQueryListsTheKeepAwakeRowsForThatSpan) {
    const Output output = query({"keep awake 2 hours"});

    ASSERT_EQ(output.status, 0);
    const auto rows = output.rows();
    std::vector<std::string> ids;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 7u);
        ids.push_back(row[1]);
        EXPECT_EQ(row[2], "Action");
        EXPECT_EQ(row[4].rfind("For 2 hours · until ", 0), 0u) << row[4];
        EXPECT_EQ(row[6], "runnable");
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"action.Keep Awake#for.7200",
                                             "action.Keep Mac Awake, Let Display Sleep#for.7200"}));
    EXPECT_EQ(rows[0][0], "0");
    EXPECT_EQ(rows[0][3], "Keep Awake");
    EXPECT_EQ(rows[0][5], "score 1000");
    EXPECT_TRUE(output.has("# assistant: off (not configured)"));
}

TEST_F(KivoQueryTest, RunningAVolumeRowReachesTheStandInAndItsLog) {
    struct Case {
        const char* name;
        const char* row;
        const char* title;
        std::string expected;
    };
    const Case cases[] = {
        {"output volume", "0", "Set Volume", "launched: /usr/bin/pactl set-sink-volume @DEFAULT_SINK@ 40%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Output output = query({"volume 40%", "--run", c.row});

        ASSERT_EQ(output.status, 0);
        const auto rows = output.rows();
        ASSERT_GT(rows.size(), static_cast<std::size_t>(std::atoi(c.row)));
        EXPECT_EQ(rows[std::atoi(c.row)][3], c.title);
        EXPECT_TRUE(output.has(c.expected));
    }
    // The output volume ran without a log line.
    EXPECT_TRUE(query({"volume 40%", "--run", "0"}).has("log: (no lines)"));
    // The alert volume has no counterpart here, so it is not offered at all.
    for (const auto& row : query({"alert volume"}).rows()) EXPECT_TRUE(row.size() < 4 || row[3] != "Set Alert Volume");
}

TEST_F(KivoQueryTest, DarkModeOffSwitchesTheDesktopThroughGsettings) {
    const Output listed = query({"dark mode off"});
    ASSERT_EQ(listed.status, 0);
    ASSERT_FALSE(listed.rows().empty());
    EXPECT_EQ(listed.rows()[0], (std::vector<std::string>{"0", "capability.com.apple.systemevents/aprp.thme#off",
                                                          "App Action", "System: Dark Mode of Appearance",
                                                          "Turn off", "score 805", "runnable"}));
    // The stand-ins: a stand-in gsettings is asked, nothing is started.
    const Output standIns = query({"dark mode off", "--run", "0"});
    EXPECT_TRUE(standIns.has("desktop tool: gsettings set org.gnome.desktop.interface color-scheme 'default'"));
    EXPECT_TRUE(standIns.has("log: (no lines)"));

    // Live, on a gsettings keyfile of the test's own: the desktop is dark, and then it is not.
    if (!fs::exists("/usr/bin/gsettings")) GTEST_SKIP() << "gsettings is not installed";
    const fs::path config = folder / "config";
    // The tool's data folders are the test's own, so the system's schemas are named outright.
    const std::string privateSettings =
        "GSETTINGS_BACKEND=keyfile DBUS_SESSION_BUS_ADDRESS= GSETTINGS_SCHEMA_DIR=/usr/share/glib-2.0/schemas ";
    const auto gsettings = [&](const std::string& arguments) {
        const std::string command = privateSettings + "XDG_CONFIG_HOME=" + quoted(config.string()) +
                                    " /usr/bin/gsettings " + arguments + " 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        std::string text;
        char buffer[256];
        for (std::size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        if (pipe) pclose(pipe);
        return text;
    };
    gsettings("set org.gnome.desktop.interface color-scheme prefer-dark");
    gsettings("set org.gnome.desktop.interface gtk-theme Adwaita-dark");
    ASSERT_EQ(gsettings("get org.gnome.desktop.interface color-scheme"), "'prefer-dark'\n");

    const Output live = query({"dark mode off", "--run", "0", "--live"}, config, privateSettings);
    ASSERT_EQ(live.status, 0);
    EXPECT_TRUE(live.has("launched: /usr/bin/gsettings set org.gnome.desktop.interface color-scheme 'default'"));
    EXPECT_EQ(gsettings("get org.gnome.desktop.interface color-scheme"), "'default'\n");
    EXPECT_EQ(gsettings("get org.gnome.desktop.interface gtk-theme"), "'Adwaita'\n");
}

// Scopes go by the names the launcher shows; "mac", the System scope's old name here, still works.
TEST_F(KivoQueryTest, TheScopeIsNamedAsTheLauncherShowsIt) {
    const Output system = query({"--scope", "system", "dark mode off"});
    ASSERT_EQ(system.status, 0);
    EXPECT_TRUE(system.has("# scope: system"));
    ASSERT_FALSE(system.rows().empty());
    EXPECT_EQ(system.rows()[0][3], "System: Dark Mode of Appearance");
    EXPECT_EQ(query({"--scope", "mac", "dark mode off"}).rows(), system.rows());
    EXPECT_TRUE(query({"--scope", "menus", "anything"}).has("# scope: menus"));
    EXPECT_EQ(query({"--scope", "finder", "dark mode off"}).status, 2);
}

// Looking something up must not change the user's settings: a scope switch, a folder set up for
// the Files scope and a run (its usage count, a keep-awake period) all stay in memory.
TEST_F(KivoQueryTest, TheDefaultsFileIsReadButNeverWritten) {
    const fs::path file = folder / "defaults.plist";
    const fs::path work = folder / "Work";
    fs::create_directories(work);
    std::ofstream(work / "Report.pdf") << "x";
    const std::string keepMacAwake = "action.Keep Mac Awake, Let Display Sleep";
    const auto scoreOfKeepMacAwake = [&] {
        for (const auto& row : query({"keep awake 2 hours"}).rows())
            if (row.size() == 7 && row[1] == keepMacAwake + "#for.7200") return row[5];
        return std::string("not listed");
    };
    const std::string unseededScore = scoreOfKeepMacAwake();
    {
        kivo::PlistUserDefaults seeded(file);
        seeded.set("usage", kivo::DefaultsValue::Dictionary{{keepMacAwake, std::int64_t(40)}});
    }
    const auto before = fs::last_write_time(file);
    const auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string seededBytes = bytes();
    ASSERT_FALSE(seededBytes.empty());

    const std::vector<std::string> runs[] = {
        {"--scope", "menus", "anything"},
        {"--scope", "files", "--folder", work.string(), "report"},
        {"keep awake 2 hours", "--run", "0"},
        {"volume 40%", "--run", "0"},
    };
    for (const auto& arguments : runs) {
        SCOPED_TRACE(arguments.front() + " " + arguments[1]);
        EXPECT_EQ(query(arguments).status, 0);
        EXPECT_EQ(bytes(), seededBytes);
        EXPECT_EQ(fs::last_write_time(file), before);
    }

    // The usage counts in the file reach the ranking.
    EXPECT_NE(scoreOfKeepMacAwake(), unseededScore);
    EXPECT_NE(unseededScore, "not listed");
}

TEST_F(KivoQueryTest, AppsOfTheDesktopEntriesAreListedAndOpenedByTheirEntry) {
    const fs::path applications = folder / "share/applications";
    kivo::test::writeFile(applications / "org.example.TextEditor.desktop",
                          "[Desktop Entry]\nType=Application\nName=Text Editor\nExec=editor %F\n"
                          "Categories=Utility;TextEditor;\nIcon=org.example.TextEditor\n");
    kivo::test::writeFile(applications / "old-editor.desktop",
                          "[Desktop Entry]\nType=Application\nName=Text Editor Classic\nExec=old\nNoDisplay=true\n");
    kivo::test::writeFile(applications / "kde-editor.desktop",
                          "[Desktop Entry]\nType=Application\nName=Text Editor KDE\nExec=kate\nOnlyShowIn=KDE;\n");
    // The user's own copy of an entry replaces the system's.
    kivo::test::writeFile(folder / "data-home/applications/org.example.TextEditor.desktop",
                          "[Desktop Entry]\nType=Application\nName=Text Editor\nExec=editor --mine %F\n");

    const Output output = query({"text editor", "--run", "0"});
    ASSERT_EQ(output.status, 0);
    const std::string entry = (folder / "data-home/applications/org.example.TextEditor.desktop").string();
    std::vector<std::vector<std::string>> apps;
    for (const auto& row : output.rows())
        if (row.size() > 2 && row[2] == "Application") apps.push_back(row);
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0][0], "0");
    EXPECT_EQ(apps[0][1], "app." + entry);
    EXPECT_EQ(apps[0][3], "Text Editor");
    EXPECT_TRUE(output.has("opened app: file://" + entry)) << "the entry itself is what opens";
    for (const auto& line : output.lines) EXPECT_EQ(line.rfind("launched:", 0), std::string::npos) << line;
}

TEST_F(KivoQueryTest, ARowThatIsNotListedIsNotRun) {
    const Output output = query({"volume 40%", "--run", "99"});

    EXPECT_EQ(output.status, 1);
    for (const auto& line : output.lines) EXPECT_EQ(line.rfind("launched:", 0), std::string::npos) << line;
}

TEST_F(KivoQueryTest, TheFilesScopeIndexesAFolderAndListsTheExactNameFirst) {
    const fs::path work = folder / "Work";
    fs::create_directories(work / "old");
    std::ofstream(work / "Report.pdf") << "twelve bytes";
    std::ofstream(work / "old" / "report notes.md") << "x";
    std::ofstream(work / "unrelated.txt") << "x";

    const Output output = query({"--scope", "files", "--folder", work.string(), "report"});

    ASSERT_EQ(output.status, 0);
    EXPECT_TRUE(output.has("# scope: files"));
    const auto rows = output.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], "file." + (work / "Report.pdf").string());
    EXPECT_EQ(rows[0][2], "File");
    EXPECT_EQ(rows[0][4].rfind(work.string() + " · 12 bytes · ", 0), 0u) << rows[0][4];
    EXPECT_EQ(rows[0][5], "score 1000");
    EXPECT_EQ(rows[1][3], "report notes.md");

    // Running it reveals the file through the workspace stand-in.
    const Output run = query({"--scope", "files", "--folder", work.string(), "report", "--run", "0"});
    EXPECT_TRUE(run.has("revealed: file://" + (work / "Report.pdf").string())) << run.lines.size();
}

TEST_F(KivoQueryTest, TheAssistantRanksTheRowsInTheOrderOfItsAnswer) {
    const std::string token = "tool-token-8c1f";
    kivo::test::AssistantTestServer server(folder, token);
    server.writeSettings(folder / "config" / "Kivo");
    // The last system action sent is the service's first choice, the first one its second. (Settings
    // panes are listed only where a settings program is installed.)
    std::vector<std::string> picked;
    std::mutex pickedMutex;
    server.respond("/v1/rank/commands", [&](const kivo::test::AssistantTestServer::Request& request) {
        const auto body = nlohmann::json::parse(request.body);
        std::vector<std::size_t> panes;
        for (std::size_t i = 0; i < body["candidates"].size(); ++i)
            if (body["candidates"][i]["kind"] == "Action") panes.push_back(i);
        if (panes.size() < 2) return kivo::test::AssistantTestServer::Reply{.status = 500};
        {
            std::lock_guard lock(pickedMutex);
            picked = {body["candidates"][panes.back()]["title"].get<std::string>(),
                      body["candidates"][panes.front()]["title"].get<std::string>()};
        }
        const std::string probabilities = R"({"c)" + std::to_string(panes.back()) + R"(":0.93,"c)" +
                                          std::to_string(panes.front()) + R"(":0.41,"none":0.02})";
        return kivo::test::AssistantTestServer::Reply{
            .body = R"({"probabilities":)" + probabilities + R"(,"usage":{"input_tokens":9,"output_tokens":2}})"};
    });

    const Output output = query({"make the screen darker", "--assistant", server.baseURL(), "--assistant-ca",
                                 server.caFile().string()},
                                folder / "config");

    ASSERT_EQ(output.status, 0);
    EXPECT_TRUE(output.has("# assistant: answered"));
    int rankings = 0;
    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.problem, "") << request.path;
        if (request.path == "/v1/rank/commands") ++rankings;
    }
    EXPECT_EQ(rankings, 1);
    const auto rows = output.rows();
    ASSERT_GE(rows.size(), 2u) << testing::PrintToString(output.lines);
    EXPECT_EQ(rows[0][3], picked.at(0));
    EXPECT_EQ(rows[0][5], "p 0.93");
    EXPECT_EQ(rows[1][3], picked.at(1));
    for (const auto& line : output.lines) EXPECT_EQ(line.find(token), std::string::npos) << line;
    for (const auto& line : server.log()) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST_F(KivoQueryTest, TheAssistantRanksTheFilesOfASearchFolder) {
    using Server = kivo::test::AssistantTestServer;
    const fs::path work = folder / "Work";
    fs::create_directories(work / "2024");
    std::ofstream(work / "2024" / "invoice-march.pdf") << "x";
    std::ofstream(work / "2024" / "invoice-april.pdf") << "x";
    std::ofstream(work / "notes.txt") << "x";
    Server server(folder, "files-token");
    server.writeSettings(folder / "config" / "Kivo");
    server.reply("/v1/files/types",
                 {.body = R"({"probabilities":{"document":0.9,"none":0.05},"usage":{"input_tokens":4,"output_tokens":1},)"
                          R"("interpretation":{"restriction":"broad","extensions":["pdf"],"includeFolders":false,)"
                          R"("requiresRanking":true}})"});
    server.respond("/v1/rank/files", [](const Server::Request& request) {
        const auto body = nlohmann::json::parse(request.body);
        nlohmann::json probabilities = nlohmann::json::object();
        // A short-list check is told the query is no file name, so the broad ranking follows.
        if (body["classifyIntent"] == true) probabilities["suitable_for_fff"] = 0.1;
        for (std::size_t i = 0; i < body["files"].size(); ++i) {
            const std::string name = body["files"][i]["name"];
            probabilities["c" + std::to_string(i)] = name.find("march") != std::string::npos ? 0.92 : 0.3;
        }
        return Server::Reply{.body = nlohmann::json{{"probabilities", probabilities},
                                                    {"usage", {{"input_tokens", 6}, {"output_tokens", 1}}}}
                                         .dump()};
    });

    const Output output = query({"--scope", "files", "--folder", work.string(), "--assistant", server.baseURL(),
                                 "--assistant-ca", server.caFile().string(), "the invoice from march"},
                                folder / "config");

    ASSERT_EQ(output.status, 0) << testing::PrintToString(output.lines);
    EXPECT_TRUE(output.has("# assistant: answered")) << testing::PrintToString(output.lines);
    const auto rows = output.rows();
    ASSERT_EQ(rows.size(), 1u) << testing::PrintToString(output.lines);
    EXPECT_EQ(rows[0][1], "file." + (work / "2024" / "invoice-march.pdf").string());
    EXPECT_EQ(rows[0][5], "p 0.92");
    bool rankedThePdfs = false;
    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.problem, "") << request.path;
        if (request.path != "/v1/rank/files") continue;
        const auto body = nlohmann::json::parse(request.body);
        if (body["classifyIntent"] == true) continue;
        EXPECT_EQ(body["query"], "the invoice from march");
        EXPECT_EQ(body["files"].size(), 2u);
        rankedThePdfs = true;
    }
    EXPECT_TRUE(rankedThePdfs);
}

TEST_F(KivoQueryTest, AnAssistantKeyOthersCanReadIsRefusedByName) {
    const fs::path config = folder / "config" / "Kivo";
    fs::create_directories(config);
    std::ofstream(config / "assistant-key") << "AQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQE=\n";
    fs::permissions(config / "assistant-key", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const std::string command = "XDG_CONFIG_HOME=" + quoted((folder / "config").string()) + " " + quoted(KIVO_QUERY) +
                                " wifi --assistant https://127.0.0.1:9 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 1);
    EXPECT_NE(text.find((config / "assistant-key").string() + " can be read by others"), std::string::npos) << text;
    EXPECT_EQ(text.find("AQEBAQEB"), std::string::npos) << text;
}

TEST_F(KivoQueryTest, TheMenusScopeListsAndPressesTheItemsOfADescribedMenuBar) {
    const std::string menus = std::string(KIVO_FIXTURES) + "/menus/editor.json";
    const Output copy = query({"copy", "--menus", menus});
    ASSERT_EQ(copy.status, 0);
    EXPECT_TRUE(copy.has("# scope: menus"));
    EXPECT_TRUE(copy.has("# menus: ready"));
    ASSERT_FALSE(copy.rows().empty());
    EXPECT_EQ(copy.rows()[0], (std::vector<std::string>{"0", "menu.org.example.editor.Edit.Copy", "Menu", "Copy", "Edit",
                                                        "score 1000", "runnable"}));

    // Only the enabled Close, and nothing from the app menu's Services.
    const Output close = query({"close", "--menus", menus});
    ASSERT_EQ(close.rows().size(), 1u);
    EXPECT_EQ(close.rows()[0][1], "menu.org.example.editor.File.Close");
    EXPECT_TRUE(query({"mail", "--menus", menus}).rows().empty());

    const Output run = query({"upper", "--menus", menus, "--run", "0"});
    EXPECT_TRUE(run.has("pressed: Edit > Transform > Upper Case"));
}

TEST_F(KivoQueryTest, AMenuDescriptionOfTheWrongShapeIsRefused) {
    const fs::path bad = folder / "bad.json";
    std::ofstream(bad) << R"({"name": "no pid"})";
    EXPECT_EQ(query({"copy", "--menus", bad.string()}).status, 1);
    EXPECT_EQ(query({"copy", "--menus", (folder / "missing.json").string()}).status, 1);
}
