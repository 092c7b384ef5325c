/*
 * Parses an app's scripting definition XML with pugixml into Capability entries. capabilities
 * refuses data that is too large, starts with a UTF-16 byte order mark or declares an entity, and
 * then loads the document. It reads the enumerations once, so commands and properties can resolve
 * enumerated types by name. Commands come first through commandsOf; then PropertyReader groups
 * classes and class extensions by name and walks the application's properties and one level of
 * preference objects. Both feed one Collected, which drops blocked capabilities and repeated ids
 * and stops at maxCapabilities.
 */
#include "KivoCore/Capabilities/SdefReader.h"

#include "KivoCore/Capabilities/CapabilityPolicy.h"
#include "Platform/Text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace kivo::SdefReader {

namespace {

using Element = pugi::xml_node;
using Enumerations = std::unordered_map<std::string, std::vector<Capability::Enumerator>>;
using Classes = std::unordered_map<std::string, std::vector<Element>>;

// The length passed to text::prefixGraphemes when a description is kept as a summary.
constexpr std::size_t summaryLength = 200;

std::optional<std::string> attribute(const Element& element, const char* name) {
    auto found = element.attribute(name);
    if (!found) return std::nullopt;
    return std::string(found.value());
}

// Only the exact value "yes" counts; a missing attribute, or "YES", is false.
bool isYes(const Element& element, const char* name) { return attribute(element, name) == "yes"; }

std::vector<Element> visible(const Element& element, const char* name) {
    std::vector<Element> out;
    for (const auto& child : element.children(name)) {
        if (!isYes(child, "hidden")) out.push_back(child);
    }
    return out;
}

// `length` counts bytes, and every byte must be ASCII, so a multi-byte character cannot stand in
// for one code character.
bool isCode(const std::optional<std::string>& text, std::size_t length) {
    return text && text->size() == length &&
           std::all_of(text->begin(), text->end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
}

std::string summary(const Element& element) {
    return text::prefixGraphemes(attribute(element, "description").value_or(""), summaryLength);
}

// Reads the type attribute, else a single type child. Two or more type children, or a list type,
// give no type, so the element is skipped by its caller.
std::optional<std::string> typeOf(const Element& element) {
    if (auto type = attribute(element, "type")) return type;
    auto children = element.children("type");
    auto first = children.begin();
    if (first == children.end() || std::next(first) != children.end()) return std::nullopt;
    if (isYes(*first, "list")) return std::nullopt;
    return attribute(*first, "type");
}

// Only boolean, integer, or an enumeration known by name with at least one usable enumerator gives
// a value. Any other type drops the element.
std::optional<Capability::Value> valueOf(const Element& element, const Enumerations& enumerations) {
    auto type = typeOf(element);
    if (!type) return std::nullopt;
    if (*type == "boolean") return Capability::Value::boolean();
    if (*type == "integer") return Capability::Value::integer();
    auto found = enumerations.find(*type);
    if (found == enumerations.end() || found->second.empty()) return std::nullopt;
    return Capability::Value::enumeration(found->second);
}

Enumerations enumerationsOf(const Element& root) {
    Enumerations out;
    for (const auto& suite : visible(root, "suite")) {
        for (const auto& enumeration : visible(suite, "enumeration")) {
            auto name = attribute(enumeration, "name");
            if (!name) continue;
            std::vector<Capability::Enumerator> enumerators;
            for (const auto& enumerator : visible(enumeration, "enumerator")) {
                auto enumeratorName = attribute(enumerator, "name");
                auto code = attribute(enumerator, "code");
                // An enumerator without a name or without a four-byte code is left out, and the
                // rest of the enumeration is kept.
                if (enumeratorName && isCode(code, 4)) enumerators.push_back({*enumeratorName, *code});
            }
            // A later enumeration with the same name replaces the earlier one, even when the later
            // one has no usable enumerators.
            out[*name] = std::move(enumerators);
        }
    }
    return out;
}

std::optional<Capability> commandOf(const Element& command, const Capability::App& app,
                                    const Enumerations& enumerations) {
    auto name = attribute(command, "name");
    auto code = attribute(command, "code");
    if (!name || !isCode(code, 8)) return std::nullopt;
    // These events are dropped here for every app, ahead of the policy tables.
    if (code->starts_with("core") || code->starts_with("aevt") || *code == "miscactv") return std::nullopt;

    // Hidden parameters count here too: the event cannot be sent without them.
    for (const auto& direct : command.children("direct-parameter")) {
        // A required direct parameter cannot be supplied, so the command is dropped; an optional
        // one is left unset.
        if (!isYes(direct, "optional")) return std::nullopt;
    }
    std::vector<Element> required;
    for (const auto& parameter : command.children("parameter")) {
        if (!isYes(parameter, "optional")) required.push_back(parameter);
    }

    // With no required parameter, the command runs bare and takes no value.
    if (required.empty()) {
        return Capability(app, *name, std::nullopt, summary(command),
                          Capability::Operation::command(*code, std::nullopt), std::nullopt);
    }
    // More than one required parameter cannot be filled from the single typed value.
    if (required.size() > 1) return std::nullopt;
    const auto& parameter = required.front();
    auto parameterCode = attribute(parameter, "code");
    // A hidden required parameter, or one without a four-byte code, drops the command as well.
    if (isYes(parameter, "hidden") || !isCode(parameterCode, 4)) return std::nullopt;
    auto value = valueOf(parameter, enumerations);
    if (!value) return std::nullopt;
    return Capability(app, *name, std::nullopt, summary(command), Capability::Operation::command(*code, parameterCode),
                      std::move(value));
}

std::vector<Capability> commandsOf(const Element& root, const Capability::App& app, const Enumerations& enumerations) {
    std::vector<Capability> out;
    for (const auto& suite : visible(root, "suite")) {
        for (const auto& command : visible(suite, "command")) {
            if (auto capability = commandOf(command, app, enumerations)) out.push_back(std::move(*capability));
        }
    }
    return out;
}

bool isBlocked(const Capability& capability) {
    if (auto property = capability.operation().getIf<Capability::Operation::Property>()) {
        const auto& path = property->path;
        // An empty path has nothing to set, so it counts as blocked.
        if (path.empty()) return true;
        if (CapabilityPolicy::blockedProperties().contains(path.back())) return true;
        // A nested property is also blocked through its container's code, which is the first
        // element of the path. A top-level property has a path of one element and is checked only
        // by its own code.
        return path.size() >= 2 && CapabilityPolicy::blockedContainers().contains(path.front());
    }
    // Anything that is not a property is read as a command; std::get throws otherwise.
    const auto& command = std::get<Capability::Operation::Command>(capability.operation().variant());
    if (CapabilityPolicy::blockedEvents().contains(command.event)) return true;
    auto words = Capability::words(capability.name());
    return std::any_of(words.begin(), words.end(),
                       [](const std::string& word) { return CapabilityPolicy::blockedWords().contains(word); });
}

// What the capability list is built into: blocked entries and repeated ids are dropped as
// they come, and building stops at the cap.
class Collected {
public:
    bool full() const { return kept_.size() >= maxCapabilities; }

    void add(Capability capability) {
        // Fullness and the block check come before the id is recorded, so a blocked entry does not
        // claim its id and a later entry with that id can still be kept.
        if (full() || isBlocked(capability)) return;
        // The first capability with a given id wins. Commands are added before properties, so a
        // command keeps a shared id.
        if (!taken_.insert(capability.id()).second) return;
        kept_.push_back(std::move(capability));
    }

    // Leaves kept_ moved-from; capabilities calls it once, at the end.
    std::vector<Capability> take() { return std::move(kept_); }

private:
    std::vector<Capability> kept_;
    std::unordered_set<std::string> taken_;
};

class PropertyReader {
public:
    // Visible classes and class extensions are grouped under the name they define or extend, so
    // one class name gathers its elements from every visible suite. A missing name is filed under
    // the empty string.
    PropertyReader(const Element& root, const Capability::App& app, const Enumerations& enumerations)
        : app_(app), enumerations_(enumerations) {
        for (const auto& suite : visible(root, "suite")) {
            for (const auto& child : suite.children()) {
                if (isYes(child, "hidden")) continue;
                std::string_view kind = child.name();
                if (kind == "class") classes_[attribute(child, "name").value_or("")].push_back(child);
                if (kind == "class-extension") classes_[attribute(child, "extends").value_or("")].push_back(child);
            }
        }
    }

    // The application's settable properties, then those of its preference objects, in
    // document order.
    void collect(Collected& out) {
        auto found = classes_.find("application");
        if (found == classes_.end()) return;
        // One preference object per code and class: another of the same would give the same ids.
        std::unordered_set<std::string> expanded;
        for (const auto& element : found->second) {
            for (const auto& property : visible(element, "property")) {
                // Building stops at the cap without reading further properties.
                if (out.full()) return;
                auto name = attribute(property, "name");
                auto code = attribute(property, "code");
                if (!name || !isCode(code, 4)) continue;
                // A settable property with a usable value becomes a top-level capability and is
                // not expanded, even when its name ends in "preferences".
                if (auto leaf = leafOf(property, *name, *code)) {
                    out.add(capability(*leaf, std::nullopt));
                    continue;
                }
                // Apps group their settings in preference objects held by the application; one
                // level is enough to reach them, and deeper nesting is left alone.
                if (!name->ends_with("preferences")) continue;
                auto type = typeOf(property);
                // A preference property is expanded only when its type names a class collected
                // above.
                if (!type || !classes_.contains(*type)) continue;
                if (CapabilityPolicy::blockedContainers().contains(*code)) continue;
                // Joining code and type with a newline keys each pair, so a second property with
                // the same code and class adds nothing.
                if (!expanded.insert(*code + '\n' + *type).second) continue;
                // leavesOf caches per class, so preference objects of one class read it once.
                for (const auto& nested : leavesOf(*type)) {
                    if (out.full()) return;
                    out.add(capability(nested, Parent{*name, *code}));
                }
            }
        }
    }

private:
    struct Parent {
        std::string name;
        std::string code;
    };
    struct Leaf {
        std::string name;
        std::string code;
        std::string summary;
        Capability::Value value;
    };

    std::optional<Leaf> leafOf(const Element& property, const std::string& name, const std::string& code) const {
        // Only "r" counts as read-only; any other access value, or none, is treated as settable.
        if (attribute(property, "access") == "r") return std::nullopt;
        auto value = valueOf(property, enumerations_);
        if (!value) return std::nullopt;
        return Leaf{name, code, summary(property), std::move(*value)};
    }

    // The settable properties of a class, read once however many preference objects hold it;
    // a code repeated within the class would only repeat an id.
    const std::vector<Leaf>& leavesOf(const std::string& className) {
        // try_emplace inserts an empty list on the first call; later calls return the stored list
        // unchanged.
        auto [cached, inserted] = leaves_.try_emplace(className);
        if (!inserted) return cached->second;
        std::unordered_set<std::string> codes;
        // collect calls this only for a type it found in classes_, so at() finds the entry.
        for (const auto& element : classes_.at(className)) {
            for (const auto& property : visible(element, "property")) {
                auto name = attribute(property, "name");
                auto code = attribute(property, "code");
                // The first usable property with a code wins. A property that fails leafOf does
                // not claim its code, so a later one with the same code can still be kept.
                if (!name || !isCode(code, 4) || codes.contains(*code)) continue;
                if (auto leaf = leafOf(property, *name, *code)) {
                    codes.insert(*code);
                    cached->second.push_back(std::move(*leaf));
                }
            }
        }
        return cached->second;
    }

    Capability capability(const Leaf& leaf, const std::optional<Parent>& parent) const {
        std::vector<std::string> path;
        // The path holds the container code then the property code when nested, or just the
        // property code; isBlocked reads its front and back.
        if (parent) path.push_back(parent->code);
        path.push_back(leaf.code);
        std::optional<std::string> container;
        if (parent) container = parent->name;
        return Capability(app_, leaf.name, std::move(container), leaf.summary,
                          Capability::Operation::property(std::move(path)), leaf.value);
    }

    // Held by reference, so the reader must not outlive the app and enumerations it was given;
    // capabilities uses it only as a temporary.
    const Capability::App& app_;
    const Enumerations& enumerations_;
    Classes classes_;
    std::unordered_map<std::string, std::vector<Leaf>> leaves_;
};

// Data starting with either UTF-16 byte order mark is refused before parsing.
bool startsWithByteOrderMark(const Bytes& data) {
    return data.size() >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
}

// The marker anywhere in the bytes refuses the whole document, even inside a comment or text.
bool declaresEntity(const Bytes& data) {
    constexpr std::string_view marker = "<!ENTITY";
    return std::search(data.begin(), data.end(), marker.begin(), marker.end()) != data.end();
}

} // namespace

std::vector<Capability> capabilities(const Bytes& data, const Capability::App& app) {
    // These checks read only the raw bytes, so refused data is never parsed.
    if (data.size() > maxDataSize || startsWithByteOrderMark(data) || declaresEntity(data)) return {};

    // Without parse_doctype the document type declaration is skipped whole, and pugixml
    // never loads external entities; only the predefined and character references expand.
    pugi::xml_document document;
    // A document pugixml cannot load gives no capabilities at all.
    if (!document.load_buffer(data.data(), data.size(), pugi::parse_default)) return {};
    auto root = document.document_element();
    if (!root) return {};

    // Enumerations are read first, because both commands and properties look up their types in
    // them.
    auto enumerations = enumerationsOf(root);
    Collected collected;
    for (auto& command : commandsOf(root, app, enumerations)) collected.add(std::move(command));
    // Properties go into the same Collected after the commands, so the cap and the id check cover
    // both.
    PropertyReader(root, app, enumerations).collect(collected);
    return collected.take();
}

} // namespace kivo::SdefReader
