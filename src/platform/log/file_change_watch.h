#pragma once

#include <filesystem>
#include <memory>

namespace platform {

// Tells when a file may have grown, been cut short or replaced: a
// descriptor that is readable then (inotify on the file's folder), or -1
// where the system offers none, and the file is to be looked at now and then.
class FileChangeWatch {
 public:
  explicit FileChangeWatch(const std::filesystem::path& file);
  ~FileChangeWatch();
  FileChangeWatch(const FileChangeWatch&) = delete;
  FileChangeWatch& operator=(const FileChangeWatch&) = delete;

  int Descriptor() const;
  // Takes what the descriptor reported, so that it waits for the next change.
  void Drain();

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace platform
