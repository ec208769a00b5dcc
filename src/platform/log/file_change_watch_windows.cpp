#include "platform/log/file_change_watch.h"

namespace platform {

// The log window looks at the file now and then: a change notification of
// Windows is no descriptor that the program's event loop can watch.
struct FileChangeWatch::Watch {};

FileChangeWatch::FileChangeWatch(const std::filesystem::path&) {}
FileChangeWatch::~FileChangeWatch() = default;
int FileChangeWatch::Descriptor() const { return -1; }
void FileChangeWatch::Drain() {}

}  // namespace platform
