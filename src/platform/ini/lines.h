#pragma once

#include <string_view>
#include <vector>

// An INI text cut into lines as the Windows private-profile functions cut it:
// a line ends at LF, at CR LF, or at a CR that no LF follows (old Mac files,
// a stray CR, CR CR LF after a double conversion).
namespace platform::ini {

struct Line {
  std::string_view body;    // without its line ending
  std::string_view ending;  // "\n", "\r\n", "\r", or empty on a last line without one
};

std::vector<Line> SplitLines(std::string_view text);

}  // namespace platform::ini
