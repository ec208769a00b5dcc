// Settings in a folder the user may not write, on POSIX systems.
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace
