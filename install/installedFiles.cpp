/*
 * Keeps the list of names that program installs put into the program folder, and removes files by
 * that list. NamesOf turns an archive's entries into names, adding each folder on the way with a
 * final "/". WriteRecord merges these names with those already recorded in the install folder and
 * writes them, one per CRLF line in UTF-8, into the given folder. RecordedNames reads that list
 * back and drops any name that would lead out of the folder. RemoveInstalled deletes the listed
 * files, then the folders, deepest first, and reports what is left.
 */
#include "install/installedFiles.h"

#include <algorithm>
#include <set>
#include <string>

#include "install/uninstaller.h"
#include "install/zipFormat.h"
#include "platform/appError.h"
#include "platform/fileSystem.h"
#include "platform/textCodec.h"
#include "util/utlFiles.h"

using fsys::PathSep;

namespace {
bool IsFolderName(const std::u16string& name) { return !name.empty() && name.back() == u'/'; }

// A folder name loses its final "/" and each "/" becomes the platform separator, so "Aide/img/"
// below folder gives folder, separator, "Aide", separator, "img".
std::u16string PathOf(const std::u16string& folder, std::u16string name) {
  if (IsFolderName(name)) name.pop_back();
  std::replace(name.begin(), name.end(), u'/', PathSep);
  return folder + PathSep + name;
}

// A name that stays below the folder, as an archive's entry name must.
bool StaysBelow(std::u16string name) {
  // The final "/" is dropped first, so a folder name is judged like the file name it would be.
  if (IsFolderName(name)) name.pop_back();
  return zip::CheckEntryName(Utf16ToUtf8(name)) == zip::NameFault::None;
}

std::u16string RecordPath(const std::u16string& installFolder) {
  return installFolder + PathSep + kInstalledFilesRecord;
}
}  // namespace

std::vector<std::u16string> NamesOf(const PayloadContent& content) {
  std::set<std::u16string> names;
  for (const ZipEntry& entry : content.Entries) {
    names.insert(entry.Name);
    for (auto cut = entry.Name.find(u'/'); cut != std::u16string::npos; cut = entry.Name.find(u'/', cut + 1))
      names.insert(entry.Name.substr(0, cut + 1));
  }
  return {names.begin(), names.end()};
}

std::optional<std::vector<std::u16string>> RecordedNames(const std::u16string& installFolder) {
  const std::u16string path = RecordPath(installFolder);
  // A missing record, or one that is a link, is treated like an installation made before the
  // record was kept.
  if (!fsys::IsFile(path) || fsys::IsLink(path)) return std::nullopt;
  std::string text;
  try {
    fsys::File file = fsys::File::OpenForRead(path);
    text.resize(static_cast<std::size_t>(file.Size()));
    // The second resize keeps only the bytes that were actually read.
    text.resize(file.ReadAt(0, text.data(), text.size()));
  } catch (const AppError&) {
    return std::nullopt;
  }
  std::vector<std::u16string> names;
  // Only text ended by "\r\n" counts as a line, so anything after the last break is not taken.
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::u16string name = Utf8ToUtf16(std::string_view(text).substr(at, end - at));
    if (StaysBelow(name)) names.push_back(name);
  }
  return names;
}

void WriteRecord(const std::u16string& folder, const std::u16string& installFolder,
                 const std::vector<std::u16string>& names) {
  // The set removes duplicates and sorts, and earlier names stay, so a later removal also takes
  // the files of older installations.
  std::set<std::u16string> all(names.begin(), names.end());
  if (const auto former = RecordedNames(installFolder)) all.insert(former->begin(), former->end());
  std::string text;
  for (const std::u16string& name : all) text += Utf16ToUtf8(name) + "\r\n";
  // The record goes into the staged folder, while the earlier names are read from the install
  // folder itself.
  fsys::File record = fsys::File::CreateNew(RecordPath(folder), folder);
  record.Write(text.data(), text.size());
  record.Close();
}

FolderLeft RemoveInstalled(const std::u16string& installFolder, const std::vector<std::u16string>& names,
                           const std::u16string& projects) {
  if (!fsys::IsDir(installFolder)) return FolderLeft::None;
  if (fsys::IsLink(installFolder)) {
    fsys::RemoveDir(installFolder);  // the link goes, not the folder it names
    return FolderLeft::None;
  }
  std::vector<std::u16string> files, folders;
  // A name ending in "/" is a folder; it is handled only after every file is gone.
  for (const std::u16string& name : names) (IsFolderName(name) ? folders : files).push_back(name);
  for (const std::u16string& file : files) {
    const std::u16string path = PathOf(installFolder, file);
    fsys::ResetAttributes(path, installFolder);  // a read-only file of the payload
    fsys::RemoveFile(path, installFolder);
  }
  DelDir(PathOf(installFolder, kJournalFolder));
  for (const char16_t* own : {kJournalMarker, kInstalledFilesRecord, kUninstallerName})
    fsys::RemoveFile(PathOf(installFolder, own), installFolder);
  // The deepest folders first; each goes only where it is left empty.
  std::sort(folders.begin(), folders.end(), [](const std::u16string& a, const std::u16string& b) {
    // More "/" means deeper: "Aide/img/" (two) sorts before "Aide/" (one), so a parent is tried
    // only after its children.
    return std::count(a.begin(), a.end(), u'/') > std::count(b.begin(), b.end(), u'/');
  });
  for (const std::u16string& folder : folders) {
    const std::u16string path = PathOf(installFolder, folder);
    if (!fsys::IsProtectedFolder(path)) fsys::RemoveDir(path, installFolder);
  }
  if (!fsys::IsProtectedFolder(installFolder)) fsys::RemoveDir(installFolder);
  if (!fsys::IsDir(installFolder)) return FolderLeft::None;

  // The uninstaller that runs this removal from its copy goes once it has ended, with the
  // folder when nothing else is left in it.
  const std::vector<fsys::DirEntry> left = fsys::ListDir(installFolder);
  if (left.size() == 1 && left[0].Name == kUninstallerName) return FolderLeft::None;
  // A recorded file still present, and not a link, is one that could not be deleted.
  const bool ownLeft = std::any_of(files.begin(), files.end(), [&](const std::u16string& file) {
    const std::u16string path = PathOf(installFolder, file);
    return fsys::IsFile(path) && !fsys::IsLink(path);
  });
  if (ownLeft) return FolderLeft::InUse;
  // A projects folder inside the program folder explains why the program folder stayed.
  if (!projects.empty() && fsys::IsDir(projects) && fsys::IsWithin(projects, installFolder))
    return FolderLeft::Projects;
  return FolderLeft::OthersFiles;
}
