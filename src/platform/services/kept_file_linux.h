#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A small kernel file (in /proc or a cgroup) kept open and read again from
// its start with one call: the connection reads a few of them every second,
// and opening one walks its path each time, which costs more than the read.
class KeptFile {
 public:
  KeptFile() = default;
  explicit KeptFile(const std::string& path);
  ~KeptFile();
  KeptFile(KeptFile&& other) noexcept;
  KeptFile& operator=(KeptFile&& other) noexcept;
  KeptFile(const KeptFile&) = delete;
  KeptFile& operator=(const KeptFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // The text as the kernel makes it now, valid until the next Read; none
  // when it cannot be read (its process or control group is gone).
  std::optional<std::string_view> Read();

 private:
  int fd_ = -1;
  std::array<char, 2048> text_{};
};

}  // namespace platform
