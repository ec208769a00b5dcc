#include "platform/files/regular_file.h"

namespace platform::files {

// The content, not a time stamp: a file rewritten within one tick of the
// clock keeps its time, and one that was replaced by the same bytes loses
// nothing when it is replaced again.
bool StillAsRead(const std::string& path, const std::string* old) {
  const auto now = ReadRegularFile(path, false);
  if (old == nullptr) return now.state == FileContent::State::Missing;
  return now.state == FileContent::State::Read && now.bytes == *old;
}

}  // namespace platform::files
