#include "platform/ini/ini_file.h"

#include "platform/files/file_status.h"
#include "platform/ini/encoding.h"
#include "platform/files/file_replace.h"
#include "platform/ini/ini_text.h"
#include "platform/files/regular_file.h"
#include "platform/files/save_turn.h"
#include "platform/files/write_target.h"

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
  auto old = files::ReadRegularFile(target, false);
  using State = files::FileContent::State;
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
  const auto content = files::ReadRegularFile(path_, true);
  if (content.state != files::FileContent::State::Read) return fallback;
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

  const auto target = files::WriteTarget(path_);
  if (!target) throw failure;
  // Each round reads the file afresh; one that another program keeps
  // saving faster than this one can follow is reported as a failure.
  constexpr int kMostRounds = 5;
  const files::SaveTurn turn(*target);
  for (int round = 0; round < kMostRounds; ++round) {
    const auto bytes = NewContent(*target, values);
    if (!bytes) throw failure;
    const auto* old = bytes->exists ? &bytes->old : nullptr;
    switch (files::ReplaceFileAsRead(*target, bytes->content, old)) {
      case files::Replacement::Done:
        return;
      case files::Replacement::FileChanged:
        continue;
      case files::Replacement::Failed:
        throw failure;
    }
  }
  throw failure;
}

}  // namespace platform
