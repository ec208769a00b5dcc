/*
 * Runs the status, start and stop commands against a fake service manager and compares the printed
 * line, the exit code and the handles left open. A case scripts the states that successive reads
 * return and may name one call that the manager refuses; a single parameterised test plays them
 * all, and the suites below supply the cases by action. In these cases 0 means running, 3 not
 * running, 4 a state that could not be read and 1 a start or stop that did not succeed. The fake
 * waiting takes the place of real pauses.
 */
#include "cli/script_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/case_name.h"
#include "support/fake_service_manager.h"

namespace {

using Action = ScriptRequest::Action;
using States = std::vector<std::uint32_t>;
// These two stand in a list of reads where a state would: one makes the read itself fail, the
// other reports a service that stopped for good.
constexpr std::uint32_t kUnreadable = FakeServiceManager::kQueryFails;
constexpr std::uint32_t kFailed = FakeServiceManager::kStoppedForGood;

// One command on a service whose reads give `reads` in order.
struct CommandCase {
  const char* what;
  Action action;
  // The numbers are the Windows service states: 1 stopped, 2 starting, 3 stopping, 4 running, 7
  // paused.
  States reads;
  // The default lets a case without a refusal leave this out. Designated initialisers must follow
  // the order of declaration, so moving a field here means reordering the cases too.
  const char* refused = "";      // the call of the request that the manager refuses
  bool forWantOfRights = false;  // the refusal says the user lacks the right
  const char* text;
  int exitCode;
  // GoogleTest calls this to show the parameter in a failure; without it the struct would be
  // printed as bytes.
  friend void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.what; }
};

class RunServiceCommandTest : public testing::TestWithParam<CommandCase> {};

TEST_P(RunServiceCommandTest, PrintsTheBoxTextAndExitsWithTheCode) {
  const auto& c = GetParam();
  FakeServiceManager manager;
  manager.AddService("pg", c.reads);
  manager.RefuseForTheRequest(c.refused, c.forWantOfRights);
  // Built on the manager, so it has to come after it and be destroyed before it.
  FakeWaiting waiting(manager);
  std::ostringstream out;

  EXPECT_EQ(RunServiceCommand(c.action, manager, waiting, "pg", out), c.exitCode);
  // The whole output is compared, so an extra line or a missing line end fails as well.
  EXPECT_EQ(out.str(), std::string(c.text) + "\n");
  // Holds for refused and unreadable cases too: whatever was opened before the failure has to be
  // closed on the way out.
  EXPECT_EQ(manager.OpenHandles(), 0u);
}

constexpr auto kStatus = Action::Status;
constexpr auto kStart = Action::Start;
constexpr auto kStop = Action::Stop;
const States kStaysPending{1, 2};

// For a status query the exit code follows the state alone: starting and paused count as not
// running and give 3, just like stopped. Only a read that fails gives 4, so a script can tell
// "down" from "unknown".
INSTANTIATE_TEST_SUITE_P(
    Status, RunServiceCommandTest,
    testing::Values(CommandCase{.what = "running", .action = kStatus, .reads = {4},
                                .text = "pg - Running", .exitCode = 0},
                    CommandCase{.what = "stopped", .action = kStatus, .reads = {1},
                                .text = "pg - NOT Running", .exitCode = 3},
                    CommandCase{.what = "starting", .action = kStatus, .reads = {2},
                                .text = "pg - NOT Running", .exitCode = 3},
                    CommandCase{.what = "paused", .action = kStatus, .reads = {7},
                                .text = "pg - NOT Running", .exitCode = 3},
                    CommandCase{.what = "unreadable", .action = kStatus, .reads = {kUnreadable},
                                .text = "pg - Error", .exitCode = 4}),
    CaseName());

// The text tells the state last read and the code tells how the request went, so the two can
// differ. A service already running counts as success. The last case reads 1, then nine times 2,
// and fails on the eleventh read: even that late the answer is an error with code 4, not "NOT
// Running" with code 1.
INSTANTIATE_TEST_SUITE_P(
    Start, RunServiceCommandTest,
    testing::Values(CommandCase{.what = "running already", .action = kStart, .reads = {4},
                                .text = "pg - Running", .exitCode = 0},
                    CommandCase{.what = "running at the second read", .action = kStart, .reads = {1, 2, 4},
                                .text = "pg - Running", .exitCode = 0},
                    CommandCase{.what = "failed as it started", .action = kStart, .reads = {1, kFailed},
                                .text = "pg - NOT Running", .exitCode = 1},
                    CommandCase{.what = "still starting after the wait", .action = kStart, .reads = kStaysPending,
                                .text = "pg - NOT Running", .exitCode = 1},
                    CommandCase{.what = "starting already", .action = kStart, .reads = {2},
                                .text = "pg - NOT Running", .exitCode = 1},
                    CommandCase{.what = "manager cannot be opened", .action = kStart, .reads = {1},
                                .refused = "OpenManager",
                                .text = "pg - NOT Running", .exitCode = 1},
                    CommandCase{.what = "service cannot be opened", .action = kStart, .reads = {1},
                                .refused = "OpenService",
                                .text = "pg - NOT Running", .exitCode = 1},
                    CommandCase{.what = "denied for want of rights", .action = kStart, .reads = {1},
                                .refused = "Start", .forWantOfRights = true,
                                .text = "pg - NOT Running", .exitCode = 1},
                    // Another started it meanwhile: the text says so, the code that this one was refused.
                    CommandCase{.what = "refused, running after it", .action = kStart, .reads = {1, 4},
                                .refused = "Start",
                                .text = "pg - Running", .exitCode = 1},
                    CommandCase{.what = "unreadable first", .action = kStart, .reads = {kUnreadable},
                                .text = "pg - Error", .exitCode = 4},
                    CommandCase{.what = "unreadable at the last read", .action = kStart,
                                .reads = {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, kUnreadable}, .text = "pg - Error",
                                .exitCode = 4}),
    CaseName());

// A successful stop gives 3, the code of a stopped service, and not 0; a service that was stopped
// beforehand gives the same. Any other outcome that can be read gives 1. In the fifth-last kind of
// surprise, a service that pends for nine reads and runs again at the eleventh, the text says
// Running.
INSTANTIATE_TEST_SUITE_P(
    Stop, RunServiceCommandTest,
    testing::Values(CommandCase{.what = "stopped already", .action = kStop, .reads = {1},
                                .text = "pg - NOT Running", .exitCode = 3},
                    CommandCase{.what = "stopped at the first read", .action = kStop, .reads = {4, 1},
                                .text = "pg - NOT Running", .exitCode = 3},
                    CommandCase{.what = "still stopping after the wait", .action = kStop, .reads = {4, 3},
                                .text = "pg - NOT Running", .exitCode = 1},
                    CommandCase{.what = "running again at the last read", .action = kStop,
                                .reads = {4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4},
                                .text = "pg - Running", .exitCode = 1},
                    CommandCase{.what = "starting", .action = kStop, .reads = {2},
                                .text = "pg - NOT Running", .exitCode = 1},
                    CommandCase{.what = "manager refuses all access", .action = kStop, .reads = {4},
                                .refused = "OpenManager",
                                .text = "pg - Running", .exitCode = 1},
                    CommandCase{.what = "denied for want of rights", .action = kStop, .reads = {4},
                                .refused = "Control", .forWantOfRights = true,
                                .text = "pg - Running", .exitCode = 1},
                    CommandCase{.what = "refused, stopped after it", .action = kStop, .reads = {4, 1},
                                .refused = "Control",
                                .text = "pg - NOT Running", .exitCode = 1},
                    CommandCase{.what = "unreadable first", .action = kStop, .reads = {kUnreadable},
                                .text = "pg - Error", .exitCode = 4}),
    CaseName());

// Parameterised tests carry their suite's prefix, such as "Status/", in front of this name, so a
// plain test can share it.
TEST(RunServiceCommandTest, StatusAsksForNoChange) {
  FakeServiceManager manager;
  manager.AddService("pg", {1});
  FakeWaiting waiting(manager);
  std::ostringstream out;
  RunServiceCommand(kStatus, manager, waiting, "pg", out);
  // The three counts are added because none can be negative: a sum of 0 proves that nothing was
  // started, controlled or waited for.
  EXPECT_EQ(manager.CountOf("Start") + manager.CountOf("Control") + waiting.sleeps, 0);
}

}  // namespace
