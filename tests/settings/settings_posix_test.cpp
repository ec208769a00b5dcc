// Settings in a folder the user may not write, on POSIX systems.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>

#include "platform/executable_folder.h"
#include "platform/ini_file.h"
#include "settings/settings.h"
#include "support/ordinary_user.h"
#include "support/settings_fixture.h"
#include "support/temp_folder.h"

namespace {

TEST_F(SettingsTest, SaveInAnUnwritableFolderRaisesAndKeepsTheValues) {
  WriteFile(file, "[service]\nname=old\n");
  // The user may write the file itself; only the folder refuses.
  ASSERT_EQ(::chown(file.c_str(), OrdinaryUid(), OrdinaryGid()), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
  const int result = RunAsOrdinaryUser([&] {
    ServiceName = "new";
    AdminPath = "/new/tool";
    try {
      SaveSettings();
    } catch (const EIniFileException& e) {
      const bool right = e.Message() == "Unable to write to " + file && ServiceName == "new" &&
                         AdminPath == "/new/tool";
      return right ? 0 : 2;
    }
    return 1;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFile(file), "[service]\nname=old\n");
}

// The user's configuration folder made as needed, and a save refused there
// reported with the file's own path.
TEST_F(SettingsTest, SaveMakesTheUsersFolderOrRaisesWithItsFile) {
  std::filesystem::create_directories(user.home.File("config"));
  ASSERT_EQ(::chmod(user.home.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chown(user.home.File("config").c_str(), OrdinaryUid(), OrdinaryGid()), 0);
  const auto save = [&] {
    return RunAsOrdinaryUser([&] {
      try {
        SaveSettings();
      } catch (const EIniFileException& e) {
        return e.Message() == "Unable to write to " + userFile ? 2 : 3;
      }
      return 0;
    });
  };
  ServiceName = "made";
  EXPECT_EQ(save(), 0);
  EXPECT_NE(ReadFile(userFile).find("name=made"), std::string::npos);
  struct stat made {};
  ASSERT_EQ(::stat(user.home.File("config/kestrivane").c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 0777, 0700u) << "the settings folder is for the user alone";

  std::filesystem::remove_all(user.home.File("config/kestrivane"));
  ASSERT_EQ(::chmod(user.home.File("config").c_str(), 0555), 0);
  EXPECT_EQ(save(), 2);
  EXPECT_FALSE(std::filesystem::exists(userFile));
}

}  // namespace
