#pragma once
// Decides whether a menu command shows the user's own data (recent documents, history,
// bookmarks, windows named after files, addresses), which the launcher keeps from the assistant.
#include "KivoCore/Commands/Command.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct MenuPrivacy {
    MenuPrivacy() = delete;

    // Menus whose items are all user data, as normalizedTitle() gives them: the Part's titles and
    // the recent-file menus of GTK, Qt and KDE programs and LibreOffice.
    static const std::set<std::string, std::less<>>& listMenus();

    // False for every command that is not a menu item.
    static bool isData(const Command& command);
    static bool isData(std::string_view title, const std::vector<std::string>& path, std::string_view shortcut);
    // The whole title is a name, a full stop and a 1 to 5 letter or digit extension, on one line;
    // also a title in KDE's recent-file form "name [folder]", whose folder starts with "/" or "~".
    static bool isFileName(std::string_view title);
    // "://", "@" or a leading "www.", case-sensitively.
    static bool isAddress(std::string_view title);

    // A title as the toolkit drew it, without its mnemonic markers ("_" of GTK, "&" of Qt; a
    // doubled one stands for itself), a trailing ellipsis and the spaces around it.
    static std::string plainTitle(std::string_view title);
    // plainTitle() in lower case: what menu titles are compared by.
    static std::string normalizedTitle(std::string_view title);
};

} // namespace kivo
