#pragma once
// Reading the property path out of a reference to an object's property, for the hosts of scriptable apps that
// answer the standard get-data and set-data events.
#include "Platform/AppleEventDescriptor.h"

#include <optional>
#include <vector>

namespace kivo::PropertyReference {

// The property codes a reference names, outermost first; empty for the application itself (the
// null descriptor). None for anything but a chain of property references.
std::optional<std::vector<FourCharCode>> propertyPath(const AppleEventDescriptor& reference);

} // namespace kivo::PropertyReference
