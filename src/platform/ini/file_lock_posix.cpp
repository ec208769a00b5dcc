#include <fcntl.h>
#include <sys/file.h>
#include <time.h>

#include <cerrno>
#include <filesystem>

#include "platform/ini/descriptor.h"
#include "platform/ini/file_lock.h"

// The lock is flock on the file's folder, not on the file. A save replaces
// the file by renaming a new one over it, so a lock on the file would be
// left on the old one while the next save locks the new; and a missing file
// has nothing to lock. The folder stays the same through every save and
// needs only the right to read it. Where the folder cannot be read (one its
// user may only pass through), the file itself is locked, the best that is
// left; where neither can be opened the save goes on unguarded, as it would
// fail anyway but for a folder that may be written and not read.
namespace platform::ini {
namespace {

class FlockLock : public FileLock {
 public:
  explicit FlockLock(Descriptor fd) : fd_(std::move(fd)) {}
  ~FlockLock() override {
    if (fd_) ::flock(fd_.get(), LOCK_UN);
  }

 private:
  Descriptor fd_;
};

Descriptor OpenForLocking(const std::string& file) {
  const std::filesystem::path path(file);
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) fd = Descriptor(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  return fd;
}

bool LockWithin(int fd, int milliseconds) {
  constexpr int kPauseMilliseconds = 5;
  for (int waited = 0;; waited += kPauseMilliseconds) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= milliseconds) return false;
    const timespec pause{0, kPauseMilliseconds * 1'000'000L};
    ::nanosleep(&pause, nullptr);
  }
}

}  // namespace

std::unique_ptr<FileLock> FileLock::Take(const std::string& file) {
  Descriptor fd = OpenForLocking(file);
  if (fd && !LockWithin(fd.get(), kWaitMilliseconds)) return nullptr;
  return std::make_unique<FlockLock>(std::move(fd));
}

}  // namespace platform::ini
