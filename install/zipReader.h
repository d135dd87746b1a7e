// The reader of the payload archives: ZIP files whose entries are deflated, found
// through the central directory and extracted below a folder. Every failure throws
// AppError with a French message that names the archive and the entry.
//
// Entries up to a bound (16 MiB packed and unpacked) are read whole and inflated by
// libdeflate into one buffer, checked and written at once; larger ones, and any entry
// that libdeflate finds damaged, are streamed through zlib's inflate in bounded
// chunks, which also gives the reason of a failure. An extraction runs on two threads,
// each with a packed and an unpacked buffer: memory stays within about four times the
// bound whatever the archive's size.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appError.h"
#include "platform/clock.h"
#include "platform/fileSystem.h"
#include "platform/largeMemory.h"

struct libdeflate_decompressor;
namespace zip {
struct EndRecord;
struct CentralHeader;
}  // namespace zip

// A fault of the archive itself (its records, a name, its compressed data, a CRC-32),
// as a download cut short or a flipped bit leaves it; other failures (a file or folder
// that cannot be written, the memory) are AppError.
class ArchiveDamaged : public AppError {
public:
  using AppError::AppError;
};

// Where the reader finds the archive's bytes: its file, or a text decoded as it is read.
class ArchiveBytes {
public:
  virtual ~ArchiveBytes() = default;
  virtual std::uint64_t Size() = 0;
  // Up to size bytes from offset; the number read, fewer only at the end. Errors throw.
  virtual std::size_t ReadAt(std::uint64_t offset, void* data, std::size_t size) = 0;
};

struct ZipEntry {
  std::u16string Name;  // as stored, with "/" separators
  LocalDateTime Modified;
  std::uint32_t DosAttributes = 0;
  std::uint32_t Crc32 = 0;
  std::uint32_t CompressedSize = 0;
  std::uint32_t Size = 0;
  std::uint64_t DataOffset = 0;  // where the deflated bytes begin
};

class ZipReader {
public:
  // Opens the archive and reads its central directory. Every entry is checked here, its
  // local header and its name included, so that an archive with a name that would leave
  // the destination, an unsupported feature or a record outside the file is refused
  // before anything is written.
  explicit ZipReader(const std::u16string& archivePath);
  // The same, read from bytes that must outlive the reader; name stands for the archive
  // in the messages.
  ZipReader(ArchiveBytes& archive, std::u16string name);

  // The entries in central-directory order.
  const std::vector<ZipEntry>& Entries() const { return entries_; }

  // Extracts every entry below destination: missing folders are created (the
  // destination included), existing files replaced, CRC-32 and sizes verified, times and
  // MS-DOS attributes set. Nothing is written through a link below destination: a folder
  // on the way that is a link fails the entry, a file that is one is removed. Two threads
  // extract entries side by side, so that which other entries are written when one fails
  // is not told; the failing entry leaves no file of its own, and the error thrown, here
  // on the calling thread, is that of the first failing entry in the archive's order:
  // ArchiveDamaged for the archive's own faults.
  void ExtractAll(const std::u16string& destination);

  void Close();  // closes the archive file when the reader opened it

  // The largest entry, packed and unpacked, inflated whole; above it, entries stream.
  static constexpr std::uint32_t kWholeEntryLimit = 16 * 1024 * 1024;
  // For the tests and the fuzzer: another bound (0: every entry streams, as the reader
  // always did).
  void SetWholeEntryLimit(std::uint32_t bytes) { wholeLimit_ = bytes; }

private:
  // The whole-entry buffers, grown to the largest entry that needs them.
  struct Buffer {
    LargeMemory data;
    std::size_t size = 0;
    std::uint8_t* Reserve(std::size_t n);
  };
  // Writes an entry's bytes into its new file: the reason of a failure, or nothing.
  using Fill = std::function<std::u16string(fsys::File&)>;
  struct Lane;

  // The archive's records, each checked as it is read: the end record (and where it
  // lies), each central header in turn (pos moves past it), and the local header that an
  // entry's central header names.
  void ReadCentralDirectory();
  zip::EndRecord ReadEndRecord(std::uint64_t& endOffset);
  ZipEntry ReadCentralHeader(const std::vector<std::uint8_t>& central, std::size_t& pos, zip::CentralHeader& header,
                             std::string_view& rawName);
  void ReadLocalHeader(const zip::CentralHeader& header, std::string_view rawName, std::uint64_t centralOffset,
                       ZipEntry& entry);
  void RefuseNameClashes() const;
  void ReadExactly(std::uint64_t offset, std::uint8_t* data, std::size_t size);
  void MakeFolders(const ZipEntry& entry, const std::u16string& destination, const std::u16string& relative);
  void ExtractEntry(const ZipEntry& entry, const std::u16string& destination, Lane& lane);
  void WriteEntry(const ZipEntry& entry, const std::u16string& destination, const Fill& fill);
  bool InflateWhole(const ZipEntry& entry, Lane& lane);
  // out: where the bytes go; nothing is written when it is null.
  std::u16string InflateStreaming(const ZipEntry& entry, fsys::File* out);
  // The archive's own faults (ArchiveDamaged), and an entry that cannot be written.
  [[noreturn]] void Fail(const std::u16string& detail) const;
  [[noreturn]] void FailEntry(const std::u16string& name, const std::u16string& detail) const;
  [[noreturn]] void FailWriting(const std::u16string& name, const std::u16string& detail) const;

  std::u16string path_;
  std::optional<fsys::File> own_;            // when the reader opened the archive itself
  std::unique_ptr<ArchiveBytes> fileBytes_;  // the archive read from its file
  ArchiveBytes* bytes_;
  std::vector<ZipEntry> entries_;
  std::uint32_t wholeLimit_ = kWholeEntryLimit;
};
