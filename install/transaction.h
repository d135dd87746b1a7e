// An installation as one transaction: the machine ends as it was before the run, or with
// the new version whole, never a mix of the two.
//
// Prepare: every new file is written into a staging folder of the run's own, beside or
// inside its destination (so on its volume); nothing visible changes. Commit: a record of
// every change to come is written and flushed; then each file that a new one replaces is
// moved aside into the staging folder, each new file or folder renamed into place, and the
// registry values and links written, their former state kept in the record. Finish: the
// moved-aside files and the staging folders go. On any failure the changes made are given
// back in reverse order; after a kill or a power cut, the next start of the program does
// it from the record (Recover).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appError.h"
#include "system/clsSystem.h"

// An install that cannot be done, found before anything visible was changed, or given
// back whole: the payload is damaged, the disk too small, something that is not ours is
// in the way.
class InstallRefused : public AppError {
public:
  using AppError::AppError;
};

// A file or folder that another program holds open, so that it cannot be replaced; the
// install was given back whole.
class FileInUse : public InstallRefused {
public:
  explicit FileInUse(const std::u16string& path);
};

// The program's marker in a staging folder, and the test that a folder is one of ours.
inline constexpr char16_t kStagingMarker[] = u"Installation Orvelin en cours.txt";
bool IsOurStagingFolder(const std::u16string& folder);
// Throws InstallRefused when something that the program did not make lies at staging, or
// an interrupted install that could not be given back yet waits there.
void RefuseForeignStaging(const std::u16string& staging);

// A point of the run, named for the tests that stop it there: "prepared" (the new files
// staged, nothing visible changed), "halfway" (half of the changes made), "committed"
// (every change made and recorded, the old files not yet deleted). The program itself
// sets no hook.
using CheckpointHook = std::function<void(std::u16string_view point)>;
void SetCheckpointHook(CheckpointHook hook);

struct TransactionStep;

class InstallTransaction {
public:
  // The record of the commit goes into the staging folder recordStaging, which the
  // transaction also stages into when asked (the program folder's: where only
  // administrators write); values are written through registry.
  InstallTransaction(GenSys& registry, std::u16string recordStaging);
  // Left before its commit, it has changed nothing visible: its staging folders go.
  ~InstallTransaction();
  InstallTransaction(const InstallTransaction&) = delete;
  InstallTransaction& operator=(const InstallTransaction&) = delete;

  // Prepare: the staging folder, made new (one of ours that an earlier run left goes
  // first; something else there is refused), with the program's marker. Answers the
  // folder below it where the new files are to be written.
  std::u16string Stage(const std::u16string& staging);

  // What the commit will do, in the order given:
  // the files staged below staging merged into destination: each file that one of them
  // replaces moved aside, each folder of `whole` (names below destination) replaced
  // whole, every other file there kept; a destination that does not exist yet is made
  // of the staged folder itself. A folder, file or link in the way of what is installed
  // refuses the install (InstallRefused) before anything changes.
  void Merge(const std::u16string& staging, const std::u16string& destination, std::vector<std::u16string> whole = {});
  void SetText(std::uint32_t root, const std::u16string& key, const std::u16string& name, const std::u16string& text);
  void SetNumber(std::uint32_t root, const std::u16string& key, const std::u16string& name, std::int32_t number);
  void RemoveFile(const std::u16string& path);
  void MakeFolders(const std::u16string& path);  // with the missing folders above it
  // A link made by write(), which writes the file at path (a shell link).
  void WriteFile(const std::u16string& path, std::function<void()> write);

  // Does all that was planned, or gives back what it had done and throws: the failure's
  // own error, FileInUse for a file held open, InstallRefused for one in the way. The
  // progress left to count is counted along the changes.
  void Commit();

private:
  using Step = TransactionStep;
  void Plan(std::function<void(std::vector<Step>&)> expand);
  void RemoveStagings();

  GenSys& registry_;
  std::u16string recordStaging_;
  std::vector<std::u16string> stagings_;
  std::vector<std::function<void(std::vector<Step>&)>> plan_;
  bool committed_ = false;
};

// Where an interrupted transaction may be given back, and what it may touch: its record
// is read only in recordStaging, and a record that names a folder outside `folders`, or
// a registry key other than `keys` (below HKEY_LOCAL_MACHINE), is not obeyed.
struct RecoveryScope {
  std::u16string RecordStaging;
  std::vector<std::u16string> Stagings;  // every staging folder that a run may have left
  std::vector<std::u16string> Folders;
  std::vector<std::u16string> Keys;
};
// The next start after a kill or a power cut: the transaction is finished when every
// change was made, and given back otherwise; the staging folders of ours go. What cannot
// be given back yet (a file held open) stays, with its record, for the next start.
void Recover(GenSys& registry, const RecoveryScope& scope);
// Whether a transaction could not be given back whole, so that its record waits.
bool RecoveryPending(const std::u16string& recordStaging);
