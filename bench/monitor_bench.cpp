// The monitor on the real systemd backend, as the program runs it (the main
// window, its one-second tick and the connection's descriptor on the Qt
// event loop): the time from a stop made by another client to the red
// picture, and, with systemd stopped by SIGSTOP for ten seconds while
// nobody asks, the event loop's longest stall and what the display did.
// Run through bench/run (QT_QPA_PLATFORM=offscreen; KESTRIVANE_SYSTEMD_PID).
#include <signal.h>
#include <systemd/sd-bus.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/busy_waiting.h"
#include "app/frm_main.h"
#include "platform/systemd/service_manager_linux.h"
#include "settings/settings.h"

namespace {

class NoShell : public platform::ShellOpener {
 public:
  void Open(const std::string&) override {}
};

bool CallUnit(sd_bus* bus, const char* method) {
  return sd_bus_call_method(bus, "org.freedesktop.systemd1", "/org/freedesktop/systemd1",
                            "org.freedesktop.systemd1.Manager", method, nullptr, nullptr, "ss", "kv-sleeper.service",
                            "replace") >= 0;
}

// Runs the event loop until `done` or `seconds` passed; the milliseconds it took, or -1.
double RunUntil(const std::function<bool()>& done, double seconds) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > seconds * 1000) return -1;
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  return clock.nsecsElapsed() / 1e6;
}

// The longest gap between the firings of a 10 ms timer: how long the event
// loop did not run.
class StallProbe {
 public:
  StallProbe() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const double now = clock_.nsecsElapsed() / 1e6;
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
    clock_.start();
    timer_.start();
  }
  double Longest() const { return longest_ - 10; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  double last_ = 0, longest_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const auto folder = std::filesystem::temp_directory_path() / ("kestrivane-monitor-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  ProgramDir = folder.string() + "/";
  platform::SystemdServiceManager services;
  NoShell shell;
  BusyWaiting waiting;
  T_frm_main window({services, shell, waiting}, QString::fromStdString((folder / "placement.ini").string()));
  ServiceName = "kv-sleeper";
  sd_bus* other = nullptr;
  sd_bus_open_system(&other);

  std::vector<double> toRed;
  for (int round = 0; round < 10; ++round) {
    CallUnit(other, "StartUnit");
    if (RunUntil([&] { return window.IconIndex() == 2; }, 3) < 0) return std::puts("never green"), 1;
    RunUntil([] { return false; }, 0.2 + 0.07 * round);  // at another point of the tick each round
    CallUnit(other, "StopUnit");
    toRed.push_back(RunUntil([&] { return window.IconIndex() == 3; }, 3));
  }
  std::sort(toRed.begin(), toRed.end());
  std::printf("an outside stop to the red picture (the tick runs at once on the change), 10 stops:\n"
              "  median %.1f ms, longest %.1f ms\n", toRed[5], toRed.back());

  // Nobody asks a stopped systemd anything: the picture stays and the event
  // loop never waits for it; the first question of a command would find it.
  const char* pidText = std::getenv("KESTRIVANE_SYSTEMD_PID");
  const int pid = pidText ? std::atoi(pidText) : 0;
  if (pid > 0) {
    CallUnit(other, "StartUnit");
    RunUntil([&] { return window.IconIndex() == 2; }, 3);
    RunUntil([] { return false; }, 1);
    const StallProbe probe;
    const int before = window.DisplayUpdates();
    kill(pid, SIGSTOP);
    RunUntil([] { return false; }, 10);  // ten seconds stopped, ticking
    const int changes = window.DisplayUpdates() - before;
    kill(pid, SIGCONT);
    const double settled = RunUntil([&] { return window.IconIndex() == 2; }, 5);
    std::printf("systemd stopped by SIGSTOP for ten seconds, nobody asking:\n"
                "  longest stall of the event loop %.1f ms (target: none above 100),\n"
                "  %d display changes meanwhile, green %.0f ms after SIGCONT\n",
                probe.Longest(), changes, settled);
  }
  sd_bus_flush_close_unref(other);
  std::filesystem::remove_all(folder);
  return 0;
}
