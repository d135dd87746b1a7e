// Memory for buffers of megabytes (a whole entry of an archive, inflated). Where the
// system can, it is backed by large pages: filling a buffer then costs a few page faults
// instead of thousands, which is much of what inflating a large entry costs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

struct LargeMemoryRelease {
  void operator()(std::uint8_t* block) const;
};
using LargeMemory = std::unique_ptr<std::uint8_t[], LargeMemoryRelease>;

// size bytes; throws std::bad_alloc when the system has none.
LargeMemory AllocateLarge(std::size_t size);
