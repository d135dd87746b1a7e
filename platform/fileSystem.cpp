// What both platform sides of the file layer share: its French error texts, and the
// reading of reparse-point tags.
#include "platform/fileSystemErrors.h"

#include "platform/appError.h"
#include "platform/fileSystem.h"

namespace fsys {

bool IsLinkReparseTag(std::uint32_t tag) {
  // The name-surrogate bit marks the points that stand for another named place.
  constexpr std::uint32_t kNameSurrogate = 0x20000000;
  return tag == 0 || (tag & kNameSurrogate) != 0;
}

bool IsWithin(const std::u16string& path, const std::u16string& folder) {
  // The folder without its final separators, but for a root's ("C:\", "/").
  std::u16string base = folder;
  while (base.size() > 1 && base.back() == PathSep && !(base.size() == 3 && base[1] == u':')) base.pop_back();
  if (path.size() < base.size()) return false;
  if (path.size() > base.size() && base.back() != PathSep && path[base.size()] != PathSep) return false;
  return SamePath(path.substr(0, base.size()), base);
}

void ThrowFileError(FileOperation operation, const std::u16string& path, const std::u16string& cause) {
  const char16_t* pattern = u"";
  switch (operation) {
    case FileOperation::Create:
      pattern = u"Impossible de créer le fichier \"%s\".";
      break;
    case FileOperation::Open:
      pattern = u"Impossible d'ouvrir le fichier \"%s\".";
      break;
    case FileOperation::Write:
      pattern = u"Erreur d'écriture dans le fichier \"%s\".";
      break;
    case FileOperation::Read:
      pattern = u"Erreur de lecture du fichier \"%s\".";
      break;
    case FileOperation::Close:
      pattern = u"Erreur à la fermeture du fichier \"%s\".";
      break;
  }
  std::u16string message = FillIn(pattern, path);
  if (!cause.empty()) message += u" " + cause;
  throw AppError(message);
}

}  // namespace fsys
