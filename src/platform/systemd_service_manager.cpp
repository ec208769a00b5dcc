#include "platform/systemd_service_manager.h"

#include <systemd/sd-bus.h>

#include "platform/systemd_states.h"

namespace platform {
namespace {

constexpr char kSystemd[] = "org.freedesktop.systemd1";
constexpr char kManagerPath[] = "/org/freedesktop/systemd1";
constexpr char kManagerInterface[] = "org.freedesktop.systemd1.Manager";
constexpr char kUnitInterface[] = "org.freedesktop.systemd1.Unit";
constexpr char kSuffix[] = ".service";
constexpr std::uint64_t kCallTimeoutUs = 3'000'000;

struct BusError {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  ~BusError() { sd_bus_error_free(&error); }
};

struct MessageUnref {
  void operator()(sd_bus_message* m) const { sd_bus_message_unref(m); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string UnitName(const std::string& name) { return EndsWith(name, kSuffix) ? name : name + kSuffix; }

// A string property of a unit, or "" when it cannot be read.
std::string UnitProperty(sd_bus* bus, const std::string& path, const char* property) {
  BusError error;
  char* value = nullptr;
  if (sd_bus_get_property_string(bus, kSystemd, path.c_str(), kUnitInterface, property, &error.error, &value) < 0)
    return {};
  std::string result(value);
  free(value);
  return result;
}

bool MatchesStateFilter(std::uint32_t filter, bool active) {
  return (active && (filter & scm::kStateActive)) || (!active && (filter & scm::kStateInactive));
}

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

}  // namespace

void SystemdServiceManager::BusClose::operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }

SystemdServiceManager::SystemdServiceManager(SystemdListSources sources) : sources_(std::move(sources)) {}
SystemdServiceManager::~SystemdServiceManager() = default;

namespace {
bool SystemdAnswers(sd_bus* bus) {
  BusError error;
  return sd_bus_call_method(bus, kSystemd, kManagerPath, "org.freedesktop.DBus.Peer", "Ping", &error.error, nullptr,
                            "") >= 0;
}
}  // namespace

// A call over a connection that the bus has dropped fails and marks the
// connection closed, so the next open connects anew.
sd_bus* SystemdServiceManager::Bus() {
  if (bus_ && sd_bus_is_open(bus_.get()) > 0) return bus_.get();
  bus_.reset();
  sd_bus* fresh = nullptr;
  if (sd_bus_open_system(&fresh) < 0) return nullptr;
  bus_.reset(fresh);
  sd_bus_set_method_call_timeout(fresh, kCallTimeoutUs);
  if (SystemdAnswers(fresh)) return fresh;
  bus_.reset();
  return nullptr;
}

const SystemdServiceManager::Unit* SystemdServiceManager::UnitOf(Handle service) const {
  const auto it = units_.find(service);
  return it == units_.end() ? nullptr : &it->second;
}

ServiceManager::Handle SystemdServiceManager::OpenManager(const std::string& machine, std::uint32_t) {
  if (!machine.empty()) return 0;  // only this computer's manager
  if (!Bus()) return 0;
  const Handle handle = next_++;
  managers_.insert(handle);
  return handle;
}

ServiceManager::Handle SystemdServiceManager::OpenService(Handle manager, const std::string& name,
                                                          std::uint32_t access) {
  sd_bus* bus = BusOf(manager);
  if (!bus) return 0;
  const std::string unit = UnitName(name);
  const Message reply = CallManager(bus, "LoadUnit", "s", unit.c_str());
  const char* path = nullptr;
  if (!reply || sd_bus_message_read(reply.get(), "o", &path) < 0) return 0;
  const std::string load = UnitProperty(bus, path, "LoadState");
  if (load.empty() || load == "not-found") return 0;
  const bool changes = (access & (scm::kServiceStart | scm::kServiceStop | scm::kGenericExecute)) != 0;
  const UnitRights rights = changes ? RightsToManageUnits(bus) : UnitRights::Allowed;
  if (rights == UnitRights::Refused) return 0;
  const Handle handle = next_++;
  units_[handle] = Unit{manager, unit, path, access, rights == UnitRights::AfterAuthentication};
  return handle;
}

bool SystemdServiceManager::QueryStatus(Handle service, ServiceStatus& status) {
  const Unit* unit = UnitOf(service);
  sd_bus* bus = unit ? BusOf(unit->manager) : nullptr;
  if (!bus) return false;
  // Only a running unit can be frozen; a stopped one costs one call less.
  const std::string active = UnitProperty(bus, unit->path, "ActiveState");
  const std::string freezer = SystemdUnitRuns(active) ? UnitProperty(bus, unit->path, "FreezerState") : "";
  const std::uint32_t code = SystemdStateCode(active, freezer);
  if (code == 0) return false;
  status.currentState = code;
  return true;
}

bool SystemdServiceManager::Start(Handle service) {
  const Unit* unit = UnitOf(service);
  sd_bus* bus = unit ? BusOf(unit->manager) : nullptr;
  return bus && Requested(service, RequestJob(bus, "StartUnit", unit->name, unit->interactive));
}

bool SystemdServiceManager::Control(Handle service, std::uint32_t control, ServiceStatus&) {
  const Unit* unit = UnitOf(service);
  sd_bus* bus = unit ? BusOf(unit->manager) : nullptr;
  return control == scm::kControlStop && bus &&
         Requested(service, RequestJob(bus, "StopUnit", unit->name, unit->interactive));
}

// systemd lists every match: the byte budget is a limit of other managers.
std::vector<std::string> SystemdServiceManager::Enumerate(Handle manager, std::uint32_t type, std::uint32_t state,
                                                          std::size_t) {
  std::vector<std::string> names;
  sd_bus* bus = BusOf(manager);
  if (!bus || (type & scm::kTypeWin32) == 0) return names;
  for (const auto& service : ListSystemdServices(bus, sources_))
    if (MatchesStateFilter(state, service.active)) names.push_back(service.name);
  return names;
}

// A denied request is told apart, so that start and stop report it as a
// service that could not be opened for them.
bool SystemdServiceManager::Requested(Handle service, JobRequest request) {
  if (request == JobRequest::Denied) denied_.insert(service);
  return request == JobRequest::Queued;
}

void SystemdServiceManager::Close(Handle handle) {
  denied_.erase(handle);
  if (units_.erase(handle) == 0) managers_.erase(handle);
}

}  // namespace platform
