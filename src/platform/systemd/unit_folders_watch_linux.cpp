/*
 * Puts one inotify source per folder on the caller's event loop and calls the same callback for an
 * event from any of them, without saying which folder or file changed.
 */
#include "platform/systemd/unit_folders_watch_linux.h"

#include <sys/inotify.h>

namespace platform {
namespace {
// What changes a folder's list of files, and so systemd's view of it.
constexpr std::uint32_t kFolderChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
}  // namespace

void UnitFoldersWatch::Watch(sd_event* event, const std::vector<std::string>& folders,
                             std::function<void()> onChange) {
  // Sources of an earlier call go first, so a second Watch replaces the folders.
  Clear();
  onChange_ = std::move(onChange);
  for (const auto& folder : folders) {
    sd_event_source* source = nullptr;
    if (sd_event_add_inotify(event, &source, folder.c_str(), kFolderChanges, OnChange, this) >= 0)
      sources_.emplace_back(source);
  }
}

void UnitFoldersWatch::Clear() { sources_.clear(); }

int UnitFoldersWatch::OnChange(sd_event_source*, const struct inotify_event*, void* self) {
  auto& watch = *static_cast<UnitFoldersWatch*>(self);
  if (watch.onChange_) watch.onChange_();
  // A negative return would make sd-event disable this source.
  return 0;
}

}  // namespace platform
