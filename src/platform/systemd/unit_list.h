#pragma once

#include <string>
#include <vector>

#include "platform/debian/clusters.h"
#include "platform/systemd/bus_linux.h"
#include "platform/systemd/unit_files.h"

namespace platform {

// Where the list of systemd services is read from besides the bus.
struct SystemdListSources {
  // Put before each of the manager's unit folders: "" on the system that
  // runs the manager (see ReadSystemdUnitFiles).
  std::string unitRoot;
  // Debian's PostgreSQL cluster configuration (see DebianClusterInstances).
  std::string clusterConfig = kDebianClusterConfig;
};

// A service that can be watched: its name without ".service", and whether
// it is active (loaded and neither inactive nor failed).
struct ListedService {
  std::string name;
  bool active = false;
};

// A loaded unit as ListUnits gives it.
struct LoadedUnit {
  std::string name;
  std::string loadState;
  std::string activeState;
};

// The Debian template that runs each PostgreSQL cluster.
inline constexpr char kClusterTemplate[] = "postgresql@.service";

// Each service that can be watched, once, by its own name: the loaded ones
// in the manager's order, then those with a unit file, then the enabled
// instances and the PostgreSQL clusters (instances of kClusterTemplate)
// whose template exists. Templates, aliases, masked units and units that
// were not found are left out; a unit that is not loaded is inactive.
std::vector<ListedService> CombineServices(const std::vector<LoadedUnit>& loaded, const SystemdUnitFiles& files,
                                           const std::vector<std::string>& clusters);

// The same from systemd's manager on `bus`, asked through `ask`: the loaded
// services through ListUnitsByPatterns, the unit folders that its UnitPath
// names, and the clusters' configuration. A part that cannot be read adds
// nothing.
std::vector<ListedService> ListSystemdServices(sd_bus* bus, const sdbus::Asker& ask,
                                               const SystemdListSources& sources);

}  // namespace platform
