#pragma once
// Counts every allocation the program makes, so that a benchmark can show where it makes none.
// It replaces the global operator new and delete: include it from one source file per program.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace kivo::bench {

inline std::atomic<std::size_t> allocations{0};

} // namespace kivo::bench

// GCC sees malloc in the replacement new and free in the replacement delete and calls them mismatched.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    kivo::bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
