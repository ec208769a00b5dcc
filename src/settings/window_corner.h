#pragma once

#include <string>

// Where a window stood, kept in a section of an INI file of its own: the
// top left corner of its inside, as Left and Top.
struct WindowCorner {
  std::string left, top;  // as written in the file; "" for what it lacks
};

// Never raises and never creates or changes the file.
WindowCorner ReadWindowCorner(const std::string& file, const std::string& section);

// Both in one replace of the file, so that a kill leaves no half place.
// Raises EIniFileException when the write fails; the file is then as it was.
void WriteWindowCorner(const std::string& file, const std::string& section, int left, int top);
