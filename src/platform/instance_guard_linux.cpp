// The guard is an exclusive flock on a file in the user's runtime folder. The
// kernel drops the lock when the process ends, so a killed copy frees it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/instance_guard.h"

namespace platform {
namespace {

// A folder that only its owner, the calling user, can change, and that is not
// a symbolic link: nobody else can swap the lock file under us.
bool IsPrivateFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 0022) == 0;
}

// $XDG_RUNTIME_DIR, else a private folder of the user's own under the
// temporary folder, made when it is missing.
std::optional<std::string> RuntimeFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
    return std::string(runtime);
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/kestrivane-" +
                             std::to_string(::geteuid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!IsPrivateFolder(folder)) return std::nullopt;
  return folder;
}

// Opens the lock file, refusing a symbolic link or a file of another user.
int OpenLockFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

InstanceGuard TakeInstanceGuard(const std::string& name) {
  const auto folder = RuntimeFolder();
  if (!folder) return InstanceGuard::Unavailable;
  const int fd = OpenLockFile(*folder + "/" + name);
  if (fd < 0) return InstanceGuard::Unavailable;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return InstanceGuard::Taken;  // fd stays open for life
  const bool held = errno == EWOULDBLOCK;
  ::close(fd);
  return held ? InstanceGuard::HeldByAnother : InstanceGuard::Unavailable;
}

}  // namespace platform
