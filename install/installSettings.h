// The installer's settings as the engine takes them from its caller: the eight texts of
// the start-up, which the shell keeps in InstallSettings (defGlVar).
#pragma once
#include <string>

struct InstallSettingsTexts {
  std::u16string PubName;     // publisher, "Brasmoor"
  std::u16string ProdName;    // product, "Orvelin"
  std::u16string DeskDir;     // the user's desktop folder
  std::u16string MenuDir;     // the Start-menu group folder
  std::u16string InstallDir;  // program folder
  std::u16string ProjDir;     // projects folder
  std::u16string WorkDir;     // current directory at start-up
  std::u16string Version;     // payload version, first line of Resource_3
};
