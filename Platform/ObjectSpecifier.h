#pragma once
// Reading the property path out of an object specifier, for the hosts of scriptable apps that
// answer the standard get-data and set-data events.
#include "Platform/AppleEventDescriptor.h"

#include <optional>
#include <vector>

namespace kivo::ObjectSpecifier {

// The property codes a specifier names, outermost first; empty for the application itself (the
// null descriptor). None for anything but a chain of property specifiers.
std::optional<std::vector<FourCharCode>> propertyPath(const AppleEventDescriptor& specifier);

} // namespace kivo::ObjectSpecifier
