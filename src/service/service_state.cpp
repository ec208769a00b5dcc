/*
 * Reads a service's state in one of two ways and turns failures into STATE_ERROR. ReadServiceState
 * opens handles and asks the manager; FollowService prefers what the backend's event source has
 * learnt and falls back to that read when there is none. Both routes refuse an impossible name
 * before using it and pass codes through FromCode.
 */
#include "service/service_state.h"

#include "service/or_else.h"
#include "service/service_name.h"

using platform::ScopedHandle;
namespace scm = platform::scm;

namespace {

// The manager's codes pass unchanged; anything outside them is no state.
ServiceState FromCode(std::uint32_t code) {
  // The range is checked before narrowing to 8 bits: 260 would otherwise become 4,
  // SERVICE_RUNNING.
  return code < SERVICE_STOPPED || code > SERVICE_PAUSED ? STATE_ERROR : static_cast<ServiceState>(code);
}

StateRead ReadState(platform::ServiceManager& manager, const std::string& name) {
  // Start and stop read the state first, so nothing reaches the manager.
  if (!IsPossibleServiceName(name)) return {};
  const ScopedHandle managerHandle(manager, manager.OpenManager("", scm::kManagerConnect));
  if (!managerHandle) return {};
  const ScopedHandle service(manager, manager.OpenService(managerHandle.get(), name, scm::kServiceQueryStatus));
  if (!service) return {};
  platform::ServiceStatus status;
  if (!manager.QueryStatus(service.get(), status)) return {};
  const ServiceState state = FromCode(status.currentState);
  // The end reason and stoppedForGood go out only with a stopped state, whatever the backend
  // filled in.
  if (state != SERVICE_STOPPED) return {state, false, {}};
  return {state, status.stoppedForGood, std::move(status.endReason)};
}

}  // namespace

// A read that raises is a read that failed.
StateRead ReadServiceState(platform::ServiceManager& manager, const std::string& name) {
  return OrElse([&] { return ReadState(manager, name); }, StateRead{});
}

ServiceState GetServiceState(platform::ServiceManager& manager, const std::string& name) {
  return ReadServiceState(manager, name).state;
}

std::optional<ServiceState> FollowedServiceState(platform::ServiceManager& manager, const std::string& name) {
  return FollowService(manager, name).state;
}

FollowedRead FollowService(platform::ServiceManager& manager, const std::string& name) {
  platform::EventSource* events = manager.Events();
  if (!events) {
    StateRead read = ReadServiceState(manager, name);
    return {read.state, {0, std::move(read.endReason)}};
  }
  if (!IsPossibleServiceName(name)) return {STATE_ERROR, {}};
  return OrElse(
      [&]() -> FollowedRead {
        const auto code = events->FollowedState(name);
        // No state yet is kept apart from STATE_ERROR, because DownNotices passes over the first
        // but takes the second for a down.
        if (!code) return {std::nullopt, events->FollowedRunEnds(name)};
        return {FromCode(*code), events->FollowedRunEnds(name)};
      },
      FollowedRead{STATE_ERROR, {}});
}
