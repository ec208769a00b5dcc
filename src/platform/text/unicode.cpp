/*
 * Converts between UTF-8, UTF-16 and code points, and checks or repairs UTF-8. Every reader of
 * UTF-8 steps through the text with DecodeAt and moves on by the length it returns, which is at
 * least 1 even for bad bytes, so the loops end. Only Utf8ToUtf16 lets DecodeAt accept surrogates,
 * which lets it undo what Utf16ToUtf8 writes for a lone one.
 */
#include "platform/text/unicode.h"

namespace platform::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The code point that starts at `at` and the bytes it takes; `valid` is false
// when the bytes there are no UTF-8, and `length` then counts the bytes that
// one U+FFFD stands for. Surrogates are accepted only where `surrogates` says
// so. Overlong forms, surrogates and points beyond U+10FFFF are found on the
// second byte, which the U+FFFD then takes with the lead.
struct Decoded {
  char32_t point = 0;
  std::size_t length = 1;
  bool valid = false;
};

// C0 and C1 could only start overlong forms, and F5 and above only points beyond U+10FFFF, so they
// get 0 like a stray continuation byte.
std::size_t ContinuationCount(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return 0;
}

// Whether the first two bytes already rule the character out.
bool OutOfRange(unsigned char lead, char32_t firstTwo, bool surrogates) {
  // `firstTwo` is the point without the bits of the bytes still to come: 12 bits for four-byte
  // forms, 6 for three-byte ones. So 0x10 stands for U+10000 and 0x110 for U+110000 here, and
  // below 0x20 stands for U+0800 and 0x360 for U+D800. The bytes ED A0 give 0x360, a surrogate.
  if (lead >= 0xF0) return firstTwo < 0x10 || firstTwo >= 0x110;       // overlong, beyond U+10FFFF
  if (lead >= 0xE0) return firstTwo < 0x20 || (!surrogates && firstTwo >= 0x360 && firstTwo < 0x380);
  return false;
}

Decoded DecodeAt(std::string_view text, std::size_t at, bool surrogates) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1, true};
  const std::size_t continuations = ContinuationCount(lead);
  if (continuations == 0) return {};
  // Keeps the lead's own bits of the point: five, four or three of them for one, two or three
  // continuation bytes.
  char32_t point = lead & (0x3F >> continuations);
  for (std::size_t i = 1; i <= continuations; ++i) {
    if (at + i == text.size()) return {kReplacement, i, false};
    const auto c = static_cast<unsigned char>(text[at + i]);
    // The byte that does not fit is left out of the length and decoded afresh: E2 41 gives U+FFFD
    // and then "A".
    if (!IsContinuation(c)) return {kReplacement, i, false};
    point = (point << 6) | (c & 0x3F);
    if (i == 1 && OutOfRange(lead, point, surrogates)) return {kReplacement, 2, false};
  }
  return {point, continuations + 1, true};
}

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

std::string FromUtf16(std::u16string_view text, bool keepLoneSurrogates) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
      // For D83D DE00 this is 0x10000 + 0xF400 + 0x200 = U+1F600.
      AppendUtf8(out, 0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
      ++i;
    } else if (!keepLoneSurrogates && (IsHigh(text[i]) || IsLow(text[i]))) {
      AppendUtf8(out, kReplacement);
    } else {
      // A lone surrogate that is kept goes out as three bytes: D800 becomes ED A0 80.
      AppendUtf8(out, text[i]);
    }
  }
  return out;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto decoded = DecodeAt(text, at, false);
    if (!decoded.valid) return false;
    at += decoded.length;
  }
  return true;
}

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::string Utf16ToUtf8(std::u16string_view text) { return FromUtf16(text, true); }
std::string Utf16ToValidUtf8(std::u16string_view text) { return FromUtf16(text, false); }

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto decoded = DecodeAt(text, at, true);
    const char32_t point = decoded.valid ? decoded.point : kReplacement;
    if (point >= 0x10000) {
      // The reverse of the pairing in FromUtf16: U+1F600 less 0x10000 is 0xF600, whose upper bits
      // 0x3D give D83D and lower ten bits 0x200 give DE00.
      out += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(point);
    }
    at += decoded.length;
  }
  return out;
}

// Encodes whatever it is given, surrogates included, so callers that want valid UTF-8 replace
// those first. U+20AC takes the three-byte branch and gives E2 82 AC.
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

std::u32string CodePoints(std::string_view text) {
  std::u32string points;
  points.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto decoded = DecodeAt(text, at, false);
    points += decoded.valid ? decoded.point : kReplacement;
    at += decoded.length;
  }
  return points;
}

std::string ValidUtf8(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    // Surrogates are refused here, so ED A0 80 becomes two U+FFFD: one for ED A0, one for the 80
    // left over.
    const auto decoded = DecodeAt(text, at, false);
    if (decoded.valid) out.append(text.substr(at, decoded.length));
    else AppendUtf8(out, kReplacement);
    at += decoded.length;
  }
  return out;
}

}  // namespace platform::text
