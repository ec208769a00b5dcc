#pragma once

#include <string>

#include "platform/log/log_source.h"

namespace platform {

// A place where a log was looked for and not found: one line that says why.
class NoteLog : public LogSource {
 public:
  NoteLog(std::string title, std::string why) : title_(std::move(title)), why_(std::move(why)) {}

  std::string Title() const override { return title_; }
  std::vector<std::string> Recent(std::size_t) override { return {UnreadableLine(why_)}; }
  int Descriptor() const override { return -1; }
  std::vector<std::string> Fresh() override { return {}; }

 private:
  std::string title_, why_;
};

}  // namespace platform
