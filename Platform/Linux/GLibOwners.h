#pragma once
// unique_ptr owners of GLib's reference-counted objects and errors, for the backends that call GIO.
#include <glib-object.h>

#include <memory>

namespace kivo {

struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectRelease>;

struct GErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorRelease>;

} // namespace kivo
