// Feeds the INI engine arbitrary file contents: reading must never crash and
// always gives valid UTF-8, a file that is only decoded and encoded again
// keeps every byte, and a save either writes bytes from which the written key
// reads back and the other key reads as before, or refuses.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ini/encoding.h"
#include "platform/ini/ini_text.h"
#include "platform/text/unicode.h"

namespace ini = platform::ini;
namespace text = platform::text;

namespace {

constexpr std::size_t kRoom = 2047;

std::optional<std::string> Read(std::string_view bytes, std::string_view section, std::string_view key) {
  auto value = ini::FindValue(ini::DecodeToRead(bytes), section, key, kRoom);
  if (value && !text::IsValidUtf8(*value)) __builtin_trap();
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto decoded = ini::Decode(bytes);
  const auto name = Read(bytes, "service", "name");
  Read(bytes, "admin", "path");

  const bool utf16 = decoded.encoding == ini::Encoding::Utf16Le || decoded.encoding == ini::Encoding::Utf16Be;
  const auto same = ini::Encode(decoded.text, decoded.encoding);
  if (!same || ((!utf16 || size % 2 == 0) && *same != bytes)) __builtin_trap();

  const std::string written = ini::WithValue(decoded.text, "admin", "path", "/opt/pg admin/tool", "\r\n");
  const auto encoded = ini::EncodeForSave(written, &decoded);
  if (!encoded) __builtin_trap();
  if (Read(*encoded, "admin", "path") != "/opt/pg admin/tool") __builtin_trap();
  if (Read(*encoded, "service", "name") != name) __builtin_trap();
  return 0;
}
