#include <sys/inotify.h>
#include <unistd.h>

#include "platform/files/descriptor_posix.h"
#include "platform/log/file_change_watch.h"

namespace platform {

struct FileChangeWatch::Watch {
  files::Descriptor inotify;
};

// The folder is watched rather than the file, so that a file that appears or
// is replaced is seen too.
FileChangeWatch::FileChangeWatch(const std::filesystem::path& file) : watch_(std::make_unique<Watch>()) {
  watch_->inotify = files::Descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!watch_->inotify) return;
  const auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  if (inotify_add_watch(watch_->inotify.get(), folder.c_str(),
                        IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB) < 0)
    watch_->inotify = files::Descriptor();
}

FileChangeWatch::~FileChangeWatch() = default;

int FileChangeWatch::Descriptor() const { return watch_->inotify.get(); }

void FileChangeWatch::Drain() {
  if (!watch_->inotify) return;
  alignas(inotify_event) char events[4096];
  while (::read(watch_->inotify.get(), events, sizeof events) > 0) {
  }
}

}  // namespace platform
