/*
 * Checks the file helpers on a real temporary folder. ForceDirs builds missing folder levels,
 * DelFile and DelDir delete and report result codes, and WriteBytesToFile and AppendToFile write
 * and, on failure, show an error box asking whether to retry. FileLock holds a file open where the
 * platform supports mandatory locks, so that deleting or writing it fails, and ScriptedDialogs
 * queues the answers to the retry boxes and records each box. The DelDir cases fix its rules: kept
 * and protected folders stay whole, links go without touching what they name, and a file that
 * cannot go keeps the folders above it.
 */
#include "util/utlFiles.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "platform/fileSystem.h"
#include "tests/support/fileLink.h"
#include "tests/support/fileLock.h"
#include "tests/support/scriptedDialogs.h"
#include "tests/support/tempDir.h"

using fsys::PathSep;

namespace {
// Joins two parts with the platform separator, so test paths can be built one level at a time.
std::u16string Join(std::u16string a, const std::u16string& b) { return a + PathSep + b; }
}  // namespace

TEST(ForceDirs, CreatesEveryMissingLevelAndLeavesExistingFolders) {
  TempDir tmp;
  // All three levels, one with a space and an accented letter, are missing before the call.
  const auto deep = Join(Join(tmp / u"A", u"B é"), u"C");
  ForceDirs(deep);
  EXPECT_TRUE(fsys::IsDir(tmp / u"A"));
  EXPECT_TRUE(fsys::IsDir(Join(tmp / u"A", u"B é")));
  EXPECT_TRUE(fsys::IsDir(deep));

  WriteAll(Join(deep, u"f"), "x");
  ForceDirs(deep);  // an existing folder is left as it is
  EXPECT_TRUE(fsys::IsFile(Join(deep, u"f")));
  ForceDirs(deep + PathSep);  // a trailing separator is harmless
  EXPECT_TRUE(fsys::IsDir(deep));
}

TEST(ForceDirs, ImpossiblePathFailsSilently) {
  TempDir tmp;
  WriteAll(tmp / u"file", "x");
  // No answers are queued, so any error box would show up in Messages; none may appear.
  ScriptedDialogs dialogs;
  ForceDirs(Join(Join(tmp / u"file", u"sub"), u"deeper"));  // below a file
  EXPECT_FALSE(fsys::IsDir(Join(tmp / u"file", u"sub")));
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST(DelFile, ResultCodes) {
  TempDir tmp;
  WriteAll(tmp / u"present", "x");
  fsys::MakeDir(tmp / u"folder");
  // DelFile answers -1 for a name that is not a file, whether missing or a folder, and 0 once the
  // file is gone.
  EXPECT_EQ(DelFile(tmp / u"missing"), -1);
  EXPECT_EQ(DelFile(tmp / u"folder"), -1);  // a folder is not a file
  EXPECT_TRUE(fsys::IsDir(tmp / u"folder"));
  EXPECT_EQ(DelFile(tmp / u"present"), 0);
  EXPECT_FALSE(fsys::IsFile(tmp / u"present"));
}

TEST(DelFile, FileHeldOpenByAnotherProgramAnswersOne) {
  if (!FileLock::Supported()) GTEST_SKIP() << "no mandatory file locks here";
  TempDir tmp;
  WriteAll(tmp / u"held", "x");
  {
    FileLock lock(tmp / u"held");
    EXPECT_EQ(DelFile(tmp / u"held"), 1);
  }
  // After the lock is released the same call succeeds, so 1 meant the file was in use, not
  // missing.
  EXPECT_EQ(DelFile(tmp / u"held"), 0);
}

TEST(DelDir, MissingFolderAnswersOne) {
  TempDir tmp;
  // DelDir answers 1 when no folder has that name, and leaves a file of that name alone.
  EXPECT_EQ(DelDir(tmp / u"missing"), 1);
  WriteAll(tmp / u"file", "x");
  EXPECT_EQ(DelDir(tmp / u"file"), 1);
  EXPECT_TRUE(fsys::IsFile(tmp / u"file"));
}

TEST(DelDir, DeletesTreeWithReadOnlyAndHiddenEntries) {
  TempDir tmp;
  const auto root = tmp / u"root";
  ForceDirs(Join(Join(root, u"sub"), u"deeper"));
  WriteAll(Join(root, u"plain.txt"), "a");
  WriteAll(Join(Join(root, u"sub"), u"readonly.txt"), "b");
  WriteAll(Join(Join(Join(root, u"sub"), u"deeper"), u"hidden"), "c");
  // Read-only and hidden entries, and a read-only folder above them, must not stop the tree from
  // going.
  fsys::SetDosAttributes(Join(Join(root, u"sub"), u"readonly.txt"), 0x01);
  fsys::SetDosAttributes(Join(Join(Join(root, u"sub"), u"deeper"), u"hidden"), 0x02 | 0x04);
  fsys::SetDosAttributes(Join(root, u"sub"), 0x01);
  EXPECT_EQ(DelDir(root), 0);
  EXPECT_FALSE(fsys::IsDir(root));
}

TEST(DelDir, LockedFileStaysWithItsFoldersAndTheRestGoes) {
  if (!FileLock::Supported()) GTEST_SKIP() << "no mandatory file locks here";
  TempDir tmp;
  const auto root = tmp / u"root";
  ForceDirs(Join(root, u"busy"));
  ForceDirs(Join(root, u"free"));
  WriteAll(Join(Join(root, u"busy"), u"in-use.exe"), "x");
  WriteAll(Join(Join(root, u"free"), u"other"), "y");
  WriteAll(Join(root, u"top"), "z");
  {
    FileLock lock(Join(Join(root, u"busy"), u"in-use.exe"));
    // The answer is still 0 though the locked file stays with its folder while its siblings go.
    EXPECT_EQ(DelDir(root), 0);
  }
  EXPECT_TRUE(fsys::IsFile(Join(Join(root, u"busy"), u"in-use.exe")));
  EXPECT_FALSE(fsys::IsDir(Join(root, u"free")));
  EXPECT_FALSE(fsys::IsFile(Join(root, u"top")));
}

TEST(DelDir, KeptFolderStaysWithItsContentAndParents) {
  TempDir tmp;
  const auto install = tmp / u"install";
  const auto projects = Join(Join(install, u"data"), u"Projets");
  ForceDirs(projects);
  ForceDirs(Join(install, u"Aide"));
  WriteAll(Join(projects, u"mine.prj"), "keep me");
  WriteAll(Join(install, u"Orvelin.exe"), "x");
  WriteAll(Join(Join(install, u"data"), u"other"), "y");

  // The kept folder matches even when written with a trailing separator. Its parents stay because
  // they hold it, and everything else in them goes.
  EXPECT_EQ(DelDir(install, {projects + PathSep}), 0);  // spelled with a trailing separator
  EXPECT_EQ(ReadAll(Join(projects, u"mine.prj")), "keep me");
  EXPECT_FALSE(fsys::IsFile(Join(install, u"Orvelin.exe")));
  EXPECT_FALSE(fsys::IsDir(Join(install, u"Aide")));
  EXPECT_FALSE(fsys::IsFile(Join(Join(install, u"data"), u"other")));

  // Keeping the folder being deleted keeps everything under it, and the answer is still 0.
  EXPECT_EQ(DelDir(install, {install}), 0);  // the folder itself kept: nothing goes
  EXPECT_TRUE(fsys::IsFile(Join(projects, u"mine.prj")));
}

TEST(DelDir, ProtectedFoldersAreNeverRemoved) {
  TempDir tmp;
  // At least one spelling of the root, POSIX or Windows, must count as protected.
  EXPECT_TRUE(fsys::IsProtectedFolder(std::u16string(1, PathSep)) || fsys::IsProtectedFolder(u"C:\\"));
  // The user's home (POSIX) or profile (Windows) is protected whatever it holds.
#ifdef _WIN32
  const char* homeVariable = "USERPROFILE";
#else
  const char* homeVariable = "HOME";
#endif
  const char* home = std::getenv(homeVariable);
  ASSERT_NE(home, nullptr);
  const std::u16string homePath(home, home + std::char_traits<char>::length(home));
  EXPECT_TRUE(fsys::IsProtectedFolder(homePath));
  EXPECT_TRUE(fsys::IsProtectedFolder(homePath + PathSep));
  // An ordinary temporary folder is not protected, so the check does not refuse every path.
  EXPECT_FALSE(fsys::IsProtectedFolder(tmp.Path()));

#ifndef _WIN32
  // A home folder that DelDir is asked to delete stays whole, and answers 0.
  const std::string savedHome = home;
  const std::string fakeHome = std::string(tmp.Path().begin(), tmp.Path().end());
  // HOME now names the temporary folder, so DelDir sees it as the home folder; it is restored
  // before the content is checked.
  setenv("HOME", fakeHome.c_str(), 1);
  WriteAll(tmp / u"precious", "data");
  EXPECT_EQ(DelDir(tmp.Path()), 0);
  setenv("HOME", savedHome.c_str(), 1);
  EXPECT_EQ(ReadAll(tmp / u"precious"), "data");
#endif
}

TEST(DelDir, LinksAreRemovedWithoutTouchingWhatTheyName) {
  TempDir tmp;
  ForceDirs(tmp / u"outside");
  WriteAll(Join(tmp / u"outside", u"data"), "keep");
  WriteAll(tmp / u"target.txt", "keep too");
  ForceDirs(tmp / u"root");
  // This makes a folder link and a file link inside root, plus a link that is itself a folder
  // handed to DelDir.
  ASSERT_TRUE(MakeLink(Join(tmp / u"root", u"link"), tmp / u"outside"));
  ASSERT_TRUE(MakeLink(Join(tmp / u"root", u"file link.txt"), tmp / u"target.txt"));
  ASSERT_TRUE(MakeLink(tmp / u"rootlink", tmp / u"outside"));
  // Where the system sees a file through its link (Wine), no link can be removed without
  // removing what it names: they stay then, with the folders above them.
  const bool linksRemovable = fsys::IsLink(Join(tmp / u"root", u"file link.txt"));

  // Both deletions answer 0 and must leave outside/data and target.txt as they were.
  EXPECT_EQ(DelDir(tmp / u"root"), 0);
  EXPECT_EQ(DelDir(tmp / u"rootlink"), 0);
  EXPECT_EQ(ReadAll(Join(tmp / u"outside", u"data")), "keep");
  EXPECT_EQ(ReadAll(tmp / u"target.txt"), "keep too");
  // Only where links can be removed must root and rootlink be gone as well.
  if (linksRemovable) {
    EXPECT_FALSE(fsys::IsDir(tmp / u"root"));
    EXPECT_FALSE(fsys::IsLink(tmp / u"rootlink"));
  }
}

// Reparse-point tags as Windows reports them: only those that name another place are
// links; a cloud placeholder or a deduplicated file is an ordinary entry.
TEST(ReparseTags, OnlyPointsThatNameAnotherPlaceAreLinks) {
  // A tag of 0 counts as a link, so an entry whose tag is not given is taken as a link.
  const std::pair<std::uint32_t, bool> cases[] = {
      {0xA0000003, true},   // junction (mount point)
      {0xA000000C, true},   // symbolic link
      {0xA000001D, true},   // WSL symbolic link
      {0x00000000, true},   // not told: counted as a link
      {0x9000001A, false},  // cloud files placeholder
      {0x9000701A, false},  // cloud files placeholder, another provider
      {0x80000013, false},  // deduplicated file
      {0x8000001B, false},  // app execution alias
      {0x80000017, false},  // Windows overlay filter
  };
  for (const auto& [tag, link] : cases) EXPECT_EQ(fsys::IsLinkReparseTag(tag), link) << std::hex << tag;
}

TEST(WriteBytesToFile, WritesExactlyTheBytesReplacingAnyFile) {
  TempDir tmp;
  WriteAll(tmp / u"f.bin", "a much longer earlier content");
  // The longer earlier content must not survive past the four new bytes: the file holds exactly
  // what was written.
  EXPECT_EQ(WriteBytesToFile(tmp / u"f.bin", {0x50, 0x4B, 0x00, 0xFF}), 0);
  EXPECT_EQ(ReadAll(tmp / u"f.bin"), std::string("\x50\x4B\x00\xFF", 4));
  // An empty byte list still creates an empty file.
  EXPECT_EQ(WriteBytesToFile(tmp / u"empty", {}), 0);
  EXPECT_TRUE(fsys::IsFile(tmp / u"empty"));
  EXPECT_EQ(ReadAll(tmp / u"empty"), "");
}

TEST(WriteBytesToFile, FailureAsksToRetryUntilTheUserSaysNo) {
  TempDir tmp;
  // The folder is never created, so every attempt fails: Yes retries once, and No ends the loop
  // with 1.
  const auto target = Join(tmp / u"missing", u"Prog.zip");
  ScriptedDialogs dialogs;
  dialogs.Answer(MsgButton::Yes);
  dialogs.Answer(MsgButton::No);
  EXPECT_EQ(WriteBytesToFile(target, {1, 2, 3}), 1);
  ASSERT_EQ(dialogs.Messages().size(), 2u);
  // The retry box is an error titled Erreur with Yes and No, Yes by default. Its text names the
  // file and ends with a blank line and the question.
  const auto& prompt = dialogs.Messages()[0];
  EXPECT_EQ(prompt.Title, u"Erreur");
  EXPECT_EQ(prompt.Kind, MsgKind::Error);
  EXPECT_EQ(prompt.Buttons, (std::vector<MsgButton>{MsgButton::Yes, MsgButton::No}));
  EXPECT_EQ(prompt.Default, MsgButton::Yes);
  EXPECT_NE(prompt.Text.find(target), std::u16string::npos) << "the error names the file";
  const std::u16string tail = u"\r\n\r\nRéessayer ?";
  ASSERT_GT(prompt.Text.size(), tail.size());
  EXPECT_EQ(prompt.Text.substr(prompt.Text.size() - tail.size()), tail);
  EXPECT_FALSE(fsys::IsFile(target));
}

TEST(WriteBytesToFile, RetryAfterTheCauseIsMendedSucceeds) {
  TempDir tmp;
  const auto folder = tmp / u"later";
  ScriptedDialogs dialogs;
  // The folder appears while the box is open, so the retry after Yes succeeds and no second box
  // comes.
  dialogs.OnMessage = [&](const MessageRequest&) { fsys::MakeDir(folder); };
  dialogs.Answer(MsgButton::Yes);
  EXPECT_EQ(WriteBytesToFile(Join(folder, u"f"), {7}), 0);
  EXPECT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(ReadAll(Join(folder, u"f")), "\x07");
}

TEST(WriteBytesToFile, UnansweredPromptRetriesLikeEnter) {
  // Any answer but No retries: a box closed without an answer tries again.
  TempDir tmp;
  const auto folder = tmp / u"later";
  ScriptedDialogs dialogs;
  dialogs.Answer(MsgButton::None);
  dialogs.Answer(MsgButton::None);
  // The folder appears only while the second box is open, so the first unanswered retry fails
  // again and the second succeeds.
  dialogs.OnMessage = [&](const MessageRequest&) {
    if (dialogs.Messages().size() == 2) fsys::MakeDir(folder);
  };
  EXPECT_EQ(WriteBytesToFile(Join(folder, u"f"), {7}), 0);
  EXPECT_EQ(dialogs.Messages().size(), 2u);
}

// A prompt that nobody could see answers No: the loop ends instead of retrying at once,
// for ever.
TEST(WriteBytesToFile, APromptThatCannotBeShownEndsTheRetryLoop) {
  TempDir tmp;
  ScriptedDialogs dialogs;
  // A box that fails to show answers N, so each writer returns 1 after a single box instead of
  // retrying.
  dialogs.FailToShow(u"Boîte de message non affichée.");
  EXPECT_EQ(WriteBytesToFile(Join(tmp / u"missing", u"Prog.zip"), {1}), 1);
  dialogs.FailToShow(u"Boîte de message non affichée.");
  EXPECT_EQ(AppendToFile(Join(tmp / u"missing", u"j.txt"), u"x"), 1);
  EXPECT_EQ(dialogs.Messages().size(), 2u);
}

// The test double itself: a prompt beyond its script fails the test, named, and answers
// as if closed, so that the loop ends.
TEST(WriteBytesToFile, APromptBeyondTheScriptFailsTheTestAndEndsTheLoop) {
  TempDir tmp;
  ScriptedDialogs dialogs;
  // With nothing queued, the first box fails the test with its number and title and returns as if
  // closed. EXPECT_NONFATAL_FAILURE catches that failure, so this test passes.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(AppendToFile(Join(tmp / u"missing", u"j.txt"), u"x"), 1),
                          "no answer left for message box 1 \"Erreur\"");
  EXPECT_EQ(dialogs.Messages().size(), 1u);
}

TEST(AppendToFile, CreatesThenAppendsInTheAnsiCodePage) {
  TempDir tmp;
  const auto file = tmp / u"j.txt";
  // The first call creates the file and the second appends to it. Text goes out in the ANSI code
  // page, one byte per character.
  EXPECT_EQ(AppendToFile(file, u"Désinstallation\r\n"), 0);
  EXPECT_EQ(AppendToFile(file, u"€"), 0);
  EXPECT_EQ(ReadAll(file), "D\xE9sinstallation\r\n\x80");
}

TEST(AppendToFile, MissingFolderPromptsAndNoCreatesNothing) {
  TempDir tmp;
  ScriptedDialogs dialogs;
  dialogs.Answer(MsgButton::No);
  // The missing folder makes the write fail. One box asks, and No returns 1 without creating the
  // folder.
  EXPECT_EQ(AppendToFile(Join(tmp / u"nowhere", u"j.txt"), u"x"), 1);
  EXPECT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_FALSE(fsys::IsDir(tmp / u"nowhere"));
}

TEST(AppendToFile, LockedFilePromptsForRetry) {
  if (!FileLock::Supported()) GTEST_SKIP() << "no mandatory file locks here";
  TempDir tmp;
  WriteAll(tmp / u"held", "a");
  ScriptedDialogs dialogs;
  dialogs.Answer(MsgButton::No);
  {
    FileLock lock(tmp / u"held");
    // The lock makes the append fail, and after No the file keeps its earlier content.
    EXPECT_EQ(AppendToFile(tmp / u"held", u"b"), 1);
  }
  EXPECT_EQ(ReadAll(tmp / u"held"), "a");
}
