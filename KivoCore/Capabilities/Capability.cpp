/*
 * Gives a scriptable-app action its identity, display text and hash. id joins the bundle id with
 * the operation key, and term and title build display names through titled. words splits text into
 * lower-cased runs of letters and numbers. The hash functions fold every field into one seed,
 * including the active case of Operation and Value.
 */
#include "KivoCore/Capabilities/Capability.h"

#include "Platform/Hash.h"
#include "Platform/Text.h"

namespace kivo {

namespace {

// There is one overload per variant case for hashCase; cases with no fields add nothing of their
// own to the seed.
void appendCase(std::size_t& seed, const Capability::Operation::Command& c) {
    hashAppend(seed, c.event);
    hashAppend(seed, c.parameter);
}
void appendCase(std::size_t& seed, const Capability::Operation::Property& c) { hashAppend(seed, c.path); }
void appendCase(std::size_t& seed, const Capability::Value::Enumeration& c) { hashAppend(seed, c.enumerators); }
void appendCase(std::size_t&, const Capability::Value::Boolean&) {}
void appendCase(std::size_t&, const Capability::Value::Integer&) {}

template <typename Variant>
std::size_t hashCase(const Variant& value) {
    return hashVariant(value, [](std::size_t& seed, const auto& c) { appendCase(seed, c); });
}

} // namespace

std::string Capability::Operation::key() const {
    // A command's key is its event code unchanged.
    if (auto command = getIf<Command>()) return command->event;
    const auto& path = std::get<Property>(value_).path;
    std::string key;
    // A path of "a", "b", "c" gives "a.b.c", and an empty path gives an empty key.
    for (std::size_t i = 0; i < path.size(); ++i) key += (i == 0 ? "" : ".") + path[i];
    return key;
}

std::size_t Capability::Operation::hash() const { return hashCase(value_); }
std::size_t Capability::Value::hash() const { return hashCase(value_); }

Capability::Capability(App app, std::string name, std::optional<std::string> container, std::string summary,
                       Operation operation, std::optional<Value> value)
    : app_(std::move(app)), name_(std::move(name)), container_(std::move(container)), summary_(std::move(summary)),
      operation_(std::move(operation)), value_(std::move(value)) {}

// For example, bundle id "x.y" and key "a.b" give "capability.x.y/a.b".
std::string Capability::id() const { return "capability." + app_.bundleID + "/" + operation_.key(); }

std::string Capability::term() const {
    // Gives just the name, or "Name of Container", with both parts titled.
    if (!container_) return titled(name_);
    return titled(name_) + " of " + titled(*container_);
}

std::string Capability::title() const { return app_.name + ": " + term(); }

std::string Capability::titled(std::string_view text) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        // Only plain spaces split words. Repeated spaces leave empty pieces that are skipped, so
        // the output has single spaces and none at either end.
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) {
            std::string_view word = text.substr(start, end - start);
            // The first grapheme rather than the first byte, so a letter with a combining mark is
            // upper-cased as a whole.
            std::string first = text::prefixGraphemes(word, 1);
            if (!out.empty()) out += ' ';
            // A name that is not UTF-8 comes back with U+FFFD in place of its first bytes;
            // such a word is kept as it is.
            if (!word.starts_with(first)) {
                out += word;
            } else {
                out += text::uppercased(first);
                out += word.substr(first.size());
            }
        }
        // At the last word, end + 1 passes the size and stops the loop.
        start = end + 1;
    }
    return out;
}

std::vector<std::string> Capability::words(std::string_view text) {
    std::vector<std::string> out;
    std::string current;
    // Each grapheme is judged by its first scalar, so a letter carrying combining marks stays in
    // its word. For example, "Wi-Fi 2.4GHz" gives "wi", "fi", "2", "4ghz".
    for (const auto& character : text::graphemes(text::lowercased(text))) {
        char32_t lead = text::toScalars(character).front();
        if (text::isLetter(lead) || text::isNumber(lead)) {
            current += character;
        } else if (!current.empty()) {
            out.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

// Folds the same fields, in a fixed order, that the defaulted operator== compares, so equal
// capabilities hash alike.
std::size_t Capability::hash() const {
    std::size_t seed = 0;
    hashAppend(seed, app_);
    hashAppend(seed, name_);
    hashAppend(seed, container_);
    hashAppend(seed, summary_);
    hashAppend(seed, operation_);
    hashAppend(seed, value_);
    return seed;
}

} // namespace kivo

// Name, bundle id and URL together, the same fields App's operator== compares.
std::size_t std::hash<kivo::Capability::App>::operator()(const kivo::Capability::App& app) const {
    std::size_t seed = 0;
    kivo::hashAppend(seed, app.name);
    kivo::hashAppend(seed, app.bundleID);
    kivo::hashAppend(seed, app.url);
    return seed;
}

std::size_t std::hash<kivo::Capability::Enumerator>::operator()(const kivo::Capability::Enumerator& e) const {
    std::size_t seed = 0;
    kivo::hashAppend(seed, e.name);
    kivo::hashAppend(seed, e.code);
    return seed;
}
