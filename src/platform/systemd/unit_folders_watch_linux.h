#pragma once

#include <systemd/sd-event.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/systemd/bus_linux.h"

namespace platform {

// Watches the folders in which systemd looks for unit files (its UnitPath)
// for files coming, going or being renamed. systemd itself reads a unit that
// is not loaded afresh from them, without a reload, whenever one of those
// folders changed; a unit that is followed while not loaded must be read
// again then. A folder that does not exist is not watched.
class UnitFoldersWatch {
 public:
  UnitFoldersWatch() = default;
  UnitFoldersWatch(const UnitFoldersWatch&) = delete;
  UnitFoldersWatch& operator=(const UnitFoldersWatch&) = delete;

  void Watch(sd_event* event, const std::vector<std::string>& folders, std::function<void()> onChange);
  void Clear();

 private:
  static int OnChange(sd_event_source* source, const struct inotify_event* event, void* self);

  std::vector<sdbus::EventSource> sources_;
  std::function<void()> onChange_;
};

}  // namespace platform
