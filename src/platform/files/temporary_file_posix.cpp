#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/temporary_file.h"

namespace platform::files {
namespace {

constexpr char kRandomPart[] = "XXXXXX";  // what mkostemp fills in
static_assert(sizeof kRandomPart - 1 == kRandomLength);

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A leftover is the caller's own regular file that nobody holds locked; it
// is removed only while locked here, and only if the name still leads to it.
void RemoveIfLeftOver(const std::string& file) {
  struct stat named {};
  if (::lstat(file.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != ::geteuid()) return;
  const Descriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;
  struct stat opened {}, again {};
  if (::fstat(fd.get(), &opened) != 0 || ::lstat(file.c_str(), &again) != 0) return;
  if (SameFile(opened, named) && SameFile(opened, again)) ::unlink(file.c_str());
}

}  // namespace

std::optional<TemporaryFile> TemporaryFile::MakeBeside(const std::string& target) {
  // A later save may take the lock of a new file in the instant between its
  // making and its locking, and remove it: then another is made.
  constexpr int kAttempts = 5;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name = FolderOf(target) + "/" + TemporaryNamePrefix(target) + kRandomPart;
    Descriptor fd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd) return std::nullopt;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) continue;
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && st.st_nlink == 0) continue;
    return TemporaryFile(std::move(fd), std::move(name));
  }
  return std::nullopt;
}

TemporaryFile::~TemporaryFile() {
  if (!name_.empty()) ::unlink(name_.c_str());
}

bool TemporaryFile::Replace(const std::string& target) {
  if (::rename(name_.c_str(), target.c_str()) != 0) return false;
  name_.clear();
  return true;
}

void RemoveLeftoverTemporaries(const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string prefix = TemporaryNamePrefix(target);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir))
    if (IsTemporaryName(entry->d_name, prefix)) RemoveIfLeftOver(folder + "/" + entry->d_name);
  ::closedir(dir);
}

}  // namespace platform::files
