// The check that comes before an install changes anything: the payload of the ticked
// operations verified whole, the room that it takes on each volume, and the way to a new
// projects folder. A download cut short, a flipped bit or a full disk then cost the user
// nothing.
#include <algorithm>
#include <functional>
#include <set>

#include "install/installRun.h"
#include "install/payload.h"
#include "install/runProgress.h"
#include "platform/fileSystem.h"
#include "shell/defGlVar.h"
#include "util/utlStrings.h"

using fsys::PathSep;

namespace {
PayloadContent Verified(const std::u16string& resourceName, const char16_t* what) {
  try {
    return VerifyPayload(resourceName);
  } catch (const AppError& error) {
    throw InstallRefused(u"Le programme d'installation est endommagé : son archive " + Guillemets(resourceName) +
                         u" (" + what + u") est incomplète ou altérée. Téléchargez-le de nouveau. Détail : " +
                         error.Message());
  }
}

std::uint64_t Rounded(std::uint64_t size, std::uint64_t cluster) {
  return cluster > 1 ? (size + cluster - 1) / cluster * cluster : size;
}

// The room that the archive's files take below folder beyond that of the files they
// replace, each rounded to the volume's unit, with a unit for each folder on the way.
std::uint64_t RoomForEntries(const PayloadContent& content, const std::u16string& folder, std::uint64_t cluster) {
  std::uint64_t bytes = 0;
  std::set<std::u16string> folders;
  for (const ZipEntry& entry : content.Entries) {
    std::u16string relative = entry.Name;
    std::replace(relative.begin(), relative.end(), u'/', PathSep);
    const std::uint64_t size = Rounded(entry.Size, cluster);
    const std::uint64_t replaced = Rounded(fsys::FileSize(folder + PathSep + relative).value_or(0), cluster);
    if (size > replaced) bytes += size - replaced;
    for (auto cut = relative.find(PathSep); cut != std::u16string::npos; cut = relative.find(PathSep, cut + 1))
      folders.insert(relative.substr(0, cut));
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

// An archive's temporary file in the working folder and its files in the destination.
void AddArchive(SpaceTally& tally, const PayloadContent& content, const std::u16string& destination) {
  tally.Add(InstallSettings.WorkDir, [&](std::uint64_t cluster) { return Rounded(content.ArchiveSize, cluster); });
  tally.Add(destination, [&](std::uint64_t cluster) { return RoomForEntries(content, destination, cluster); });
}
}  // namespace

std::uint64_t CheckInstall(const InstallChoices& choices) {
  const auto& s = InstallSettings;
  SpaceTally tally;
  std::uint64_t work = 0;
  if (choices.Program) {
    const PayloadContent program = Verified(u"Resource_1", u"fichiers du programme");
    AddArchive(tally, program, s.InstallDir);
    work += WorkOf(program);
  }
  if (choices.ProjectsFolder) {
    // A new projects folder is unpacked beside it, where only a folder of ours may lie.
    if (!fsys::IsDir(s.ProjDir)) RefuseForeignStaging(StagingFolderOf(s.ProjDir));
    const PayloadContent projects = Verified(u"Resource_2", u"dossier projets");
    AddArchive(tally, projects, s.ProjDir);
    work += WorkOf(projects);
  }
  tally.Check();
  return work;
}
