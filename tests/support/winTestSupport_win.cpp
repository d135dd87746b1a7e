/*
 * Reads the registry and shell links back through the plain Win32 and COM calls, so that tests can
 * check what the code under test wrote without going through that code. Each registry helper opens
 * its key in the view the caller passes, reads, and closes the key before returning. A key that
 * cannot be opened gives no value, false or an empty list rather than an error. LoadLink only
 * creates the shell-link object, so COM must already be initialised on the calling thread, or the
 * load fails and the test is marked failed.
 */
#include "tests/support/winTestSupport_win.h"

#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

// The cast to LONG first makes a root whose top bit is set negative. Widening it to LONG_PTR then
// fills the upper half with ones on a 64-bit build, which is the form the predefined handles have.
HKEY Root(std::uint32_t root) {
  // Predefined keys are sign-extended handle values.
  return reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(root)));
}

std::optional<RawValue> ReadRaw(std::uint32_t root, const std::u16string& path, const std::u16string& name,
                                REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(Root(root), W(path), 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) return std::nullopt;
  RawValue value;
  DWORD size = 0;
  // With no buffer, this first call only reports the type and the size. A value of zero bytes
  // skips the second read and comes back with empty Data.
  LONG status = RegQueryValueExW(key, W(name), nullptr, &value.Type, nullptr, &size);
  if (status == ERROR_SUCCESS && size > 0) {
    value.Data.resize(size);
    status = RegQueryValueExW(key, W(name), nullptr, &value.Type, value.Data.data(), &size);
    // The value can change between the two calls, so the second call may report a different size;
    // Data is cut to what was actually written.
    value.Data.resize(size);
  }
  RegCloseKey(key);
  // A missing value or a failed second read gives nullopt, and the key is already closed in both
  // cases.
  if (status != ERROR_SUCCESS) return std::nullopt;
  return value;
}

bool KeyPresent(std::uint32_t root, const std::u16string& path, REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(Root(root), W(path), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::vector<std::pair<std::u16string, RawValue>> AllValues(std::uint32_t root, const std::u16string& path,
                                                           REGSAM view) {
  std::vector<std::pair<std::u16string, RawValue>> values;
  HKEY key = nullptr;
  if (RegOpenKeyExW(Root(root), W(path), 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) return values;
  for (DWORD index = 0;; ++index) {
    // 16384 characters is the registry's limit on a value name, so any name fits. nameLength has
    // to be reset before each call because the call overwrites it with the length it read.
    wchar_t name[16384];
    DWORD nameLength = 16384, size = 0;
    RawValue value;
    // Enumeration stops at the first failure, normally the end of the values. Any other error also
    // stops it, and the values read so far are returned.
    if (RegEnumValueW(key, index, name, &nameLength, nullptr, &value.Type, nullptr, &size) != ERROR_SUCCESS) break;
    value.Data.resize(size);
    nameLength = 16384;
    if (RegEnumValueW(key, index, name, &nameLength, nullptr, &value.Type, value.Data.data(), &size) != ERROR_SUCCESS)
      break;
    value.Data.resize(size);
    values.emplace_back(FromW(name, nameLength), value);
  }
  RegCloseKey(key);
  return values;
}

LinkSettings LoadLink(const std::u16string& linkFile) {
  LinkSettings settings;
  IShellLinkW* link = nullptr;
  IPersistFile* file = nullptr;
  // Each step runs only when the one before it succeeded. The pointers of the steps that did not
  // run stay null, which is what the releases below test.
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link))) &&
      SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
      SUCCEEDED(file->Load(W(linkFile), STGM_READ))) {
    wchar_t text[INFOTIPSIZE] = {};
    // SLGP_RAWPATH returns the path as stored, without expanding environment variables. One buffer
    // serves all four getters, and a getter that fails leaves its field empty.
    if (SUCCEEDED(link->GetPath(text, INFOTIPSIZE, nullptr, SLGP_RAWPATH))) settings.Target = FromW(text);
    if (SUCCEEDED(link->GetArguments(text, INFOTIPSIZE))) settings.Arguments = FromW(text);
    if (SUCCEEDED(link->GetDescription(text, INFOTIPSIZE))) settings.Description = FromW(text);
    if (SUCCEEDED(link->GetWorkingDirectory(text, INFOTIPSIZE))) settings.WorkingDir = FromW(text);
  } else {
    ADD_FAILURE() << "the link file cannot be loaded";
  }
  if (file) file->Release();
  if (link) link->Release();
  return settings;
}

std::string Narrow(const std::u16string& text) {
  // The first call measures the UTF-8 length and the second fills the string. An empty text gives
  // a size of 0 and an empty result.
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, W(text), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, W(text), static_cast<int>(text.size()), narrow.data(), size, nullptr, nullptr);
  return narrow;
}
