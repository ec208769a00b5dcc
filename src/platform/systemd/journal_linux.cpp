#include "platform/systemd/journal_linux.h"

#include <systemd/sd-journal.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/text/visible_line.h"

namespace platform {
namespace {

// A field of the current entry without its "NAME=", or "" when it has none.
std::string Field(sd_journal* journal, const char* name) {
  const void* data = nullptr;
  std::size_t length = 0;
  if (sd_journal_get_data(journal, name, &data, &length) < 0) return {};
  const std::size_t prefix = std::strlen(name) + 1;
  if (length < prefix) return {};
  return std::string(static_cast<const char*>(data) + prefix, length - prefix);
}

std::string LocalTime(std::uint64_t microseconds) {
  const std::time_t seconds = static_cast<std::time_t>(microseconds / 1000000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%b %d %H:%M:%S", &local);
  return text;
}

// Whether journald keeps anything in `folder` (a folder per machine): also
// when the folder itself cannot be read.
bool HoldsJournals(const std::filesystem::path& folder) {
  std::error_code error;
  if (!std::filesystem::exists(folder, error)) return false;
  const std::filesystem::directory_iterator entries(folder, error);
  return error || entries != std::filesystem::directory_iterator();
}

// Why no file of the journal could be opened.
std::string NothingOpened(const std::string& folder) {
  const bool kept = folder.empty() ? HoldsJournals("/run/log/journal") || HoldsJournals("/var/log/journal")
                                   : HoldsJournals(folder);
  return kept ? "No journal file can be read: the system's journal is for the groups adm and systemd-journal"
              : "No journal is kept on this system";
}

}  // namespace

JournalLog::JournalLog(std::string unit, const std::string& folder) : unit_(std::move(unit)) {
  const int opened = folder.empty() ? sd_journal_open(&journal_, SD_JOURNAL_LOCAL_ONLY | SD_JOURNAL_SYSTEM)
                                    : sd_journal_open_directory(&journal_, folder.c_str(), 0);
  if (opened < 0) {
    journal_ = nullptr;
    unreadable_ = std::string("The journal cannot be opened: ") + std::strerror(-opened);
    return;
  }
  // Files that the user may not read are left out without a word: none left
  // (they add up to no bytes) is what a user outside the groups that read
  // the journal meets.
  std::uint64_t bytes = 0;
  if (sd_journal_get_usage(journal_, &bytes) < 0 || bytes == 0) {
    unreadable_ = NothingOpened(folder);
    return;
  }
  MatchUnit();
  descriptor_ = sd_journal_get_fd(journal_);
}

JournalLog::~JournalLog() {
  if (journal_) sd_journal_close(journal_);
}

// The unit's own processes; systemd about the unit; the system's services
// (coredumps) about the unit's processes.
void JournalLog::MatchUnit() {
  const auto match = [this](const std::string& field) { sd_journal_add_match(journal_, field.c_str(), 0); };
  match("_SYSTEMD_UNIT=" + unit_);
  sd_journal_add_disjunction(journal_);
  match("_PID=1");
  match("UNIT=" + unit_);
  sd_journal_add_disjunction(journal_);
  match("_UID=0");
  match("OBJECT_SYSTEMD_UNIT=" + unit_);
}

// "Dec 25 07:29:36 kv-echo[35]: hello", as journalctl shows an entry.
std::string JournalLog::EntryLine() {
  std::uint64_t time = 0;
  sd_journal_get_realtime_usec(journal_, &time);
  std::string who = Field(journal_, "SYSLOG_IDENTIFIER");
  if (who.empty()) who = Field(journal_, "_COMM");
  const std::string pid = Field(journal_, "_PID");
  if (!pid.empty()) who += "[" + pid + "]";
  return text::VisibleLine(LocalTime(time) + " " + who + ": " + Field(journal_, "MESSAGE"));
}

std::vector<std::string> JournalLog::LinesToEnd() {
  std::vector<std::string> lines;
  while (sd_journal_next(journal_) > 0) lines.push_back(EntryLine());
  return lines;
}

std::vector<std::string> JournalLog::Recent(std::size_t count) {
  if (!unreadable_.empty()) return {UnreadableLine(unreadable_)};
  sd_journal_seek_tail(journal_);
  // From the tail back to the entry `count` before it, then on to the end:
  // the last `count` oldest first, and the journal left at its end.
  std::vector<std::string> lines;
  if (sd_journal_previous_skip(journal_, count) <= 0) return lines;
  lines.push_back(EntryLine());
  const auto rest = LinesToEnd();
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

std::vector<std::string> JournalLog::Fresh() {
  if (!journal_ || !unreadable_.empty()) return {};
  sd_journal_process(journal_);
  return LinesToEnd();
}

}  // namespace platform
