#pragma once
// A stored reference to a folder the user chose: its path plus the device and inode it had,
// so that a later resolution notices when another item now stands at that path.
#include "Platform/Bytes.h"
#include "Platform/Error.h"
#include "Platform/Url.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kivo {

// A bookmark that cannot be made or resolved; the message says why.
class BookmarkError : public Error {
public:
    using Error::Error;
};

class Bookmark {
public:
    static constexpr std::int64_t formatVersion = 1;
    // Far above any real path, so larger input can only be damage or an attack.
    static constexpr std::size_t maximumSize = 16 * 1024;

    struct Resolution {
        Url url;               // the item at the stored path; a folder's URL ends with "/"
        bool isStale = false;  // another item (new device or inode) now stands at the path
        std::optional<Bytes> refreshedData;  // set exactly when stale: a bookmark of what is there now
    };

    // Throws BookmarkError when the path is not absolute or nothing can be found there.
    static Bytes make(std::string_view path);
    // Throws BookmarkError on data that is not exactly what make writes, and when the
    // stored path no longer leads anywhere.
    static Resolution resolve(const Bytes& data);
};

} // namespace kivo
