#pragma once

#include <string>

namespace platform {

// Opens a file or a web address the way the desktop's shell does. Nothing is
// reported: a path that cannot be opened has no visible effect.
class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  virtual void Open(const std::string& path) = 0;
};

// The desktop's own opener. On Windows, the shell (ShellExecuteW). On Linux,
// an executable file runs as a process of its own, with no arguments; any
// other existing file and any web address go to the desktop's opener,
// xdg-open; no command shell is involved, and no child is left behind as a
// zombie.
class DesktopShellOpener : public ShellOpener {
 public:
  void Open(const std::string& path) override;
};

}  // namespace platform
