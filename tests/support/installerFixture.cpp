/*
 * Sets up the fixture's temporary machine. The constructor installs a recording shortcut writer
 * and keeps the previous one, points registry at the MemoryRegistry that has not yet been handed
 * over, and creates the work, desktop and drive folders. Start hands that registry to StartUp. The
 * destructor restores the writer and resets the process-wide services and settings.
 */
#include "tests/support/installerFixture.h"

#include "platform/dataResource.h"
#include "platform/fileSystem.h"
#include "platform/textCodec.h"
#include "shell/defGlVar.h"
#include "util/utlFiles.h"

InstallerFixture::InstallerFixture()
    : pending_(std::make_unique<MemoryRegistry>()), previousWriter_(SetShortcutWriter({})) {
  RecordShortcuts();
  registry = pending_.get();
  env = {tmp / u"work", tmp / u"Desktop", tmp / u"C", u""};
  for (const auto& folder : {env.WorkDir, env.DeskDir, env.SystemDrive}) fsys::MakeDir(folder);
}

InstallerFixture::~InstallerFixture() {
  SetShortcutWriter(previousWriter_);
  ReleaseServices();
  InstallSettings = {};
}

void InstallerFixture::RecordShortcuts() {
  SetShortcutWriter([this](const ShortcutRequest& r) {
    shortcuts.push_back(r);
    // Every request is recorded, but a file is written only when the folder part of LinkFile
    // exists.
    if (fsys::IsDir(r.LinkFile.substr(0, r.LinkFile.rfind(fsys::PathSep))))
      WriteAll(r.LinkFile, "-> " + Utf16ToUtf8(r.Target));
  });
}

// pending_ is moved out here, so a fixture starts once. registry keeps pointing at the same
// object, which the started system now owns.
bool InstallerFixture::Start() { return StartUp(std::move(pending_), env); }

std::string InstallerFixture::JournalText() const {
  if (!PDbg || !fsys::IsFile(PDbg->JnlPath())) return "";
  return ReadAll(PDbg->JnlPath());
}

std::u16string InstallerFixture::Join(std::u16string path, std::initializer_list<std::u16string_view> names) {
  // Join(u"a", {u"b", u"c"}) gives a, separator, b, separator, c. With no names, path comes back
  // unchanged.
  for (const auto name : names) (path += fsys::PathSep) += name;
  return path;
}

InstallerFixture::MachineState InstallerFixture::Machine() const {
  return {TreeOf(env.SystemDrive), TreeOf(env.DeskDir), registry->Dump()};
}
