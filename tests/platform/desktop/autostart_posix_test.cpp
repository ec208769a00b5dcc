// The XDG autostart entry in the user's configuration folder, as the
// switch writes, removes and reads it.
#include <sys/stat.h>

#include <filesystem>
#include <gtest/gtest.h>

#include "platform/desktop/autostart.h"
#include "platform/desktop/desktop_entry.h"
#include "support/ordinary_user.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"

namespace {

class AutostartTest : public testing::Test {
 protected:
  TempFolder config;
  // Must stay below config: members are built in declaration order, and this initializer reads the
  // folder's path.
  ScopedVariable variable{"XDG_CONFIG_HOME", config.Path().string()};
  std::string entry = config.File("autostart/kv.desktop");
  platform::AutostartEntry kv{"kv", "/opt/k v/kv"};
};

TEST_F(AutostartTest, OnWritesTheEntryOffRemovesIt) {
  EXPECT_FALSE(platform::StartsAtLogin("kv"));
  platform::SetStartAtLogin(kv, true);
  EXPECT_TRUE(platform::StartsAtLogin("kv"));
  EXPECT_EQ(ReadFile(entry), platform::AutostartEntryText("kv", "/opt/k v/kv"));
  struct stat made {};
  ASSERT_EQ(::stat(config.File("autostart").c_str(), &made), 0);
  // The mask drops the file type bits that st_mode also carries, leaving the permissions to
  // compare.
  EXPECT_EQ(made.st_mode & 0777, 0700u) << "a new configuration folder is the user's alone";
  platform::SetStartAtLogin(kv, false);
  EXPECT_FALSE(std::filesystem::exists(entry));
  EXPECT_FALSE(platform::StartsAtLogin("kv"));
  EXPECT_NO_THROW(platform::SetStartAtLogin(kv, false)) << "off when already off";
}

TEST_F(AutostartTest, ReadsTheTruthEachTime) {
  platform::SetStartAtLogin(kv, true);
  std::filesystem::remove(entry);
  EXPECT_FALSE(platform::StartsAtLogin("kv")) << "removed by hand";
  // The file exists here yet must read as off, so a check for existence alone would fail.
  WriteFile(entry, *platform::AutostartEntryText("kv", "/x") + "Hidden=true\n");
  EXPECT_FALSE(platform::StartsAtLogin("kv")) << "switched off by the desktop";
  platform::SetStartAtLogin(kv, true);
  EXPECT_TRUE(platform::StartsAtLogin("kv")) << "switched on again over the hidden entry";
  std::filesystem::remove(entry);
  std::filesystem::create_directory(entry);
  EXPECT_FALSE(platform::StartsAtLogin("kv")) << "a folder is no entry";
}

TEST_F(AutostartTest, AFolderThatRefusesRaisesWithThePath) {
  platform::SetStartAtLogin(kv, true);
  // The ordinary user needs search permission on the outer folder to reach autostart at all.
  // There, 0555 denies both creating and deleting names, since deleting needs write permission on
  // the folder, not on the file.
  ASSERT_EQ(::chmod(config.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(config.File("autostart").c_str(), 0555), 0);
  // Gives 0 for the expected message, 2 for another message and 1 if nothing was thrown, so a
  // failed check tells which happened.
  const auto attempt = [&](bool on, const std::string& expected) {
    return RunAsOrdinaryUser([&] {
      try {
        platform::SetStartAtLogin(kv, on);
      } catch (const platform::EAutostartException& e) {
        return e.Message() == expected ? 0 : 2;
      }
      return 1;
    });
  };
  EXPECT_EQ(attempt(false, "Unable to remove " + entry), 0);
  EXPECT_EQ(attempt(true, "Unable to write to " + entry), 0);
  // Runs after both attempts, so it also shows that the refused write left the earlier entry
  // readable.
  EXPECT_TRUE(platform::StartsAtLogin("kv")) << "the refused removal left the entry";
}

TEST_F(AutostartTest, APathNoEntryCanHoldIsRefused) {
  // The path ends in the control character 0x01. The next check shows that the refusal leaves no
  // file behind.
  EXPECT_THROW(platform::SetStartAtLogin({"kv", "/bad\x01"}, true), platform::EAutostartException);
  EXPECT_FALSE(std::filesystem::exists(entry));
}

}  // namespace
