// The check before an install, against copies of the build's payload damaged as a
// download can be. Natively only: the Windows test program carries its resources in its
// own image, where the end-to-end tests damage them.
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
};

std::u16string Resource(const std::u16string& folder, const char16_t* name) { return folder + fsys::PathSep + name; }
}  // namespace

class DamagedPayload : public InstallerFixture,
                       public testing::WithParamInterface<std::tuple<const char16_t*, DamageCase>> {
protected:
  void SetUp() override {
    ASSERT_TRUE(Start());
    // A copy of the build's resources, one of them damaged.
    const std::u16string folder = tmp / u"ressources";
    fsys::MakeDir(folder);
    for (const char16_t* name : {u"RESOURCE_1", u"RESOURCE_2", u"RESOURCE_3"})
      WriteAll(Resource(folder, name), std::string(ReadDataResource(name)));
    const auto [resource, damage] = GetParam();
    std::string text(ReadDataResource(resource));
    damage.damage(text, VerifyPayload(resource));
    WriteAll(Resource(folder, resource), text);
    ForgetDataResources();
    SetDataResourceFolder(folder);
  }
  void TearDown() override {
    ForgetDataResources();
    SetDataResourceFolder(Utf8ToUtf16(ORVELIN_PAYLOAD_DIR));
  }
};

TEST_P(DamagedPayload, IsRefusedBeforeAnythingIsWritten) {
  const std::u16string resource = std::get<0>(GetParam());
  const InstallChoices choices{resource == u"RESOURCE_1", false, resource == u"RESOURCE_2"};
  const InstallChoices other{!choices.Program, false, !choices.ProjectsFolder};
  EXPECT_NO_THROW(CheckInstall(other)) << "the other archive is whole";
  try {
    CheckInstall(choices);
    FAIL() << "a damaged archive passes the check";
  } catch (const InstallRefused& refusal) {
    const std::u16string& text = refusal.Message();
    EXPECT_NE(text.find(u"Le programme d'installation est endommagé"), std::u16string::npos);
    EXPECT_NE(text.find(u"Téléchargez-le de nouveau"), std::u16string::npos);
    const std::u16string archive = resource == u"RESOURCE_1" ? u"« Resource_1 »" : u"« Resource_2 »";
    EXPECT_NE(text.find(archive), std::u16string::npos) << "names the archive";
  }
}

INSTANTIATE_TEST_SUITE_P(All, DamagedPayload,
                         testing::Combine(testing::Values(u"RESOURCE_1", u"RESOURCE_2"), testing::ValuesIn(kDamages)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == std::u16string(u"RESOURCE_1") ? "ProgramFiles"
                                                                                                       : "Projects") +
                                  std::get<1>(info.param).name;
                         });
