#include "install/zipReader.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <numeric>
#include <set>
#include <string_view>
#include <thread>

#include "install/runProgress.h"
#include "install/zipFormat.h"
#include "platform/appError.h"
#include "platform/textCodec.h"
#include "util/utlFiles.h"

using fsys::PathSep;

namespace {
// Bounded buffers: the archive is streamed from its file, never held whole.
constexpr std::size_t kInputChunk = 128 * 1024;
constexpr std::size_t kOutputChunk = 256 * 1024;

std::u16string Ascii(const std::string& text) { return {text.begin(), text.end()}; }

std::u16string Hex16(std::uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::u16string hex = u"0x";
  for (int shift = 12; shift >= 0; shift -= 4) hex += static_cast<char16_t>(kDigits[(value >> shift) & 0xF]);
  return hex;
}

const char16_t* NameFaultText(zip::NameFault fault) {
  using zip::NameFault;
  switch (fault) {
    case NameFault::None:
      break;
    case NameFault::Empty:
      return u"son nom est vide";
    case NameFault::NotUtf8:
      return u"son nom n'est pas un texte UTF-8 valide";
    case NameFault::Backslash:
      return u"son nom contient une barre oblique inverse";
    case NameFault::Absolute:
      return u"son nom est un chemin absolu";
    case NameFault::Drive:
      return u"son nom désigne un lecteur";
    case NameFault::EmptyComponent:
      return u"son nom contient un élément vide";
    case NameFault::DotComponent:
      return u"son nom contient un élément « . » ou « .. »";
    case NameFault::BadCharacter:
      return u"son nom contient un caractère interdit";
    case NameFault::BadEnding:
      return u"son nom contient un élément terminé par un point ou une espace";
    case NameFault::Device:
      return u"son nom désigne un périphérique de Windows";
  }
  return u"";
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A message of the file layer continuing ours: lower-case start, no final stop (ours ends it).
std::u16string Continued(std::u16string detail) {
  if (!detail.empty() && detail[0] >= u'A' && detail[0] <= u'Z') detail[0] = static_cast<char16_t>(detail[0] + 32);
  if (!detail.empty() && detail.back() == u'.') detail.pop_back();
  return detail;
}

// An open archive file as the reader's bytes.
class FileBytes final : public ArchiveBytes {
public:
  explicit FileBytes(fsys::File& file) : file_(file) {}
  std::uint64_t Size() override { return file_.Size(); }
  std::size_t ReadAt(std::uint64_t offset, void* data, std::size_t size) override {
    return file_.ReadAt(offset, data, size);
  }

private:
  fsys::File& file_;
};

struct InflateStream {
  z_stream z{};
  bool ready = inflateInit2(&z, -MAX_WBITS) == Z_OK;  // raw deflate, as ZIP stores it
  ~InflateStream() {
    if (ready) inflateEnd(&z);
  }
};
}  // namespace

ZipReader::ZipReader(const std::u16string& archivePath)
    : path_(archivePath),
      own_(fsys::File::OpenForRead(archivePath)),
      fileBytes_(std::make_unique<FileBytes>(*own_)),
      bytes_(fileBytes_.get()) {
  ReadCentralDirectory();
}

ZipReader::ZipReader(ArchiveBytes& archive, std::u16string name) : path_(std::move(name)), bytes_(&archive) {
  ReadCentralDirectory();
}

void ZipReader::Fail(const std::u16string& detail) const {
  throw ArchiveDamaged(u"Impossible de lire l'archive \"" + path_ + u"\" : " + detail + u".");
}

namespace {
std::u16string EntryFailure(const std::u16string& name, const std::u16string& archive, const std::u16string& detail) {
  return u"Impossible d'extraire l'entrée \"" + name + u"\" de l'archive \"" + archive + u"\" : " + detail + u".";
}
}  // namespace

void ZipReader::FailEntry(const std::u16string& name, const std::u16string& detail) const {
  throw ArchiveDamaged(EntryFailure(name, path_, detail));
}

void ZipReader::FailWriting(const std::u16string& name, const std::u16string& detail) const {
  throw AppError(EntryFailure(name, path_, detail));
}

void ZipReader::ReadExactly(std::uint64_t offset, std::uint8_t* data, std::size_t size) {
  if (bytes_->ReadAt(offset, data, size) != size) Fail(u"elle est tronquée");
}

void ZipReader::ReadCentralDirectory() {
  std::uint64_t endOffset = 0;
  const zip::EndRecord end = ReadEndRecord(endOffset);
  std::vector<std::uint8_t> central(end.CentralSize);
  ReadExactly(end.CentralOffset, central.data(), central.size());
  std::size_t pos = 0;
  for (unsigned i = 0; i < end.Entries; ++i) {
    zip::CentralHeader header{};
    std::string_view rawName;
    ZipEntry entry = ReadCentralHeader(central, pos, header, rawName);
    ReadLocalHeader(header, rawName, end.CentralOffset, entry);
    entries_.push_back(std::move(entry));
  }
  if (pos != central.size()) Fail(u"son répertoire central est endommagé");
  RefuseNameClashes();
}

namespace {
// A name as Windows compares it, for the letters that the payloads use: without regard
// to case in ASCII and Latin-1.
std::u16string Folded(std::u16string name) {
  for (char16_t& c : name)
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c = static_cast<char16_t>(c + 0x20);
  return name;
}
}  // namespace

// Two entries that would be one file, or a file where another entry needs a folder,
// cannot both be extracted: the archive is refused before anything is written.
void ZipReader::RefuseNameClashes() const {
  std::set<std::u16string> files, folders;
  for (const ZipEntry& entry : entries_) {
    const std::u16string name = Folded(entry.Name);
    if (!files.insert(name).second) FailEntry(entry.Name, u"son nom figure déjà dans l'archive");
    for (auto cut = name.find(u'/'); cut != std::u16string::npos; cut = name.find(u'/', cut + 1))
      folders.insert(name.substr(0, cut));
  }
  for (const ZipEntry& entry : entries_)
    if (folders.count(Folded(entry.Name))) FailEntry(entry.Name, u"son nom est aussi celui d'un dossier de l'archive");
}

// The end record: searched backwards, its comment reaching exactly the end of the file.
zip::EndRecord ZipReader::ReadEndRecord(std::uint64_t& endOffset) {
  using zip::EndRecord;
  const std::uint64_t fileSize = bytes_->Size();
  if (fileSize < EndRecord::kSize) Fail(u"ce n'est pas une archive ZIP, ou elle est tronquée");
  const std::size_t tailSize =
      static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, EndRecord::kSize + EndRecord::kMaxComment));
  std::vector<std::uint8_t> tail(tailSize);
  ReadExactly(fileSize - tailSize, tail.data(), tailSize);
  std::size_t at = tailSize - EndRecord::kSize + 1;
  for (;;) {
    if (at == 0) Fail(u"ce n'est pas une archive ZIP, ou elle est tronquée");
    --at;
    if (zip::Get32(&tail[at]) == zip::kEndSignature &&
        at + EndRecord::kSize + zip::Get16(&tail[at + EndRecord::Offset::CommentLength]) == tailSize)
      break;
  }
  endOffset = fileSize - tailSize + at;
  const EndRecord end = zip::Read<EndRecord>(&tail[at]);

  std::uint8_t locator[4] = {};
  if (endOffset >= 20) ReadExactly(endOffset - 20, locator, sizeof locator);
  if (end.Entries == zip::kZip64Marker16 || end.EntriesOnDisk == zip::kZip64Marker16 ||
      end.CentralSize == zip::kZip64Marker32 || end.CentralOffset == zip::kZip64Marker32 ||
      zip::Get32(locator) == zip::kZip64LocatorSignature)
    Fail(u"le format ZIP64 n'est pas pris en charge");
  if (end.Disk != 0 || end.CentralDisk != 0 || end.EntriesOnDisk != end.Entries)
    Fail(u"les archives en plusieurs volumes ne sont pas prises en charge");
  if (std::uint64_t{end.CentralOffset} + end.CentralSize > endOffset) Fail(u"son répertoire central sort du fichier");
  return end;
}

ZipEntry ZipReader::ReadCentralHeader(const std::vector<std::uint8_t>& central, std::size_t& pos,
                                      zip::CentralHeader& header, std::string_view& rawName) {
  using zip::CentralHeader;
  if (central.size() - pos < CentralHeader::kSize || zip::Get32(&central[pos]) != zip::kCentralSignature)
    Fail(u"son répertoire central est endommagé");
  header = zip::Read<CentralHeader>(&central[pos]);
  const CentralHeader& h = header;
  const std::size_t recordSize = CentralHeader::kSize + h.NameLength + h.ExtraLength + h.CommentLength;
  if (central.size() - pos < recordSize) Fail(u"son répertoire central est endommagé");
  rawName = std::string_view(reinterpret_cast<const char*>(&central[pos + CentralHeader::kSize]), h.NameLength);
  pos += recordSize;

  ZipEntry entry;
  entry.Name = Utf8ToUtf16(rawName);
  if (h.CompressedSize == zip::kZip64Marker32 || h.Size == zip::kZip64Marker32 ||
      h.LocalHeaderOffset == zip::kZip64Marker32 || h.DiskStart == zip::kZip64Marker16)
    FailEntry(entry.Name, u"le format ZIP64 n'est pas pris en charge");
  if (h.DiskStart != 0) Fail(u"les archives en plusieurs volumes ne sont pas prises en charge");
  if (h.Flags & zip::kFlagEncrypted) FailEntry(entry.Name, u"elle est chiffrée");
  if (h.Flags & zip::kFlagDataDescriptor)
    FailEntry(entry.Name, u"elle utilise un descripteur de données, non pris en charge");
  if (h.Flags & ~zip::kFlagsSupported)
    FailEntry(entry.Name, u"indicateurs non pris en charge (" + Hex16(h.Flags) + u")");
  if (h.Method != zip::kMethodDeflate)
    FailEntry(entry.Name, u"méthode de compression non prise en charge (" + Ascii(std::to_string(h.Method)) + u")");
  if (!(h.Flags & zip::kFlagUtf8) && !IsAscii(rawName)) FailEntry(entry.Name, u"son nom n'est pas codé en UTF-8");
  if (const zip::NameFault fault = zip::CheckEntryName(rawName); fault != zip::NameFault::None)
    FailEntry(entry.Name, std::u16string(u"nom refusé, ") + NameFaultText(fault));
  const zip::DosStamp stamp{h.Date, h.Time};
  if (!zip::IsValidDosStamp(stamp)) FailEntry(entry.Name, u"sa date est invalide");

  entry.Modified = zip::FromDosStamp(stamp);
  entry.DosAttributes = h.ExternalAttributes & 0xFF;
  entry.Crc32 = h.Crc32;
  entry.CompressedSize = h.CompressedSize;
  entry.Size = h.Size;
  return entry;
}

// The local header must lie before the central directory and repeat what it says.
void ZipReader::ReadLocalHeader(const zip::CentralHeader& h, std::string_view rawName, std::uint64_t centralOffset,
                                ZipEntry& entry) {
  using zip::LocalHeader;
  std::vector<std::uint8_t> local(LocalHeader::kSize + h.NameLength);
  if (std::uint64_t{h.LocalHeaderOffset} + local.size() > centralOffset)
    FailEntry(entry.Name, u"son en-tête local sort du fichier");
  ReadExactly(h.LocalHeaderOffset, local.data(), local.size());
  if (zip::Get32(local.data()) != zip::kLocalSignature) FailEntry(entry.Name, u"son en-tête local est absent");
  const LocalHeader l = zip::Read<LocalHeader>(local.data());
  const std::string_view localName(reinterpret_cast<const char*>(&local[LocalHeader::kSize]), h.NameLength);
  if (l.Flags != h.Flags || l.Method != h.Method || l.Crc32 != h.Crc32 || l.CompressedSize != h.CompressedSize ||
      l.Size != h.Size || l.NameLength != h.NameLength || localName != rawName)
    FailEntry(entry.Name, u"son en-tête local ne correspond pas au répertoire central");
  entry.DataOffset = std::uint64_t{h.LocalHeaderOffset} + LocalHeader::kSize + l.NameLength + l.ExtraLength;
  if (entry.DataOffset + h.CompressedSize > centralOffset) FailEntry(entry.Name, u"ses données sortent du fichier");
}

// What one thread of an extraction inflates with: its own decompressor and whole-entry
// buffers, sized by the first (largest) entry that it takes.
struct ZipReader::Lane {
  Buffer packed, unpacked;
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decompressor{
      nullptr, libdeflate_free_decompressor};
};

// Two threads take the entries one after the other, largest first, each inflating and
// writing its own: the large entries are spread over two processors, and the many small
// files' writes go beside the inflating of the large ones. The error is that of the first
// failing entry in the archive's order, as if the entries went one by one; no entry after
// it is begun once it is known.
void ZipReader::ExtractAll(const std::u16string& destination) {
  std::vector<std::size_t> order(entries_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [this](std::size_t a, std::size_t b) { return entries_[a].Size > entries_[b].Size; });
  std::atomic<std::size_t> next{0};
  std::mutex guard;
  std::size_t failedAt = entries_.size();
  std::exception_ptr failure;
  const auto take = [&](Lane& lane) {
    for (std::size_t k; (k = next++) < order.size();) {
      const std::size_t index = order[k];
      {
        const std::lock_guard lock(guard);
        if (index > failedAt) continue;
      }
      try {
        ExtractEntry(entries_[index], destination, lane);
      } catch (...) {
        const std::lock_guard lock(guard);
        if (index < failedAt) {
          failedAt = index;
          failure = std::current_exception();
        }
      }
    }
  };
  Lane lanes[2];
  std::thread second([&] { take(lanes[1]); });  // one that cannot start ends it: std::system_error
  take(lanes[0]);
  second.join();
  if (failure) std::rethrow_exception(failure);
}

// An entry that does not go whole (too large, damaged, no memory) streams: it is written
// while it is inflated.
void ZipReader::ExtractEntry(const ZipEntry& entry, const std::u16string& destination, Lane& lane) {
  bool whole = false;
  try {
    whole = InflateWhole(entry, lane);
  } catch (const AppError&) {
    // An archive that cannot be read: the streaming path meets the error again, in the
    // words of the entry.
  }
  if (whole) {
    WriteEntry(entry, destination, [&](fsys::File& file) {
      file.Write(lane.unpacked.data.get(), entry.Size);
      return std::u16string();
    });
  } else {
    WriteEntry(entry, destination, [&](fsys::File& file) { return InflateStreaming(entry, &file); });
  }
}

// The destination with its missing parents, then the entry's folders below it one by
// one, none of which may be a link.
void ZipReader::MakeFolders(const ZipEntry& entry, const std::u16string& destination, const std::u16string& relative) {
  ForceDirs(destination);
  std::u16string folder = destination;
  for (std::size_t at = 0;; ++at) {
    if (!fsys::IsDir(folder)) FailWriting(entry.Name, u"impossible de créer le dossier \"" + folder + u"\"");
    const std::size_t next = relative.find(PathSep, at);
    if (next == std::u16string::npos) return;
    folder = destination + PathSep + relative.substr(0, next);
    if (fsys::IsLink(folder)) FailWriting(entry.Name, u"le dossier \"" + folder + u"\" est un lien");
    if (!fsys::IsDir(folder)) fsys::MakeDir(folder);
    at = next;
  }
}

std::uint8_t* ZipReader::Buffer::Reserve(std::size_t n) {
  if (n > size) {
    data.reset();  // the old one goes first: never both at once
    data = AllocateLarge(n);
    size = n;
  }
  return data.get();
}

// The entry read whole and inflated whole by libdeflate into unpacked, when it is within
// the bound and its sizes and CRC-32 hold; false otherwise, and when there is no room
// for it: it then streams, which tells what is wrong with it in the words that the
// reader always used.
bool ZipReader::InflateWhole(const ZipEntry& entry, Lane& lane) {
  if (entry.Size > wholeLimit_ || entry.CompressedSize > wholeLimit_) return false;
  if (!lane.decompressor) {
    lane.decompressor.reset(libdeflate_alloc_decompressor());
    if (!lane.decompressor) return false;
  }
  try {
    // One byte more than announced: an entry that gives more is told from one that fits.
    std::uint8_t* const packed = lane.packed.Reserve(std::max<std::size_t>(entry.CompressedSize, 1));
    std::uint8_t* const out = lane.unpacked.Reserve(std::size_t{entry.Size} + 1);
    if (bytes_->ReadAt(entry.DataOffset, packed, entry.CompressedSize) != entry.CompressedSize) return false;
    std::size_t consumed = 0, produced = 0;
    const libdeflate_result result = libdeflate_deflate_decompress_ex(
        lane.decompressor.get(), packed, entry.CompressedSize, out, std::size_t{entry.Size} + 1, &consumed, &produced);
    return result == LIBDEFLATE_SUCCESS && consumed == entry.CompressedSize && produced == entry.Size &&
           libdeflate_crc32(0, out, produced) == entry.Crc32;
  } catch (const std::bad_alloc&) {
    lane.packed = {};
    lane.unpacked = {};
    return false;
  }
}

// Streams the entry's deflated bytes through zlib's inflate into out, checking the sizes
// and the CRC-32; the reason of a failure, or nothing. Errors of the file layer are
// thrown.
std::u16string ZipReader::InflateStreaming(const ZipEntry& entry, fsys::File* out) {
  InflateStream stream;
  if (!stream.ready) throw std::bad_alloc();  // zlib's own state: the system has no memory left
  z_stream& z = stream.z;
  std::vector<std::uint8_t> input(kInputChunk), output(kOutputChunk);
  std::uint64_t offset = entry.DataOffset;
  std::uint32_t left = entry.CompressedSize;
  std::uint64_t produced = 0;
  std::uint32_t crc = libdeflate_crc32(0, nullptr, 0);
  for (;;) {
    if (z.avail_in == 0 && left > 0) {
      const std::size_t n = std::min<std::size_t>(kInputChunk, left);
      if (bytes_->ReadAt(offset, input.data(), n) != n) return u"l'archive est tronquée";
      offset += n;
      left -= static_cast<std::uint32_t>(n);
      z.next_in = input.data();
      z.avail_in = static_cast<uInt>(n);
    }
    z.next_out = output.data();
    z.avail_out = static_cast<uInt>(output.size());
    const int status = inflate(&z, Z_NO_FLUSH);
    // Input is supplied while there is some, and room for output: a stall means that the
    // deflated data ends too early.
    if (status == Z_BUF_ERROR) return u"ses données compressées sont tronquées";
    if (status != Z_OK && status != Z_STREAM_END) return u"ses données compressées sont endommagées";
    const std::size_t n = output.size() - z.avail_out;
    produced += n;
    if (produced > entry.Size) return u"elle donne plus d'octets que sa taille annoncée";
    crc = libdeflate_crc32(crc, output.data(), n);
    if (out) out->Write(output.data(), n);
    if (status == Z_STREAM_END) break;
  }
  if (z.avail_in != 0 || left != 0) return u"sa taille compressée ne correspond pas à ses données";
  if (produced != entry.Size) return u"elle donne moins d'octets que sa taille annoncée";
  if (crc != entry.Crc32) return u"le contrôle CRC-32 a échoué";
  return {};
}

// Makes the entry's folders, then its file, created new and filled by fill. On any
// failure the file is removed again, whatever it holds by then, and the error names the
// entry.
void ZipReader::WriteEntry(const ZipEntry& entry, const std::u16string& destination, const Fill& fill) {
  std::u16string relative = entry.Name;
  std::replace(relative.begin(), relative.end(), u'/', PathSep);
  MakeFolders(entry, destination, relative);
  const std::u16string path = destination + PathSep + relative;
  if (fsys::IsFile(path)) fsys::ResetAttributes(path, destination);  // a read-only file of an earlier installation

  std::u16string failure;
  bool damaged = false;  // the entry's data, not the writing
  std::optional<fsys::File> out;
  try {
    out = fsys::File::CreateNew(path, destination);
    failure = fill(*out);
    damaged = !failure.empty();
  } catch (const AppError& error) {
    failure = Continued(error.Message());
    damaged = dynamic_cast<const ArchiveDamaged*>(&error) != nullptr;  // the archive's bytes themselves
  } catch (...) {
    if (out) out->Delete();
    throw;
  }
  if (out && failure.empty() && !out->SetTimes(entry.Modified))
    failure = u"impossible de dater le fichier \"" + path + u"\"";
  if (out && failure.empty() && !out->SetDosAttributes(entry.DosAttributes))
    failure = u"impossible de fixer les attributs du fichier \"" + path + u"\"";
  if (failure.empty()) {
    try {
      out->Close();
      Progress().Add(entry.Size);
      return;
    } catch (const AppError& error) {
      failure = Continued(error.Message());
    }
  }
  if (out) out->Delete();
  if (damaged) FailEntry(entry.Name, failure);
  FailWriting(entry.Name, failure);
}

void ZipReader::Close() {
  if (own_) own_->Close();
}
