// The uninstaller of our own that the program installation leaves in the program folder:
// the setup program's removal without its payload archives, carried inside the setup
// program as the data resource "Uninstaller". Apps & Features starts it, and it still
// works after the downloaded setup program has gone. The payload's own "Uninstall.exe"
// is another program and keeps its name.
#pragma once
#include <string>
#include <string_view>

// Its file name in the program folder.
inline constexpr char16_t kUninstallerName[] = u"Desinstallation_Orvelin.exe";

// Its full path in a program folder.
std::u16string UninstallerPath(const std::u16string& installDir);

// Its bytes, read in place from the program's resource; AppError when the program
// carries none.
std::string_view UninstallerImage();

// Writes it into the program folder, replacing an older one, never through a link.
// A failure throws AppError with the French message of the write.
void WriteUninstaller(const std::u16string& installDir);

// The command lines of the Apps & Features entry: the uninstall page
// (UninstallString), and the unattended removal with its log and exit codes
// (QuietUninstallString).
std::u16string UninstallCommand(const std::u16string& installDir);
std::u16string QuietUninstallCommand(const std::u16string& installDir);

// Whether this program carries the payload. The uninstaller carries none and behaves
// as the removal only.
bool CarriesPayload();
