#include "service/start_stop.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/fake_service_manager.h"

namespace {

namespace scm = platform::scm;
using Call = FakeServiceManager::Call;
using Cursor = Waiting::Cursor;
using States = std::vector<std::uint32_t>;

enum class Operation { Start, Stop };

ServiceState RunOperation(Operation op, FakeServiceManager& manager, Waiting& waiting) {
  return op == Operation::Start ? StartServiceAndWait(manager, waiting, "pg") : StopServiceAndWait(manager, waiting, "pg");
}

// One row of the results on every path: the states the reads give, in
// order, what is refused, and what comes of it.
struct PathCase {
  const char* what;
  Operation op;
  States reads;
  const char* refused;  // the call refused, or ""; with "!" refused for want of rights
  ServiceState result;
  int sleeps;
  bool requestSent;  // whether the request reached the manager, refused or not
  friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.what; }
};

class ResultsOnEveryPath : public testing::TestWithParam<PathCase> {};

TEST_P(ResultsOnEveryPath, GivesTheStateAfterTheRightWait) {
  const auto& c = GetParam();
  FakeServiceManager manager;
  manager.AddService("pg", c.reads);
  manager.RefuseForTheRequest(c.refused);
  std::string refused = c.refused;
  if (manager.denied) refused.pop_back();
  FakeWaiting waiting(manager);
  waiting.cursor = Cursor::HourGlass;  // whatever it was before, it ends at the default

  EXPECT_EQ(RunOperation(c.op, manager, waiting), c.result);
  EXPECT_EQ(waiting.sleeps, c.sleeps);
  const bool requestRefused = refused == "Start" || refused == "Control";
  const int readAfterward = requestRefused && !manager.denied ? 1 : 0;
  EXPECT_EQ(manager.CountOf("QueryStatus"), 1 + c.sleeps + readAfterward)
      << "one read first, then one after each sleep, or one after a refused request";
  EXPECT_EQ(manager.CountOf(c.op == Operation::Start ? "Start" : "Control"), c.requestSent ? 1 : 0);
  EXPECT_EQ(manager.CountOf(c.op == Operation::Start ? "Control" : "Start"), 0);
  EXPECT_EQ(manager.OpenHandles(), 0u);
  EXPECT_EQ(manager.badCloses, 0);
  const bool acted = manager.CountOf("Cursor") > 0;
  if (acted) {
    EXPECT_EQ(manager.CountOf("Cursor"), 2);
    EXPECT_EQ(waiting.cursor, Cursor::Default);
  } else {
    EXPECT_EQ(waiting.cursor, Cursor::HourGlass) << "the early return leaves the cursor alone";
  }
}

constexpr auto kStart = Operation::Start;
constexpr auto kStop = Operation::Stop;
const States kTenPending(11, SERVICE_START_PENDING);
constexpr std::uint32_t kFailed = FakeServiceManager::kStoppedForGood;

INSTANTIATE_TEST_SUITE_P(
    Start, ResultsOnEveryPath,
    testing::Values(
        PathCase{"running already", kStart, {4}, "", 4, 0, false},
        PathCase{"state unreadable", kStart, {FakeServiceManager::kQueryFails}, "", 8, 0, false},
        PathCase{"start pending", kStart, {2}, "", 2, 0, false},
        PathCase{"paused", kStart, {7}, "", 7, 0, false},
        PathCase{"manager refused", kStart, {1}, "OpenManager", 1, 0, false},
        PathCase{"service refused", kStart, {1}, "OpenService", 1, 0, false},
        PathCase{"request refused, stopped after it", kStart, {1, 1}, "Start", 1, 0, true},
        PathCase{"request refused, running after it", kStart, {1, 4}, "Start", 4, 0, true},
        PathCase{"request refused, unreadable after it", kStart, {1, 0}, "Start", 8, 0, true},
        PathCase{"request denied for want of rights", kStart, {1}, "Start!", 1, 0, true},
        PathCase{"failed at the first read", kStart, {1, kFailed}, "", 1, 1, true},
        PathCase{"failed at the third read", kStart, {1, 2, 2, kFailed}, "", 1, 3, true},
        PathCase{"stopped, not for good, waits on", kStart, {1, 1}, "", 1, 10, true},
        PathCase{"running at the first read", kStart, {1, 4}, "", 4, 1, true},
        PathCase{"running at the second read", kStart, {1, 2, 4}, "", 4, 2, true},
        PathCase{"running at the tenth read", kStart, {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 4}, "", 4, 10, true},
        PathCase{"stays start pending", kStart, {1, 2}, "", 2, 10, true},
        PathCase{"error reads do not end the wait", kStart, {1, 0, 0, 4}, "", 4, 3, true},
        PathCase{"tenth read an error", kStart, {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0}, "", 8, 10, true},
        PathCase{"stopped again at the tenth read", kStart, {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1}, "", 1, 10, true}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Stop, ResultsOnEveryPath,
    testing::Values(
        PathCase{"stopped already", kStop, {1}, "", 1, 0, false},
        PathCase{"starting", kStop, {2}, "", 2, 0, false},
        PathCase{"state unreadable", kStop, {FakeServiceManager::kQueryFails}, "", 8, 0, false},
        PathCase{"manager refused all access", kStop, {4}, "OpenManager", 4, 0, false},
        PathCase{"service refused", kStop, {4}, "OpenService", 4, 0, false},
        PathCase{"control refused, still running", kStop, {4, 4}, "Control", 4, 0, true},
        PathCase{"control refused, stopped after it", kStop, {4, 1}, "Control", 1, 0, true},
        PathCase{"control refused, unreadable after it", kStop, {4, 0}, "Control", 8, 0, true},
        PathCase{"control denied for want of rights", kStop, {4}, "Control!", 4, 0, true},
        PathCase{"stopped for good at the first read", kStop, {4, kFailed}, "", 1, 1, true},
        PathCase{"stopped at the first read", kStop, {4, 1}, "", 1, 1, true},
        PathCase{"stopped at the seventh read", kStop, {4, 3, 3, 3, 3, 3, 3, 1}, "", 1, 7, true},
        PathCase{"still stopping", kStop, {4, 3}, "", 3, 10, true},
        PathCase{"running again at the tenth read", kStop, {4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4}, "", 4, 10, true}),
    CaseName());

TEST(StartStopTest, StartSendsOneRequestThenSleepsBeforeEachRead) {
  FakeServiceManager manager;
  manager.AddService("pg", {1, 2, 4});
  FakeWaiting waiting(manager);
  ASSERT_EQ(StartServiceAndWait(manager, waiting, "pg"), SERVICE_RUNNING);

  std::vector<std::string> steps;
  for (const auto& c : manager.calls)
    if (c.what != "Close" && c.what != "OpenManager" && c.what != "OpenService") steps.push_back(c.what);
  EXPECT_EQ(steps, (std::vector<std::string>{"QueryStatus", "Cursor", "Start", "Sleep", "QueryStatus", "Sleep",
                                              "QueryStatus", "Cursor"}));
  for (const auto& c : manager.calls) {
    if (c.what == "Sleep") {
      EXPECT_EQ(c.value, 1000u) << "one second before each read";
    }
  }
}

// Which accesses the request asks for, and that its handles stay open
// through the wait and close service first, before the cursor goes back.
TEST(StartStopTest, RequestHandlesUseTheirAccessAndOutliveTheWait) {
  struct Expected {
    Operation op;
    std::uint32_t managerAccess, serviceAccess;
    States reads;
  };
  for (const auto& e : {Expected{kStart, scm::kManagerConnect, scm::kServiceStart, {1, 4}},
                        Expected{kStop, scm::kManagerAllAccess, scm::kGenericExecute, {4, 1}}}) {
    FakeServiceManager manager;
    manager.AddService("pg", e.reads);
    FakeWaiting waiting(manager);
    RunOperation(e.op, manager, waiting);
    const auto& c = manager.calls;
    const auto request = std::find_if(c.begin(), c.end(), [](const Call& x) { return x.what == "Start" || x.what == "Control"; });
    ASSERT_NE(request, c.end());
    if (e.op == kStop) {
      EXPECT_EQ(request->value, scm::kControlStop);
    }
    const auto openService = std::find_if(std::make_reverse_iterator(request), c.rend(),
                                          [](const Call& x) { return x.what == "OpenService"; });
    ASSERT_NE(openService, c.rend());
    EXPECT_EQ(openService->value, e.serviceAccess);
    const auto openManager = std::find_if(c.begin(), c.end(), [&](const Call& x) { return x.opened == openService->handle; });
    ASSERT_NE(openManager, c.end());
    EXPECT_EQ(openManager->value, e.managerAccess);

    const auto closeService = std::find(c.begin(), c.end(), Call{"Close", "pg", 0, openService->opened});
    const auto closeManager = std::find(c.begin(), c.end(), Call{"Close", "", 0, openService->handle});
    const auto lastSleep = std::find_if(c.rbegin(), c.rend(), [](const Call& x) { return x.what == "Sleep"; }).base() - 1;
    const auto cursorBack = std::find(c.begin(), c.end(), Call{"Cursor", "Default"});
    EXPECT_LT(lastSleep, closeService) << "the request's handles stay open during the wait";
    EXPECT_LT(closeService, closeManager);
    EXPECT_LT(closeManager, cursorBack);
  }
}

}  // namespace

// A name with a control character is no service's: whatever a manager
// might make of it (systemd cuts it at a NUL), nothing is asked of it.
TEST(StartStopTest, ANameWithAControlCharacterIsNoServiceAndReachesNoManager) {
  for (const char control : {'\0', '\r', '\n', '\t', '\x1F'}) {
    const std::string name = std::string("kv-sleeper") + control + "x";
    for (const auto& [what, state] : {std::pair{"read", SERVICE_RUNNING}, std::pair{"start", SERVICE_STOPPED},
                                      std::pair{"stop", SERVICE_RUNNING}}) {
      FakeServiceManager manager;
      // Known to the fake under that very name, so only the check stops it.
      manager.AddService(name, {state, state});
      FakeWaiting waiting(manager);
      const std::string op = what;
      const ServiceState result = op == "read"    ? GetServiceState(manager, name)
                                  : op == "start" ? StartServiceAndWait(manager, waiting, name)
                                                  : StopServiceAndWait(manager, waiting, name);
      EXPECT_EQ(result, STATE_ERROR) << what << " with character " << int(control);
      EXPECT_TRUE(manager.calls.empty()) << what << " with character " << int(control);
    }
  }
}
