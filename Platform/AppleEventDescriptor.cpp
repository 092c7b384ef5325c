#include "Platform/AppleEventDescriptor.h"

#include <ostream>

namespace kivo {

namespace {

using D = AppleEventDescriptor;

std::string codeText(FourCharCode code) {
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        unsigned char byte = static_cast<unsigned char>(code >> shift);
        text += (byte >= 0x20 && byte < 0x7f) ? static_cast<char>(byte) : '?';
    }
    return text + "'";
}

void writeKeyed(std::ostream& out, const D::Keyed& keyed) {
    out << "{";
    bool first = true;
    for (const auto& [keyword, value] : keyed) {
        out << (first ? "" : ", ") << codeText(keyword) << ": " << value;
        first = false;
    }
    out << "}";
}

} // namespace

FourCharCode AppleEventDescriptor::descriptorType() const {
    struct {
        FourCharCode operator()(const Null&) const { return code("null"); }
        FourCharCode operator()(const Boolean& b) const {
            if (!b.dataless) return code("bool");
            return b.value ? code("true") : code("fals");
        }
        FourCharCode operator()(const Integer&) const { return code("long"); }
        FourCharCode operator()(const Enumerated&) const { return code("enum"); }
        FourCharCode operator()(const Type&) const { return code("type"); }
        FourCharCode operator()(const String&) const { return code("utf8"); }
        FourCharCode operator()(const Record& r) const { return r.type; }
        FourCharCode operator()(const List&) const { return code("list"); }
        FourCharCode operator()(const Event&) const { return code("aevt"); }
    } typeOf;
    return std::visit(typeOf, value_);
}

std::optional<bool> AppleEventDescriptor::booleanValue() const {
    if (auto b = getIf<Boolean>()) return b->value;
    return std::nullopt;
}

std::optional<std::int32_t> AppleEventDescriptor::int32Value() const {
    if (auto n = getIf<Integer>()) return n->value;
    return std::nullopt;
}

std::optional<FourCharCode> AppleEventDescriptor::enumCodeValue() const {
    if (auto e = getIf<Enumerated>()) return e->value;
    if (auto t = getIf<Type>()) return t->value;
    return std::nullopt;
}

std::optional<std::string> AppleEventDescriptor::stringValue() const {
    if (auto s = getIf<String>()) return s->value;
    return std::nullopt;
}

std::optional<AppleEventDescriptor> AppleEventDescriptor::parameter(FourCharCode keyword) const {
    const Keyed* keyed = nullptr;
    if (auto event = getIf<Event>()) keyed = &event->parameters;
    if (auto record = getIf<Record>()) keyed = &record->fields;
    if (!keyed) return std::nullopt;
    auto found = keyed->find(keyword);
    if (found == keyed->end()) return std::nullopt;
    return found->second;
}

void AppleEventDescriptor::setParameter(FourCharCode keyword, AppleEventDescriptor value) {
    if (auto event = getIf<Event>()) event->parameters.insert_or_assign(keyword, std::move(value));
    if (auto record = getIf<Record>()) record->fields.insert_or_assign(keyword, std::move(value));
}

std::optional<AppleEventDescriptor> AppleEventDescriptor::coerced(FourCharCode type) const {
    if (type == descriptorType()) return *this;
    if (auto record = getIf<Record>()) {
        // Only record types take a record's fields; a record never becomes a number or text.
        if (type == code("reco") || type == code("obj ")) return Record{type, record->fields};
    }
    return std::nullopt;
}

std::ostream& operator<<(std::ostream& out, const AppleEventDescriptor& descriptor) {
    struct {
        std::ostream& out;
        void operator()(const D::Null&) const { out << "null"; }
        void operator()(const D::Boolean& b) const {
            out << (b.dataless ? "" : "bool ") << (b.value ? "true" : "false");
        }
        void operator()(const D::Integer& n) const { out << "long " << n.value; }
        void operator()(const D::Enumerated& e) const { out << "enum " << codeText(e.value); }
        void operator()(const D::Type& t) const { out << "type " << codeText(t.value); }
        void operator()(const D::String& s) const { out << "utf8 \"" << s.value << "\""; }
        void operator()(const D::Record& r) const {
            out << codeText(r.type) << " ";
            writeKeyed(out, r.fields);
        }
        void operator()(const D::List& l) const {
            out << "[";
            for (std::size_t i = 0; i < l.items.size(); ++i) out << (i == 0 ? "" : ", ") << l.items[i];
            out << "]";
        }
        void operator()(const D::Event& e) const {
            out << "event " << codeText(e.eventClass) << codeText(e.eventID) << " to " << e.target
                << " return " << e.returnID << " transaction " << e.transactionID << " ";
            writeKeyed(out, e.parameters);
        }
    } write{out};
    std::visit(write, descriptor.variant());
    return out;
}

} // namespace kivo
