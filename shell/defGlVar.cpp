/*
 * Holds the single definition of the process-wide InstallSettings texts.
 */
#include "shell/defGlVar.h"

InstallSettingsTexts InstallSettings;
