#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::text {

// The longest line a log window shows, in characters; what follows is cut.
inline constexpr std::size_t kLongestShownLine = 1000;

// A line of a log as it is shown, so that nothing in it acts on the display:
// valid UTF-8 (bytes that are none become U+FFFD); the C0 controls and DEL
// as their pictures (U+2400 to U+2421: "\x1b" shows as "␛", a tab as "␉");
// the C1 controls and the marks that turn the direction of text as "<U+009B>";
// after `longest` characters the rest is cut and "…" says so.
std::string VisibleLine(std::string_view raw, std::size_t longest = kLongestShownLine);

}  // namespace platform::text
