#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/log/file_change_watch.h"
#include "platform/log/log_source.h"

namespace platform {

// A log file's lines, read from its end and followed as it grows. A last
// line without its line end is still being written and waits for it; a file
// cut short (as logrotate's copytruncate leaves it) is read again from its
// start.
class FileLog : public LogSource {
 public:
  explicit FileLog(std::filesystem::path file);

  std::string Title() const override;
  std::vector<std::string> Recent(std::size_t count) override;
  int Descriptor() const override { return watch_.Descriptor(); }
  std::vector<std::string> Fresh() override;

 private:
  std::filesystem::path file_;
  // Where the lines not yet read begin.
  std::uintmax_t offset_ = 0;
  bool readable_ = false;
  FileChangeWatch watch_;
};

}  // namespace platform
