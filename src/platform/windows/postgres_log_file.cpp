#include "platform/windows/postgres_log_file.h"

#include <system_error>

namespace platform {

std::optional<std::filesystem::path> NewestPostgresLog(const std::filesystem::path& dataFolder) {
  namespace fs = std::filesystem;
  std::optional<fs::path> newest;
  fs::file_time_type newestTime{};
  for (const char* folder : {"log", "pg_log"}) {
    std::error_code error;
    for (fs::directory_iterator it(dataFolder / folder, error), end; !error && it != end; it.increment(error)) {
      if (it->path().extension() != ".log" || !it->is_regular_file(error)) continue;
      const auto time = it->last_write_time(error);
      if (error) continue;
      // The collector's names hold the time they start at: of two files
      // written in the same tick, the later name is the newer.
      if (!newest || time > newestTime || (time == newestTime && it->path().filename() > newest->filename())) {
        newest = it->path();
        newestTime = time;
      }
    }
  }
  return newest;
}

}  // namespace platform
