#include "install/runProgress.h"

#include "install/payload.h"

RunProgress& Progress() {
  static RunProgress progress;
  return progress;
}

std::uint64_t WorkOf(const PayloadContent& content) {
  std::uint64_t work = content.ArchiveSize;
  for (const ZipEntry& entry : content.Entries) work += entry.Size;
  return work;
}
