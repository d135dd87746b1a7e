#include "install/transaction.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>
#include <utility>

#include "install/runProgress.h"
#include "platform/fileSystem.h"
#include "platform/textCodec.h"
#include "util/utlFiles.h"
#include "util/utlStrings.h"

using fsys::PathSep;

// One change of the commit, as the record keeps it: enough to give it back after a kill.
enum class StepKind { Staging, Aside, Place, Key, Value, File, Folder };
struct TransactionStep {
  StepKind Kind;
  std::u16string Path;   // the entry, key, file or folder changed
  std::u16string Other;  // Aside: where it went; Place: the staged entry; Value: the value's name
  std::uint32_t Root = 0;
  // Value: what it held; File: the bytes of the file that lay there (type 0). Nothing:
  // there was none.
  std::optional<RegValue> Former;
  std::function<void()> Do;  // the change itself; not recorded
};

namespace {
using Step = TransactionStep;

constexpr char16_t kStagingMarkerText[] =
    u"Ce dossier est créé par le programme d'installation d'Orvelin pendant une installation. Il est supprimé à la "
    u"fin de celle-ci, ou au lancement suivant du programme d'installation, qui remet alors tout en l'état.\r\n";
constexpr char16_t kNewFiles[] = u"nouveau";
constexpr char16_t kOldFiles[] = u"ancien";
constexpr char16_t kRecord[] = u"transaction.txt";
constexpr char16_t kRecordDraft[] = u"transaction.new";
constexpr char kRecordHeader[] = "Orvelin transaction 1";
constexpr char kRecordDone[] = "done";
// How long a file held open for a moment (a virus scanner reading what was just
// written) is waited for before it counts as in use.
constexpr auto kInUseWait = std::chrono::seconds(2);
constexpr auto kInUsePause = std::chrono::milliseconds(100);

CheckpointHook& Hook() {
  static CheckpointHook hook;
  return hook;
}
void Checkpoint(std::u16string_view point) {
  if (Hook()) Hook()(point);
}

std::u16string Join(const std::u16string& folder, std::u16string_view name) {
  return folder + PathSep + std::u16string(name);
}
// The folder that holds path; a drive's root keeps its separator ("C:" alone would name
// the drive's current folder).
std::u16string Parent(const std::u16string& path) {
  const std::size_t cut = path.find_last_of(PathSep);
  if (cut == std::u16string::npos) return path;
  return path.substr(0, cut == 0 || (cut == 2 && path[1] == u':') ? cut + 1 : cut);
}
bool Exists(const std::u16string& path) { return fsys::IsLink(path) || fsys::IsDir(path) || fsys::IsFile(path); }

fsys::RenameResult RenameWaiting(const std::u16string& from, const std::u16string& to) {
  const auto until = std::chrono::steady_clock::now() + kInUseWait;
  for (;;) {
    const fsys::RenameResult result = fsys::Rename(from, to);
    if (result != fsys::RenameResult::InUse || std::chrono::steady_clock::now() >= until) return result;
    std::this_thread::sleep_for(kInUsePause);
  }
}

// Moves an entry, or throws: FileInUse names the entry that another program holds.
void Move(const std::u16string& from, const std::u16string& to, const std::u16string& inUse) {
  switch (RenameWaiting(from, to)) {
    case fsys::RenameResult::Done:
      return;
    case fsys::RenameResult::InUse:
      throw FileInUse(inUse);
    case fsys::RenameResult::Refused:
      break;
  }
  throw AppError(u"Impossible de déplacer " + Guillemets(from) + u" vers " + Guillemets(to) + u".");
}

std::vector<std::uint8_t> ReadBytes(const std::u16string& path) {
  fsys::File file = fsys::File::OpenForRead(path);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()));
  bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
  return bytes;
}

void WriteNew(const std::u16string& path, const std::vector<std::uint8_t>& bytes, bool flush = false) {
  fsys::File file = fsys::File::CreateNew(path, Parent(path));
  file.Write(bytes.data(), bytes.size());
  if (flush) file.Flush();
  file.Close();
}

// Gives one change back, when it was made; false when it cannot be, for now. A change
// that was never made, or was already given back, is left as it is.
bool Undo(GenSys& registry, const Step& step) {
  try {
    switch (step.Kind) {
      case StepKind::Staging:
        return true;
      case StepKind::Aside:
        return !Exists(step.Other) || RenameWaiting(step.Other, step.Path) == fsys::RenameResult::Done;
      case StepKind::Place:
        return Exists(step.Other) || !Exists(step.Path) ||
               RenameWaiting(step.Path, step.Other) == fsys::RenameResult::Done;
      case StepKind::Key:
        registry.RemoveRegInfoKey(step.Root, step.Path);
        return true;
      case StepKind::Value:
        registry.SetRegValue(step.Root, step.Path, step.Other, step.Former);
        return true;
      case StepKind::File:
        if (step.Former)
          WriteNew(step.Path, step.Former->Data);
        else if (fsys::IsFile(step.Path) || fsys::IsLink(step.Path))
          return fsys::RemoveFile(step.Path) || fsys::RemoveDir(step.Path);
        return true;
      case StepKind::Folder:
        if (fsys::IsDir(step.Path) && !fsys::IsLink(step.Path)) fsys::RemoveDir(step.Path);  // when left empty
        return true;
    }
  } catch (const AppError&) {}
  return false;
}

// Gives back the first `count` steps, last first; every one is tried. False when one
// could not be.
bool UndoSteps(GenSys& registry, const std::vector<Step>& steps, std::size_t count) {
  bool all = true;
  for (std::size_t i = std::min(count, steps.size()); i-- > 0;) all = Undo(registry, steps[i]) && all;
  return all;
}

// The record: one line a step, its fields apart by tabs; a field holds "%", tabs and line
// breaks as "%" and two hexadecimal digits, texts in UTF-8 and values' data as bytes.
std::string Escaped(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    if (c == '%' || c == '\t' || c == '\r' || c == '\n') {
      out += '%';
      out += kDigits[static_cast<unsigned char>(c) >> 4];
      out += kDigits[c & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}
std::string Escaped(const std::u16string& text) { return Escaped(std::string_view(Utf16ToUtf8(text))); }

std::string Unescaped(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '%' && i + 2 < field.size()) {
      const std::vector<std::uint8_t> byte = HexToBytes(field.substr(i + 1, 2));
      out += static_cast<char>(byte.at(0));  // a fault of the record: not obeyed
      i += 2;
    } else {
      out += field[i];
    }
  }
  return out;
}
std::u16string UnescapedText(std::string_view field) { return Utf8ToUtf16(Unescaped(field)); }

// The record's word for each kind of step.
constexpr std::pair<StepKind, std::string_view> kKindNames[] = {
    {StepKind::Staging, "staging"}, {StepKind::Aside, "aside"}, {StepKind::Place, "place"},  {StepKind::Key, "key"},
    {StepKind::Value, "value"},     {StepKind::File, "file"},   {StepKind::Folder, "folder"}};

std::string_view KindName(StepKind kind) {
  for (const auto& [k, name] : kKindNames)
    if (k == kind) return name;
  return {};
}

std::string RecordLine(const Step& step) {
  std::string line(KindName(step.Kind));
  const auto add = [&line](const std::string& field) { (line += '\t') += field; };
  if (step.Kind == StepKind::Key || step.Kind == StepKind::Value) add(std::to_string(step.Root));
  add(Escaped(step.Path));
  if (step.Kind == StepKind::Aside || step.Kind == StepKind::Place || step.Kind == StepKind::Value)
    add(Escaped(step.Other));
  if (step.Kind == StepKind::Value || step.Kind == StepKind::File) {
    const auto& former = step.Former;
    add(former ? std::to_string(former->Type) : "-");
    add(former ? Escaped(std::string_view(reinterpret_cast<const char*>(former->Data.data()), former->Data.size()))
               : "");
  }
  return line + "\r\n";
}

// The former state of a value or a file, from its two fields.
std::optional<RegValue> Former(std::string_view type, std::string_view data) {
  if (type == "-") return std::nullopt;
  const std::string bytes = Unescaped(data);
  return RegValue{static_cast<std::uint32_t>(std::stoul(std::string(type))), {bytes.begin(), bytes.end()}};
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t at = 0;;) {
    const std::size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab == std::string_view::npos ? tab : tab - at));
    if (tab == std::string_view::npos) return fields;
    at = tab + 1;
  }
}

std::optional<Step> ParseLine(std::string_view line) {
  const std::vector<std::string_view> f = Fields(line);
  for (const auto& [kind, name] : kKindNames) {
    if (f[0] != name) continue;
    Step step{kind, {}, {}, 0, std::nullopt, {}};
    switch (kind) {
      case StepKind::Staging:
      case StepKind::Folder:
        if (f.size() != 2) return std::nullopt;
        step.Path = UnescapedText(f[1]);
        return step;
      case StepKind::Aside:
      case StepKind::Place:
        if (f.size() != 3) return std::nullopt;
        step.Path = UnescapedText(f[1]);
        step.Other = UnescapedText(f[2]);
        return step;
      case StepKind::File:
        if (f.size() != 4) return std::nullopt;
        step.Path = UnescapedText(f[1]);
        step.Former = Former(f[2], f[3]);
        return step;
      case StepKind::Key:
        if (f.size() != 3) return std::nullopt;
        step.Root = static_cast<std::uint32_t>(std::stoul(std::string(f[1])));
        step.Path = UnescapedText(f[2]);
        return step;
      case StepKind::Value:
        if (f.size() != 6) return std::nullopt;
        step.Root = static_cast<std::uint32_t>(std::stoul(std::string(f[1])));
        step.Path = UnescapedText(f[2]);
        step.Other = UnescapedText(f[3]);
        step.Former = Former(f[4], f[5]);
        return step;
    }
  }
  return std::nullopt;
}

struct Record {
  std::vector<Step> Steps;
  bool Done = false;
};

// The record as written; nothing when it is not one (a draft, damaged, or another file).
std::optional<Record> ReadRecord(const std::u16string& path) {
  if (!fsys::IsFile(path) || fsys::IsLink(path)) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadBytes(path);
  } catch (const AppError&) {
    return std::nullopt;
  }
  const std::string text(bytes.begin(), bytes.end());
  Record record;
  std::size_t at = 0;
  bool header = true;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) break;  // a last line cut short: not written whole
    const std::string_view line(text.data() + at, end - at);
    at = end + 2;
    if (header) {
      if (line != kRecordHeader) return std::nullopt;
      header = false;
    } else if (line == kRecordDone) {
      record.Done = true;
    } else {
      try {
        const std::optional<Step> step = ParseLine(line);
        if (!step) return std::nullopt;
        record.Steps.push_back(*step);
      } catch (const std::exception&) {
        return std::nullopt;  // a number that is none
      }
    }
  }
  if (header) return std::nullopt;
  return record;
}

void RemoveLeaving(const std::u16string& staging) {
  DelDir(staging);
  if (!Exists(staging)) return;
  // What the system keeps open (a program that still runs from a moved-aside file) goes
  // at the next restart, or with the next run.
  const auto schedule = [](const auto& self, const std::u16string& folder) -> void {
    for (const fsys::DirEntry& entry : fsys::ListDir(folder)) {
      const std::u16string path = Join(folder, entry.Name);
      if (entry.IsDir) self(self, path);
      fsys::RemoveAtRestart(path);
    }
  };
  schedule(schedule, staging);
  fsys::RemoveAtRestart(staging);
}

// Below folder, and by no ".." out of it.
bool Within(const std::u16string& path, const std::u16string& folder) {
  return fsys::IsWithin(path, folder) && path.find(std::u16string(1, PathSep) + u"..") == std::u16string::npos;
}

// A record that names only what an install of this program changes.
bool InScope(const Record& record, const RecoveryScope& scope) {
  const auto inFolders = [&](const std::u16string& path) {
    return std::any_of(scope.Folders.begin(), scope.Folders.end(),
                       [&](const std::u16string& folder) { return Within(path, folder); });
  };
  const auto inKeys = [&](const Step& step) {
    return step.Root == RegRoot::LocalMachine &&
           std::any_of(scope.Keys.begin(), scope.Keys.end(), [&](const std::u16string& key) {
             return LowerNoAccent(key, false) == LowerNoAccent(step.Path, false);
           });
  };
  return std::all_of(record.Steps.begin(), record.Steps.end(), [&](const Step& step) {
    switch (step.Kind) {
      case StepKind::Staging:
        return std::any_of(scope.Stagings.begin(), scope.Stagings.end(),
                           [&](const std::u16string& s) { return fsys::SamePath(s, step.Path); });
      case StepKind::Aside:
      case StepKind::Place:
        return inFolders(step.Path) && inFolders(step.Other);
      case StepKind::Key:
      case StepKind::Value:
        return inKeys(step);
      case StepKind::File:
        return inFolders(step.Path);
      case StepKind::Folder:  // made on the way to a folder of the scope
        return inFolders(step.Path) || std::any_of(scope.Folders.begin(), scope.Folders.end(),
                                                   [&](const std::u16string& f) { return Within(f, step.Path); });
    }
    return false;
  });
}
}  // namespace

FileInUse::FileInUse(const std::u16string& path)
    : InstallRefused(u"Impossible de remplacer " + Guillemets(path) +
                     u" : un autre programme l'utilise. L'installation a été annulée et rien n'a été modifié. Fermez "
                     u"ce programme, puis relancez l'installation.") {}

bool IsOurStagingFolder(const std::u16string& folder) {
  const std::u16string marker = Join(folder, kStagingMarker);
  return fsys::IsDir(folder) && !fsys::IsLink(folder) && fsys::IsFile(marker) && !fsys::IsLink(marker);
}

void RefuseForeignStaging(const std::u16string& staging) {
  if (Exists(staging) && !IsOurStagingFolder(staging))
    throw InstallRefused(u"Le dossier " + Guillemets(staging) +
                         u" existe déjà et n'a pas été créé par le programme d'installation. Déplacez-le ou "
                         u"renommez-le, puis relancez l'installation.");
  if (RecoveryPending(staging))
    throw InstallRefused(
        u"Une installation interrompue n'a pas encore pu être annulée : un autre programme utilise un "
        u"de ses fichiers. Fermez les autres programmes, puis relancez l'installation.");
}

void SetCheckpointHook(CheckpointHook hook) { Hook() = std::move(hook); }

InstallTransaction::InstallTransaction(GenSys& registry, std::u16string recordStaging)
    : registry_(registry), recordStaging_(std::move(recordStaging)) {}

InstallTransaction::~InstallTransaction() {
  if (!committed_) RemoveStagings();
}

std::u16string InstallTransaction::Stage(const std::u16string& staging) {
  RefuseForeignStaging(staging);
  if (Exists(staging)) DelDir(staging);  // ours, left by a run that changed nothing
  ForceDirs(Parent(staging));
  if (!fsys::MakeDir(staging)) throw AppError(u"Impossible de créer le dossier " + Guillemets(staging) + u".");
  stagings_.push_back(staging);
  // Created new, and reached through no link from the folder that holds it.
  fsys::File marker = fsys::File::CreateNew(Join(staging, kStagingMarker), Parent(staging));
  const std::string text = ToAnsi(kStagingMarkerText);
  marker.Write(text.data(), text.size());
  marker.Close();
  const std::u16string newFiles = Join(staging, kNewFiles);
  if (!fsys::MakeDir(newFiles)) throw AppError(u"Impossible de créer le dossier " + Guillemets(newFiles) + u".");
  return newFiles;
}

void InstallTransaction::Plan(std::function<void(std::vector<Step>&)> expand) { plan_.push_back(std::move(expand)); }

namespace {
void RefuseInTheWay(const std::u16string& path, const char16_t* what) {
  throw InstallRefused(u"Impossible d'installer " + Guillemets(path) + u" : " + what +
                       u". Rien n'a été modifié : déplacez-le, puis relancez l'installation.");
}

std::function<void()> Moving(const std::u16string& from, const std::u16string& to, const std::u16string& inUse) {
  return [=] { Move(from, to, inUse); };
}

// The steps that merge the staged folder newDir into destDir, moving what they replace
// into oldDir; relative: newDir's path below the staged root, for `whole`.
void MergeSteps(std::vector<Step>& steps, const std::u16string& newDir, const std::u16string& oldDir,
                const std::u16string& destDir, const std::vector<std::u16string>& whole,
                const std::u16string& relative) {
  std::vector<fsys::DirEntry> entries = fsys::ListDir(newDir);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
  for (const fsys::DirEntry& entry : entries) {
    const std::u16string staged = Join(newDir, entry.Name), target = Join(destDir, entry.Name),
                         aside = Join(oldDir, entry.Name), name = relative + entry.Name;
    const auto place = [&] {
      steps.push_back({StepKind::Place, target, staged, 0, {}, Moving(staged, target, target)});
    };
    if (fsys::IsLink(target)) RefuseInTheWay(target, u"c'est un lien symbolique ou une jonction");
    if (!fsys::IsDir(target) && !fsys::IsFile(target)) {
      place();
    } else if (entry.IsDir != fsys::IsDir(target)) {
      RefuseInTheWay(target, entry.IsDir ? u"un fichier porte déjà ce nom" : u"un dossier porte déjà ce nom");
    } else if (entry.IsDir && std::find(whole.begin(), whole.end(), name) == whole.end()) {
      fsys::MakeDir(aside);
      MergeSteps(steps, staged, aside, target, whole, name + PathSep);
    } else {
      steps.push_back({StepKind::Aside, target, aside, 0, {}, Moving(target, aside, target)});
      place();
    }
  }
}

// The folders on the way to path that do not exist yet, from the top down.
void FolderSteps(std::vector<Step>& steps, const std::u16string& path) {
  std::vector<std::u16string> missing;
  for (std::u16string p = path; !p.empty() && !fsys::IsDir(p); p = Parent(p)) {
    missing.push_back(p);
    if (p.find(PathSep) == std::u16string::npos || Parent(p) == p) break;
  }
  for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
    const std::u16string folder = *level;
    const bool planned = std::any_of(steps.begin(), steps.end(),
                                     [&](const Step& s) { return s.Kind == StepKind::Folder && s.Path == folder; });
    if (!planned) steps.push_back({StepKind::Folder, folder, {}, 0, {}, [folder] { fsys::MakeDir(folder); }});
  }
}
}  // namespace

void InstallTransaction::Merge(const std::u16string& staging, const std::u16string& destination,
                               std::vector<std::u16string> whole) {
  Plan([=](std::vector<Step>& steps) {
    const std::u16string newFiles = Join(staging, kNewFiles), oldFiles = Join(staging, kOldFiles);
    if (fsys::IsLink(destination)) RefuseInTheWay(destination, u"c'est un lien symbolique ou une jonction");
    if (!Exists(destination)) {
      FolderSteps(steps, Parent(destination));
      steps.push_back({StepKind::Place, destination, newFiles, 0, {}, Moving(newFiles, destination, destination)});
      return;
    }
    if (!fsys::IsDir(destination)) RefuseInTheWay(destination, u"un fichier porte déjà ce nom");
    fsys::MakeDir(oldFiles);
    MergeSteps(steps, newFiles, oldFiles, destination, whole, u"");
  });
}

namespace {
void ValueSteps(std::vector<Step>& steps, GenSys& registry, std::uint32_t root, const std::u16string& key,
                const std::u16string& name, std::function<void()> write) {
  const bool keyPlanned = std::any_of(steps.begin(), steps.end(), [&](const Step& s) {
    return s.Kind == StepKind::Key && s.Root == root && s.Path == key;
  });
  if (!keyPlanned && !registry.RegInfoKeyExists(root, key))
    steps.push_back({StepKind::Key, key, {}, root, {}, [] {}});  // made by the first value written
  steps.push_back({StepKind::Value, key, name, root, registry.GetRegValue(root, key, name), std::move(write)});
}
}  // namespace

void InstallTransaction::SetText(std::uint32_t root, const std::u16string& key, const std::u16string& name,
                                 const std::u16string& text) {
  Plan([=, this](std::vector<Step>& steps) {
    ValueSteps(steps, registry_, root, key, name, [=, this] { registry_.SetRegInfoStr(root, key, name, text); });
  });
}

void InstallTransaction::SetNumber(std::uint32_t root, const std::u16string& key, const std::u16string& name,
                                   std::int32_t number) {
  Plan([=, this](std::vector<Step>& steps) {
    ValueSteps(steps, registry_, root, key, name, [=, this] { registry_.SetRegInfoInt(root, key, name, number); });
  });
}

void InstallTransaction::RemoveFile(const std::u16string& path) {
  WriteFile(path, [path] { DelFile(path); });
}

void InstallTransaction::MakeFolders(const std::u16string& path) {
  Plan([=](std::vector<Step>& steps) { FolderSteps(steps, path); });
}

void InstallTransaction::WriteFile(const std::u16string& path, std::function<void()> write) {
  Plan([=](std::vector<Step>& steps) {
    // What lies there now goes into the record (a link itself is not kept: it was never
    // the program's).
    std::optional<RegValue> former;
    if (fsys::IsFile(path) && !fsys::IsLink(path)) former = RegValue{0, ReadBytes(path)};
    steps.push_back({StepKind::File, path, {}, 0, former, write});
  });
}

void InstallTransaction::Commit() {
  if (std::find(stagings_.begin(), stagings_.end(), recordStaging_) == stagings_.end()) Stage(recordStaging_);
  Checkpoint(u"prepared");
  std::vector<Step> steps;
  for (const std::u16string& staging : stagings_) steps.push_back({StepKind::Staging, staging, {}, 0, {}, [] {}});
  for (const auto& expand : plan_) expand(steps);

  // The whole record on the disk before the first change: written aside, flushed, and
  // only then given its name, so that a record that exists is whole.
  std::string text = std::string(kRecordHeader) + "\r\n";
  for (const Step& step : steps) text += RecordLine(step);
  WriteNew(Join(recordStaging_, kRecordDraft), std::vector<std::uint8_t>(text.begin(), text.end()), true);
  if (fsys::Rename(Join(recordStaging_, kRecordDraft), Join(recordStaging_, kRecord)) != fsys::RenameResult::Done)
    throw AppError(u"Impossible de créer le fichier " + Guillemets(Join(recordStaging_, kRecord)) + u".");

  const std::uint64_t start = Progress().Done();
  const std::uint64_t work = Progress().Total() > start ? Progress().Total() - start : 0;
  std::size_t done = 0;
  try {
    for (; done < steps.size(); ++done) {
      if (done == steps.size() / 2) Checkpoint(u"halfway");
      steps[done].Do();
      Progress().Add(start + work * (done + 1) / steps.size() - Progress().Done());
    }
    // Not flushed: after a power cut, a record whose end was lost is undone, which leaves
    // the machine as it was before the run; the finish takes the record away first.
    fsys::File record = fsys::File::OpenForAppend(Join(recordStaging_, kRecord));
    const std::string line = std::string(kRecordDone) + "\r\n";
    record.Write(line.data(), line.size());
    record.Close();
  } catch (...) {
    committed_ = true;  // what remains is the record's, whatever happens now
    // A change that failed was not made: a rename, a value or a link is made whole or not
    // at all.
    if (!UndoSteps(registry_, steps, done)) {
      throw AppError(
          u"L'installation a échoué et n'a pas pu être entièrement annulée : elle le sera au prochain "
          u"lancement du programme d'installation. Détail : " +
          ErrorText(std::current_exception()));
    }
    RemoveStagings();
    throw;
  }
  committed_ = true;
  Checkpoint(u"committed");
  RemoveStagings();  // the finish: the moved-aside files go with the staging folders
}

void InstallTransaction::RemoveStagings() {
  // The record first: a power cut that keeps a deletion keeps the ones made before it,
  // so that no record can outlive a moved-aside file that it would need to give back.
  // The record's staging folder last.
  fsys::RemoveFile(Join(recordStaging_, kRecord));
  for (auto staging = stagings_.rbegin(); staging != stagings_.rend(); ++staging)
    if (*staging != recordStaging_) RemoveLeaving(*staging);
  if (std::find(stagings_.begin(), stagings_.end(), recordStaging_) != stagings_.end()) RemoveLeaving(recordStaging_);
}

bool RecoveryPending(const std::u16string& recordStaging) {
  return IsOurStagingFolder(recordStaging) && fsys::IsFile(Join(recordStaging, kRecord));
}

void Recover(GenSys& registry, const RecoveryScope& scope) {
  if (RecoveryPending(scope.RecordStaging)) {
    const std::optional<Record> record = ReadRecord(Join(scope.RecordStaging, kRecord));
    if (!record || !InScope(*record, scope)) return;  // not obeyed, and in the way of an install
    if (!record->Done && !UndoSteps(registry, record->Steps, record->Steps.size())) return;  // the next start again
    // The record first: staged files gone would read as changes made.
    fsys::RemoveFile(Join(scope.RecordStaging, kRecord));
    for (const Step& step : record->Steps)
      if (step.Kind == StepKind::Staging && step.Path != scope.RecordStaging && IsOurStagingFolder(step.Path))
        RemoveLeaving(step.Path);
    RemoveLeaving(scope.RecordStaging);
  }
  // Staging folders of runs that changed nothing visible.
  for (const std::u16string& staging : scope.Stagings)
    if (IsOurStagingFolder(staging) && !RecoveryPending(staging)) DelDir(staging);
}
