#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <time.h>
#include <optional>
#include <set>

#include "platform/files/descriptor_posix.h"
#include "platform/files/file_replace.h"
#include "platform/files/regular_file.h"
#include "platform/files/temporary_file.h"

namespace platform::files {
namespace {

bool WriteAllAt(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const auto n = ::pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The mode a file created now would get: 0666 less the umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The names of a file's extended attributes, ACLs ("system.posix_acl_access")
// among them; nothing when they cannot be listed.
std::optional<std::set<std::string>> AttributeNames(int fd) {
  for (;;) {
    const auto size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? std::optional(std::set<std::string>{}) : std::nullopt;
    std::string names(static_cast<std::size_t>(size), '\0');
    const auto got = ::flistxattr(fd, names.data(), names.size());
    if (got < 0 && errno == ERANGE) continue;  // one was added meanwhile
    if (got < 0) return std::nullopt;
    std::set<std::string> result;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got); at = names.find('\0', at) + 1)
      result.insert(names.c_str() + at);
    return result;
  }
}

bool CopyAttribute(int from, int to, const std::string& name) {
  const auto size = ::fgetxattr(from, name.c_str(), nullptr, 0);
  if (size < 0) return false;
  std::string value(static_cast<std::size_t>(size), '\0');
  const auto got = ::fgetxattr(from, name.c_str(), value.data(), value.size());
  return got >= 0 && ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) == 0;
}

// The new file gets exactly the old one's attributes: those it inherited
// from its folder (a default ACL) and the old one lacks are taken away.
bool CopyAttributes(int from, int to) {
  const auto wanted = AttributeNames(from);
  const auto inherited = AttributeNames(to);
  if (!wanted || !inherited) return false;
  for (const auto& name : *inherited)
    if (!wanted->count(name) && ::fremovexattr(to, name.c_str()) != 0) return false;
  for (const auto& name : *wanted)
    if (!CopyAttribute(from, to, name)) return false;
  return true;
}

// Gives the new file everything of the old one but its content. The mode
// comes last, since an ACL written or taken away changes it.
bool TakeOver(int fresh, int old) {
  struct stat was {}, is {};
  if (::fstat(old, &was) != 0 || ::fstat(fresh, &is) != 0) return false;
  if ((was.st_uid != is.st_uid || was.st_gid != is.st_gid) && ::fchown(fresh, was.st_uid, was.st_gid) != 0)
    return false;
  return CopyAttributes(old, fresh) && ::fchmod(fresh, was.st_mode & 07777) == 0;
}

void SyncFolder(const std::string& folder) {
  const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) ::fsync(fd.get());
}

// Where the way to replace a file is refused here, nothing: the next way is tried.
using Outcome = std::optional<Replacement>;
constexpr std::nullopt_t kNotHere = std::nullopt;

bool ChangedSinceRead(bool check, const std::string& target, const std::string* old) {
  return check && !StillAsRead(target, old);
}

// The new file beside the old one; kNotHere when the folder or the new file
// refused what it takes to stand in for the old one.
Outcome ReplaceByRename(const std::string& target, const std::string& content, int oldFd, bool check,
                        const std::string* old) {
  RemoveLeftoverTemporaries(target);
  auto temporary = TemporaryFile::MakeBeside(target);
  if (!temporary) return kNotHere;
  const int fd = temporary->Fd();
  if (oldFd >= 0 ? !TakeOver(fd, oldFd) : ::fchmod(fd, NewFileMode()) != 0) return kNotHere;
  if (!WriteAllAt(fd, content) || ::fsync(fd) != 0) return Replacement::Failed;
  if (ChangedSinceRead(check, target, old)) return Replacement::FileChanged;
  // A sticky folder lets only a file's owner replace it.
  if (!temporary->Replace(target)) return errno == EPERM || errno == EACCES ? kNotHere : Outcome(Replacement::Failed);
  SyncFolder(FolderOf(target));
  return Replacement::Done;
}

bool Rewrite(int fd, const std::string& content) {
  return WriteAllAt(fd, content) && ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 && ::fsync(fd) == 0;
}

// Two of the user's own saves writing in place at once would mix their
// bytes. A write lock can be taken only by whoever may write the file, who
// could spoil it anyway; it is waited for no longer than a person would
// not notice, since the save holds the window.
bool LockForWriting(int fd) {
  constexpr int kMostMilliseconds = 100, kPauseMilliseconds = 5;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  for (int waited = 0;; waited += kPauseMilliseconds) {
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
    if ((errno != EAGAIN && errno != EACCES && errno != EINTR) || waited >= kMostMilliseconds) return false;
    const timespec pause{0, kPauseMilliseconds * 1'000'000L};
    ::nanosleep(&pause, nullptr);
  }
}

Replacement WriteInPlace(const std::string& target, const std::string& content, const std::string& old, bool check) {
  const Descriptor fd(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !LockForWriting(fd.get()))
    return Replacement::Failed;
  if (ChangedSinceRead(check, target, &old)) return Replacement::FileChanged;
  if (Rewrite(fd.get(), content)) return Replacement::Done;
  Rewrite(fd.get(), old);
  return Replacement::Failed;
}

Replacement Replace(const std::string& target, const std::string& content, const std::string* old, bool check) {
  Descriptor oldFd;
  if (old != nullptr) {
    oldFd = Descriptor(::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!oldFd) return check && errno == ENOENT ? Replacement::FileChanged : Replacement::Failed;
  }
  const Outcome outcome = ReplaceByRename(target, content, oldFd.get(), check, old);
  if (outcome) return *outcome;
  return old != nullptr ? WriteInPlace(target, content, *old, check) : Replacement::Failed;
}

}  // namespace

Replacement ReplaceFileAsRead(const std::string& target, const std::string& content, const std::string* old) {
  return Replace(target, content, old, true);
}

bool ReplaceFileContents(const std::string& target, const std::string& content, const std::string* old) {
  return Replace(target, content, old, false) == Replacement::Done;
}

}  // namespace platform::files
