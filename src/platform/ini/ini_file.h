#pragma once

#include <string>
#include <vector>

#include "platform/exception.h"

// Raised when a key cannot be written to an INI file.
class EIniFileException : public Exception {
 public:
  using Exception::Exception;
  std::string ClassName() const override { return "EIniFileException"; }
};

namespace platform {

// One key of a section and the value it is to get.
struct IniValue {
  std::string section;
  std::string key;
  std::string value;
};

// One INI file, named by its path. Creating the object touches no file; each
// read or write opens the file for that one key and closes it again. The
// file keeps its encoding (encoding.h) and its line endings.
class IniFile {
 public:
  // Values longer than this many characters are cut when read.
  static constexpr std::size_t kMaxValueLength = 2047;

  explicit IniFile(std::string path) : path_(std::move(path)) {}

  const std::string& FileName() const { return path_; }

  // The key's value, or `fallback` when the file, the section or the key is
  // missing or the file cannot be read, or is no regular file (a FIFO, a
  // device) or a huge one (regular_file.h). Never raises.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) const;

  // Sets the keys, in this order, as one replace of the file: a reader, or
  // a process killed in the middle, sees all of them set or none. The file
  // and the sections are created as needed, through a symbolic link to its
  // target (write_target.h), and the file keeps its owner, mode and
  // attributes (file_replace.h). What another program saved in the file
  // meanwhile is read again and kept. Raises EIniFileException "Unable to
  // write to <path>" on failure, leaving the file as it was.
  void WriteStrings(const std::vector<IniValue>& values);

  // One key, as WriteStrings.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);

 private:
  std::string path_;
};

}  // namespace platform
