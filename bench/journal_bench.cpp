// The log window on a journal that holds a million lines of the watched unit
// (written before by bench/journal-log): how long opening takes, the reader
// alone and the whole window shown, and how long a line that systemd-cat
// writes (the unit kv-cat.service, which bench/journal-log starts) takes to
// appear in the open window. Arguments: the sandbox's folder and the unit.
// Run through bench/journal-log (QT_QPA_PLATFORM=offscreen).
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/frm_log.h"
#include "platform/systemd/journal_linux.h"

namespace {

struct Figures {
  std::vector<double> ms;
  void Print(const char* what) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-52s median %8.2f ms   min %8.2f   max %8.2f   (%zu runs)\n", what, ms[ms.size() / 2], ms.front(),
                ms.back(), ms.size());
  }
};

double Milliseconds(const std::function<void()>& step) {
  QElapsedTimer clock;
  clock.start();
  step();
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

std::vector<std::unique_ptr<platform::LogSource>> Journal(const std::string& unit, const std::string& folder) {
  std::vector<std::unique_ptr<platform::LogSource>> sources;
  sources.push_back(std::make_unique<platform::JournalLog>(unit, folder));
  return sources;
}

// kv-cat.service hands each line added to the file to systemd-cat.
void WriteWithSystemdCat(const std::string& sandbox, const std::string& line) {
  std::ofstream(sandbox + "/cat.txt", std::ios::app) << line << "\n" << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: journal_bench SANDBOX_FOLDER UNIT\n");
    return 2;
  }
  QApplication application(argc, argv);
  const std::string sandbox = argv[1], unit = argv[2], folder = sandbox + "/journal";

  Figures reader, window, arrival;
  for (int run = 0; run < 21; ++run) {
    std::size_t lines = 0;
    reader.ms.push_back(Milliseconds([&] { lines = platform::JournalLog(unit, folder).Recent(1000).size(); }));
    if (lines != 1000) return std::fprintf(stderr, "the reader gave %zu lines\n", lines), 1;
    window.ms.push_back(Milliseconds([&] {
      auto* shown = new T_frm_log(QString::fromStdString(unit), Journal(unit, folder));
      shown->show();
      QApplication::processEvents();
      delete shown;
    }));
  }

  // The line is looked for in the open window, as a person sees it.
  T_frm_log open(QString::fromStdString(unit), Journal("kv-cat.service", folder));
  open.show();
  for (int run = 0; run < 10; ++run) {
    const std::string marker = "arrival " + std::to_string(run) + " " +
                               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    QElapsedTimer clock;
    clock.start();
    WriteWithSystemdCat(sandbox, marker);
    while (!open.Text(0).contains(QString::fromStdString(marker)) && clock.elapsed() < 10000)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!open.Text(0).contains(QString::fromStdString(marker))) return std::fprintf(stderr, "no line in 10 s\n"), 1;
    arrival.ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  reader.Print("reader: open and read the last 1000 lines");
  window.Print("window: made, filled and shown");
  arrival.Print("systemd-cat line: written to shown in the window");
  return 0;
}
