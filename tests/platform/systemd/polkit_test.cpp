// Start and stop through polkitd in the sandboxed systemd, for ordinary test
// users in the groups of the test's own rules: allowed outright, allowed
// after authenticating as themselves, refused, and with no rule at all. A
// text agent answers the password prompt; what systemd did is read from
// systemd itself.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

#include "service/service_state.h"
#include "support/case_name.h"
#include "support/child_process.h"
#include "support/systemd_sandbox.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr char kUnit[] = "kv-sleeper.service";
constexpr char kPassword[] = "kv-Test-Pass-4417";
constexpr char kRules[] = R"(polkit.addRule(function(action, subject) {
  if (action.id != "org.freedesktop.systemd1.manage-units") return polkit.Result.NOT_HANDLED;
  if (subject.isInGroup("kvt-allowed")) return polkit.Result.YES;
  if (subject.isInGroup("kvt-auth")) return polkit.Result.AUTH_SELF_KEEP;
  if (subject.isInGroup("kvt-auth-each-time")) return polkit.Result.AUTH_SELF;
  if (subject.isInGroup("kvt-refused")) return polkit.Result.NO;
  // As the users' README shows it: one unit's start and stop, by the
  // details that only systemd's own check carries.
  if (subject.isInGroup("kvt-this-unit") && action.lookup("unit") == "kv-sleeper.service" &&
      (action.lookup("verb") == "start" || action.lookup("verb") == "stop"))
    return polkit.Result.YES;
  return polkit.Result.NOT_HANDLED;
});
)";
// Each user is alone in a group of its name; kvt-norule has no rule.
const char* const kUsers[] = {"kvt-allowed", "kvt-auth", "kvt-auth-each-time", "kvt-refused", "kvt-norule",
                              "kvt-this-unit"};

bool Succeeds(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

void RemoveUsers() {
  for (const char* user : kUsers) Succeeds(std::string("userdel ") + user);
  for (const char* user : kUsers) Succeeds(std::string("groupdel ") + user);
}

// What the client saw and returned.
struct Outcome {
  int prompts = -1;
  bool keptAnswering = false;
  int result = -1;
};

class PolkitTest : public testing::Test {
 protected:
  SystemdSandbox sandbox;

  void SetUp() override {
    if (!sandbox.Ready()) GTEST_SKIP() << "systemd sandbox: " << sandbox.Reason();
    for (const char* tool : {"/usr/lib/polkit-1/polkitd", "/usr/bin/pkttyagent", "/usr/bin/nsenter",
                             "/usr/bin/setpriv", "/usr/sbin/useradd", "/usr/sbin/chpasswd"})
      if (::access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed";
    RemoveUsers();
    for (const char* user : kUsers)
      ASSERT_TRUE(Succeeds(std::string("useradd -M -U -s /usr/sbin/nologin ") + user)) << user;
    for (const char* user : {"kvt-auth", "kvt-auth-each-time"})
      ASSERT_TRUE(Succeeds(std::string("echo '") + user + ":" + kPassword + "' | chpasswd"));
    WriteFile(RuleFile(), kRules);
    ::chmod(RuleFile().c_str(), 0644);
    ASSERT_TRUE(sandbox.Call("RestartUnit", "polkit.service"));  // reads the rules afresh
    ASSERT_TRUE(sandbox.WaitForState("polkit.service", "active"));
    sandbox.Reset({kUnit});
  }

  void TearDown() override {
    if (!sandbox.Ready()) return;
    fs::remove(RuleFile());
    sandbox.Call("RestartUnit", "polkit.service");
    RemoveUsers();
    sandbox.Reset({kUnit});
  }

  std::string RuleFile() const { return sandbox.PolkitRuleFolder() + "/50-kestrivane-test.rules"; }

  // Runs the client as `user`, inside the sandbox's PID and mount namespaces
  // where polkitd, its agent helper and the bus's default socket are, or
  // from outside them.
  Outcome RunClient(const std::string& user, const std::string& command, const std::string& answer,
                    bool inSandbox = true, bool late = false) {
    std::vector<std::string> argv;
    if (inSandbox) argv = {"/usr/bin/nsenter", "--target", std::to_string(sandbox.SystemdPid()), "--pid", "--mount", "--"};
    for (const std::string& arg : {std::string("/usr/bin/setpriv"), "--reuid=" + user, "--regid=" + user,
                                   std::string("--init-groups"), std::string("--"), std::string(POLKIT_CLIENT),
                                   command, std::string("kv-sleeper")})
      argv.push_back(arg);
    if (late) argv.push_back("--late");
    argv.push_back(answer);
    ChildProcess client(argv);
    Outcome outcome;
    while (const auto line = client.ReadLine(std::chrono::seconds(90))) {
      if (line->starts_with("prompts ")) outcome.prompts = std::stoi(line->substr(8));
      if (*line == "kept answering") outcome.keptAnswering = true;
      if (line->starts_with("result ")) outcome.result = std::stoi(line->substr(7));
    }
    EXPECT_EQ(client.Wait(), 0);
    return outcome;
  }
};

struct RightsCase {
  const char* what;
  const char* user;
  const char* command;  // "start" on the stopped unit, "stop" on the running one
  const char* answer;   // the password typed, "--cancel" (Ctrl-C) or "--no-agent"
  int prompts;
  int result;
  const char* after;  // the unit's state in systemd afterwards
  friend void PrintTo(const RightsCase& c, std::ostream* os) { *os << c.what; }
};

class RightsTest : public PolkitTest, public testing::WithParamInterface<RightsCase> {};

TEST_P(RightsTest, SystemdDoesWhatPolkitAllows) {
  const RightsCase& c = GetParam();
  if (std::string(c.command) == "stop") {
    ASSERT_TRUE(sandbox.Call("StartUnit", kUnit));
    ASSERT_TRUE(sandbox.WaitForState(kUnit, "active"));
  }
  const std::string answer = c.answer == std::string("password") ? kPassword : c.answer;
  const auto start = std::chrono::steady_clock::now();
  const Outcome outcome = RunClient(c.user, c.command, answer);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(outcome.prompts, c.prompts);
  EXPECT_EQ(outcome.result, c.result);
  // A refusal must not leave a job that acts later.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(sandbox.ActiveState(kUnit), c.after);
  EXPECT_FALSE(sandbox.HasJob(kUnit));
  // No hang: far below the two minutes an interactive request may wait.
  EXPECT_LT(took, std::chrono::seconds(20));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RightsTest,
    testing::Values(
        RightsCase{"allowed start", "kvt-allowed", "start", "--no-agent", 0, SERVICE_RUNNING, "active"},
        RightsCase{"allowed stop", "kvt-allowed", "stop", "--no-agent", 0, SERVICE_STOPPED, "inactive"},
        RightsCase{"authenticated start", "kvt-auth", "start", "password", 1, SERVICE_RUNNING, "active"},
        RightsCase{"authenticated stop", "kvt-auth", "stop", "password", 1, SERVICE_STOPPED, "inactive"},
        RightsCase{"wrong password start", "kvt-auth", "start", "not-the-password", 1, SERVICE_STOPPED,
                   "inactive"},
        RightsCase{"wrong password stop", "kvt-auth", "stop", "not-the-password", 1, SERVICE_RUNNING, "active"},
        RightsCase{"cancelled start", "kvt-auth", "start", "--cancel", 1, SERVICE_STOPPED, "inactive"},
        RightsCase{"cancelled stop", "kvt-auth", "stop", "--cancel", 1, SERVICE_RUNNING, "active"},
        RightsCase{"no agent start", "kvt-auth", "start", "--no-agent", 0, SERVICE_STOPPED, "inactive"},
        RightsCase{"start asking each time", "kvt-auth-each-time", "start", "password", 2, SERVICE_RUNNING, "active"},
        RightsCase{"refused start", "kvt-refused", "start", "password", 0, SERVICE_STOPPED, "inactive"},
        RightsCase{"refused stop", "kvt-refused", "stop", "password", 0, SERVICE_RUNNING, "active"},
        RightsCase{"no rule start", "kvt-norule", "start", "--no-agent", 0, SERVICE_STOPPED, "inactive"},
        RightsCase{"unit's rule start", "kvt-this-unit", "start", "--no-agent", 0, SERVICE_RUNNING, "active"},
        RightsCase{"unit's rule stop", "kvt-this-unit", "stop", "--no-agent", 0, SERVICE_STOPPED, "inactive"},
        RightsCase{"no rule stop", "kvt-norule", "stop", "--no-agent", 0, SERVICE_RUNNING, "active"}),
    CaseName());

// A person may take longer than the 25 s that systemd waits for polkit: the
// answer still counts, and the program kept answering meanwhile.
TEST_F(PolkitTest, APasswordTypedAfterHalfAMinuteStillStarts) {
  const Outcome outcome = RunClient("kvt-auth", "start", kPassword, true, true);
  EXPECT_EQ(outcome.prompts, 1);
  EXPECT_TRUE(outcome.keptAnswering);
  EXPECT_EQ(outcome.result, SERVICE_RUNNING);
  EXPECT_EQ(sandbox.ActiveState(kUnit), "active");
}

// polkit is asked by the connection's bus name, so a caller in another PID
// namespace than polkitd's is judged as systemd judges it.
TEST_F(PolkitTest, TheRulesHoldFromAnotherPidNamespace) {
  EXPECT_EQ(RunClient("kvt-allowed", "start", "--no-agent", false).result, SERVICE_RUNNING);
  EXPECT_EQ(sandbox.ActiveState(kUnit), "active");
  EXPECT_EQ(RunClient("kvt-refused", "stop", "--no-agent", false).result, SERVICE_RUNNING);
  EXPECT_EQ(sandbox.ActiveState(kUnit), "active");
}

}  // namespace
