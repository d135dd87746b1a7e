// The uninstallation run of the uninstall page, without its window.
#pragma once
#include <functional>
#include <string>

#include "install/installSettings.h"
#include "install/installedFiles.h"

struct UninstallChoices {
  bool Program = true;          // "Désinstallation d'Orvelin"
  bool ProjectsFolder = false;  // "Désinstallation du dossier projets"
};

// The page's creation: a file "uninstall.bat" in the current directory goes at once.
void DeleteUninstallBatch();

// What a removal tells its caller before it removes anything (the unattended mode's log
// follows it).
using RemovalStarting = std::function<void(const UninstallChoices& choices)>;

// The removal of the page's timer and of the unattended modes alike: the projects
// folder, then the program removal, as ticked (so that a program folder that holds the
// projects is left empty when both go). Every step is silent; nothing is raised. Answers
// what the end message adds when the program folder stays (« Le dossier « … » a été
// conservé : … »), or nothing.
std::u16string RunUninstall(const InstallSettingsTexts& settings, const UninstallChoices& choices,
                            const RemovalStarting& starting = {});

// keepProjects: the projects folder stays when it is the install folder or lies in it.
// Takes what the installations recorded in the program folder (for an installation made
// before such a record, the names of the program's own archive) and the installer's own
// files, not another program's or the user's.
FolderLeft UninstallProgram(const InstallSettingsTexts& settings, bool keepProjects);
void UninstallData(const InstallSettingsTexts& settings);
