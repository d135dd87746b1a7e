// Process-wide state of the installer: the eight settings texts, filled once by the
// start-up, and the two service objects that the welcome window owns.
#pragma once
#include "install/installSettings.h"
#include "system/services.h"

extern InstallSettingsTexts InstallSettings;
