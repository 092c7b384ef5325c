#pragma once
// A folder the user chose for file search, reopened from its stored bookmark; also decides
// which folders may be chosen and makes the bookmark that is stored for them.
#include "KivoCore/Files/AccessError.h"
#include "Platform/Bookmark.h"
#include "Platform/Bytes.h"
#include "Platform/Url.h"
#include "Platform/UserFolders.h"

#include <functional>
#include <optional>
#include <string>

namespace kivo {

class FileFolderAccess {
public:
    // What the checks ask of the system, replaceable so tests can fake a home folder or an
    // unreadable folder (root can read everything).
    struct Environment {
        std::optional<std::string> homeFolder;                  // absent: no home folder to refuse
        std::function<bool(const std::string& path)> isReadable;

        // The folders' home; readable when access() and opendir() agree.
        static Environment current(const UserFolders& folders);
    };

    // Throws BookmarkError when the bookmark does not resolve or a stale one cannot be
    // renewed, AccessError when the folder may not or cannot be searched.
    FileFolderAccess(const Bytes& bookmark, const Environment& environment);

    const Url& url() const { return url_; }
    // A bookmark to store in place of the old one, which was stale; absent when it was fresh.
    const std::optional<Bytes>& refreshedBookmark() const { return refreshedBookmark_; }

    // Throws BookmarkError for a URL that is not a file URL or leads nowhere.
    static Bytes bookmark(const Url& folder);
    // Throws AccessError when the folder may not be chosen, kivo::Error when the location
    // cannot be examined.
    static void validateSelection(const Url& url, const Environment& environment);

private:
    FileFolderAccess(Bookmark::Resolution resolution, const Environment& environment);

    Url url_;
    std::optional<Bytes> refreshedBookmark_;
};

} // namespace kivo
