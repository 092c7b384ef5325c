#pragma once
// One action of a scriptable app, read from its scripting definition: which app performs
// it, what it is called, which Apple-event operation it sends and what value it takes.
#include "Platform/TaggedUnion.h"
#include "Platform/Url.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kivo {

class Capability {
public:
    struct App {
        std::string name;      // display name used in titles
        std::string bundleID;
        Url url;               // the bundle the scripting definition was read from

        friend bool operator==(const App&, const App&) = default;
    };

    struct Enumerator {
        std::string name;
        std::string code;  // four-character enumerator code

        friend bool operator==(const Enumerator&, const Enumerator&) = default;
    };

    // Operation's cases, apart so that its base can name them.
    struct OperationCases {
        struct Command {
            std::string event;                     // event class code followed by event id code
            std::optional<std::string> parameter;  // keyword the value travels in, when present
            friend bool operator==(const Command&, const Command&) = default;
        };
        struct Property {
            std::vector<std::string> path;  // property codes, outermost first
            friend bool operator==(const Property&, const Property&) = default;
        };
        using Variant = std::variant<Command, Property>;
    };

    class Operation : public OperationCases, public TaggedUnion<Operation, OperationCases::Variant> {
    public:
        using TaggedUnion::TaggedUnion;
        static Operation command(std::string event, std::optional<std::string> parameter) {
            return Command{std::move(event), std::move(parameter)};
        }
        static Operation property(std::vector<std::string> path) { return Property{std::move(path)}; }

        // The event for a command, the path codes joined with "." for a property.
        std::string key() const;
        std::size_t hash() const;
    };

    // Value's cases, apart so that its base can name them.
    struct ValueCases {
        struct Enumeration {
            std::vector<Enumerator> enumerators;  // in the definition's order, never empty
            friend bool operator==(const Enumeration&, const Enumeration&) = default;
        };
        struct Boolean {
            friend bool operator==(const Boolean&, const Boolean&) = default;
        };
        struct Integer {  // a whole number that fits in 32 bits
            friend bool operator==(const Integer&, const Integer&) = default;
        };
        using Variant = std::variant<Enumeration, Boolean, Integer>;
    };

    class Value : public ValueCases, public TaggedUnion<Value, ValueCases::Variant> {
    public:
        using TaggedUnion::TaggedUnion;
        static Value enumeration(std::vector<Enumerator> enumerators) { return Enumeration{std::move(enumerators)}; }
        static Value boolean() { return Boolean{}; }
        static Value integer() { return Integer{}; }

        std::size_t hash() const;
    };

    Capability(App app, std::string name, std::optional<std::string> container, std::string summary,
               Operation operation, std::optional<Value> value);

    const App& app() const { return app_; }
    const std::string& name() const { return name_; }
    // The property holding this one, for a property read one level below the application class.
    const std::optional<std::string>& container() const { return container_; }
    const std::string& summary() const { return summary_; }
    const Operation& operation() const { return operation_; }
    const std::optional<Value>& value() const { return value_; }

    // "capability." + bundle id + "/" + operation key; also the id of the capability's command.
    std::string id() const;
    std::string term() const;
    std::string title() const;

    // Capitalises the first character of each space-separated word; other characters stay.
    static std::string titled(std::string_view text);
    // Lower-cased maximal runs of letters and numbers: the one tokenizer of capability
    // matching, so that the reader, the query and the resolver agree on words.
    static std::vector<std::string> words(std::string_view text);

    std::size_t hash() const;
    friend bool operator==(const Capability&, const Capability&) = default;

private:
    App app_;
    std::string name_;
    std::optional<std::string> container_;
    std::string summary_;
    Operation operation_;
    std::optional<Value> value_;
};

} // namespace kivo

template <>
struct std::hash<kivo::Capability::App> {
    std::size_t operator()(const kivo::Capability::App& app) const;
};
template <>
struct std::hash<kivo::Capability::Enumerator> {
    std::size_t operator()(const kivo::Capability::Enumerator& enumerator) const;
};
template <>
struct std::hash<kivo::Capability::Operation> {
    std::size_t operator()(const kivo::Capability::Operation& operation) const { return operation.hash(); }
};
template <>
struct std::hash<kivo::Capability::Value> {
    std::size_t operator()(const kivo::Capability::Value& value) const { return value.hash(); }
};
template <>
struct std::hash<kivo::Capability> {
    std::size_t operator()(const kivo::Capability& capability) const { return capability.hash(); }
};
