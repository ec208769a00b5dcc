#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/files/file_status.h"
#include "platform/desktop/shell_opener.h"

namespace platform {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// "scheme:..." as in https://example.org or mailto:someone
bool IsAddress(const std::string& path) {
  const auto colon = path.find(':');
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(path[0]))) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = path[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// Starts the program detached: an intermediate child starts it in a session
// of its own and ends at once, so the program belongs to init, and the
// intermediate child is reaped here.
void StartDetached(const char* program, const char* argument) {
  const char* argv[] = {program, argument, nullptr};
  const pid_t child = ::fork();
  if (child < 0) return;
  if (child == 0) {
    ::setsid();
    if (::fork() == 0) {
      ::execvp(program, const_cast<char* const*>(argv));
      ::_exit(127);
    }
    ::_exit(0);
  }
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

void DesktopShellOpener::Open(const std::string& path) {
  if (IsExecutableFile(path)) {
    // With a "/" in it the name is a path, never looked up in PATH.
    const std::string program = path.find('/') == std::string::npos ? "./" + path : path;
    StartDetached(program.c_str(), nullptr);
  } else if (FileExists(path) || IsAddress(path)) {
    // A name that starts with "-" would read as an option of xdg-open's.
    const std::string argument = path.front() == '-' ? "./" + path : path;
    StartDetached("xdg-open", argument.c_str());
  }
}

}  // namespace platform
