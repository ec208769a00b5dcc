#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Where Debian keeps the PostgreSQL clusters' configuration.
inline constexpr char kDebianClusterConfig[] = "/etc/postgresql";

// The PostgreSQL clusters that Debian's tools know, found as pg_lsclusters
// finds them: <root>/<version>/<cluster>/postgresql.conf (a file, or a
// symlink even when dangling). Each is given as the instance of the template
// postgresql@.service that runs it: "15-main". Names that no unit name can
// hold as they stand are left out. Sorted; empty when the root cannot be read.
std::vector<std::string> DebianClusterInstances(const std::filesystem::path& root = kDebianClusterConfig);

}  // namespace platform
