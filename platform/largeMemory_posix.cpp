#include <sys/mman.h>

#include <cstdlib>
#include <new>

#include "platform/largeMemory.h"

namespace {
// The size of a large page where transparent huge pages serve them (x86-64, most ARM).
constexpr std::size_t kLargePage = 2 * 1024 * 1024;
}  // namespace

void LargeMemoryRelease::operator()(std::uint8_t* block) const { std::free(block); }

LargeMemory AllocateLarge(std::size_t size) {
  if (size < kLargePage) {
    auto* block = static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size));
    if (!block) throw std::bad_alloc();
    return LargeMemory(block);
  }
  const std::size_t rounded = (size + kLargePage - 1) / kLargePage * kLargePage;
  auto* block = static_cast<std::uint8_t*>(std::aligned_alloc(kLargePage, rounded));
  if (!block) throw std::bad_alloc();
  ::madvise(block, rounded, MADV_HUGEPAGE);  // a hint: the system may say no
  return LargeMemory(block);
}
