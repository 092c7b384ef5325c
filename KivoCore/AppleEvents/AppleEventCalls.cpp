/*
 * Builds Apple events for an AppleEventCall and reads their replies. A property call becomes a
 * core/setd event whose direct object is a specifier built from the property path. A command call
 * takes its class and ID from the first and last four characters of its name. reading builds the
 * core/getd counterpart, and failure and boolean decode a reply.
 */
#include "KivoCore/AppleEvents/AppleEventCalls.h"

namespace kivo {

namespace {

using D = AppleEventDescriptor;
constexpr FourCharCode directObject = D::code("----");

struct ValueDescriptor {
    // Empty optional: no value descriptor; `impossible`: the call can build no event at all.
    std::optional<D> descriptor;
    bool impossible = false;
};

ValueDescriptor valueDescriptor(const std::optional<AppleEventCall::Value>& value) {
    using Value = AppleEventCall::Value;
    if (!value) return {};
    if (auto b = value->getIf<Value::Boolean>()) return {D::boolean(b->value)};
    if (auto n = value->getIf<Value::Integer>()) return {D::integer(n->value)};
    if (auto e = value->getIf<Value::Enumerator>()) return {D::enumerated(AppleEventCalls::code(e->code))};
    return {std::nullopt, true};  // flipped: the current value has to be read first
}

// Gives the whole text when it has four or fewer characters.
std::string_view lastFour(std::string_view text) { return text.size() > 4 ? text.substr(text.size() - 4) : text; }

} // namespace

// Gives nothing when the value cannot be encoded, when a property call has no value, or when the
// path yields no specifier.
std::optional<AppleEventDescriptor> AppleEventCalls::event(const AppleEventCall& call, std::int32_t pid) {
    auto value = valueDescriptor(call.value);
    if (value.impossible) return std::nullopt;

    if (auto property = call.operation.getIf<Capability::Operation::Property>()) {
        if (!value.descriptor) return std::nullopt;
        auto target = specifier(property->path);
        if (!target) return std::nullopt;
        D event = D::event(code("core"), code("setd"), pid);
        event.setParameter(directObject, std::move(*target));
        event.setParameter(code("data"), std::move(*value.descriptor));
        return event;
    }

    // Any operation that is not a Property is taken here to hold a Command.
    const auto& command = std::get<Capability::Operation::Command>(call.operation.variant());
    std::string_view name = command.event;
    D event = D::event(code(name.substr(0, 4)), code(lastFour(name)), pid);
    // A value with no keyword to travel in is left out rather than guessed into the direct parameter.
    if (value.descriptor && command.parameter) {
        event.setParameter(code(*command.parameter), std::move(*value.descriptor));
    }
    return event;
}

std::optional<AppleEventDescriptor> AppleEventCalls::reading(const AppleEventCall& call, std::int32_t pid) {
    auto property = call.operation.getIf<Capability::Operation::Property>();
    if (!property) return std::nullopt;
    auto target = specifier(property->path);
    if (!target) return std::nullopt;
    D event = D::event(code("core"), code("getd"), pid);
    event.setParameter(directObject, std::move(*target));
    return event;
}

// Nests one property specifier per element, starting from the null descriptor, so ["a", "b"] gives
// property b of property a. An empty path gives the null descriptor, and a failed coercion gives
// nothing.
std::optional<AppleEventDescriptor> AppleEventCalls::specifier(const std::vector<std::string>& path) {
    std::optional<D> container = D::null();
    for (const auto& element : path) {
        if (!container) return std::nullopt;
        D record = D::record({
            {code("want"), D::type(code("prop"))},
            {code("form"), D::enumerated(code("prop"))},
            {code("seld"), D::type(code(element))},
            {code("from"), std::move(*container)},
        });
        container = record.coerced(code("obj "));
    }
    return container;
}

// A reply fails only with a nonzero errn that reads as a 32-bit integer; missing errs text becomes
// empty.
std::optional<AppleEventCalls::Failure> AppleEventCalls::failure(const AppleEventDescriptor& reply) {
    auto errn = reply.parameter(code("errn"));
    std::int32_t number = errn ? errn->int32Value().value_or(0) : 0;
    if (number == 0) return std::nullopt;
    auto errs = reply.parameter(code("errs"));
    return Failure{number, errs ? errs->stringValue().value_or("") : ""};
}

// Accepts only a bool, true or fals direct object; an error reply or other type gives nothing.
std::optional<bool> AppleEventCalls::boolean(const AppleEventDescriptor& reply) {
    if (failure(reply)) return std::nullopt;
    auto direct = reply.parameter(directObject);
    if (!direct) return std::nullopt;
    FourCharCode type = direct->descriptorType();
    if (type != code("bool") && type != code("true") && type != code("fals")) return std::nullopt;
    return direct->booleanValue();
}

} // namespace kivo
