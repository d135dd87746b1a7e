// File-system primitives on POSIX systems: UTF-8 paths, permissions for attributes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/fileSystem.h"
#include "platform/fileSystemErrors.h"
#include "platform/textCodec.h"

namespace fsys {
namespace {
// Every POSIX call here takes the UTF-8 form of the UTF-16 path, and Utf8ToUtf16 turns results
// back.
std::string Native(const std::u16string& path) { return Utf16ToUtf8(path); }
// Turns an errno value into its system text, which ThrowFileError carries as the cause.
std::u16string Cause(int error) { return Utf8ToUtf16(std::strerror(error)); }

// stat follows links, so IsFile and IsDir describe the link's target, and a dangling link counts
// as neither.
bool StatOf(const std::u16string& path, struct stat& st) { return ::stat(Native(path).c_str(), &st) == 0; }

// The canonical form of a folder path, for comparisons: links resolved, no trailing "/".
std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  // realpath needs an existing path; otherwise only trailing slashes go, so "/tmp/gone/" compares
  // as "/tmp/gone" with no link resolved.
  if (::realpath(path.c_str(), resolved)) return resolved;
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// A relative path gets the working directory in front; "." and ".." stay as written. With cwd
// "/home/u", "a/b/" gives "/home/u/a/b". If getcwd fails, "a" becomes "/a".
std::string Absolute(const std::string& path) {
  std::string p;
  if (path.empty() || path[0] != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd)) p = cwd;
    p += '/';
  }
  p += path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::string ParentOf(const std::string& absolute) {
  const auto cut = absolute.rfind('/');
  // "/a" gives "/", "/a/b" gives "/a", and a text with no slash gives "/".
  return cut == 0 || cut == std::string::npos ? "/" : absolute.substr(0, cut);
}

// True when the folder that holds the entry is reached from within (empty: that folder
// itself) through no link: every folder between them is a real folder, named without
// "." or "..". The entry itself is never followed by the callers (lstat, unlink,
// O_NOFOLLOW).
bool ReachedFrom(const std::string& entry, const std::u16string& within) {
  const std::string absolute = Absolute(entry), folder = ParentOf(absolute);
  const std::string anchor = Absolute(Native(within));
  // With an empty within nothing is checked at all, and the anchor itself is never tested for
  // being a link.
  if (within.empty() || absolute == anchor) return true;
  // The root becomes "" so that joining "/" and a name never doubles the slash.
  const std::string base = anchor == "/" ? "" : anchor;
  if (folder.compare(0, base.size(), base) != 0) return false;
  const std::string rest = folder.substr(base.size());
  // Rejects a mere text prefix: anchor "/srv/a" and folder "/srv/ab" leave rest "b", which is not
  // under the anchor.
  if (!rest.empty() && rest[0] != '/') return false;
  std::string path = base;
  // Walks rest one name at a time, starting past its leading "/"; find returns npos after the last
  // name, which min turns into rest.size().
  for (std::size_t at = 1; at < rest.size() + 1;) {
    const std::size_t end = std::min(rest.find('/', at), rest.size());
    const std::string name = rest.substr(at, end - at);
    at = end + 1;
    // Doubled slashes yield empty names, which are skipped.
    if (name.empty()) continue;
    if (name == "." || name == "..") return false;
    path += "/" + name;
    struct stat st {};
    // lstat reports a link as a link, not as a folder, so any link on the way makes this false, as
    // does a missing folder.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  }
  return true;
}
}  // namespace

// Anything stat can reach that is not a folder counts, devices and sockets included.
bool IsFile(const std::u16string& path) {
  struct stat st {};
  return StatOf(path, st) && !S_ISDIR(st.st_mode);
}

bool IsDir(const std::u16string& path) {
  struct stat st {};
  return StatOf(path, st) && S_ISDIR(st.st_mode);
}

bool IsLink(const std::u16string& path) {
  struct stat st {};
  return ::lstat(Native(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Folders that exist compare with links resolved; missing ones compare only by their trimmed text.
bool SamePath(const std::u16string& a, const std::u16string& b) { return Canonical(Native(a)) == Canonical(Native(b)); }

// POSIX has a single root, whatever the path.
std::u16string VolumeRoot(const std::u16string&) { return u"/"; }

bool IsFullPath(const std::u16string& path) { return !path.empty() && path[0] == u'/'; }

// The 0777 mode is reduced by the process umask.
bool MakeDir(const std::u16string& path) { return ::mkdir(Native(path).c_str(), 0777) == 0; }

std::optional<VolumeSpace> SpaceOf(const std::u16string& folder) {
  std::string existing = Absolute(Native(folder));
  struct stat st {};
  // Climbs to the nearest existing folder: a missing "/mnt/new/sub" is measured at "/mnt/new" or
  // higher.
  while (::stat(existing.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (existing == "/") return std::nullopt;
    existing = ParentOf(existing);
  }
  struct statvfs vfs {};
  if (::statvfs(existing.c_str(), &vfs) != 0) return std::nullopt;
  // The volume is named by the device number in decimal; free space counts the blocks open to
  // unprivileged users times the fragment size, which also serves as the allocation unit.
  return VolumeSpace{Utf8ToUtf16(std::to_string(st.st_dev)), std::uint64_t{vfs.f_bavail} * vfs.f_frsize, vfs.f_frsize};
}

std::optional<std::uint64_t> FileSize(const std::u16string& path) {
  struct stat st {};
  // Only a regular file itself has a size here; a link, even to a file, gives none.
  if (::lstat(Native(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

RenameResult Rename(const std::u16string& from, const std::u16string& to, const std::u16string& within) {
  const std::string source = Native(from), target = Native(to);
  struct stat st {};
  // Only the source is checked for links and for its way from within; a link as the source is
  // refused, not followed.
  if (::lstat(source.c_str(), &st) != 0 || S_ISLNK(st.st_mode) || !ReachedFrom(source, within))
    return RenameResult::Refused;
  // RENAME_NOREPLACE fails with EEXIST when the target exists, which ends as Refused. POSIX never
  // answers InUse.
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return RenameResult::Done;
  // EINVAL or ENOSYS mean the flag is not supported here; any other error is a refusal.
  if (errno != EINVAL && errno != ENOSYS) return RenameResult::Refused;
  // A file system that cannot refuse to replace: nothing may lie at the target.
  if (::lstat(target.c_str(), &st) == 0 || errno != ENOENT) return RenameResult::Refused;
  return ::rename(source.c_str(), target.c_str()) == 0 ? RenameResult::Done : RenameResult::Refused;
}

// No removal at restart exists here, so the caller always gets false.
bool RemoveAtRestart(const std::u16string&) { return false; }

bool RemoveFile(const std::u16string& path, const std::u16string& within) {
  struct stat st {};
  const std::string p = Native(path);
  // A link passes, because lstat sees the link, and unlink removes the link itself, never its
  // target.
  if (::lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || !ReachedFrom(p, within)) return false;
  return ::unlink(p.c_str()) == 0;
}

bool RemoveDir(const std::u16string& path, const std::u16string& within) {
  const std::string p = Native(path);
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0 || !ReachedFrom(p, within)) return false;
  // A link to a folder goes as a link; rmdir then removes only an empty real folder.
  if (S_ISLNK(st.st_mode)) return ::unlink(p.c_str()) == 0;
  return ::rmdir(p.c_str()) == 0;
}

void ResetAttributes(const std::u16string& path, const std::u16string& within) {
  const std::string p = Native(path);
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0 || S_ISLNK(st.st_mode) || !ReachedFrom(p, within)) return;
  // Folders get owner read, write and search, other entries owner read and write; all other bits
  // are kept. The chmod result is ignored.
  const mode_t wanted = S_ISDIR(st.st_mode) ? (S_IRWXU) : (S_IRUSR | S_IWUSR);
  ::chmod(p.c_str(), (st.st_mode & 07777) | wanted);
}

std::vector<DirEntry> ListDir(const std::u16string& path) {
  std::vector<DirEntry> entries;
  const std::string folder = Native(path);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return entries;
  // Entries that vanish between readdir and lstat are skipped. A folder that cannot be opened
  // lists as empty.
  while (const dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    struct stat st {};
    const std::string full = folder + "/" + e->d_name;
    if (::lstat(full.c_str(), &st) != 0) continue;
    // lstat makes a link show as a link and never as a folder, even when it leads to one.
    entries.push_back({Utf8ToUtf16(e->d_name), S_ISDIR(st.st_mode), S_ISLNK(st.st_mode)});
  }
  ::closedir(dir);
  return entries;
}

std::u16string CurrentDir() {
  char buffer[PATH_MAX];
  // An empty text means getcwd failed, for example on a path longer than PATH_MAX.
  return ::getcwd(buffer, sizeof buffer) ? Utf8ToUtf16(buffer) : std::u16string();
}

// The root, the top-level system folders and the user's home.
bool IsProtectedFolder(const std::u16string& path) {
  const std::string p = Canonical(Native(path));
  // An empty path counts as protected, since Canonical leaves "" as it is.
  if (p.empty() || p == "/") return true;
  // No second "/" means one level under the root: "/usr" is protected, "/usr/local" is not.
  if (p.find('/', 1) == std::string::npos) return true;
  const char* home = std::getenv("HOME");
  // An unset or empty HOME protects nothing more.
  return home && *home && p == Canonical(home);
}

namespace {
mode_t WithDosAttributes(mode_t mode, std::uint32_t dosAttributes) {
  // Only permission bits are kept, so chmod never gets file-type bits.
  mode &= 07777;
  // Bit 0x01 removes write permission for everyone; without it only owner write is added, and
  // every other bit of dosAttributes is ignored.
  if (dosAttributes & 0x01) return mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  return mode | S_IWUSR;
}
}  // namespace

bool SetDosAttributes(const std::u16string& path, std::uint32_t dosAttributes) {
  const std::string p = Native(path);
  struct stat st {};
  // A link is refused here, and no within check applies.
  if (::lstat(p.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
  return ::chmod(p.c_str(), WithDosAttributes(st.st_mode, dosAttributes)) == 0;
}

File::File(std::intptr_t handle, std::u16string path) : handle_(handle), path_(std::move(path)) {}
// The source is left with -1, the empty state, so only one File ever closes the descriptor.
File::File(File&& other) noexcept : handle_(other.handle_), path_(std::move(other.path_)) { other.handle_ = -1; }
File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = std::exchange(other.handle_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}
File::~File() {
  // A failing close in the destructor is ignored; Close reports it instead.
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

File File::CreateNew(const std::u16string& path, const std::u16string& within) {
  const std::string p = Native(path);
  if (!ReachedFrom(p, within)) ThrowFileError(FileOperation::Create, path, kReachedThroughLink);
  struct stat st {};
  if (::lstat(p.c_str(), &st) == 0) {
    // A folder in the way is an error, while a file or link in the way is unlinked so that O_EXCL
    // can succeed.
    if (S_ISDIR(st.st_mode)) ThrowFileError(FileOperation::Create, path, Cause(EISDIR));
    if (::unlink(p.c_str()) != 0) ThrowFileError(FileOperation::Create, path, Cause(errno));  // a link itself
  }
  // O_EXCL opens nothing that exists, a link put there meanwhile included.
  const int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) ThrowFileError(FileOperation::Create, path, Cause(errno));
  File file(fd, path);
  // The folders are checked again after creation, since they may have changed meanwhile; Delete
  // removes the name only if it still names this file and closes the descriptor before the throw.
  if (!ReachedFrom(p, within)) {
    file.Delete();
    ThrowFileError(FileOperation::Create, path, kReachedThroughLink);
  }
  return file;
}

File File::OpenForAppend(const std::u16string& path) {
  // O_NOFOLLOW fails with ELOOP when the last name is a link, which is reported as reached through
  // a link. The folders on the way are not checked.
  const int fd = ::open(Native(path).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) ThrowFileError(FileOperation::Open, path, errno == ELOOP ? kReachedThroughLink : Cause(errno));
  File file(fd, path);
  // The position is set to the end once; O_APPEND is not used. On failure the destructor closes
  // the descriptor.
  if (::lseek(fd, 0, SEEK_END) < 0) ThrowFileError(FileOperation::Open, path, Cause(errno));
  return file;
}

File File::OpenForRead(const std::u16string& path) {
  // No O_NOFOLLOW here: a link is followed when reading.
  const int fd = ::open(Native(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowFileError(FileOperation::Open, path, Cause(errno));
  return File(fd, path);
}

void File::Write(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(static_cast<int>(handle_), bytes, size);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes is reported as ENOSPC, so the loop cannot spin without progress.
    if (n <= 0) ThrowFileError(FileOperation::Write, path_, Cause(n < 0 ? errno : ENOSPC));
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

std::size_t File::ReadAt(std::uint64_t offset, void* data, std::size_t size) {
  std::size_t done = 0;
  auto* bytes = static_cast<char*>(data);
  while (done < size) {
    // pread leaves the file position alone, so an append position stays where it was. In a 10-byte
    // file, offset 8 and size 5 return 2.
    const ssize_t n = ::pread(static_cast<int>(handle_), bytes + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowFileError(FileOperation::Read, path_, Cause(errno));
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::uint64_t File::Size() {
  struct stat st {};
  if (::fstat(static_cast<int>(handle_), &st) != 0) ThrowFileError(FileOperation::Read, path_, Cause(errno));
  return static_cast<std::uint64_t>(st.st_size);
}

bool File::SetTimes(const LocalDateTime& t) {
  tm local{};
  local.tm_year = t.Year - 1900;
  local.tm_mon = t.Month - 1;
  local.tm_mday = t.Day;
  local.tm_hour = t.Hour;
  local.tm_min = t.Minute;
  local.tm_sec = t.Second;
  local.tm_isdst = -1;
  // tm_isdst -1 lets mktime decide on daylight saving time for that local date. A result of -1
  // counts as failure.
  const time_t seconds = std::mktime(&local);
  if (seconds == static_cast<time_t>(-1)) return false;
  // Milliseconds become nanoseconds (250 gives 250000000); access and modification times get the
  // same stamp.
  const timespec times[2] = {{seconds, t.Millisecond * 1000000L}, {seconds, t.Millisecond * 1000000L}};
  return ::futimens(static_cast<int>(handle_), times) == 0;
}

bool File::SetDosAttributes(std::uint32_t dosAttributes) {
  struct stat st {};
  const int fd = static_cast<int>(handle_);
  return ::fstat(fd, &st) == 0 && ::fchmod(fd, WithDosAttributes(st.st_mode, dosAttributes)) == 0;
}

void File::Flush() {
  // fsync reaches the device, not only the system cache.
  if (::fsync(static_cast<int>(handle_)) != 0) ThrowFileError(FileOperation::Write, path_, Cause(errno));
}

void File::Close() {
  // The handle is cleared first, so even after a failed close the File is empty and the destructor
  // does not close again.
  const int fd = static_cast<int>(std::exchange(handle_, -1));
  if (fd >= 0 && ::close(fd) != 0) ThrowFileError(FileOperation::Close, path_, Cause(errno));
}

bool File::Delete() {
  const int fd = static_cast<int>(std::exchange(handle_, -1));
  if (fd < 0) return false;
  // The name goes only while it still names this very file.
  struct stat open {
  }, named{};
  const std::string p = Native(path_);
  // Device and inode must match between the open descriptor and whatever the name holds now; a
  // file or link put there since is left alone.
  const bool same = ::fstat(fd, &open) == 0 && ::lstat(p.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
                    open.st_ino == named.st_ino;
  const bool deleted = same && ::unlink(p.c_str()) == 0;
  ::close(fd);
  // The descriptor is closed in every case; true only when the name was removed.
  return deleted;
}

}  // namespace fsys
