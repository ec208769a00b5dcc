#pragma once

#include <optional>
#include <string>

#ifdef _WIN32
#include "platform/files/file_handle_windows.h"
#else
#include "platform/files/descriptor_posix.h"
#endif

// The new file of a save, written beside the file it replaces and renamed
// over it. It is named ".<file's name>.XXXXXX" and held by its save from
// the moment it is made until it has taken the file's place (locked with
// flock; on Windows open without sharing its deletion), so that a later
// save can tell the new file of a live save, which it leaves alone, from
// one that a killed save left behind, which it removes.
namespace platform::files {

#ifdef _WIN32
using OpenFile = FileHandle;
#else
using OpenFile = Descriptor;
#endif

class TemporaryFile {
 public:
  // A new, empty file beside `target` (of mode 0600 on POSIX); nothing
  // when the folder refuses one.
  static std::optional<TemporaryFile> MakeBeside(const std::string& target);

  // Removes the file unless it took the target's place.
  ~TemporaryFile();
  TemporaryFile(TemporaryFile&& other) noexcept : file_(std::move(other.file_)), name_(std::move(other.name_)) {
    other.name_.clear();
  }
  TemporaryFile& operator=(TemporaryFile&&) = delete;

  // The open file: a descriptor, or on Windows a handle.
  auto Fd() const { return file_.get(); }

  // Renames the file over `target`; errno (GetLastError on Windows) tells
  // why it could not.
  bool Replace(const std::string& target);

 private:
  TemporaryFile(OpenFile file, std::string name) : file_(std::move(file)), name_(std::move(name)) {}
  OpenFile file_;
  std::string name_;
};

// The folder that holds `target`.
std::string FolderOf(const std::string& target);

// The names of the new files beside `target`: ".<target's name>." and
// kRandomLength letters or digits.
inline constexpr std::size_t kRandomLength = 6;
std::string TemporaryNamePrefix(const std::string& target);
bool IsTemporaryName(const std::string& name, const std::string& prefix);

// Removes the new files that killed saves left beside `target`: those of
// the caller's own that no live save holds locked.
void RemoveLeftoverTemporaries(const std::string& target);

}  // namespace platform::files
