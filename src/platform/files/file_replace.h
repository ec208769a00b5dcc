#pragma once

#include <string>

// Writing a settings file so that it is never seen half written and keeps
// everything but its content: owner, group, mode, extended attributes and
// access control lists.
namespace platform::files {

enum class Replacement {
  Done,         // the new content is in place
  FileChanged,  // the file no longer holds what it was read as; nothing was changed
  Failed,       // the file and its folder are as they were
};

// Gives the regular file `target` the content `content`; `old` is its
// content as the caller read it, or null for a file that did not exist and
// is made. When the file holds something else by the time the new content
// would take its place (another program saved it meanwhile), nothing is
// changed and the caller reads it again.
//
// A new file is written beside it, given the old one's owner, mode and
// attributes, flushed to the disk and renamed over it, so that a process
// killed at any point leaves the old file or the new one. Where that cannot
// be (the folder refuses a new file, or the new file cannot take the old
// one's owner or attributes, as for a file of another owner that the caller
// may write), the file is written in place, and the old content is put back
// when that write fails part-way; only a kill in the middle of that leaves a
// file half written. A new file left by a killed save is removed by the
// next save beside it.
Replacement ReplaceFileAsRead(const std::string& target, const std::string& content, const std::string* old);

// The same for a file made whole from nothing, which replaces whatever is
// at `target` (old null) without asking what that held; true when done.
bool ReplaceFileContents(const std::string& target, const std::string& content, const std::string* old);

}  // namespace platform::files
