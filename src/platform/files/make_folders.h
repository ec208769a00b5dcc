#pragma once

#include <string>

namespace platform {

// Makes the missing folders of `path`'s parent; on POSIX systems each new one
// is for the user alone. Does nothing when they exist or cannot be made: what
// is written there then fails with its own error.
void MakeParentFolders(const std::string& path);

}  // namespace platform
