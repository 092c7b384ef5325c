#pragma once
// An Apple-event descriptor as a plain value: the few kinds of data that scriptable-app
// events carry (Booleans, integers, codes, text, records, lists and whole events).
#include "Platform/TaggedUnion.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kivo {

using FourCharCode = std::uint32_t;

class AppleEventDescriptor;

// AppleEventDescriptor's cases, apart so that its base can name them.
struct AppleEventDescriptorCases {
    // Each byte shifts the number left by 8 bits; bytes pushed out of the top are lost,
    // so a longer text keeps only its last four bytes and the empty text is 0.
    static constexpr FourCharCode code(std::string_view text) {
        FourCharCode result = 0;
        for (char c : text) result = (result << 8) | static_cast<unsigned char>(c);
        return result;
    }

    // Keyword → descriptor, ordered by keyword so that equal content compares equal
    // whatever order it was set in.
    using Keyed = std::map<FourCharCode, AppleEventDescriptor>;

    struct Null {
        friend bool operator==(const Null&, const Null&) = default;
    };
    struct Boolean {
        bool value;
        // The data-less "true"/"fals" form, which some apps reply with in place of "bool".
        bool dataless = false;
        friend bool operator==(const Boolean&, const Boolean&) = default;
    };
    struct Integer {
        std::int32_t value;
        friend bool operator==(const Integer&, const Integer&) = default;
    };
    struct Enumerated {
        FourCharCode value;
        friend bool operator==(const Enumerated&, const Enumerated&) = default;
    };
    struct Type {
        FourCharCode value;
        friend bool operator==(const Type&, const Type&) = default;
    };
    struct String {
        std::string value;  // UTF-8
        friend bool operator==(const String&, const String&) = default;
    };
    struct Record {
        FourCharCode type = code("reco");  // "obj " once coerced to an object specifier
        Keyed fields = {};
        friend bool operator==(const Record&, const Record&);
    };
    struct List {
        std::vector<AppleEventDescriptor> items;
        friend bool operator==(const List&, const List&);
    };
    struct Event {
        FourCharCode eventClass;
        FourCharCode eventID;
        std::int32_t target;  // identifier of the process the event is addressed to
        std::int16_t returnID = autoGenerateReturnID;
        std::int32_t transactionID = anyTransactionID;
        Keyed parameters = {};
        friend bool operator==(const Event&, const Event&);
    };
    using Variant = std::variant<Null, Boolean, Integer, Enumerated, Type, String, Record, List, Event>;

    static constexpr std::int16_t autoGenerateReturnID = -1;
    static constexpr std::int32_t anyTransactionID = 0;
};

class AppleEventDescriptor : public AppleEventDescriptorCases,
                             public TaggedUnion<AppleEventDescriptor, AppleEventDescriptorCases::Variant> {
public:
    using TaggedUnion::TaggedUnion;
    AppleEventDescriptor() : TaggedUnion(Null{}) {}

    static AppleEventDescriptor null() { return Null{}; }
    static AppleEventDescriptor boolean(bool value) { return Boolean{value}; }
    static AppleEventDescriptor trueOrFalse(bool value) { return Boolean{value, true}; }
    static AppleEventDescriptor integer(std::int32_t value) { return Integer{value}; }
    static AppleEventDescriptor enumerated(FourCharCode value) { return Enumerated{value}; }
    static AppleEventDescriptor type(FourCharCode value) { return Type{value}; }
    static AppleEventDescriptor string(std::string value) { return String{std::move(value)}; }
    static AppleEventDescriptor record(Keyed fields = {}) { return Record{code("reco"), std::move(fields)}; }
    static AppleEventDescriptor list(std::vector<AppleEventDescriptor> items) { return List{std::move(items)}; }
    // An event addressed to a process, with a generated return id and any transaction.
    static AppleEventDescriptor event(FourCharCode eventClass, FourCharCode eventID, std::int32_t targetPID) {
        return Event{eventClass, eventID, targetPID};
    }

    using TaggedUnion::getIf;
    template <typename T> T* getIf() { return std::get_if<T>(&value_); }

    // "null", "bool" (or "true"/"fals"), "long", "enum", "type", "utf8", the record's
    // type, "list" or "aevt".
    FourCharCode descriptorType() const;

    std::optional<bool> booleanValue() const;
    std::optional<std::int32_t> int32Value() const;
    std::optional<FourCharCode> enumCodeValue() const;  // of an enumerated or type descriptor
    std::optional<std::string> stringValue() const;

    // A parameter of an event or a field of a record; none for other kinds or a missing keyword.
    std::optional<AppleEventDescriptor> parameter(FourCharCode keyword) const;
    // Sets a parameter of an event or a field of a record; other kinds have no keywords and
    // are left as they are.
    void setParameter(FourCharCode keyword, AppleEventDescriptor value);

    // The same data as another descriptor type: any descriptor as its own type, and a record
    // as another record type such as "obj ". None where no such coercion exists.
    std::optional<AppleEventDescriptor> coerced(FourCharCode type) const;
};

// Written out here, where the descriptor they hold is complete: clang does not default them
// inside the class.
inline bool operator==(const AppleEventDescriptor::Record& a, const AppleEventDescriptor::Record& b) {
    return a.type == b.type && a.fields == b.fields;
}
inline bool operator==(const AppleEventDescriptor::List& a, const AppleEventDescriptor::List& b) {
    return a.items == b.items;
}
inline bool operator==(const AppleEventDescriptor::Event& a, const AppleEventDescriptor::Event& b) {
    return a.eventClass == b.eventClass && a.eventID == b.eventID && a.target == b.target &&
           a.returnID == b.returnID && a.transactionID == b.transactionID && a.parameters == b.parameters;
}

// A readable form for test failure messages and debugging, codes shown as 'text'.
std::ostream& operator<<(std::ostream& out, const AppleEventDescriptor& descriptor);

} // namespace kivo
