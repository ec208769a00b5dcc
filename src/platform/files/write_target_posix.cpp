#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "platform/files/write_target.h"

namespace platform::files {
namespace {

constexpr int kMostLinks = 40;  // as the kernel's own limit on a path

std::optional<std::string> LinkText(const std::string& link) {
  std::string text(PATH_MAX, '\0');
  const auto n = ::readlink(link.c_str(), text.data(), text.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) return std::nullopt;
  text.resize(static_cast<std::size_t>(n));
  return text;
}

}  // namespace

std::optional<std::string> WriteTarget(const std::string& path) {
  std::filesystem::path current(path);
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat st {};
    // A missing file is made where it is named, or where a link leads
    // (one of the user's own, pointing to where the file is to be); what
    // else stops the path shows in the write itself.
    if (::lstat(current.c_str(), &st) != 0) return current.string();
    if (!S_ISLNK(st.st_mode)) return current.string();
    if (st.st_uid != ::geteuid() && st.st_uid != 0) return std::nullopt;
    const auto text = LinkText(current);
    if (!text) return std::nullopt;
    // Left for the system to resolve: ".." after a linked folder is not
    // what it seems to the eye.
    current = current.parent_path() / *text;
  }
  return std::nullopt;
}

}  // namespace platform::files
