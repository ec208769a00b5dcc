/*
 * Gives a service two log sources, its exit log and then PostgreSQL's, found by way of the command
 * line and the data folder.
 */
#include "platform/log/service_log.h"

#include "platform/log/file_log.h"
#include "platform/log/note_log.h"
#include "platform/text/utf16.h"
#include "platform/windows/data_folder.h"
#include "platform/windows/postgres_log_file.h"
#include "platform/windows/scm_exit_log_windows.h"

namespace platform {
namespace {

// Each lookup needs the result before it, so the first that fails ends the search with a one-line
// note.
std::unique_ptr<LogSource> PostgresLog(const std::string& name) {
  constexpr char kTitle[] = "PostgreSQL";
  const auto commandLine = ServiceCommandLine(name);
  if (!commandLine) return std::make_unique<NoteLog>(kTitle, "The command line of " + name + " cannot be read");
  const auto folder = DataFolderOf(*commandLine);
  if (!folder) return std::make_unique<NoteLog>(kTitle, "The command line of " + name + " names no data folder (-D)");
  // Windows would read a narrow string in the ANSI code page, so the path is built from wide text.
  const auto file = NewestPostgresLog(std::filesystem::path(Widen(*folder)));
  if (!file) return std::make_unique<NoteLog>(kTitle, "No log file in " + *folder + "\\log or \\pg_log");
  return std::make_unique<FileLog>(*file);
}

}  // namespace

std::vector<std::unique_ptr<LogSource>> OpenServiceLog(const std::string& name) {
  std::vector<std::unique_ptr<LogSource>> sources;
  sources.push_back(std::make_unique<ScmExitLog>(name));
  // Never null, so the list holds two sources even when no log file is found.
  sources.push_back(PostgresLog(name));
  return sources;
}

}  // namespace platform
