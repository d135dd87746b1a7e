// An install from copies of the build's payload damaged as a download can be: refused,
// and nothing changed. Natively only: the Windows test program carries its resources in
// its own image, where the end-to-end tests damage them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "install/installRun.h"
#include "install/payload.h"
#include "platform/dataResource.h"
#include "platform/fileSystem.h"
#include "platform/textCodec.h"
#include "shell/defGlVar.h"
#include "tests/support/installerFixture.h"
#include "util/utlFiles.h"

namespace {
using Damage = std::function<void(std::string& text, const PayloadContent& content)>;

struct DamageCase {
  const char* name;
  Damage damage;
};

char OtherDigit(char c) { return c == '0' ? '1' : '0'; }

const DamageCase kDamages[] = {
    {"DigitChangedInAnEntry",
     [](std::string& text, const PayloadContent& content) {
       const ZipEntry& entry = content.Entries[content.Entries.size() / 2];
       char& digit = text[2 * (entry.DataOffset + entry.CompressedSize / 2)];
       digit = OtherDigit(digit);
     }},
    {"DigitChangedInTheCentralDirectory",
     [](std::string& text, const PayloadContent&) {
       char& digit = text[text.size() - 2 * 22 - 9];  // in the last entry's name, before the end record
       digit = OtherDigit(digit);
     }},
    {"DigitMissing", [](std::string& text, const PayloadContent&) { text.erase(text.size() / 3, 1); }},
    {"TwoDigitsMissing", [](std::string& text, const PayloadContent&) { text.erase(text.size() / 3, 2); }},
    {"CutShort", [](std::string& text, const PayloadContent&) { text.resize(text.size() / 2 & ~std::size_t{1}); }},
    {"NoDigitInAnEntry",
     [](std::string& text, const PayloadContent& content) {
       const ZipEntry& entry = content.Entries.front();
       text[2 * (entry.DataOffset + entry.CompressedSize / 2) + 1] = 'g';
     }},
    {"ALineBreakInside",
     [](std::string& text, const PayloadContent&) { text.replace(text.size() / 2 & ~std::size_t{1}, 2, "\r\n"); }},
};

std::u16string Resource(const std::u16string& folder, const char16_t* name) { return folder + fsys::PathSep + name; }
}  // namespace

// The build's resources copied into a folder of the test, which stands for them.
class CopiedPayload : public InstallerFixture {
protected:
  void SetUp() override {
    ASSERT_TRUE(Start());
    folder_ = tmp / u"ressources";
    fsys::MakeDir(folder_);
    for (const char16_t* name : {u"RESOURCE_1", u"RESOURCE_2", u"RESOURCE_3", u"UNINSTALLER"})
      WriteAll(Resource(folder_, name), std::string(ReadDataResource(name)));
  }
  void TearDown() override {
    ForgetDataResources();
    SetDataResourceFolder(Utf8ToUtf16(ORVELIN_PAYLOAD_DIR));
  }
  // The copy's text of a resource, changed.
  void Change(const char16_t* resource, const std::function<void(std::string&)>& change) {
    std::string text(ReadDataResource(resource));
    change(text);
    WriteAll(Resource(folder_, resource), text);
    ForgetDataResources();
    SetDataResourceFolder(folder_);
  }

private:
  std::u16string folder_;
};

class DamagedDownload : public CopiedPayload,
                        public testing::WithParamInterface<std::tuple<const char16_t*, DamageCase>> {};

TEST_P(DamagedDownload, IsRefusedAndChangesNothing) {
  const char16_t* const resource = std::get<0>(GetParam());
  const DamageCase& damage = std::get<1>(GetParam());
  const bool program = resource == std::u16string(u"RESOURCE_1");
  // The other archive is whole: it installs, and stays as it is.
  const InstallChoices other{!program, !program, program};
  const PayloadContent content = ReadPayloadContent(resource);
  Change(resource, [&](std::string& text) { damage.damage(text, content); });
  CheckInstall(InstallSettings, other);
  RunInstall(InstallSettings, other);
  const auto before = Machine();
  try {
    const InstallChoices all{true, true, true};
    CheckInstall(InstallSettings, all);
    RunInstall(InstallSettings, all);
    FAIL() << "a damaged archive is installed";
  } catch (const InstallRefused& refusal) {
    const std::u16string& text = refusal.Message();
    EXPECT_NE(text.find(u"Le programme d'installation est endommagé"), std::u16string::npos);
    EXPECT_NE(text.find(u"Téléchargez-le de nouveau"), std::u16string::npos);
    EXPECT_NE(text.find(program ? u"« Resource_1 » (fichiers du programme)" : u"« Resource_2 » (dossier projets)"),
              std::u16string::npos)
        << "names the archive";
  }
  EXPECT_TRUE(Machine() == before);
}

INSTANTIATE_TEST_SUITE_P(All, DamagedDownload,
                         testing::Combine(testing::Values(u"RESOURCE_1", u"RESOURCE_2"), testing::ValuesIn(kDamages)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == std::u16string(u"RESOURCE_1") ? "ProgramFiles"
                                                                                                       : "Projects") +
                                  std::get<1>(info.param).name;
                         });

// The stored form has no final line break; one that a publisher's tool added ends the
// text's first line, which is the archive, whole.
TEST_F(CopiedPayload, AFinalLineBreakIsNoDamage) {
  Change(u"RESOURCE_2", [](std::string& text) { text += "\r\n"; });
  CheckInstall(InstallSettings, {false, false, true});
  RunInstall(InstallSettings, {false, false, true});
  EXPECT_TRUE(fsys::IsFile(Join(InstallSettings.ProjDir, {u"Orvelin.ini"})));
}
