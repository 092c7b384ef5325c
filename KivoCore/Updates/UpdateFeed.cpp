#include "KivoCore/Updates/UpdateFeed.h"

#include "KivoCore/Updates/UpdateError.h"
#include "Platform/Text.h"

#include <pugixml.hpp>

#include <cstring>

namespace kivo {

namespace {

std::string_view localName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

std::optional<std::string> versionText(const pugi::xml_node& item) {
    for (pugi::xml_node child : item.children())
        if (child.type() == pugi::node_element && localName(child.name()) == "version")
            return text::trimmed(child.child_value());
    if (pugi::xml_node enclosure = item.child("enclosure"))
        for (pugi::xml_attribute attribute : enclosure.attributes())
            if (localName(attribute.name()) == "version") return text::trimmed(attribute.value());
    return std::nullopt;
}

std::optional<Url> httpsLink(const pugi::xml_node& item) {
    std::optional<Url> link = Url::parse(text::trimmed(item.child_value("link")));
    if (!link || link->scheme() != "https" || link->host().empty()) return std::nullopt;
    return link;
}

} // namespace

UpdateFeed UpdateFeed::parse(std::string_view xml) {
    pugi::xml_document document;
    // The DOCTYPE is kept only so that it can be refused: a feed has no business declaring entities.
    pugi::xml_parse_result parsed =
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_doctype);
    if (!parsed) throw UpdateError(UpdateError::Kind::malformedFeed);
    for (pugi::xml_node node : document.children())
        if (node.type() == pugi::node_doctype) throw UpdateError(UpdateError::Kind::malformedFeed);

    pugi::xml_node channel = document.child("rss").child("channel");
    if (!channel) throw UpdateError(UpdateError::Kind::malformedFeed);

    UpdateFeed feed;
    bool sawItem = false;
    for (pugi::xml_node item : channel.children("item")) {
        sawItem = true;
        std::optional<std::string> text = versionText(item);
        std::optional<AppVersion> version = text ? AppVersion::parse(*text) : std::nullopt;
        if (!version) continue;
        feed.items_.push_back(Item{*version, text::trimmed(item.child_value("title")), httpsLink(item)});
    }
    if (sawItem && feed.items_.empty()) throw UpdateError(UpdateError::Kind::malformedFeed);
    return feed;
}

std::optional<UpdateFeed::Item> UpdateFeed::newest() const {
    const Item* best = nullptr;
    for (const Item& item : items_)
        if (!best || item.version > best->version) best = &item;
    if (!best) return std::nullopt;
    return *best;
}

} // namespace kivo
