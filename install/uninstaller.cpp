/*
 * Places the uninstaller in a program folder, writing the bytes of the "Uninstaller" data resource
 * there, and builds the command lines that start it; CarriesPayload checks for the "Resource_1"
 * resource.
 */
#include "install/uninstaller.h"

#include "platform/appError.h"
#include "platform/dataResource.h"
#include "platform/fileSystem.h"

std::u16string UninstallerPath(const std::u16string& installDir) {
  return installDir + fsys::PathSep + kUninstallerName;
}

std::string_view UninstallerImage() { return ReadDataResource(u"Uninstaller"); }

void WriteUninstaller(const std::u16string& installDir) {
  const std::string_view image = UninstallerImage();
  fsys::File file = fsys::File::CreateNew(UninstallerPath(installDir), installDir);
  file.Write(image.data(), image.size());
  file.Close();
}

std::u16string UninstallCommand(const std::u16string& installDir) {
  // The path is quoted so that a folder name with spaces stays one argument before the word
  // "uninstall".
  std::u16string command(1, u'"');
  return command.append(UninstallerPath(installDir)).append(u"\" uninstall");
}

std::u16string QuietUninstallCommand(const std::u16string& installDir) {
  return UninstallCommand(installDir) + u" /quiet";
}

bool CarriesPayload() {
  try {
    // Only whether the read throws matters; the bytes are discarded.
    ReadDataResource(u"Resource_1");
    return true;
  } catch (const AppError&) {
    return false;
  }
}
