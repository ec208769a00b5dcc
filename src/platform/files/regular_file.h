#pragma once

#include <cstddef>
#include <string>

// Reading a whole file (a settings file, a login entry, a kernel file in
// /proc or a cgroup) that may not be a plain file at all: a FIFO, a device
// or a link to one (/dev/zero), a folder, or a file of any size. Only a
// regular file of at most kMaxFileSize bytes is read, and the opening never
// waits for a FIFO's writer or a device.
namespace platform::files {

// Far above any real settings file (a few hundred bytes), 10 MB ones of
// junk included.
inline constexpr std::size_t kMaxFileSize = 64 * 1024 * 1024;

struct FileContent {
  enum class State { Read, Missing, Unusable } state = State::Missing;
  std::string bytes;
};

// The whole file. `followLinks` false makes a symbolic link at `path`
// Unusable, for a path already resolved by WriteTarget (write_target.h).
FileContent ReadRegularFile(const std::string& path, bool followLinks);

}  // namespace platform::files

namespace platform::files {

// Whether the file at `path` (resolved, never followed) still holds `old`,
// or, for a null `old`, is still missing: a save that read the file checks
// this just before it puts its own in place, so that an editor's save in
// between is read again rather than overwritten.
bool StillAsRead(const std::string& path, const std::string* old);

}  // namespace platform::files
