#include "platform/debian/cluster_log.h"

#include <regex>

namespace platform {

std::optional<std::filesystem::path> DebianClusterLogFile(const std::string& unit, const std::filesystem::path& logs) {
  // The version has at least two digits ("9.6", "15"), as for the clusters'
  // folders; the cluster's name is whatever a unit name can hold.
  static const std::regex clusterUnit(R"(postgresql@(\d+\.?\d+-[A-Za-z0-9:_.\-]+)\.service)");
  std::smatch match;
  if (!std::regex_match(unit, match, clusterUnit)) return std::nullopt;
  return logs / ("postgresql-" + match[1].str() + ".log");
}

}  // namespace platform
