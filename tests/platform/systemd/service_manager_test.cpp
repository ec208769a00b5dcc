#include "platform/systemd/service_manager_linux.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

#include "service/service_list.h"
#include "service/service_state.h"
#include "service/start_stop.h"
#include "support/case_name.h"
#include "support/real_waiting.h"
#include "support/ordinary_user.h"
#include "support/systemd_sandbox.h"

namespace {

namespace scm = platform::scm;
using Names = std::vector<std::string>;


class SystemdTest : public testing::Test {
 protected:
  SystemdSandbox sandbox;
  platform::SystemdServiceManager manager{{sandbox.ManagerRoot()}};

  void SetUp() override {
    if (!sandbox.Ready()) GTEST_SKIP() << "systemd sandbox: " << sandbox.Reason();
    sandbox.Reset({"kv-sleeper.service", "kv-postgresql.service", "kv-slow-start.service", "kv-slow-stop.service",
                   "kv-fails.service", "kv-slow-reload.service", "kv-starts-in-3s.service"});
  }

  ServiceState State(const std::string& name) { return GetServiceState(manager, name); }
  // Whether reads give `expected` within `seconds`.
  bool StateWithin(const std::string& name, ServiceState expected, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (State(name) != expected)
      if (std::chrono::steady_clock::now() > deadline) return false;
      else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return true;
  }
};

TEST_F(SystemdTest, StatesFollowTheUnits) {
  EXPECT_EQ(State("kv-sleeper"), SERVICE_STOPPED);
  ASSERT_TRUE(sandbox.Call("StartUnit", "kv-sleeper.service"));
  ASSERT_TRUE(sandbox.WaitForState("kv-sleeper.service", "active"));
  EXPECT_EQ(State("kv-sleeper"), SERVICE_RUNNING);
  EXPECT_EQ(State("kv-sleeper.service"), SERVICE_RUNNING) << "the full unit name is taken too";

  ASSERT_TRUE(sandbox.Call("StartUnit", "kv-slow-start.service"));
  ASSERT_TRUE(sandbox.WaitForState("kv-slow-start.service", "activating"));
  EXPECT_EQ(State("kv-slow-start"), SERVICE_START_PENDING);
  sandbox.Call("StopUnit", "kv-slow-start.service");

  ASSERT_TRUE(sandbox.Call("StartUnit", "kv-slow-stop.service"));
  ASSERT_TRUE(sandbox.WaitForState("kv-slow-stop.service", "active"));
  ASSERT_TRUE(sandbox.Call("StopUnit", "kv-slow-stop.service"));
  ASSERT_TRUE(sandbox.WaitForState("kv-slow-stop.service", "deactivating"));
  EXPECT_EQ(State("kv-slow-stop"), SERVICE_STOP_PENDING);
  sandbox.Call("KillUnit", "kv-slow-stop.service");

  sandbox.Call("StartUnit", "kv-fails.service");
  ASSERT_TRUE(sandbox.WaitForState("kv-fails.service", "failed"));
  EXPECT_EQ(State("kv-fails"), SERVICE_STOPPED);
}

TEST_F(SystemdTest, AReloadingUnitRuns) {
  ASSERT_TRUE(sandbox.Call("StartUnit", "kv-slow-reload.service"));
  ASSERT_TRUE(sandbox.WaitForState("kv-slow-reload.service", "active"));
  ASSERT_TRUE(sandbox.Call("ReloadUnit", "kv-slow-reload.service"));
  ASSERT_TRUE(sandbox.WaitForState("kv-slow-reload.service", "reloading"));
  EXPECT_EQ(State("kv-slow-reload"), SERVICE_RUNNING);
}

// Every path of the operations closes what it opened, in the backend itself.
TEST_F(SystemdTest, ManyRoundsLeaveNoHandleOpen) {
  ASSERT_TRUE(sandbox.Call("StartUnit", "kv-sleeper.service"));
  ASSERT_TRUE(sandbox.WaitForState("kv-sleeper.service", "active"));
  for (int round = 0; round < 500; ++round) {
    EXPECT_EQ(State("kv-sleeper"), SERVICE_RUNNING);
    EXPECT_EQ(State("kv-missing"), STATE_ERROR);
  }
  Names list;
  EXPECT_TRUE(FillServiceList(manager, "", scm::kTypeWin32, scm::kStateAll, list));
  RealWaiting waiting;
  EXPECT_EQ(StartServiceAndWait(manager, waiting, "kv-sleeper"), SERVICE_RUNNING) << "already running";
  EXPECT_EQ(StopServiceAndWait(manager, waiting, "kv-sleeper"), SERVICE_STOPPED);
  EXPECT_EQ(manager.OpenHandles(), 0u);
}

// systemd sends no signal when it freezes or thaws a unit: the manager
// sees it at its next look, within a second, and the first read of a
// frozen unit sees it at once.
TEST_F(SystemdTest, FrozenUnitIsPaused) {
  ASSERT_TRUE(sandbox.Call("StartUnit", "kv-sleeper.service"));
  ASSERT_TRUE(sandbox.WaitForState("kv-sleeper.service", "active"));
  if (!sandbox.Call("FreezeUnit", "kv-sleeper.service")) GTEST_SKIP() << "the cgroup freezer does not work here";
  EXPECT_EQ(State("kv-sleeper"), SERVICE_PAUSED);
  ASSERT_TRUE(sandbox.Call("ThawUnit", "kv-sleeper.service"));
  EXPECT_TRUE(StateWithin("kv-sleeper", SERVICE_RUNNING, 1.5)) << "the thaw was not seen within a look";
  ASSERT_TRUE(sandbox.Call("FreezeUnit", "kv-sleeper.service"));
  EXPECT_TRUE(StateWithin("kv-sleeper", SERVICE_PAUSED, 1.5)) << "the freeze was not seen within a look";
  sandbox.Call("ThawUnit", "kv-sleeper.service");
}

TEST_F(SystemdTest, NamesThatOpenNoUnitGiveError) {
  const Names names{"kv-missing", "", "kv-sleeper/../kv-sleeper", "two words", "kv-template@",
                    "kv-\"quoted\"", std::string(300, 'k'), "überwachung", ".."};
  for (const auto& name : names)
    EXPECT_EQ(State(name), STATE_ERROR) << name;
}

TEST_F(SystemdTest, StartAndStopPostgresWithRealWaits) {
  ASSERT_EQ(State("kv-postgresql"), SERVICE_STOPPED);
  RealWaiting waiting;
  EXPECT_EQ(StartServiceAndWait(manager, waiting, "kv-postgresql"), SERVICE_RUNNING);
  EXPECT_GE(waiting.sleeps, 1);
  EXPECT_TRUE(sandbox.PostgresAccepts());

  waiting.sleeps = 0;
  EXPECT_EQ(StopServiceAndWait(manager, waiting, "kv-postgresql"), SERVICE_STOPPED);
  EXPECT_GE(waiting.sleeps, 1);
  EXPECT_FALSE(sandbox.PostgresAccepts());
}

TEST_F(SystemdTest, ListHoldsEachServiceOnceByItsShortName) {
  Names list{"kept"};
  EXPECT_TRUE(FillServiceList(manager, "", scm::kTypeWin32, scm::kStateAll, list));
  EXPECT_EQ(list.front(), "kept");
  for (const char* name : {"kv-postgresql", "kv-sleeper", "kv-slow-start", "kv-fails", "dbus"})
    EXPECT_EQ(std::count(list.begin(), list.end(), name), 1) << name;
  for (const auto& name : list) {
    EXPECT_EQ(name.find(".service"), std::string::npos) << name;
    EXPECT_EQ(name.find("@"), std::string::npos) << "a template is listed: " << name;
  }
}

TEST_F(SystemdTest, ListFollowsTheStateFilter) {
  ASSERT_TRUE(sandbox.Call("StartUnit", "kv-sleeper.service"));
  ASSERT_TRUE(sandbox.WaitForState("kv-sleeper.service", "active"));
  sandbox.Call("StopUnit", "kv-postgresql.service");
  Names active, inactive, wrongType;
  FillServiceList(manager, "", scm::kTypeWin32, scm::kStateActive, active);
  FillServiceList(manager, "", scm::kTypeWin32, scm::kStateInactive, inactive);
  FillServiceList(manager, "", 0x1, scm::kStateAll, wrongType);  // kernel drivers: none here
  const auto has = [](const Names& n, const char* name) { return std::count(n.begin(), n.end(), name) == 1; };
  EXPECT_TRUE(has(active, "kv-sleeper"));
  EXPECT_FALSE(has(inactive, "kv-sleeper"));
  EXPECT_TRUE(has(inactive, "kv-postgresql"));
  EXPECT_FALSE(has(active, "kv-postgresql"));
  EXPECT_TRUE(wrongType.empty());
}

TEST_F(SystemdTest, OrdinaryUserReadsButMayNotStartOrStop) {
  ASSERT_TRUE(sandbox.Call("StartUnit", "kv-sleeper.service"));
  ASSERT_TRUE(sandbox.WaitForState("kv-sleeper.service", "active"));
  sandbox.Call("StopUnit", "kv-postgresql.service");
  ASSERT_TRUE(sandbox.WaitForState("kv-postgresql.service", "inactive"));

  const int result = RunAsOrdinaryUser([] {
    platform::SystemdServiceManager own;
    RealWaiting waiting;
    if (GetServiceState(own, "kv-sleeper") != SERVICE_RUNNING) return 10;
    if (StartServiceAndWait(own, waiting, "kv-postgresql") != SERVICE_STOPPED) return 11;
    if (StopServiceAndWait(own, waiting, "kv-sleeper") != SERVICE_RUNNING) return 12;
    return waiting.sleeps == 0 ? 0 : 13;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(sandbox.ActiveState("kv-postgresql.service"), "inactive") << "a start was sent";
  EXPECT_EQ(sandbox.ActiveState("kv-sleeper.service"), "active") << "a stop was sent";
}

// The manager keeps its bus connection between calls; when the bus restarts
// under it, reads fail until systemd is on the new bus, and follow the
// service again from then on.
TEST_F(SystemdTest, FollowsTheServiceAgainAfterTheBusRestarts) {
  ASSERT_TRUE(sandbox.Call("StartUnit", "kv-sleeper.service"));
  ASSERT_TRUE(sandbox.WaitForState("kv-sleeper.service", "active"));
  ASSERT_EQ(State("kv-sleeper"), SERVICE_RUNNING);
  const std::string oldBus = sandbox.MainPid("dbus.service");
  sandbox.Call("RestartUnit", "dbus.service");
  for (int i = 0; i < 100 && (sandbox.MainPid("dbus.service") == oldBus || sandbox.MainPid("dbus.service").empty()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_NE(sandbox.MainPid("dbus.service"), oldBus) << "the bus did not restart";
  EXPECT_TRUE(StateWithin("kv-sleeper", SERVICE_RUNNING, 3)) << "not followed again within three seconds";
}

// What happens to the system while a Start waits, from another thread.
struct Upset {
  const char* what;
  std::function<void(const SystemdSandbox&)> act;
  friend void PrintTo(const Upset& upset, std::ostream* os) { *os << upset.what; }
};

class StartThroughUpsetTest : public SystemdTest, public testing::WithParamInterface<Upset> {};

// A reply that comes late, or a bus that goes and comes back, is no reason
// to report a unit that started as not running.
TEST_P(StartThroughUpsetTest, ReportsTheUnitRunningOnceItRuns) {
  RealWaiting waiting;
  std::thread upset([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    GetParam().act(sandbox);
  });
  const ServiceState result = StartServiceAndWait(manager, waiting, "kv-starts-in-3s");
  upset.join();
  ASSERT_EQ(sandbox.ActiveState("kv-starts-in-3s.service"), "active") << "the unit did not start";
  EXPECT_EQ(result, SERVICE_RUNNING) << "after " << waiting.sleeps << " waits";
}

INSTANTIATE_TEST_SUITE_P(
    Upsets, StartThroughUpsetTest,
    testing::Values(Upset{"systemd_stopped_for_two_seconds",
                          [](const SystemdSandbox& sandbox) {
                            kill(sandbox.SystemdPid(), SIGSTOP);
                            std::this_thread::sleep_for(std::chrono::seconds(2));
                            kill(sandbox.SystemdPid(), SIGCONT);
                          }},
                    Upset{"the_bus_daemon_restarted",
                          [](const SystemdSandbox& sandbox) { sandbox.Call("RestartUnit", "dbus.service"); }}),
    [](const auto& info) { return std::string(info.param.what); });

// A blocking call handles the bus itself, and its wait may take in a
// signal that came meanwhile. The program body handles the bus only when
// the backend's descriptor is readable, and the status monitor's tick reads
// the followed state a second later at most: that read must show it.
class ChangeDuringABlockingCallTest : public SystemdTest {
 protected:
  // The program body until the next tick, then the tick's read.
  std::optional<ServiceState> ReadAtTheNextTick(const std::string& name) {
    platform::EventSource& events = *manager.Events();
    const auto tick = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (auto now = std::chrono::steady_clock::now(); now < tick; now = std::chrono::steady_clock::now()) {
      pollfd descriptor{events.Descriptor(), POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(tick - now).count();
      if (::poll(&descriptor, 1, static_cast<int>(left) + 1) > 0) events.Process();
    }
    return FollowedServiceState(manager, name);
  }
};

// kv-sleeper is started from outside just before Options builds its list,
// so that its signals come while the list's calls wait, with no traffic
// after them. (A running unit's end would wake the program body anyway:
// its control group is watched.)
TEST_F(ChangeDuringABlockingCallTest, TheNextTickShowsAStartDuringTheServiceList) {
  ASSERT_TRUE(StateWithin("kv-sleeper", SERVICE_STOPPED, 5));
  ASSERT_EQ(ReadAtTheNextTick("kv-sleeper"), SERVICE_STOPPED);
  ASSERT_TRUE(sandbox.Call("StartUnit", "kv-sleeper.service"));
  ASSERT_TRUE(sandbox.WaitForState("kv-sleeper.service", "active"));
  Names list;
  ASSERT_TRUE(FillServiceList(manager, "", scm::kTypeWin32, scm::kStateAll, list));
  ASSERT_EQ(sandbox.ActiveState("kv-sleeper.service"), "active");
  EXPECT_EQ(ReadAtTheNextTick("kv-sleeper"), SERVICE_RUNNING) << "the start stayed unhandled";
}

// How a run ended, seen by the followed state as the program body handles
// the bus: once, with its reason, also when systemd restarts the unit by
// itself (which counts the restart once more in NRestarts).
struct EndCase {
  const char* what;
  const char* unit;
  int signal;  // sent to the main process by systemd's KillUnit; 0: stopped from outside
  const char* reason;
  bool runsAgain;
};

class RunEndsTest : public ChangeDuringABlockingCallTest, public testing::WithParamInterface<EndCase> {
 protected:
  // Handles the bus as the program body does until `done`, at most 15 s.
  bool HandleUntil(const std::function<bool()>& done) {
    platform::EventSource& events = *manager.Events();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd descriptor{events.Descriptor(), POLLIN, 0};
      if (::poll(&descriptor, 1, 100) > 0) events.Process();
    }
    return true;
  }
  FollowedRead Read() { return FollowService(manager, GetParam().unit); }
};

TEST_P(RunEndsTest, CountsEachEndWithItsReason) {
  const auto& c = GetParam();
  sandbox.Reset({"kv-exits.service", "kv-restarts.service"});
  const std::string unit = std::string(c.unit) + ".service";
  ASSERT_TRUE(sandbox.Call("StartUnit", unit));
  ASSERT_TRUE(HandleUntil([&] { return Read().state == SERVICE_RUNNING; }));
  const std::uint64_t before = Read().ends.count;

  const std::string kill = "busctl call org.freedesktop.systemd1 /org/freedesktop/systemd1 "
                           "org.freedesktop.systemd1.Manager KillUnit ssi " + unit + " main " +
                           std::to_string(c.signal) + " >/dev/null";
  ASSERT_TRUE(c.signal ? std::system(kill.c_str()) == 0 : sandbox.Call("StopUnit", unit));
  ASSERT_TRUE(HandleUntil([&] { return Read().ends.count > before; })) << "no end seen";
  if (c.runsAgain) {
    ASSERT_TRUE(sandbox.WaitForState(unit, "active", 15));
    ASSERT_TRUE(HandleUntil([&] { return Read().state == SERVICE_RUNNING; }));
  } else {
    ASSERT_TRUE(HandleUntil([&] { return Read().state == SERVICE_STOPPED; }));
  }
  const FollowedRead read = Read();
  EXPECT_EQ(read.ends.count, before + 1);
  EXPECT_EQ(read.ends.lastReason, c.reason);
  sandbox.Reset({"kv-exits.service", "kv-restarts.service"});
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RunEndsTest,
    testing::Values(EndCase{"killed", "kv-sleeper", SIGKILL, "killed by signal KILL", false},
                    EndCase{"an exit status", "kv-exits", SIGUSR1, "exited with status 3", false},
                    EndCase{"stopped from outside", "kv-sleeper", 0, "", false},
                    EndCase{"restarted by systemd", "kv-restarts", SIGKILL, "killed by signal KILL", true}),
    CaseName());

TEST(SystemdWithoutBusTest, NoBusGivesErrorAndAnEmptyList) {
  const char* saved = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  const std::string old = saved ? saved : "";
  ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/kestrivane-bus", 1);
  platform::SystemdServiceManager manager;
  EXPECT_EQ(GetServiceState(manager, "postgresql"), STATE_ERROR);
  Names list;
  EXPECT_FALSE(FillServiceList(manager, "", scm::kTypeWin32, scm::kStateAll, list));
  EXPECT_TRUE(list.empty());
  if (saved)
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", old.c_str(), 1);
  else
    ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

TEST_F(SystemdTest, OnlyThisComputersManagerOpens) {
  EXPECT_EQ(manager.OpenManager("db-host", scm::kManagerConnect), 0u);
  Names list;
  EXPECT_FALSE(FillServiceList(manager, "db-host", scm::kTypeWin32, scm::kStateAll, list));
}

}  // namespace
