/*
 * Starts copies of a small probe program and reads the one line each prints, "taken", "held" or
 * "unavailable", to check who gets the instance guard. The environment decides which copies
 * compete: those with the same XDG_RUNTIME_DIR do, and without it a folder below TMPDIR is used.
 * The later tests prepare that folder or its lock file wrongly and expect the probe to refuse it.
 */
#include "platform/instance_guard.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class InstanceGuardTest : public testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so guards from different tests do not meet in
  // one folder.
  TempFolder runtime;

  // A copy of the probe, by default in this test's own session.
  std::unique_ptr<ChildProcess> StartProbe(std::map<std::string, std::optional<std::string>> env = {}) {
    // An empty map stands for the usual case. Tests that pass their own map use nullopt for a
    // variable the probe must not see.
    if (env.empty()) env = {{"XDG_RUNTIME_DIR", runtime.Path().string()}};
    return std::make_unique<ChildProcess>(std::vector<std::string>{INSTANCE_GUARD_PROBE}, env);
  }
};

TEST_F(InstanceGuardTest, SecondCopyFindsTheGuardHeldUntilTheFirstEnds) {
  auto first = StartProbe();
  // Waiting for this line settles the order; without it the second probe could start sooner and
  // take the guard itself.
  EXPECT_EQ(first->ReadLine(), "taken");
  auto second = StartProbe();
  EXPECT_EQ(second->ReadLine(), "held");
  auto third = StartProbe();
  EXPECT_EQ(third->ReadLine(), "held");

  first->Signal(SIGKILL);  // a killed holder frees the guard
  // The signal is sent without waiting for its effect, so a probe started at once could still find
  // the guard held.
  first->Wait();
  auto fourth = StartProbe();
  EXPECT_EQ(fourth->ReadLine(), "taken");
}

TEST_F(InstanceGuardTest, OtherSessionsDoNotSeeEachOther) {
  TempFolder otherRuntime;
  auto first = StartProbe();
  EXPECT_EQ(first->ReadLine(), "taken");
  auto other = StartProbe({{"XDG_RUNTIME_DIR", otherRuntime.Path().string()}});
  EXPECT_EQ(other->ReadLine(), "taken");
}

TEST_F(InstanceGuardTest, WithoutRuntimeFolderAPrivateFolderIsMade) {
  auto probe = StartProbe({{"XDG_RUNTIME_DIR", std::nullopt}, {"TMPDIR", runtime.Path().string()}});
  EXPECT_EQ(probe->ReadLine(), "taken");
  // The name ends in the effective user id, for example kestrivane-1000, so users who share a
  // TMPDIR get separate folders.
  const auto folder = runtime.Path() / ("kestrivane-" + std::to_string(::geteuid()));
  struct stat st {};
  // lstat does not follow a symbolic link, so the check below passes for a real folder only.
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::exists(folder / "kestrivane"));
}

TEST_F(InstanceGuardTest, UnsafeFolderOrFileIsRefused) {
  const auto folder = runtime.Path() / ("kestrivane-" + std::to_string(::geteuid()));
  const std::map<std::string, std::optional<std::string>> noRuntime = {
      {"XDG_RUNTIME_DIR", std::nullopt}, {"TMPDIR", runtime.Path().string()}};

  TempFolder elsewhere;
  fs::create_directory_symlink(elsewhere.Path(), folder);
  EXPECT_EQ(StartProbe(noRuntime)->ReadLine(), "unavailable") << "folder is a symbolic link";
  fs::remove(folder);

  fs::create_directory(folder);
  for (const auto& [writers, who] : {std::pair{fs::perms::group_write, "the group"},
                                     std::pair{fs::perms::others_write, "others"}}) {
    // Sets the whole mode each time: 0731 with the group's write bit, then 0713 with the others'
    // bit. Either bit alone must be enough for a refusal.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec | writers);
    EXPECT_EQ(StartProbe(noRuntime)->ReadLine(), "unavailable") << "folder writable by " << who;
  }
  // Back to 0700, so that the next refusal can only come from the lock file.
  fs::permissions(folder, fs::perms::owner_all);

  fs::create_symlink(elsewhere.File("target"), folder / "kestrivane");
  EXPECT_EQ(StartProbe(noRuntime)->ReadLine(), "unavailable") << "lock file is a symbolic link";
  // The link's target did not exist before; opening through the link with creation allowed would
  // have made it.
  EXPECT_FALSE(fs::exists(elsewhere.File("target")));
}

TEST_F(InstanceGuardTest, FolderOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can hand a folder to another user";
  const auto folder = runtime.Path() / "kestrivane-0";
  fs::create_directory(folder);
  // With mode 0700 the owner set below is the one thing wrong with the folder.
  fs::permissions(folder, fs::perms::owner_all);
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  EXPECT_EQ(StartProbe({{"XDG_RUNTIME_DIR", std::nullopt}, {"TMPDIR", runtime.Path().string()}})->ReadLine(),
            "unavailable");
}

}  // namespace
