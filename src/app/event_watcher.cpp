/*
 * Lets the source process its readable descriptor, and runs onChange only when Process returns
 * true.
 */
#include "app/event_watcher.h"

EventWatcher::EventWatcher(platform::EventSource* source, std::function<void()> onChange)
    : source_(source), onChange_(std::move(onChange)) {
  // Without a notifier Handle never runs, so it needs no null check.
  if (!source_ || source_->Descriptor() < 0) return;
  notifier_ = new QSocketNotifier(source_->Descriptor(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &EventWatcher::Handle);
}

void EventWatcher::Handle() {
  if (source_->Process() && onChange_) onChange_();
}
