/*
 * Shared helpers for the end-to-end tests, which drive the setup program's wizard pages and check
 * what it leaves on the machine. CleanMachine::SetUp wipes the registry keys, folders and desktop
 * link the program writes, so every test starts from the same state. The page helpers chain:
 * OpenInstallPage calls OpenFolderPage, which calls NextPage from the welcome page, and each one
 * returns null on any failure so callers can ASSERT on the handle. The Expect helpers compare
 * installed files byte for byte with the payload folder, read machine values in the 32-bit
 * registry view and cross-check them, and judge page layout from window rectangles and a Snapshot
 * of pixels.
 */
#include "tests/e2e/journeys.h"

#include <sddl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/wideText_win.h"
#include "tests/support/winTestSupport_win.h"
#include "ui/controlIds.h"

using namespace ControlIds;

namespace {
// Numeric values of the predefined HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE roots, passed as
// integers to ReadRaw, KeyPresent and AllValues.
constexpr std::uint32_t kCurrentUser = 0x80000001;
constexpr std::uint32_t kLocalMachine = 0x80000002;
const std::u16string kKey = u"Software\\Brasmoor";
// Apps & Features: the program's entry, in the same view as the machine-wide key.
const std::u16string kUninstallEntry = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvelin";

// REG_SZ data is UTF-16, so the byte count is halved and an odd last byte is dropped. Trailing
// NULs are stripped so stored "ab\0" (6 bytes) compares equal to "ab".
std::u16string Text(const RawValue& value) {
  std::u16string text(reinterpret_cast<const char16_t*>(value.Data.data()), value.Data.size() / 2);
  while (!text.empty() && text.back() == u'\0') text.pop_back();
  return text;
}

std::u16string FullPath(const std::u16string& path) {
  // GetFullPathNameW returns 0 on failure, or the needed size when 1024 is too small. In both
  // cases the path is compared as written.
  wchar_t full[1024] = {};
  const DWORD length = GetFullPathNameW(W(path), 1024, full, nullptr);
  return length > 0 && length < 1024 ? FromW(full, length) : path;
}

// The same file or folder, however the path is written ("C:\a\\b" names "C:\a\b").
bool SamePath(const std::u16string& a, const std::u16string& b) {
  // The TRUE argument ignores case, so "C:\A" and "c:\a" also count as the same path.
  return CompareStringOrdinal(W(FullPath(a)), -1, W(FullPath(b)), -1, TRUE) == CSTR_EQUAL;
}

// Called once for each registry view. If Software cannot be opened in that view, nothing is
// deleted. RegDeleteKeyExW removes a key only once it has no subkeys, which is why RegDeleteTreeW
// empties the key first.
void DeleteMachineKey(REGSAM view) {
  HKEY software = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_ALL_ACCESS | view, &software) != ERROR_SUCCESS) return;
  RegDeleteTreeW(software, L"Brasmoor");
  RegDeleteKeyExW(software, L"Brasmoor", view, 0);
  RegDeleteKeyExW(software, L"Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvelin", view, 0);
  RegCloseKey(software);
}

// The files below folder, by their paths relative to it.
void ListFiles(const std::u16string& folder, const std::u16string& prefix, std::vector<std::u16string>& files) {
  // Only files are collected, so empty folders add nothing. The prefix is empty at the top, which
  // gives names like "a.htm" there and "Aide\a.htm" one level down.
  for (const std::u16string& name : FolderEntries(folder)) {
    const std::u16string relative = prefix.empty() ? name : prefix + u"\\" + name;
    if (IsFolder(folder + u"\\" + name))
      ListFiles(folder + u"\\" + name, relative, files);
    else
      files.push_back(relative);
  }
}

// The files of one payload folder as the program must have written them.
void ExpectPayloadFiles(const std::u16string& payloadFolder, const std::u16string& destination) {
  std::vector<std::u16string> files;
  ListFiles(Settings().Payload + u"\\" + payloadFolder, u"", files);
  // ASSERT in a void helper leaves only this function, and the calling test goes on.
  ASSERT_FALSE(files.empty()) << "no payload beside the program";
  for (const std::u16string& file : files) {
    SCOPED_TRACE(Narrow(file));
    const std::u16string installed = destination + u"\\" + file;
    ASSERT_TRUE(Exists(installed));
    // A missing or unreadable file reads as empty, so it fails this comparison unless the payload
    // file is empty too.
    EXPECT_TRUE(ReadFileBytes(installed) == ReadFileBytes(Settings().Payload + u"\\" + payloadFolder + u"\\" + file));
  }
}

bool Overlap(const RECT& a, const RECT& b) {
  RECT common;
  // IntersectRect reports nonzero only for a non-empty intersection. Since right and bottom are
  // exclusive, controls that merely touch at an edge do not overlap.
  return IntersectRect(&common, &a, &b) != 0;
}

RECT ClientRectOf(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  // The two POINTs are the rectangle's corners, converted from screen coordinates to the parent's
  // client coordinates.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// No text reaches the edges of its control: a centred label is clear on its four sides,
// a left-aligned one (whose text starts at its edge) on the other three, a check box or
// radio button on its right; a push button inside its frame (at most 4 pixels at 96 DPI
// in Wine, the focus frame included).
void ExpectTextInside(const Snapshot& shot, HWND control) {
  RECT size;
  GetClientRect(control, &size);
  // A client rectangle starts at 0,0, so right and bottom are the width and height.
  const int w = size.right, h = size.bottom;
  const auto style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
  const std::u16string kind = ClassOf(control);
  SCOPED_TRACE(Narrow(u"control " + TextOf(control)));
  if (lstrcmpiW(W(kind), L"Static") == 0) {
    const DWORD type = style & SS_TYPEMASK;
    // Other static types are not judged.
    if (type != SS_LEFT && type != SS_CENTER) return;  // an icon
    if (type == SS_CENTER) {
      // Each strip is one pixel wide in the control's own coordinates. For w=100 and h=20, the
      // right strip is {99,0,100,20}. Only a centred label must keep its left edge clear.
      EXPECT_FALSE(shot.InkIn(control, {0, 0, 1, h}));
    }
    EXPECT_FALSE(shot.InkIn(control, {w - 1, 0, w, h}));
    EXPECT_FALSE(shot.InkIn(control, {0, 0, w, 1}));
    EXPECT_FALSE(shot.InkIn(control, {0, h - 1, w, h}));
    return;
  }
  // Controls that are neither static nor button, such as edit boxes, are not judged.
  if (lstrcmpiW(W(kind), L"Button") != 0) return;
  switch (style & BS_TYPEMASK) {
    case BS_AUTOCHECKBOX:
    case BS_AUTORADIOBUTTON:
      EXPECT_FALSE(shot.InkIn(control, {w - 1, 0, w, h}));
      break;
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON: {
      // The frame scales with DPI. At 144 DPI it is MulDiv(4,144,96)=6, so the strips checked are
      // x=6 and x=w-7.
      const int frame = MulDiv(4, static_cast<int>(DpiOf(control)), 96);
      EXPECT_FALSE(shot.InkIn(control, {frame, frame, frame + 1, h - frame}));
      EXPECT_FALSE(shot.InkIn(control, {w - frame - 1, frame, w - frame, h - frame}));
      break;
    }
    default:
      break;
  }
}

// The client area holds the visible controls, each clear of the others.
void ExpectControlsInside(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  std::vector<HWND> shown;
  for (HWND child : Children(window))
    if (IsShown(child)) shown.push_back(child);
  // Each pair is checked once, with j above i. Four shown controls give six overlap checks.
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const RECT rect = ClientRectOf(shown[i]);
    SCOPED_TRACE(Narrow(u"control " + TextOf(shown[i])));
    // The window's client origin is 0,0, so every edge must lie within 0..width and 0..height.
    EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= client.right && rect.bottom <= client.bottom)
        << rect << " in " << client;
    for (std::size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(Overlap(rect, ClientRectOf(shown[j]))) << Narrow(u"over " + TextOf(shown[j]));
  }
}
}  // namespace

std::u16string DesktopLink() {
  wchar_t desktop[MAX_PATH] = {};
  // The current user's desktop folder, where the link the program makes is expected.
  SHGetFolderPathW(nullptr, CSIDL_DESKTOP, nullptr, SHGFP_TYPE_CURRENT, desktop);
  return FromW(desktop) + u"\\Brasmoor.lnk";
}

// Levels are added until the path reaches 200 characters. The base is 27 characters and each level
// adds 35, so five levels give 202. The digit comes from '0'+level, which stays one digit while
// fewer than ten levels are needed.
std::u16string LongDir() {
  std::u16string path = u"C:\\Orvelin chemin très long";
  for (int level = 1; path.size() < 200; ++level)
    path += u"\\Niveau " + std::u16string(1, static_cast<char16_t>(u'0' + level)) + u" du dossier d'installation";
  return path;
}

void CleanMachine::SetUp() {
  SetUserKeyRules(u"D:(A;;KA;;;WD)");  // a key left refusing writes would refuse its deletion
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Brasmoor");
  // Both views are cleared, so a key left in either from an earlier run cannot carry over.
  DeleteMachineKey(KEY_WOW64_32KEY);
  DeleteMachineKey(KEY_WOW64_64KEY);
  const std::u16string longDir = LongDir();
  // For the long path, searching from index 3 skips the backslash of "C:\", so only its top folder
  // is removed, and the whole tree goes with it.
  for (const std::u16string& folder :
       {kInstallDir, kProjDir, kProjDir + u" (installation en cours)", kMenuDir, kAccentProgDir, kAccentProjDir,
        kTrailingDir, kSharedDir, kBlockingFile, longDir.substr(0, longDir.find(u'\\', 3)), SetupProcess::WorkFolder()})
    RemoveTree(folder);
  DeleteFileW(W(DesktopLink()));
}

// Any failure to read attributes counts as absent, not only a missing path.
bool Exists(const std::u16string& path) { return GetFileAttributesW(W(path)) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(W(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void WriteFileText(const std::u16string& path, const std::string& bytes) {
  // CREATE_ALWAYS replaces an existing file's content. A failed open stops only this helper,
  // through the ASSERT.
  HANDLE file = CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << Narrow(path);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

std::string ReadFileBytes(const std::u16string& path) {
  HANDLE file =
      CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  // A missing file gives an empty string, the same as an empty file. The string is then cut to the
  // bytes actually read.
  std::string bytes(GetFileSize(file, nullptr), '\0');
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

std::vector<std::u16string> FolderEntries(const std::u16string& folder) {
  std::vector<std::u16string> names;
  WIN32_FIND_DATAW found;
  // The "*" pattern lists every entry. Sorting afterwards makes the order independent of the file
  // system, which keeps MachineSnapshot's lines comparable.
  HANDLE search = FindFirstFileW(W(folder + u"\\*"), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::u16string name = FromW(found.cFileName);
    if (name != u"." && name != u"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

void RemoveTree(const std::u16string& path) {
  // Trailing backslashes go, except in a drive root: "D:\x\\" becomes "D:\x", while "C:\" stays as
  // it is.
  std::u16string target = path;
  while (target.size() > 3 && target.back() == u'\\') target.pop_back();
  if (!IsFolder(target)) {
    // The read-only attribute is cleared first, since DeleteFileW refuses read-only files.
    SetFileAttributesW(W(target), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(W(target));
    return;
  }
  // Depth first, contents before the folder, because RemoveDirectoryW removes only empty folders.
  for (const std::u16string& name : FolderEntries(target)) RemoveTree(target + u"\\" + name);
  RemoveDirectoryW(W(target));
}

std::u16string UserValue(const std::u16string& name) {
  const auto value = ReadRaw(kCurrentUser, kKey, name);
  return value && value->Type == REG_SZ ? Text(*value) : u"<none>";
}

void SetUserValue(const std::u16string& name, const std::u16string& value) {
  // The size is in bytes and includes the terminating NUL. "C:\a" is 4 characters and gives 10
  // bytes.
  RegSetKeyValueW(HKEY_CURRENT_USER, W(kKey), W(name), REG_SZ, W(value),
                  static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
}

bool UserKeyPresent() { return KeyPresent(kCurrentUser, kKey); }

namespace {
// A content in short: its size and its FNV-1a hash.
std::u16string Fingerprint(const std::string& bytes) {
  // The size prefix separates contents that share a hash. Empty input gives "0:" followed by the
  // starting constant. All characters are ASCII, so widening char by char is exact.
  std::uint64_t hash = 14695981039346656037u;
  for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211u;
  const std::string text = std::to_string(bytes.size()) + ":" + std::to_string(hash);
  return std::u16string(text.begin(), text.end());
}

// A missing place adds no line. A folder line ends with a backslash, so an empty folder differs
// from a missing one, and a file line carries its fingerprint.
void AddTree(std::vector<std::u16string>& state, const std::u16string& folder) {
  if (!Exists(folder)) return;
  if (!IsFolder(folder)) {
    state.push_back(folder + u" " + Fingerprint(ReadFileBytes(folder)));
    return;
  }
  state.push_back(folder + u"\\");
  for (const std::u16string& name : FolderEntries(folder)) AddTree(state, folder + u"\\" + name);
}

// Each value becomes "key\name", a type character and a fingerprint. The type is '0'+Type, so
// REG_SZ shows as '1' and REG_DWORD as '4'.
void AddValues(std::vector<std::u16string>& state, std::uint32_t root, const std::u16string& key) {
  if (!KeyPresent(root, key)) return;
  state.push_back(key);
  for (const auto& [name, value] : AllValues(root, key))
    state.push_back(key + u"\\" + name + u" " + std::u16string(1, static_cast<char16_t>(u'0' + value.Type)) + u" " +
                    Fingerprint(std::string(value.Data.begin(), value.Data.end())));
}
}  // namespace

// Places are listed in a fixed order (folders, desktop link, machine key, uninstall entry, user
// key), so two snapshots of the same state give the same list.
std::vector<std::u16string> MachineSnapshot() {
  std::vector<std::u16string> state;
  for (const std::u16string& place : {kInstallDir, kProjDir, kMenuDir, DesktopLink()}) AddTree(state, place);
  AddValues(state, kLocalMachine, kKey);
  AddValues(state, kLocalMachine, kUninstallEntry);
  AddValues(state, kCurrentUser, kKey);
  return state;
}

bool StagingLeft() {
  return Exists(kInstallDir + u"\\Installation Orvelin en cours") || Exists(kProjDir + u" (installation en cours)");
}
bool MachineKeyPresent() {
  // Only the 32-bit view is checked, the view where MachineValue expects the program's
  // machine-wide values.
  return KeyPresent(kLocalMachine, kKey, View32) || KeyPresent(kLocalMachine, kUninstallEntry, View32);
}

bool SetUserKeyRules(const std::u16string& sddl) {
  HKEY key = nullptr;
  // WRITE_DAC is the only access needed to replace the DACL. A missing key returns false and
  // changes nothing.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, W(kKey), 0, WRITE_DAC, &key) != ERROR_SUCCESS) return false;
  PSECURITY_DESCRIPTOR rules = nullptr;
  // The DACL is set only if the SDDL string converted. The converted rules are freed in either
  // case.
  bool set = ConvertStringSecurityDescriptorToSecurityDescriptorW(W(sddl), SDDL_REVISION_1, &rules, nullptr) &&
             RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, rules) == ERROR_SUCCESS;
  LocalFree(rules);
  RegCloseKey(key);
  return set;
}

HWND NextPage(DWORD processId, HWND window, int button, const std::u16string& caption) {
  // The old window must be gone before the search, because the welcome, folder and install pages
  // share InstallCaption(). Without the wait, WaitForWindow could return the page just left.
  if (!Press(Control(window, button)) || !WaitUntilGone(window)) return nullptr;
  return WaitForWindow(processId, caption);
}

HWND OpenFolderPage(const Process& setup) {
  HWND welcome = WaitForWindow(setup.Id(), InstallCaption());
  return welcome ? NextPage(setup.Id(), welcome, btnSuiv, InstallCaption()) : nullptr;
}

HWND OpenInstallPage(const Process& setup) {
  HWND folders = OpenFolderPage(setup);
  return folders ? NextPage(setup.Id(), folders, btnSuiv, InstallCaption()) : nullptr;
}

HWND OpenUninstallPage(const Process& setup) {
  HWND welcome = WaitForWindow(setup.Id(), InstallCaption());
  // The radio button selects removal before "Suivant >", and the page reached then carries
  // kUninstallCaption.
  if (!welcome || !Click(Control(welcome, rbUninstall))) return nullptr;
  return NextPage(setup.Id(), welcome, btnSuiv, kUninstallCaption);
}

bool ChooseFolder(const Process& setup, HWND folders, int button, const std::u16string& folder,
                  const std::u16string& shown) {
  // The button chooses both the picker's title and the field to watch. Any button other than
  // btnProg means the projects field.
  const std::u16string title = button == btnProg ? u"Répertoire Orvelin" : u"Répertoire dossier projets";
  const int field = button == btnProg ? edRepProg : edRepDoss;
  // A caller passes shown when the field is expected to show the folder written differently.
  // Otherwise the field must show the folder exactly as given.
  const std::u16string& expected = shown.empty() ? folder : shown;
  return Press(Control(folders, button)) && AnswerFolderPicker(setup.Id(), title, folder) &&
         WaitUntil([&] { return TextOf(Control(folders, field)) == expected; });
}

std::optional<std::u16string> Cancel(const Process& setup, HWND page, const std::u16string& answer,
                                     const std::u16string& screenshot) {
  // Null if the button cannot be pressed or no "Avertissement" box appears. Otherwise the result
  // is whatever AnswerBox gives after the box is answered.
  if (!Press(Control(page, btnAnnul))) return std::nullopt;
  HWND box = WaitForWindow(setup.Id(), u"Avertissement");
  if (!box) return std::nullopt;
  const BoxContent question = ReadBox(box);
  // The box must offer exactly "Oui" then "Non", with "Non" as default, before it is answered.
  EXPECT_TRUE(question.Buttons == (std::vector<std::u16string>{u"Oui", u"Non"}));
  EXPECT_TRUE(question.DefaultButton == u"Non");
  if (!screenshot.empty()) ExpectBoxLooksRight(box, screenshot);
  return AnswerBox(setup.Id(), u"Avertissement", answer);
}

void SetTicks(HWND page, std::initializer_list<std::pair<int, bool>> ticks) {
  for (const auto& [id, ticked] : ticks) {
    HWND box = Control(page, id);
    // A box is clicked only when its state differs from the one wanted, so a box already right is
    // not toggled away.
    if (IsChecked(box) != ticked) Click(box);
    EXPECT_EQ(IsChecked(box), ticked) << "box " << id;
  }
}

bool IsFinished(HWND install) {
  HWND quit = Control(install, btnAnnul);
  // Finished needs all three at once: the label's text, the "Quitter" caption and the button being
  // enabled.
  return HeldTextOf(Control(install, lbInst)) == u"Installation terminée." && HeldTextOf(quit) == u"Quitter" &&
         IsEnabled(quit);
}

std::optional<std::u16string> InstallRefusal(const Process& setup, HWND install) {
  if (!Press(Control(install, btnInstall))) return std::nullopt;
  // The run may take up to kRunLimit before the "Erreur" box shows. The box is answered with "OK".
  return AnswerBox(setup.Id(), u"Erreur", u"OK", kRunLimit);
}

bool ChoicesGivenBack(HWND install) {
  // Polled with WaitUntil until the button states, the previous button and the prompt text all
  // hold at once.
  return WaitUntil([&] {
    return IsEnabled(Control(install, btnInstall)) && IsEnabled(Control(install, btnAnnul)) &&
           IsShown(Control(install, btnPrec)) &&
           HeldTextOf(Control(install, lbInst)) == u"Cliquez sur Installer pour démarrer l'installation.";
  });
}

bool InstallToTheEnd(HWND install) {
  return Click(Control(install, btnInstall)) && WaitUntil([&] { return IsFinished(install); }, kRunLimit);
}

int DefaultLook(HWND page) {
  int found = 0;
  for (HWND child : Children(page))
    if (ClassOf(child) == u"Button" && LooksDefault(child)) found = found ? -1 : GetDlgCtrlID(child);
  return found;
}

void ExpectKeyboardOn(HWND page, int id, int looksDefault) {
  SCOPED_TRACE(testing::Message() << "keyboard on " << id);
  // An id of 0 means the focus must be on the page itself.
  HWND target = id ? Control(page, id) : page;
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(page) == target; })) << "focus on " << GetDlgCtrlID(FocusOf(page));
  EXPECT_TRUE(WaitUntil([&] { return DefaultLook(page) == looksDefault; })) << "default look on " << DefaultLook(page);
}

void InstallWithDefaults() {
  SetupProcess setup;
  HWND install = OpenInstallPage(setup);
  ASSERT_TRUE(install);
  ASSERT_TRUE(InstallToTheEnd(install));
  ASSERT_TRUE(Click(Control(install, btnAnnul)));
  ASSERT_EQ(setup.WaitExit(), std::optional<DWORD>(0));
}

namespace {
// A machine-wide value of the program, read in the 32-bit view of the registry. The
// 32-bit program lands there by the system's own redirection; a 64-bit tool sees the
// same value below WOW6432Node, and nothing in its own view.
std::optional<RawValue> MachineValue(const char16_t* name, const std::u16string& key = kKey) {
  // The same value is read a second time through WOW6432Node in the 64-bit view. The first path
  // part is dropped, so "Software\A\B" becomes "Software\WOW6432Node\A\B".
  const auto value = ReadRaw(kLocalMachine, key, name, View32);
  const auto seenBy64BitTools =
      ReadRaw(kLocalMachine, u"Software\\WOW6432Node\\" + key.substr(key.find(u'\\') + 1), name, View64);
  // A mismatch is only a nonfatal failure, and the 32-bit value is still returned.
  EXPECT_TRUE(value && seenBy64BitTools && value->Data == seenBy64BitTools->Data) << Narrow(name);
  return value;
}

// Least significant byte first, as REG_DWORD data is stored: 1 gives {1,0,0,0} and 0x0102 gives
// {2,1,0,0}.
std::vector<std::uint8_t> DwordData(DWORD value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

std::u16string TextValue(const char16_t* name) {
  const auto value = MachineValue(name, kUninstallEntry);
  EXPECT_TRUE(value && value->Type == REG_SZ) << Narrow(name);
  return value && value->Type == REG_SZ ? Text(*value) : u"<none>";
}

std::u16string DateKeyOf(const SYSTEMTIME& t) {
  wchar_t text[16];
  // Eight digits: the year, then the zero-padded month and day.
  swprintf(text, 16, L"%04u%02u%02u", t.wYear, t.wMonth, t.wDay);
  return FromW(text);
}

// The entry of Windows' list of installed programs, as deployment tools read it.
void ExpectAppsAndFeaturesEntry(const std::u16string& installDir) {
  EXPECT_TRUE(TextValue(u"DisplayName") == u"Orvelin");
  EXPECT_TRUE(u"Installation Orvelin " + TextValue(u"DisplayVersion") == InstallCaption());
  EXPECT_TRUE(TextValue(u"Publisher") == u"Brasmoor");
  EXPECT_TRUE(SamePath(TextValue(u"InstallLocation"), installDir));
  EXPECT_TRUE(SamePath(TextValue(u"DisplayIcon"), installDir + u"\\Orvelin.exe"));
  // Our own uninstaller, quoted: its uninstall page, and its unattended removal.
  for (const auto& [name, parameters] :
       {std::pair{u"UninstallString", u" uninstall"}, std::pair{u"QuietUninstallString", u" uninstall /quiet"}}) {
    const std::u16string command = TextValue(name);
    // The search for the closing quote starts at 1 to skip the opening quote. The path lies
    // between the quotes, and the rest, leading space included, must equal the parameters exactly.
    const std::size_t quote = command.find(u'"', 1);
    // ASSERT ends the helper here, so substr is never applied to a command that lacks the quotes.
    ASSERT_TRUE(command.front() == u'"' && quote != std::u16string::npos) << Narrow(command);
    EXPECT_TRUE(SamePath(command.substr(1, quote - 1), installDir + u"\\Desinstallation_Orvelin.exe"))
        << Narrow(command);
    EXPECT_TRUE(command.substr(quote + 1) == parameters) << Narrow(command);
    EXPECT_TRUE(Exists(command.substr(1, quote - 1)));
  }
  // Today's date; the day before for a run that crossed midnight.
  SYSTEMTIME now;
  GetLocalTime(&now);
  FILETIME stamp;
  SystemTimeToFileTime(&now, &stamp);
  ULARGE_INTEGER day{{stamp.dwLowDateTime, stamp.dwHighDateTime}};
  // One day in FILETIME's 100-nanosecond ticks: 86400 seconds × 10,000,000.
  day.QuadPart -= 864000000000ull;
  SYSTEMTIME yesterday;
  FILETIME before{day.LowPart, day.HighPart};
  FileTimeToSystemTime(&before, &yesterday);
  const std::u16string date = TextValue(u"InstallDate");
  EXPECT_TRUE(date == DateKeyOf(now) || date == DateKeyOf(yesterday)) << Narrow(date);
  std::uint64_t bytes = 0;
  std::vector<std::u16string> files;
  ListFiles(Settings().Payload + u"\\Resource_1", u"", files);
  // The expected size counts the program payload's files plus the uninstaller written beside them.
  for (const std::u16string& file : files) bytes += ReadFileBytes(Settings().Payload + u"\\Resource_1\\" + file).size();
  bytes += ReadFileBytes(installDir + u"\\Desinstallation_Orvelin.exe").size();  // beside them, the uninstaller
  const std::pair<const char16_t*, DWORD> numbers[] = {
      {u"NoModify", 1}, {u"NoRepair", 1}, {u"EstimatedSize", static_cast<DWORD>((bytes + 1023) / 1024)}};
  for (const auto& [name, expected] : numbers) {
    const auto value = MachineValue(name, kUninstallEntry);
    ASSERT_TRUE(value) << Narrow(name);
    EXPECT_EQ(value->Type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value->Data, DwordData(expected)) << Narrow(name);
  }
}
}  // namespace

void ExpectProgramInstalled(const std::u16string& installDir) {
  ExpectPayloadFiles(u"Resource_1", installDir);
  const auto name = MachineValue(u"DisplayName");
  const auto uninstall = MachineValue(u"UninstallString");
  ASSERT_TRUE(name && uninstall);
  EXPECT_EQ(name->Type, static_cast<DWORD>(REG_SZ));
  EXPECT_TRUE(Text(*name) == u"Orvelin");
  EXPECT_EQ(uninstall->Type, static_cast<DWORD>(REG_SZ));
  EXPECT_TRUE(Text(*uninstall) == u"Uninstall");
  for (const char16_t* flag : {u"NoModify", u"NoRepair"}) {
    const auto value = MachineValue(flag);
    ASSERT_TRUE(value) << Narrow(flag);
    EXPECT_EQ(value->Type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value->Data, (std::vector<std::uint8_t>{1, 0, 0, 0}));
  }
  // The key must be absent in the 64-bit view, which is checked here alongside the WOW6432Node
  // reads.
  EXPECT_FALSE(KeyPresent(kLocalMachine, kKey, View64)) << "only in the 32-bit view";
  ExpectAppsAndFeaturesEntry(installDir);
  EXPECT_FALSE(KeyPresent(kLocalMachine, kUninstallEntry, View64)) << "only in the 32-bit view";
  ExpectLink(kMenuDir + u"\\Orvelin.lnk", installDir, installDir + u"\\Orvelin.exe");
  ExpectLink(kMenuDir + u"\\Uninstall.lnk", installDir, installDir + u"\\Uninstall.exe");
}

void ExpectProjectsInstalled(const std::u16string& projDir) { ExpectPayloadFiles(u"Resource_2", projDir); }

void ExpectLink(const std::u16string& link, const std::u16string& installDir, const std::u16string& target) {
  SCOPED_TRACE(Narrow(link));
  ASSERT_TRUE(Exists(link));
  const LinkSettings settings = LoadLink(link);
  EXPECT_TRUE(SamePath(settings.Target, target)) << Narrow(settings.Target);
  EXPECT_TRUE(Exists(settings.Target));
  EXPECT_TRUE(SamePath(settings.WorkingDir, installDir)) << Narrow(settings.WorkingDir);
  EXPECT_TRUE(settings.Arguments.empty());
  EXPECT_TRUE(settings.Description.empty());
}

namespace {
// At its place of the design, or widened as the pages widen a control whose text needs
// more room (Wine draws Segoe UI with the wider Tahoma): a push button to its right, a
// centred label evenly on both sides.
bool AtItsPlace(HWND control, const RECT& actual, const RECT& design) {
  // Top and bottom never move. Only the horizontal widening described above is accepted.
  if (actual == design) return true;
  if (actual.top != design.top || actual.bottom != design.bottom) return false;
  const auto style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
  const std::u16string kind = ClassOf(control);
  if (lstrcmpiW(W(kind), L"Button") == 0 &&
      ((style & BS_TYPEMASK) == BS_PUSHBUTTON || (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON))
    return actual.left == design.left && actual.right > design.right;
  if (lstrcmpiW(W(kind), L"Static") == 0 && (style & SS_TYPEMASK) == SS_CENTER)
    return actual.left < design.left && std::abs((actual.left + actual.right) - (design.left + design.right)) <= 2;
  return false;
}
}  // namespace

void ExpectControls(HWND page, const std::vector<ExpectedControl>& table) {
  const Snapshot shot(page);
  // 40 pixels at 96 DPI, or 50 at 120 DPI. An ink row at least this long is taken as an underline.
  const int underline = MulDiv(40, static_cast<int>(DpiOf(page)), 96);  // wider than any letter
  for (const ExpectedControl& e : table) {
    SCOPED_TRACE(testing::Message() << "control " << e.Id);
    HWND control = Control(page, e.Id);
    ASSERT_TRUE(control);
    EXPECT_TRUE(CaptionOf(control) == e.Text) << Narrow(TextOf(control));
    // RectAt96 scales the rectangle back to 96 DPI, so one table of design places serves every
    // DPI.
    EXPECT_TRUE(AtItsPlace(control, RectAt96(control), e.At96)) << RectAt96(control) << " for " << e.At96;
    EXPECT_TRUE(IsShown(control));
    EXPECT_TRUE(IsEnabled(control));
    EXPECT_EQ(IsChecked(control), e.Checked);
    const auto style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    switch (e.Style) {
      case Look::Any:
        break;
      case Look::Centred:
      case Look::Underlined:
        EXPECT_EQ(style & SS_TYPEMASK, static_cast<DWORD>(SS_CENTER)) << "centred";
        // Centred requires no long ink row, and Underlined requires one.
        EXPECT_EQ(shot.LongestInkRow(control) >= underline, e.Style == Look::Underlined)
            << "underlined: ink in a row of " << shot.LongestInkRow(control) << " pixels";
        break;
      case Look::LeftAligned:
        EXPECT_EQ(style & SS_TYPEMASK, static_cast<DWORD>(SS_LEFT)) << "left-aligned";
        EXPECT_LT(shot.LongestInkRow(control), underline) << "not underlined";
        break;
      case Look::ReadOnly:
        EXPECT_TRUE(style & ES_READONLY) << "read-only";
        break;
    }
  }
}

void ExpectPageLooksRight(HWND page, const std::u16string& name) {
  SCOPED_TRACE(Narrow(u"page " + name));
  const int dpi = static_cast<int>(DpiOf(page));
  RECT client;
  GetClientRect(page, &client);
  // The client area is 576×380 at 96 DPI, or 864×570 at 144 DPI.
  EXPECT_EQ(client.right, MulDiv(576, dpi, 96));
  EXPECT_EQ(client.bottom, MulDiv(380, dpi, 96));
  ExpectControlsInside(page);
  // One snapshot serves every child's text check and is then saved under the page's name.
  const Snapshot shot(page);
  for (HWND child : Children(page))
    if (IsShown(child)) ExpectTextInside(shot, child);
  EXPECT_TRUE(shot.Save(name));
}

// A box takes the keyboard, on its default button, and sizes itself to its message: its
// controls lie inside it, clear of each other.
void ExpectBoxLooksRight(HWND box, const std::u16string& name) {
  SCOPED_TRACE(Narrow(u"box " + name));
  // Polled, so activation that follows the box's appearance still passes.
  EXPECT_TRUE(WaitUntil([&] { return InputStateOf(box).Active == box; }));
  // The focused control's caption must match the default button that ReadBox reports.
  EXPECT_TRUE(TextOf(InputStateOf(box).Focus) == ReadBox(box).DefaultButton);
  ExpectControlsInside(box);
  EXPECT_TRUE(Snapshot(box).Save(name));
}
