#pragma once
// One built-in web-search site: how the launcher names it, which bang words pick it and the
// addresses of its search page and its home page.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kivo {

struct SearchSite {
    std::string id;                  // lowercase; also the assistant's key and the tail of "web." ids
    std::string name;                // shown in row titles
    std::vector<std::string> bangs;  // lowercase words that follow a "!"
    std::string hint;
    std::string templateAddress;     // holds "{terms}" where the encoded search words go
    std::string home;                // opened when there are no search words

    friend bool operator==(const SearchSite&, const SearchSite&) = default;
};

} // namespace kivo

template <>
struct std::hash<kivo::SearchSite> {
    std::size_t operator()(const kivo::SearchSite& site) const;
};
