#pragma once

#include <string>

#include "platform/log/log_source.h"

struct sd_journal;

namespace platform {

// A unit's lines in the journal, as `journalctl -u` finds them: what the
// unit's processes wrote, and what systemd and the system's own services
// wrote about the unit. Opening reads from the journal's end, so that it costs
// the same on a journal of gigabytes; the descriptor (sd-journal's own
// inotify) says when lines may have arrived.
class JournalLog : public LogSource {
 public:
  // The system journal, or the journal files in `folder` when one is named.
  explicit JournalLog(std::string unit, const std::string& folder = "");
  ~JournalLog() override;
  JournalLog(const JournalLog&) = delete;
  JournalLog& operator=(const JournalLog&) = delete;

  std::string Title() const override { return "Journal"; }
  std::vector<std::string> Recent(std::size_t count) override;
  int Descriptor() const override { return descriptor_; }
  std::vector<std::string> Fresh() override;

 private:
  void MatchUnit();
  std::string EntryLine();
  std::vector<std::string> LinesToEnd();

  std::string unit_;
  sd_journal* journal_ = nullptr;
  int descriptor_ = -1;
  // Why nothing can be read, or "".
  std::string unreadable_;
};

}  // namespace platform
