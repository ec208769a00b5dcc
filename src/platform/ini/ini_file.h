#pragma once

#include <memory>
#include <string>

#include "platform/exception.h"

// Raised when a key cannot be written to an INI file.
class EIniFileException : public Exception {
 public:
  using Exception::Exception;
  std::string ClassName() const override { return "EIniFileException"; }
};

namespace platform {

namespace ini {
class FileLock;
}

// One INI file, named by its path. Creating the object touches no file; each
// read or write opens the file for that one key and closes it again. The
// file keeps its encoding (encoding.h) and its line endings.
class IniFile {
 public:
  // Values longer than this many characters are cut when read.
  static constexpr std::size_t kMaxValueLength = 2047;

  explicit IniFile(std::string path);
  ~IniFile();
  IniFile(IniFile&&) noexcept;

  const std::string& FileName() const { return path_; }

  // The key's value, or `fallback` when the file, the section or the key is
  // missing or the file cannot be read, or is no regular file (a FIFO, a
  // device) or a huge one (regular_file.h). Never raises.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) const;

  // Sets the key, creating the file and the section as needed, through a
  // symbolic link to its target (write_target.h). The file is replaced whole
  // and keeps its owner, mode and attributes (file_replace.h). The first
  // write locks the file against other processes' saves until the object
  // goes, so that the writes of one object are one change to them (file_lock.h).
  // Raises EIniFileException "Unable to write to <path>" on failure.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);

 private:
  std::string path_;
  std::unique_ptr<ini::FileLock> lock_;
  std::string lockedTarget_;
};

}  // namespace platform
