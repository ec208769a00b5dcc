#include "platform/debian/clusters.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Debian's tools take a version folder only when its name is a version
// number with at least two digits: "9.6", "15".
bool IsVersion(const std::string& name) {
  static const std::regex version(R"(\d+\.?\d+)");
  return std::regex_match(name, version);
}

// The characters a unit name may hold without escaping; postgresql@.service
// hands its instance to pg_ctlcluster unescaped.
bool FitsAUnitName(const std::string& instance) {
  constexpr std::size_t kLongestInstance = 255 - (sizeof "postgresql@.service" - 1);
  if (instance.empty() || instance.size() > kLongestInstance) return false;
  return std::all_of(instance.begin(), instance.end(), [](unsigned char c) {
    return std::isalnum(c) || c == ':' || c == '_' || c == '.' || c == '-';
  });
}

bool HasConfig(const fs::path& cluster) {
  std::error_code error;
  return fs::symlink_status(cluster / "postgresql.conf", error).type() != fs::file_type::not_found && !error;
}

// The folders directly inside `folder`, by name; none when it cannot be read.
std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    names.push_back(it->path().filename().string());
  return names;
}

}  // namespace

std::vector<std::string> DebianClusterInstances(const fs::path& root) {
  std::vector<std::string> instances;
  for (const auto& version : FolderNames(root)) {
    if (!IsVersion(version)) continue;
    for (const auto& cluster : FolderNames(root / version)) {
      const std::string instance = version + "-" + cluster;
      if (HasConfig(root / version / cluster) && FitsAUnitName(instance)) instances.push_back(instance);
    }
  }
  std::sort(instances.begin(), instances.end());
  return instances;
}

}  // namespace platform
