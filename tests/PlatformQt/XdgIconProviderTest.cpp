#include "Platform/Linux/DesktopEntries.h"
#include "Platform/Memory/MemoryBundle.h"
#include "Platform/Qt/Linux/XdgIconProvider.h"
#include "Platform/Qt/NamedIcon.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace kivo;
namespace fs = std::filesystem;

namespace {

struct XdgIconProviderTest : testing::Test {
    QTemporaryDir temp;
    fs::path root = temp.path().toStdString();
    fs::path user = root / "home/applications";
    fs::path system = root / "usr/applications";
    fs::path config = root / "config";

    void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    void entry(const fs::path& folder, const std::string& id, const std::string& body) {
        write(folder / id, "[Desktop Entry]\nType=Application\nName=App\n" + body);
    }
    DesktopEntries entries() { return DesktopEntries({{user, system}, {config / "mimeapps.list", user / "mimeapps.list"}}); }
};

QIcon themeKnowing(const QStringList& known, const QString& name) {
    return known.contains(name) ? NamedIcon::make("theme:" + name) : QIcon();
}

} // namespace

TEST_F(XdgIconProviderTest, ReadsTheUntranslatedKeysOfTheDesktopEntryGroup) {
    write(root / "a.desktop",
          "# comment\n[Desktop Entry]\nName=Editor\nIcon[de]=editor-de\nIcon = org.example.Editor \n"
          "Exec=env LANG=C GDK_BACKEND=x11 \"/opt/my editor/bin/editor\" %F\nStartupWMClass=Editor\n"
          "[Desktop Action new]\nIcon=other\nHidden=true\n");
    auto entry = DesktopEntries::read(root / "a.desktop");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->icon, "org.example.Editor");
    EXPECT_EQ(entry->program, "editor");
    EXPECT_EQ(entry->startupWMClass, "Editor");
    EXPECT_FALSE(entry->hidden);
    write(root / "b.desktop", "[Other Group]\nIcon=x\n");
    EXPECT_FALSE(DesktopEntries::read(root / "b.desktop"));
    EXPECT_FALSE(DesktopEntries::read(root / "missing.desktop"));
}

TEST_F(XdgIconProviderTest, FindsAnApplicationByDesktopIdWindowClassOrProgram) {
    entry(system, "org.example.Editor.desktop", "Exec=editor %F\n");
    entry(system, "browser.desktop", "Exec=/usr/lib/browser/browser-bin %u\nStartupWMClass=Navigator\n");
    entry(system, "kde/konsole.desktop", "Exec=konsole\n");
    entry(system, "gone.desktop", "Exec=gone\n");
    entry(user, "gone.desktop", "Hidden=true\n");
    const DesktopEntries found = entries();
    struct Case {
        const char* name;
        std::string identifier;
        std::optional<fs::path> path;
    };
    const Case cases[] = {
        {"desktopId", "org.example.Editor", system / "org.example.Editor.desktop"},
        {"program", "editor", system / "org.example.Editor.desktop"},
        {"windowClassIgnoringCase", "navigator", system / "browser.desktop"},
        {"programOfAnAbsoluteExec", "browser-bin", system / "browser.desktop"},
        {"idInASubfolder", "kde-konsole", system / "kde/konsole.desktop"},
        {"hiddenByTheUsersCopy", "gone", std::nullopt},
        {"unknown", "org.example.Nothing", std::nullopt},
        {"empty", "", std::nullopt},
        {"pathOutsideTheFolders", "../../etc/passwd", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(found.application(c.identifier), c.path);
    }
}

TEST_F(XdgIconProviderTest, TheDefaultHandlerComesFromTheFirstListThatNamesAnInstalledApp) {
    entry(system, "firefox.desktop", "Exec=firefox %u\n");
    entry(system, "chromium.desktop", "Exec=chromium %u\n");
    write(system / "mimeinfo.cache", "[MIME Cache]\nx-scheme-handler/https=chromium.desktop;\n"
                                     "x-scheme-handler/mailto=chromium.desktop;\n");
    write(config / "mimeapps.list", "[Added Associations]\nx-scheme-handler/https=chromium.desktop;\n"
                                    "[Default Applications]\nx-scheme-handler/https=removed.desktop;firefox.desktop;\n");
    write(user / "mimeapps.list", "[Default Applications]\nx-scheme-handler/https=chromium.desktop\n");
    const DesktopEntries found = entries();
    EXPECT_EQ(found.defaultApplication("x-scheme-handler/https"), system / "firefox.desktop");
    EXPECT_EQ(found.defaultApplication("x-scheme-handler/mailto"), system / "chromium.desktop");
    EXPECT_EQ(found.defaultApplication("x-scheme-handler/ftp"), std::nullopt);
}

TEST_F(XdgIconProviderTest, LooksAFileUpUnderTheNamesTheDesktopWouldUse) {
    using Shape = FallbackIcon::Shape;
    QImage(4, 4, QImage::Format_ARGB32).save(temp.filePath("logo.png"));
    entry(root, "org.example.Editor.desktop", "Icon=accessories-text-editor\nExec=editor %F\n");
    entry(root, "pictured.desktop", "Icon=" + (root / "logo.png").string() + "\nExec=/usr/bin/pictured\n");
    write(root / "Player.app/Contents/Info.plist",
          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
          "<string>org.example.Player</string></dict></plist>");
    write(root / "notes.txt", "some words\n");
    fs::create_directories(root / "Docs");
    const QString executable = QCoreApplication::applicationFilePath();
    struct Case {
        const char* name;
        fs::path path;
        XdgIconProvider::Source source;
    };
    const Case cases[] = {
        {"desktopEntryThemeIcon", root / "org.example.Editor.desktop",
         {"", {"accessories-text-editor", "org.example.Editor", "editor", "application-x-executable"}, Shape::application}},
        {"desktopEntryImageFile", root / "pictured.desktop",
         {temp.filePath("logo.png"), {"pictured", "application-x-executable"}, Shape::application}},
        {"appBundle", root / "Player.app",
         {"", {"org.example.Player", "org.example.player", "Player", "player", "application-x-executable"},
          Shape::application}},
        {"folder", root / "Docs", {"", {"folder", "inode-directory"}, Shape::folder}},
        {"textFile", root / "notes.txt", {"", {"text-plain", "text-x-generic"}, Shape::document}},
        {"missingImageByExtension", root / "gone.png", {"", {"image-png", "image-x-generic", "text-x-generic"},
                                                        Shape::document}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XdgIconProvider::source(c.path.string()), c.source);
    }
    const auto program = XdgIconProvider::source(executable.toStdString());
    ASSERT_FALSE(program.themeNames.isEmpty());
    EXPECT_EQ(program.themeNames.front(), QFileInfo(executable).fileName());
    EXPECT_EQ(program.fallback, Shape::application);
}

// A file entry whose files are not loaded yet asks for the icon of no path: plain data, found
// without trying to open a file of no name (which Qt reports on the terminal).
TEST_F(XdgIconProviderTest, NoPathIsPlainDataWithoutOpeningAFile) {
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg && type != QtInfoMsg) warnings << message;
    });
    const auto source = XdgIconProvider::source("");
    qInstallMessageHandler(previous);
    EXPECT_EQ(source, (XdgIconProvider::Source{"", {"application-octet-stream", "text-x-generic"}, FallbackIcon::Shape::document}));
    EXPECT_EQ(warnings.join('\n').toStdString(), "");
}

TEST_F(XdgIconProviderTest, TakesTheFirstNameTheThemeHasElseADrawnGlyph) {
    MemoryBundle bundle({});
    fs::create_directories(root / "Docs");
    XdgIconProvider themed(bundle, entries(), [](const QString& name) {
        return themeKnowing({"inode-directory", "text-x-generic", "preferences-system", "system-run", "edit-paste"}, name);
    });
    EXPECT_EQ(themed.iconForFile((root / "Docs").string()).name(), "theme:inode-directory");
    EXPECT_EQ(themed.iconForFile((root / "notes.md").string()).name(), "theme:text-x-generic");
    EXPECT_EQ(themed.settingsIcon().name(), "theme:preferences-system");
    EXPECT_EQ(themed.appIcon().name(), "theme:system-run");
    EXPECT_EQ(themed.symbol("list.clipboard")->name(), "theme:edit-paste");
    EXPECT_FALSE(themed.symbol("no.such.symbol"));
    XdgIconProvider copyOnly(bundle, entries(), [](const QString& name) { return themeKnowing({"edit-copy"}, name); });
    EXPECT_EQ(copyOnly.symbol("list.clipboard")->name(), "theme:edit-copy") << "a theme without a paste sign";

    XdgIconProvider bare(bundle, entries(), [](const QString&) { return QIcon(); });
    EXPECT_EQ(bare.iconForFile((root / "Docs").string()).name(), FallbackIcon::name(FallbackIcon::Shape::folder));
    EXPECT_EQ(bare.iconForFile((root / "notes.md").string()).name(), FallbackIcon::name(FallbackIcon::Shape::document));
    EXPECT_EQ(bare.settingsIcon().name(), FallbackIcon::name(FallbackIcon::Shape::settings));
    EXPECT_EQ(bare.appIcon().name(), FallbackIcon::name(FallbackIcon::Shape::application));
    EXPECT_FALSE(bare.symbol("list.clipboard"));
    EXPECT_FALSE(bare.appIcon().pixmap(32, 32).toImage().isNull());
}

TEST_F(XdgIconProviderTest, KivosOwnIconIsTheBundledImageWhenThereIsOne) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    image.save(temp.filePath("KivoAppIcon.png"));
    MemoryBundle bundle({}, {{"KivoAppIcon.png", root / "KivoAppIcon.png"}});
    XdgIconProvider provider(bundle, entries(), [](const QString& name) { return themeKnowing({"system-run"}, name); });
    const QIcon icon = provider.appIcon();
    EXPECT_NE(icon.name(), "theme:system-run");
    EXPECT_EQ(icon.pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::red));

    // Installed, the icon is the theme's.
    MemoryBundle installed({});
    XdgIconProvider themed(installed, entries(), [](const QString& name) {
        return themeKnowing({"system-run", "dev.mervato.kivo"}, name);
    });
    EXPECT_EQ(themed.appIcon().name(), "theme:dev.mervato.kivo");
}

TEST_F(XdgIconProviderTest, FindsInstalledAppsAndTheBrowserThroughTheDesktopEntries) {
    MemoryBundle bundle({});
    entry(system, "firefox-esr.desktop", "Exec=/usr/lib/firefox-esr/firefox-esr %u\n");
    write(user / "mimeapps.list", "[Default Applications]\nx-scheme-handler/https=firefox-esr.desktop\n");
    XdgIconProvider provider(bundle, entries(), [](const QString&) { return QIcon(); });
    EXPECT_EQ(provider.applicationPath("firefox-esr"), (system / "firefox-esr.desktop").string());
    EXPECT_EQ(provider.applicationPath("org.example.None"), std::nullopt);
    EXPECT_EQ(provider.applicationPathOpening(*Url::parse("https:")), (system / "firefox-esr.desktop").string());
    EXPECT_EQ(provider.applicationPathOpening(*Url::parse("ftp:")), std::nullopt);
}
