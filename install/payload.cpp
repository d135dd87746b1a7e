#include "install/payload.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>
#include <system_error>
#include <vector>

#include "install/zipReader.h"
#include "platform/appError.h"
#include "platform/dataResource.h"
#include "util/utlStrings.h"

namespace {
// Bytes decoded at a time.
constexpr std::size_t kBlock = 1024 * 1024;

// The text of a resource without the line breaks that may end it.
std::string_view WithoutFinalLineBreaks(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

// The archive that a resource's text stands for, decoded where it is read. Only the
// text's first line is the archive: a line break inside it leaves a cut archive, found
// where it is read, so that the text, tens of megabytes, is never scanned beforehand.
class HexArchive final : public ArchiveBytes {
public:
  explicit HexArchive(const std::u16string& resourceName)
      : name_(resourceName), text_(WithoutFinalLineBreaks(ReadDataResource(resourceName))) {
    // A digit lost anywhere leaves an odd count: every byte after it would be misread.
    if (text_.size() % 2 != 0) Fail(u"un chiffre hexadécimal manque");
  }
  std::uint64_t Size() override { return text_.size() / 2; }
  // Decoded a block at a time, each block's text released once read: the text is read
  // once, so what the image keeps in memory stays within a block for each reader,
  // whatever the payload and its entries.
  std::size_t ReadAt(std::uint64_t offset, void* data, std::size_t size) override {
    if (offset >= Size()) return 0;
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, Size() - offset));
    auto* out = static_cast<std::uint8_t*>(data);
    for (std::size_t done = 0; done < n; done += kBlock) {
      const std::string_view part = text_.substr(2 * (offset + done), 2 * std::min(kBlock, n - done));
      if (HexLineToBytesInto(part, out + done) != part.size()) Fail(u"une fin de ligne la coupe, elle est tronquée");
      ReleaseDataResource(part);
    }
    return n;
  }

private:
  [[noreturn]] void Fail(const std::u16string& detail) const {
    throw ArchiveDamaged(u"Impossible de lire l'archive \"" + name_ + u"\" : " + detail + u".");
  }

  std::u16string name_;
  std::string_view text_;
};
}  // namespace

PayloadContent ReadPayloadContent(const std::u16string& resourceName) {
  HexArchive archive(resourceName);
  return {ZipReader(archive, resourceName).Entries()};
}

std::uint64_t PayloadContent::Bytes() const {
  std::uint64_t bytes = 0;
  for (const ZipEntry& entry : Entries) bytes += entry.Size;
  return bytes;
}

PayloadContent ExtractPayload(const std::u16string& resourceName, const std::u16string& destination) {
  try {
    HexArchive archive(resourceName);
    ZipReader reader(archive, resourceName);
    reader.ExtractAll(destination);
    return {reader.Entries()};
  } catch (const std::bad_alloc&) {
    // The buffers are bounded, whatever the payload; the system had not even those.
    throw AppError(u"Mémoire insuffisante pour extraire l'archive \"" + resourceName +
                   u"\". Fermez d'autres programmes, puis relancez l'installation.");
  } catch (const std::system_error&) {
    // The writing thread could not be started: the system lacks resources as well.
    throw AppError(u"Ressources du système insuffisantes pour extraire l'archive \"" + resourceName +
                   u"\". Fermez d'autres programmes, puis relancez l'installation.");
  }
}
