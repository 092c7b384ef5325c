#pragma once
// Icons from the desktop's icon theme. A file's icon is looked up under the names the desktop
// would use: a desktop entry's Icon, an app bundle's identifier and name, a program's name, the
// file's MIME type and its generic type, then a stock name for its kind. When the theme has
// none of them, a glyph drawn in code stands in, so a row never lacks an icon.
#include "Platform/Bundle.h"
#include "Platform/Linux/DesktopEntries.h"
#include "Platform/Qt/FallbackIcon.h"
#include "Platform/Qt/IconProvider.h"

#include <QStringList>
#include <functional>

namespace kivo {

class XdgIconProvider final : public IconProvider {
public:
    // The theme's icon for a name, or a null icon when the theme lacks it.
    using ThemeLookup = std::function<QIcon(const QString& name)>;

    // How one file's icon is found: an image file named by its desktop entry, else the first
    // theme name the theme has, else the drawn glyph.
    struct Source {
        QString file;
        QStringList themeNames;
        FallbackIcon::Shape fallback = FallbackIcon::Shape::document;
        friend bool operator==(const Source&, const Source&) = default;
    };

    // The bundle must outlive the provider; it may hold the "KivoAppIcon" image.
    XdgIconProvider(const Bundle& bundle, DesktopEntries entries, ThemeLookup themeLookup = themeIcon);

    QIcon iconForFile(const std::string& path) override;
    std::optional<std::string> applicationPath(const std::string& bundleID) override;
    std::optional<std::string> applicationPathOpening(const Url& url) override;
    std::optional<std::string> fileManagerPath() override;
    QIcon settingsIcon() override;
    QIcon appIcon() override;
    std::optional<QIcon> symbol(std::string_view name) override;

    static Source source(const std::string& path);
    static QIcon themeIcon(const QString& name);

    // Outside a full desktop session Qt may search no icon folders and know only the bare
    // "hicolor" theme, which lacks the folder, document and settings icons. This adds the XDG
    // icon folders and, when no theme was chosen, picks a complete one that is installed.
    // Call once at start-up, after the application object exists.
    static void useInstalledThemeWhenUnset();

private:
    QIcon firstThemeIcon(const QStringList& names) const;

    const Bundle& bundle_;
    DesktopEntries entries_;
    ThemeLookup themeLookup_;
};

} // namespace kivo
