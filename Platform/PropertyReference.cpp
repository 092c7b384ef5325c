/*
 * Walks a chain of object-specifier records from the given reference out to the null descriptor
 * and collects each property code. It then reverses them so the outermost property comes first. A
 * link that is not a property specifier (class obj , want type prop, form prop, a type as seld,
 * and a from) makes the whole result nullopt.
 */
#include "Platform/PropertyReference.h"

#include <algorithm>

namespace kivo::PropertyReference {

std::optional<std::vector<FourCharCode>> propertyPath(const AppleEventDescriptor& reference) {
    using D = AppleEventDescriptor;
    // Property references nest innermost first; the chain ends at the application, the null descriptor.
    std::vector<FourCharCode> path;
    const D* current = &reference;
    while (!current->getIf<D::Null>()) {
        const auto* record = current->getIf<D::Record>();
        if (!record || record->type != D::code("obj ")) return std::nullopt;
        auto field = [&](const char* keyword) -> const D* {
            auto found = record->fields.find(D::code(keyword));
            return found == record->fields.end() ? nullptr : &found->second;
        };
        const D* want = field("want");
        const D* form = field("form");
        const D* seld = field("seld");
        const D* from = field("from");
        if (!want || !form || !seld || !from || *want != D::type(D::code("prop")) ||
            *form != D::enumerated(D::code("prop")) || !seld->getIf<D::Type>()) {
            return std::nullopt;
        }
        // Each step moves one level outward. For property b of property a of the application, the
        // walk gathers b and then a, and the reverse at the end gives a, b.
        path.push_back(seld->getIf<D::Type>()->value);
        current = from;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace kivo::PropertyReference
