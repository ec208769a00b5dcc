#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>

#include "platform/ini/descriptor.h"
#include "platform/ini/file_replace.h"

namespace platform::ini {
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

enum class Outcome { Done, Failed, NotHere };

// The new file beside the old one; NotHere when the folder or the new file
// refused what it takes to stand in for the old one.
Outcome ReplaceByRename(const std::string& target, const std::string& content, int oldFd) {
  const std::filesystem::path path(target);
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  std::string temporary = folder + "/." + path.filename().string() + ".XXXXXX";
  Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd) return Outcome::NotHere;
  const auto discard = [&](Outcome outcome) {
    ::unlink(temporary.c_str());
    return outcome;
  };
  if (oldFd >= 0 ? !TakeOver(fd.get(), oldFd) : ::fchmod(fd.get(), NewFileMode()) != 0)
    return discard(Outcome::NotHere);
  if (!WriteAllAt(fd.get(), content) || ::fsync(fd.get()) != 0 || !fd.Close()) return discard(Outcome::Failed);
  // A sticky folder lets only a file's owner replace it.
  if (::rename(temporary.c_str(), target.c_str()) != 0)
    return discard(errno == EPERM || errno == EACCES ? Outcome::NotHere : Outcome::Failed);
  SyncFolder(folder);
  return Outcome::Done;
}

bool Rewrite(int fd, const std::string& content) {
  return WriteAllAt(fd, content) && ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 && ::fsync(fd) == 0;
}

bool WriteInPlace(const std::string& target, const std::string& content, const std::string& old) {
  const Descriptor fd(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (Rewrite(fd.get(), content)) return true;
  Rewrite(fd.get(), old);
  return false;
}

}  // namespace

bool ReplaceFileContents(const std::string& target, const std::string& content, const std::string* old) {
  if (old == nullptr) return ReplaceByRename(target, content, -1) == Outcome::Done;
  const Descriptor oldFd(::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!oldFd) return false;
  switch (ReplaceByRename(target, content, oldFd.get())) {
    case Outcome::Done:
      return true;
    case Outcome::NotHere:
      return WriteInPlace(target, content, *old);
    case Outcome::Failed:
      break;
  }
  return false;
}

}  // namespace platform::ini
