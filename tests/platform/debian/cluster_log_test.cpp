/*
 * Checks how a systemd unit name maps to a Debian cluster's log path, by a table of names with the
 * expected path or none, then by one call with another log folder.
 */
#include "platform/debian/cluster_log.h"

#include <gtest/gtest.h>

namespace {

using platform::DebianClusterLogFile;

TEST(DebianClusterLogTest, NamesTheLogFileOfAClustersUnitOnly) {
  // Near misses count as much as matches: 9.6 and 15 are taken as versions, but a lone 5 gives no
  // file.
  const struct {
    const char* unit;
    const char* file;  // nullptr: none
  } cases[] = {
      {"postgresql@15-main.service", "/var/log/postgresql/postgresql-15-main.log"},
      {"postgresql@9.6-main.service", "/var/log/postgresql/postgresql-9.6-main.log"},
      {"postgresql@15-my_cluster.2.service", "/var/log/postgresql/postgresql-15-my_cluster.2.log"},
      {"postgresql@15-main-old.service", "/var/log/postgresql/postgresql-15-main-old.log"},
      {"postgresql.service", nullptr},
      {"postgresql@.service", nullptr},
      {"postgresql@main.service", nullptr},
      {"postgresql@15-.service", nullptr},
      {"postgresql@5-main.service", nullptr},
      {"postgresql@15-main", nullptr},
      {"kv-postgresql.service", nullptr},
      {"xpostgresql@15-main.service", nullptr},
  };
  for (const auto& c : cases) {
    const auto file = DebianClusterLogFile(c.unit);
    // The streamed dereference runs only when EXPECT_FALSE fails, so file holds a value there.
    if (c.file) EXPECT_EQ(file, std::filesystem::path(c.file)) << c.unit;
    else EXPECT_FALSE(file) << c.unit << " gave " << file->string();
  }
  EXPECT_EQ(DebianClusterLogFile("postgresql@15-main.service", "/tmp/logs"), "/tmp/logs/postgresql-15-main.log");
}

}  // namespace
