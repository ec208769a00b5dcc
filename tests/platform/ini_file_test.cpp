/*
 * Runs IniFile against real files on disk and compares the results byte for byte. Small cases sit
 * in a table that feeds one parameterised test: it writes the row's bytes, reads one key, checks
 * that reading left the file alone, and for rows with a value writes it and reads it back. The
 * tests after the table cover what a row cannot express, such as a missing file, over-long values,
 * several keys in one write, refused values, size limits and a folder at the path. They share the
 * path held by the IniFileTest fixture.
 */
#include "platform/ini/ini_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

#include "support/case_name.h"
#include "support/ini_file_fixture.h"
#include "support/new_file_text.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::IniFile;

// The first line has nothing to do with the key being written, so a write that rebuilds the file
// from its keys alone would lose it and fail the comparison.
constexpr char kOld[] = "; kept by hand\n[service]\nname=old\n";
// Passed as the default when reading. No row holds this text as a value, so getting it back means
// the key was not found, while "" means it was found empty.
constexpr char kMissing[] = "(missing)";

// Writes the byte order mark, then two bytes for each code unit: u's' (0x0073) becomes 73 00 in
// little-endian order and 00 73 in big-endian order. Units are not checked for pairing, so the row
// with the lone surrogate 0xD800 can build its file here.
std::string Utf16(std::u16string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const auto high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}
std::string Utf16Le(std::u16string_view text) { return Utf16(text, false); }
std::string Utf16Be(std::u16string_view text) { return Utf16(text, true); }

// Where the builds must differ: a file without a byte order mark whose bytes
// are no UTF-8 is in the ANSI code page on Windows (cp1252 here), and plain
// bytes on Linux, where UTF-8 is the rule.
#ifdef _WIN32
std::string AnsiOr(std::string windows, std::string) { return windows; }
#else
// Both builds take the same two arguments, so that a table row can state both expectations side by
// side and stay free of #ifdef.
std::string AnsiOr(std::string, std::string linux) { return linux; }
#endif

// One small file and one key: what reading gives, and, for a row with a
// value, the file's bytes after writing it, which then reads back.
struct FileCase {
  const char* what;
  std::string file;
  const char* section;
  const char* key;
  // What ReadString must return before any write; kMissing here says that the lookup must fall
  // back to the default.
  std::string read;
  // Left null, the row only reads: the test returns before the write, and the field below is not
  // looked at.
  const char* value = nullptr;
  // The whole file and not just the changed line, so that lost comments, changed line endings or a
  // dropped byte order mark show up too.
  std::string written = {};
  bool westernCodePage = false;  // the Windows build reads it in cp1252
  // GoogleTest finds this friend by argument-dependent lookup and prints the row's name instead of
  // dumping its fields.
  friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.what; }
};

// The fixture already brings testing::Test with it, so the parameter comes from
// WithParamInterface; TestWithParam would add testing::Test as a second base.
class IniFileTableTest : public IniFileTest, public testing::WithParamInterface<FileCase> {};

TEST_P(IniFileTableTest, ReadsAndWritesAsWindowsDoes) {
  const auto& c = GetParam();
#ifdef _WIN32
  // The expected bytes of these rows hold for cp1252 alone: ü is \xFC there, but may be another
  // byte or absent in a different code page.
  if (c.westernCodePage && GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP();
#endif
  WriteFile(path, c.file);
  IniFile ini(path);
  EXPECT_EQ(ini.ReadString(c.section, c.key, kMissing), c.read);
  // Compares raw bytes, so a read that normalised line endings or re-encoded the text on disk
  // would fail even though the value came out right.
  EXPECT_EQ(ReadFile(path), c.file) << "reading changed the file";
  if (c.value == nullptr) return;
  ini.WriteString(c.section, c.key, c.value);
  EXPECT_EQ(ReadFile(path), c.written);
  // Asks the same object that read the old value, so content kept from before the write would be
  // noticed here.
  EXPECT_EQ(ini.ReadString(c.section, c.key, kMissing), c.value);
  EXPECT_FALSE(LeftoversBeside());
}

// Fields go by position: name, file, section, key, expected read, then optionally the value, the
// file after the write and the code page flag. Texts with NUL bytes need an explicit length, since
// a plain literal would end at the first one: the "NUL bytes around" text counts 12 bytes, its
// last NUL included. The UTF-16 NUL row stops at 28 units, right after the x, so its last line has
// no ending. In the Ctrl-Z row that writes, the new key must go before the \x1A, not after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileTableTest,
    testing::Values(
        // Lines and names
        FileCase{"plain key", "[service]\nname=postgresql\n", "service", "name", "postgresql"},
        FileCase{"empty file", "", "service", "name", kMissing},
        FileCase{"missing section", "[admin]\npath=/x\n", "service", "name", kMissing},
        FileCase{"missing key", "[service]\nother=1\n", "service", "name", kMissing},
        FileCase{"key of another section", "[admin]\nname=x\n[service]\n", "service", "name", kMissing},
        FileCase{"present but empty", "[admin]\npath=\n", "admin", "path", ""},
        FileCase{"names in capitals", "[SERVICE]\nNAME=pg\n", "service", "name", "pg"},
        FileCase{"blanks around names and =", "  [ service ]  \n  name  =  pg  \n", "service", "name", "pg"},
        FileCase{"tab blanks", "[service]\n\tname\t=\tpg\t\n", "service", "name", "pg"},
        FileCase{"vertical tab and form feed are blanks", "[s]\n\vk\f=\f1\v\n", "s", "k", "1"},
        FileCase{"Ctrl-Z after the last value", "[s]\r\nk=1\x1A", "s", "k", "1"},
        FileCase{"Ctrl-Z on a line of its own", "[s]\r\nk=1\r\n\x1A", "s", "j", kMissing, "2",
                 "[s]\r\nk=1\r\nj=2\r\n\x1A"},
        FileCase{"blanks inside a value kept", "[admin]\npath=/opt/pg admin/bin/pgadmin\n", "admin", "path",
                 "/opt/pg admin/bin/pgadmin"},
        FileCase{"second = belongs to the value", "[s]\nk=a=b\n", "s", "k", "a=b"},
        FileCase{"CRLF line endings", "[service]\r\nname=pg\r\n", "service", "name", "pg", "new",
                 "[service]\r\nname=new\r\n"},
        FileCase{"CR-only line endings", "[service]\rname=postgresql\r", "service", "name", "postgresql", "pg",
                 "[service]\rname=pg\r"},
        FileCase{"CR-only file gets CR-only lines", "[service]\rname=pg\r", "admin", "path", kMissing, "/x",
                 "[service]\rname=pg\r[admin]\rpath=/x\r"},
        FileCase{"CR CR LF", "[service]\r\r\nname=postgresql\r\r\n", "service", "name", "postgresql", "pg",
                 "[service]\r\r\nname=pg\r\r\n"},
        FileCase{"a stray CR ends the line", "[s]\nk=a\rb\n", "s", "k", "a"},
        FileCase{"last line without ending", "[service]\nname=pg", "service", "name", "pg"},
        FileCase{"first of two keys", "[s]\nk=1\nk=2\n", "s", "k", "1", "3", "[s]\nk=3\nk=2\n"},
        FileCase{"only the first section counts", "[s]\na=1\n[s]\nk=2\n", "s", "k", kMissing},
        FileCase{"key before any section", "k=1\n[s]\n", "s", "k", kMissing},
        FileCase{"comment line is no key", "[s]\n;k=1\n", "s", "k", kMissing},
        FileCase{"unclosed bracket is no section", "[s\nk=1\n", "s", "k", kMissing},
        FileCase{"text after the bracket", "[s] ; note\nk=1\n", "s", "k", "1"},
        FileCase{"section name ends at the last bracket", "[a]b]\nk=1\n", "a]b", "k", "1", "2", "[a]b]\nk=2\n"},
        FileCase{"no section before the last bracket", "[a]b]\nk=1\n", "a", "k", kMissing},
        FileCase{"a key's line without = hides a later one", "[s]\nk\nk=1\n", "s", "k", "", "2",
                 "[s]\nk=2\nk=1\n"},
        FileCase{"NUL bytes around", std::string("\0\0\n[s]\nk=1\n\0", 12), "s", "k", "1"},
        // Quotes
        FileCase{"double quotes go", "[admin]\npath=\"C:\\Program Files\\pgAdmin 4\\bin\\pgAdmin4.exe\"\n", "admin",
                 "path", "C:\\Program Files\\pgAdmin 4\\bin\\pgAdmin4.exe", "C:\\new",
                 "[admin]\npath=C:\\new\n"},
        FileCase{"quotes inside blanks go", "[s]\nk =  \"pg\"  \n", "s", "k", "pg"},
        FileCase{"blanks inside quotes stay", "[s]\nk=\" pg \"\n", "s", "k", " pg "},
        FileCase{"one pair only", "[s]\nk=\"\"pg\"\"\n", "s", "k", "\"pg\""},
        FileCase{"empty quotes", "[s]\nk=\"\"\n", "s", "k", ""},
        FileCase{"single quotes stay", "[s]\nk='pg'\n", "s", "k", "'pg'"},
        FileCase{"a lone quote stays", "[s]\nk=\"\n", "s", "k", "\""},
        FileCase{"unmatched quotes stay", "[s]\nk=\"pg\n", "s", "k", "\"pg"},
        FileCase{"quotes within stay", "[s]\nk=say \"hi\"\n", "s", "k", "say \"hi\""},
        // Encodings
        FileCase{"UTF-8 byte order mark", "\xEF\xBB\xBF[s]\r\nk=1\r\n", "s", "k", "1", "2",
                 "\xEF\xBB\xBF[s]\r\nk=2\r\n"},
        FileCase{"UTF-8 without byte order mark", "[s]\nk=Überwachung\n", "s", "k", "Überwachung", "Jörg",
                 "[s]\nk=Jörg\n"},
        FileCase{"UTF-16 LE", Utf16Le(u"[service]\r\nname=postgresql\r\n"), "service", "name", "postgresql", "pg",
                 Utf16Le(u"[service]\r\nname=pg\r\n")},
        FileCase{"UTF-16 BE", Utf16Be(u"[service]\nname=postgresql\n"), "admin", "path", kMissing, "/x",
                 Utf16Be(u"[service]\nname=postgresql\n[admin]\npath=/x\n")},
        FileCase{"UTF-16 LE beyond ASCII", Utf16Le(u"[admin]\r\npath=C:\\Users\\Jürgen\\日本\r\n"), "admin", "path",
                 "C:\\Users\\Jürgen\\日本", "C:\\Jörg\\𝄞", Utf16Le(u"[admin]\r\npath=C:\\Jörg\\𝄞\r\n")},
        FileCase{"UTF-16 LE with CR-only lines", Utf16Le(u"[s]\rk=1\r"), "s", "k", "1"},
        FileCase{"UTF-16 LE NUL in a value", Utf16Le(std::u16string(u"[service]\r\nname=kv-sleeper\0x\r\n", 28)),
                 "service", "name", std::string("kv-sleeper\0x", 12)},
        FileCase{"UTF-16 lone surrogate kept", Utf16Le(std::u16string(u"[s]\nj=\xD800\nk=1\n")), "s", "k", "1", "2",
                 Utf16Le(std::u16string(u"[s]\nj=\xD800\nk=2\n"))},
        FileCase{"ANSI code page", "[admin]\r\npath=C:\\Users\\J\xFCrgen\r\n", "admin", "path",
                 AnsiOr("C:\\Users\\Jürgen", "C:\\Users\\J\xFCrgen"), "C:\\Jörg",
                 AnsiOr("[admin]\r\npath=C:\\J\xF6rg\r\n", "[admin]\r\npath=C:\\Jörg\r\n"), true},
        FileCase{"ASCII file takes the ANSI code page", "[admin]\r\npath=old\r\n", "admin", "path", "old", "C:\\Jörg",
                 AnsiOr("[admin]\r\npath=C:\\J\xF6rg\r\n", "[admin]\r\npath=C:\\Jörg\r\n"), true},
        FileCase{"ASCII file becomes UTF-8 for what ANSI lacks", "[admin]\r\npath=old\r\n", "admin", "path", "old",
                 "C:\\日本", "[admin]\r\npath=C:\\日本\r\n", true}),
    CaseName());

// Neither building the object nor reading through it may create the file.
TEST_F(IniFileTest, MissingFileGivesTheDefaultAndStaysMissing) {
  EXPECT_EQ(IniFile(path).ReadString("service", "name", "N/A"), "N/A");
  EXPECT_FALSE(fs::exists(path));
}

// The limit counts characters, not bytes. The wide value is 2046 x's and three é's, so the cut
// falls after the first é: 2047 characters but 2048 bytes. A cut at 2047 bytes would leave half an
// é at the end.
TEST_F(IniFileTest, LongValuesAreCutTo2047Characters) {
  WriteFile(path, "[s]\nascii=" + std::string(5000, 'x') + "\nwide=" + std::string(2046, 'x') + "ééé\n");
  const IniFile ini(path);
  EXPECT_EQ(ini.ReadString("s", "ascii", ""), std::string(2047, 'x'));
  // Two-byte characters count once and are never split.
  EXPECT_EQ(ini.ReadString("s", "wide", ""), std::string(2046, 'x') + "é");
}

TEST_F(IniFileTest, WriteCreatesTheFileAndKeepsHandAddedLines) {
  IniFile ini(path);
  ini.WriteString("service", "name", "pg");
  EXPECT_EQ(ReadFile(path), NewFileText("[service]\nname=pg\n"));

  // Replaces the file behind the object's back; the writes below must start from these bytes and
  // not from what the object wrote before.
  WriteFile(path, kOld);
  ini.WriteString("service", "name", "new");
  // There is no [admin] yet, so the section is added at the end, and the blank inside the value is
  // stored without quotes.
  ini.WriteString("admin", "path", "/opt/my tools/pgadmin");
  EXPECT_EQ(ReadFile(path), "; kept by hand\n[service]\nname=new\n[admin]\npath=/opt/my tools/pgadmin\n");
  EXPECT_FALSE(LeftoversBeside());
}

// Several keys in one write: each set as a write of its own would set it,
// in their order, or none when one of them cannot be stored.
TEST_F(IniFileTest, SeveralKeysAreWrittenTogetherOrNotAtAll) {
  WriteFile(path, kOld);
  IniFile ini(path);
  // SERVICE matches the existing [service], so port joins that section after name and ends up
  // above [admin], although the admin pair comes earlier in the list.
  ini.WriteStrings({{"service", "name", "new"}, {"admin", "path", "/x"}, {"SERVICE", "port", "5432"}});
  EXPECT_EQ(ReadFile(path), "; kept by hand\n[service]\nname=new\nport=5432\n[admin]\npath=/x\n");
  // The first pair is valid by itself and the second holds a line break. The read below must still
  // give "new", which shows that the valid pair was not written ahead of the refusal.
  EXPECT_THROW(ini.WriteStrings({{"service", "name", "newer"}, {"admin", "path", "x\ny"}}), EIniFileException);
  EXPECT_EQ(ini.ReadString("service", "name", kMissing), "new");
  EXPECT_FALSE(LeftoversBeside());
}

// Stored as it is, such a value would end its own line, and the rest would read as a new section
// with keys. A lone \r counts as well, because CR ends a line for the reader too. WriteRaises
// gives 0 when the write raised as expected.
TEST_F(IniFileTest, ValueWithALineBreakIsRefused) {
  WriteFile(path, kOld);
  EXPECT_EQ(WriteRaises(path, "x\n[admin]\npath=/bin/sh"), 0);
  EXPECT_EQ(WriteRaises(path, "x\r[admin]"), 0);
  EXPECT_EQ(ReadFile(path), kOld);
}

// A file the size of the largest met in the field is read; one beyond the
// limit is no settings file, and is left as it is by a write.
TEST_F(IniFileTest, BigFileIsReadAndAHugeOneIsNone) {
  // The 10 MiB are one single line without an equals sign, so a very long line that is no key must
  // not disturb the lookup.
  std::string big = "[service]\nname=pg\n" + std::string(10 * 1024 * 1024, 'x') + "\n";
  WriteFile(path, big);
  EXPECT_EQ(IniFile(path).ReadString("service", "name", "N/A"), "pg");
  big.clear();
  // Grows the same file to 65 MiB with zero bytes. [service] and name=pg still stand at its start,
  // so the default returned next comes from the size and not from a missing key.
  fs::resize_file(path, 65 * 1024 * 1024);
  EXPECT_EQ(IniFile(path).ReadString("service", "name", "N/A"), "N/A");
  EXPECT_EQ(WriteRaises(path, "new"), 0);
  EXPECT_EQ(fs::file_size(path), 65u * 1024 * 1024);
}

// Reading treats the folder like a missing file, while writing has to raise and must not put a
// file in its place.
TEST_F(IniFileTest, AFolderInPlaceOfTheFileIsNone) {
  fs::create_directory(path);
  EXPECT_EQ(IniFile(path).ReadString("service", "name", "N/A"), "N/A");
  EXPECT_EQ(WriteRaises(path, "new"), 0);
  EXPECT_TRUE(fs::is_directory(path));
}

}  // namespace
