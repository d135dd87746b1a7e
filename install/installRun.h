// The installation run of the install page, without its window.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "install/installSettings.h"
#include "install/transaction.h"

struct InstallChoices {
  bool Program = true;          // "Installation d'Orvelin"
  bool DesktopShortcut = true;  // "Création d'un raccourci bureau"
  bool ProjectsFolder = true;   // "Installation du dossier projets"
};

// The key of Windows' list of installed programs that the program installation writes
// below HKEY_LOCAL_MACHINE, in the view of the publisher's machine-wide key.
std::u16string UninstallEntryKey(const InstallSettingsTexts& settings);

// The initial tick of "Installation du dossier projets": only when ProjDir does not name
// an existing folder yet.
bool ProjectsFolderWanted(const InstallSettingsTexts& settings);

// What the run needs, checked before it changes anything: the archives of the ticked
// operations readable, the room that their files take on each volume, and the way to
// the staging folders. Throws InstallRefused with the user's French text. Answers the
// work that the run will count in Progress().
std::uint64_t CheckInstall(const InstallSettingsTexts& settings, const InstallChoices& choices);

// What an install tells its caller once it is checked, before it changes anything (the
// unattended mode's log follows it).
using InstallChecked = std::function<void(const InstallChoices& choices)>;

// The install of the page's timer and of the unattended modes alike: checked, its
// progress counted from there, then the program installation and the projects folder,
// as ticked, as one transaction: both prepared, then both committed. Whatever ends it (a
// damaged payload or a file held open: InstallRefused; a refused registry value, an
// error) leaves the machine as it was before the run.
void RunInstall(const InstallSettingsTexts& settings, const InstallChoices& choices,
                const InstallChecked& checked = {});

// The two parts of the run: each stages its archive and plans its changes.
void InstallProgram(const InstallSettingsTexts& settings, InstallTransaction& transaction, bool desktopShortcut);
void InstallData(const InstallSettingsTexts& settings, InstallTransaction& transaction);

// The staging folders: inside the program folder, where only administrators write (the
// transaction's record goes there), and beside the projects folder.
std::u16string ProgramStagingFolder(const std::u16string& installFolder);
std::u16string StagingFolderOf(const std::u16string& projectsFolder);

// The refusal of an archive found damaged: "Le programme d'installation est endommagé …".
InstallRefused DamagedPayload(const std::u16string& resourceName, const AppError& fault);

// The start-up's first step: an install that a kill or a power cut interrupted is
// finished or given back.
void RecoverInterruptedInstall(const InstallSettingsTexts& settings);
