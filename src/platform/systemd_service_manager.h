#pragma once

#include <map>
#include <set>

#include "platform/event_source.h"
#include "platform/service_manager.h"
#include "platform/services/systemd_connection_linux.h"
#include "platform/services/systemd_rights.h"
#include "platform/services/systemd_unit_list.h"
#include "platform/services/unit_mirror_linux.h"

namespace platform {

// The service manager over systemd's D-Bus API on the system bus (or the bus
// that DBUS_SYSTEM_BUS_ADDRESS names). A service is a systemd service unit,
// named without its ".service" (a name that has it is taken too). The rights
// that starting and stopping need are checked when the service is opened
// for them: root may, and anyone that polkit lets manage units, at once or
// after the desktop's polkit agent has asked for a password.
//
// One kept connection serves all handles. A state read answers from the
// mirror that systemd's signals keep exact (UnitMirror), with no round trip
// once the unit is followed; the program body watches Events() on its event
// loop, so that the signals are handled as they come. A systemd that does not
// answer is seen within two seconds: the manager does not open and nothing
// waits for it. Start and stop requests wait at most a second for systemd.
class SystemdServiceManager : public ServiceManager, private EventSource {
 public:
  // `sources` says where the service list reads the unit folders and
  // Debian's PostgreSQL clusters: this system's own by default.
  explicit SystemdServiceManager(SystemdListSources sources = {});
  ~SystemdServiceManager() override;

  Handle OpenManager(const std::string& machine, std::uint32_t access) override;
  Handle OpenService(Handle manager, const std::string& name, std::uint32_t access) override;
  bool QueryStatus(Handle service, ServiceStatus& status) override;
  bool Start(Handle service) override;
  bool Control(Handle service, std::uint32_t control, ServiceStatus& status) override;
  std::vector<std::string> Enumerate(Handle manager, std::uint32_t type, std::uint32_t state,
                                     std::size_t budgetBytes) override;
  Refusal WhyRefused(Handle service) const override { return denied_.contains(service) ? Refusal::Denied : Refusal::Refused; }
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
  sd_bus* BlockingBus();
  const Unit* UnitOf(Handle service) const;
  bool Requested(Handle service, JobRequest request);

  SystemdListSources sources_;
  // The connection refers to the mirror and the mirror to the connection;
  // neither uses the other before Start.
  SystemdConnection connection_{mirror_};
  UnitMirror mirror_{connection_};
  std::set<Handle> managers_;
  std::map<Handle, Unit> units_;
  std::set<Handle> denied_;
  Handle next_ = 1;
};

}  // namespace platform
