#include "install/payload.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>
#include <system_error>
#include <vector>

#include "install/runProgress.h"
#include "install/zipReader.h"
#include "platform/appError.h"
#include "platform/dataResource.h"
#include "platform/fileSystem.h"
#include "shell/defGlVar.h"
#include "util/utlFiles.h"
#include "util/utlStrings.h"

namespace {
// Bytes decoded and written at a time: what the decoding holds in memory, whatever the
// size of the payload.
constexpr std::size_t kBlock = 1024 * 1024;

// Decodes the text's first line into file, block by block. The text is read once, in
// place, from start to end, and each block's pages are released behind it, so that
// neither the decoded archive nor the whole text is ever held in memory.
void WriteDecoded(std::string_view text, fsys::File& file) {
  std::vector<std::uint8_t> block(kBlock);
  for (std::size_t at = 0; at < text.size();) {
    const std::string_view part = text.substr(at, 2 * kBlock);
    // Only the first line is the archive: a line break ends it (FirstLine, in blocks).
    const std::size_t line = HexLineToBytesInto(part, block.data());
    file.Write(block.data(), line / 2);
    Progress().Add(line / 2);
    ReleaseDataResource(part.substr(0, line));
    if (line < part.size()) break;
    at += part.size();
  }
}

// The archive that a resource's first line stands for, decoded where it is read.
class HexArchive final : public ArchiveBytes {
public:
  explicit HexArchive(std::string_view line) : line_(line) {}
  std::uint64_t Size() override { return line_.size() / 2; }
  std::size_t ReadAt(std::uint64_t offset, void* data, std::size_t size) override {
    if (offset >= Size()) return 0;
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, Size() - offset));
    const std::string_view part = line_.substr(2 * offset, 2 * n);
    HexToBytesInto(part, static_cast<std::uint8_t*>(data));
    ReleaseDataResource(part);  // read once: what the check keeps in memory stays bounded
    return n;
  }

private:
  std::string_view line_;
};
}  // namespace

PayloadContent VerifyPayload(const std::u16string& resourceName) {
  const std::string_view line = FirstLine(ReadDataResource(resourceName));
  // A digit lost anywhere leaves an odd count: every byte after it would be misread.
  if (line.size() % 2 != 0)
    throw AppError(u"Impossible de lire l'archive \"" + resourceName + u"\" : un chiffre hexadécimal manque.");
  HexArchive archive(line);
  ZipReader reader(archive, resourceName);
  reader.VerifyAll();
  return {archive.Size(), reader.Entries()};
}

std::uint64_t ExtractPayload(const std::u16string& resourceName, const std::u16string& tempName,
                             const std::u16string& destination) {
  const std::u16string path = InstallSettings.WorkDir + fsys::PathSep + tempName + u".zip";
  try {
    // The text is single-byte hexadecimal digits, read where it lies (the program's
    // image); only its first line is the archive. The archive goes to a file created
    // new and stays open until it has been extracted, so that what is read back is what
    // was written: nobody can change or replace it in between. When it cannot be
    // written, the run ends with the write's error.
    const std::string_view text = ReadDataResource(resourceName);
    fsys::File archive = WriteToNewFile(path, [&](fsys::File& file) { WriteDecoded(text, file); });
    ZipReader reader(archive, path);
    reader.ExtractAll(destination);
    archive.Delete();
    std::uint64_t written = 0;
    for (const ZipEntry& entry : reader.Entries()) written += entry.Size;
    return written;
  } catch (const std::bad_alloc&) {
    // The buffers are bounded, whatever the payload; the system had not even those.
    throw AppError(u"Mémoire insuffisante pour extraire l'archive \"" + path +
                   u"\". Fermez d'autres programmes, puis relancez l'installation.");
  } catch (const std::system_error&) {
    // The writing thread could not be started: the system lacks resources as well.
    throw AppError(u"Ressources du système insuffisantes pour extraire l'archive \"" + path +
                   u"\". Fermez d'autres programmes, puis relancez l'installation.");
  }
}
