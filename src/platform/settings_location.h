#pragma once

#include <string>

namespace platform {

// Where a program keeps its settings file `fileName`. Beside the executable,
// in `programDir`, when the file is there (a portable copy, a build folder)
// and always on Windows; otherwise, as an installed program whose folder is
// neither the user's nor writable, in the user's configuration folder, in a
// folder named `program` (Linux: ~/.config/program/fileName).
std::string SettingsLocation(const std::string& programDir, const std::string& program,
                             const std::string& fileName);

}  // namespace platform
