/*
 * Builds a Source for a path, then resolves it through an injected theme lookup. A Source holds an
 * image file, a list of theme names tried in order, and a drawn fallback shape. Desktop entries,
 * .app bundle folders, other folders and plain files each take their own branch of source.
 * Application paths come from the DesktopEntries given at construction, and
 * useInstalledThemeWhenUnset prepares the global theme settings that the default lookup reads.
 */
#include "Platform/Qt/Linux/XdgIconProvider.h"

#include "Platform/Linux/XdgDirectories.h"
#include "Platform/PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <cstdlib>
#include <filesystem>

namespace kivo {

namespace {

namespace fs = std::filesystem;
using Shape = FallbackIcon::Shape;
using Source = XdgIconProvider::Source;

// Empty names are skipped, and a repeat keeps its first place, so the list order stays the order
// of preference.
void appendOnce(QStringList& names, const QString& name) {
    if (!name.isEmpty() && !names.contains(name)) names.append(name);
}

// Theme names are lower case with dashes ("google-chrome"), app names rarely are.
void appendNameVariants(QStringList& names, const QString& name) {
    // "Google Chrome" gives "Google Chrome", "google chrome" and "google-chrome".
    appendOnce(names, name);
    appendOnce(names, name.toLower());
    appendOnce(names, name.toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
}

bool isExecutableType(const QMimeType& type) {
    for (const char* name : {"application/x-executable", "application/x-pie-executable", "application/x-sharedlib"})
        if (type.inherits(QLatin1String(name))) return true;
    return false;
}

Source desktopEntrySource(const DesktopEntries::Entry& entry) {
    Source source;
    source.fallback = Shape::application;
    const QString icon = QString::fromStdString(entry.icon);
    // An absolute Icon is used only if it is an existing file; otherwise it is dropped, not tried
    // as a theme name.
    if (QDir::isAbsolutePath(icon)) {
        if (QFileInfo(icon).isFile()) source.file = icon;
    } else {
        appendOnce(source.themeNames, icon);
    }
    // Then come the entry file's own name without .desktop, the program, and a stock name.
    appendOnce(source.themeNames, QString::fromStdString(entry.path.stem().string()));
    appendOnce(source.themeNames, QString::fromStdString(entry.program));
    appendOnce(source.themeNames, QStringLiteral("application-x-executable"));
    return source;
}

} // namespace

XdgIconProvider::XdgIconProvider(const Bundle& bundle, DesktopEntries entries, ThemeLookup themeLookup)
    : bundle_(bundle), entries_(std::move(entries)), themeLookup_(std::move(themeLookup)) {}

Source XdgIconProvider::source(const std::string& path) {
    // No file to look into: asked by content, the MIME database would try to open the empty name.
    if (path.empty()) return {{}, {QStringLiteral("application-octet-stream"), QStringLiteral("text-x-generic")}, Shape::document};
    const fs::path file(path);
    std::error_code error;
    const QString fileName = QString::fromStdString(file.filename().string());
    const QString stem = QString::fromStdString(file.stem().string());

    if (file.extension() == ".desktop") {
        // A .desktop file that cannot be read falls through and is treated as an ordinary file.
        if (auto entry = DesktopEntries::read(file)) return desktopEntrySource(*entry);
    }
    // The error_code form turns a missing or unreadable path into false instead of an exception.
    if (fs::is_directory(file, error)) {
        if (file.extension() == ".app") {
            Source source;
            source.fallback = Shape::application;
            // The bundle identifier comes first, then the folder's stem, then a stock name; for
            // Foo.app the stem adds only "Foo" and "foo".
            const auto info = PropertyList::readDictionary(file / "Contents" / "Info.plist");
            if (auto found = info.find("CFBundleIdentifier"); found != info.end())
                if (const auto* identifier = found->second.as<std::string>())
                    appendNameVariants(source.themeNames, QString::fromStdString(*identifier));
            appendNameVariants(source.themeNames, stem);
            appendOnce(source.themeNames, QStringLiteral("application-x-executable"));
            return source;
        }
        return {{}, {QStringLiteral("folder"), QStringLiteral("inode-directory")}, Shape::folder};
    }

    Source source;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(path));
    // An installed program is shown as the app it is, when the theme knows its name.
    if (isExecutableType(type)) {
        // The file's full name, such as "firefox" for /usr/bin/firefox, goes before the MIME
        // names.
        appendOnce(source.themeNames, fileName);
        source.fallback = Shape::application;
    }
    // An invalid type adds nothing here, so only the stock name remains and the fallback stays
    // document unless the file was an executable.
    if (type.isValid()) {
        appendOnce(source.themeNames, type.iconName());
        appendOnce(source.themeNames, type.genericIconName());
    }
    appendOnce(source.themeNames, QStringLiteral("text-x-generic"));
    return source;
}

QIcon XdgIconProvider::themeIcon(const QString& name) {
    return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : QIcon();
}

void XdgIconProvider::useInstalledThemeWhenUnset() {
    QStringList searchPaths = QIcon::themeSearchPaths();
    // The existing paths stay first; the user's folders come next, then each data folder's icons.
    std::vector<fs::path> folders{XdgDirectories::dataHome() / "icons", XdgDirectories::home() / ".icons"};
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    // An unset or empty XDG_DATA_DIRS takes the base-directory default, and relative entries are
    // skipped.
    const QString dataFolders = QString::fromLocal8Bit(dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share");
    for (const QString& folder : dataFolders.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder)) folders.push_back(fs::path(folder.toStdString()) / "icons");
    for (const fs::path& folder : folders) appendOnce(searchPaths, QString::fromStdString(folder.string()));
    QIcon::setThemeSearchPaths(searchPaths);

    const QString current = QIcon::themeName();
    // A theme the user or the desktop chose is kept; only an empty or hicolor name is replaced.
    if (!current.isEmpty() && current != QLatin1String("hicolor")) return;
    // Themes are tried in this order, each across all search folders. The first one with an
    // index.theme wins, and if none is found the name stays as it was.
    for (const char* theme : {"Adwaita", "breeze", "Papirus", "gnome"}) {
        for (const QString& folder : searchPaths) {
            if (QFileInfo(folder + QLatin1Char('/') + QLatin1String(theme) + QLatin1String("/index.theme")).isFile()) {
                QIcon::setThemeName(QLatin1String(theme));
                return;
            }
        }
    }
}

QIcon XdgIconProvider::firstThemeIcon(const QStringList& names) const {
    for (const QString& name : names) {
        // Goes through the injected lookup, so tests can supply icons without any theme installed.
        QIcon icon = themeLookup_(name);
        if (!icon.isNull()) return icon;
    }
    return {};
}

QIcon XdgIconProvider::iconForFile(const std::string& path) {
    const Source found = source(path);
    if (!found.file.isEmpty()) {
        QIcon icon(found.file);
        // A file that loads as a null icon falls through to the theme names.
        if (!icon.isNull()) return icon;
    }
    QIcon icon = firstThemeIcon(found.themeNames);
    return icon.isNull() ? FallbackIcon::make(found.fallback) : icon;
}

std::optional<std::string> XdgIconProvider::applicationPath(const std::string& bundleID) {
    auto entry = entries_.application(bundleID);
    if (!entry) return std::nullopt;
    return entry->string();
}

std::optional<std::string> XdgIconProvider::applicationPathOpening(const Url& url) {
    const std::string scheme = url.scheme();
    if (scheme.empty()) return std::nullopt;
    auto entry = entries_.defaultApplication("x-scheme-handler/" + scheme);
    if (!entry) return std::nullopt;
    return entry->string();
}

std::optional<std::string> XdgIconProvider::fileManagerPath() {
    auto entry = entries_.defaultApplication("inode/directory");
    if (!entry) return std::nullopt;
    return entry->string();
}

QIcon XdgIconProvider::settingsIcon() {
    // The first name the theme has wins; if it has none, the drawn settings glyph is used.
    QIcon icon = firstThemeIcon({QStringLiteral("preferences-system"), QStringLiteral("gnome-control-center"),
                                 QStringLiteral("systemsettings")});
    return icon.isNull() ? FallbackIcon::make(Shape::settings) : icon;
}

QIcon XdgIconProvider::appIcon() {
    // SVG is tried before PNG, and a candidate that yields no 16×16 pixmap moves on to the next.
    for (const char* extension : {"svg", "png"}) {
        if (auto file = bundle_.resourcePath("KivoAppIcon", extension)) {
            QIcon icon(QString::fromStdString(file->string()));
            // Without Qt's SVG support an SVG icon is not null, yet draws nothing.
            if (!icon.isNull() && !icon.pixmap(QSize(16, 16)).isNull()) return icon;
        }
    }
    // Installed, Kivo's icon is in the theme; without it Kivo's rows show the desktop's sign for
    // running something.
    QIcon icon = firstThemeIcon({QStringLiteral("dev.mervato.kivo"), QStringLiteral("system-run")});
    return icon.isNull() ? FallbackIcon::make(Shape::application) : icon;
}

std::optional<QIcon> XdgIconProvider::symbol(std::string_view name) {
    QStringList names;
    // Names from the icon naming rules, which every complete theme carries; no one desktop's app.
    if (name == "list.clipboard") names = {QStringLiteral("edit-paste"), QStringLiteral("edit-copy")};
    QIcon icon = firstThemeIcon(names);
    if (icon.isNull()) return std::nullopt;
    return icon;
}

} // namespace kivo
