#pragma once
// Small owners and reads over libatspi shared by the backend's element kinds. Every call here
// expects the session lock to be held.
#include <atspi/atspi.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kivo::atspi {

struct GErrorHolder {
    GError* error = nullptr;
    GErrorHolder() = default;
    GErrorHolder(const GErrorHolder&) = delete;
    GErrorHolder& operator=(const GErrorHolder&) = delete;
    ~GErrorHolder() {
        if (error) g_error_free(error);
    }
    GError** out() { return &error; }
    explicit operator bool() const { return error != nullptr; }
};

// An owned reference to a libatspi object.
class Ref {
public:
    Ref() = default;
    explicit Ref(AtspiAccessible* adopted) : object_(adopted) {}
    Ref(const Ref& other) : object_(other.object_) {
        if (object_) g_object_ref(object_);
    }
    Ref& operator=(Ref other) {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref() {
        if (object_) g_object_unref(object_);
    }
    AtspiAccessible* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    AtspiAccessible* object_ = nullptr;
};

std::string identityOf(AtspiAccessible* accessible);
AtspiRole role(AtspiAccessible* accessible);
std::vector<Ref> childrenOf(AtspiAccessible* accessible);
std::optional<std::string> nameOf(AtspiAccessible* accessible);
bool hasState(AtspiAccessible* accessible, AtspiStateType state);

} // namespace kivo::atspi
