/*
 * Splits a Windows command line into words and looks among them for the option that names
 * PostgreSQL's data folder.
 */
#include "platform/windows/data_folder.h"

namespace platform {

std::vector<std::string> CommandLineWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    // Set by a quote as well, so that "" on its own still gives an empty word.
    inWord = true;
    if (c == '\\') {
      std::size_t backslashes = 0;
      while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
      if (i < line.size() && line[i] == '"') {
        word.append(backslashes / 2, '\\');
        if (backslashes % 2) word += '"';
        else quoted = !quoted;
      } else {
        word.append(backslashes, '\\');
        // Steps back because the loop's own ++i would skip the character after the backslashes.
        --i;
      }
    } else if (c == '"') {
      // Inside quotes, "" is one quote.
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') word += '"', ++i;
      else quoted = !quoted;
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

std::optional<std::string> DataFolderOf(std::string_view commandLine) {
  const auto words = CommandLineWords(commandLine);
  constexpr std::string_view kLongOption = "--pgdata=";
  // Starts after the program's own name; the first option that fits wins, and a last "-D" with
  // nothing after it names no folder.
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    const bool nextIsFolder = word == "-D" || word == "--pgdata";
    if (nextIsFolder && i + 1 < words.size()) return words[i + 1];
    if (word.size() > 2 && word.compare(0, 2, "-D") == 0) return word.substr(2);
    if (word.compare(0, kLongOption.size(), kLongOption) == 0 && word.size() > kLongOption.size())
      return word.substr(kLongOption.size());
  }
  return std::nullopt;
}

}  // namespace platform
