#pragma once
// A shared library opened on first use, for parts that only some runs need, so that starting the
// app does not load and relocate them. A bare file name is looked up as the dynamic loader does for
// the program: its run path first (the program's own folder), then the system's folders.
#include <mutex>
#include <string>

namespace kivo {

class LoadableModule {
public:
    explicit LoadableModule(std::string file) : file_(std::move(file)) {}
    LoadableModule(const LoadableModule&) = delete;
    LoadableModule& operator=(const LoadableModule&) = delete;

    // The address of `name`, opening the library on the first call; nullptr when the library or the
    // name is missing, with the loader's reason in error(). Safe from several threads.
    void* symbol(const char* name);
    template <class Function>
    Function* function(const char* name) {
        return reinterpret_cast<Function*>(symbol(name));
    }
    std::string error() const;
    const std::string& file() const { return file_; }

private:
    std::string file_;
    mutable std::mutex mutex_;
    // Never closed: code of a library may still run in a thread or a destructor at exit.
    void* handle_ = nullptr;
    bool tried_ = false;
    std::string error_;
};

} // namespace kivo
