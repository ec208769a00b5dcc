#pragma once

#include <string>

namespace platform {

bool FileExists(const std::string& path);

// Whether the calling user may write the existing file itself.
bool IsWritable(const std::string& path);

}  // namespace platform
