#include "service/start_stop.h"

#include "service/or_else.h"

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

// Every read comes after a pause; the wait ends at the target, at a
// service that stopped for good (a start that failed: nothing more is on
// its way), or after the last read, whatever that gave.
ServiceState WaitFor(ServiceManager& manager, Waiting& waiting, const std::string& name, ServiceState target) {
  StateRead read;
  for (int attempt = 0; attempt < POLL_ATTEMPTS; ++attempt) {
    waiting.Sleep(POLL_INTERVAL_MS);
    read = ReadServiceState(manager, name);
    if (read.state == target || read.stoppedForGood) break;
  }
  return read.state;
}

// A request refused for want of rights reads as a service that could not
// be opened for it. Any other refusal or failure says nothing of the
// service, which may even have been acted on (an answer that never came):
// the result is what a read gives now, never a success taken for granted.
ChangeResult RefusedRequestResult(ServiceManager& manager, ServiceManager::Handle service, const std::string& name,
                                  const Change& change) {
  if (OrElse([&] { return manager.RequestDenied(service); }, false)) return {change.actsOn, true};
  return {GetServiceState(manager, name), true};
}

// The handles opened for the request stay open during the wait. An open
// that raises did not open, a request that raises was refused.
ChangeResult RequestAndWait(ServiceManager& manager, Waiting& waiting, const std::string& name, const Change& change) {
  const ScopedHandle managerHandle(
      manager, OrElse([&] { return manager.OpenManager("", change.managerAccess); }, ServiceManager::Handle{0}));
  if (!managerHandle) return {change.actsOn, true};
  const ScopedHandle service(
      manager, OrElse([&] { return manager.OpenService(managerHandle.get(), name, change.serviceAccess); },
                      ServiceManager::Handle{0}));
  if (!service) return {change.actsOn, true};
  if (!OrElse([&] { return change.request(manager, service.get()); }, false))
    return RefusedRequestResult(manager, service.get(), name, change);
  return {WaitFor(manager, waiting, name, change.target), false};
}

// The busy cursor for the life of the guard: the default comes back on
// every path out.
class BusyCursor {
 public:
  explicit BusyCursor(Waiting& waiting) : waiting_(waiting) { waiting_.SetCursor(Waiting::Cursor::HourGlass); }
  ~BusyCursor() {
    try {
      waiting_.SetCursor(Waiting::Cursor::Default);
    } catch (...) {
    }
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  Waiting& waiting_;
};

// What raises during the wait itself leaves the state unknown: STATE_ERROR.
ChangeResult ChangeAndWait(ServiceManager& manager, Waiting& waiting, const std::string& name, const Change& change) {
  const ServiceState before = GetServiceState(manager, name);
  if (before != change.actsOn) return {before, false};
  return OrElse(
      [&] {
        const BusyCursor cursor(waiting);
        return RequestAndWait(manager, waiting, name, change);
      },
      ChangeResult{STATE_ERROR, false});
}

}  // namespace

ChangeResult ChangeServiceAndWait(ServiceManager& manager, Waiting& waiting, const std::string& name,
                                  ServiceChange change) {
  return ChangeAndWait(manager, waiting, name, change == ServiceChange::Start ? kStart : kStop);
}

ServiceState StartServiceAndWait(ServiceManager& manager, Waiting& waiting, const std::string& name) {
  return ChangeServiceAndWait(manager, waiting, name, ServiceChange::Start).state;
}

ServiceState StopServiceAndWait(ServiceManager& manager, Waiting& waiting, const std::string& name) {
  return ChangeServiceAndWait(manager, waiting, name, ServiceChange::Stop).state;
}
