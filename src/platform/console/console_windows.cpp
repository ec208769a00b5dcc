#include <windows.h>

#include <cstdio>

#include "platform/console/console.h"

namespace platform {
namespace {

// A handle that the starter handed on: a redirection, a pipe, or (under
// Wine) a console.
bool HasStandardHandle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

// An interactive cmd.exe does not wait for a GUI program (a batch file
// does, and so does "start /wait"): the text then comes after its prompt.
void UseStartersConsole() {
  const bool output = HasStandardHandle(STD_OUTPUT_HANDLE);
  const bool error = HasStandardHandle(STD_ERROR_HANDLE);
  if ((output && error) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!output) std::freopen("CONOUT$", "w", stdout);
  if (!error) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace platform
