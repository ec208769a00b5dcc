// windows.h makes OpenService a macro for OpenServiceW; the W calls are named here.
#include <windows.h>

#include "platform/windows/scm_exit_log_windows.h"

#include <memory>
#include <vector>

#include "platform/text/utf16.h"
#include "platform/text/visible_line.h"
#include "platform/windows/exit_code_windows.h"

namespace platform {
namespace {

// Runs on every return path, but not for a null handle, so a failed open closes nothing.
struct ServiceHandleCloser {
  void operator()(SC_HANDLE handle) const { CloseServiceHandle(handle); }
};
using ServiceHandle = std::unique_ptr<std::remove_pointer_t<SC_HANDLE>, ServiceHandleCloser>;

// Null when either open fails. The manager handle closes on return, which leaves the service
// handle usable.
ServiceHandle OpenForQuery(const std::string& name, DWORD access) {
  ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager) return nullptr;
  return ServiceHandle(OpenServiceW(manager.get(), Widen(name).c_str(), access));
}

const char* StateName(DWORD state) {
  switch (state) {
    case SERVICE_STOPPED: return "stopped";
    case SERVICE_START_PENDING: return "starting";
    case SERVICE_STOP_PENDING: return "stopping";
    case SERVICE_RUNNING: return "running";
    case SERVICE_CONTINUE_PENDING: return "continuing";
    case SERVICE_PAUSE_PENDING: return "pausing";
    case SERVICE_PAUSED: return "paused";
    default: return "in an unknown state";
  }
}

}  // namespace

std::optional<std::string> ServiceCommandLine(const std::string& name) {
  const ServiceHandle service = OpenForQuery(name, SERVICE_QUERY_CONFIG);
  if (!service) return std::nullopt;
  DWORD needed = 0;
  // This call has no buffer and is meant to fail: it puts the size to allocate in `needed`. Any
  // error but ERROR_INSUFFICIENT_BUFFER means the configuration cannot be read.
  QueryServiceConfigW(service.get(), nullptr, 0, &needed);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
  std::vector<unsigned char> buffer(needed);
  auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
  if (!QueryServiceConfigW(service.get(), config, needed, &needed) || !config->lpBinaryPathName)
    return std::nullopt;
  // lpBinaryPathName points into `buffer`, so the text is converted while the buffer still lives.
  return Narrow(config->lpBinaryPathName);
}

std::string ScmExitLog::StatusLine() const {
  const ServiceHandle service = OpenForQuery(name_, SERVICE_QUERY_STATUS);
  SERVICE_STATUS status{};
  if (!service || !QueryServiceStatus(service.get(), &status))
    return UnreadableLine("The Service Control Manager cannot tell how " + name_ + " is: " + SystemText(GetLastError()));
  std::string line = name_ + " is " + StateName(status.dwCurrentState) + "; exit code " +
                     std::to_string(status.dwWin32ExitCode) + " (" + SystemText(status.dwWin32ExitCode) + ")";
  // The second code has a meaning only beside ERROR_SERVICE_SPECIFIC_ERROR (1066): with 1066 and 3
  // the line ends in ", the service's own code 3".
  if (status.dwWin32ExitCode == ERROR_SERVICE_SPECIFIC_ERROR)
    line += ", the service's own code " + std::to_string(status.dwServiceSpecificExitCode);
  return text::VisibleLine(line);
}

// Gives one line whatever count is asked for, and keeps it in shown_ so that Fresh does not repeat
// it.
std::vector<std::string> ScmExitLog::Recent(std::size_t) {
  shown_ = StatusLine();
  return {shown_};
}

// Compares whole lines, so a failed read is also told once while its text stays the same. A stop
// and restart between two calls goes unseen when state and exit code read as before.
std::vector<std::string> ScmExitLog::Fresh() {
  std::string line = StatusLine();
  if (line == shown_) return {};
  shown_ = line;
  return {line};
}

}  // namespace platform
