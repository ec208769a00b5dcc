/*
 * Turns an INI file's bytes into UTF-8 text and back. Decode picks the encoding by the byte order
 * mark, or by IsAnsiText when there is none, and EncodeForSave starts from that encoding. Each
 * candidate it makes goes through Decode again, so a change to the detection also changes which
 * saves are refused.
 */
#include "platform/ini/encoding.h"

#include "platform/ini/ansi_code_page.h"
#include "platform/text/unicode.h"

namespace platform::ini {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// The bytes, when they decode to exactly `text`.
std::optional<std::string> IfReadAsWritten(std::optional<std::string> bytes, std::string_view text) {
  // Only the text is compared, not the encoding. In cp1252 "Ã©" becomes C3 A9, which is valid
  // UTF-8 and reads back as "é", so those bytes are refused.
  if (bytes && Decode(*bytes).text != text) return std::nullopt;
  return bytes;
}

bool StartsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// An odd last byte belongs to no character and is dropped.
std::u16string Utf16Units(std::string_view bytes, bool bigEndian) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]), second = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
  }
  return units;
}

std::string Utf16Bytes(std::u16string_view units, bool bigEndian) {
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (const char16_t unit : units) {
    const auto high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

}  // namespace

DecodedText Decode(std::string_view bytes) {
  // The marks come before IsAnsiText, which on an ANSI system would claim FF FE, as it is no valid
  // UTF-8.
  if (StartsWith(bytes, kUtf16LeBom))
    return {Encoding::Utf16Le, text::Utf16ToUtf8(Utf16Units(bytes.substr(kUtf16LeBom.size()), false))};
  if (StartsWith(bytes, kUtf16BeBom))
    return {Encoding::Utf16Be, text::Utf16ToUtf8(Utf16Units(bytes.substr(kUtf16BeBom.size()), true))};
  if (StartsWith(bytes, kUtf8Bom)) return {Encoding::Utf8WithBom, std::string(bytes.substr(kUtf8Bom.size()))};
  if (IsAnsiText(bytes)) return {Encoding::Ansi, AnsiToUtf8(bytes)};
  return {Encoding::Utf8, std::string(bytes)};
}

std::string DecodeToRead(std::string_view bytes) {
  auto decoded = Decode(bytes);
  const bool utf8 = decoded.encoding == Encoding::Utf8 || decoded.encoding == Encoding::Utf8WithBom;
  return utf8 ? text::ValidUtf8(decoded.text) : std::move(decoded.text);
}

std::optional<std::string> Encode(std::string_view text, Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf16Le:
      return std::string(kUtf16LeBom) + Utf16Bytes(text::Utf8ToUtf16(text), false);
    case Encoding::Utf16Be:
      return std::string(kUtf16BeBom) + Utf16Bytes(text::Utf8ToUtf16(text), true);
    case Encoding::Utf8WithBom:
      return std::string(kUtf8Bom).append(text);
    case Encoding::Ansi:
      return Utf8ToAnsi(text);
    case Encoding::Utf8:
      break;
  }
  return std::string(text);
}

std::optional<std::string> EncodeForSave(std::string_view text, const DecodedText* old) {
  const bool ansi = old ? old->encoding == Encoding::Ansi : HasAnsiCodePage();
  // Text that itself begins with U+FEFF fails here as Utf8: Decode would take its first three
  // bytes for the mark and drop them.
  if (!ansi) return IfReadAsWritten(Encode(text, old ? old->encoding : Encoding::Utf8), text);
  if (auto bytes = IfReadAsWritten(Encode(text, Encoding::Ansi), text)) return bytes;
  // A file with non-ASCII text is refused only when the code page lacks a character of the new
  // text; bytes that would merely be taken for UTF-8 go on to UTF-16.
  if (old && !text::IsAscii(old->text) && !Utf8ToAnsi(text)) return std::nullopt;
  return IfReadAsWritten(Encode(text, Encoding::Utf16Le), text);
}

}  // namespace platform::ini
