#include "platform/ini/ini_file.h"

#include "platform/file_status.h"
#include "platform/ini/encoding.h"
#include "platform/ini/file_lock.h"
#include "platform/ini/file_replace.h"
#include "platform/ini/ini_text.h"
#include "platform/ini/regular_file.h"
#include "platform/ini/write_target.h"

namespace platform {
namespace {

#ifdef _WIN32
constexpr std::string_view kNewline = "\r\n";
#else
constexpr std::string_view kNewline = "\n";
#endif

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
  const auto content = ini::ReadRegularFile(path_, true);
  if (content.state != ini::FileContent::State::Read) return fallback;
  const auto value = ini::FindValue(ini::DecodeToRead(content.bytes), section, key, kMaxValueLength);
  return value ? *value : fallback;
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
  const EIniFileException failure("Unable to write to " + path_);
  // A line break would end the key's line and turn the rest into lines of
  // their own, so such a value cannot be stored.
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) throw failure;

  const auto target = ini::WriteTarget(path_);
  if (!target) throw failure;
  if (!lock_ || lockedTarget_ != *target) {
    lock_.reset();
    lock_ = ini::FileLock::Take(*target);
    if (!lock_) throw failure;
    lockedTarget_ = *target;
  }

  const auto old = ini::ReadRegularFile(*target, false);
  using State = ini::FileContent::State;
  if (old.state == State::Unusable || (old.state == State::Read && !IsWritable(*target))) throw failure;
  const bool exists = old.state == State::Read;
  const auto decoded = exists ? ini::Decode(old.bytes) : ini::DecodedText{ini::Encoding::Utf8, {}};
  const auto bytes = ini::EncodeForSave(ini::WithValue(decoded.text, section, key, value, kNewline),
                                        exists ? &decoded : nullptr);
  if (!bytes || !ini::ReplaceFileContents(*target, *bytes, exists ? &old.bytes : nullptr)) throw failure;
}

}  // namespace platform
