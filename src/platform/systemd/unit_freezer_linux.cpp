#include "platform/systemd/unit_freezer_linux.h"

#include <sys/inotify.h>
#include <time.h>

#include "platform/systemd/cgroups_linux.h"

namespace platform {
namespace {

// While systemd's FreezerState and the kernel's freezer differ, systemd is
// asked again this often, and at most this many times.
constexpr std::uint64_t kRetryUs = 50'000;
constexpr int kMostRetries = 40;

bool KernelAgrees(bool frozen, const std::string& freezer) {
  return frozen ? freezer == "frozen" || freezer == "frozen-by-parent" : freezer == "running";
}

}  // namespace

void UnitFreezerWatch::Running(const std::string& path, const std::string& freezer) {
  freezer_ = freezer;
  if (path != path_) {
    Stop();
    path_ = path;
    AskControlGroup();
    return;
  }
  AskWhenTheyDisagree();
}

void UnitFreezerWatch::Stop() {
  path_.clear();
  events_.clear();
  kernelFrozen_.reset();
  groupCall_.reset();
  freezerCall_.reset();
  watch_.reset();
  retry_.reset();
  retries_ = 0;
}

void UnitFreezerWatch::AskControlGroup() {
  groupCall_ = connection_.Send(
      sdbus::PropertiesCall(connection_.Bus(), path_, "Get", sdbus::kServiceInterface, "ControlGroup"),
      OnControlGroup, this);
}

int UnitFreezerWatch::OnControlGroup(sd_bus_message* reply, void* self, sd_bus_error*) {
  auto& watch = *static_cast<UnitFreezerWatch*>(self);
  watch.groupCall_.reset();
  const char* group = nullptr;
  if (sdbus::ErrorOf(reply) || sd_bus_message_read(reply, "v", "s", &group) < 0) return 0;
  watch.WatchGroup(UnitCgroupEvents(SystemdPid(watch.connection_.Bus()), group));
  return 0;
}

// The watch is in place before the first read of the file, so that no
// change falls between the two.
void UnitFreezerWatch::WatchGroup(const std::string& events) {
  events_ = events;
  watch_.reset();
  sd_event_source* source = nullptr;
  if (events_.empty() ||
      sd_event_add_inotify(connection_.Event(), &source, events_.c_str(), IN_MODIFY, OnGroupEvents, this) < 0)
    return;
  watch_.reset(source);
  kernelFrozen_ = CgroupFrozen(ReadKernelFile(events_));
  AskWhenTheyDisagree();
}

// The group went (the unit stopped, or restarted with a group made anew):
// which group it has now is asked again.
int UnitFreezerWatch::OnGroupEvents(sd_event_source*, const struct inotify_event* event, void* self) {
  auto& watch = *static_cast<UnitFreezerWatch*>(self);
  if (event->mask & IN_IGNORED) {
    watch.watch_.reset();
    watch.kernelFrozen_.reset();
    watch.AskControlGroup();
    return 0;
  }
  watch.kernelFrozen_ = CgroupFrozen(ReadKernelFile(watch.events_));
  watch.retries_ = 0;
  watch.AskWhenTheyDisagree();
  return 0;
}

bool UnitFreezerWatch::Disagree() const { return kernelFrozen_ && !KernelAgrees(*kernelFrozen_, freezer_); }

void UnitFreezerWatch::AskWhenTheyDisagree() {
  if (!Disagree() || freezerCall_ || retry_) return;
  freezerCall_ = connection_.Send(
      sdbus::PropertiesCall(connection_.Bus(), path_, "Get", sdbus::kUnitInterface, "FreezerState"), OnFreezer,
      this);
}

int UnitFreezerWatch::OnFreezer(sd_bus_message* reply, void* self, sd_bus_error*) {
  auto& watch = *static_cast<UnitFreezerWatch*>(self);
  watch.freezerCall_.reset();
  const char* freezer = nullptr;
  if (sdbus::ErrorOf(reply) || sd_bus_message_read(reply, "v", "s", &freezer) < 0) return 0;
  watch.freezer_ = freezer;
  // Armed before the answer is passed on, so that it asks no second time at once.
  if (watch.Disagree() && watch.retries_ < kMostRetries) {
    sd_event_source* source = nullptr;
    if (sd_event_add_time_relative(watch.connection_.Event(), &source, CLOCK_MONOTONIC, kRetryUs, 0, OnRetry,
                                   &watch) >= 0)
      watch.retry_.reset(source);
  }
  watch.read_(freezer);
  return 0;
}

int UnitFreezerWatch::OnRetry(sd_event_source*, std::uint64_t, void* self) {
  auto& watch = *static_cast<UnitFreezerWatch*>(self);
  watch.retry_.reset();
  ++watch.retries_;
  watch.kernelFrozen_ = CgroupFrozen(ReadKernelFile(watch.events_));
  watch.AskWhenTheyDisagree();
  return 0;
}

}  // namespace platform
