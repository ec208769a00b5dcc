#include "platform/files/write_target.h"

// Symbolic links need a privilege on Windows and settings files are not
// linked there: the file is written where it is named.
namespace platform::files {

std::optional<std::string> WriteTarget(const std::string& path) { return path; }

}  // namespace platform::files
