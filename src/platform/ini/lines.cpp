/*
 * Cuts a text into views of it, which must not outlive it and joined give it back.
 */
#include "platform/ini/lines.h"

namespace platform::ini {

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  // "a\n" gives one line: no empty one follows a final ending.
  while (!text.empty()) {
    const auto end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      lines.push_back({text, {}});
      break;
    }
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    const auto endingLength = crlf ? 2 : 1;
    lines.push_back({text.substr(0, end), text.substr(end, endingLength)});
    text.remove_prefix(end + endingLength);
  }
  return lines;
}

}  // namespace platform::ini
