// The working set of every process of the Wine session, as a Windows program
// sees it: GetProcessMemoryInfo on each process of a Toolhelp snapshot. One
// line a process, in KiB:
//   NAME WINDOWS_PID WORKING_SET PEAK_WORKING_SET PRIVATE_BYTES
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>

int main() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 1;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE,
                                       entry.th32ProcessID);
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    if (process && K32GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                                           sizeof memory))
      std::printf("%ls %lu %lu %lu %lu\n", entry.szExeFile, entry.th32ProcessID,
                  static_cast<unsigned long>(memory.WorkingSetSize / 1024),
                  static_cast<unsigned long>(memory.PeakWorkingSetSize / 1024),
                  static_cast<unsigned long>(memory.PrivateUsage / 1024));
    if (process) CloseHandle(process);
  }
  CloseHandle(snapshot);
  return 0;
}
