// The state that the systemd backend follows by signals, and what it reads
// when asked, against what a direct query gives, on the real sandboxed
// systemd: a random walk through what can happen to a unit and to systemd
// itself, at full speed and with systemd held to a small share of a core.
// The seed is printed;
//   KESTRIVANE_SEED=N   replays a walk,  KESTRIVANE_STEPS=N   sets its length.
#include <signal.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <thread>

#include "platform/systemd/service_manager_linux.h"
#include "platform/systemd/states.h"
#include "service/service_state.h"
#include "service/start_stop.h"
#include "support/slowed_process.h"
#include "support/systemd_sandbox.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr char kUnit[] = "kv-walk.service";
constexpr char kUnitText[] = "[Unit]\nDescription=A unit the walk changes\n\n[Service]\nExecStart=/bin/sleep infinity\n";

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A plain connection of its own that asks systemd every time, as the
// backend did before it followed signals: LoadUnit, LoadState, ActiveState
// and, for a running unit, FreezerState.
class DirectQuery {
 public:
  DirectQuery() {
    // A slowed systemd takes its time.
    if (sd_bus_open_system(&bus_) >= 0) sd_bus_set_method_call_timeout(bus_, 60'000'000);
  }
  ~DirectQuery() { sd_bus_flush_close_unref(bus_); }

  ServiceState State(const std::string& unit) {
    sd_bus_message* reply = nullptr;
    const char* path = nullptr;
    if (sd_bus_call_method(bus_, "org.freedesktop.systemd1", "/org/freedesktop/systemd1",
                           "org.freedesktop.systemd1.Manager", "LoadUnit", nullptr, &reply, "s", unit.c_str()) < 0)
      return STATE_ERROR;
    std::string object = sd_bus_message_read(reply, "o", &path) >= 0 ? path : "";
    sd_bus_message_unref(reply);
    const std::string load = Property(object, "LoadState");
    if (load.empty() || load == "not-found") return STATE_ERROR;
    const std::string active = Property(object, "ActiveState");
    const auto code =
        platform::SystemdStateCode(active, platform::SystemdUnitRuns(active) ? Property(object, "FreezerState") : "");
    return code == 0 ? STATE_ERROR : static_cast<ServiceState>(code);
  }

  // systemd's manager: a method with the unit, and "replace" where it takes a mode.
  bool Call(const std::string& method, const std::string& unit = "") {
    const bool withMode = method == "StartUnit" || method == "StopUnit";
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int r;
    if (withMode)
      r = sd_bus_call_method(bus_, kSystemd, kPath, kManager, method.c_str(), &error, nullptr, "ss", unit.c_str(),
                             "replace");
    else if (method == "KillUnit")
      r = sd_bus_call_method(bus_, kSystemd, kPath, kManager, method.c_str(), &error, nullptr, "ssi", unit.c_str(),
                             "all", SIGKILL);
    else if (unit.empty())
      r = sd_bus_call_method(bus_, kSystemd, kPath, kManager, method.c_str(), &error, nullptr, "");
    else
      r = sd_bus_call_method(bus_, kSystemd, kPath, kManager, method.c_str(), &error, nullptr, "s", unit.c_str());
    sd_bus_error_free(&error);
    return r >= 0;
  }

  // daemon-reexec: systemd never answers it; it leaves the bus and comes back.
  bool Reexecute() {
    const std::string before = Owner();
    sd_bus_message* call = nullptr;
    sd_bus_message_new_method_call(bus_, &call, kSystemd, kPath, kManager, "Reexecute");
    sd_bus_message_set_expect_reply(call, 0);
    sd_bus_send(bus_, call, nullptr);
    sd_bus_message_unref(call);
    sd_bus_flush(bus_);
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
      const std::string now = Owner();
      if (!now.empty() && now != before && Answers()) return true;
      Pause(20);
    }
    return false;
  }

 private:
  static constexpr const char* kSystemd = "org.freedesktop.systemd1";
  static constexpr const char* kPath = "/org/freedesktop/systemd1";
  static constexpr const char* kManager = "org.freedesktop.systemd1.Manager";

  std::string Property(const std::string& object, const char* name) {
    if (object.empty()) return {};
    char* value = nullptr;
    if (sd_bus_get_property_string(bus_, kSystemd, object.c_str(), "org.freedesktop.systemd1.Unit", name, nullptr,
                                   &value) < 0)
      return {};
    std::string result(value);
    free(value);
    return result;
  }

  bool Answers() {
    char* version = nullptr;
    const bool answered =
        sd_bus_get_property_string(bus_, kSystemd, kPath, kManager, "Version", nullptr, &version) >= 0;
    free(version);
    return answered;
  }

  std::string Owner() {
    sd_bus_message* reply = nullptr;
    const char* owner = nullptr;
    std::string result;
    if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "GetNameOwner", nullptr, &reply, "s", kSystemd) >= 0 &&
        sd_bus_message_read(reply, "s", &owner) >= 0)
      result = owner;
    sd_bus_message_unref(reply);
    return result;
  }

  sd_bus* bus_ = nullptr;
};

class MirrorWalkTest : public testing::Test {
 protected:
  SystemdSandbox sandbox;
  std::unique_ptr<DirectQuery> direct;
  std::unique_ptr<platform::SystemdServiceManager> manager;
  std::filesystem::path file;

  void SetUp() override {
    if (!sandbox.Ready()) GTEST_SKIP() << "systemd sandbox: " << sandbox.Reason();
    direct = std::make_unique<DirectQuery>();
    file = std::filesystem::path(sandbox.UnitsFolder()) / kUnit;
    Install();
    ASSERT_TRUE(direct->Call("Reload"));
    manager = std::make_unique<platform::SystemdServiceManager>();
  }
  void TearDown() override {
    if (!direct) return;
    if (sandbox.SystemdPid()) kill(sandbox.SystemdPid(), SIGCONT);
    direct->Call("ThawUnit", kUnit);
    direct->Call("KillUnit", kUnit);
    direct->Call("StopUnit", kUnit);
    std::filesystem::remove(file);
    direct->Call("Reload");
    direct->Call("ResetFailedUnit", kUnit);
  }

  // What the status monitor shows, as the program reads it: the backend
  // handles what arrived, then answers from what it follows.
  static std::optional<ServiceState> Peek(platform::SystemdServiceManager& services) {
    services.Events()->Process();
    return FollowedServiceState(services, "kv-walk");
  }
  // The followed state once the backend knows it, waiting for its answer
  // up to `seconds`; 0, which no read gives, when it did not come.
  ServiceState Followed(double seconds = 10) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      if (const auto state = Peek(*manager)) return *state;
      if (Clock::now() > deadline) return 0;
      Pause(10);
    }
  }
  // What a command reads: systemd asked now.
  ServiceState Asked() { return GetServiceState(*manager, "kv-walk"); }

  void Install() {
    std::filesystem::remove(file);
    std::ofstream(file) << kUnitText;
  }
  void Mask() {
    std::filesystem::remove(file);
    std::filesystem::create_symlink("/dev/null", file);
  }
};

// A read between two direct queries gives one of them (when both agree,
// that one).
::testing::AssertionResult Sandwiched(ServiceState before, ServiceState followed, ServiceState after) {
  if (followed == before || followed == after) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "direct " << int(before) << ", followed " << int(followed) << ", direct "
                                       << int(after);
}

// How fast systemd runs during a walk.
struct Pace {
  const char* name;
  int percentOfACore;  // 0: as fast as it can
  int steps;           // unless KESTRIVANE_STEPS says otherwise
  friend void PrintTo(const Pace& pace, std::ostream* os) { *os << pace.name; }
};

class MirrorWalk : public MirrorWalkTest, public testing::WithParamInterface<Pace> {};

TEST_P(MirrorWalk, FollowedAndAskedStatesAreWhatADirectQueryGives) {
  const Pace& pace = GetParam();
  std::unique_ptr<SlowedProcess> slowed;
  if (pace.percentOfACore > 0) {
    slowed = std::make_unique<SlowedProcess>(sandbox.SystemdPid(), pace.percentOfACore);
    if (!slowed->Slowed()) GTEST_SKIP() << "systemd cannot be slowed here: " << slowed->Reason();
  }
  const char* seedText = std::getenv("KESTRIVANE_SEED");
  const char* stepsText = std::getenv("KESTRIVANE_STEPS");
  const unsigned seed = seedText ? std::strtoul(seedText, nullptr, 10) : std::random_device()();
  const int steps = stepsText ? std::atoi(stepsText) : pace.steps;
  std::printf("walk seed %u, %d steps (KESTRIVANE_SEED=%u replays it)\n", seed, steps, seed);
  std::mt19937 random(seed);
  const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  const auto reloadOrNot = [&] { return chance(50) && direct->Call("Reload"); };

  const std::vector<std::pair<const char*, std::function<bool()>>> moves = {
      {"start", [&] { return direct->Call("StartUnit", kUnit); }},
      {"start", [&] { return direct->Call("StartUnit", kUnit); }},
      {"start", [&] { return direct->Call("StartUnit", kUnit); }},
      {"stop", [&] { return direct->Call("StopUnit", kUnit); }},
      {"kill", [&] { return direct->Call("KillUnit", kUnit); }},
      {"freeze", [&] { return direct->Call("FreezeUnit", kUnit); }},
      {"thaw", [&] { return direct->Call("ThawUnit", kUnit); }},
      {"daemon-reload", [&] { return direct->Call("Reload"); }},
      {"mask", [&] { Mask(); return reloadOrNot(); }},
      {"remove", [&] { std::filesystem::remove(file); return reloadOrNot(); }},
      {"install", [&] { Install(); return reloadOrNot(); }},
      {"install", [&] { Install(); return reloadOrNot(); }},
      {"reset-failed", [&] { return direct->Call("ResetFailedUnit", kUnit); }},
      {"daemon-reexec", [&] { return direct->Reexecute(); }},
      {"nothing", [&] { return true; }},
  };

  EXPECT_EQ(Followed(), direct->State(kUnit));
  for (int step = 1; step <= steps; ++step) {
    const auto& [name, move] = moves[random() % moves.size()];
    move();  // refused moves (a freeze of a stopped unit) are steps too
    SCOPED_TRACE(::testing::Message() << "seed " << seed << ", step " << step << ": " << name);
    // systemd sends no signal for the freezer: the kernel's freezer of the
    // unit's control group tells the backend when to ask.
    if (std::string(name) == "freeze" || std::string(name) == "thaw") {
      const auto deadline = Clock::now() + std::chrono::seconds(pace.percentOfACore > 0 ? 5 : 2);
      while (Followed() != direct->State(kUnit) && Clock::now() < deadline) Pause(20);
    }
    for (int look = 0; look < 3; ++look) {
      const ServiceState before = direct->State(kUnit);
      const ServiceState followed = Followed();
      const ServiceState asked = Asked();
      const ServiceState after = direct->State(kUnit);
      ASSERT_TRUE(Sandwiched(before, followed, after)) << "followed";
      ASSERT_TRUE(Sandwiched(before, asked, after)) << "asked";
      Pause(static_cast<int>(random() % 30));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paces, MirrorWalk,
                         testing::Values(Pace{"full_speed", 0, 60}, Pace{"systemd_at_5_percent", 5, 25}),
                         [](const auto& info) { return std::string(info.param.name); });

// Once the unit is followed, reads ask systemd nothing, running or stopped
// (and unloaded by systemd), and the unloads of our own loads do not start
// a loop of loads.
TEST_F(MirrorWalkTest, ReadsOfAFollowedUnitAskNothing) {
  for (const char* move : {"StartUnit", "StopUnit"}) {
    SCOPED_TRACE(move);
    ASSERT_TRUE(direct->Call(move, kUnit));
    Pause(300);
    direct->State(kUnit);  // systemd has sent the change by its answer
    Followed();
    Pause(300);
    const auto before = manager->Refreshes();
    for (int read = 0; read < 300; ++read) {
      ASSERT_EQ(Followed(), std::string(move) == "StartUnit" ? SERVICE_RUNNING : SERVICE_STOPPED);
      Pause(5);
    }
    EXPECT_EQ(manager->Refreshes(), before) << "reads of a followed unit asked systemd";
  }
}

// A running unit whose file goes without a daemon-reload still runs as it
// was loaded. Once it is stopped systemd unloads it, and a daemon-reexec
// loads every unit afresh: either way a direct query then finds no unit,
// and neither must the followed state. (A masked unit reads as stopped
// either way.)
struct AfterRemoval {
  const char* what;
  bool (*act)(DirectQuery& direct);
  friend void PrintTo(const AfterRemoval& after, std::ostream* os) { *os << after.what; }
};

class RemovedUnitFileTest : public MirrorWalkTest, public testing::WithParamInterface<AfterRemoval> {};

bool StopTheUnit(DirectQuery& direct) { return direct.Call("StopUnit", kUnit); }
bool Reexecute(DirectQuery& direct) { return direct.Reexecute(); }

TEST_P(RemovedUnitFileTest, TheFollowedStateIsWhatADirectQueryGives) {
  ASSERT_TRUE(direct->Call("StartUnit", kUnit));
  const auto running = Clock::now() + std::chrono::seconds(10);
  while (Followed() != SERVICE_RUNNING && Clock::now() < running) Pause(20);
  ASSERT_EQ(Followed(), SERVICE_RUNNING);
  // The backend reads the unit afresh for the change in its folder, and
  // finds it still loaded as it runs.
  const auto refreshes = manager->Refreshes();
  std::filesystem::remove(file);
  const auto seen = Clock::now() + std::chrono::seconds(10);
  while ((Followed() != SERVICE_RUNNING || manager->Refreshes() == refreshes) && Clock::now() < seen) Pause(20);
  ASSERT_GT(manager->Refreshes(), refreshes) << "the removal was not seen";
  ASSERT_EQ(Followed(), SERVICE_RUNNING);
  ASSERT_TRUE(GetParam().act(*direct));
  // The unit reads as stopped until systemd unloads it; a direct query
  // then loads it afresh, without its file.
  ServiceState followed = 0, asked = 0;
  for (const auto deadline = Clock::now() + std::chrono::seconds(10); Clock::now() < deadline; Pause(20)) {
    asked = direct->State(kUnit);
    followed = Followed();
    if (asked == STATE_ERROR && followed == STATE_ERROR) break;
  }
  EXPECT_EQ(asked, STATE_ERROR) << "a direct query still finds the unit";
  EXPECT_EQ(followed, STATE_ERROR) << "the followed state is not what a direct query gives";
}

INSTANTIATE_TEST_SUITE_P(
    Acts, RemovedUnitFileTest,
    testing::Values(AfterRemoval{"stopped", StopTheUnit}, AfterRemoval{"daemon_reexec", Reexecute}),
    [](const auto& info) { return std::string(info.param.what); });

// How systemd is made to hang: stopped by SIGSTOP, or held by the cgroup
// freezer, where it reads as sleeping, as when it is idle; or the bus
// daemon between us is stopped by SIGSTOP. Either way only a question that
// is left unanswered shows that it hangs.
enum class Hang { Stopped, Frozen, BusStopped };

class HungSystemd {
 public:
  HungSystemd(const SystemdSandbox& sandbox, Hang how)
      : how_(how),
        pid_(how == Hang::BusStopped ? sandbox.BusDaemonPid() : sandbox.SystemdPid()),
        freeze_(sandbox.Cgroup() + "/init.scope/cgroup.freeze") {
    hung_ = pid_ > 0 && (how_ == Hang::Frozen ? Write(freeze_, "1") : kill(pid_, SIGSTOP) == 0);
  }
  ~HungSystemd() { Release(); }
  bool Hung() const { return hung_; }
  void Release() {
    if (hung_) how_ == Hang::Frozen ? Write(freeze_, "0") : kill(pid_, SIGCONT);
    hung_ = false;
  }

 private:
  static bool Write(const std::string& file, const char* value) {
    std::ofstream out(file);
    out << value;
    out.flush();
    return static_cast<bool>(out);
  }
  Hang how_;
  int pid_;
  std::string freeze_;
  bool hung_ = false;
};

class HungSystemdTest : public MirrorWalkTest, public testing::WithParamInterface<Hang> {};

// While nobody asks, the monitor goes on showing what it followed and no
// read waits; the first question of a command finds the hang within its
// timeout, the monitor shows the error from then on, and nothing more is
// put to systemd until it answers again.
TEST_P(HungSystemdTest, IsFoundByTheFirstQuestionAndFollowedWhenItAnswers) {
  constexpr auto kTimeout = std::chrono::seconds(2);
  platform::SystemdServiceManager quick({}, std::chrono::microseconds(kTimeout).count());
  ASSERT_TRUE(direct->Call("StartUnit", kUnit));
  ASSERT_EQ(GetServiceState(quick, "kv-walk"), SERVICE_RUNNING);
  ASSERT_EQ(Peek(quick), SERVICE_RUNNING);

  HungSystemd hung(sandbox, GetParam());
  if (!hung.Hung()) GTEST_SKIP() << "systemd cannot be made to hang here";
  auto longest = Clock::duration::zero();
  for (const auto quiet = Clock::now() + std::chrono::milliseconds(1500); Clock::now() < quiet; Pause(20)) {
    const auto begin = Clock::now();
    ASSERT_EQ(Peek(quick), SERVICE_RUNNING) << "the monitor changed while nobody asked";
    longest = std::max(longest, Clock::now() - begin);
  }
  EXPECT_LT(longest, std::chrono::milliseconds(500)) << "a read of the monitor waited for the hung systemd";

  const auto asked = Clock::now();
  EXPECT_EQ(GetServiceState(quick, "kv-walk"), STATE_ERROR);
  EXPECT_LT(Clock::now() - asked, kTimeout + std::chrono::seconds(3)) << "the question outlasted its timeout";
  EXPECT_EQ(Peek(quick), STATE_ERROR) << "the monitor did not show the hang that a question found";
  const auto stopped = Clock::now();
  struct NoWait : Waiting {
    void Sleep(unsigned) override {}
    void SetCursor(Cursor) override {}
  } noWait;
  EXPECT_EQ(StopServiceAndWait(quick, noWait, "kv-walk"), STATE_ERROR);
  EXPECT_LT(Clock::now() - stopped, std::chrono::seconds(1)) << "a hung systemd was asked again";

  hung.Release();
  const auto back = Clock::now() + std::chrono::seconds(5);
  while (Peek(quick) != SERVICE_RUNNING && Clock::now() < back) Pause(20);
  EXPECT_EQ(Peek(quick), SERVICE_RUNNING) << "not followed again within five seconds of answering";
  EXPECT_EQ(GetServiceState(quick, "kv-walk"), SERVICE_RUNNING);
}

INSTANTIATE_TEST_SUITE_P(Hangs, HungSystemdTest, testing::Values(Hang::Stopped, Hang::Frozen, Hang::BusStopped),
                         [](const auto& info) {
                           return info.param == Hang::Stopped ? "stopped" : info.param == Hang::Frozen ? "frozen"
                                                                                                      : "bus_daemon_stopped";
                         });

}  // namespace
