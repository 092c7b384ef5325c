#include "Platform/Linux/FreeHeap.h"

#include <malloc.h>

namespace kivo::FreeHeap {

// Every arena, not only the main one: a padding of 0 keeps nothing spare at the top.
bool release() { return ::malloc_trim(0) == 1; }

} // namespace kivo::FreeHeap
