/*
 * Builds a ZIP archive in memory without ZIP64. Add deflates each entry and appends its local
 * header, name and data to archive_, and puts a matching central-directory record in central_.
 * Finish appends central_ and the end record to archive_, hands the bytes over and resets the
 * writer. Add's limit checks run before anything is appended, so an entry they refuse leaves the
 * writer as it was. BytesToHex and HexTextTooLarge turn the finished archive into hexadecimal text
 * and check that text's size.
 */
#include "tools/zipWriter.h"

#include <zlib.h>

#include <limits>
#include <stdexcept>
#include <string>

namespace {
std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> data) {
  z_stream zs{};
  // Raw deflate (no zlib header), the default level, the largest window.
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  // deflateBound gives the most bytes this input can compress to, so the single Z_FINISH call
  // below can finish the stream in one pass; the vector is then cut to the bytes actually written.
  std::vector<std::uint8_t> out(deflateBound(&zs, static_cast<uLong>(data.size())));
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

void Append(std::vector<std::uint8_t>& to, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  to.insert(to.end(), bytes, bytes + size);
}
}  // namespace

void ZipWriter::Add(std::string_view name, const LocalDateTime& modified, std::span<const std::uint8_t> data) {
  constexpr auto kMax32 = std::numeric_limits<std::uint32_t>::max();
  // The entry count stops one below kZip64Marker16, so the end record's counts never hold the
  // marker; every size must likewise stay below the largest 32-bit value.
  if (entries_ == zip::kZip64Marker16 - 1 || name.size() > 0xFFFF || data.size() >= kMax32)
    throw std::runtime_error("entry beyond the limits of a ZIP archive without ZIP64");
  const std::vector<std::uint8_t> packed = Deflate(data);
  // archive_.size() is this entry's local header offset, which the central record stores in 32
  // bits.
  if (packed.size() >= kMax32 || archive_.size() >= kMax32)
    throw std::runtime_error("archive beyond the limits of a ZIP archive without ZIP64");

  const zip::DosStamp stamp = zip::ToDosStamp(modified);
  zip::LocalHeader local;
  local.VersionNeeded = zip::kVersion20;
  local.Flags = zip::kFlagUtf8;
  local.Method = zip::kMethodDeflate;
  local.Time = stamp.Time;
  local.Date = stamp.Date;
  // The CRC-32 covers the uncompressed data and starts afresh from 0.
  local.Crc32 = static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
  local.CompressedSize = static_cast<std::uint32_t>(packed.size());
  local.Size = static_cast<std::uint32_t>(data.size());
  local.NameLength = static_cast<std::uint16_t>(name.size());

  zip::CentralHeader central;
  central.VersionMadeBy = zip::kVersion20;
  central.VersionNeeded = local.VersionNeeded;
  central.Flags = local.Flags;
  central.Method = local.Method;
  central.Time = local.Time;
  central.Date = local.Date;
  central.Crc32 = local.Crc32;
  central.CompressedSize = local.CompressedSize;
  central.Size = local.Size;
  central.NameLength = local.NameLength;
  central.ExternalAttributes = zip::kDosArchive;
  // Taken before the local header is appended, so it points at that header.
  central.LocalHeaderOffset = static_cast<std::uint32_t>(archive_.size());

  // One buffer serves both headers and is sized for the central one; the local header is appended
  // before the buffer is overwritten.
  std::uint8_t header[zip::CentralHeader::kSize];
  zip::Write(header, local);
  Append(archive_, header, zip::LocalHeader::kSize);
  Append(archive_, name.data(), name.size());
  Append(archive_, packed.data(), packed.size());
  zip::Write(header, central);
  Append(central_, header, zip::CentralHeader::kSize);
  Append(central_, name.data(), name.size());
  ++entries_;
}

std::vector<std::uint8_t> ZipWriter::Finish() {
  // The end record's offset and size fields are 32-bit, so everything before the end record must
  // stay below kZip64Marker32.
  if (archive_.size() + central_.size() >= zip::kZip64Marker32)
    throw std::runtime_error("archive beyond the limits of a ZIP archive without ZIP64");
  zip::EndRecord end;
  end.EntriesOnDisk = end.Entries = entries_;
  end.CentralSize = static_cast<std::uint32_t>(central_.size());
  // The central directory starts where the last entry ends, because it is appended only below.
  end.CentralOffset = static_cast<std::uint32_t>(archive_.size());
  std::uint8_t record[zip::EndRecord::kSize];
  zip::Write(record, end);
  Append(archive_, central_.data(), central_.size());
  Append(archive_, record, sizeof record);
  std::vector<std::uint8_t> result = std::move(archive_);
  // A moved-from vector is valid but unspecified, so it is cleared explicitly, and the writer is
  // ready for a new archive.
  archive_.clear();
  central_.clear();
  entries_ = 0;
  return result;
}

std::string BytesToHex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex(bytes.size() * 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The high nibble comes first: byte 0x3A becomes "3A".
    hex[2 * i] = kDigits[bytes[i] >> 4];
    hex[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  return hex;
}

std::string HexTextTooLarge(std::uint64_t archiveBytes) {
  // Each byte takes two characters, and an empty result means the archive fits. For example, an
  // archive of 2,000,000,000 bytes needs 4,000,000,000 characters, which is over the limit, so the
  // message is built.
  if (archiveBytes * 2 <= kMaxHexText) return {};
  return "the archive is " + std::to_string(archiveBytes) + " bytes, its hexadecimal text " +
         std::to_string(archiveBytes * 2) + " bytes: the setup program would be too large for a PE image, " +
         "which holds at most " + std::to_string(kMaxHexText) + " bytes of hexadecimal text per payload " +
         "(an archive of " + std::to_string(kMaxHexText / 2) + " bytes)";
}
