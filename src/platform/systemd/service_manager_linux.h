#pragma once

#include <map>
#include <set>

#include "platform/event_source.h"
#include "platform/service_manager.h"
#include "platform/systemd/connection_linux.h"
#include "platform/systemd/liveness_linux.h"
#include "platform/systemd/unit_list.h"
#include "platform/systemd/unit_mirror_linux.h"

namespace platform {

// The service manager over systemd's D-Bus API on the system bus (or the bus
// that DBUS_SYSTEM_BUS_ADDRESS names). A service is a systemd service unit,
// named without its ".service" (a name that has it is taken too). The rights
// that starting and stopping need are checked when the service is opened
// for them: root may, and anyone that polkit lets manage units, at once or
// after the desktop's polkit agent has asked for a password.
//
// One kept connection serves all handles. The status monitor's reads
// (FollowedState) answer at once from the mirror that systemd's signals keep
// exact (UnitMirror), with no round trip; the program body watches Events()
// on its event loop, so that the signals are handled as they come. Every
// other read, and every request, asks systemd and waits for its answer at
// most `callTimeoutUs` (an interactive request as long as a person may take
// to authenticate), handling the bus meanwhile: what a command reports is
// what systemd says now. A systemd that leaves a question unanswered that
// long counts as hung, and reads as an error until it answers again.
class SystemdServiceManager : public ServiceManager, private EventSource, private SystemdConnection::Listener {
 public:
  // D-Bus's customary timeout of a call.
  static constexpr std::uint64_t kCallTimeoutUs = 25'000'000;

  // `sources` says where the service list reads the unit folders and
  // Debian's PostgreSQL clusters: this system's own by default.
  explicit SystemdServiceManager(SystemdListSources sources = {}, std::uint64_t callTimeoutUs = kCallTimeoutUs);
  ~SystemdServiceManager() override;

  Handle OpenManager(const std::string& machine, std::uint32_t access) override;
  Handle OpenService(Handle manager, const std::string& name, std::uint32_t access) override;
  bool QueryStatus(Handle service, ServiceStatus& status) override;
  bool Start(Handle service) override;
  bool Control(Handle service, std::uint32_t control, ServiceStatus& status) override;
  std::vector<std::string> Enumerate(Handle manager, std::uint32_t type, std::uint32_t state,
                                     std::size_t budgetBytes) override;
  bool RequestDenied(Handle service) const override;
  void WhileAPersonAnswers(std::function<void()> meanwhile) override { whileAPersonAnswers_ = std::move(meanwhile); }
  void Close(Handle handle) override;
  EventSource* Events() override;

  // The handles open now, so that tests can see that every one was closed.
  std::size_t OpenHandles() const { return managers_.size() + units_.size(); }
  // How many times a unit was read afresh from systemd, for tests.
  std::uint64_t Refreshes() const { return mirror_.Refreshes(); }

 private:
  struct Unit {
    Handle manager;
    std::string name;  // with ".service"
    std::uint32_t access;
    bool interactive;  // start and stop let polkit ask for the password
  };

  int Descriptor() const override;
  bool Process() override;
  std::optional<std::uint32_t> FollowedState(const std::string& name) override;
  RunEnds FollowedRunEnds(const std::string& name) override;
  void Dropping() override;
  void Connected(sd_bus* bus) override;
  void SystemdOnBus(bool present) override;

  std::optional<UnitState> AskUnit(const std::string& unit);
  sdbus::Message AskSystemd(const sdbus::Message& call);
  const Unit* UnitOf(Handle service) const;
  bool Request(Handle service, const char* method);
  sdbus::Message AskWhileAPersonAnswers(const sdbus::Message& call);

  SystemdListSources sources_;
  std::uint64_t callTimeoutUs_;
  // The parts refer to one another; none uses another before Start.
  SystemdConnection connection_{*this};
  SystemdLiveness liveness_{connection_, [this] { mirror_.Ready(connection_.Bus()); }};
  UnitMirror mirror_{connection_, liveness_};
  std::set<Handle> managers_;
  std::map<Handle, Unit> units_;
  std::set<Handle> denied_;
  std::function<void()> whileAPersonAnswers_;
  Handle next_ = 1;
};

}  // namespace platform
