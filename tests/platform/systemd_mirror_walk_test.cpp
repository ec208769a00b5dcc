// The state that the systemd backend follows by signals, against what a
// direct query gives, on the real sandboxed systemd: a random walk through
// what can happen to a unit and to systemd itself. The seed is printed;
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

#include "platform/systemd_service_manager.h"
#include "platform/systemd_states.h"
#include "service/service_state.h"
#include "service/start_stop.h"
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
    if (sd_bus_open_system(&bus_) >= 0) sd_bus_set_method_call_timeout(bus_, 5'000'000);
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
    const auto deadline = Clock::now() + std::chrono::seconds(20);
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

  ServiceState Followed() { return GetServiceState(*manager, "kv-walk"); }

  void Install() {
    std::filesystem::remove(file);
    std::ofstream(file) << kUnitText;
  }
  void Mask() {
    std::filesystem::remove(file);
    std::filesystem::create_symlink("/dev/null", file);
  }
};

// A read between two direct queries gives one of them; when both agree, it
// gives that.
::testing::AssertionResult Sandwiched(ServiceState before, ServiceState followed, ServiceState after) {
  if (followed == before || followed == after) {
    if (before != after || followed == before) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "direct " << int(before) << ", followed " << int(followed) << ", direct "
                                       << int(after);
}

TEST_F(MirrorWalkTest, FollowedStateIsWhatADirectQueryGives) {
  const char* seedText = std::getenv("KESTRIVANE_SEED");
  const char* stepsText = std::getenv("KESTRIVANE_STEPS");
  const unsigned seed = seedText ? std::strtoul(seedText, nullptr, 10) : std::random_device()();
  const int steps = stepsText ? std::atoi(stepsText) : 60;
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
    // systemd sends no signal for the freezer: the once-a-second look brings it
    // within a second.
    if (std::string(name) == "freeze" || std::string(name) == "thaw") {
      const auto deadline = Clock::now() + std::chrono::milliseconds(1500);
      while (Followed() != direct->State(kUnit) && Clock::now() < deadline) Pause(20);
    }
    for (int look = 0; look < 3; ++look) {
      const ServiceState before = direct->State(kUnit);
      const ServiceState followed = Followed();
      const ServiceState after = direct->State(kUnit);
      ASSERT_TRUE(Sandwiched(before, followed, after));
      Pause(static_cast<int>(random() % 30));
    }
  }
}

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

// With systemd stopped by SIGSTOP, no read waits for it (a read that asked
// it would wait for its call's timeout, seconds), it reads as an error
// within two seconds, and it is followed again once it goes on. How long
// the event loop stalls is measured in bench/ (monitor_bench).
TEST_F(MirrorWalkTest, AStoppedSystemdIsAnErrorAtOnceAndFollowedWhenItGoesOn) {
  const int pid = sandbox.SystemdPid();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(direct->Call("StartUnit", kUnit));
  Pause(300);
  direct->State(kUnit);
  ASSERT_EQ(Followed(), SERVICE_RUNNING);
  ASSERT_EQ(kill(pid, SIGSTOP), 0);
  const auto stopped = Clock::now();
  auto longest = Clock::duration::zero();
  ServiceState read = SERVICE_RUNNING;
  while (read != STATE_ERROR && Clock::now() - stopped < std::chrono::seconds(4)) {
    const auto begin = Clock::now();
    read = Followed();
    longest = std::max(longest, Clock::now() - begin);
    Pause(10);
  }
  const auto seen = Clock::now() - stopped;
  // A stop reads the error first and returns it at once.
  ServiceState started = SERVICE_RUNNING;
  const auto startBegin = Clock::now();
  {
    struct NoWait : Waiting {
      void Sleep(unsigned) override {}
      void SetCursor(Cursor) override {}
    } noWait;
    started = StopServiceAndWait(*manager, noWait, "kv-walk");
  }
  const auto startTook = Clock::now() - startBegin;
  ASSERT_EQ(kill(pid, SIGCONT), 0);
  EXPECT_EQ(read, STATE_ERROR);
  EXPECT_LT(seen, std::chrono::seconds(2)) << "the error was not seen within two seconds";
  EXPECT_LT(longest, std::chrono::seconds(1)) << "a read waited for the stopped systemd";
  EXPECT_EQ(started, STATE_ERROR);
  EXPECT_LT(startTook, std::chrono::seconds(1)) << "the stop waited for the stopped systemd";
  const auto deadline = Clock::now() + std::chrono::seconds(3);
  while (Followed() != SERVICE_RUNNING && Clock::now() < deadline) Pause(20);
  EXPECT_EQ(Followed(), SERVICE_RUNNING) << "not followed again within three seconds of going on";
}

// The cgroup freezer holds systemd without stopping it: it reads as
// sleeping, as when it is idle, so nothing but a question that it leaves
// unanswered shows that it hangs. The connection asks one every thirty
// looks (a look a second), and the timeout of that question must run even
// though nothing else comes on the bus meanwhile.
class FrozenSystemd {
 public:
  // systemd's own cgroup is init.scope in the sandbox's.
  explicit FrozenSystemd(const std::string& sandboxCgroup) : file_(sandboxCgroup + "/init.scope/cgroup.freeze") {
    frozen_ = !sandboxCgroup.empty() && Write("1");
  }
  ~FrozenSystemd() { Thaw(); }
  bool Frozen() const { return frozen_; }
  void Thaw() {
    if (frozen_) Write("0");
    frozen_ = false;
  }

 private:
  bool Write(const char* value) {
    std::ofstream freeze(file_);
    freeze << value;
    freeze.flush();
    return static_cast<bool>(freeze);
  }
  std::string file_;
  bool frozen_ = false;
};

TEST_F(MirrorWalkTest, ASystemdThatHangsWithoutStoppingIsAnErrorWithinHalfAMinute) {
  ASSERT_TRUE(direct->Call("StartUnit", kUnit));
  Pause(300);
  direct->State(kUnit);
  ASSERT_EQ(Followed(), SERVICE_RUNNING);
  // Two looks, so that what the first reads asked (the unit's control
  // group, its freezer) has its answer before systemd hangs.
  for (const auto settled = Clock::now() + std::chrono::seconds(2); Clock::now() < settled;) {
    ASSERT_EQ(Followed(), SERVICE_RUNNING);
    Pause(50);
  }
  FrozenSystemd frozen(sandbox.Cgroup());
  if (!frozen.Frozen()) GTEST_SKIP() << "the cgroup freezer does not work here";
  const auto deadline = Clock::now() + std::chrono::seconds(35);
  while (Followed() != STATE_ERROR && Clock::now() < deadline) Pause(50);
  const ServiceState hung = Followed();
  frozen.Thaw();
  EXPECT_EQ(hung, STATE_ERROR) << "a hung systemd still read as running after 35 seconds";
  const auto back = Clock::now() + std::chrono::seconds(3);
  while (Followed() != SERVICE_RUNNING && Clock::now() < back) Pause(20);
  EXPECT_EQ(Followed(), SERVICE_RUNNING) << "not followed again within three seconds of answering";
}

}  // namespace
