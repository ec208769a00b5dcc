#include "platform/systemd/unit_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "platform/systemd/unit_names.h"

namespace platform {
namespace {

// The folders whose links pull units in: "multi-user.target.wants".
bool IsDependencyFolder(const std::string& name) {
  return name.ends_with(".wants") || name.ends_with(".requires") || name.ends_with(".upholds");
}

struct CloseFolder {
  void operator()(DIR* folder) const { ::closedir(folder); }
};
using Folder = std::unique_ptr<DIR, CloseFolder>;

Folder OpenFolder(const std::string& path) { return Folder(::opendir(path.c_str())); }

// The entry's type, asking the file system only where the folder read did not say.
unsigned char TypeOf(DIR* folder, const dirent& entry) {
  if (entry.d_type != DT_UNKNOWN) return entry.d_type;
  struct stat info;
  if (::fstatat(::dirfd(folder), entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
  if (S_ISLNK(info.st_mode)) return DT_LNK;
  if (S_ISDIR(info.st_mode)) return DT_DIR;
  return S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
}

std::string LinkTarget(DIR* folder, const char* name) {
  char target[4096];
  const ssize_t length = ::readlinkat(::dirfd(folder), name, target, sizeof target);
  return length < 0 ? std::string() : std::string(target, static_cast<std::size_t>(length));
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool IsEmptyFile(DIR* folder, const char* name) {
  struct stat info;
  return ::fstatat(::dirfd(folder), name, &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_size == 0;
}

enum class Kind { Own, Alias, Masked, Other };

// What a unit folder's entry of a service's name is. A symlink to the same
// name elsewhere is a linked unit file, and an instance's link to its own
// template backs that instance; a link to any other name is an alias.
Kind KindOf(DIR* folder, const dirent& entry) {
  const std::string name = entry.d_name;
  switch (TypeOf(folder, entry)) {
    case DT_REG:
      return IsEmptyFile(folder, entry.d_name) ? Kind::Masked : Kind::Own;
    case DT_LNK: {
      const std::string target = LinkTarget(folder, entry.d_name);
      if (target == "/dev/null") return Kind::Masked;
      const std::string targetName = BaseName(target);
      return targetName == name || (!TemplateOf(name).empty() && targetName == TemplateOf(name)) ? Kind::Own
                                                                                                  : Kind::Alias;
    }
    default:
      return Kind::Other;
  }
}

// The instances that a .wants, .requires or .upholds folder's links name.
void AddLinkedInstances(const std::string& path, std::set<std::string>& instances) {
  const Folder folder = OpenFolder(path);
  if (!folder) return;
  while (const dirent* entry = ::readdir(folder.get())) {
    const std::string name = entry->d_name;
    if (!TemplateOf(name).empty()) instances.insert(name);
  }
}

class FolderReader {
 public:
  explicit FolderReader(SystemdUnitFiles& files) : files_(files) {}

  void Read(const std::string& path) {
    const Folder folder = OpenFolder(path);
    if (!folder) return;
    while (const dirent* entry = ::readdir(folder.get())) {
      const std::string name = entry->d_name;
      if (name.ends_with(kServiceSuffix))
        AddService(folder.get(), *entry);
      else if (IsDependencyFolder(name))
        AddLinkedInstances(path + "/" + name, files_.instances);
    }
  }

 private:
  void AddService(DIR* folder, const dirent& entry) {
    const std::string name = entry.d_name;
    if (!decided_.insert(name).second) return;  // an earlier folder's file of that name wins
    switch (KindOf(folder, entry)) {
      case Kind::Own:
        (IsTemplate(name) ? files_.templates : files_.services).insert(name);
        break;
      case Kind::Masked:
        files_.masked.insert(name);
        break;
      case Kind::Alias:
      case Kind::Other:
        break;
    }
  }

  SystemdUnitFiles& files_;
  std::set<std::string> decided_;
};

}  // namespace

SystemdUnitFiles ReadSystemdUnitFiles(const std::vector<std::string>& folders, const std::string& root) {
  SystemdUnitFiles files;
  FolderReader reader(files);
  for (const auto& folder : folders) reader.Read(root + folder);
  return files;
}

}  // namespace platform
