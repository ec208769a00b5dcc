/*
 * Switches a program's start at login by creating or deleting one desktop entry file, which is the
 * only state kept. Reading hands the file's text to EntryStartsProgram; writing takes the text
 * from AutostartEntryText and puts it in place of the old contents.
 */
#include <unistd.h>

#include <cerrno>

#include "platform/desktop/autostart.h"
#include "platform/desktop/desktop_entry.h"
#include "platform/files/file_replace.h"
#include "platform/files/make_folders.h"
#include "platform/files/regular_file.h"
#include "platform/files/user_folders.h"

namespace platform {

namespace {

// Named as the user would look for it even with no home folder, for the
// report of a failed write.
std::string EntryFile(const std::string& name) {
  const std::string config = UserConfigFolder();
  return (config.empty() ? "~/.config" : config) + "/autostart/" + name + ".desktop";
}

}  // namespace

bool StartsAtLogin(const std::string& name) {
  const std::string path = EntryFile(name);
  // With no config folder the path begins with a literal "~", which only a shell would expand.
  if (UserConfigFolder().empty()) return false;
  const auto entry = files::ReadRegularFile(path, true);
  return entry.state == files::FileContent::State::Read && EntryStartsProgram(entry.bytes);
}

void SetStartAtLogin(const AutostartEntry& entry, bool on) {
  const std::string path = EntryFile(entry.name);
  if (on) {
    const auto text = AutostartEntryText(entry.name, entry.program);
    MakeParentFolders(path);
    // A missing text, from a name or path that no entry can hold, is reported like a failed write.
    if (!text || UserConfigFolder().empty() || !files::ReplaceFileContents(path, *text, nullptr))
      throw EAutostartException("Unable to write to " + path);
  } else if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    // An entry already gone (ENOENT) counts as removed.
    throw EAutostartException("Unable to remove " + path);
  }
}

}  // namespace platform
