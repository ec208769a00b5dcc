#pragma once

#include <string>

namespace platform {

// The folder that a path relative to `drive` (a drive's root, such as "D:\")
// starts from. Windows keeps a current folder for each drive (the hidden
// "=D:" variables that the command prompt and the C run-time set, and that
// a started program inherits): that one, or the drive's root where it keeps
// none. POSIX keeps one working folder for the whole process: that one,
// whatever the drive. The empty string when it cannot be read.
std::string CurrentFolderOnDrive(const std::string& drive);

}  // namespace platform
