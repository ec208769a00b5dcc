#pragma once

namespace platform {

// The signals by which the system asks the program to end: SIGTERM, which a
// desktop session's end sends, SIGINT and SIGHUP. While an EndSignals lives
// they no longer end the process on the spot: each makes the descriptor
// readable, so that the program ends its own way from its event loop. A
// signal that the process was started to ignore stays ignored. Windows has
// none of these: a session's end reaches the program's windows as a message.
// One at a time in a process.
class EndSignals {
 public:
  EndSignals();
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  // Readable once a signal has come; -1 where none are caught.
  int Descriptor() const { return readEnd_; }
  // Takes what has come, without waiting: true when a signal had.
  bool Take();

 private:
  int readEnd_ = -1;
};

}  // namespace platform
