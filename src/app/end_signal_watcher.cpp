/*
 * Turns a readable signal descriptor into a normal exit of the event loop; with a negative
 * descriptor nothing is watched.
 */
#include "app/end_signal_watcher.h"

#include <QSocketNotifier>

#include "app/application.h"

EndSignalWatcher::EndSignalWatcher() {
  if (signals_.Descriptor() < 0) return;
  auto* notifier = new QSocketNotifier(signals_.Descriptor(), QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [this] {
    if (signals_.Take()) Application::Terminate();
  });
}
