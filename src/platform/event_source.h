#pragma once

namespace platform {

// A backend that learns of changes by itself: the program body watches its
// descriptor on its own event loop and calls Process when it is readable, so
// that the backend needs no thread and never waits for an answer.
class EventSource {
 public:
  virtual ~EventSource() = default;

  // Readable whenever something is due, the backend's timers included, so
  // the watcher needs no timeout of its own. The same for the whole life of
  // the backend, across reconnections.
  virtual int Descriptor() const = 0;
  // Handles whatever has arrived, without waiting. True when a state that a
  // read gives may have changed, so that the display can show it at once.
  virtual bool Process() = 0;
};

}  // namespace platform
