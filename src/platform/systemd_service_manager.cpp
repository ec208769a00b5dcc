/*
 * Answers service manager calls with systemd units. Opening a manager gives a handle that opening
 * a service must present; the service's own handle then leads status, start and stop to its entry
 * in units_. Both kinds of handle come from one counter that starts at 1, so 0 can mean failure
 * and no number stands for two things. State reads go through the mirror, while rights checks,
 * start, stop and listing take the bus from BlockingBus, which gives none when systemd does not
 * answer.
 */
#include "platform/systemd_service_manager.h"

#include <systemd/sd-bus.h>

#include "platform/services/service_unit_names.h"
#include "platform/systemd_states.h"

namespace platform {
namespace {

// A filter with both bits takes every service, and one with neither takes none.
bool MatchesStateFilter(std::uint32_t filter, bool active) {
  return (active && (filter & scm::kStateActive)) || (!active && (filter & scm::kStateInactive));
}

}  // namespace

SystemdServiceManager::SystemdServiceManager(SystemdListSources sources) : sources_(std::move(sources)) {
  connection_.Start();
}
SystemdServiceManager::~SystemdServiceManager() = default;

EventSource* SystemdServiceManager::Events() { return this; }

int SystemdServiceManager::Descriptor() const { return connection_.Descriptor(); }

bool SystemdServiceManager::Process() {
  connection_.Process();
  // Both changes are taken before they are combined: with a direct ||, a change in answering would
  // leave the mirror's own change untaken, to be reported again by the next call.
  const bool answering = connection_.TakeChange();
  const bool states = mirror_.TakeChange();
  return answering || states;
}

// Takes the same path as a caller with handles, so both agree on the state. It asks for the query
// right alone, which keeps polkit out of it. A service that cannot be opened or read gives 0, not
// an empty optional; closing a handle of 0 does nothing, since 0 is never given out.
std::optional<std::uint32_t> SystemdServiceManager::FollowedState(const std::string& name) {
  const Handle manager = OpenManager("", scm::kManagerConnect);
  const Handle service = manager ? OpenService(manager, name, scm::kServiceQueryStatus) : 0;
  ServiceStatus status;
  const bool read = service && QueryStatus(service, status);
  Close(service);
  Close(manager);
  return read ? status.currentState : 0;
}

// The bus for a call that waits, when systemd answers; the signals that
// come meanwhile wait in the bus's queue for the next Process.
sd_bus* SystemdServiceManager::BlockingBus() { return mirror_.SystemdAnswers() ? connection_.Bus() : nullptr; }

const SystemdServiceManager::Unit* SystemdServiceManager::UnitOf(Handle service) const {
  const auto it = units_.find(service);
  return it == units_.end() ? nullptr : &it->second;
}

ServiceManager::Handle SystemdServiceManager::OpenManager(const std::string& machine, std::uint32_t) {
  if (!machine.empty()) return 0;  // only this computer's manager
  if (!mirror_.SystemdAnswers()) return 0;
  const Handle handle = next_++;
  managers_.insert(handle);
  return handle;
}

ServiceManager::Handle SystemdServiceManager::OpenService(Handle manager, const std::string& name,
                                                          std::uint32_t access) {
  if (!managers_.contains(manager)) return 0;
  const std::string unit = ServiceUnitName(name);
  const auto state = mirror_.Read(unit);
  // A masked unit still opens, because only an empty load state and "not-found" count as no
  // service.
  if (!state || state->load.empty() || state->load == "not-found") return 0;
  // Opening just to query skips the rights check. For start or stop, a bus that is not to be had
  // counts as refused, and rights that need a password are kept in the unit as `interactive` for
  // the later request.
  const bool changes = (access & (scm::kServiceStart | scm::kServiceStop | scm::kGenericExecute)) != 0;
  UnitRights rights = UnitRights::Allowed;
  if (changes) {
    sd_bus* bus = BlockingBus();
    rights = bus ? RightsToManageUnits(bus) : UnitRights::Refused;
  }
  if (rights == UnitRights::Refused) return 0;
  const Handle handle = next_++;
  units_[handle] = Unit{manager, unit, access, rights == UnitRights::AfterAuthentication};
  return handle;
}

bool SystemdServiceManager::QueryStatus(Handle service, ServiceStatus& status) {
  const Unit* unit = UnitOf(service);
  const auto state = unit ? mirror_.Read(unit->name) : std::nullopt;
  if (!state) return false;
  // Only a running unit can be frozen.
  const std::uint32_t code =
      SystemdStateCode(state->active, SystemdUnitRuns(state->active) ? state->freezer : std::string());
  // A state that has no code fails the read and leaves the caller's status as it was.
  if (code == 0) return false;
  status.currentState = code;
  return true;
}

bool SystemdServiceManager::Start(Handle service) {
  const Unit* unit = UnitOf(service);
  sd_bus* bus = unit ? BlockingBus() : nullptr;
  // The bus is null for an unknown handle too, so `unit` is used only when it was found.
  return bus && Requested(service, RequestJob(bus, "StartUnit", unit->name, unit->interactive));
}

bool SystemdServiceManager::Control(Handle service, std::uint32_t control, ServiceStatus&) {
  const Unit* unit = UnitOf(service);
  // Stop is the one control taken; others fail before the bus is touched, and the status argument
  // is not filled in.
  if (!unit || control != scm::kControlStop) return false;
  sd_bus* bus = BlockingBus();
  return bus && Requested(service, RequestJob(bus, "StopUnit", unit->name, unit->interactive));
}

// systemd lists every match: the byte budget is a limit of other managers.
std::vector<std::string> SystemdServiceManager::Enumerate(Handle manager, std::uint32_t type, std::uint32_t state,
                                                          std::size_t) {
  std::vector<std::string> names;
  sd_bus* bus = managers_.contains(manager) ? BlockingBus() : nullptr;
  if (!bus || (type & scm::kTypeWin32) == 0) return names;
  for (const auto& service : ListSystemdServices(bus, sources_))
    if (MatchesStateFilter(state, service.active)) names.push_back(service.name);
  return names;
}

// A denied request is told apart, so that start and stop report it as a
// service that could not be opened for them.
bool SystemdServiceManager::Requested(Handle service, JobRequest request) {
  // The mark stays until Close, so WhyRefused can be asked after the failed call, as long as the
  // handle is still open.
  if (request == JobRequest::Denied) denied_.insert(service);
  return request == JobRequest::Queued;
}

void SystemdServiceManager::Close(Handle handle) {
  denied_.erase(handle);
  // A handle is in units_ or in managers_, never both. Closing a manager leaves the services
  // opened through it in place, and an unknown handle changes nothing.
  if (units_.erase(handle) == 0) managers_.erase(handle);
}

}  // namespace platform
