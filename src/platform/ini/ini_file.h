#pragma once

#include <string>

#include "platform/exception.h"

// Raised when a key cannot be written to an INI file.
class EIniFileException : public Exception {
 public:
  using Exception::Exception;
  std::string ClassName() const override { return "EIniFileException"; }
};

namespace platform {

// One INI file, named by its path. Creating the object touches no file; each
// read or write opens the file for that one key and closes it again.
class IniFile {
 public:
  // Values longer than this many characters are cut when read.
  static constexpr std::size_t kMaxValueLength = 2047;

  explicit IniFile(std::string path) : path_(std::move(path)) {}

  const std::string& FileName() const { return path_; }

  // The key's value, or `fallback` when the file, the section or the key is
  // missing or the file cannot be read. Never raises.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) const;

  // Sets the key, creating the file and the section as needed. The file is
  // replaced whole by a new one, so a failed write leaves the old file as it
  // was. Raises EIniFileException "Unable to write to <path>" on failure.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);

 private:
  std::string path_;
};

}  // namespace platform
