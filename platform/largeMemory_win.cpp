// Windows gives large pages only to accounts with the right to lock memory: plain pages
// here.
#include <cstdlib>
#include <new>

#include "platform/largeMemory.h"

void LargeMemoryRelease::operator()(std::uint8_t* block) const { std::free(block); }

LargeMemory AllocateLarge(std::size_t size) {
  auto* block = static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size));
  if (!block) throw std::bad_alloc();
  return LargeMemory(block);
}
