/*
 * Checks UTF-8 and converts between it and UTF-16, one code point at a time. DecodeAt does the
 * reading for both the check and the conversion to UTF-16, but only the conversion lets it accept
 * surrogates. So a lone surrogate written by Utf16ToUtf8 comes back as the same unit from
 * Utf8ToUtf16, while IsValidUtf8 refuses the text that holds it.
 */
#include "platform/ini/unicode.h"

namespace platform::ini {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The code point that starts at `at` and the bytes it takes, or nothing
// (length 0) when the bytes there are no UTF-8. Surrogates are accepted only
// where `surrogates` says so.
struct Decoded {
  char32_t point = 0;
  std::size_t length = 0;
};

// `at` must lie inside the text, since the lead byte is read unchecked.
Decoded DecodeAt(std::string_view text, std::size_t at, bool surrogates) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t point = 0, smallest = 0;
  if ((lead & 0xE0) == 0xC0) length = 2, point = lead & 0x1F, smallest = 0x80;
  else if ((lead & 0xF0) == 0xE0) length = 3, point = lead & 0x0F, smallest = 0x800;
  else if ((lead & 0xF8) == 0xF0) length = 4, point = lead & 0x07, smallest = 0x10000;
  else return {};
  if (at + length > text.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[at + i]);
    if (!IsContinuation(c)) return {};
    point = (point << 6) | (c & 0x3F);
  }
  const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
  // `smallest` refuses a point written with more bytes than it needs: C0 80 decodes to 0, which is
  // below 0x80.
  if (point < smallest || point > 0x10FFFF || (surrogate && !surrogates)) return {};
  return {point, length};
}

// The point must not exceed 0x10FFFF; nothing here checks it.
void AppendUtf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto decoded = DecodeAt(text, at, false);
    if (decoded.length == 0) return false;
    at += decoded.length;
  }
  return true;
}

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      AppendUtf8(out, 0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
      ++i;
    } else {
      // A lone surrogate takes the three-byte form: D800 becomes ED A0 80.
      AppendUtf8(out, text[i]);
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    auto decoded = DecodeAt(text, at, true);
    // A length of 1 keeps the loop moving and retries at the next byte, so a text ending in the
    // cut-off sequence E2 82 yields two replacements.
    if (decoded.length == 0) decoded = {kReplacement, 1};
    if (decoded.point >= 0x10000) {
      // The pair sum undone: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D and
      // lower ten bits 0x200 give DE00.
      out += static_cast<char16_t>(0xD800 + ((decoded.point - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((decoded.point - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(decoded.point);
    }
    at += decoded.length;
  }
  return out;
}

}  // namespace platform::ini
