/*
 * Runs StartServiceAndWait and StopServiceAndWait against a fake manager with scripted reads and a
 * fake waiting whose sleeps and cursor changes land in the manager's own call list. That single
 * list lets the tests check order across requests, reads, sleeps and cursor changes. The expected
 * path is one read first, a return at once if that state does not call for the request, else one
 * request followed by up to ten rounds of sleep and read. A table covers the results of both
 * operations; separate tests cover call order, handle lifetime and names with control characters.
 */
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

// The state numbers that the fake's reads give.
constexpr std::uint32_t kStopped = SERVICE_STOPPED;
constexpr std::uint32_t kStarting = SERVICE_START_PENDING;
constexpr std::uint32_t kStopping = SERVICE_STOP_PENDING;
constexpr std::uint32_t kRunning = SERVICE_RUNNING;
constexpr std::uint32_t kPaused = SERVICE_PAUSED;
// A read that fails. Before the request it ends the operation with STATE_ERROR; during the wait it
// only counts as one of the ten reads.
constexpr std::uint32_t kUnreadable = FakeServiceManager::kQueryFails;
// Reads as SERVICE_STOPPED but ends a start's wait at once, where a plain kStopped lets it run on:
// the start rows expect 1 sleep for the one and 10 for the other.
constexpr std::uint32_t kStoppedForGood = FakeServiceManager::kStoppedForGood;

// `first`, then `repeated` `times` times, then `last`: a long wait.
States FirstRepeatedLast(std::uint32_t first, std::uint32_t repeated, int times, std::uint32_t last) {
  // With 9 repeats the list holds 11 reads: one before the request and ten after it, so `last` is
  // what the tenth read of the wait gives.
  States reads{first};
  reads.insert(reads.end(), times, repeated);
  reads.push_back(last);
  return reads;
}

// One row of the results on every path: the states the reads give, in
// order, what is refused, and what comes of it.
struct PathCase {
  // The rows name their fields with designated initializers, which C++ accepts only in declaration
  // order, so moving a field here means reordering the rows.
  const char* what;
  Operation op;
  // When the reads run out the last one repeats: {kStopped, kStarting} feeds the first read and
  // then all ten of the wait.
  States reads;
  const char* refused = "";      // the call the manager refuses: "OpenManager", "OpenService", "Start", "Control"
  // Set only in rows that refuse Start or Control; the operation then returns the state it read
  // first and does not read again.
  bool forWantOfRights = false;  // the refusal says the user lacks the right
  ServiceState result;
  int sleeps = 0;
  bool requestSent = false;  // whether the request reached the manager, refused or not
  friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.what; }
};

class ResultsOnEveryPath : public testing::TestWithParam<PathCase> {};

TEST_P(ResultsOnEveryPath, GivesTheStateAfterTheRightWait) {
  const auto& c = GetParam();
  FakeServiceManager manager;
  manager.AddService("pg", c.reads);
  const std::string refused = c.refused;
  // The refusal must spare the first read, which needs the manager and the service too: the row
  // "manager refused" expects SERVICE_STOPPED, not STATE_ERROR.
  manager.RefuseForTheRequest(refused, c.forWantOfRights);
  FakeWaiting waiting(manager);
  waiting.cursor = Cursor::HourGlass;  // whatever it was before, it ends at the default

  EXPECT_EQ(RunOperation(c.op, manager, waiting), c.result);
  EXPECT_EQ(waiting.sleeps, c.sleeps);
  const bool requestRefused = refused == "Start" || refused == "Control";
  // A plain refusal is followed by one more read, whose state is the result: {kStopped, kRunning}
  // gives SERVICE_RUNNING. A denial skips that read.
  const int readAfterward = requestRefused && !manager.denied ? 1 : 0;
  // Running at the second read makes 1 + 2 + 0 = 3 queries, a refused request 1 + 0 + 1 = 2, and a
  // denied one 1 + 0 + 0 = 1.
  EXPECT_EQ(manager.CountOf("QueryStatus"), 1 + c.sleeps + readAfterward)
      << "one read first, then one after each sleep, or one after a refused request";
  EXPECT_EQ(manager.CountOf(c.op == Operation::Start ? "Start" : "Control"), c.requestSent ? 1 : 0);
  EXPECT_EQ(manager.CountOf(c.op == Operation::Start ? "Control" : "Start"), 0);
  EXPECT_EQ(manager.OpenHandles(), 0u);
  EXPECT_EQ(manager.badCloses, 0);
  // A row may change the cursor or not, but a change must come as a pair: away from the default
  // and back to it.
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

// In these rows only a stopped service gets the request; running, pending, paused and unreadable
// come back with no sleep. The wait ends at SERVICE_RUNNING, at a stop for good, or at the tenth
// read, and that read's state is the result, even an error.
INSTANTIATE_TEST_SUITE_P(
    Start, ResultsOnEveryPath,
    testing::Values(
        PathCase{.what = "running already", .op = kStart, .reads = {kRunning},
                 .result = SERVICE_RUNNING, .sleeps = 0},
        PathCase{.what = "state unreadable", .op = kStart, .reads = {kUnreadable},
                 .result = STATE_ERROR, .sleeps = 0},
        PathCase{.what = "start pending", .op = kStart, .reads = {kStarting},
                 .result = SERVICE_START_PENDING, .sleeps = 0},
        PathCase{.what = "paused", .op = kStart, .reads = {kPaused},
                 .result = SERVICE_PAUSED, .sleeps = 0},
        PathCase{.what = "manager refused", .op = kStart, .reads = {kStopped},
                 .refused = "OpenManager", .result = SERVICE_STOPPED, .sleeps = 0},
        PathCase{.what = "service refused", .op = kStart, .reads = {kStopped},
                 .refused = "OpenService", .result = SERVICE_STOPPED, .sleeps = 0},
        PathCase{.what = "request refused, stopped after it", .op = kStart, .reads = {kStopped, kStopped},
                 .refused = "Start", .result = SERVICE_STOPPED, .sleeps = 0, .requestSent = true},
        PathCase{.what = "request refused, running after it", .op = kStart, .reads = {kStopped, kRunning},
                 .refused = "Start", .result = SERVICE_RUNNING, .sleeps = 0, .requestSent = true},
        PathCase{.what = "request refused, unreadable after it", .op = kStart, .reads = {kStopped, kUnreadable},
                 .refused = "Start", .result = STATE_ERROR, .sleeps = 0, .requestSent = true},
        PathCase{.what = "request denied for want of rights", .op = kStart, .reads = {kStopped},
                 .refused = "Start", .forWantOfRights = true, .result = SERVICE_STOPPED, .sleeps = 0, .requestSent = true},
        PathCase{.what = "failed at the first read", .op = kStart, .reads = {kStopped, kStoppedForGood},
                 .result = SERVICE_STOPPED, .sleeps = 1, .requestSent = true},
        PathCase{.what = "failed at the third read", .op = kStart, .reads = {kStopped, kStarting, kStarting, kStoppedForGood},
                 .result = SERVICE_STOPPED, .sleeps = 3, .requestSent = true},
        PathCase{.what = "stopped, not for good, waits on", .op = kStart, .reads = {kStopped, kStopped},
                 .result = SERVICE_STOPPED, .sleeps = 10, .requestSent = true},
        PathCase{.what = "running at the first read", .op = kStart, .reads = {kStopped, kRunning},
                 .result = SERVICE_RUNNING, .sleeps = 1, .requestSent = true},
        PathCase{.what = "running at the second read", .op = kStart, .reads = {kStopped, kStarting, kRunning},
                 .result = SERVICE_RUNNING, .sleeps = 2, .requestSent = true},
        PathCase{.what = "running at the tenth read", .op = kStart, .reads = FirstRepeatedLast(kStopped, kStarting, 9, kRunning),
                 .result = SERVICE_RUNNING, .sleeps = 10, .requestSent = true},
        PathCase{.what = "stays start pending", .op = kStart, .reads = {kStopped, kStarting},
                 .result = SERVICE_START_PENDING, .sleeps = 10, .requestSent = true},
        PathCase{.what = "error reads do not end the wait", .op = kStart, .reads = {kStopped, kUnreadable, kUnreadable, kRunning},
                 .result = SERVICE_RUNNING, .sleeps = 3, .requestSent = true},
        PathCase{.what = "tenth read an error", .op = kStart, .reads = FirstRepeatedLast(kStopped, kStarting, 9, kUnreadable),
                 .result = STATE_ERROR, .sleeps = 10, .requestSent = true},
        PathCase{.what = "stopped again at the tenth read", .op = kStart, .reads = FirstRepeatedLast(kStopped, kStarting, 9, kStopped),
                 .result = SERVICE_STOPPED, .sleeps = 10, .requestSent = true}),
    CaseName());

// Here only a running service gets the request, and the wait ends at the first SERVICE_STOPPED of
// either kind or at the tenth read. In "stopped at the seventh read", six reads of kStopping and
// then kStopped follow the request, hence seven sleeps.
INSTANTIATE_TEST_SUITE_P(
    Stop, ResultsOnEveryPath,
    testing::Values(
        PathCase{.what = "stopped already", .op = kStop, .reads = {kStopped},
                 .result = SERVICE_STOPPED, .sleeps = 0},
        PathCase{.what = "starting", .op = kStop, .reads = {kStarting},
                 .result = SERVICE_START_PENDING, .sleeps = 0},
        PathCase{.what = "state unreadable", .op = kStop, .reads = {kUnreadable},
                 .result = STATE_ERROR, .sleeps = 0},
        PathCase{.what = "manager refused all access", .op = kStop, .reads = {kRunning},
                 .refused = "OpenManager", .result = SERVICE_RUNNING, .sleeps = 0},
        PathCase{.what = "service refused", .op = kStop, .reads = {kRunning},
                 .refused = "OpenService", .result = SERVICE_RUNNING, .sleeps = 0},
        PathCase{.what = "control refused, still running", .op = kStop, .reads = {kRunning, kRunning},
                 .refused = "Control", .result = SERVICE_RUNNING, .sleeps = 0, .requestSent = true},
        PathCase{.what = "control refused, stopped after it", .op = kStop, .reads = {kRunning, kStopped},
                 .refused = "Control", .result = SERVICE_STOPPED, .sleeps = 0, .requestSent = true},
        PathCase{.what = "control refused, unreadable after it", .op = kStop, .reads = {kRunning, kUnreadable},
                 .refused = "Control", .result = STATE_ERROR, .sleeps = 0, .requestSent = true},
        PathCase{.what = "control denied for want of rights", .op = kStop, .reads = {kRunning},
                 .refused = "Control", .forWantOfRights = true, .result = SERVICE_RUNNING, .sleeps = 0, .requestSent = true},
        PathCase{.what = "stopped for good at the first read", .op = kStop, .reads = {kRunning, kStoppedForGood},
                 .result = SERVICE_STOPPED, .sleeps = 1, .requestSent = true},
        PathCase{.what = "stopped at the first read", .op = kStop, .reads = {kRunning, kStopped},
                 .result = SERVICE_STOPPED, .sleeps = 1, .requestSent = true},
        PathCase{.what = "stopped at the seventh read", .op = kStop, .reads = FirstRepeatedLast(kRunning, kStopping, 6, kStopped),
                 .result = SERVICE_STOPPED, .sleeps = 7, .requestSent = true},
        PathCase{.what = "still stopping", .op = kStop, .reads = {kRunning, kStopping},
                 .result = SERVICE_STOP_PENDING, .sleeps = 10, .requestSent = true},
        PathCase{.what = "running again at the tenth read", .op = kStop, .reads = FirstRepeatedLast(kRunning, kStopping, 9, kRunning),
                 .result = SERVICE_RUNNING, .sleeps = 10, .requestSent = true}),
    CaseName());

TEST(StartStopTest, StartSendsOneRequestThenSleepsBeforeEachRead) {
  FakeServiceManager manager;
  // Stopped, start pending, running: the first read comes before the request, so the two after it
  // give two sleeps.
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
  // Both rows take one sleep: start reads stopped then running, stop reads running then stopped.
  // The search for the last sleep below needs at least one.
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
    // Searching backwards from the request finds the nearest OpenService before it; a search from
    // the start would find the one made for the first state read.
    const auto openService = std::find_if(std::make_reverse_iterator(request), c.rend(),
                                          [](const Call& x) { return x.what == "OpenService"; });
    ASSERT_NE(openService, c.rend());
    EXPECT_EQ(openService->value, e.serviceAccess);
    // An OpenService call holds the manager's handle in `handle` and the new one in `opened`, so
    // this follows the request's service back to the connection it was opened through.
    const auto openManager = std::find_if(c.begin(), c.end(), [&](const Call& x) { return x.opened == openService->handle; });
    ASSERT_NE(openManager, c.end());
    EXPECT_EQ(openManager->value, e.managerAccess);

    // Matching on the handle tells the request's closes from those of the reads. A close that
    // never happened gives end(), and one of the last two comparisons then fails.
    const auto closeService = std::find(c.begin(), c.end(), Call{"Close", "pg", 0, openService->opened});
    const auto closeManager = std::find(c.begin(), c.end(), Call{"Close", "", 0, openService->handle});
    // base() of a reverse iterator points one past its element, so one back is the sleep itself as
    // a forward iterator, which the comparisons need.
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
    // Appending a char keeps a NUL inside the string: the name has 12 characters whichever control
    // character it holds, where a C string would end after 10.
    const std::string name = std::string("kv-sleeper") + control + "x";
    // Each state is one in which the operation would go ahead: a stopped service to start, a
    // running one to stop. Without the name check the call list would not be empty.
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
      // Sleeps and cursor changes are recorded in the same list, so an empty one shows that the
      // wait was never entered either.
      EXPECT_TRUE(manager.calls.empty()) << what << " with character " << int(control);
    }
  }
}
