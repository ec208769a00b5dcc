#include "platform/log/file_log.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "platform/text/visible_line.h"

namespace platform {
namespace {

// Never more than this is read at once, however long a line or however much
// arrived: the window shows the end.
constexpr std::uintmax_t kLongestRead = 16 << 20;
constexpr std::uintmax_t kBlock = 64 << 10;

std::string ReadRange(std::ifstream& in, std::uintmax_t from, std::uintmax_t length) {
  std::string bytes(length, '\0');
  in.seekg(static_cast<std::streamoff>(from));
  in.read(bytes.data(), static_cast<std::streamsize>(length));
  bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

// The complete lines of `bytes` (a line end "\n" or "\r\n"), as they are
// shown; the text after the last line end is left out.
std::vector<std::string> CompleteLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
    std::size_t length = end - start;
    if (length > 0 && bytes[end - 1] == '\r') --length;
    lines.push_back(text::VisibleLine(std::string_view(bytes).substr(start, length)));
  }
  return lines;
}

// A path as the program's UTF-8 text on both systems: string() gives the
// ANSI code page's on Windows.
std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::size_t LinesIn(const std::string& bytes) { return std::count(bytes.begin(), bytes.end(), '\n'); }

}  // namespace

FileLog::FileLog(std::filesystem::path file) : file_(std::move(file)), watch_(file_) {}

std::string FileLog::Title() const { return Utf8(file_.filename()); }

std::vector<std::string> FileLog::Recent(std::size_t count) {
  std::ifstream in(file_, std::ios::binary | std::ios::ate);
  readable_ = static_cast<bool>(in);
  if (!readable_) {
    std::error_code error;
    const bool exists = std::filesystem::exists(file_, error);
    return {UnreadableLine(Utf8(file_) + (exists ? " cannot be read by this user" : " does not exist"))};
  }
  const std::uintmax_t size = static_cast<std::uintmax_t>(in.tellg());
  // Back from the end, block by block, until the tail holds one line end
  // more than `count` lines need: the line before them starts there.
  std::uintmax_t start = size;
  for (std::size_t lineEnds = 0; start > 0 && lineEnds <= count && size - start < kLongestRead;) {
    const std::uintmax_t step = std::min(kBlock, start);
    start -= step;
    lineEnds += LinesIn(ReadRange(in, start, step));
  }
  const std::string tail = ReadRange(in, start, size - start);
  const std::size_t lastEnd = tail.rfind('\n');
  offset_ = lastEnd == std::string::npos ? start : start + lastEnd + 1;
  // A tail that does not reach the file's start begins inside a line.
  const std::size_t firstLine = start == 0 ? 0 : std::min(tail.find('\n'), tail.size() - 1) + 1;
  auto lines = CompleteLines(tail.substr(firstLine));
  if (lines.size() > count) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
  return lines;
}

std::vector<std::string> FileLog::Fresh() {
  watch_.Drain();
  if (!readable_) return {};
  std::ifstream in(file_, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::uintmax_t size = static_cast<std::uintmax_t>(in.tellg());
  if (size < offset_) offset_ = 0;
  if (size == offset_) return {};
  // Of more than can be read at once, the end; its first line starts inside.
  const bool skips = size - offset_ > kLongestRead;
  const std::uintmax_t from = skips ? size - kLongestRead : offset_;
  std::string bytes = ReadRange(in, from, size - from);
  const std::size_t lastEnd = bytes.rfind('\n');
  if (lastEnd == std::string::npos) return {};
  offset_ = from + lastEnd + 1;
  const std::size_t firstLine = skips ? bytes.find('\n') + 1 : 0;
  return CompleteLines(bytes.substr(firstLine, lastEnd + 1 - firstLine));
}

}  // namespace platform
