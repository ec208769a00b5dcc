// What can happen to a save from outside, on POSIX systems: a kill in the
// middle, another user's locks, an editor's save at the same moment, and a
// settings file that is a link to no file yet.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <thread>

#include "platform/ini/ini_file.h"
#include "settings/settings.h"
#include "support/child_process.h"
#include "support/ordinary_user.h"
#include "support/scratch_user.h"
#include "support/settings_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kOld[] = "; by hand\n[service]\nname=old\n[admin]\npath=/old\n";

// The new files of saves, left or live, beside `file`.
std::vector<fs::path> Temporaries(const std::string& file) {
  const std::string prefix = "." + fs::path(file).filename().string() + ".";
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path()))
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  return found;
}

std::vector<std::string> Saver(const std::string& programFolder, const std::string& count) {
  return {SETTINGS_SAVER, programFolder, count};
}

class SettingsSaveTest : public SettingsTest {
 protected:
  // The portable file, so that a saver in another process, given the
  // program's folder, saves the same file.
  void SetUp() override {
    SettingsTest::SetUp();
    WriteFile(file, kOld);
  }

  // Whether the file is the old one untouched (a save killed before its
  // first rename) or holds one save's pair whole, and the lines by hand.
  bool Whole() {
    if (ReadFile(file) == kOld) return true;
    LoadSettings();
    return ServiceName == AdminPath && ServiceName != NOT_SET && ReadFile(file).starts_with("; by hand\n");
  }
};

// A saver killed at a random moment, again and again, leaves the old file
// or the new one, never one save's service with another's path; what its
// killed saves left beside is gone after the next save.
TEST_F(SettingsSaveTest, AKillAtAnyMomentLeavesOneSaveWhole) {
  constexpr int kKills = 200;
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> microseconds(0, 20'000);
  int torn = 0;
  std::set<fs::path> left;
  for (int kill = 0; kill < kKills; ++kill) {
    ChildProcess saver(Saver(folder.Path().string(), "forever"));
    ASSERT_EQ(saver.ReadLine(30s), "saving");
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));  // where it is killed
    saver.Signal(SIGKILL);
    ASSERT_EQ(saver.Wait(30s), -1);
    if (!Whole()) ++torn;
    for (const auto& temporary : Temporaries(file)) left.insert(temporary);
  }
  // How many kills came in the middle of a save's new file: what the
  // test's end shows removed.
  std::printf("%d kills, %zu of them left a new file beside\n", kKills, left.size());
  ChildProcess saver(Saver(folder.Path().string(), "1"));
  ASSERT_EQ(saver.ReadLine(30s), "saving");
  EXPECT_EQ(saver.ReadLine(30s), "saved");
  EXPECT_EQ(saver.Wait(30s), 0);
  EXPECT_EQ(torn, 0) << "of " << kKills << " kills";
  EXPECT_EQ(Temporaries(file).size(), 0u) << "after the next save";
  EXPECT_TRUE(Whole());
}

// Another user may read the settings folder and the file, and so lock them
// (flock); the save neither waits for those locks nor fails.
TEST_F(SettingsSaveTest, AnotherUsersLocksDoNotStopASave) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a user";
  const ScratchUser other("kvs-save-locker");
  ASSERT_TRUE(other.Created());
  fs::remove(file);  // the user's own file, in a folder made as `mkdir -p` makes it
  const std::string settingsFolder = fs::path(userFile).parent_path().string();
  fs::create_directories(settingsFolder);
  for (fs::path at = settingsFolder; at != fs::path("/"); at = at.parent_path())
    if (at.string().starts_with(user.home.Path().string())) ASSERT_EQ(::chmod(at.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(user.home.Path().c_str(), 0755), 0);
  WriteFile(userFile, kOld);
  ASSERT_EQ(::chmod(userFile.c_str(), 0644), 0);

  auto argv = other.RunAs();
  for (const std::string& word : {std::string("/usr/bin/flock"), std::string("--no-fork"), settingsFolder,
                                  std::string("/usr/bin/flock"), std::string("--no-fork"), userFile,
                                  std::string("/bin/sh"), std::string("-c"), std::string("echo locked; exec sleep 300")})
    argv.push_back(word);
  ChildProcess locker(argv);
  ASSERT_EQ(locker.ReadLine(30s), "locked");

  ServiceName = AdminPath = "new";
  EXPECT_NO_THROW(SaveSettings());
  LoadSettings();
  EXPECT_EQ(ServiceName, "new");
  EXPECT_EQ(AdminPath, "new");
  locker.Signal(SIGKILL);
  locker.Wait(30s);
}

// An editor saves the file (a new file renamed over it) while a save is
// between its read of the file and its own rename, held there in its flush
// to the disk: the editor's lines are read again and kept.
TEST_F(SettingsSaveTest, AnEditorsSaveMeanwhileIsKept) {
  if (!fs::exists("/usr/bin/strace")) GTEST_SKIP() << "strace is not installed";
  // The first fsync is the new file's, after the read and before the rename.
  // LeakSanitizer cannot work under ptrace: a sanitized saver leaves it out.
  const char* sanitizers = std::getenv("ASAN_OPTIONS");
  ChildProcess saver({"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync", "-e",
                      "inject=fsync:delay_enter=5000000:when=1", SETTINGS_SAVER, folder.Path().string(), "1"},
                     {{"ASAN_OPTIONS", std::string(sanitizers ? sanitizers : "") + ":detect_leaks=0"}});
  ASSERT_EQ(saver.ReadLine(30s), "saving");
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  const auto written = [&] {
    for (const auto& temporary : Temporaries(file))
      if (std::error_code e; fs::file_size(temporary, e) >= std::string(kOld).size()) return true;
    return false;
  };
  while (!written() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
  ASSERT_TRUE(written()) << "the save wrote no new file";
  const std::string edited = folder.File("edited.ini");
  WriteFile(edited, std::string(kOld) + "[editor]\nnote=kept\n");
  ASSERT_EQ(::rename(edited.c_str(), file.c_str()), 0);

  EXPECT_EQ(saver.ReadLine(30s), "saved");
  EXPECT_EQ(saver.Wait(30s), 0);
  EXPECT_EQ(ReadFile(file), "; by hand\n[service]\nname=save-0\n[admin]\npath=save-0\n[editor]\nnote=kept\n");
}

// The user's settings file is a link of the user's own to a file that is not
// there yet (dotfiles kept elsewhere): the save makes that file.
TEST_F(SettingsSaveTest, TheUsersOwnLinkToNoFileYetGetsTheFile) {
  fs::remove(file);
  const std::string dotfiles = user.home.File("dotfiles");
  fs::create_directories(dotfiles);
  fs::create_directories(fs::path(userFile).parent_path());
  fs::create_symlink(dotfiles + "/kestrivane.ini", userFile);
  for (const auto& made : {user.home.File("config"), fs::path(userFile).parent_path().string(), dotfiles})
    ASSERT_EQ(::chown(made.c_str(), OrdinaryUid(), OrdinaryGid()), 0);
  ASSERT_EQ(::lchown(userFile.c_str(), OrdinaryUid(), OrdinaryGid()), 0);
  ASSERT_EQ(::chmod(user.home.Path().c_str(), 0755), 0);

  const int result = RunAsOrdinaryUser([&] {
    ServiceName = "pg";
    AdminPath = "/x";
    try {
      SaveSettings();
    } catch (const EIniFileException&) {
      return 2;
    }
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(fs::is_symlink(userFile));
  EXPECT_EQ(ReadFile(dotfiles + "/kestrivane.ini"), "[service]\nname=pg\n[admin]\npath=/x\n");
}

}  // namespace
