/*
 * Creates a uniquely named folder in the system's temporary area and deletes it, with its
 * contents, on destruction. Also provides whole-file reads and writes, and TreeOf, which flattens
 * a folder into a map from relative path to content for comparison.
 */
#include "tests/support/tempDir.h"

#include <atomic>
#include <chrono>
#include <stdexcept>

#include "platform/fileSystem.h"
#include "util/utlFiles.h"

namespace {
std::u16string SystemTemp() {
#ifdef _WIN32
  const char* names[] = {"TEMP", "TMP"};
#else
  const char* names[] = {"TMPDIR"};
#endif
  // The first variable that is set and not empty wins. When none is, the fixed default below is
  // used.
  for (const char* name : names)
    if (const char* value = std::getenv(name); value && *value)
      return std::u16string(value, value + std::char_traits<char>::length(value));
#ifdef _WIN32
  return u"C:\\windows\\temp";
#else
  return u"/tmp";
#endif
}

std::u16string Number(unsigned long long n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}
}  // namespace

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  // A name joins a clock stamp, taken once per folder, with a counter shared by every TempDir in
  // the process, as in orvelin-test-123456-0. Being atomic, the counter gives distinct numbers to
  // concurrent callers.
  const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = SystemTemp() + fsys::PathSep + u"orvelin-test-" + Number(stamp) + u"-" + Number(counter++);
    // When MakeDir returns false, the next counter value is tried. After 100 failures the
    // constructor throws.
    if (fsys::MakeDir(path_)) return;
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() { DelDir(path_); }

std::u16string TempDir::operator/(const std::u16string& name) const { return path_ + fsys::PathSep + name; }

std::string ReadAll(const std::u16string& path) {
  auto file = fsys::File::OpenForRead(path);
  std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
  // The string is cut to the count that ReadAt reports, so it never holds more bytes than were
  // read.
  bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
  return bytes;
}

void WriteAll(const std::u16string& path, const std::string& bytes) {
  auto file = fsys::File::CreateNew(path, {});
  file.Write(bytes.data(), bytes.size());
  file.Close();
}

std::map<std::u16string, std::string> TreeOf(const std::u16string& folder) {
  std::map<std::u16string, std::string> tree;
  // The lambda receives itself as self in order to recurse, since a lambda cannot name itself.
  const auto walk = [&](const auto& self, const std::u16string& path, const std::u16string& relative) -> void {
    for (const fsys::DirEntry& entry : fsys::ListDir(path)) {
      const std::u16string name = relative + entry.Name;
      if (entry.IsDir) {
        // A folder gets an empty entry ending in a separator, so empty folders still count. For
        // example, a/b.txt gives the entries "a/" and "a/b.txt".
        tree[name + fsys::PathSep];
        self(self, path + fsys::PathSep + entry.Name, name + fsys::PathSep);
      } else {
        // A link is recorded as "<link>" instead of being read, so the content behind it never
        // enters the comparison.
        tree[name] = entry.IsLink ? "<link>" : ReadAll(path + fsys::PathSep + entry.Name);
      }
    }
  };
  walk(walk, folder, u"");
  return tree;
}
