/*
 * Turns systemd's result of a service's last run into a short phrase. A result with words of its
 * own wins; otherwise the main process's exit code or signal tells the story, and the raw result
 * name is the last resort.
 */
#include "platform/systemd/run_end.h"

#include <array>
#include <utility>

namespace platform {
namespace {

// The codes of waitid's si_code that systemd hands on as ExecMainCode.
constexpr std::int32_t kExited = 1, kKilled = 2, kDumped = 3;

// Linux's signal numbers, which systemd hands on unchanged.
std::string SignalName(std::int32_t number) {
  // The index is the signal number, so the order must not change: 9 gives KILL. Index 0 is null
  // and kept out by the check below; numbers from 32 up, such as 34, are shown as digits.
  static constexpr std::array<const char*, 32> kNames = {
      nullptr, "HUP",  "INT",  "QUIT", "ILL",    "TRAP", "ABRT",  "BUS",  "FPE",  "KILL", "USR1",
      "SEGV",  "USR2", "PIPE", "ALRM", "TERM",   "STKFLT", "CHLD", "CONT", "STOP", "TSTP", "TTIN",
      "TTOU",  "URG",  "XCPU", "XFSZ", "VTALRM", "PROF", "WINCH", "IO",   "PWR",  "SYS"};
  if (number > 0 && number < static_cast<std::int32_t>(kNames.size())) return kNames[number];
  return std::to_string(number);
}

// Results that say more than the main process's end.
const char* ResultWords(const std::string& result) {
  static constexpr std::pair<const char*, const char*> kWords[] = {
      {"timeout", "timed out"},
      {"watchdog", "missed its watchdog"},
      {"oom-kill", "killed for want of memory"},
      {"start-limit-hit", "started too often in a row"},
      {"resources", "could not get its resources"},
      {"protocol", "broke the service protocol"},
  };
  for (const auto& [name, words] : kWords)
    if (result == name) return words;
  return nullptr;
}

}  // namespace

std::string SystemdRunEndReason(const std::string& result, std::int32_t execMainCode, std::int32_t execMainStatus) {
  if (result.empty() || result == "success") return "";
  // Looked up before the process's end: a run with result "timeout" whose process was killed by
  // signal 9 reads "timed out", not "killed by signal KILL".
  if (const char* words = ResultWords(result)) return words;
  if (execMainCode == kExited && execMainStatus != 0) return "exited with status " + std::to_string(execMainStatus);
  if (execMainCode == kKilled) return "killed by signal " + SignalName(execMainStatus);
  if (execMainCode == kDumped) return "dumped core on signal " + SignalName(execMainStatus);
  // Also reached when the process exited with status 0 but the result is neither success nor in
  // the table.
  return "ended with result " + result;
}

}  // namespace platform
