#include "service/start_stop.h"

using platform::ScopedHandle;
using platform::ServiceManager;
namespace scm = platform::scm;

namespace {

// Where start and stop differ.
struct Change {
  ServiceState actsOn;
  std::uint32_t managerAccess;
  std::uint32_t serviceAccess;
  bool (*request)(ServiceManager&, ServiceManager::Handle);
  ServiceState target;
};

bool RequestStart(ServiceManager& manager, ServiceManager::Handle service) { return manager.Start(service); }

bool RequestStop(ServiceManager& manager, ServiceManager::Handle service) {
  platform::ServiceStatus ignored;
  return manager.Control(service, scm::kControlStop, ignored);
}

constexpr Change kStart{SERVICE_STOPPED, scm::kManagerConnect, scm::kServiceStart, RequestStart, SERVICE_RUNNING};
constexpr Change kStop{SERVICE_RUNNING, scm::kManagerAllAccess, scm::kGenericExecute, RequestStop, SERVICE_STOPPED};

// Every read comes after a pause; the wait ends at the target or after the
// last read, whatever that gave.
ServiceState WaitFor(ServiceManager& manager, Waiting& waiting, const std::string& name, ServiceState target) {
  ServiceState state = STATE_ERROR;
  for (int read = 0; read < POLL_ATTEMPTS; ++read) {
    waiting.Sleep(POLL_INTERVAL_MS);
    state = GetServiceState(manager, name);
    if (state == target) break;
  }
  return state;
}

// The handles opened for the request stay open during the wait.
ServiceState RequestAndWait(ServiceManager& manager, Waiting& waiting, const std::string& name, const Change& change) {
  const ScopedHandle managerHandle(manager, manager.OpenManager("", change.managerAccess));
  if (!managerHandle) return change.actsOn;
  const ScopedHandle service(manager, manager.OpenService(managerHandle.get(), name, change.serviceAccess));
  if (!service) return change.actsOn;
  // A request refused for want of rights reads as a service that could not be opened for it.
  if (!change.request(manager, service.get()))
    return manager.RequestDenied(service.get()) ? change.actsOn : STATE_ERROR;
  return WaitFor(manager, waiting, name, change.target);
}

ServiceState ChangeAndWait(ServiceManager& manager, Waiting& waiting, const std::string& name, const Change& change) {
  const ServiceState before = GetServiceState(manager, name);
  if (before != change.actsOn) return before;
  waiting.SetCursor(Waiting::Cursor::HourGlass);
  const ServiceState after = RequestAndWait(manager, waiting, name, change);
  waiting.SetCursor(Waiting::Cursor::Default);
  return after;
}

}  // namespace

ServiceState StartServiceAndWait(ServiceManager& manager, Waiting& waiting, const std::string& name) {
  return ChangeAndWait(manager, waiting, name, kStart);
}

ServiceState StopServiceAndWait(ServiceManager& manager, Waiting& waiting, const std::string& name) {
  return ChangeAndWait(manager, waiting, name, kStop);
}
