// Feeds the INI engine arbitrary file contents: reading must never crash,
// and a written key must always read back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ini_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::ini::FindValue(text, "service", "name");
  platform::ini::FindValue(text, "admin", "path");
  const std::string written = platform::ini::WithValue(text, "admin", "path", "/opt/pg admin/tool", "\r\n");
  const auto readBack = platform::ini::FindValue(written, "admin", "path");
  if (!readBack || *readBack != "/opt/pg admin/tool") __builtin_trap();
  return 0;
}
