#include "platform/ini/ini_text.h"

#include <algorithm>

#include "platform/ini/lines.h"
#include "platform/text/unicode.h"

namespace platform::ini {
namespace {

// Ctrl-Z ends many a file that went through DOS.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\x1A'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A damaged file may hold NUL bytes; Windows reads a name or a value only up
// to the first.
std::string_view UpToNul(std::string_view s) { return s.substr(0, s.find('\0')); }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// The name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view body) {
  const auto trimmed = Trim(body);
  if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
  const auto close = trimmed.rfind(']');
  if (close == 0 || close == std::string_view::npos) return std::nullopt;
  return UpToNul(Trim(trimmed.substr(1, close - 1)));
}

// A line without "=" names a key all the same, one without a value.
std::string_view KeyName(std::string_view body) { return UpToNul(Trim(body.substr(0, body.find('=')))); }

std::optional<std::string_view> ValueOf(std::string_view body) {
  const auto equals = body.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return UpToNul(Trim(body.substr(equals + 1)));
}

bool IsQuote(char16_t unit) { return unit == u'"' || unit == u'\''; }

// What GetPrivateProfileStringW copies of a value into room for `maxLength`
// units and its terminating NUL: it cuts first, and then drops the last unit
// of a quoted value that is no longer than the room and its NUL.
std::string AsRead(std::string_view raw, std::size_t maxLength) {
  const std::u16string units = text::Utf8ToUtf16(raw);
  std::u16string_view value = units;
  const bool quoted = value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
  if (quoted) value.remove_prefix(1);
  auto copied = value.substr(0, std::min(value.size(), maxLength));
  if (quoted && value.size() <= maxLength + 1 && !copied.empty()) copied.remove_suffix(1);
  return text::Utf16ToValidUtf8(copied);
}

// Where a section and a key stand among the lines; npos for what is missing.
struct Place {
  std::size_t section = std::string_view::npos;
  std::size_t key = std::string_view::npos;
  std::size_t lastFilled = std::string_view::npos;  // last non-blank line of the section
};

Place Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  Place place;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (const auto name = SectionName(lines[i].body)) {
      if (place.section != std::string_view::npos) break;  // only the first such section counts
      if (SameName(*name, section)) place.section = place.lastFilled = i;
      continue;
    }
    if (place.section == std::string_view::npos || Trim(lines[i].body).empty()) continue;
    place.lastFilled = i;
    if (place.key == std::string_view::npos && SameName(KeyName(lines[i].body), key)) place.key = i;
  }
  return place;
}

std::string_view NewlineOf(const std::vector<Line>& lines, std::string_view fallback) {
  for (const auto& line : lines)
    if (!line.ending.empty()) return line.ending;
  return fallback;
}

// The line with its value replaced; the key and the blanks after "=" stay.
// A key's line without "=" gets one after the key's name.
std::string ReplaceValue(std::string_view body, std::string_view value) {
  const auto equals = body.find('=');
  if (equals == std::string_view::npos) {
    const auto name = Trim(body);
    const auto nameEnd = static_cast<std::size_t>(name.data() - body.data()) + name.size();
    return std::string(body.substr(0, nameEnd)).append("=").append(value);
  }
  auto valueStart = equals + 1;
  while (valueStart < body.size() && IsBlank(body[valueStart])) ++valueStart;
  return std::string(body.substr(0, valueStart)).append(value);
}

}  // namespace

std::optional<std::string> FindValue(std::string_view text, std::string_view section, std::string_view key,
                                     std::size_t maxLength) {
  const auto lines = SplitLines(text);
  const auto place = Locate(lines, section, key);
  if (place.key == std::string_view::npos) return std::nullopt;
  const auto value = ValueOf(lines[place.key].body);
  if (!value) return std::nullopt;
  return AsRead(*value, maxLength);
}

std::string WithValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value, std::string_view newline) {
  const auto lines = SplitLines(text);
  const auto place = Locate(lines, section, key);
  const auto nl = NewlineOf(lines, newline);
  const std::string keyLine = std::string(key) + "=" + std::string(value);

  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == place.key) {
      out += ReplaceValue(lines[i].body, value);
      out += lines[i].ending;
      continue;
    }
    out += lines[i].body;
    out += lines[i].ending;
    if (place.key == std::string_view::npos && i == place.lastFilled) {
      if (lines[i].ending.empty()) out += nl;
      out += keyLine;
      out += nl;
    }
  }
  if (place.section == std::string_view::npos) {
    if (!lines.empty() && lines.back().ending.empty()) out += nl;
    out += "[" + std::string(section) + "]";
    out += nl;
    out += keyLine;
    out += nl;
  }
  return out;
}

}  // namespace platform::ini
