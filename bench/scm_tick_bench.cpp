// What one monitor tick costs on the Service Control Manager, beside the same
// tick done by spawning `sc query`. Made for Wine, where every call on the
// manager goes through the wineserver to services.exe: counters of CPU time
// named on the command line let what those processes spend count too.
//   scm_tick_bench NAME WHAT TICKS [LABEL=FILE ...]
// WHAT is what one tick does:
//   reads    the monitor's tick: three GetServiceState reads of NAME
//   spawns   the same tick by a spawn-based monitor: three `sc query NAME`
//   spawn    one `sc query NAME`
//   nothing  no work: what reading the counters costs by itself
// Each FILE holds a CPU time in nanoseconds (a cpuacct control group's
// cpuacct.usage: every process in the group, those gone included); it is read
// before and after each tick. Prints, for the wall time and each counter, the
// median over the ticks and the 10th and 90th percentiles, in microseconds,
// and this process's own CPU time by GetProcessTimes, as a mean (Wine counts
// it in steps of 10 ms, and without the processes it spawns).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "monitor_tick.h"
#include "platform/text/utf16.h"

namespace {

constexpr int kWarmUpTicks = 20;

struct Counter {
  std::string label;
  HANDLE file;
};

// Reads the number at the start of a file kept open.
long long ReadCounter(HANDLE file) {
  char text[32];
  OVERLAPPED start{};
  DWORD got = 0;
  if (!ReadFile(file, text, sizeof text - 1, &got, &start)) return -1;
  text[got] = 0;
  return std::atoll(text);
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * (values.size() - 1) + 0.5)];
}

// One `sc query NAME` as a monitor would run it: no console window, the
// output through a pipe, read to its end. True when it says RUNNING.
bool SpawnQuery(const std::string& name) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return false;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  std::wstring commandLine = L"sc.exe query " + platform::Widen(name);
  PROCESS_INFORMATION info{};
  const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                      nullptr, nullptr, &startup, &info);
  CloseHandle(writeEnd);
  std::string output;
  char buffer[512];
  DWORD got = 0;
  while (started && ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
  CloseHandle(readEnd);
  if (!started) return false;
  WaitForSingleObject(info.hProcess, INFINITE);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return output.find("RUNNING") != std::string::npos;
}

double ProcessCpuSeconds() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  const auto seconds = [](FILETIME t) {
    return ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: scm_tick_bench NAME reads|spawns|spawn|nothing TICKS [LABEL=FILE ...]\n");
    return 2;
  }
  const std::string name = argv[1], what = argv[2];
  const int ticks = std::atoi(argv[3]);
  std::function<bool()> tick;
  if (what == "reads")
    tick = [&] { return MonitorTick(name); };
  else if (what == "spawns")
    tick = [&] { return SpawnQuery(name) && SpawnQuery(name) && SpawnQuery(name); };
  else if (what == "spawn")
    tick = [&] { return SpawnQuery(name); };
  else if (what == "nothing")
    tick = [] { return true; };
  else
    return 2;

  std::vector<Counter> counters;
  for (int i = 4; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto equals = argument.find('=');
    const HANDLE file = CreateFileW(platform::Widen(argument.substr(equals + 1)).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (equals == std::string::npos || file == INVALID_HANDLE_VALUE || ReadCounter(file) < 0) {
      std::fprintf(stderr, "cannot read the counter %s\n", argument.c_str());
      return 2;
    }
    counters.push_back({argument.substr(0, equals), file});
  }

  std::vector<double> wall;
  std::vector<std::vector<double>> cpu(counters.size());
  std::vector<long long> before(counters.size());
  for (int i = 0; i < kWarmUpTicks; ++i) tick();
  const double processCpuStart = ProcessCpuSeconds();
  for (int i = 0; i < ticks; ++i) {
    for (std::size_t c = 0; c < counters.size(); ++c) before[c] = ReadCounter(counters[c].file);
    const auto start = std::chrono::steady_clock::now();
    const bool worked = tick();
    const auto end = std::chrono::steady_clock::now();
    for (std::size_t c = 0; c < counters.size(); ++c)
      cpu[c].push_back((ReadCounter(counters[c].file) - before[c]) / 1e3);
    if (!worked) {
      std::fprintf(stderr, "tick %d: %s is not seen running\n", i, name.c_str());
      return 1;
    }
    wall.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  const double processCpu = ProcessCpuSeconds() - processCpuStart;

  std::printf("%s: %d ticks; microseconds a tick, median (10th-90th percentile)\n", what.c_str(), ticks);
  const auto show = [](const std::string& label, const std::vector<double>& values) {
    std::printf("  %-22s %8.1f (%.1f-%.1f)\n", label.c_str(), Percentile(values, 0.5), Percentile(values, 0.1),
                Percentile(values, 0.9));
  };
  show("wall time", wall);
  for (std::size_t c = 0; c < counters.size(); ++c) show("CPU " + counters[c].label, cpu[c]);
  std::printf("  %-22s %8.1f (mean over the run)\n", "CPU by GetProcessTimes", 1e6 * processCpu / ticks);
  return 0;
}
