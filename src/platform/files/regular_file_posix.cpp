#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/descriptor_posix.h"
#include "platform/files/regular_file.h"

namespace platform::files {
FileContent ReadRegularFile(const std::string& path, bool followLinks) {
  using State = FileContent::State;
  // O_NONBLOCK: opening a FIFO does not wait for a writer, nor a device for
  // its carrier; a regular file ignores the flag.
  const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
  const Descriptor fd(::open(path.c_str(), flags));
  if (fd.get() < 0) return {errno == ENOENT ? State::Missing : State::Unusable, {}};
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kMaxFileSize)
    return {State::Unusable, {}};

  // The file may grow while it is read; the limit holds all the same.
  FileContent content{State::Read, {}};
  char buffer[64 * 1024];
  for (;;) {
    const auto n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {State::Unusable, {}};
    if (n == 0) return content;
    content.bytes.append(buffer, static_cast<std::size_t>(n));
    if (content.bytes.size() > kMaxFileSize) return {State::Unusable, {}};
  }
}

}  // namespace platform::files
