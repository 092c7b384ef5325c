#include "Platform/Linux/DesktopEntries.h"
#include "Platform/Linux/XdgDesktopApplications.h"
#include "tests/Support/ScopedEnvironment.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace kivo;
using kivo::test::ScopedEnvironment;
using kivo::test::TempFolder;
using kivo::test::writeFile;
namespace fs = std::filesystem;

namespace {

// A user's and a system data folder of desktop entries, and a session on a GNOME desktop where
// only "present-tool" is installed.
struct EntryFolders {
    TempFolder temp;
    fs::path user = temp.path() / "home/.local/share/applications";
    fs::path system = temp.path() / "usr/share/applications";

    void entry(const fs::path& folder, const std::string& file, const std::string& keys) {
        writeFile(folder / file, "[Desktop Entry]\n" + keys);
    }
    DesktopEntries entries() const { return DesktopEntries({{user, system}, {}}); }
    static DesktopEntries::Session session(std::string locale = "") {
        DesktopEntries::Session session;
        session.desktops = {"ubuntu", "GNOME"};
        session.messagesLocale = std::move(locale);
        session.programExists = [](const std::string& program) { return program == "present-tool"; };
        return session;
    }
};

std::optional<DesktopApplication> named(const std::vector<DesktopApplication>& apps, const std::string& id) {
    auto found = std::find_if(apps.begin(), apps.end(), [&](const auto& app) { return app.desktopID == id; });
    return found == apps.end() ? std::nullopt : std::optional(*found);
}

} // namespace

TEST(DesktopApplications, ListsWhatTheSessionShowsOncePerDesktopID) {
    EntryFolders folders;
    const std::string app = "Type=Application\nExec=tool %U\n";
    struct Row {
        const char* id;
        std::string keys;
        bool listed;
    };
    const Row rows[] = {
        {"plain.desktop", app + "Name=Plain\n", true},
        {"noDisplay.desktop", app + "Name=Quiet\nNoDisplay=true\n", false},
        {"noDisplayFalse.desktop", app + "Name=Loud\nNoDisplay=false\n", true},
        {"hidden.desktop", app + "Name=Gone\nHidden=true\n", false},
        {"tryExecMissing.desktop", app + "Name=Missing\nTryExec=absent-tool\n", false},
        {"tryExecPresent.desktop", app + "Name=Present\nTryExec=present-tool\n", true},
        {"onlyShowInOther.desktop", app + "Name=Kde Only\nOnlyShowIn=KDE;XFCE;\n", false},
        {"onlyShowInOurs.desktop", app + "Name=Gnome Only\nOnlyShowIn=KDE;GNOME;\n", true},
        {"notShowInOurs.desktop", app + "Name=Not Here\nNotShowIn=GNOME;\n", false},
        {"notShowInOther.desktop", app + "Name=Not There\nNotShowIn=KDE;\n", true},
        {"link.desktop", "Type=Link\nName=A Link\nURL=https://example.com\n", false},
        {"noType.desktop", "Name=Typeless\nExec=tool\n", false},
        {"noName.desktop", app, false},
        {"otherGroupOnly.desktop", "", false},
    };
    for (const auto& row : rows) folders.entry(folders.system, row.id, row.keys);
    writeFile(folders.system / "otherGroupOnly.desktop", "[Desktop Action new]\nType=Application\nName=X\n");
    writeFile(folders.system / "notAnEntry.txt", "[Desktop Entry]\nType=Application\nName=Text\n");

    const auto apps = folders.entries().applications(EntryFolders::session());
    for (const auto& row : rows) EXPECT_EQ(named(apps, row.id).has_value(), row.listed) << row.id;
    EXPECT_FALSE(named(apps, "notAnEntry.txt"));
}

TEST(DesktopApplications, ReadsNameCategoriesAndIconInTheUsersLanguage) {
    EntryFolders folders;
    folders.entry(folders.system, "org.example.Editor.desktop",
                  "Type=Application\nName=Text Editor\nName[de]=Texteditor\nName[de_AT]=Texteditor (AT)\n"
                  "Name[sr@latin]=Uređivač\nName[fr]=\nIcon=org.example.Editor\n"
                  "Categories=Utility; TextEditor ;GTK;\nExec=editor %F\n");
    struct Row {
        const char* locale;
        std::string name;
    };
    const Row rows[] = {
        {"", "Text Editor"},
        {"C.UTF-8", "Text Editor"},
        {"de_DE.UTF-8", "Texteditor"},
        {"de_AT.UTF-8@euro", "Texteditor (AT)"},
        {"de", "Texteditor"},
        {"sr_RS@latin", "Uređivač"},
        {"sr_RS", "Text Editor"},
        {"fr_FR.UTF-8", "Text Editor"},  // an empty translation is no translation
    };
    for (const auto& row : rows) {
        const auto apps = folders.entries().applications(EntryFolders::session(row.locale));
        ASSERT_EQ(apps.size(), 1u) << row.locale;
        EXPECT_EQ(apps[0].name, row.name) << row.locale;
    }
    const auto app = folders.entries().applications(EntryFolders::session())[0];
    EXPECT_EQ(app.desktopID, "org.example.Editor.desktop");
    EXPECT_EQ(app.entry, folders.system / "org.example.Editor.desktop");
    EXPECT_EQ(app.categories, (std::vector<std::string>{"Utility", "TextEditor", "GTK"}));
    EXPECT_EQ(app.icon, "org.example.Editor");
}

TEST(DesktopApplications, TheUsersFolderWinsPerDesktopID) {
    EntryFolders folders;
    const std::string app = "Type=Application\nExec=tool\n";
    folders.entry(folders.system, "editor.desktop", app + "Name=System Editor\n");
    folders.entry(folders.user, "editor.desktop", app + "Name=My Editor\n");
    // A user's hidden copy removes the system's entry altogether.
    folders.entry(folders.system, "game.desktop", app + "Name=Game\n");
    folders.entry(folders.user, "game.desktop", "Hidden=true\n");
    // Entries in subfolders have the folder in their id: kde/konsole.desktop is kde-konsole.desktop.
    folders.entry(folders.system, "kde/konsole.desktop", app + "Name=Konsole\n");
    folders.entry(folders.user, "kde-konsole.desktop", app + "Name=My Konsole\n");
    folders.entry(folders.system, "files.desktop", app + "Name=Files\n");

    const auto apps = folders.entries().applications(EntryFolders::session());
    std::vector<std::string> listed;
    for (const auto& found : apps) listed.push_back(found.desktopID + " " + found.name);
    EXPECT_EQ(listed, (std::vector<std::string>{"editor.desktop My Editor", "kde-konsole.desktop My Konsole",
                                                "files.desktop Files"}));
    EXPECT_EQ(apps[0].entry, folders.user / "editor.desktop");
}

TEST(DesktopApplications, TryExecLooksOnThePathOrAtTheAbsoluteFile) {
    TempFolder temp;
    writeFile(temp.path() / "bin/tool", "#!/bin/sh\n");
    fs::permissions(temp.path() / "bin/tool", fs::perms::owner_all);
    writeFile(temp.path() / "bin/plain", "not executable");
    ScopedEnvironment environment;
    environment.set("PATH", (temp.path() / "bin").c_str());
    struct Row {
        std::string program;
        bool installed;
    };
    const Row rows[] = {
        {"tool", true},
        {(temp.path() / "bin/tool").string(), true},
        {"plain", false},
        {"absent", false},
        {"bin/tool", false},  // relative paths name no file
        {"", false},
        {(temp.path() / "bin").string(), false},
    };
    for (const auto& row : rows) EXPECT_EQ(DesktopEntries::isInstalledProgram(row.program), row.installed) << row.program;
}

TEST(DesktopApplications, TheEnvironmentNamesFoldersDesktopsAndLanguage) {
    EntryFolders folders;
    folders.entry(folders.user, "mine.desktop", "Type=Application\nName=Mine\nName[pt_BR]=Meu\nOnlyShowIn=XFCE;\n");
    folders.entry(folders.system, "theirs.desktop", "Type=Application\nName=Theirs\n");
    const auto data = folders.temp.path() / "home/.local/share";
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", data.c_str());
    environment.set("XDG_DATA_DIRS", (folders.temp.path() / "usr/share").c_str());
    environment.set("XDG_CURRENT_DESKTOP", "XFCE");
    environment.set("LC_ALL", "pt_BR.UTF-8");
    const auto apps = XdgDesktopApplications::fromEnvironment().installed();
    std::vector<std::string> names;
    for (const auto& app : apps) names.push_back(app.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Meu", "Theirs"}));
}
