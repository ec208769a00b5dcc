#include "platform/systemd_service_manager.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include "platform/services/sd_bus_types_linux.h"
#include "platform/systemd_states.h"

namespace platform {
namespace {

using namespace sdbus;

constexpr char kSuffix[] = ".service";
// A start or stop request waits at most this long for systemd's answer, one
// of the waits that start and stop already make; a hung systemd then costs
// one second, and one that is known not to answer is not asked at all.
constexpr std::uint64_t kRequestTimeoutUs = 1'000'000;

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string UnitName(const std::string& name) { return EndsWith(name, kSuffix) ? name : name + kSuffix; }

std::string ShortName(const std::string& unit) { return unit.substr(0, unit.size() - (sizeof kSuffix - 1)); }

bool IsTemplate(const std::string& unit) { return EndsWith(unit, std::string("@") + kSuffix); }

bool IsActive(const std::string& activeState) { return activeState != "inactive" && activeState != "failed"; }

bool MatchesStateFilter(std::uint32_t filter, bool active) {
  return (active && (filter & scm::kStateActive)) || (!active && (filter & scm::kStateInactive));
}

// When this process started, in clock ticks since boot, as polkit names a process.
std::uint64_t ProcessStartTime() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  std::uint64_t start = 0;
  fields >> start;
  return start;
}

// Whether polkit lets this process manage units, without asking the user.
bool PolkitAllowsManagingUnits(sd_bus* bus) {
  BusError error;
  sd_bus_message* raw = nullptr;
  const int r = sd_bus_call_method(
      bus, "org.freedesktop.PolicyKit1", "/org/freedesktop/PolicyKit1/Authority",
      "org.freedesktop.PolicyKit1.Authority", "CheckAuthorization", &error.error, &raw, "(sa{sv})sa{ss}us",
      "unix-process", 3, "pid", "u", static_cast<std::uint32_t>(getpid()), "start-time", "t", ProcessStartTime(),
      "uid", "i", static_cast<std::int32_t>(getuid()), "org.freedesktop.systemd1.manage-units", 0, 0u, "");
  const Message reply(raw);
  if (r < 0) return false;
  int authorized = 0, challenge = 0;
  if (sd_bus_message_enter_container(reply.get(), 'r', "bba{ss}") < 0) return false;
  if (sd_bus_message_read(reply.get(), "bb", &authorized, &challenge) < 0) return false;
  return authorized != 0;
}

bool MayManageUnits(sd_bus* bus) { return geteuid() == 0 || PolkitAllowsManagingUnits(bus); }

// Calls a method of systemd's manager with no, one or two string arguments.
Message CallManager(sd_bus* bus, const char* method, const char* types, const char* first = nullptr,
                    const char* second = nullptr) {
  BusError error;
  sd_bus_message* reply = nullptr;
  if (sd_bus_call_method(bus, kSystemd, kManagerPath, kManagerInterface, method, &error.error, &reply, types, first,
                         second) < 0)
    return nullptr;
  return Message(reply);
}

// Asks systemd to start or stop a unit, waiting at most kRequestTimeoutUs.
bool RequestJob(sd_bus* bus, const char* method, const std::string& unit) {
  sd_bus_message* raw = nullptr;
  if (sd_bus_message_new_method_call(bus, &raw, kSystemd, kManagerPath, kManagerInterface, method) < 0) return false;
  const Message call(raw);
  if (sd_bus_message_append(call.get(), "ss", unit.c_str(), "replace") < 0) return false;
  BusError error;
  sd_bus_message* reply = nullptr;
  const int r = sd_bus_call(bus, call.get(), kRequestTimeoutUs, &error.error, &reply);
  sd_bus_message_unref(reply);
  return r >= 0;
}

// The loaded services with their active state, in the manager's order.
void AddLoadedServices(sd_bus* bus, std::vector<std::pair<std::string, bool>>& services, std::set<std::string>& seen) {
  const Message reply = CallManager(bus, "ListUnits", "");
  if (!reply || sd_bus_message_enter_container(reply.get(), 'a', "(ssssssouso)") < 0) return;
  const char *name, *description, *load, *active, *sub, *following, *path, *jobType, *jobPath;
  std::uint32_t jobId;
  while (sd_bus_message_read(reply.get(), "(ssssssouso)", &name, &description, &load, &active, &sub, &following,
                             &path, &jobId, &jobType, &jobPath) > 0) {
    const std::string unit(name);
    if (!EndsWith(unit, kSuffix) || IsTemplate(unit) || std::string(load) == "not-found") continue;
    if (seen.insert(unit).second) services.emplace_back(unit, IsActive(active));
  }
}

// The installed services that are not loaded; they are inactive.
void AddInstalledServices(sd_bus* bus, std::vector<std::pair<std::string, bool>>& services,
                          std::set<std::string>& seen) {
  const Message reply = CallManager(bus, "ListUnitFiles", "");
  if (!reply || sd_bus_message_enter_container(reply.get(), 'a', "(ss)") < 0) return;
  const char *path, *fileState;
  while (sd_bus_message_read(reply.get(), "(ss)", &path, &fileState) > 0) {
    const std::string file(path);
    const std::string unit = file.substr(file.rfind('/') + 1);
    if (!EndsWith(unit, kSuffix) || IsTemplate(unit)) continue;
    if (seen.insert(unit).second) services.emplace_back(unit, false);
  }
}

}  // namespace

SystemdServiceManager::SystemdServiceManager() { connection_.Start(); }
SystemdServiceManager::~SystemdServiceManager() = default;

EventSource* SystemdServiceManager::Events() { return this; }

int SystemdServiceManager::Descriptor() const { return connection_.Descriptor(); }

bool SystemdServiceManager::Process() {
  connection_.Process();
  const bool answering = connection_.TakeChange();
  const bool states = mirror_.TakeChange();
  return answering || states;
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
  const std::string unit = UnitName(name);
  const auto state = mirror_.Read(unit);
  if (!state || state->load.empty() || state->load == "not-found") return 0;
  const bool changes = (access & (scm::kServiceStart | scm::kServiceStop | scm::kGenericExecute)) != 0;
  if (changes) {
    sd_bus* bus = BlockingBus();
    if (!bus || !MayManageUnits(bus)) return 0;
  }
  const Handle handle = next_++;
  units_[handle] = Unit{manager, unit, access};
  return handle;
}

bool SystemdServiceManager::QueryStatus(Handle service, ServiceStatus& status) {
  const Unit* unit = UnitOf(service);
  const auto state = unit ? mirror_.Read(unit->name) : std::nullopt;
  if (!state) return false;
  // Only a running unit can be frozen.
  const std::uint32_t code =
      SystemdStateCode(state->active, SystemdUnitRuns(state->active) ? state->freezer : std::string());
  if (code == 0) return false;
  status.currentState = code;
  return true;
}

bool SystemdServiceManager::Start(Handle service) {
  const Unit* unit = UnitOf(service);
  sd_bus* bus = unit ? BlockingBus() : nullptr;
  return bus && RequestJob(bus, "StartUnit", unit->name);
}

bool SystemdServiceManager::Control(Handle service, std::uint32_t control, ServiceStatus&) {
  const Unit* unit = UnitOf(service);
  if (!unit || control != scm::kControlStop) return false;
  sd_bus* bus = BlockingBus();
  return bus && RequestJob(bus, "StopUnit", unit->name);
}

// systemd lists every match: the byte budget is a limit of other managers.
std::vector<std::string> SystemdServiceManager::Enumerate(Handle manager, std::uint32_t type, std::uint32_t state,
                                                          std::size_t) {
  std::vector<std::string> names;
  sd_bus* bus = managers_.contains(manager) ? BlockingBus() : nullptr;
  if (!bus || (type & scm::kTypeWin32) == 0) return names;
  std::vector<std::pair<std::string, bool>> services;
  std::set<std::string> seen;
  AddLoadedServices(bus, services, seen);
  AddInstalledServices(bus, services, seen);
  for (const auto& [unit, active] : services)
    if (MatchesStateFilter(state, active)) names.push_back(ShortName(unit));
  return names;
}

void SystemdServiceManager::Close(Handle handle) {
  if (units_.erase(handle) == 0) managers_.erase(handle);
}

}  // namespace platform
