// The service operations over the real Service Control Manager, here Wine's,
// with test services of our own installed for the run.
#include "platform/windows/service_manager_windows.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "service/service_list.h"
#include "service/service_state.h"
#include "service/start_stop.h"
#include "support/real_waiting.h"
#include "support/windows/test_services.h"

namespace {

namespace scm = platform::scm;


// The three services are installed once and shared by the tests of the suite, so a test that
// starts one has to leave it stopped: others expect to find it in that state. The manager and the
// waiting are made anew for each test, so the count of sleeps does not carry over.
class WindowsServiceTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    quick = new InstalledTestService("kv-quick", "Kestrivane quick test service", 0, 0);
    // Takes 1.5 s to start and 1.5 s to stop, long enough for a test to catch the pending states.
    // The failing service has -1 in the place of the start time and stops with its own code 1.
    slow = new InstalledTestService("kv-slow", "Kestrivane slow test service", 1500, 1500);
    failing = new InstalledTestService("kv-failing", "Kestrivane failing test service", -1, 0);
  }
  static void TearDownTestSuite() {
    delete quick;
    delete slow;
    delete failing;
  }
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a machine that refuses the
    // installation gives this message and not a string of wrong states.
    ASSERT_TRUE(quick->Installed() && slow->Installed() && failing->Installed())
        << "could not install the test services";
  }

  // Pointers, so that the services are installed when the suite begins and not with the program's
  // static objects before main.
  static InstalledTestService* quick;
  static InstalledTestService* slow;
  static InstalledTestService* failing;
  platform::WindowsServiceManager manager;
  RealWaiting waiting;
};

InstalledTestService* WindowsServiceTest::quick = nullptr;
InstalledTestService* WindowsServiceTest::slow = nullptr;
InstalledTestService* WindowsServiceTest::failing = nullptr;

TEST_F(WindowsServiceTest, StartAndStopWithRealWaits) {
  ASSERT_EQ(GetServiceState(manager, "kv-quick"), SERVICE_STOPPED);
  EXPECT_EQ(StartServiceAndWait(manager, waiting, "kv-quick"), SERVICE_RUNNING);
  // The wait sleeps before it reads the state again, so even a service that starts at once costs
  // one sleep.
  EXPECT_GE(waiting.sleeps, 1);
  const int sleeps = waiting.sleeps;
  EXPECT_EQ(GetServiceState(manager, "kv-quick"), SERVICE_RUNNING);
  EXPECT_EQ(StartServiceAndWait(manager, waiting, "kv-quick"), SERVICE_RUNNING) << "already running";
  EXPECT_EQ(waiting.sleeps, sleeps) << "no wait when already running";
  EXPECT_EQ(StopServiceAndWait(manager, waiting, "kv-quick"), SERVICE_STOPPED);
  EXPECT_EQ(GetServiceState(manager, "kv-quick"), SERVICE_STOPPED);
}

// Starts and stops through the manager directly, since StartServiceAndWait would sleep through the
// state to be seen. The reads come 300 ms into the start, still pending, then at about 2300 ms,
// past the 1.5 s it takes, and again 300 ms into the stop.
TEST_F(WindowsServiceTest, PendingStatesShowWhileTheServiceTakesItsTime) {
  const auto managerHandle = manager.OpenManager("", scm::kManagerAllAccess);
  // One handle serves both requests: for a service, generic execute includes the rights to start
  // and to stop.
  const auto service = manager.OpenService(managerHandle, "kv-slow", scm::kGenericExecute);
  ASSERT_TRUE(manager.Start(service));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(GetServiceState(manager, "kv-slow"), SERVICE_START_PENDING);
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  EXPECT_EQ(GetServiceState(manager, "kv-slow"), SERVICE_RUNNING);
  platform::ServiceStatus status;
  ASSERT_TRUE(manager.Control(service, scm::kControlStop, status));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(GetServiceState(manager, "kv-slow"), SERVICE_STOP_PENDING);
  manager.Close(service);
  manager.Close(managerHandle);
  // The wait reads once a second until the service has stopped.
  EXPECT_EQ(StopServiceAndWait(manager, waiting, "kv-slow"), SERVICE_STOP_PENDING) << "not running: left alone";
  // With no stop to request, the call gives back the pending state it read, without a sleep.
  EXPECT_EQ(waiting.sleeps, 0);
  // With the 300 ms above this passes the 1.5 s that the stop takes, so the service is stopped for
  // the tests that follow.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(GetServiceState(manager, "kv-slow"), SERVICE_STOPPED);
}

TEST_F(WindowsServiceTest, StartWaitsThroughStartPending) {
  EXPECT_EQ(StartServiceAndWait(manager, waiting, "kv-slow"), SERVICE_RUNNING);
  EXPECT_GE(waiting.sleeps, 2) << "start pending for 1.5 s: running at the second read at the soonest";
  EXPECT_EQ(StopServiceAndWait(manager, waiting, "kv-slow"), SERVICE_STOPPED);
}

// A service that stopped with an exit code as it started has failed: the
// wait ends at the read that sees it, not after the tenth.
TEST_F(WindowsServiceTest, AStartThatFailsEndsTheWaitAtTheReadThatSeesIt) {
  EXPECT_EQ(StartServiceAndWait(manager, waiting, "kv-failing"), SERVICE_STOPPED);
  EXPECT_EQ(waiting.sleeps, 1);
}

// The monitor's read says how a stopped service's run ended, from the same
// query as its state: the service's own code, which has no text.
TEST_F(WindowsServiceTest, AFailedServiceSaysHowItsRunEnded) {
  // Started here, so that the exit codes read next come from this run, whichever tests ran before.
  ASSERT_EQ(StartServiceAndWait(manager, waiting, "kv-failing"), SERVICE_STOPPED);
  const FollowedRead read = FollowService(manager, "kv-failing");
  EXPECT_EQ(read.state, SERVICE_STOPPED);
  EXPECT_EQ(read.ends.lastReason, "exited with the service's own code 1");
}

// A system code has the system's text; the text of a clean end is none.
TEST(ServiceExitTextTest, GivesTheSystemsTextForACode) {
  platform::ServiceExitText text;
  const std::string denied = text.ReasonFor(5, 0);  // ERROR_ACCESS_DENIED
  // A search with rfind at position 0 matches only at the beginning. The text after the prefix
  // comes from the system and can vary with its language, so the next check asks only that there
  // is some.
  EXPECT_EQ(denied.rfind("failed with code 5: ", 0), 0u) << denied;
  EXPECT_GT(denied.size(), std::string("failed with code 5: ").size()) << denied;
  EXPECT_EQ(text.ReasonFor(5, 0), denied) << "asked again";
  EXPECT_EQ(text.ReasonFor(0, 0), "");
}

// STATE_ERROR is none of the Windows service states, which run from 1 to 7, so a failed read
// cannot be taken for a stopped service.
TEST_F(WindowsServiceTest, MissingOrEmptyNameGivesError) {
  EXPECT_EQ(GetServiceState(manager, "kv-no-such-service"), STATE_ERROR);
  EXPECT_EQ(GetServiceState(manager, ""), STATE_ERROR);
}

TEST_F(WindowsServiceTest, ListHoldsTheServiceNameNotTheDisplayName) {
  // The entry shows that the fill appends. The checks count single names and do not compare the
  // whole list, because the machine's own services are in it too.
  std::vector<std::string> list{"kept"};
  EXPECT_TRUE(FillServiceList(manager, "", scm::kTypeWin32, scm::kStateAll, list));
  EXPECT_EQ(list.front(), "kept");
  EXPECT_EQ(std::count(list.begin(), list.end(), "kv-quick"), 1);
  EXPECT_EQ(std::count(list.begin(), list.end(), "kv-slow"), 1);
  EXPECT_EQ(std::count(list.begin(), list.end(), "Kestrivane quick test service"), 0);
  std::vector<std::string> active;
  FillServiceList(manager, "", scm::kTypeWin32, scm::kStateActive, active);
  EXPECT_EQ(std::count(active.begin(), active.end(), "kv-quick"), 0) << "a stopped service is not active";
}

// The letter ü is two bytes in UTF-8 and one unit in UTF-16. Finding the service by name tests the
// conversion on the way in, and the list tests it on the way back.
TEST_F(WindowsServiceTest, NamesCrossTheApiAsUtf16) {
  InstalledTestService accented("kv-überwachung", "Überwachung", 0, 0);
  ASSERT_TRUE(accented.Installed());
  EXPECT_EQ(GetServiceState(manager, "kv-überwachung"), SERVICE_STOPPED);
  std::vector<std::string> list;
  FillServiceList(manager, "", scm::kTypeWin32, scm::kStateAll, list);
  EXPECT_EQ(std::count(list.begin(), list.end(), "kv-überwachung"), 1);
}

}  // namespace
