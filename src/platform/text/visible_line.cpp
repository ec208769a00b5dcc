#include "platform/text/visible_line.h"

#include <cstdio>

#include "platform/text/unicode.h"

namespace platform::text {
namespace {

constexpr char kCutMark[] = "\u2026";

bool TurnsDirection(char32_t c) {
  return c == 0x061C || (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

void AppendVisible(std::string& out, char32_t c) {
  if (c < 0x20) {
    AppendUtf8(out, 0x2400 + c);
  } else if (c == 0x7F) {
    AppendUtf8(out, 0x2421);
  } else if ((c >= 0x80 && c < 0xA0) || TurnsDirection(c)) {
    char code[16];
    // The longest code made here, such as "<U+2069>", takes nine bytes with its end.
    std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(c));
    out += code;
  } else {
    AppendUtf8(out, c);
  }
}

}  // namespace

std::string VisibleLine(std::string_view raw, std::size_t longest) {
  const std::u32string characters = CodePoints(raw);
  std::string shown;
  shown.reserve(raw.size());
  for (std::size_t i = 0; i < characters.size(); ++i) {
    // Tested before appending, so a line of exactly `longest` characters gets no mark. Source
    // characters count, so "<U+009B>" is one.
    if (i == longest) return shown + kCutMark;
    AppendVisible(shown, characters[i]);
  }
  return shown;
}

}  // namespace platform::text
