#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// A place where a service's log can be read: from its end first, then
// followed. Lines come as they are shown (text/visible_line.h), oldest first.
class LogSource {
 public:
  virtual ~LogSource() = default;

  // What the lines are, for the window's tab: "Journal", a file's name.
  virtual std::string Title() const = 0;
  // The last `count` lines. Where nothing can be read, one line that says
  // why, between "-- " and " --", as journalctl says it.
  virtual std::vector<std::string> Recent(std::size_t count) = 0;
  // Readable when lines may have arrived; -1 when the source is to be asked
  // now and then instead.
  virtual int Descriptor() const = 0;
  // The lines that arrived since Recent or the last Fresh, without waiting.
  virtual std::vector<std::string> Fresh() = 0;
};

// The line of a source that cannot be read.
inline std::string UnreadableLine(const std::string& why) { return "-- " + why + " --"; }

}  // namespace platform
