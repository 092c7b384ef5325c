#pragma once
// Whether Kivo starts when the user signs in: reads the registration of the running app as a
// login item, registers it and removes it, and opens the place where the user manages such items.
#include "Platform/Error.h"

#include <string>
#include <string_view>

namespace kivo {

enum class LoginItemStatus { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };

// A failed change; its message says what could not be done and why.
class LoginItemError : public Error {
public:
    using Error::Error;
};

class LoginItemService {
public:
    virtual ~LoginItemService() = default;

    // Reads the registration as it stands now; quick enough for the main thread.
    virtual LoginItemStatus status() const = 0;
    // Registers the running app. Throws LoginItemError.
    virtual void registerItem() = 0;
    // Removes the registration; may block, so it is called off the main thread. Throws LoginItemError.
    virtual void unregisterItem() = 0;
    // Shows the user where login items are managed.
    virtual void openSystemSettingsLoginItems() = 0;
};

} // namespace kivo
