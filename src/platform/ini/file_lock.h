#pragma once

#include <memory>
#include <string>

// Keeps the saves of other processes out of a file's read-modify-write, so
// that two saves at once cannot mix their values. The lock is advisory: it
// binds the program's own copies and leaves readers alone, who see the old
// file or the new one whole anyway (file_replace.h).
namespace platform::ini {

class FileLock {
 public:
  // How long a save waits for another to end before it fails; a save takes
  // milliseconds, so only a process stopped mid-save holds it this long.
  static constexpr int kWaitMilliseconds = 10'000;

  // Locks the way to write `file` (the resolved target, write_target.h);
  // nothing when the lock could not be had in time.
  static std::unique_ptr<FileLock> Take(const std::string& file);

  virtual ~FileLock() = default;
};

}  // namespace platform::ini
