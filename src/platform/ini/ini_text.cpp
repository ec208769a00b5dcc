#include "platform/ini_text.h"

#include <vector>

namespace platform::ini {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Line {
  std::string_view body;    // without its line ending
  std::string_view ending;  // "\n", "\r\n" or empty on a last line without one
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  while (!text.empty()) {
    const auto newline = text.find('\n');
    if (newline == std::string_view::npos) {
      lines.push_back({text, {}});
      break;
    }
    const bool crlf = newline > 0 && text[newline - 1] == '\r';
    const auto bodyLength = crlf ? newline - 1 : newline;
    lines.push_back({text.substr(0, bodyLength), text.substr(bodyLength, newline + 1 - bodyLength)});
    text.remove_prefix(newline + 1);
  }
  return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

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
  const auto close = trimmed.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(trimmed.substr(1, close - 1));
}

bool IsKey(std::string_view body, std::string_view key) {
  const auto equals = body.find('=');
  return equals != std::string_view::npos && SameName(Trim(body.substr(0, equals)), key);
}

std::string_view SkipByteOrderMark(std::string_view text) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  return text;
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
    if (place.section == std::string_view::npos) continue;
    if (!Trim(lines[i].body).empty()) place.lastFilled = i;
    if (place.key == std::string_view::npos && IsKey(lines[i].body, key)) place.key = i;
  }
  return place;
}

std::string_view NewlineOf(const std::vector<Line>& lines, std::string_view fallback) {
  for (const auto& line : lines)
    if (!line.ending.empty()) return line.ending;
  return fallback;
}

// The line with its value replaced; the key and the blanks after "=" stay.
std::string ReplaceValue(std::string_view body, std::string_view value) {
  auto valueStart = body.find('=') + 1;
  while (valueStart < body.size() && IsBlank(body[valueStart])) ++valueStart;
  return std::string(body.substr(0, valueStart)).append(value);
}

}  // namespace

std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key) {
  const auto lines = SplitLines(SkipByteOrderMark(text));
  const auto place = Locate(lines, section, key);
  if (place.key == std::string_view::npos) return std::nullopt;
  const auto body = lines[place.key].body;
  return std::string(Trim(body.substr(body.find('=') + 1)));
}

std::string WithValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value, std::string_view newline) {
  const auto bom = text.size() - SkipByteOrderMark(text).size();
  const auto lines = SplitLines(text.substr(bom));
  const auto place = Locate(lines, section, key);
  const auto nl = NewlineOf(lines, newline);
  const std::string keyLine = std::string(key) + "=" + std::string(value);

  std::string out(text.substr(0, bom));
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
