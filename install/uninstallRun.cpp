#include "install/uninstallRun.h"

#include "install/installRun.h"
#include "install/payload.h"
#include "platform/appError.h"
#include "platform/fileSystem.h"
#include "system/services.h"
#include "util/utlFiles.h"
#include "util/utlStrings.h"

using fsys::PathSep;

namespace {
// What the installations put into the program folder: their record, or, for one made
// before the record was kept, the names of the program's own archive.
std::vector<std::u16string> InstalledNames(const std::u16string& installDir) {
  if (auto recorded = RecordedNames(installDir)) return *recorded;
  try {
    return NamesOf(ReadPayloadContent(u"Resource_1"));
  } catch (const AppError&) {
    return {};  // a program without its archive removes nothing of the folder but its own
  }
}

std::u16string WhyKept(FolderLeft left) {
  switch (left) {
    case FolderLeft::None:
      break;
    case FolderLeft::InUse:
      return u"certains de ses fichiers n'ont pas pu être supprimés";
    case FolderLeft::Projects:
      return u"il contient le dossier projets";
    case FolderLeft::OthersFiles:
      return u"il contient des fichiers qui n'ont pas été installés avec Orvelin";
  }
  return u"";
}
}  // namespace

void DeleteUninstallBatch() { DelFile(fsys::CurrentDir() + PathSep + u"uninstall.bat"); }

std::u16string RunUninstall(const InstallSettingsTexts& settings, const UninstallChoices& choices,
                            const RemovalStarting& starting) {
  if (starting) starting(choices);
  if (choices.ProjectsFolder) UninstallData(settings);
  if (!choices.Program) return u"";
  // The projects are kept out of the program removal only when they are to stay.
  const FolderLeft left = UninstallProgram(settings, !choices.ProjectsFolder);
  if (left == FolderLeft::None) return u"";
  return u"Le dossier " + Guillemets(settings.InstallDir) + u" a été conservé : " + WhyKept(left) + u".";
}

FolderLeft UninstallProgram(const InstallSettingsTexts& s, bool keepProjects) {
  const std::u16string key = u"Software\\" + s.PubName;
  Journal(u"Désinstallation d'Orvelin");
  // The projects folder may lie in the install folder, or be it: the program removal
  // leaves it to its own box.
  const FolderLeft left = RemoveInstalled(s.InstallDir, InstalledNames(s.InstallDir), keepProjects ? s.ProjDir : u"");
  GSys->RemoveRegInfoKey(RegRoot::CurrentUser, key);
  GSys->RemoveRegInfoKey(RegRoot::LocalMachine, key);
  GSys->RemoveRegInfoKey(RegRoot::LocalMachine, UninstallEntryKey(s));
  DelDir(s.MenuDir);
  if (!s.DeskDir.empty()) DelFile(s.DeskDir + PathSep + s.PubName + u".lnk");
  Journal(u"Désinstallation programmes terminée");
  return left;
}

void UninstallData(const InstallSettingsTexts& settings) { DelDir(settings.ProjDir); }
