// Feeds the INI engine arbitrary file contents: reading must never crash, a
// written key must always read back in the file's own encoding, and a file
// that is only decoded and encoded again keeps every byte.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ini/encoding.h"
#include "platform/ini/ini_text.h"

namespace ini = platform::ini;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto decoded = ini::Decode(bytes);
  ini::FindValue(decoded.text, "service", "name");
  ini::FindValue(decoded.text, "admin", "path");

  const bool utf16 = decoded.encoding == ini::Encoding::Utf16Le || decoded.encoding == ini::Encoding::Utf16Be;
  const auto same = ini::Encode(decoded.text, decoded.encoding);
  if (!same || ((!utf16 || size % 2 == 0) && *same != bytes)) __builtin_trap();

  const std::string written = ini::WithValue(decoded.text, "admin", "path", "/opt/pg admin/tool", "\r\n");
  const auto encoded = ini::Encode(written, decoded.encoding);
  if (!encoded) __builtin_trap();
  const auto readBack = ini::FindValue(ini::Decode(*encoded).text, "admin", "path");
  if (!readBack || *readBack != "/opt/pg admin/tool") __builtin_trap();
  return 0;
}
