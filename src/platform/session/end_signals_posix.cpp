#include "platform/session/end_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the signal handler, which may do no more than write(2).
int writeEnd = -1;

void Caught(int) {
  const int saved = errno;
  const char byte = 1;
  // A full pipe already holds a signal that has not been taken.
  [[maybe_unused]] const auto written = write(writeEnd, &byte, 1);
  errno = saved;
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Calls that the signal interrupts go on, rather than fail with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

bool Ignored(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

EndSignals::EndSignals() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;  // then the signals end the process as before
  readEnd_ = ends[0];
  writeEnd = ends[1];
  for (int signal : kEndSignals)
    if (!Ignored(signal)) Handle(signal, Caught);
}

EndSignals::~EndSignals() {
  if (readEnd_ < 0) return;
  for (int signal : kEndSignals)
    if (!Ignored(signal)) Handle(signal, SIG_DFL);
  close(writeEnd);
  writeEnd = -1;
  close(readEnd_);
}

bool EndSignals::Take() {
  bool came = false;
  char bytes[64];
  while (read(readEnd_, bytes, sizeof bytes) > 0) came = true;
  return came;
}

}  // namespace platform
