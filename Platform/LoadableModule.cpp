/*
 * Opens the library once under a lock and looks up names in it, keeping the latest failure reason
 * for error().
 */
#include "Platform/LoadableModule.h"

#include <dlfcn.h>

namespace kivo {

void* LoadableModule::symbol(const char* name) {
    std::lock_guard lock(mutex_);
    // tried_ makes a failed open final: later calls return nullptr without trying again.
    if (!tried_) {
        tried_ = true;
        handle_ = dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* reason = dlerror();
            error_ = reason ? reason : file_ + ": cannot be opened";
        }
    }
    if (!handle_) return nullptr;
    dlerror();
    void* address = dlsym(handle_, name);
    if (!address) {
        const char* reason = dlerror();
        error_ = reason ? reason : file_ + ": no " + name;
    }
    return address;
}

std::string LoadableModule::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

} // namespace kivo
