/*
 * Builds the service list by merging the manager's loaded units, the unit files on disk and the
 * PostgreSQL clusters. The merge itself needs no bus and takes the loaded units first, because the
 * first entry of a name wins and only they carry a real active state.
 */
#include "platform/systemd/unit_list.h"

#include <set>

#include "platform/systemd/unit_names.h"

namespace platform {
namespace {

using namespace sdbus;

// Every other state counts as active, so activating and deactivating do too.
bool IsActive(const std::string& activeState) { return activeState != "inactive" && activeState != "failed"; }

// Collects each name once, in the order first given.
class ServiceCollector {
 public:
  void Add(const std::string& unit, bool active) {
    // A repeated name is dropped with its state: "a.service" added as active and then as inactive
    // stays active.
    if (IsTemplate(unit) || !seen_.insert(unit).second) return;
    services_.push_back({ShortServiceName(unit), active});
  }
  std::vector<ListedService> Take() { return std::move(services_); }

 private:
  std::set<std::string> seen_;
  std::vector<ListedService> services_;
};

// The manager's unit folders, in its order of precedence.
std::vector<std::string> UnitFolders(sd_bus* bus, const Asker& ask) {
  std::vector<std::string> folders;
  const Message call = PropertiesCall(bus, kManagerPath, "Get", kManagerInterface, "UnitPath");
  const Message reply = call ? ask(call) : Message();
  if (reply && !ErrorOf(reply.get()) && sd_bus_message_enter_container(reply.get(), 'v', "as") >= 0)
    ReadStrings(reply.get(), folders);
  return folders;
}

// The loaded services, in the manager's order. ListUnits names each unit
// once, by its own name, whatever aliases it has.
std::vector<LoadedUnit> LoadedServices(sd_bus* bus, const Asker& ask) {
  std::vector<LoadedUnit> units;
  const Message call = ManagerCall(bus, "ListUnitsByPatterns");
  // The empty first array filters by no state; the second holds one name pattern.
  if (!call || sd_bus_message_append(call.get(), "asas", 0, 1, "*.service") < 0) return units;
  const Message reply = ask(call);
  if (!reply || ErrorOf(reply.get()) || sd_bus_message_enter_container(reply.get(), 'a', "(ssssssouso)") < 0)
    return units;
  const char *name, *description, *load, *active, *sub, *following, *path, *jobType, *jobPath;
  std::uint32_t jobId;
  // The strings point into the reply, so each row is copied while it lives. The end of the array
  // or a read error ends the loop, keeping the rows read so far.
  while (sd_bus_message_read(reply.get(), "(ssssssouso)", &name, &description, &load, &active, &sub, &following,
                             &path, &jobId, &jobType, &jobPath) > 0)
    units.push_back({name, load, active});
  return units;
}

}  // namespace

std::vector<ListedService> CombineServices(const std::vector<LoadedUnit>& loaded, const SystemdUnitFiles& files,
                                           const std::vector<std::string>& clusters) {
  ServiceCollector collector;
  // Holds back only names from files and clusters; a loaded unit is judged by its own LoadState,
  // even if its file is masked.
  std::set<std::string> leftOut(files.masked);
  for (const auto& unit : loaded) {
    if (unit.loadState == "masked" || unit.loadState == "not-found")
      leftOut.insert(unit.name);
    else
      collector.Add(unit.name, IsActive(unit.activeState));
  }
  const auto addInactive = [&](const std::string& unit) {
    if (!leftOut.contains(unit)) collector.Add(unit, false);
  };
  for (const auto& unit : files.services) addInactive(unit);
  for (const auto& unit : files.instances)
    if (files.templates.contains(TemplateOf(unit))) addInactive(unit);
  if (files.templates.contains(kClusterTemplate))
    for (const auto& cluster : clusters) addInactive("postgresql@" + cluster + kServiceSuffix);
  return collector.Take();
}

std::vector<ListedService> ListSystemdServices(sd_bus* bus, const Asker& ask, const SystemdListSources& sources) {
  // The three arguments may be evaluated in any order, as none needs another's result.
  return CombineServices(LoadedServices(bus, ask), ReadSystemdUnitFiles(UnitFolders(bus, ask), sources.unitRoot),
                         DebianClusterInstances(sources.clusterConfig));
}

}  // namespace platform
