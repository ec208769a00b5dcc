// What a state read costs against a real systemd, beside what one spawn of
// a state-reading command costs. Run through bench/run, which starts the
// sandboxed systemd and points the system bus at it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <string>

#include "platform/systemd_service_manager.h"
#include "service/service_state.h"

extern char** environ;

namespace {

constexpr char kUnit[] = "kv-sleeper";

void BM_GetServiceState(benchmark::State& state) {
  platform::SystemdServiceManager manager;
  for (auto _ : state)
    if (GetServiceState(manager, kUnit) != SERVICE_RUNNING) state.SkipWithError("the unit is not running");
}

// The same read on a connection of its own, as without the kept connection.
void BM_GetServiceStateFreshConnection(benchmark::State& state) {
  for (auto _ : state) {
    platform::SystemdServiceManager manager;
    if (GetServiceState(manager, kUnit) != SERVICE_RUNNING) state.SkipWithError("the unit is not running");
  }
}

void BM_SpawnBusctl(benchmark::State& state) {
  const char* argv[] = {"busctl", "get-property", "org.freedesktop.systemd1",
                        "/org/freedesktop/systemd1/unit/kv_2dsleeper_2eservice", "org.freedesktop.systemd1.Unit",
                        "ActiveState", nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid;
    if (posix_spawnp(&pid, "busctl", &quiet, nullptr, const_cast<char**>(argv), environ) != 0)
      state.SkipWithError("cannot start busctl");
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("busctl failed");
  }
  posix_spawn_file_actions_destroy(&quiet);
}

BENCHMARK(BM_GetServiceState)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_GetServiceStateFreshConnection)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_SpawnBusctl)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Prints the runs as usual and keeps the medians for the ratios.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> medians;  // microseconds
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
      if (run.aggregate_name == "median") medians[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double read = reporter.medians["BM_GetServiceState"];
  const double fresh = reporter.medians["BM_GetServiceStateFreshConnection"];
  const double spawn = reporter.medians["BM_SpawnBusctl"];
  if (read <= 0 || spawn <= 0) return 1;
  std::printf("\nGetServiceState, median: %.1f us a read; one busctl spawn: %.1f us\n", read, spawn);
  std::printf("a read is %.1f times cheaper than a spawn (target: at least 10)\n", spawn / read);
  std::printf("on a fresh connection a read takes %.1f us: the kept connection saves %.0f %%\n", fresh,
              100 * (fresh - read) / fresh);
  return 0;
}
