#pragma once
// The releases listed by an update feed: an RSS 2.0 document whose <channel> holds one <item>
// per release. An item's version is the text of its child element named "version" (with any
// namespace prefix), else the "version" attribute of its <enclosure>; its <title> and <link>
// describe it. Documents with a DOCTYPE are refused, and no entity but XML's own is expanded.
#include "KivoCore/Updates/AppVersion.h"
#include "Platform/Url.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

class UpdateFeed {
public:
    struct Item {
        AppVersion version;
        std::string title;
        std::optional<Url> link;  // only an https address: it is shown to the user to open

        friend bool operator==(const Item&, const Item&) = default;
    };

    // Throws UpdateError::Kind::malformedFeed. Items without a readable version are left out;
    // a feed whose items all lack one is malformed.
    static UpdateFeed parse(std::string_view xml);

    const std::vector<Item>& items() const { return items_; }
    // The item with the highest version, whatever the order of the feed; the first of equals.
    std::optional<Item> newest() const;

private:
    std::vector<Item> items_;
};

} // namespace kivo
