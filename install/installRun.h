// The installation run of the install page, without its window.
#pragma once
#include <cstdint>
#include <string>

#include "platform/appError.h"

struct InstallChoices {
  bool Program = true;          // "Installation d'Orvelin"
  bool DesktopShortcut = true;  // "Création d'un raccourci bureau"
  bool ProjectsFolder = true;   // "Installation du dossier projets"
};

// The key of Windows' list of installed programs that the program installation writes
// below HKEY_LOCAL_MACHINE, in the view of the publisher's machine-wide key.
std::u16string UninstallEntryKey();

// The initial tick of "Installation du dossier projets": only when ProjDir does not name
// an existing folder yet.
bool ProjectsFolderWanted();

// An install that cannot be done, found before anything was changed: the payload is
// damaged, the disk too small, or a folder that is not ours is in the way.
class InstallRefused : public AppError {
public:
  using AppError::AppError;
};

// What the run needs, checked before it changes anything: the archives of the ticked
// operations read whole and verified, the room that they take on each volume, and the
// way to a new projects folder. Throws InstallRefused with the user's French text.
// Answers the work that the run will count in Progress().
std::uint64_t CheckInstall(const InstallChoices& choices);

// The timer's run: the program installation, then the projects folder, as ticked.
// An error (payload, archive, registry, shell link) ends it at once and propagates.
void RunInstall(const InstallChoices& choices);

void InstallProgram(bool desktopShortcut);
// A projects folder that does not exist yet is unpacked beside it and renamed into
// place only when complete; an existing one is refreshed in place.
void InstallData();

// The folder beside the projects folder in which a new one is unpacked, and whether a
// folder there was provably left by this program (it holds the program's marker).
std::u16string StagingFolderOf(const std::u16string& projectsFolder);
bool IsOurStagingFolder(const std::u16string& folder);
// Throws InstallRefused when something that the program did not make lies at staging.
void RefuseForeignStaging(const std::u16string& staging);
