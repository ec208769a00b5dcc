#include "service/service_state.h"

#include "service/or_else.h"
#include "service/service_name.h"

using platform::ScopedHandle;
namespace scm = platform::scm;

namespace {

ServiceState ReadState(platform::ServiceManager& manager, const std::string& name) {
  // Start and stop read the state first, so nothing reaches the manager.
  if (!IsPossibleServiceName(name)) return STATE_ERROR;
  const ScopedHandle managerHandle(manager, manager.OpenManager("", scm::kManagerConnect));
  if (!managerHandle) return STATE_ERROR;
  const ScopedHandle service(manager, manager.OpenService(managerHandle.get(), name, scm::kServiceQueryStatus));
  if (!service) return STATE_ERROR;
  platform::ServiceStatus status;
  if (!manager.QueryStatus(service.get(), status)) return STATE_ERROR;
  // The manager's codes pass unchanged; anything outside them is no state.
  if (status.currentState < SERVICE_STOPPED || status.currentState > SERVICE_PAUSED) return STATE_ERROR;
  return static_cast<ServiceState>(status.currentState);
}

}  // namespace

// A read that raises is a read that failed.
ServiceState GetServiceState(platform::ServiceManager& manager, const std::string& name) {
  return OrElse([&] { return ReadState(manager, name); }, STATE_ERROR);
}
