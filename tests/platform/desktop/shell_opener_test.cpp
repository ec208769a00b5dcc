/*
 * Checks that opening a path starts an executable directly, hands other files and web addresses to
 * xdg-open, and does nothing for a name that leads nowhere. The started scripts append what they
 * saw to one record file, which the tests poll because the programs run detached and Open gives no
 * result to check. PATH must point at the fake xdg-open before Open is called. Most tests also
 * count zombies, since a detached start must not leave an unreaped child.
 */
#include "platform/desktop/shell_opener.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A stand-in for the desktop's opener, first in PATH, that writes down what
// it was given; the real one would start a browser or an editor.
class ShellOpenerTest : public testing::Test {
 protected:
  // Declared before record, whose initializer uses it; members are built in this order.
  TempFolder folder;
  std::string record = folder.File("record");
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";

  void SetUp() override {
    WriteScript(folder.File("xdg-open"), "printf 'xdg-open %s\\n' \"$*\" >> '" + record + "'");
    ::setenv("PATH", (folder.Path().string() + ":" + oldPath).c_str(), 1);
  }
  void TearDown() override { ::setenv("PATH", oldPath.c_str(), 1); }

  static void WriteScript(const std::string& path, const std::string& body) {
    WriteFile(path, "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all);
  }

  // What was recorded, once something was or a second has passed.
  std::string Recorded(std::chrono::milliseconds wait = std::chrono::seconds(5)) const {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The shell's >> creates the file before the script's text is in it, so existence alone could
    // still mean an empty record.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return ReadFile(record);
  }

  // Children of this process that have ended and were never reaped.
  static int Zombies() {
    int zombies = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream stat(entry.path() / "stat");
      std::string text((std::istreambuf_iterator<char>(stat)), {});
      // The command name stands in parentheses and may itself hold blanks or a ')', so the fields
      // are counted from the last one: in "42 (a) b) Z 7" the text two characters on is "Z 7",
      // state and parent.
      const auto close = text.rfind(')');
      if (close == std::string::npos) continue;
      char state = 0;
      int parent = 0;
      if (std::sscanf(text.c_str() + close + 2, "%c %d", &state, &parent) == 2 && parent == ::getpid() && state == 'Z')
        ++zombies;
    }
    return zombies;
  }

  platform::DesktopShellOpener opener;
};

TEST_F(ShellOpenerTest, ExecutableRunsDirectlyWithoutArgumentsAndDetached) {
  const std::string tool = folder.File("my tool");
  WriteScript(tool, "echo \"tool $# $PPID\" >> '" + record + "'");
  opener.Open(tool);
  const std::string seen = Recorded();
  EXPECT_EQ(seen.rfind("tool 0 ", 0), 0u) << seen;
  // $PPID is the script's parent; our own id there would mean that it still runs as our direct
  // child.
  EXPECT_NE(seen, "tool 0 " + std::to_string(::getpid()) + "\n") << "not detached from us";
  EXPECT_EQ(Zombies(), 0);
}

TEST_F(ShellOpenerTest, OtherFilesAndAddressesGoToTheDesktopsOpener) {
  const std::string notes = folder.File("notes with blanks.txt");
  WriteFile(notes, "notes");
  opener.Open(notes);
  EXPECT_EQ(Recorded(), "xdg-open " + notes + "\n");
  // Recorded waits just for the file to exist, and the script appends, so the first record would
  // be taken for the second.
  fs::remove(record);
  opener.Open("https://kestrivane.example.org/about");
  EXPECT_EQ(Recorded(), "xdg-open https://kestrivane.example.org/about\n");
  EXPECT_EQ(Zombies(), 0);
}

TEST_F(ShellOpenerTest, ANameLikeAnOptionIsPassedAsAPath) {
  const auto old = fs::current_path();
  fs::current_path(folder.Path());
  WriteFile("--help", "not an option");
  opener.Open("--help");
  fs::current_path(old);
  EXPECT_EQ(Recorded(), "xdg-open ./--help\n");
}

TEST_F(ShellOpenerTest, WhatNamesNothingIsNotOpened) {
  for (const std::string& path : {std::string("N/A"), folder.File("missing"), std::string("")}) opener.Open(path);
  // Nothing should appear, so the whole wait is spent; hence the short one.
  EXPECT_EQ(Recorded(std::chrono::milliseconds(300)), "");
  EXPECT_EQ(Zombies(), 0);
}

}  // namespace
