// Debian's PostgreSQL clusters as pg_lsclusters finds them, in folders of
// the test's own that stand for /etc/postgresql.
#include "platform/debian/clusters.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct ClusterFolder {
  const char* folder;  // <version>/<cluster> below the root
  bool listed;
};

// Debian's tools take a version folder named like "9.6" or "15" only.
const ClusterFolder kVersionFolders[] = {
    {"15/main", true},       {"9.6/main", true},     {"10/main", true},      {"9/main", false},
    {"9./main", false},      {".6/main", false},     {"9.6.1/main", false},  {"latest/main", false},
    {"15beta/main", false},  {"v15/main", false},
};

TEST(DebianClustersTest, OnlyVersionFoldersOfDebiansToolsAreRead) {
  for (const auto& c : kVersionFolders) {
    TempFolder root;
    fs::create_directories(root.Path() / c.folder);
    WriteFile((root.Path() / c.folder / "postgresql.conf").string(), "port = 5432\n");
    const auto instances = platform::DebianClusterInstances(root.Path());
    std::string instance = c.folder;
    instance[instance.find('/')] = '-';
    EXPECT_EQ(instances, c.listed ? std::vector<std::string>{instance} : std::vector<std::string>{}) << c.folder;
  }
}

}  // namespace
