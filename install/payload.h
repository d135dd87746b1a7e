// Unpacking of the archives that the program carries as hexadecimal text resources.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "install/zipReader.h"

// Decodes the resource's first line, writes the archive to WorkDir + "\" + tempName +
// ".zip", extracts every entry into destination and deletes the temporary file. Any
// failure of the resource, the archive or an entry throws AppError; the temporary file
// then stays. An archive that could not be written (the user gave up retrying) ends it
// with the write's error: whatever lies at that path is never opened. The text is
// decoded into the file in blocks and the reader streams, so that the memory it takes
// does not grow with the payload; should the system lack even that, the error says so
// in French. Answers the bytes of the files written.
std::uint64_t ExtractPayload(const std::u16string& resourceName, const std::u16string& tempName,
                             const std::u16string& destination);

// What the install learns of an archive before it changes anything: its size, and its
// entries in the order in which they are extracted.
struct PayloadContent {
  std::uint64_t ArchiveSize = 0;
  std::vector<ZipEntry> Entries;
};
// Reads the resource's archive whole from the text, as ExtractPayload would, and checks
// every entry (structure, names, sizes, CRC-32) without writing anything. A damaged or
// cut text throws the reader's AppError.
PayloadContent VerifyPayload(const std::u16string& resourceName);
