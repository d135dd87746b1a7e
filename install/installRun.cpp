#include "install/installRun.h"

#include "install/payload.h"
#include "install/shortcut.h"
#include "install/uninstaller.h"
#include "platform/clock.h"
#include "platform/fileSystem.h"
#include "platform/textCodec.h"
#include "shell/defGlVar.h"
#include "util/utlFiles.h"
#include "util/utlStrings.h"

using fsys::PathSep;

namespace {
// The file that marks a staging folder as the program's own; its text tells a user who
// finds it what the folder is.
constexpr char16_t kStagingMarker[] = u"Installation Orvelin en cours.txt";
constexpr char16_t kStagingMarkerText[] =
    u"Ce dossier est créé par le programme d'installation d'Orvelin pendant qu'il installe le "
    u"dossier projets. Il est renommé à la fin de l'installation, ou supprimé par la suivante.\r\n";

std::u16string WithoutTrailingSeparators(std::u16string path) {
  while (path.size() > 1 && (path.back() == u'\\' || path.back() == u'/')) path.pop_back();
  return path;
}

// Apps & Features: the entry that lists the program, with the values that the list and
// deployment tools read.
void WriteUninstallEntry(std::uint64_t bytesWritten) {
  const auto& s = InstallSettings;
  const std::u16string key = UninstallEntryKey();
  const LocalDateTime today = LocalNow();
  const auto kib = static_cast<std::int32_t>((bytesWritten + 1023) / 1024);
  GSys->SetRegInfoStr(RegRoot::LocalMachine, key, u"DisplayName", s.ProdName);
  GSys->SetRegInfoStr(RegRoot::LocalMachine, key, u"DisplayVersion", s.Version);
  GSys->SetRegInfoStr(RegRoot::LocalMachine, key, u"Publisher", s.PubName);
  GSys->SetRegInfoStr(RegRoot::LocalMachine, key, u"InstallLocation", s.InstallDir);
  GSys->SetRegInfoStr(RegRoot::LocalMachine, key, u"DisplayIcon", s.InstallDir + PathSep + s.ProdName + u".exe");
  GSys->SetRegInfoStr(RegRoot::LocalMachine, key, u"UninstallString", UninstallCommand(s.InstallDir));
  GSys->SetRegInfoStr(RegRoot::LocalMachine, key, u"QuietUninstallString", QuietUninstallCommand(s.InstallDir));
  GSys->SetRegInfoInt(RegRoot::LocalMachine, key, u"NoModify", 1);
  GSys->SetRegInfoInt(RegRoot::LocalMachine, key, u"NoRepair", 1);
  GSys->SetRegInfoInt(RegRoot::LocalMachine, key, u"EstimatedSize", kib);
  GSys->SetRegInfoStr(RegRoot::LocalMachine, key, u"InstallDate",
                      ZeroPadded(today.Year, 4) + ZeroPadded(today.Month, 2) + ZeroPadded(today.Day, 2));
}
}  // namespace

std::u16string UninstallEntryKey() {
  return u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + InstallSettings.ProdName;
}

bool ProjectsFolderWanted() { return !fsys::IsDir(InstallSettings.ProjDir); }

std::u16string StagingFolderOf(const std::u16string& projectsFolder) {
  return WithoutTrailingSeparators(projectsFolder) + u" (installation en cours)";
}

bool IsOurStagingFolder(const std::u16string& folder) {
  const std::u16string marker = folder + PathSep + kStagingMarker;
  return fsys::IsDir(folder) && !fsys::IsLink(folder) && fsys::IsFile(marker) && !fsys::IsLink(marker);
}

void RefuseForeignStaging(const std::u16string& staging) {
  if ((fsys::IsDir(staging) || fsys::IsFile(staging) || fsys::IsLink(staging)) && !IsOurStagingFolder(staging))
    throw InstallRefused(u"Le dossier " + Guillemets(staging) +
                         u" existe déjà et n'a pas été créé par le programme d'installation. Déplacez-le ou "
                         u"renommez-le, puis relancez l'installation.");
}

void RunInstall(const InstallChoices& choices) {
  if (choices.Program) InstallProgram(choices.DesktopShortcut);
  if (choices.ProjectsFolder) InstallData();
}

void InstallProgram(bool desktopShortcut) {
  const auto& s = InstallSettings;
  const std::u16string key = u"Software\\" + s.PubName;
  const std::u16string application = s.InstallDir + PathSep + s.ProdName + u".exe";
  // Without a known desktop there is no desktop shortcut to replace or make: joining
  // the name to an empty folder would name a file at the root of the current drive.
  const bool hasDesktop = !s.DeskDir.empty();
  const std::u16string desktopLink = s.DeskDir + PathSep + s.PubName + u".lnk";

  Journal(u"Installation d'Orvelin");
  if (hasDesktop) DelFile(desktopLink);  // whatever the user ticked
  DelDir(s.InstallDir + PathSep + u"Aide");
  const std::uint64_t written = ExtractPayload(u"Resource_1", u"Prog", s.InstallDir);
  WriteUninstaller(s.InstallDir);
  GSys->SetRegInfoStr(RegRoot::LocalMachine, key, u"DisplayName", s.ProdName);
  GSys->SetRegInfoStr(RegRoot::LocalMachine, key, u"UninstallString", u"Uninstall");
  GSys->SetRegInfoInt(RegRoot::LocalMachine, key, u"NoModify", 1);
  GSys->SetRegInfoInt(RegRoot::LocalMachine, key, u"NoRepair", 1);
  WriteUninstallEntry(written);
  ForceDirs(s.MenuDir);
  CreateShortcut(application, s.MenuDir + PathSep + s.ProdName + u".lnk", u"", u"");
  CreateShortcut(s.InstallDir + PathSep + u"Uninstall.exe", s.MenuDir + PathSep + u"Uninstall.lnk", u"", u"");
  if (desktopShortcut && hasDesktop) CreateShortcut(application, desktopLink, u"", u"");
  Journal(u"Installation programmes terminée");
}

void InstallData() {
  const std::u16string& folder = InstallSettings.ProjDir;
  if (fsys::IsDir(folder)) {
    ExtractPayload(u"Resource_2", u"Data", folder);
    return;
  }
  // Unpacked beside it and renamed into place: a run that is killed leaves no projects
  // folder, so that the next one installs it whole. A staging folder that an earlier run
  // left goes first; one that is not ours is never touched.
  const std::u16string staging = StagingFolderOf(folder);
  RefuseForeignStaging(staging);
  DelDir(staging);
  ForceDirs(staging);
  {
    fsys::File marker = fsys::File::CreateNew(staging + PathSep + kStagingMarker, staging);
    const std::string text = ToAnsi(kStagingMarkerText);
    marker.Write(text.data(), text.size());
    marker.Close();
  }
  ExtractPayload(u"Resource_2", u"Data", staging);
  if (!fsys::RenameDir(staging, folder))
    throw AppError(u"Impossible de renommer le dossier " + Guillemets(staging) + u" en " + Guillemets(folder) + u".");
  fsys::RemoveFile(folder + PathSep + kStagingMarker, folder);
}
