// Runs ExtractPayload, or the whole install run of the program files, the way the setup
// program does, with a folder standing in for the program's resources: for the round-trip
// test and the benchmark.
//
//   extract_payload RESOURCE_FOLDER RESOURCE_NAME DESTINATION
//   extract_payload --install RESOURCE_FOLDER PROGRAM_FOLDER
//
// The install run checks, stages, commits and finishes as the wizard's does, with
// neutral system services (no registry) and the Start-menu group and the desktop beside
// the program folder.
#include <cstdio>
#include <cstring>
#include <memory>

#include "install/installRun.h"
#include "install/payload.h"
#include "platform/appError.h"
#include "platform/dataResource.h"
#include "platform/textCodec.h"
#include "system/services.h"

namespace {
void InstallProgramFiles(const std::u16string& folder) {
  InstallSettingsTexts settings;
  settings.PubName = u"Brasmoor";
  settings.ProdName = u"Orvelin";
  settings.InstallDir = folder;
  settings.ProjDir = folder + u"-projets";
  settings.MenuDir = folder + u"-menu";
  settings.DeskDir = folder + u"-bureau";
  GSys = std::make_unique<GenSys>();
  RunInstall(settings, {true, true, false});
}
}  // namespace

int main(int argc, char** argv) {
  const bool install = argc == 4 && std::strcmp(argv[1], "--install") == 0;
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: extract_payload RESOURCE_FOLDER RESOURCE_NAME DESTINATION\n"
                 "       extract_payload --install RESOURCE_FOLDER PROGRAM_FOLDER\n");
    return 2;
  }
  try {
    if (install) {
      SetDataResourceFolder(Utf8ToUtf16(argv[2]));
      InstallProgramFiles(Utf8ToUtf16(argv[3]));
    } else {
      SetDataResourceFolder(Utf8ToUtf16(argv[1]));
      ExtractPayload(Utf8ToUtf16(argv[2]), Utf8ToUtf16(argv[3]));
    }
  } catch (const AppError& e) {
    std::fprintf(stderr, "%s\n", Utf16ToUtf8(e.Message()).c_str());
    return 1;
  }
  return 0;
}
