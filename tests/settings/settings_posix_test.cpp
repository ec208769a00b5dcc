// Settings in a folder the user may not write, on POSIX systems.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>

#include "platform/files/executable_folder.h"
#include "platform/ini/ini_file.h"
#include "settings/settings.h"
#include "support/ordinary_user.h"
#include "support/settings_fixture.h"
#include "support/temp_folder.h"

namespace {

TEST_F(SettingsTest, SaveInAnUnwritableFolderRaisesAndKeepsTheValues) {
  WriteFile(file, "[service]\nname=old\n");
  // Neither the folder nor the file may be written.
  ASSERT_EQ(::chown(file.c_str(), OrdinaryUid(), OrdinaryGid()), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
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

// Two programs save at once, round after round, each its own pair of
// values; each round must end with one program's pair whole, never one's
// service with the other's path.
TEST_F(SettingsTest, SavesAtOnceNeverMixTheirValues) {
  constexpr int kRounds = 150;
  constexpr char kStop = 127;
  struct Saver {
    int go[2], done[2];
    pid_t pid;
  };
  Saver savers[2];
  for (int who = 0; who < 2; ++who) {
    auto& saver = savers[who];
    ASSERT_EQ(::pipe(saver.go), 0);
    ASSERT_EQ(::pipe(saver.done), 0);
    saver.pid = ::fork();
    ASSERT_GE(saver.pid, 0);
    if (saver.pid == 0) {
      char round = 0;
      // Not the pipe's end: the other saver holds this pipe open too.
      while (::read(saver.go[0], &round, 1) == 1 && round != kStop) {
        ServiceName = AdminPath = std::string(1, char('A' + who)) + std::to_string(int(round));
        try {
          SaveSettings();
        } catch (...) {
          ::_exit(3);
        }
        if (::write(saver.done[1], &round, 1) != 1) ::_exit(4);
      }
      ::_exit(0);
    }
    ::close(saver.go[0]);
    ::close(saver.done[1]);
  }
  int mixed = 0;
  for (int round = 0; round < kRounds; ++round) {
    const char byte = static_cast<char>(round % 100);
    for (auto& saver : savers) ASSERT_EQ(::write(saver.go[1], &byte, 1), 1);
    char got = 0;
    for (auto& saver : savers) ASSERT_EQ(::read(saver.done[0], &got, 1), 1);
    LoadSettings();
    if (ServiceName != AdminPath) ++mixed;
  }
  for (auto& saver : savers) {
    ASSERT_EQ(::write(saver.go[1], &kStop, 1), 1);
    ::close(saver.go[1]);
    ::close(saver.done[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(saver.pid, &status, 0), saver.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(mixed, 0) << "of " << kRounds << " rounds";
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
