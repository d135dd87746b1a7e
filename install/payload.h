// Unpacking of the archives that the program carries as hexadecimal text resources.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "install/zipReader.h"

// Extracts every entry of the resource's archive into destination. The archive is read
// straight from the resource's first line, where it lies in the program's image, and
// decoded as it is read: nothing is written anywhere but below destination, and the
// memory it takes does not grow with the payload (should the system lack even that, the
// error says so in French). A fault of the archive itself throws ArchiveDamaged; any
// other failure (the resource, an entry that cannot be written) AppError. Answers the
// archive's entries.
struct PayloadContent;
PayloadContent ExtractPayload(const std::u16string& resourceName, const std::u16string& destination);

// An archive's entries, as its central directory lists them.
struct PayloadContent {
  std::vector<ZipEntry> Entries;
  std::uint64_t Bytes() const;  // of the files, unpacked
};
// Reads the resource's central directory (every entry's record and name checked, no data
// inflated). A damaged or cut text throws ArchiveDamaged.
PayloadContent ReadPayloadContent(const std::u16string& resourceName);
