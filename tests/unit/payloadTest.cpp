/*
 * Checks the two hex-encoded zip archives that the installer carries as data resources, and the
 * files they unpack to. A `Payload` fixture reads each archive's entry list through
 * `ReadPayloadContent` and gives each test its own `TempDir`. The first tests inspect the
 * resources themselves: their text form, their size, their file counts and their folder layout.
 * The later tests call `ExtractPayload` into fresh, pre-filled, very long or failing destinations
 * and compare what lands on disk with the entry list.
 */
#include "install/payload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "install/zipReader.h"
#include "platform/appError.h"
#include "platform/dataResource.h"
#include "platform/fileSystem.h"
#include "shell/defGlVar.h"
#include "tests/support/errorOf.h"
#include "tests/support/fileLink.h"
#include "tests/support/fileStamp.h"
#include "tests/support/scriptedDialogs.h"
#include "tests/support/tempDir.h"
#include "tools/zipWriter.h"
#include "util/utlFiles.h"
#include "util/utlStrings.h"

using fsys::PathSep;

namespace {
// Exact byte size of `Orvelin.exe` inside Resource_1; both the entry-list test and the overwrite
// test check against it.
constexpr std::uint32_t kOrvelinExeSize = 14'134'272;

// Joins with the platform separator, so `Join(u"a", u"b")` gives `a\b` where `PathSep` is a
// backslash.
std::u16string Join(std::u16string a, const std::u16string& b) { return a + PathSep + b; }

// An entry name as a path below folder.
std::u16string PathOf(const std::u16string& folder, std::u16string name) {
  // Entry names always use '/', so each one is turned into the local separator before it is joined
  // below the folder.
  std::replace(name.begin(), name.end(), u'/', PathSep);
  return Join(folder, name);
}

std::uint64_t FileSize(const std::u16string& path) { return fsys::File::OpenForRead(path).Size(); }

// Holds only the names of the folder's direct children, in a set so that the checks do not depend
// on the listing order.
std::set<std::u16string> Names(const std::u16string& folder) {
  std::set<std::u16string> names;
  for (const auto& e : fsys::ListDir(folder)) names.insert(e.Name);
  return names;
}

// The resources are the build's payload (see tests/unit/main.cpp).
class Payload : public testing::Test {
protected:
  // The entry list, with each entry's name, size and modification stamp, that later tests compare
  // with the files on disk.
  static std::vector<ZipEntry> EntriesOf(const std::u16string& resource) {
    return ReadPayloadContent(resource).Entries;
  }

  // gtest builds a new fixture for each test, so every test works in its own temporary folder.
  TempDir tmp;
};
}  // namespace

TEST_F(Payload, ResourcesHoldTheArchivesAsOneLineOfHexadecimalText) {
  struct Expected {
    std::u16string resource;
    double archiveSize, tolerance;
    std::size_t entries;
    std::uint64_t unpacked;
  };
  const Expected table[] = {{u"Resource_1", 16'459'188, 0.02, 123, 29'077'574},
                            {u"Resource_2", 180'807, 0.05, 143, 1'128'145}};
  for (const Expected& e : table) {
    SCOPED_TRACE(std::string(e.resource.begin(), e.resource.end()));
    const std::string_view text = ReadDataResource(e.resource);
    // The text must be a single line: the first line is the whole text.
    EXPECT_EQ(FirstLine(text).size(), text.size());
    // Two hex digits per byte, so the length must be even.
    EXPECT_EQ(text.size() % 2, 0u);
    // Only uppercase hex digits are accepted.
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string_view::npos);
    const std::vector<std::uint8_t> archive = HexToBytes(text);
    EXPECT_EQ(archive.size(), text.size() / 2);
    ASSERT_GE(archive.size(), 4u);
    // The archive must open with a zip local-file header signature.
    EXPECT_EQ(std::vector<std::uint8_t>(archive.begin(), archive.begin() + 4),
              (std::vector<std::uint8_t>{0x50, 0x4B, 0x03, 0x04}));
    // Size checked within a relative tolerance: 16,459,188 × 0.02 allows about 329,184 bytes
    // either way.
    EXPECT_NEAR(static_cast<double>(archive.size()), e.archiveSize, e.archiveSize * e.tolerance);

    const auto entries = EntriesOf(e.resource);
    EXPECT_EQ(entries.size(), e.entries);
    std::uint64_t unpacked = 0;
    // Sums the entries' unpacked sizes, which must match exactly, unlike the archive size.
    for (const auto& entry : entries) unpacked += entry.Size;
    EXPECT_EQ(unpacked, e.unpacked);
  }
  // This resource is read as plain text, not hex, and holds the version that the start-up tests
  // also expect.
  EXPECT_EQ(ReadDataResource(u"resource_3"), "6.1.10.1");
}

TEST_F(Payload, ProgramFilesHaveTheApplicationTheUninstallerAndTheHelp) {
  std::map<std::u16string, std::uint32_t> top;
  std::map<std::u16string, int> helpKinds;
  for (const auto& entry : EntriesOf(u"Resource_1")) {
    const auto slash = entry.Name.find(u'/');
    // Names without a slash are top-level program files, kept with their sizes.
    if (slash == std::u16string::npos) {
      top[entry.Name] = entry.Size;
      continue;
    }
    // Any entry in a folder must be directly in Aide/.
    ASSERT_EQ(entry.Name.substr(0, slash + 1), u"Aide/");
    EXPECT_EQ(entry.Name.find(u'/', slash + 1), std::u16string::npos) << "no deeper folder";
    // Counts help files by extension. For a name with no dot, `rfind` gives npos and npos+1 wraps
    // to 0, so the whole name becomes the key.
    ++helpKinds[entry.Name.substr(entry.Name.rfind(u'.') + 1)];
  }
  // Exactly two top-level files: the application and the uninstaller.
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[u"Orvelin.exe"], kOrvelinExeSize);
  EXPECT_GT(top[u"Uninstall.exe"], 0u);
  EXPECT_EQ(helpKinds[u"htm"], 28);
  EXPECT_EQ(helpKinds[u"png"] + helpKinds[u"gif"] + helpKinds[u"jpg"], 91);
  EXPECT_EQ(helpKinds[u"pdf"], 1);
  EXPECT_EQ(helpKinds[u"css"], 1);
}

TEST_F(Payload, DataFilesHaveTheSettingsTheProjectsAndTheReferenceData) {
  int accented = 0, blanks = 0, prj = 0, act = 0;
  std::set<std::u16string> projects, referenceFolders;
  std::set<std::u16string> top;
  for (const auto& entry : EntriesOf(u"Resource_2")) {
    // Adds 1 for each entry name that holds any non-ASCII code unit, so it counts names, not
    // characters.
    accented += std::any_of(entry.Name.begin(), entry.Name.end(), [](char16_t c) { return c > 0x7F; });
    blanks += entry.Name.find(u' ') != std::u16string::npos;
    const auto first = entry.Name.find(u'/');
    // `substr(0, npos)` keeps the whole name, so top-level files such as `Orvelin.ini` land in
    // `top` as well.
    top.insert(entry.Name.substr(0, first));
    if (first == std::u16string::npos) continue;
    const auto second = entry.Name.find(u'/', first + 1);
    // Below a top folder, every file lies exactly two levels deep, as top/folder/file.
    ASSERT_NE(second, std::u16string::npos) << "files lie in subfolders";
    EXPECT_EQ(entry.Name.find(u'/', second + 1), std::u16string::npos);
    const auto folder = entry.Name.substr(first + 1, second - first - 1);
    if (entry.Name.starts_with(u"Projets/")) {
      projects.insert(folder);
      prj += entry.Name.ends_with(u".prj");
      act += entry.Name.ends_with(u".act");
    } else {
      referenceFolders.insert(folder);
    }
  }
  EXPECT_EQ(top, (std::set<std::u16string>{u"Orvelin.ini", u"Projets", u"Reference"}));
  EXPECT_EQ(projects.size(), 5u);
  EXPECT_EQ(prj, 5);
  EXPECT_EQ(act, 1);
  EXPECT_EQ(referenceFolders, (std::set<std::u16string>{u"Plannings", u"Tris", u"Filtres", u"Conges"}));
  EXPECT_EQ(accented, 81);
  EXPECT_GT(blanks, 0);
}

TEST_F(Payload, ExtractsDataIntoAMissingFolderWithTheAccentedNamesOnDisk) {
  ScriptedDialogs dialogs;
  // The destination lies two levels below a folder that does not exist yet and whose name has a
  // space, so the extraction must create every parent.
  const auto dest = Join(tmp / u"C Orvelin Projets", u"nouveau");
  ExtractPayload(u"Resource_2", dest);

  EXPECT_EQ(Names(dest), (std::set<std::u16string>{u"Orvelin.ini", u"Projets", u"Reference"}));
  EXPECT_EQ(Names(Join(dest, u"Projets")),
            (std::set<std::u16string>{u"Atelier mécanique", u"Chantier Hôtel de Ville", u"Exemple simple",
                                      u"Maintenance annuelle", u"Rénovation école Jules Ferry"}));
  EXPECT_EQ(Names(Join(dest, u"Reference")), (std::set<std::u16string>{u"Conges", u"Filtres", u"Plannings", u"Tris"}));
  EXPECT_TRUE(fsys::IsFile(PathOf(dest, u"Projets/Chantier Hôtel de Ville/Chantier Hôtel de Ville.act")));
  for (const auto& entry : EntriesOf(u"Resource_2")) {
    const auto path = PathOf(dest, entry.Name);
    ASSERT_TRUE(fsys::IsFile(path)) << std::string(entry.Name.begin(), entry.Name.end());
    EXPECT_EQ(FileSize(path), entry.Size);
    // Extraction must keep each entry's modification stamp as well as its size.
    EXPECT_EQ(ReadFileStamp(path).Modified, entry.Modified);
  }
  // A successful extraction shows no message box.
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(Payload, ExtractingOverAnEarlierInstallationReplacesItsFilesAndKeepsTheOthers) {
  const auto dest = tmp / u"Brasmoor";
  // Prepares an earlier installation: a read-only program, an old help page, a user's own note and
  // the journal marker.
  ForceDirs(Join(dest, u"Aide"));
  WriteAll(Join(dest, u"Orvelin.exe"), "ancienne version");
  fsys::SetDosAttributes(Join(dest, u"Orvelin.exe"), 0x21);  // read-only
  WriteAll(PathOf(dest, u"Aide/index.htm"), "ancienne aide");
  WriteAll(PathOf(dest, u"Aide/mes notes.txt"), "à garder");
  WriteAll(Join(dest, u"inst.dbg"), "");

  ExtractPayload(u"Resource_1", dest);

  // The read-only program was replaced, and its read-only flag cleared.
  EXPECT_EQ(FileSize(Join(dest, u"Orvelin.exe")), kOrvelinExeSize);
  EXPECT_EQ(ReadAll(Join(dest, u"Orvelin.exe")).substr(0, 2), "MZ");
  EXPECT_FALSE(ReadFileStamp(Join(dest, u"Orvelin.exe")).ReadOnly);
  EXPECT_NE(ReadAll(PathOf(dest, u"Aide/index.htm")), "ancienne aide");
  EXPECT_EQ(ReadAll(PathOf(dest, u"Aide/mes notes.txt")), "à garder");
  EXPECT_TRUE(fsys::IsFile(Join(dest, u"inst.dbg")));
  // Aide holds the 121 help entries (28 htm + 91 images + 1 pdf + 1 css) plus the user's note that
  // was kept.
  EXPECT_EQ(Names(Join(dest, u"Aide")).size(), 121u + 1);
}

// Deep projects folders: a destination of 300 characters holds the payload's longest
// names all the same.
TEST_F(Payload, ExtractsBelowAPathLongerThanTheOldLimit) {
  std::u16string dest = tmp.Path();
  while (dest.size() < 300) dest = Join(dest, u"Dossier des projets de planification");
  ExtractPayload(u"Resource_2", dest);
  EXPECT_TRUE(fsys::IsFile(Join(dest, u"Orvelin.ini")));
  for (const auto& entry : EntriesOf(u"Resource_2"))
    EXPECT_TRUE(fsys::IsFile(PathOf(dest, entry.Name))) << std::string(entry.Name.begin(), entry.Name.end());
}

TEST_F(Payload, MissingResourceWritesNothing) {
  const auto dest = tmp / u"dest";
  // An unknown resource throws `AppError` before the destination folder is created.
  EXPECT_THROW(ExtractPayload(u"Resource_9", dest), AppError);
  EXPECT_FALSE(fsys::IsDir(dest));
}
