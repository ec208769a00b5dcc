// The guard is an exclusive flock on a file of the login session's in the
// user's runtime folder, which all the user's sessions share. The kernel drops
// the lock when the process ends, so a killed copy frees it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files/descriptor_posix.h"
#include "platform/session/instance_guard.h"
#include "platform/session/login_session.h"

namespace platform {
namespace {

// The folder of the lock file, held open so that nobody can swap it between
// the check and the use; or why there is none.
struct GuardFolder {
  files::Descriptor fd;
  InstanceGuard failure = InstanceGuard::Unavailable;
};

bool IsPrivateFolder(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0077) == 0;
}

// Without a runtime folder (su, cron, ssh), a folder of the user's own under
// the temporary folder, made when it is missing. Any user can make that name
// first; a folder that is not this user's alone would let another take the
// lock file away and start a second copy, so it blocks the guard. A folder of
// another name (mkdtemp's) would not be found by the second copy.
GuardFolder OpenFallbackFolder() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/kestrivane-" +
                           std::to_string(::geteuid());
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return {};
  // O_PATH with O_NOFOLLOW opens a symbolic link itself, and needs no right
  // on a folder of another user, so that fstat sees what the name is.
  files::Descriptor fd(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) return {};
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0 && IsPrivateFolder(st)) return {std::move(fd)};
  return {files::Descriptor(), InstanceGuard::Blocked};
}

GuardFolder OpenGuardFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
    return {files::Descriptor(::open(runtime, O_PATH | O_DIRECTORY | O_CLOEXEC))};
  return OpenFallbackFolder();
}

// One lock file for each login session of the user.
std::string LockFileName(const std::string& name) {
  const std::string session = LoginSessionKey();
  return session.empty() ? name : name + "." + session;
}

// Opens the lock file, refusing a symbolic link or a file of another user.
files::Descriptor OpenLockFile(int folder, const std::string& name) {
  files::Descriptor fd(::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  struct stat st {};
  if (fd && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) return {};
  return fd;
}

InstanceGuard LockIn(int folder, const std::string& name) {
  files::Descriptor fd = OpenLockFile(folder, name);
  if (!fd) return InstanceGuard::Unavailable;
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
    fd.Release();  // the lock lasts as long as its descriptor: the life of the process
    return InstanceGuard::Taken;
  }
  return errno == EWOULDBLOCK ? InstanceGuard::HeldByAnother : InstanceGuard::Unavailable;
}

}  // namespace

InstanceGuard TakeInstanceGuard(const std::string& name) {
  const GuardFolder folder = OpenGuardFolder();
  if (!folder.fd) return folder.failure;
  return LockIn(folder.fd.get(), LockFileName(name));
}

}  // namespace platform
