// What the monitor's tick costs against a real systemd, beside what one
// spawn of a state-reading command costs; whole costs: the CPU of this
// process, of the processes it starts, and of systemd and dbus-daemon,
// which answer. Run through bench/run, which starts the sandboxed systemd,
// points the system bus at it and names its cgroups.
//   KESTRIVANE_SERVER_CGROUPS   the cgroup folders of systemd and dbus-daemon
//                               (init.scope, dbus.service), ':' between them
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/systemd/service_manager_linux.h"
#include "service/service_state.h"

extern char** environ;

namespace {

constexpr char kUnit[] = "kv-sleeper";

double Microseconds(const timespec& t) { return t.tv_sec * 1e6 + t.tv_nsec / 1e3; }
double Microseconds(const timeval& t) { return t.tv_sec * 1e6 + t.tv_usec; }

// The CPU time, in microseconds, of everything that works for a figure.
struct CpuClock {
  std::vector<std::string> servers;

  CpuClock() {
    const char* list = std::getenv("KESTRIVANE_SERVER_CGROUPS");
    std::stringstream folders(list ? list : "");
    for (std::string folder; std::getline(folders, folder, ':');)
      if (!folder.empty()) servers.push_back(folder);
  }
  static double Own() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return Microseconds(t);
  }
  // Ended children that were waited for.
  static double Children() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return Microseconds(usage.ru_utime) + Microseconds(usage.ru_stime);
  }
  double Servers() const {
    double total = 0;
    for (const auto& folder : servers) {
      std::ifstream stat(folder + "/cpu.stat");
      std::string key;
      double value = 0;
      while (stat >> key >> value)
        if (key == "usage_usec") total += value;
    }
    return total;
  }
};

// Counts, per iteration, the CPU of this process, of its children and of the
// servers, and the three together.
class WholeCost {
 public:
  explicit WholeCost(benchmark::State& state) : state_(state) { Mark(); }
  ~WholeCost() {
    const double own = CpuClock::Own() - own_, children = CpuClock::Children() - children_,
                 servers = clock_.Servers() - servers_;
    using benchmark::Counter;
    state_.counters["cpu_own_us"] = Counter(own, Counter::kAvgIterations);
    state_.counters["cpu_children_us"] = Counter(children, Counter::kAvgIterations);
    state_.counters["cpu_servers_us"] = Counter(servers, Counter::kAvgIterations);
    state_.counters["cpu_all_us"] = Counter(own + children + servers, Counter::kAvgIterations);
  }

 private:
  void Mark() {
    own_ = CpuClock::Own();
    children_ = CpuClock::Children();
    servers_ = clock_.Servers();
  }
  benchmark::State& state_;
  CpuClock clock_;
  double own_ = 0, children_ = 0, servers_ = 0;
};

// The monitor's tick: three reads of what the backend follows. The first
// tick of a unit starts following it, and its answer is waited for.
bool Tick(platform::ServiceManager& manager) {
  bool running = true;
  for (int read = 0; read < 3; ++read) {
    auto state = FollowedServiceState(manager, kUnit);
    for (int wait = 0; !state && wait < 1000; ++wait) {
      pollfd fd{manager.Events()->Descriptor(), POLLIN, 0};
      poll(&fd, 1, 10);
      manager.Events()->Process();
      state = FollowedServiceState(manager, kUnit);
    }
    running = state == SERVICE_RUNNING && running;
  }
  return running;
}

// The monitor's tick, three reads, with the unit followed and nothing
// changing: it makes no system call. What the idle program costs as a
// whole is bench/costs' figure.
void BM_TickSteady(benchmark::State& state) {
  platform::SystemdServiceManager manager;
  if (!Tick(manager)) state.SkipWithError("the unit is not running");
  const WholeCost cost(state);
  for (auto _ : state)
    if (!Tick(manager)) state.SkipWithError("the unit is not running");
}

// A change that systemd signals (a new runtime Description of the unit),
// made by another client: with the unit followed, the signals come, the
// program handles them and ticks at once. The same change with nobody
// following is BM_ChangeUnfollowed; the difference is what following costs.
struct Changer {
  sd_bus* bus = nullptr;
  int round = 0;
  Changer() { sd_bus_open_system(&bus); }
  ~Changer() { sd_bus_flush_close_unref(bus); }
  bool Change() {
    const std::string text = "walk " + std::to_string(++round);
    return sd_bus_call_method(bus, "org.freedesktop.systemd1", "/org/freedesktop/systemd1",
                              "org.freedesktop.systemd1.Manager", "SetUnitProperties", nullptr, nullptr,
                              "sba(sv)", "kv-sleeper.service", 1, 1, "Description", "s", text.c_str()) >= 0;
  }
};

void BM_TickOnChange(benchmark::State& state) {
  platform::SystemdServiceManager manager;
  platform::EventSource& events = *manager.Events();
  Changer changer;
  if (!Tick(manager)) state.SkipWithError("the unit is not running");
  const WholeCost cost(state);
  for (auto _ : state) {
    if (!changer.Change()) state.SkipWithError("cannot change the unit");
    pollfd fd{events.Descriptor(), POLLIN, 0};
    poll(&fd, 1, 1000);  // the signal is on its way
    events.Process();
    if (!Tick(manager)) state.SkipWithError("the unit is not running");
  }
}

void BM_ChangeUnfollowed(benchmark::State& state) {
  Changer changer;
  const WholeCost cost(state);
  for (auto _ : state)
    if (!changer.Change()) state.SkipWithError("cannot change the unit");
}

// One spawn of `busctl get-property`, waited for; its CPU counts busctl's
// own through RUSAGE_CHILDREN.
void BM_SpawnBusctl(benchmark::State& state) {
  const char* argv[] = {"busctl", "get-property", "org.freedesktop.systemd1",
                        "/org/freedesktop/systemd1/unit/kv_2dsleeper_2eservice", "org.freedesktop.systemd1.Unit",
                        "ActiveState", nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  {
    const WholeCost cost(state);
    for (auto _ : state) {
      pid_t pid;
      if (posix_spawnp(&pid, "busctl", &quiet, nullptr, const_cast<char**>(argv), environ) != 0)
        state.SkipWithError("cannot start busctl");
      int status = 0;
      waitpid(pid, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("busctl failed");
    }
  }
  posix_spawn_file_actions_destroy(&quiet);
}

BENCHMARK(BM_TickSteady)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TickOnChange)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ChangeUnfollowed)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SpawnBusctl)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Prints the runs as usual and keeps the medians of the whole CPU.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> cpu;  // microseconds an iteration, every process
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
      if (run.aggregate_name == "median" && run.counters.count("cpu_all_us"))
        cpu[run.run_name.function_name] = run.counters.at("cpu_all_us");
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double steady = reporter.cpu["BM_TickSteady"], change = reporter.cpu["BM_TickOnChange"],
               unfollowed = reporter.cpu["BM_ChangeUnfollowed"], spawn = reporter.cpu["BM_SpawnBusctl"];
  if (steady <= 0 || spawn <= 0) return 1;
  std::printf("\nwhole CPU (this process, its children, systemd and dbus-daemon), median:\n");
  std::printf("  a steady tick (three reads):      %8.1f us\n", steady);
  std::printf("  one busctl get-property spawn:    %8.1f us: a steady tick is %.0f times cheaper\n", spawn,
              spawn / steady);
  std::printf("  a change and the tick after it:   %8.1f us; the same change unfollowed %.1f us,\n", change,
              unfollowed);
  std::printf("                                    so following costs %.1f us a change\n", change - unfollowed);
  return 0;
}
