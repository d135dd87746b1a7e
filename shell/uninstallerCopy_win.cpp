#include "shell/uninstallerCopy_win.h"

#include <objbase.h>
#include <sddl.h>
#include <tlhelp32.h>

#include <cstdint>
#include <utility>

#include "install/installRun.h"
#include "install/uninstaller.h"
#include "platform/appError.h"
#include "platform/fileSystem.h"
#include "platform/scoped_win.h"
#include "platform/systemError_win.h"
#include "platform/wideText_win.h"
#include "shell/defGlVar.h"
#include "system/clsSystem.h"
#include "util/utlStrings.h"

namespace {
// The copy's first parameter: the three handle values, in decimal.
constexpr char16_t kCopyParameter[] = u"/copie-de-desinstallation=";
// The name under which the start-up counts copies of the setup program.
constexpr char16_t kCopyName[] = u"Setup_Orvelin.exe";
constexpr char16_t kFolderPrefix[] = u"Orvelin-";
// Administrators and SYSTEM only, inherited by what the folder holds; nothing inherited
// from the folder above, where every user may create folders.
constexpr wchar_t kAdministratorsOnly[] = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
// How long the copy waits for the uninstaller to end once told the exit code.
constexpr DWORD kOriginalEndLimit = 60000;  // ms
// How often it tries to delete the uninstaller's file, 100 ms apart.
constexpr int kDeleteTries = 50;

AppError Refused(const std::u16string& reason) {
  return AppError(u"La désinstallation ne peut pas démarrer : " + reason + u".");
}

bool SameText(const std::u16string& a, const std::u16string& b) {
  return CompareStringOrdinal(W(a), -1, W(b), -1, TRUE) == CSTR_EQUAL;
}

std::u16string ModulePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  while (buffer.size() <= 32768) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return u"";
    if (n < buffer.size()) return FromW(buffer.c_str(), n);
    buffer.resize(buffer.size() * 2);
  }
  return u"";
}

std::u16string FolderOf(const std::u16string& path) { return path.substr(0, path.rfind(u'\\')); }

// Where the system resolves an open file or folder, every link followed ("C:\...").
std::u16string ResolvedPath(HANDLE h) {
  std::wstring path(32768, L'\0');
  const DWORD n = GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()),
                                            FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n == 0 || n >= path.size()) return u"";
  std::u16string resolved = FromW(path.c_str(), n);
  if (resolved.rfind(u"\\\\?\\UNC\\", 0) == 0) return u"\\\\" + resolved.substr(8);
  if (resolved.rfind(u"\\\\?\\", 0) == 0) return resolved.substr(4);
  return resolved;
}

// A file's or a folder's identity: the same whatever name leads to it. Some file
// systems (network shares among them) give no index: no identity then.
struct FileId {
  DWORD Volume = 0, IndexHigh = 0, IndexLow = 0;
  bool operator==(const FileId&) const = default;
};

std::optional<FileId> IdOf(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info) || (info.nFileIndexHigh == 0 && info.nFileIndexLow == 0))
    return std::nullopt;
  return FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::optional<FileId> IdOf(const std::u16string& path) {
  const ScopedHandle h(CreateFileW(W(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return h ? IdOf(h.Get()) : std::nullopt;
}

std::u16string SystemTemp() {
  wchar_t windows[MAX_PATH];
  const UINT n = GetSystemWindowsDirectoryW(windows, MAX_PATH);
  return n > 0 && n < MAX_PATH ? FromW(windows, n) + u"\\Temp" : u"";
}

std::u16string RandomName() {
  GUID guid{};
  CoCreateGuid(&guid);  // random: a version 4 GUID
  const auto* bytes = reinterpret_cast<const unsigned char*>(&guid);
  std::u16string name;
  for (std::size_t i = 0; i < sizeof guid; ++i) {
    name += u"0123456789abcdef"[bytes[i] >> 4];
    name += u"0123456789abcdef"[bytes[i] & 15];
  }
  return name;
}

// The folder of the copy: created new in the system's temporary folder, with a name
// nobody could guess, open meanwhile without sharing its deletion, so that it is neither
// renamed nor replaced before the copy runs. What it holds goes with it unless kept.
class FreshFolder {
public:
  FreshFolder() = default;
  FreshFolder(const FreshFolder&) = delete;
  FreshFolder& operator=(const FreshFolder&) = delete;
  ~FreshFolder() {
    if (path_.empty() || kept_) return;
    held_ = ScopedHandle();
    DeleteFileW(W(Copy()));
    RemoveDirectoryW(W(path_));
  }

  void Make() {
    const std::u16string temp = SystemTemp();
    const DWORD attributes = temp.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(W(temp));
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
      throw Refused(u"le dossier temporaire du système " + Guillemets(temp) + u" manque ou n'est pas un dossier");
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kAdministratorsOnly, SDDL_REVISION_1, &descriptor,
                                                              nullptr))
      throw Refused(u"les droits de son dossier temporaire ne peuvent pas être préparés (" +
                    SystemErrorText(GetLastError()) + u")");
    SECURITY_ATTRIBUTES security{sizeof security, descriptor, FALSE};
    DWORD error = ERROR_ALREADY_EXISTS;
    std::u16string name;
    for (int tries = 0; tries < 8 && error == ERROR_ALREADY_EXISTS; ++tries) {
      name = kFolderPrefix + RandomName();
      error = CreateDirectoryW(W(temp + u"\\" + name), &security) ? ERROR_SUCCESS : GetLastError();
    }
    LocalFree(descriptor);
    if (error != ERROR_SUCCESS)
      throw Refused(u"impossible de créer un dossier dans " + Guillemets(temp) + u" (" + SystemErrorText(error) + u")");
    path_ = temp + u"\\" + name;

    // Made by this process where the path says: no link on the way to it.
    held_ =
        ScopedHandle(CreateFileW(W(path_), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    const ScopedHandle tempHandle(CreateFileW(W(temp), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    FILE_ATTRIBUTE_TAG_INFO tag{};
    const bool plainFolder =
        held_ && tempHandle && GetFileInformationByHandleEx(held_.Get(), FileAttributeTagInfo, &tag, sizeof tag) &&
        (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    const std::u16string resolvedTemp = tempHandle ? ResolvedPath(tempHandle.Get()) : u"";
    if (!plainFolder || resolvedTemp.empty() || !SameText(ResolvedPath(held_.Get()), resolvedTemp + u"\\" + name))
      throw Refused(u"son dossier temporaire " + Guillemets(path_) + u" est atteint par un lien");
  }

  std::u16string Copy() const { return path_ + u"\\" + kCopyName; }
  // Once the copy has run: kept where the copy deletes itself and the folder, which
  // otherwise go with this object.
  void Release(bool kept) {
    held_ = ScopedHandle();
    kept_ = kept;
  }

private:
  std::u16string path_;
  ScopedHandle held_;
  bool kept_ = false;
};

void WriteCopy(const std::u16string& from, const std::u16string& to) {
  const ScopedHandle source(CreateFileW(W(from), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  const ScopedHandle target(
      source ? CreateFileW(W(to), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)
             : INVALID_HANDLE_VALUE);
  bool copied = source && target;
  std::vector<char> block(1 << 16);
  for (DWORD read = 1; copied && read > 0;) {
    DWORD written = 0;
    copied = ReadFile(source.Get(), block.data(), static_cast<DWORD>(block.size()), &read, nullptr) &&
             WriteFile(target.Get(), block.data(), read, &written, nullptr) && written == read;
  }
  if (!copied)
    throw Refused(u"sa copie " + Guillemets(to) + u" ne peut pas être écrite (" + SystemErrorText(GetLastError()) +
                  u")");
}

// The parameters of this process as they were written, after the program's name (which
// ends at its closing quote, or at the first blank): passed on unchanged.
std::u16string ParametersAsWritten() {
  const std::u16string line = FromW(GetCommandLineW());
  std::size_t end = 0;
  if (!line.empty() && line[0] == u'"') {
    end = line.find(u'"', 1);
    end = end == std::u16string::npos ? line.size() : end + 1;
  } else {
    while (end < line.size() && line[end] != u' ' && line[end] != u'\t') ++end;
  }
  return line.substr(end);
}

std::u16string HandleText(HANDLE h) { return Decimal(static_cast<long long>(reinterpret_cast<std::uintptr_t>(h))); }

// The handle values of the copy's parameter: three decimal numbers separated by commas.
std::vector<HANDLE> HandlesIn(const std::u16string& text) {
  std::vector<HANDLE> handles;
  std::uintptr_t value = 0;
  int digits = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && digits < 9) {
      value = value * 10 + (text[i] - u'0');
      ++digits;
    } else if (digits > 0 && (i == text.size() || text[i] == u',')) {
      handles.push_back(reinterpret_cast<HANDLE>(value));
      value = 0;
      digits = 0;
    } else {
      return {};
    }
  }
  return handles;
}

DWORD ParentProcessId() {
  const ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry))
    if (entry.th32ProcessID == GetCurrentProcessId()) return entry.th32ParentProcessID;
  return 0;
}

std::u16string ImageOf(HANDLE process) {
  std::wstring path(32768, L'\0');
  DWORD size = static_cast<DWORD>(path.size());
  return QueryFullProcessImageNameW(process, 0, path.data(), &size) ? FromW(path.c_str(), size) : u"";
}

// The removal took the program: its Apps & Features entry is gone. Nothing was removed
// when the start-up was refused.
bool ProgramRemoved() {
  if (InstallSettings.ProdName.empty()) return false;
  return !MakeSystemServices()->RegInfoKeyExists(RegRoot::LocalMachine, UninstallEntryKey(InstallSettings));
}

// Deletes a file or an empty folder of the copy's own; what the system keeps open goes
// at the next restart.
void DeleteNowOrAtRestart(const std::u16string& path, bool folder) {
  if (!(folder ? RemoveDirectoryW(W(path)) : DeleteFileW(W(path))))
    MoveFileExW(W(path), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}
}  // namespace

namespace {
// Starts the copy with this process's parameters after its own, which names the three
// handles that it inherits, and only those where the system can list them.
PROCESS_INFORMATION StartCopy(const std::u16string& copy, HANDLE pipe, HANDLE original, HANDLE originalFile) {
  HANDLE inherited[] = {pipe, original, originalFile};
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> attributes(size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
  const bool initialized = size > 0 && InitializeProcThreadAttributeList(list, 1, 0, &size);
  const bool listed = initialized && UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                               sizeof inherited, nullptr, nullptr);
  // Shown as this process was asked to show.
  STARTUPINFOW own{};
  own.cb = sizeof own;
  GetStartupInfoW(&own);
  STARTUPINFOEXW start{};
  start.StartupInfo.cb = listed ? sizeof start : sizeof start.StartupInfo;
  start.StartupInfo.dwFlags = own.dwFlags & STARTF_USESHOWWINDOW;
  start.StartupInfo.wShowWindow = own.wShowWindow;
  start.lpAttributeList = listed ? list : nullptr;
  std::u16string commandLine = u"\"" + copy + u"\" " + kCopyParameter + HandleText(pipe) + u"," + HandleText(original) +
                               u"," + HandleText(originalFile) + ParametersAsWritten();
  PROCESS_INFORMATION started{};
  const bool ran =
      CreateProcessW(W(copy), reinterpret_cast<wchar_t*>(commandLine.data()), nullptr, nullptr, TRUE,
                     listed ? EXTENDED_STARTUPINFO_PRESENT : 0, nullptr, nullptr, &start.StartupInfo, &started);
  const DWORD error = GetLastError();
  if (initialized) DeleteProcThreadAttributeList(list);
  if (!ran) throw Refused(u"sa copie " + Guillemets(copy) + u" ne démarre pas (" + SystemErrorText(error) + u")");
  CloseHandle(started.hThread);
  return started;
}
}  // namespace

int RunFromCopy() {
  const std::u16string self = ModulePath();
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  // This program's file, for the copy to delete once this process has ended.
  ScopedHandle ownFile(CreateFileW(W(self), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable, OPEN_EXISTING,
                                   0, nullptr));
  if (!ownFile)
    throw Refused(u"son fichier " + Guillemets(self) + u" ne peut pas être ouvert (" + SystemErrorText(GetLastError()) +
                  u")");
  FreshFolder folder;
  folder.Make();
  WriteCopy(self, folder.Copy());

  HANDLE readEnd = INVALID_HANDLE_VALUE, writeEnd = INVALID_HANDLE_VALUE, selfProcess = INVALID_HANDLE_VALUE;
  const bool linked = CreatePipe(&readEnd, &writeEnd, &inheritable, 0) &&
                      SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0) &&
                      DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &selfProcess,
                                      SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0);
  const DWORD error = GetLastError();
  const ScopedHandle reader(readEnd);
  ScopedHandle writer(writeEnd), process(selfProcess);
  if (!linked) throw Refused(u"le lien avec sa copie ne peut pas être établi (" + SystemErrorText(error) + u")");

  const PROCESS_INFORMATION started = StartCopy(folder.Copy(), writeEnd, selfProcess, ownFile.Get());
  const ScopedHandle copy(started.hProcess);
  AllowSetForegroundWindow(started.dwProcessId);  // its pages come to the front
  // The copy holds its own handles now: the pipe breaks when it ends.
  writer = ScopedHandle();
  process = ScopedHandle();
  ownFile = ScopedHandle();

  int code = 0;
  DWORD read = 0;
  const bool told = ReadFile(readEnd, &code, sizeof code, &read, nullptr) && read == sizeof code;
  folder.Release(told);
  if (told) return code;
  // The copy ended without telling (killed, or it failed): its own exit code, and its
  // folder cleared here since nothing runs from it any more.
  DWORD ended = 0;
  WaitForSingleObject(copy.Get(), INFINITE);
  GetExitCodeProcess(copy.Get(), &ended);
  return static_cast<int>(ended);
}

std::optional<UninstallerCopy> UninstallerCopy::Take(std::vector<std::u16string>& parameters) {
  const std::u16string_view prefix = kCopyParameter;
  if (parameters.empty() || parameters[0].compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const std::vector<HANDLE> handles = HandlesIn(parameters[0].substr(prefix.size()));
  parameters.erase(parameters.begin());
  if (handles.size() != 3) return UninstallerCopy(nullptr, nullptr, nullptr);
  UninstallerCopy copy(handles[0], handles[1], handles[2]);
  // Handles that are not what the uninstaller gives are not ours to use, nor to close.
  if (!copy.Valid()) copy.pipe_ = copy.original_ = copy.originalFile_ = nullptr;
  return copy;
}

UninstallerCopy::UninstallerCopy(HANDLE pipe, HANDLE original, HANDLE originalFile)
    : pipe_(pipe), original_(original), originalFile_(originalFile) {}

UninstallerCopy::UninstallerCopy(UninstallerCopy&& other) noexcept
    : pipe_(std::exchange(other.pipe_, nullptr)),
      original_(std::exchange(other.original_, nullptr)),
      originalFile_(std::exchange(other.originalFile_, nullptr)) {}

UninstallerCopy::~UninstallerCopy() {
  for (HANDLE h : {pipe_, original_, originalFile_})
    if (h) CloseHandle(h);
}

bool UninstallerCopy::Valid() const {
  if (!pipe_ || !original_ || !originalFile_) return false;
  if (GetFileType(pipe_) != FILE_TYPE_PIPE || GetFileType(originalFile_) != FILE_TYPE_DISK) return false;
  const DWORD parent = ParentProcessId();
  if (parent == 0 || GetProcessId(original_) != parent) return false;
  const auto file = IdOf(originalFile_);
  const std::u16string image = ImageOf(original_);
  return file && !image.empty() && IdOf(image) == file;
}

std::u16string UninstallerCopy::UninstallerFolder() const {
  const std::u16string file = ResolvedPath(originalFile_);
  return file.empty() ? u"" : FolderOf(file);
}

void UninstallerCopy::Finish(int code) {
  const bool programRemoved = ProgramRemoved();
  DWORD written = 0;
  WriteFile(pipe_, &code, sizeof code, &written, nullptr);
  CloseHandle(std::exchange(pipe_, nullptr));

  // Out of the folders that go now.
  const std::u16string temp = SystemTemp();
  SetCurrentDirectoryW(W(temp));
  // The uninstaller's file goes once it has ended, where it lies in the program folder
  // that the removal emptied; then that folder, when nothing else is left in it.
  const std::u16string installDir = InstallSettings.InstallDir;
  const std::u16string file = ResolvedPath(originalFile_);
  const auto fileFolder = file.empty() ? std::nullopt : IdOf(FolderOf(file));
  const bool inProgramFolder =
      fileFolder && fileFolder == IdOf(installDir) && SameText(file.substr(file.rfind(u'\\') + 1), kUninstallerName);
  if (programRemoved && inProgramFolder && WaitForSingleObject(original_, kOriginalEndLimit) == WAIT_OBJECT_0) {
    // The system, or a virus scanner, may hold the file for a moment after its program
    // ended. It is never left to the next restart: a new installation may have written
    // the same file by then.
    FILE_DISPOSITION_INFO disposition{TRUE};
    for (int tries = 0; tries < kDeleteTries; ++tries) {
      if (SetFileInformationByHandle(originalFile_, FileDispositionInfo, &disposition, sizeof disposition)) break;
      Sleep(100);
    }
    CloseHandle(std::exchange(originalFile_, nullptr));
    if (!fsys::IsProtectedFolder(installDir)) fsys::RemoveDir(installDir);
  }

  // This copy and its folder, which the uninstaller made in the system's temporary folder.
  const std::u16string self = ModulePath();
  const std::u16string folder = FolderOf(self);
  const std::u16string folderName = folder.substr(folder.rfind(u'\\') + 1);
  if (!SameText(FolderOf(folder), temp) || folderName.rfind(kFolderPrefix, 0) != 0) return;
  DeleteNowOrAtRestart(self, false);
  DeleteNowOrAtRestart(folder, true);
}
