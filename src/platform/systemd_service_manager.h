#pragma once

#include <map>
#include <memory>
#include <set>

struct sd_bus;

#include "platform/service_manager.h"
#include "platform/services/systemd_rights.h"
#include "platform/services/systemd_unit_list.h"

namespace platform {

// The service manager over systemd's D-Bus API on the system bus (or the bus
// that DBUS_SYSTEM_BUS_ADDRESS names). A service is a systemd service unit,
// named without its ".service" (a name that has it is taken too). The rights
// that starting and stopping need are checked when the service is opened
// for them: root may, and anyone that polkit lets manage units, at once or
// after the desktop's polkit agent has asked for a password.
//
// One bus connection serves all handles and is kept between calls, which
// makes a state read about twice as cheap. A new connection is made when the
// bus dropped the old one (the bus or the sandbox restarted); systemd must
// answer on a new connection for the manager to open.
class SystemdServiceManager : public ServiceManager {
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
  bool RequestDenied(Handle service) const override { return denied_.contains(service); }
  void Close(Handle handle) override;

  // The handles open now, so that tests can see that every one was closed.
  std::size_t OpenHandles() const { return managers_.size() + units_.size(); }

 private:
  struct BusClose {
    void operator()(sd_bus* bus) const;
  };
  struct Unit {
    Handle manager;
    std::string name;  // with ".service"
    std::string path;  // the object path LoadUnit gave
    std::uint32_t access;
    bool interactive;  // start and stop let polkit ask for the password
  };

  // The connection, when systemd answers on it; null otherwise.
  sd_bus* Bus();
  // The connection of an open manager or of a service opened on one.
  sd_bus* BusOf(Handle manager) const { return managers_.contains(manager) ? bus_.get() : nullptr; }
  const Unit* UnitOf(Handle service) const;
  bool Requested(Handle service, JobRequest request);

  SystemdListSources sources_;
  std::unique_ptr<sd_bus, BusClose> bus_;
  std::set<Handle> managers_;
  std::map<Handle, Unit> units_;
  std::set<Handle> denied_;
  Handle next_ = 1;
};

}  // namespace platform
