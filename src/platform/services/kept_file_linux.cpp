#include "platform/services/kept_file_linux.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace platform {

KeptFile::KeptFile(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}

KeptFile::~KeptFile() {
  if (fd_ >= 0) close(fd_);
}

KeptFile::KeptFile(KeptFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

KeptFile& KeptFile::operator=(KeptFile&& other) noexcept {
  std::swap(fd_, other.fd_);
  return *this;
}

// A file of the kernel's makes its whole text anew for a read at offset 0.
std::optional<std::string_view> KeptFile::Read() {
  if (fd_ < 0) return std::nullopt;
  const ssize_t got = pread(fd_, text_.data(), text_.size(), 0);
  if (got < 0) return std::nullopt;
  return std::string_view(text_.data(), static_cast<std::size_t>(got));
}

}  // namespace platform
