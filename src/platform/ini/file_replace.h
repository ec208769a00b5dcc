#pragma once

#include <string>

// Writing a settings file so that it is never seen half written and keeps
// everything but its content: owner, group, mode, extended attributes and
// access control lists.
namespace platform::ini {

// Gives the regular file `target` the content `content`; `old` is its
// content now, or null for a file that does not exist yet and is made.
//
// A new file is written beside it, given the old one's owner, mode and
// attributes, flushed to the disk and renamed over it. Where that cannot be
// (the folder refuses a new file, or the new file cannot take the old one's
// owner or attributes, as for a file of another owner that the caller may
// write), the file is written in place, and the old content is put back when
// that write fails part-way. A process killed in the middle may leave its
// new file beside, or, in place, a file half written; any other failure
// leaves the file and its folder as they were. Returns whether the new
// content is in place.
bool ReplaceFileContents(const std::string& target, const std::string& content, const std::string* old);

}  // namespace platform::ini
