#include "platform/systemd/service_manager_linux.h"

#include "platform/systemd/unit_names.h"
#include "platform/systemd/rights_linux.h"
#include "platform/systemd/run_end.h"
#include "platform/systemd/states.h"

namespace platform {
namespace {

bool MatchesStateFilter(std::uint32_t filter, bool active) {
  return (active && (filter & scm::kStateActive)) || (!active && (filter & scm::kStateInactive));
}

// A unit that systemd knows by its files or as it runs; one that it could
// not find is no service.
bool Exists(const UnitState& state) { return !state.load.empty() && state.load != "not-found"; }

// Only a running unit can be frozen.
std::uint32_t StateCode(const UnitState& state) {
  if (!Exists(state)) return 0;
  return SystemdStateCode(state.active, SystemdUnitRuns(state.active) ? state.freezer : std::string());
}

}  // namespace

SystemdServiceManager::SystemdServiceManager(SystemdListSources sources, std::uint64_t callTimeoutUs)
    : sources_(std::move(sources)), callTimeoutUs_(callTimeoutUs) {
  connection_.Start();
}
SystemdServiceManager::~SystemdServiceManager() = default;

EventSource* SystemdServiceManager::Events() { return this; }

int SystemdServiceManager::Descriptor() const { return connection_.Descriptor(); }

bool SystemdServiceManager::Process() {
  connection_.Process();
  const bool answering = liveness_.TakeChange();
  const bool states = mirror_.TakeChange();
  return answering || states;
}

std::optional<std::uint32_t> SystemdServiceManager::FollowedState(const std::string& name) {
  const UnitRead read = mirror_.Followed(ServiceUnitName(name));
  if (!liveness_.Answers()) return 0;
  if (read.result == UnitRead::Result::Pending) return std::nullopt;
  return read.result == UnitRead::Result::State ? StateCode(read.state) : 0;
}

RunEnds SystemdServiceManager::FollowedRunEnds(const std::string& name) {
  return mirror_.RunEndsOf(ServiceUnitName(name));
}

void SystemdServiceManager::Dropping() {
  liveness_.Dropping();
  mirror_.Dropping();
}

void SystemdServiceManager::Connected(sd_bus* bus) {
  liveness_.Connected();
  mirror_.Ready(bus);
}

// Back on the bus, systemd answers again, and the liveness reads
// everything afresh.
void SystemdServiceManager::SystemdOnBus(bool present) { liveness_.OnBus(present); }

std::optional<UnitState> SystemdServiceManager::AskUnit(const std::string& unit) {
  const UnitRead read = mirror_.Ask(unit, callTimeoutUs_);
  if (read.result != UnitRead::Result::State) return std::nullopt;
  return read.state;
}

sdbus::Message SystemdServiceManager::AskSystemd(const sdbus::Message& call) {
  return liveness_.Ask(call, callTimeoutUs_);
}

const SystemdServiceManager::Unit* SystemdServiceManager::UnitOf(Handle service) const {
  const auto it = units_.find(service);
  return it == units_.end() ? nullptr : &it->second;
}

ServiceManager::Handle SystemdServiceManager::OpenManager(const std::string& machine, std::uint32_t) {
  if (!machine.empty()) return 0;  // only this computer's manager
  if (!connection_.Connected()) return 0;
  const Handle handle = next_++;
  managers_.insert(handle);
  return handle;
}

// polkit's answer says nothing of whether systemd answers.
ServiceManager::Handle SystemdServiceManager::OpenService(Handle manager, const std::string& name,
                                                          std::uint32_t access) {
  if (!managers_.contains(manager)) return 0;
  const std::string unit = ServiceUnitName(name);
  const auto state = AskUnit(unit);
  if (!state || !Exists(*state)) return 0;
  const bool changes = (access & (scm::kServiceStart | scm::kServiceStop | scm::kGenericExecute)) != 0;
  const UnitRights rights = !changes ? UnitRights::Allowed
                                     : RightsToManageUnits(connection_.Bus(), [this](const sdbus::Message& call) {
                                         return connection_.Call(call, callTimeoutUs_).message;
                                       });
  if (rights == UnitRights::Refused) return 0;
  const Handle handle = next_++;
  units_[handle] = Unit{manager, unit, access, rights == UnitRights::AfterAuthentication};
  return handle;
}

bool SystemdServiceManager::QueryStatus(Handle service, ServiceStatus& status) {
  const Unit* unit = UnitOf(service);
  const auto state = unit ? AskUnit(unit->name) : std::nullopt;
  const std::uint32_t code = state ? StateCode(*state) : 0;
  if (code == 0) return false;
  status.currentState = code;
  status.stoppedForGood = code == kStoppedCode && !state->jobPending;
  if (code == kStoppedCode)
    status.endReason = SystemdRunEndReason(state->result, state->execMainCode, state->execMainStatus);
  return true;
}

bool SystemdServiceManager::Start(Handle service) { return Request(service, "StartUnit"); }

bool SystemdServiceManager::Control(Handle service, std::uint32_t control, ServiceStatus&) {
  return control == scm::kControlStop && Request(service, "StopUnit");
}

// A question that waits for the person at the password prompt: its
// lateness says nothing of systemd, and the program keeps answering.
sdbus::Message SystemdServiceManager::AskWhileAPersonAnswers(const sdbus::Message& call) {
  return connection_.Call(call, kAuthenticationTimeoutUs, whileAPersonAnswers_).message;
}

// Where polkit wants the password, the person is asked first, with all the
// time a person needs, and only then is systemd asked to act (see
// AuthorizeInteractively). A prompt left unanswered refuses nothing: the
// state is read afterwards. Where no agent could ask anybody, systemd's own
// check decides: it tells polkit the unit and the verb, which a rule may
// grant by (a group that may start one unit without a password), while
// this program's question cannot carry them.
bool SystemdServiceManager::Request(Handle service, const char* method) {
  const Unit* unit = UnitOf(service);
  if (!unit) return false;
  denied_.erase(service);
  const sdbus::Asker askPerson = [this](const sdbus::Message& call) { return AskWhileAPersonAnswers(call); };
  bool asked = unit->interactive;
  if (unit->interactive) {
    const Authorization answer = AuthorizeInteractively(connection_.Bus(), askPerson);
    if (answer == Authorization::Refused) denied_.insert(service);
    if (answer == Authorization::NobodyAsked) asked = false;
    else if (answer != Authorization::Granted) return false;
  }
  const sdbus::Asker ask = [this](const sdbus::Message& call) { return AskSystemd(call); };
  const JobRequest request = RequestJob(connection_.Bus(), asked ? askPerson : ask, method, unit->name, asked);
  if (request == JobRequest::Denied) denied_.insert(service);
  return request == JobRequest::Queued;
}

bool SystemdServiceManager::RequestDenied(Handle service) const { return denied_.contains(service); }

// systemd lists every match: the byte budget is a limit of other managers.
std::vector<std::string> SystemdServiceManager::Enumerate(Handle manager, std::uint32_t type, std::uint32_t state,
                                                          std::size_t) {
  std::vector<std::string> names;
  if (!managers_.contains(manager) || (type & scm::kTypeWin32) == 0) return names;
  const sdbus::Asker ask = [this](const sdbus::Message& call) { return AskSystemd(call); };
  for (const auto& service : ListSystemdServices(connection_.Bus(), ask, sources_))
    if (MatchesStateFilter(state, service.active)) names.push_back(service.name);
  return names;
}

void SystemdServiceManager::Close(Handle handle) {
  denied_.erase(handle);
  if (units_.erase(handle) == 0) managers_.erase(handle);
}

}  // namespace platform
