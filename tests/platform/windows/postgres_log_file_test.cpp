/*
 * Checks which file NewestPostgresLog picks from a data folder. The fixture creates files under a
 * temporary folder and sets their write times itself, so the choice rests on known ages and not on
 * the order in which a test creates them.
 */
#include "platform/windows/postgres_log_file.h"

#include <fstream>
#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::NewestPostgresLog;

class PostgresLogFileTest : public testing::Test {
 protected:
  // A file `minutesAgo` old.
  fs::path Write(const std::string& relative, int minutesAgo) const {
    const fs::path file = folder.Path() / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "LOG:  " << relative << "\n";
    // Set after the temporary stream has closed at the end of its statement, since a later write
    // would bring the time back to now.
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
    return file;
  }

  TempFolder folder;
};

TEST_F(PostgresLogFileTest, ChoosesTheNewestLogFile) {
  Write("log/postgresql-2026-12-23_000000.log", 30);
  const fs::path newest = Write("log/postgresql-2026-12-24_000000.log", 5);
  // This file and the .log.gz one are newer, one minute old against five, and still lose: only
  // names ending in .log compete.
  Write("log/postgresql-2026-12-25_000000.csv", 1);
  Write("log/postgresql-2026-12-25_000000.log.gz", 1);
  Write("pg_log/postgresql-2026-12-22_000000.log", 60);
  EXPECT_EQ(NewestPostgresLog(folder.Path()), newest);
}

// Before version 10 the folder was pg_log; an upgraded data folder may hold both.
TEST_F(PostgresLogFileTest, LooksInTheOldFolderToo) {
  Write("log/postgresql-old.log", 60);
  const fs::path newest = Write("pg_log/postgresql-Tue.log", 2);
  EXPECT_EQ(NewestPostgresLog(folder.Path()), newest);
}

TEST_F(PostgresLogFileTest, OfFilesWrittenAtOnceTakesTheLaterName) {
  const fs::path first = Write("log/postgresql-2026-12-24_000000.log", 5);
  const fs::path later = Write("log/postgresql-2026-12-24_120000.log", 5);
  // Each Write reads the clock anew, so equal ages still give slightly different times. Copying
  // the first file's time makes a real tie, which the name decides.
  fs::last_write_time(later, fs::last_write_time(first));
  EXPECT_EQ(NewestPostgresLog(folder.Path()), later);
}

TEST_F(PostgresLogFileTest, FindsNoneWhereNoLogIs) {
  EXPECT_FALSE(NewestPostgresLog(folder.Path()));
  // Neither a folder named like a log nor a log directly in the data folder counts.
  fs::create_directories(folder.Path() / "log" / "sub.log");
  Write("postgresql.log", 1);
  EXPECT_FALSE(NewestPostgresLog(folder.Path()));
  EXPECT_FALSE(NewestPostgresLog(folder.Path() / "missing"));
}

}  // namespace
