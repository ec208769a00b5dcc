#pragma once

#include <optional>
#include <string>

#include "platform/ini/descriptor.h"

// The new file of a save, written beside the file it replaces and renamed
// over it. It is named ".<file's name>.XXXXXX" and locked (flock) by its
// save from the moment it is made until it has taken the file's place, so
// that a later save can tell the new file of a live save, which it leaves
// alone, from one that a killed save left behind, which it removes.
namespace platform::ini {

class TemporaryFile {
 public:
  // A new, empty file of mode 0600 beside `target`; nothing when the
  // folder refuses one.
  static std::optional<TemporaryFile> MakeBeside(const std::string& target);

  // Removes the file unless it took the target's place.
  ~TemporaryFile();
  TemporaryFile(TemporaryFile&& other) noexcept : fd_(std::move(other.fd_)), name_(std::move(other.name_)) {
    other.name_.clear();
  }
  TemporaryFile& operator=(TemporaryFile&&) = delete;

  int Fd() const { return fd_.get(); }

  // Renames the file over `target`; errno tells why it could not.
  bool Replace(const std::string& target);

 private:
  TemporaryFile(Descriptor fd, std::string name) : fd_(std::move(fd)), name_(std::move(name)) {}
  Descriptor fd_;
  std::string name_;
};

// The folder that holds `target`.
std::string FolderOf(const std::string& target);

// Removes the new files that killed saves left beside `target`: those of
// the caller's own that no live save holds locked.
void RemoveLeftoverTemporaries(const std::string& target);

}  // namespace platform::ini
