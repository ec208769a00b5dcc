#include <sys/stat.h>

#include "platform/files/make_folders.h"

namespace platform {

void MakeParentFolders(const std::string& path) {
  for (auto slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    ::mkdir(path.substr(0, slash).c_str(), 0700);  // an existing folder is left as it is
}

}  // namespace platform
