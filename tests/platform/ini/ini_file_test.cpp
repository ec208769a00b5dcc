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

constexpr char kOld[] = "; kept by hand\n[service]\nname=old\n";
constexpr char kMissing[] = "(missing)";

std::string Utf16(std::u16string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const auto high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}
// All the bytes of a literal, NUL bytes included.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

std::string Utf16Le(std::u16string_view text) { return Utf16(text, false); }
std::string Utf16Be(std::u16string_view text) { return Utf16(text, true); }

// Where the builds must differ: a file without a byte order mark whose bytes
// are no UTF-8 is in the ANSI code page on Windows (cp1252 here), and UTF-8
// on Linux, where that is the rule; there what is no UTF-8 reads as U+FFFD.
#ifdef _WIN32
std::string AnsiOr(std::string windows, std::string) { return windows; }
#else
std::string AnsiOr(std::string, std::string linux) { return linux; }
#endif

// Windows' own reading of the same file, as the program would take it over:
// room for 2048 units, and UTF-8 made as Windows makes it.
#ifdef _WIN32
std::string WindowsReads(const std::string& path, const std::string& section, const std::string& key) {
  std::wstring buffer(2048, L'\0');
  const auto wide = [](const std::string& s) {
    std::wstring out(s.size() + 1, L'\0');
    out.resize(MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, out.data(), static_cast<int>(out.size())) - 1);
    return out;
  };
  const DWORD length = GetPrivateProfileStringW(wide(section).c_str(), wide(key).c_str(), wide(kMissing).c_str(),
                                                buffer.data(), 2048, wide(path).c_str());
  std::string bytes(length * 3, '\0');
  bytes.resize(WideCharToMultiByte(CP_UTF8, 0, buffer.data(), static_cast<int>(length), bytes.data(),
                                   static_cast<int>(bytes.size()), nullptr, nullptr));
  return bytes;
}
#endif

// One small file and one key: what reading gives, and, for a row with a
// value, the file's bytes after writing it, which then reads back, and the
// other key of the program reads as before.
struct FileCase {
  const char* what;
  std::string file;
  const char* section;
  const char* key;
  std::string read;
  const char* value = nullptr;
  std::string written = {};
  bool westernCodePage = false;  // the Windows build reads it in cp1252
  // Where Windows' own reading differs on purpose: a file without a byte
  // order mark that is valid UTF-8 is read as UTF-8 (ansi_code_page.h).
  bool unlikeWindows = false;
  friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.what; }
};

class IniFileTableTest : public IniFileTest, public testing::WithParamInterface<FileCase> {};

TEST_P(IniFileTableTest, ReadsAndWritesAsWindowsDoes) {
  const auto& c = GetParam();
#ifdef _WIN32
  if (c.westernCodePage && GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP();
#endif
  WriteFile(path, c.file);
  IniFile ini(path);
  EXPECT_EQ(ini.ReadString(c.section, c.key, kMissing), c.read);
#ifdef _WIN32
  if (!c.unlikeWindows) EXPECT_EQ(WindowsReads(path, c.section, c.key), c.read) << "Windows reads otherwise";
#endif
  EXPECT_EQ(ReadFile(path), c.file) << "reading changed the file";
  if (c.value == nullptr) return;
  const bool writesName = std::string(c.section) == "service" && std::string(c.key) == "name";
  const char* otherSection = writesName ? "admin" : "service";
  const char* otherKey = writesName ? "path" : "name";
  const std::string other = ini.ReadString(otherSection, otherKey, kMissing);
  ini.WriteString(c.section, c.key, c.value);
  EXPECT_EQ(ReadFile(path), c.written);
  EXPECT_EQ(ini.ReadString(c.section, c.key, kMissing), c.value);
  EXPECT_EQ(ini.ReadString(otherSection, otherKey, kMissing), other) << "the save changed another key";
  EXPECT_FALSE(LeftoversBeside());
}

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
        FileCase{"a key's line without = reads as missing", "[s]\n  k  \n", "s", "k", kMissing, "2", "[s]\n  k=2\n"},
        FileCase{"a key's line without = hides a later one", "[s]\nk\nk=1\n", "s", "k", kMissing, "2",
                 "[s]\nk=2\nk=1\n"},
        // A NUL ends a name or a value, after the blanks around them are gone.
        FileCase{"NUL bytes around", Bytes("\0\0\n[s]\nk=1\n\0"), "s", "k", "1"},
        FileCase{"NUL ends a value", Bytes("[service]\nname=pg\0sql\n"), "service", "name", "pg", "new",
                 "[service]\nname=new\n"},
        FileCase{"blanks before a NUL stay", Bytes("[s]\nk= pg \0 x \n"), "s", "k", "pg "},
        FileCase{"NUL ends a key's name", Bytes("[s]\nk\0x=1\n"), "s", "k", "1"},
        FileCase{"NUL after a blank in a key's name", Bytes("[s]\nk \0x=1\n"), "s", "k", kMissing},
        FileCase{"NUL ends a section's name", Bytes("[s\0x]\nk=1\n"), "s", "k", "1"},
        FileCase{"NUL after a blank in a section's name", Bytes("[s \0x]\nk=1\n"), "s", "k", kMissing},
        // Quotes
        FileCase{"double quotes go", "[admin]\npath=\"C:\\Program Files\\pgAdmin 4\\bin\\pgAdmin4.exe\"\n", "admin",
                 "path", "C:\\Program Files\\pgAdmin 4\\bin\\pgAdmin4.exe", "C:\\new",
                 "[admin]\npath=C:\\new\n"},
        FileCase{"quotes inside blanks go", "[s]\nk =  \"pg\"  \n", "s", "k", "pg"},
        FileCase{"blanks inside quotes stay", "[s]\nk=\" pg \"\n", "s", "k", " pg "},
        FileCase{"one pair only", "[s]\nk=\"\"pg\"\"\n", "s", "k", "\"pg\""},
        FileCase{"empty quotes", "[s]\nk=\"\"\n", "s", "k", ""},
        FileCase{"single quotes go", "[service]\nname='postgresql'\n", "service", "name", "postgresql", "pg",
                 "[service]\nname=pg\n"},
        FileCase{"single quotes around a path go", "[admin]\npath='C:\\Program Files\\pgAdmin 4\\pgAdmin4.exe'\n",
                 "admin", "path", "C:\\Program Files\\pgAdmin 4\\pgAdmin4.exe"},
        FileCase{"empty single quotes", "[s]\nk=''\n", "s", "k", ""},
        FileCase{"one pair of single quotes only", "[s]\nk=''pg''\n", "s", "k", "'pg'"},
        FileCase{"a lone single quote stays", "[s]\nk='\n", "s", "k", "'"},
        FileCase{"quotes of two kinds stay", "[s]\nk='pg\"\n", "s", "k", "'pg\""},
        FileCase{"quotes after a NUL", Bytes("[s]\nk='pg'\0x\n"), "s", "k", "pg"},
        FileCase{"a NUL before the closing quote", Bytes("[s]\nk='pg\0'\n"), "s", "k", "'pg"},
        FileCase{"a lone quote stays", "[s]\nk=\"\n", "s", "k", "\""},
        FileCase{"unmatched quotes stay", "[s]\nk=\"pg\n", "s", "k", "\"pg"},
        FileCase{"quotes within stay", "[s]\nk=say \"hi\"\n", "s", "k", "say \"hi\""},
        // Encodings
        FileCase{"UTF-8 byte order mark", "\xEF\xBB\xBF[s]\r\nk=1\r\n", "s", "k", "1", "2",
                 "\xEF\xBB\xBF[s]\r\nk=2\r\n"},
        FileCase{"UTF-8 without byte order mark", "[s]\nk=Überwachung\n", "s", "k", "Überwachung", "Jörg",
                 "[s]\nk=Jörg\n", false, true},
        // What is no UTF-8 in a UTF-8 file reads as U+FFFD, and stays in the file.
        FileCase{"stray ANSI byte in UTF-8", "\xEF\xBB\xBF[admin]\r\npath=C:\\Users\\J\xFCrgen\r\n", "admin", "path",
                 "C:\\Users\\J\uFFFDrgen", "C:\\Jörg", "\xEF\xBB\xBF[admin]\r\npath=C:\\Jörg\r\n"},
        FileCase{"stray byte in UTF-8 stays in another key", "\xEF\xBB\xBF[s]\nj=J\xFCrgen\nk=1\n", "s", "k", "1", "2",
                 "\xEF\xBB\xBF[s]\nj=J\xFCrgen\nk=2\n"},
        FileCase{"cut-off sequence in UTF-8", "\xEF\xBB\xBF[s]\nk=a\xE6\x97z\n", "s", "k", "a\uFFFDz"},
        FileCase{"surrogate in UTF-8", "\xEF\xBB\xBF[s]\nk=a\xED\xA0\x80z\n", "s", "k", "a\uFFFD\uFFFDz"},
        FileCase{"overlong form in UTF-8", "\xEF\xBB\xBF[s]\nk=a\xE0\x80z\xC0\xAF\n", "s", "k",
                 "a\uFFFDz\uFFFD\uFFFD"},
        FileCase{"beyond U+10FFFF in UTF-8", "\xEF\xBB\xBF[s]\nk=a\xF4\x90\x80\x80z\n", "s", "k",
                 "a\uFFFD\uFFFD\uFFFDz"},
        FileCase{"sequence cut off by the end of the file", "\xEF\xBB\xBF[s]\nk=a\xE6\x97", "s", "k", "a\uFFFD", "b",
                 "\xEF\xBB\xBF[s]\nk=b"},
        FileCase{"UTF-16 LE", Utf16Le(u"[service]\r\nname=postgresql\r\n"), "service", "name", "postgresql", "pg",
                 Utf16Le(u"[service]\r\nname=pg\r\n")},
        FileCase{"UTF-16 BE", Utf16Be(u"[service]\nname=postgresql\n"), "admin", "path", kMissing, "/x",
                 Utf16Be(u"[service]\nname=postgresql\n[admin]\npath=/x\n")},
        FileCase{"UTF-16 LE beyond ASCII", Utf16Le(u"[admin]\r\npath=C:\\Users\\Jürgen\\日本\r\n"), "admin", "path",
                 "C:\\Users\\Jürgen\\日本", "C:\\Jörg\\𝄞", Utf16Le(u"[admin]\r\npath=C:\\Jörg\\𝄞\r\n")},
        FileCase{"UTF-16 LE with CR-only lines", Utf16Le(u"[s]\rk=1\r"), "s", "k", "1"},
        FileCase{"UTF-16 LE NUL in a value", Utf16Le(std::u16string(u"[service]\r\nname=kv-sleeper\0x\r\n", 28)),
                 "service", "name", "kv-sleeper"},
        FileCase{"UTF-16 lone surrogate kept", Utf16Le(std::u16string(u"[s]\nj=\xD800\nk=1\n")), "s", "k", "1", "2",
                 Utf16Le(std::u16string(u"[s]\nj=\xD800\nk=2\n"))},
        FileCase{"UTF-16 lone surrogate reads as U+FFFD", Utf16Le(std::u16string(u"[s]\nj=a\xDC00\n")), "s", "j",
                 "a\uFFFD"},
        FileCase{"ANSI code page", "[admin]\r\npath=C:\\Users\\J\xFCrgen\r\n", "admin", "path",
                 AnsiOr("C:\\Users\\Jürgen", "C:\\Users\\J\uFFFDrgen"), "C:\\Jörg",
                 AnsiOr("[admin]\r\npath=C:\\J\xF6rg\r\n", "[admin]\r\npath=C:\\Jörg\r\n"), true},
        FileCase{"ASCII file takes the ANSI code page", "[admin]\r\npath=old\r\n", "admin", "path", "old", "C:\\Jörg",
                 AnsiOr("[admin]\r\npath=C:\\J\xF6rg\r\n", "[admin]\r\npath=C:\\Jörg\r\n"), true},
        // A file read in the ANSI code page must read the same after a save:
        // where its bytes would not, it becomes UTF-16.
        FileCase{"ASCII file becomes UTF-16 for what ANSI lacks", "[admin]\r\npath=old\r\n", "admin", "path", "old",
                 "C:\\日本", AnsiOr(Utf16Le(u"[admin]\r\npath=C:\\日本\r\n"), "[admin]\r\npath=C:\\日本\r\n"), true},
        FileCase{"ANSI bytes that would read as UTF-8", "[admin]\r\npath=old\r\n", "admin", "path", "old",
                 "C:\\Maß²\\pg.exe",
                 AnsiOr(Utf16Le(u"[admin]\r\npath=C:\\Maß²\\pg.exe\r\n"), "[admin]\r\npath=C:\\Maß²\\pg.exe\r\n"), true},
        FileCase{"another key's ANSI bytes that would read as UTF-8",
                 "[service]\r\nname=Ma\xDF\xB2\r\n[admin]\r\npath=J\xFCrgen\r\n", "admin", "path",
                 AnsiOr("Jürgen", "J\uFFFDrgen"), "C:\\pg.exe",
                 AnsiOr(Utf16Le(u"[service]\r\nname=Maß²\r\n[admin]\r\npath=C:\\pg.exe\r\n"),
                        "[service]\r\nname=Ma\xDF\xB2\r\n[admin]\r\npath=C:\\pg.exe\r\n"),
                 true}),
    CaseName());

TEST_F(IniFileTest, MissingFileGivesTheDefaultAndStaysMissing) {
  EXPECT_EQ(IniFile(path).ReadString("service", "name", "N/A"), "N/A");
  EXPECT_FALSE(fs::exists(path));
}

std::string Repeated(std::string_view text, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}

// Windows counts UTF-16 units: a character beyond U+FFFF takes two, and one
// cut in half reads as U+FFFD. A quoted value is cut before its closing
// quote goes, so one that just fills the room loses its last character.
TEST_F(IniFileTest, LongValuesAreCutTo2047Utf16Units) {
  const std::string x = std::string(2047, 'x');
  const std::string emoji = "\xF0\x9F\x98\x80";
  // With a UTF-8 byte order mark, so that Windows too reads UTF-8.
  WriteFile(path, "\xEF\xBB\xBF[s]\nascii=" + std::string(5000, 'x') + "\nwide=" + std::string(2046, 'x') + "ééé\nemoji=" +
                      Repeated(emoji, 1024) + "\nhalf=" + std::string(2046, 'x') + emoji + "\nquoted2046=\"" +
                      x.substr(1) + "\"\nquoted2047=\"" + x + "\"\nquoted2048=\"" + x + "y\"\n");
  const IniFile ini(path);
  const struct {
    const char* key;
    std::string read;
  } cases[] = {{"ascii", x},
               {"wide", std::string(2046, 'x') + "é"},
               {"emoji", Repeated(emoji, 1023) + "\uFFFD"},
               {"half", std::string(2046, 'x') + "\uFFFD"},
               {"quoted2046", x.substr(1)},
               {"quoted2047", x.substr(1)},
               {"quoted2048", x}};
  for (const auto& c : cases) {
    EXPECT_EQ(ini.ReadString("s", c.key, ""), c.read) << c.key;
#ifdef _WIN32
    EXPECT_EQ(WindowsReads(path, "s", c.key), c.read) << c.key << ": Windows reads otherwise";
#endif
  }
}

// A new file is in the ANSI code page on Windows when that holds its text,
// else UTF-16 with its byte order mark, so that other Windows programs read
// it as written; on Linux it is UTF-8. Both writes of a save go the same way.
TEST_F(IniFileTest, NewFileTakesAnEncodingEveryProgramReads) {
#ifdef _WIN32
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP();
#endif
  const struct {
    const char* what;
    const char* name;
    const char* adminPath;
    std::string written;
  } cases[] = {
      {"ASCII", "postgresql-x64-16", "C:\\pgAdmin.exe",
       NewFileText("[service]\nname=postgresql-x64-16\n[admin]\npath=C:\\pgAdmin.exe\n")},
      {"in the code page", "pg", "C:\\Jürgen\\pgAdmin.exe",
       AnsiOr("[service]\r\nname=pg\r\n[admin]\r\npath=C:\\J\xFCrgen\\pgAdmin.exe\r\n",
              "[service]\nname=pg\n[admin]\npath=C:\\Jürgen\\pgAdmin.exe\n")},
      {"beyond the code page", "pg", "C:\\日本\\pgAdmin.exe",
       AnsiOr(Utf16Le(u"[service]\r\nname=pg\r\n[admin]\r\npath=C:\\日本\\pgAdmin.exe\r\n"),
              "[service]\nname=pg\n[admin]\npath=C:\\日本\\pgAdmin.exe\n")},
      {"code page bytes that are UTF-8", "Maß²", "C:\\x",
       AnsiOr(Utf16Le(u"[service]\r\nname=Maß²\r\n[admin]\r\npath=C:\\x\r\n"),
              "[service]\nname=Maß²\n[admin]\npath=C:\\x\n")},
  };
  for (const auto& c : cases) {
    fs::remove(path);
    {
      IniFile ini(path);
      ini.WriteString("service", "name", c.name);
      ini.WriteString("admin", "path", c.adminPath);
    }
    EXPECT_EQ(ReadFile(path), c.written) << c.what;
    const IniFile ini(path);
    EXPECT_EQ(ini.ReadString("service", "name", kMissing), c.name) << c.what;
    EXPECT_EQ(ini.ReadString("admin", "path", kMissing), c.adminPath) << c.what;
#ifdef _WIN32
    EXPECT_EQ(WindowsReads(path, "admin", "path"), c.adminPath) << c.what << ": Windows reads otherwise";
#endif
  }
}

TEST_F(IniFileTest, WriteCreatesTheFileAndKeepsHandAddedLines) {
  IniFile ini(path);
  ini.WriteString("service", "name", "pg");
  EXPECT_EQ(ReadFile(path), NewFileText("[service]\nname=pg\n"));

  WriteFile(path, kOld);
  ini.WriteString("service", "name", "new");
  ini.WriteString("admin", "path", "/opt/my tools/pgadmin");
  EXPECT_EQ(ReadFile(path), "; kept by hand\n[service]\nname=new\n[admin]\npath=/opt/my tools/pgadmin\n");
  EXPECT_FALSE(LeftoversBeside());
}

// Several keys in one write: each set as a write of its own would set it,
// in their order, or none when one of them cannot be stored.
TEST_F(IniFileTest, SeveralKeysAreWrittenTogetherOrNotAtAll) {
  WriteFile(path, kOld);
  IniFile ini(path);
  ini.WriteStrings({{"service", "name", "new"}, {"admin", "path", "/x"}, {"SERVICE", "port", "5432"}});
  EXPECT_EQ(ReadFile(path), "; kept by hand\n[service]\nname=new\nport=5432\n[admin]\npath=/x\n");
  EXPECT_THROW(ini.WriteStrings({{"service", "name", "newer"}, {"admin", "path", "x\ny"}}), EIniFileException);
  EXPECT_EQ(ini.ReadString("service", "name", kMissing), "new");
  EXPECT_FALSE(LeftoversBeside());
}

TEST_F(IniFileTest, ValueWithALineBreakIsRefused) {
  WriteFile(path, kOld);
  EXPECT_EQ(TryWrite(path, "x\n[admin]\npath=/bin/sh"), kUnableToWrite);
  EXPECT_EQ(TryWrite(path, "x\r[admin]"), kUnableToWrite);
  EXPECT_EQ(ReadFile(path), kOld);
}

// A file the size of the largest met in the field is read; one beyond the
// limit is no settings file, and is left as it is by a write.
TEST_F(IniFileTest, BigFileIsReadAndAHugeOneIsNone) {
  std::string big = "[service]\nname=pg\n" + std::string(10 * 1024 * 1024, 'x') + "\n";
  WriteFile(path, big);
  EXPECT_EQ(IniFile(path).ReadString("service", "name", "N/A"), "pg");
  big.clear();
  fs::resize_file(path, 65 * 1024 * 1024);
  EXPECT_EQ(IniFile(path).ReadString("service", "name", "N/A"), "N/A");
  EXPECT_EQ(TryWrite(path, "new"), kUnableToWrite);
  EXPECT_EQ(fs::file_size(path), 65u * 1024 * 1024);
}

TEST_F(IniFileTest, AFolderInPlaceOfTheFileIsNone) {
  fs::create_directory(path);
  EXPECT_EQ(IniFile(path).ReadString("service", "name", "N/A"), "N/A");
  EXPECT_EQ(TryWrite(path, "new"), kUnableToWrite);
  EXPECT_TRUE(fs::is_directory(path));
}

}  // namespace
