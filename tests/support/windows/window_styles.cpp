// Prints the window style of every visible top-level window captioned
// argv[1], one hexadecimal line each, so that the end-to-end tests can see
// which frame buttons a window of the real program offers.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
  std::string caption;
  int found = 0;
};

BOOL CALLBACK Visit(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<Search*>(data);
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  if (IsWindowVisible(window) && search.caption == text) {
    std::printf("%08lx\n", static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)));
    ++search.found;
  }
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Search search{argv[1]};
  EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
  return search.found > 0 ? 0 : 1;
}
