// Options' file picker on a big folder: the whole opening of the dialog, as
// a person meets it (created, shown, laid out and painted, with its lists
// filled), and one fill of the file list alone. The folder holds 50,000
// plain files, 1,000 of which "*.exe" matches.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

#include "dialogs/file_list_box.h"
#include "dialogs/frm_options.h"
#include "settings/settings.h"
#include "support/fake_service_manager.h"

namespace {

constexpr int kFiles = 50000;

// Made once for the whole run, and removed with it.
class BigFolder {
 public:
  BigFolder() {
    for (int i = 0; i < kFiles; ++i) {
      QFile file(dir_.filePath(NameOf(i)));
      if (!file.open(QIODevice::WriteOnly)) qFatal("cannot create %s", qPrintable(file.fileName()));
    }
    QDir().mkpath(empty_.path());
  }
  // One name in a hundred ends in ".exe", one in ".EXE"; the rest are data
  // files with and without an extension, in mixed letter case.
  static QString NameOf(int i) {
    const QString number = QString::number(i).rightJustified(5, '0');
    if (i % 100 == 0) return "tool" + number + ".exe";
    if (i % 100 == 50) return "Setup" + number + ".EXE";
    switch (i % 3) {
      case 0: return "data" + number + ".txt";
      case 1: return "Report " + number + ".csv";
      default: return "log" + number;
    }
  }
  QString Path() const { return dir_.path(); }
  QString File(int i) const { return dir_.filePath(NameOf(i)); }
  QString Empty() const { return empty_.path(); }

 private:
  QTemporaryDir dir_;
  QTemporaryDir empty_;
};

const BigFolder& Folder() {
  static const BigFolder folder;
  return folder;
}

// What the dialog is pointed at when it opens.
enum Opening { kExecutableStored, kOtherFileStored, kStartedInTheFolder };

void BM_OptionsOpening(benchmark::State& state) {
  const auto opening = static_cast<Opening>(state.range(0));
  const QString home = QDir::currentPath();
  FakeServiceManager services;
  for (const char* name : {"postgresql@15-main", "apache2", "mariadb", "ssh"}) services.AddService(name, {1});
  ServiceName = "postgresql@15-main";
  AdminPath = opening == kExecutableStored ? Folder().File(100).toStdString()
              : opening == kOtherFileStored ? Folder().File(2).toStdString()
                                            : NOT_SET;
  if (opening == kStartedInTheFolder) QDir::setCurrent(Folder().Path());
  for (auto _ : state) {
    auto dialog = std::make_unique<T_frm_options>(services);
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get())) state.SkipWithError("the dialog was never exposed");
    QCoreApplication::processEvents();  // the layout and the first paint
    state.PauseTiming();
    benchmark::DoNotOptimize(dialog->_flb_Files->count());
    dialog.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  QDir::setCurrent(home);
}
BENCHMARK(BM_OptionsOpening)
    ->ArgName("opening")
    ->Arg(kExecutableStored)
    ->Arg(kOtherFileStored)
    ->Arg(kStartedInTheFolder)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// One reading of the big folder by a file list that is not shown, with the
// mask given; between two readings the list moves to an empty folder, not timed.
void BM_FileListFill(benchmark::State& state, const char* mask) {
  FileListBox files;
  files.SetMask(mask);
  for (auto _ : state) {
    files.SetDirectory(Folder().Path());
    state.PauseTiming();
    benchmark::DoNotOptimize(files.count());
    files.SetDirectory(Folder().Empty());
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BM_FileListFill, executables, "*.exe")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FileListFill, all_files, "*.*")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  Folder();  // made before the first timing
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
