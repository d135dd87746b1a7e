#include "install/installRun.h"

#include "install/installedFiles.h"
#include "install/payload.h"
#include "install/runProgress.h"
#include "install/shortcut.h"
#include "install/uninstaller.h"
#include "platform/clock.h"
#include "platform/fileSystem.h"
#include "system/services.h"
#include "util/utlStrings.h"

using fsys::PathSep;

namespace {
std::u16string WithoutTrailingSeparators(std::u16string path) {
  while (path.size() > 1 && (path.back() == u'\\' || path.back() == u'/')) path.pop_back();
  return path;
}

std::u16string DesktopLink(const InstallSettingsTexts& s) { return s.DeskDir + PathSep + s.PubName + u".lnk"; }

// The archive unpacked into its staging folder; a fault of the archive itself refuses
// the install, with nothing visible changed.
PayloadContent StagePayload(const std::u16string& resourceName, const std::u16string& folder) {
  try {
    return ExtractPayload(resourceName, folder);
  } catch (const ArchiveDamaged& fault) {
    throw DamagedPayload(resourceName, fault);
  }
}

// Apps & Features: the entry that lists the program, with the values that the list and
// deployment tools read.
void WriteUninstallEntry(const InstallSettingsTexts& s, InstallTransaction& transaction, std::uint64_t bytesWritten) {
  const std::u16string key = UninstallEntryKey(s);
  const LocalDateTime today = LocalNow();
  const auto kib = static_cast<std::int32_t>((bytesWritten + 1023) / 1024);
  const auto text = [&](const char16_t* name, const std::u16string& value) {
    transaction.SetText(RegRoot::LocalMachine, key, name, value);
  };
  text(u"DisplayName", s.ProdName);
  text(u"DisplayVersion", s.Version);
  text(u"Publisher", s.PubName);
  text(u"InstallLocation", s.InstallDir);
  text(u"DisplayIcon", s.InstallDir + PathSep + s.ProdName + u".exe");
  text(u"UninstallString", UninstallCommand(s.InstallDir));
  text(u"QuietUninstallString", QuietUninstallCommand(s.InstallDir));
  transaction.SetNumber(RegRoot::LocalMachine, key, u"NoModify", 1);
  transaction.SetNumber(RegRoot::LocalMachine, key, u"NoRepair", 1);
  transaction.SetNumber(RegRoot::LocalMachine, key, u"EstimatedSize", kib);
  text(u"InstallDate", FormatLocal(today, u"YYYYMMDD"));
}

// A shell link, as the commit writes it; its working folder is the program folder.
void PlanShortcut(const InstallSettingsTexts& s, InstallTransaction& transaction, const std::u16string& target,
                  const std::u16string& link) {
  transaction.WriteFile(link,
                        [target, link, folder = s.InstallDir] { CreateShortcut(target, link, u"", u"", folder); });
}
}  // namespace

std::u16string UninstallEntryKey(const InstallSettingsTexts& settings) {
  return u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + settings.ProdName;
}

bool ProjectsFolderWanted(const InstallSettingsTexts& settings) { return !fsys::IsDir(settings.ProjDir); }

std::u16string ProgramStagingFolder(const std::u16string& installFolder) {
  return WithoutTrailingSeparators(installFolder) + PathSep + u"Installation Orvelin en cours";
}

std::u16string StagingFolderOf(const std::u16string& projectsFolder) {
  return WithoutTrailingSeparators(projectsFolder) + u" (installation en cours)";
}

InstallRefused DamagedPayload(const std::u16string& resourceName, const AppError& fault) {
  const bool program = LowerNoAccent(resourceName, false) == u"resource_1";
  return InstallRefused(u"Le programme d'installation est endommagé : son archive " + Guillemets(resourceName) + u" (" +
                        (program ? u"fichiers du programme" : u"dossier projets") +
                        u") est incomplète ou altérée. Téléchargez-le de nouveau. Détail : " + fault.Message());
}

void RunInstall(const InstallSettingsTexts& settings, const InstallChoices& choices, const InstallChecked& checked) {
  Progress().Start(CheckInstall(settings, choices));  // a damaged payload or a disk too small: nothing changes
  if (checked) checked(choices);
  if (!choices.Program && !choices.ProjectsFolder) return;  // nothing to do, nothing written
  InstallTransaction transaction(*GSys, ProgramStagingFolder(settings.InstallDir));
  if (choices.Program) InstallProgram(settings, transaction, choices.DesktopShortcut);
  if (choices.ProjectsFolder) InstallData(settings, transaction);
  transaction.Commit();
  if (choices.Program) Journal(u"Installation programmes terminée");
}

void InstallProgram(const InstallSettingsTexts& s, InstallTransaction& transaction, bool desktopShortcut) {
  const std::u16string key = u"Software\\" + s.PubName;
  const std::u16string application = s.InstallDir + PathSep + s.ProdName + u".exe";
  // Without a known desktop there is no desktop shortcut to replace or make: joining
  // the name to an empty folder would name a file at the root of the current drive.
  const bool hasDesktop = !s.DeskDir.empty();

  Journal(u"Installation d'Orvelin");
  const std::u16string staging = ProgramStagingFolder(s.InstallDir);
  const std::u16string staged = transaction.Stage(staging);
  const PayloadContent content = StagePayload(u"Resource_1", staged);
  WriteUninstaller(staged);
  // What this installation and the earlier ones put there, for the removal.
  WriteRecord(staged, s.InstallDir, NamesOf(content));
  if (hasDesktop) transaction.RemoveFile(DesktopLink(s));  // whatever the user ticked
  // "Aide" is rebuilt whole; the other files of the folder that the archive does not
  // hold stay.
  transaction.Merge(staging, s.InstallDir, {u"Aide"});
  transaction.SetText(RegRoot::LocalMachine, key, u"DisplayName", s.ProdName);
  transaction.SetText(RegRoot::LocalMachine, key, u"UninstallString", u"Uninstall");
  transaction.SetNumber(RegRoot::LocalMachine, key, u"NoModify", 1);
  transaction.SetNumber(RegRoot::LocalMachine, key, u"NoRepair", 1);
  WriteUninstallEntry(s, transaction, content.Bytes() + UninstallerImage().size());
  transaction.MakeFolders(s.MenuDir);
  PlanShortcut(s, transaction, application, s.MenuDir + PathSep + s.ProdName + u".lnk");
  PlanShortcut(s, transaction, s.InstallDir + PathSep + u"Uninstall.exe", s.MenuDir + PathSep + u"Uninstall.lnk");
  if (desktopShortcut && hasDesktop) PlanShortcut(s, transaction, application, DesktopLink(s));
}

// A projects folder that does not exist yet is made of the staged folder itself: it
// appears only whole. An existing one is refreshed: its files that the archive holds
// are replaced, the user's own stay.
void InstallData(const InstallSettingsTexts& settings, InstallTransaction& transaction) {
  const std::u16string staging = StagingFolderOf(settings.ProjDir);
  StagePayload(u"Resource_2", transaction.Stage(staging));
  transaction.Merge(staging, settings.ProjDir);
}

void RecoverInterruptedInstall(const InstallSettingsTexts& s) {
  RecoveryScope scope;
  scope.RecordStaging = ProgramStagingFolder(s.InstallDir);
  scope.Stagings = {scope.RecordStaging, StagingFolderOf(s.ProjDir)};
  scope.Folders = {s.InstallDir, s.ProjDir, StagingFolderOf(s.ProjDir), s.MenuDir};
  if (!s.DeskDir.empty()) scope.Folders.push_back(DesktopLink(s));
  scope.Keys = {u"Software\\" + s.PubName, UninstallEntryKey(s)};
  Recover(*GSys, scope);
}
