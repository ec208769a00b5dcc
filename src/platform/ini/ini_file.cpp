#include "platform/ini_file.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/file_replace.h"
#include "platform/ini_text.h"

namespace platform {
namespace {

#ifdef _WIN32
constexpr std::string_view kNewline = "\r\n";
#else
constexpr std::string_view kNewline = "\n";
#endif

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return content.str();
}

// The first `count` characters of a UTF-8 text; a character's continuation
// bytes stay with it.
std::string FirstCharacters(const std::string& text, std::size_t count) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    if (!continuation && characters++ == count) return text.substr(0, i);
  }
  return text;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
  const auto content = ReadWholeFile(path_);
  if (!content) return fallback;
  const auto value = ini::FindValue(*content, section, key);
  return value ? FirstCharacters(*value, kMaxValueLength) : fallback;
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
  const EIniFileException failure("Unable to write to " + path_);
  // A line break would end the key's line and turn the rest into lines of
  // their own, so such a value cannot be stored.
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) throw failure;

  std::string content;
  if (FileExists(path_)) {
    const auto old = ReadWholeFile(path_);
    if (!old || !IsWritable(path_)) throw failure;
    content = *old;
  }
  if (!ReplaceFileContents(path_, ini::WithValue(content, section, key, value, kNewline))) throw failure;
}

}  // namespace platform
