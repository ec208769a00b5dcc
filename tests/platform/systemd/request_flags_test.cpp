// What the start and stop requests themselves say to systemd and polkit.
// systemd 252 lets polkit ask the person whatever the request's
// allow-interactive-authorization flag says, so a real systemd cannot show a
// missing flag; a newer one honours it and would refuse the request. Here a
// peer of the test's own on a private bus stands in for both and records
// each request's flags; the backend runs as an ordinary user, whom polkit is
// asked about (root is allowed without asking).
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/systemd/service_manager_linux.h"
#include "support/case_name.h"
#include "support/child_process.h"
#include "support/ordinary_user.h"
#include "support/temp_folder.h"

namespace {

namespace scm = platform::scm;

// A dbus-daemon of the test's own on a unix socket in a fresh folder, which
// any user may reach, as the system bus is.
class PrivateBus {
 public:
  PrivateBus() {
    WriteFile(folder_.File("bus.conf"), R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <listen>unix:path=)" + folder_.File("bus") + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)");
    daemon_.emplace(std::vector<std::string>{"/usr/bin/dbus-daemon", "--config-file=" + folder_.File("bus.conf"),
                                             "--nofork", "--nopidfile", "--print-address"});
    // The address is printed once the daemon listens.
    if (daemon_->ReadLine(std::chrono::seconds(30))) address_ = "unix:path=" + folder_.File("bus");
  }

  // Empty when the daemon did not start.
  const std::string& Address() const { return address_; }

 private:
  TempFolder folder_;
  std::optional<ChildProcess> daemon_;  // killed by its pid when the bus goes
  std::string address_;
};

// What the backend's request came to, in the child that made it.
enum RequestResult { kQueued = 0, kNoManager = 2, kNoService = 3, kNotQueued = 4 };

// Opens the unit for `stop` or start as the ordinary user and asks for the
// job, all on the bus at `address`.
int RequestAsOrdinaryUser(const std::string& address, bool stop) {
  return RunAsOrdinaryUser([&] {
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    platform::SystemdServiceManager manager;
    const auto handle = manager.OpenManager("", scm::kManagerConnect);
    if (!handle) return kNoManager;
    const auto service = manager.OpenService(handle, "kv-flag", stop ? scm::kServiceStop : scm::kServiceStart);
    if (!service) return kNoService;
    platform::ServiceStatus status;
    const bool queued = stop ? manager.Control(service, scm::kControlStop, status) : manager.Start(service);
    manager.Close(service);
    manager.Close(handle);
    return queued ? kQueued : kNotQueued;
  });
}

struct Case {
  const char* what;
  const char* polkit;  // what polkit answers the check that asks nobody
  bool stop;
  std::vector<std::string> heard;  // what the peer recorded, in order
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class RequestFlagsTest : public testing::TestWithParam<Case> {};

TEST_P(RequestFlagsTest, PolkitAndTheJobHearWhetherThePersonMayBeAsked) {
  if (::access("/usr/bin/dbus-daemon", X_OK) != 0) GTEST_SKIP() << "dbus-daemon is not installed";
  const Case& c = GetParam();
  PrivateBus bus;
  ASSERT_FALSE(bus.Address().empty()) << "the private dbus-daemon did not start";
  ChildProcess peer({RECORDING_SYSTEMD_PEER, c.polkit}, {{"DBUS_SYSTEM_BUS_ADDRESS", bus.Address()}});
  ASSERT_EQ(peer.ReadLine(std::chrono::seconds(30)), "ready");

  EXPECT_EQ(RequestAsOrdinaryUser(bus.Address(), c.stop), kQueued);

  // The peer recorded each question before it answered it, and the backend
  // waited for every answer: all is in the pipe already.
  std::vector<std::string> heard;
  while (const auto line = peer.ReadLine(std::chrono::milliseconds(500))) heard.push_back(*line);
  EXPECT_EQ(heard, c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RequestFlagsTest,
    testing::Values(
        Case{"start after a challenge", "challenge", false,
             {"CheckAuthorization flags=0", "CheckAuthorization flags=1", "StartUnit interactive=1"}},
        Case{"stop after a challenge", "challenge", true,
             {"CheckAuthorization flags=0", "CheckAuthorization flags=1", "StopUnit interactive=1"}},
        Case{"start allowed outright", "allowed", false, {"CheckAuthorization flags=0", "StartUnit interactive=0"}},
        Case{"stop allowed outright", "allowed", true, {"CheckAuthorization flags=0", "StopUnit interactive=0"}}),
    CaseName());

}  // namespace
