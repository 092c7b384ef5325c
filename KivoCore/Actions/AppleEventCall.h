#pragma once
// One ready action of a scriptable app: the receiving app, the operation to perform,
// and the value to send with it (absent for a command without a value).
#include "KivoCore/Capabilities/Capability.h"
#include "Platform/TaggedUnion.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace kivo {

struct AppleEventCall {
    // Value's cases, apart so that its base can name them.
    struct ValueCases {
        struct Boolean {
            bool value;
            friend bool operator==(const Boolean&, const Boolean&) = default;
        };
        struct Integer {
            std::int32_t value;
            friend bool operator==(const Integer&, const Integer&) = default;
        };
        struct Enumerator {
            std::string code;  // four-character enumerator code
            friend bool operator==(const Enumerator&, const Enumerator&) = default;
        };
        // The opposite of the current Boolean, which the sender reads first.
        struct Flipped {
            friend bool operator==(const Flipped&, const Flipped&) = default;
        };
        using Variant = std::variant<Boolean, Integer, Enumerator, Flipped>;
    };

    class Value : public ValueCases, public TaggedUnion<Value, ValueCases::Variant> {
    public:
        using TaggedUnion::TaggedUnion;
        static Value boolean(bool value) { return Boolean{value}; }
        static Value integer(std::int32_t value) { return Integer{value}; }
        static Value enumerator(std::string code) { return Enumerator{std::move(code)}; }
        static Value flipped() { return Flipped{}; }

        std::size_t hash() const;
    };

    Capability::App app;
    Capability::Operation operation;
    std::optional<Value> value;

    // A copy sending `newValue`, to the same app and operation.
    AppleEventCall with(Value newValue) const { return {app, operation, std::move(newValue)}; }

    std::size_t hash() const;
    friend bool operator==(const AppleEventCall&, const AppleEventCall&) = default;
};

} // namespace kivo

template <>
struct std::hash<kivo::AppleEventCall::Value> {
    std::size_t operator()(const kivo::AppleEventCall::Value& value) const { return value.hash(); }
};
template <>
struct std::hash<kivo::AppleEventCall> {
    std::size_t operator()(const kivo::AppleEventCall& call) const { return call.hash(); }
};
