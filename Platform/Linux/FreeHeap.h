#pragma once
// Hands the pages the allocator holds free back to the system. glibc keeps what a thread freed
// in that thread's arena, and the scene graph's render thread frees many large buffers between
// showings of the panel; without this they stay counted in the resident size all day.
namespace kivo::FreeHeap {

// True when any memory was given back.
bool release();

} // namespace kivo::FreeHeap
