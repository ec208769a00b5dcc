#pragma once

#include <string>

namespace platform {

// Where a program keeps its settings file `fileName`. Beside the executable,
// in `programDir`, when the file is there (a portable copy, a build folder);
// on Windows only when the user may also write it. Otherwise, as an
// installed program whose folder is neither the user's nor writable, in the
// user's own folder, in a folder named `program` (Linux:
// ~/.config/program/fileName; Windows: %APPDATA%\program\fileName).
std::string SettingsLocation(const std::string& programDir, const std::string& program,
                             const std::string& fileName);

}  // namespace platform
