/*
 * Derives from a save's target path the folder and name prefix of its new files, and tells such
 * names from others.
 */
#include <cctype>
#include <filesystem>

#include "platform/files/temporary_file.h"

namespace platform::files {

std::string FolderOf(const std::string& target) {
  const std::filesystem::path path(target);
  // A bare name such as "a.ini" has no parent; "." keeps FolderOf(target) + "/" from becoming the
  // root.
  return path.has_parent_path() ? path.parent_path().string() : ".";
}

std::string TemporaryNamePrefix(const std::string& target) {
  return "." + std::filesystem::path(target).filename().string() + ".";
}

bool IsTemporaryName(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + kRandomLength || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

}  // namespace platform::files
