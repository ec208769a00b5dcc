// How the unit folders are read, on real folders: which file of a name
// wins, and what a symlink or an empty file makes of a name.
#include "platform/systemd/unit_names.h"
#include "platform/systemd/unit_files.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;

// Each test builds real files and links in two folders under a temporary root, then reads them
// through that root. The names put in etc and lib are chosen so that a wrong folder order or a
// missed link rule changes one of the four result sets.
class UnitFilesTest : public testing::Test {
 protected:
  TempFolder root;
  // Both paths are built from root, so root must stay declared before them.
  fs::path etc = root.Path() / "etc", lib = root.Path() / "lib";

  void SetUp() override {
    fs::create_directories(etc / "multi-user.target.wants");
    fs::create_directories(etc / "db.target.requires");
    fs::create_directories(lib);
  }
  void File(const fs::path& path, const std::string& text = "[Service]\nExecStart=/bin/true\n") {
    WriteFile(path.string(), text);
  }
  // The order of this list is the precedence, so etc wins over lib. Nothing creates /missing, so a
  // folder that does not exist must not spoil the read.
  platform::SystemdUnitFiles Read() {
    return platform::ReadSystemdUnitFiles({"/etc", "/missing", "/lib"}, root.Path().string());
  }
};

TEST_F(UnitFilesTest, EachNameIsDecidedByTheFirstFolderThatHasIt) {
  File(lib / "plain.service");
  File(lib / "masked-by-link.service");
  fs::create_symlink("/dev/null", etc / "masked-by-link.service");
  File(lib / "masked-by-empty-file.service");
  File(etc / "masked-by-empty-file.service", "");
  // The reverse of the masks above: here the link to /dev/null is in the later folder, so the real
  // file in etc wins and the name is a service.
  fs::create_symlink("/dev/null", lib / "overridden.service");
  File(etc / "overridden.service");
  fs::create_symlink("plain.service", etc / "alias.service");
  fs::create_symlink("/opt/app/linked.service", etc / "linked.service");  // systemctl link
  File(lib / "worker@.service");
  // The target decides what an instance link means: one to its own template makes worker@own a
  // service, while the next, to plain.service, is just an alias and appears in no set.
  fs::create_symlink("worker@.service", etc / "worker@own.service");
  fs::create_symlink("plain.service", etc / "worker@alias.service");
  fs::create_symlink("../worker@.service", etc / "multi-user.target.wants" / "worker@enabled.service");
  fs::create_symlink("../worker@.service", etc / "db.target.requires" / "worker@required.service");
  fs::create_symlink("../plain.service", etc / "multi-user.target.wants" / "plain.service");
  File(etc / "not-a-service.socket");

  const platform::SystemdUnitFiles files = Read();
  EXPECT_EQ(files.services, (Names{"linked.service", "overridden.service", "plain.service", "worker@own.service"}));
  EXPECT_EQ(files.templates, Names{"worker@.service"});
  EXPECT_EQ(files.instances, (Names{"worker@enabled.service", "worker@required.service"}));
  EXPECT_EQ(files.masked, (Names{"masked-by-empty-file.service", "masked-by-link.service"}));
}

TEST(TemplateOfTest, NamesTheTemplateOfAnInstanceOnly) {
  EXPECT_EQ(platform::TemplateOf("postgresql@15-main.service"), "postgresql@.service");
  // In turn: no @, an empty instance, an empty prefix, and a suffix other than .service.
  for (const char* none : {"postgresql.service", "postgresql@.service", "@x.service", "a@b.socket"})
    EXPECT_EQ(platform::TemplateOf(none), "") << none;
}

}  // namespace
