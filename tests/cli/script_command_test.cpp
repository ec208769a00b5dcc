#include "cli/script_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/case_name.h"
#include "support/fake_service_manager.h"

namespace {

using Action = ScriptRequest::Action;
using States = std::vector<std::uint32_t>;
constexpr std::uint32_t kUnreadable = FakeServiceManager::kQueryFails;
constexpr std::uint32_t kFailed = FakeServiceManager::kStoppedForGood;

// One command on a service whose reads give `reads` in order, with the call
// of the request `refused` ("" none; "!" at the end: for want of rights).
struct CommandCase {
  const char* what;
  Action action;
  States reads;
  const char* refused;
  const char* text;
  int exitCode;
  friend void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.what; }
};

class RunServiceCommandTest : public testing::TestWithParam<CommandCase> {};

TEST_P(RunServiceCommandTest, PrintsTheBoxTextAndExitsWithTheCode) {
  const auto& c = GetParam();
  FakeServiceManager manager;
  manager.AddService("pg", c.reads);
  manager.RefuseForTheRequest(c.refused);
  FakeWaiting waiting(manager);
  std::ostringstream out;

  EXPECT_EQ(RunServiceCommand(c.action, manager, waiting, "pg", out), c.exitCode);
  EXPECT_EQ(out.str(), std::string(c.text) + "\n");
  EXPECT_EQ(manager.OpenHandles(), 0u);
}

constexpr auto kStatus = Action::Status;
constexpr auto kStart = Action::Start;
constexpr auto kStop = Action::Stop;
const States kStaysPending{1, 2};

INSTANTIATE_TEST_SUITE_P(
    Status, RunServiceCommandTest,
    testing::Values(CommandCase{"running", kStatus, {4}, "", "pg - Running", 0},
                    CommandCase{"stopped", kStatus, {1}, "", "pg - NOT Running", 3},
                    CommandCase{"starting", kStatus, {2}, "", "pg - NOT Running", 3},
                    CommandCase{"paused", kStatus, {7}, "", "pg - NOT Running", 3},
                    CommandCase{"unreadable", kStatus, {kUnreadable}, "", "pg - Error", 4}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Start, RunServiceCommandTest,
    testing::Values(CommandCase{"running already", kStart, {4}, "", "pg - Running", 0},
                    CommandCase{"running at the second read", kStart, {1, 2, 4}, "", "pg - Running", 0},
                    CommandCase{"failed as it started", kStart, {1, kFailed}, "", "pg - NOT Running", 1},
                    CommandCase{"still starting after the wait", kStart, kStaysPending, "", "pg - NOT Running", 1},
                    CommandCase{"starting already", kStart, {2}, "", "pg - NOT Running", 1},
                    CommandCase{"manager cannot be opened", kStart, {1}, "OpenManager", "pg - NOT Running", 1},
                    CommandCase{"service cannot be opened", kStart, {1}, "OpenService", "pg - NOT Running", 1},
                    CommandCase{"denied for want of rights", kStart, {1}, "Start!", "pg - NOT Running", 1},
                    // Another started it meanwhile: the text says so, the code that this one was refused.
                    CommandCase{"refused, running after it", kStart, {1, 4}, "Start", "pg - Running", 1},
                    CommandCase{"unreadable first", kStart, {kUnreadable}, "", "pg - Error", 4},
                    CommandCase{"unreadable at the last read", kStart, {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, kUnreadable},
                                "", "pg - Error", 4}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Stop, RunServiceCommandTest,
    testing::Values(CommandCase{"stopped already", kStop, {1}, "", "pg - NOT Running", 3},
                    CommandCase{"stopped at the first read", kStop, {4, 1}, "", "pg - NOT Running", 3},
                    CommandCase{"still stopping after the wait", kStop, {4, 3}, "", "pg - NOT Running", 1},
                    CommandCase{"running again at the last read", kStop, {4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4}, "",
                                "pg - Running", 1},
                    CommandCase{"starting", kStop, {2}, "", "pg - NOT Running", 1},
                    CommandCase{"manager refuses all access", kStop, {4}, "OpenManager", "pg - Running", 1},
                    CommandCase{"denied for want of rights", kStop, {4}, "Control!", "pg - Running", 1},
                    CommandCase{"refused, stopped after it", kStop, {4, 1}, "Control", "pg - NOT Running", 1},
                    CommandCase{"unreadable first", kStop, {kUnreadable}, "", "pg - Error", 4}),
    CaseName());

TEST(RunServiceCommandTest, StatusAsksForNoChange) {
  FakeServiceManager manager;
  manager.AddService("pg", {1});
  FakeWaiting waiting(manager);
  std::ostringstream out;
  RunServiceCommand(kStatus, manager, waiting, "pg", out);
  EXPECT_EQ(manager.CountOf("Start") + manager.CountOf("Control") + waiting.sleeps, 0);
}

}  // namespace
