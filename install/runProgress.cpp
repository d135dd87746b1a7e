#include "install/runProgress.h"

#include "install/payload.h"

RunProgress& Progress() {
  static RunProgress progress;
  return progress;
}

std::uint64_t WorkOf(const PayloadContent& content) {
  // Putting a file in place costs about what unpacking a few kilobytes does.
  constexpr std::uint64_t kCommitShare = 4096;
  std::uint64_t work = 0;
  for (const ZipEntry& entry : content.Entries) work += entry.Size + kCommitShare;
  return work;
}
