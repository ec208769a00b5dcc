#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Where Debian's PostgreSQL packaging writes its clusters' own logs.
inline constexpr char kDebianClusterLogs[] = "/var/log/postgresql";

// The log file of the cluster that the unit `postgresql@<version>-<cluster>.service`
// runs, as Debian's tools name it: <logs>/postgresql-<version>-<cluster>.log;
// none for any other unit.
std::optional<std::filesystem::path> DebianClusterLogFile(const std::string& unit,
                                                          const std::filesystem::path& logs = kDebianClusterLogs);

}  // namespace platform
