// What the program installations put into the program folder, recorded in that folder,
// so that the removal takes that and nothing else: another program's files, the user's
// and those that the application makes as it runs stay, with the folders that hold them.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "install/payload.h"

// The record's file in the program folder.
inline constexpr char16_t kInstalledFilesRecord[] = u"Fichiers installés.lst";
// The installer's own there: the debug journal's folder, and the marker that turns the
// journal on.
inline constexpr char16_t kJournalFolder[] = u"Journaux";
inline constexpr char16_t kJournalMarker[] = u"inst.dbg";

// The names of an archive's entries and of the folders on their way, as the record keeps
// them: "/" between the levels, a folder with a final "/".
std::vector<std::u16string> NamesOf(const PayloadContent& content);

// The names recorded in a program folder; nothing when it holds no record (an
// installation made before the record was kept). A name that would lead out of the
// folder is not one.
std::optional<std::vector<std::u16string>> RecordedNames(const std::u16string& installFolder);

// The record that an installation leaves: the names recorded before in the program
// folder and these, written into folder (the staged program files), one a line, UTF-8.
void WriteRecord(const std::u16string& folder, const std::u16string& installFolder,
                 const std::vector<std::u16string>& names);

// What a program removal leaves of the program folder.
enum class FolderLeft {
  None,         // it went
  InUse,        // some of its own files could not be deleted
  Projects,     // it holds the projects folder, which stays
  OthersFiles,  // it holds files that no installation put there
};

// Deletes the named files and the installer's own (its journal, the record, its
// uninstaller), then
// the named folders and the program folder where they are left empty; never through a
// link, never a protected folder. projects: the projects folder, which stays.
FolderLeft RemoveInstalled(const std::u16string& installFolder, const std::vector<std::u16string>& names,
                           const std::u16string& projects);
