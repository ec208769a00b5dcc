/*
 * Asks the system by path; stat follows links, so a dangling link counts as missing.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_status.h"

namespace platform {

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool IsWritable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

}  // namespace platform
