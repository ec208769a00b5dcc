#include "platform/ini/ini_file.h"

#include "platform/file_status.h"
#include "platform/ini/encoding.h"
#include "platform/ini/file_replace.h"
#include "platform/ini/ini_text.h"
#include "platform/ini/regular_file.h"
#include "platform/ini/save_turn.h"
#include "platform/ini/write_target.h"

namespace platform {
namespace {

#ifdef _WIN32
constexpr std::string_view kNewline = "\r\n";
#else
constexpr std::string_view kNewline = "\n";
#endif

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// The file as it was read and the content that is to replace it.
struct PlannedWrite {
  bool exists;
  std::string old;
  std::string content;
};

std::optional<PlannedWrite> NewContent(const std::string& target, const std::vector<IniValue>& values) {
  auto old = ini::ReadRegularFile(target, false);
  using State = ini::FileContent::State;
  if (old.state == State::Unusable || (old.state == State::Read && !IsWritable(target))) return std::nullopt;
  const bool exists = old.state == State::Read;
  const auto decoded = exists ? ini::Decode(old.bytes) : ini::DecodedText{ini::Encoding::Utf8, {}};
  std::string text = decoded.text;
  for (const auto& v : values) text = ini::WithValue(text, v.section, v.key, v.value, kNewline);
  auto bytes = ini::EncodeForSave(text, exists ? &decoded : nullptr);
  if (!bytes) return std::nullopt;
  return PlannedWrite{exists, std::move(old.bytes), std::move(*bytes)};
}

}  // namespace

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
  const auto content = ini::ReadRegularFile(path_, true);
  if (content.state != ini::FileContent::State::Read) return fallback;
  const auto value = ini::FindValue(ini::DecodeToRead(content.bytes), section, key, kMaxValueLength);
  return value ? *value : fallback;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  WriteStrings({{section, key, value}});
}

void IniFile::WriteStrings(const std::vector<IniValue>& values) {
  const EIniFileException failure("Unable to write to " + path_);
  // A line break would end the key's line and turn the rest into lines of
  // their own, so such a value cannot be stored.
  for (const auto& v : values)
    if (HasLineBreak(v.section) || HasLineBreak(v.key) || HasLineBreak(v.value)) throw failure;

  const auto target = ini::WriteTarget(path_);
  if (!target) throw failure;
  // Each round reads the file afresh; one that another program keeps
  // saving faster than this one can follow is reported as a failure.
  constexpr int kMostRounds = 5;
  const ini::SaveTurn turn(*target);
  for (int round = 0; round < kMostRounds; ++round) {
    const auto bytes = NewContent(*target, values);
    if (!bytes) throw failure;
    const auto* old = bytes->exists ? &bytes->old : nullptr;
    switch (ini::ReplaceFileAsRead(*target, bytes->content, old)) {
      case ini::Replacement::Done:
        return;
      case ini::Replacement::FileChanged:
        continue;
      case ini::Replacement::Failed:
        throw failure;
    }
  }
  throw failure;
}

}  // namespace platform
