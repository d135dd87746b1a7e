/*
 * Sends each shortcut request to one static, replaceable writer; when that writer is empty, the
 * platform's writer takes the request instead.
 */
#include "install/shortcut.h"

#include <utility>

namespace {
ShortcutWriter& Writer() {
  static ShortcutWriter writer;
  return writer;
}
}  // namespace

// The previous writer is returned so a test can put it back.
ShortcutWriter SetShortcutWriter(ShortcutWriter writer) { return std::exchange(Writer(), std::move(writer)); }

void CreateShortcut(const std::u16string& target, const std::u16string& linkFile, const std::u16string& description,
                    const std::u16string& arguments, const std::u16string& workingDir) {
  const ShortcutRequest request{target, linkFile, description, arguments, workingDir};
  if (Writer())
    Writer()(request);
  else
    WritePlatformShortcut(request);
}
