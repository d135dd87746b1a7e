// The check that comes before an install changes anything: the archives of the ticked
// operations readable, the room that their files take on each volume, and the way to the
// staging folders. A download cut short or a full disk then cost the user nothing; a
// fault in an archive's data is found as it is staged, with nothing visible changed yet.
#include <algorithm>
#include <functional>
#include <set>

#include "install/installRun.h"
#include "install/payload.h"
#include "install/runProgress.h"
#include "install/uninstaller.h"
#include "platform/fileSystem.h"
#include "util/utlStrings.h"

using fsys::PathSep;

namespace {
PayloadContent Content(const std::u16string& resourceName) {
  try {
    return ReadPayloadContent(resourceName);
  } catch (const ArchiveDamaged& fault) {
    throw DamagedPayload(resourceName, fault);
  }
}

std::uint64_t Rounded(std::uint64_t size, std::uint64_t cluster) {
  return cluster > 1 ? (size + cluster - 1) / cluster * cluster : size;
}

// The room that the archive's files take below folder, each rounded to the volume's unit,
// with a unit for each folder on the way. The files that they replace stay until the
// install has succeeded: they count for nothing.
std::uint64_t RoomForEntries(const PayloadContent& content, std::uint64_t cluster) {
  std::uint64_t bytes = 0;
  std::set<std::u16string> folders;
  for (const ZipEntry& entry : content.Entries) {
    bytes += Rounded(entry.Size, cluster);
    for (auto cut = entry.Name.find(u'/'); cut != std::u16string::npos; cut = entry.Name.find(u'/', cut + 1))
      folders.insert(entry.Name.substr(0, cut));
  }
  return bytes + (folders.size() + 1) * std::max<std::uint64_t>(cluster, 1);
}

// "29,1 Mo": one decimal, rounded up for what is needed and down for what is free, so
// that a shortage never reads as enough.
std::u16string SizeText(std::uint64_t bytes, bool roundUp) {
  static constexpr const char16_t* kUnits[] = {u"Ko", u"Mo", u"Go", u"To"};
  std::uint64_t unit = 1024;
  int index = 0;
  while (index < 3 && bytes >= unit * 1024) {
    unit *= 1024;
    ++index;
  }
  const std::uint64_t tenths = roundUp ? (bytes * 10 + unit - 1) / unit : bytes * 10 / unit;
  return ZeroPadded(tenths / 10) + u"," + ZeroPadded(tenths % 10) + u" " + kUnits[index];
}

// What the run will write on each volume, against what the volume has free.
class SpaceTally {
public:
  // bytes: the room needed on folder's volume, given that volume's unit. A volume that
  // does not tell its free space is left out: the run goes on as it would have.
  void Add(const std::u16string& folder, const std::function<std::uint64_t(std::uint64_t)>& bytes) {
    const auto space = fsys::SpaceOf(folder);
    if (!space) return;
    auto volume = std::find_if(volumes_.begin(), volumes_.end(),
                               [&](const Volume& v) { return fsys::SamePath(v.Space.Volume, space->Volume); });
    if (volume == volumes_.end()) volume = volumes_.insert(volumes_.end(), Volume{*space, 0, {}});
    volume->Needed += bytes(space->ClusterSize);
    if (std::find(volume->Folders.begin(), volume->Folders.end(), folder) == volume->Folders.end())
      volume->Folders.push_back(folder);
  }

  void Check() const {
    for (const Volume& volume : volumes_) {
      if (volume.Needed <= volume.Space.FreeBytes) continue;
      std::u16string folders;
      for (const std::u16string& folder : volume.Folders)
        folders += (folders.empty() ? u"" : folder == volume.Folders.back() ? u" et " : u", ") + Guillemets(folder);
      throw InstallRefused(u"Espace disque insuffisant pour " + folders + u" : " + SizeText(volume.Needed, true) +
                           u" nécessaires, " + SizeText(volume.Space.FreeBytes, false) + u" disponibles.");
    }
  }

private:
  struct Volume {
    fsys::VolumeSpace Space;
    std::uint64_t Needed = 0;
    std::vector<std::u16string> Folders;
  };
  std::vector<Volume> volumes_;
};

}  // namespace

std::uint64_t CheckInstall(const InstallSettingsTexts& s, const InstallChoices& choices) {
  SpaceTally tally;
  std::uint64_t work = 0;
  // The transaction's record goes into the program folder's staging folder, whatever is
  // ticked; the projects are staged beside their folder.
  if (choices.Program || choices.ProjectsFolder) RefuseForeignStaging(ProgramStagingFolder(s.InstallDir));
  const auto add = [&](const char16_t* resource, const std::u16string& destination) {
    const PayloadContent content = Content(resource);
    tally.Add(destination, [&](std::uint64_t cluster) { return RoomForEntries(content, cluster); });
    work += WorkOf(content);
  };
  if (choices.Program) {
    add(u"Resource_1", s.InstallDir);
    tally.Add(s.InstallDir, [](std::uint64_t cluster) { return Rounded(UninstallerImage().size(), cluster); });
  }
  if (choices.ProjectsFolder) {
    RefuseForeignStaging(StagingFolderOf(s.ProjDir));
    add(u"Resource_2", s.ProjDir);
  }
  tally.Check();
  return work;
}
