#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/desktop/autostart.h"
#include "platform/desktop/desktop_entry.h"
#include "platform/files/file_replace.h"
#include "platform/files/make_folders.h"
#include "platform/files/user_folders.h"

namespace platform {

namespace {

// Far more than any entry; a bigger file is read no further.
constexpr std::size_t kLongestEntry = 64 * 1024;

// Named as the user would look for it even with no home folder, for the
// report of a failed write.
std::string EntryFile(const std::string& name) {
  const std::string config = UserConfigFolder();
  return (config.empty() ? "~/.config" : config) + "/autostart/" + name + ".desktop";
}

}  // namespace

bool StartsAtLogin(const std::string& name) {
  const std::string path = EntryFile(name);
  std::error_code ignored;
  if (UserConfigFolder().empty() || !std::filesystem::is_regular_file(path, ignored)) return false;
  std::ifstream file(path, std::ios::binary);
  std::string text(kLongestEntry, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (file.bad()) return false;
  text.resize(static_cast<std::size_t>(file.gcount()));
  return EntryStartsProgram(text);
}

void SetStartAtLogin(const AutostartEntry& entry, bool on) {
  const std::string path = EntryFile(entry.name);
  if (on) {
    const auto text = AutostartEntryText(entry.name, entry.program);
    MakeParentFolders(path);
    if (!text || UserConfigFolder().empty() || !files::ReplaceFileContents(path, *text, nullptr))
      throw EAutostartException("Unable to write to " + path);
  } else if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    throw EAutostartException("Unable to remove " + path);
  }
}

}  // namespace platform
