#pragma once

#include <optional>
#include <string>

// The file that a write to `path` changes. A symbolic link is written
// through: its target is replaced, in the target's own folder, so that a
// linked settings file (a user's dotfiles) stays linked and no file's
// content is ever copied to another place. Only links that the caller or
// the administrator made are followed, so that nobody can steer another
// user's save (root's above all) onto a file of their choice; such a link
// or a loop gives nothing, and the write fails. A link that leads to no
// file yet leads to where the file is made.
namespace platform::files {

std::optional<std::string> WriteTarget(const std::string& path);

}  // namespace platform::files
