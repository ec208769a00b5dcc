#pragma once

#include <string>

// A text as a new INI file holds it: lines end with CRLF on Windows.
inline std::string NewFileText(std::string text) {
#ifdef _WIN32
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) text.insert(at, "\r");
#endif
  return text;
}
