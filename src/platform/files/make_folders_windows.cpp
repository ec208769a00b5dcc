/*
 * Creates the whole chain of folders above the path's last part, with failures swallowed through
 * the error_code.
 */
#include <filesystem>

#include "platform/files/make_folders.h"
#include "platform/text/utf16.h"

namespace platform {

void MakeParentFolders(const std::string& path) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(Widen(path)).parent_path(), ignored);
}

}  // namespace platform
