/*
 * Maps the service name to its systemd unit and builds the log sources for that unit, the journal
 * first.
 */
#include "platform/log/service_log.h"

#include "platform/debian/cluster_log.h"
#include "platform/log/file_log.h"
#include "platform/systemd/journal_linux.h"
#include "platform/systemd/unit_names.h"

namespace platform {

std::vector<std::unique_ptr<LogSource>> OpenServiceLog(const std::string& name) {
  const std::string unit = ServiceUnitName(name);
  std::vector<std::unique_ptr<LogSource>> sources;
  sources.push_back(std::make_unique<JournalLog>(unit));
  // A unit with no cluster log file yields the journal alone.
  if (const auto file = DebianClusterLogFile(unit)) sources.push_back(std::make_unique<FileLog>(*file));
  return sources;
}

}  // namespace platform
