/*
 * Runs the guard probe in real processes and checks which copy gets the guard: one per session, or
 * one per display where there is no session, with the lock kept in the runtime folder or in a
 * private fallback folder under TMPDIR. A test starts a probe with a chosen environment and reads
 * the one line it prints. That line also sets the order: once it has come, the attempt is decided,
 * so the next probe does not race it. A probe's object must stay in scope for as long as its guard
 * has to be held.
 */
#include "platform/session/instance_guard.h"

#include <signal.h>
#include <sys/stat.h>
#include <systemd/sd-login.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/ordinary_user.h"
#include "support/scratch_user.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Environment = std::map<std::string, std::optional<std::string>>;

// The probe takes the guard, prints "taken", "held", "blocked" or
// "unavailable", and holds it until it is killed. It runs in a session that
// `env` describes; what that does not name is unset, so that the test's own
// session stays out. `runAs` is put before it to run it as another user.
std::unique_ptr<ChildProcess> StartProbe(Environment env, std::vector<std::string> runAs = {}) {
  // try_emplace adds only names that `env` lacks, so a value the caller gave is kept and the rest
  // are marked as unset.
  for (const char* name : {"XDG_RUNTIME_DIR", "XDG_SESSION_ID", "DISPLAY", "WAYLAND_DISPLAY", "TMPDIR"})
    env.try_emplace(name, std::nullopt);
  // The probe's path goes last: with an empty `runAs` it is the whole command, otherwise it is
  // what the words before it run.
  runAs.push_back(INSTANCE_GUARD_PROBE);
  return std::make_unique<ChildProcess>(runAs, env);
}

class InstanceGuardTest : public testing::Test {
 protected:
  TempFolder runtime;

  std::unique_ptr<ChildProcess> StartProbe() { return ::StartProbe({{"XDG_RUNTIME_DIR", runtime.Path()}}); }
  // Leaves the runtime folder unset unless `env` names it. The leading :: is needed, as the member
  // hides the free function and would otherwise call itself.
  std::unique_ptr<ChildProcess> StartProbe(Environment env, std::vector<std::string> runAs = {}) {
    return ::StartProbe(std::move(env), std::move(runAs));
  }
};

TEST_F(InstanceGuardTest, SecondCopyFindsTheGuardHeldUntilTheFirstEnds) {
  auto first = StartProbe();
  EXPECT_EQ(first->ReadLine(), "taken");
  auto second = StartProbe();
  EXPECT_EQ(second->ReadLine(), "held");
  // A third copy shows that the refused second one did not loosen the first one's hold.
  auto third = StartProbe();
  EXPECT_EQ(third->ReadLine(), "held");

  first->Signal(SIGKILL);  // a killed holder frees the guard
  // Signal does not wait for the process to end; without this the fourth probe could start while
  // the first still holds the guard. The second and third are still running, so "taken" also shows
  // that refused copies do not inherit it.
  first->Wait();
  auto fourth = StartProbe();
  EXPECT_EQ(fourth->ReadLine(), "taken");
}

// Two copies of one user, who share the runtime folder: what the second says.
struct SessionCase {
  const char* what;
  Environment first;
  Environment second;
  std::string secondSays;
};

void ExpectSessionCases(const std::vector<SessionCase>& cases) {
  for (const auto& c : cases) {
    // A new folder for each case, so that no lock file of an earlier case decides a later one.
    TempFolder runtime;
    const auto inRuntime = [&](Environment env) {
      env["XDG_RUNTIME_DIR"] = runtime.Path().string();
      return env;
    };
    auto first = StartProbe(inRuntime(c.first));
    EXPECT_EQ(first->ReadLine(), "taken") << c.what;
    auto second = StartProbe(inRuntime(c.second));
    EXPECT_EQ(second->ReadLine(), c.secondSays) << c.what;
  }
}

TEST_F(InstanceGuardTest, OneCopyPerSessionOfTheUser) {
  // The session id outranks the display. The last two cases need an unambiguous file name: if a
  // slash simply became "_", "a/b" and "a_b" would share a lock and the second copy would say
  // "held"; if "%" were left as it is, "a/b" escaped and a literal "a%2Fb" would collide likewise.
  ExpectSessionCases({
      {"one session", {{"XDG_SESSION_ID", "3"}}, {{"XDG_SESSION_ID", "3"}}, "held"},
      {"two sessions", {{"XDG_SESSION_ID", "3"}}, {{"XDG_SESSION_ID", "4"}}, "taken"},
      {"one session on two displays", {{"XDG_SESSION_ID", "3"}, {"DISPLAY", ":1"}},
       {{"XDG_SESSION_ID", "3"}, {"DISPLAY", ":2"}}, "held"},
      {"ids that differ in a slash", {{"XDG_SESSION_ID", "a/b"}}, {{"XDG_SESSION_ID", "a_b"}}, "taken"},
      {"ids that differ in an escape", {{"XDG_SESSION_ID", "a/b"}}, {{"XDG_SESSION_ID", "a%2Fb"}}, "taken"},
  });
}

TEST_F(InstanceGuardTest, WithoutASessionOneCopyPerDisplay) {
  char* session = nullptr;
  // Unsetting XDG_SESSION_ID does not hide a login session, because logind knows it from the
  // process itself; 0 means the calling process. On success the name is allocated and ours to
  // free.
  if (sd_pid_get_session(0, &session) >= 0) {
    std::free(session);
    GTEST_SKIP() << "the tests run in a login session, which logind names to the probe";
  }
  // With a Wayland display set, DISPLAY does not count: in the last case :1 and :2 differ and the
  // second copy is still refused.
  ExpectSessionCases({
      {"one X display", {{"DISPLAY", ":1"}}, {{"DISPLAY", ":1"}}, "held"},
      {"two X displays", {{"DISPLAY", ":1"}}, {{"DISPLAY", ":2"}}, "taken"},
      {"two Wayland displays", {{"WAYLAND_DISPLAY", "wayland-1"}}, {{"WAYLAND_DISPLAY", "wayland-2"}}, "taken"},
      {"one Wayland display, X displays aside", {{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":1"}},
       {{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":2"}}, "held"},
  });
}

TEST_F(InstanceGuardTest, ASessionOrDisplayNameStaysInTheRuntimeFolder) {
  for (const auto& [variable, value] : {std::pair{"XDG_SESSION_ID", "../../escape"}, std::pair{"XDG_SESSION_ID", ".."},
                                        std::pair{"DISPLAY", "/../x"}, std::pair{"WAYLAND_DISPLAY", "/run/../wl"}}) {
    TempFolder base;
    const auto folder = base.Path() / "run";
    fs::create_directory(folder);
    auto probe = StartProbe({{"XDG_RUNTIME_DIR", folder.string()}, {variable, value}});
    EXPECT_EQ(probe->ReadLine(), "taken") << variable << "=" << value;
    std::vector<fs::path> made;
    for (const auto& entry : fs::recursive_directory_iterator(base.Path())) made.push_back(entry.path());
    // Must stop the test when it fails, as the next line indexes both entries. A slash that made a
    // subfolder would give three.
    ASSERT_EQ(made.size(), 2u) << variable << "=" << value << ": the folder and one lock file";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(made[0] == folder ? made[1] : made[0])));
  }
}

TEST_F(InstanceGuardTest, WithoutRuntimeFolderAPrivateFolderIsMade) {
  auto probe = StartProbe({{"TMPDIR", runtime.Path().string()}});
  EXPECT_EQ(probe->ReadLine(), "taken");
  const auto folder = runtime.Path() / ("kestrivane-" + std::to_string(::geteuid()));
  struct stat st {};
  // lstat does not follow links, so the check below passes for a real folder only, not for a link
  // to one.
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::exists(folder / "kestrivane"));
  // The second copy must accept the folder the first one made, and then meet its lock.
  EXPECT_EQ(StartProbe({{"TMPDIR", runtime.Path().string()}})->ReadLine(), "held");
}

// A fallback folder that others can change, or that is not a folder of the
// user's, lets no copy run: another user could have made it so.
TEST_F(InstanceGuardTest, FallbackFolderNotTheUsersAloneBlocks) {
  const auto folder = runtime.Path() / ("kestrivane-" + std::to_string(::geteuid()));
  const Environment noRuntime = {{"TMPDIR", runtime.Path().string()}};

  TempFolder elsewhere;
  // The link's target is private to the user, so its mode gives no reason to refuse; only the link
  // itself does.
  fs::permissions(elsewhere.Path(), fs::perms::owner_all);
  fs::create_directory_symlink(elsewhere.Path(), folder);
  EXPECT_EQ(StartProbe(noRuntime)->ReadLine(), "blocked") << "folder is a symbolic link";
  fs::remove(folder);

  WriteFile(folder.string(), "");
  EXPECT_EQ(StartProbe(noRuntime)->ReadLine(), "blocked") << "a file in the folder's place";
  fs::remove(folder);

  fs::create_directory(folder);
  // Access for the group or for others is enough to block, even without write permission: 0750 and
  // 0705 only let them list and enter.
  for (const auto mode : {0770, 0750, 0707, 0705}) {
    fs::permissions(folder, static_cast<fs::perms>(mode));
    EXPECT_EQ(StartProbe(noRuntime)->ReadLine(), "blocked") << "folder of mode " << std::oct << mode;
  }
}

TEST_F(InstanceGuardTest, LockFileOfAnotherKindLeavesTheGuardUnavailable) {
  TempFolder elsewhere;
  // The link's target does not exist. Opening the lock file through the link with creation allowed
  // would make it, which the last check rules out.
  fs::create_symlink(elsewhere.File("target"), runtime.Path() / "kestrivane");
  EXPECT_EQ(StartProbe()->ReadLine(), "unavailable") << "lock file is a symbolic link";
  EXPECT_FALSE(fs::exists(elsewhere.File("target")));
}

// Without a runtime folder, another user makes the user's fallback folder
// first in the shared temporary folder.
TEST_F(InstanceGuardTest, FallbackFolderMadeFirstByAnotherUserLetsNoCopyRun) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a user and act as two";
  ScratchUser victim("kvg-guard-victim");
  ASSERT_TRUE(victim.Created());
  struct Intrusion {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture; 0 means the step succeeded.
    int (*make)(const std::string& folder);  // run as the other user
    std::string firstSays;
    std::string secondSays;
  };
  // The first row is the control: with nothing in the way the same user gets "taken", so "blocked"
  // in the others comes from what was made. The open folder needs chmod as well, because the umask
  // trims the mode given to mkdir.
  const Intrusion intrusions[] = {
      {"nothing made", [](const std::string&) { return 0; }, "taken", "held"},
      {"a folder only its maker can enter", [](const std::string& f) { return ::mkdir(f.c_str(), 0700); },
       "blocked", "blocked"},
      {"a folder anyone can write", [](const std::string& f) -> int { return ::mkdir(f.c_str(), 0) || ::chmod(f.c_str(), 0777); },
       "blocked", "blocked"},
      {"a symbolic link in the folder's place", [](const std::string& f) { return ::symlink("/nonexistent", f.c_str()); },
       "blocked", "blocked"},
  };
  for (const auto& intrusion : intrusions) {
    TempFolder tmp;  // like /tmp: anyone can make names, only their owner removes them
    fs::permissions(tmp.Path(), static_cast<fs::perms>(01777));
    // Named after the victim's id, not the test's own, since that is the name the victim's probe
    // will look for.
    const std::string folder = (tmp.Path() / ("kestrivane-" + std::to_string(victim.Uid()))).string();
    ASSERT_EQ(RunAsOrdinaryUser([&] { return intrusion.make(folder); }), 0) << intrusion.what;
    const Environment noRuntime = {{"TMPDIR", tmp.Path().string()}};
    auto first = StartProbe(noRuntime, victim.RunAs());
    EXPECT_EQ(first->ReadLine(), intrusion.firstSays) << intrusion.what;
    auto second = StartProbe(noRuntime, victim.RunAs());
    EXPECT_EQ(second->ReadLine(), intrusion.secondSays) << intrusion.what;
  }
}

}  // namespace
