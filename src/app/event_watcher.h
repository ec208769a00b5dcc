#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>

#include "platform/event_source.h"

// Watches a backend's descriptor on the Qt event loop and lets the backend
// handle what arrived; when a state may have changed, `onChange` runs at
// once, so that a change is shown without waiting for the next tick. A
// backend that learns nothing by itself (none: Windows) is not watched.
class EventWatcher : public QObject {
 public:
  EventWatcher(platform::EventSource* source, std::function<void()> onChange);

 private:
  void Handle();

  platform::EventSource* source_;
  std::function<void()> onChange_;
  QSocketNotifier* notifier_ = nullptr;
};
