#pragma once

#include <string>

// Writing a file so that it is never seen half written.
namespace platform {

bool FileExists(const std::string& path);

// Whether the calling user may write the existing file itself.
bool IsWritable(const std::string& path);

// Replaces the file's content with `content`: writes a new file beside it,
// flushes it to the disk and renames it over the old one, which keeps its
// permissions. On failure the old file stays as it was and nothing is left
// beside it. Returns whether the new content is in place.
bool ReplaceFileContents(const std::string& path, const std::string& content);

}  // namespace platform
