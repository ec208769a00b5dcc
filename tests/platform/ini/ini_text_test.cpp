/*
 * Tests the ini text functions on strings alone, with no file involved. A table of cases gives
 * WithValue a text and one value to write, then compares the whole result, so a change to any
 * other byte fails the case. Further tests feed its output back to it and to FindValue, and try
 * names in both letter cases.
 */
#include "platform/ini/ini_text.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace {

using platform::ini::FindValue;
using platform::ini::WithValue;

// The length limit handed to FindValue; the values in these tests are far shorter, so none reaches
// it.
constexpr std::size_t kRoom = 2047;

// One call of WithValue: the text before, the three arguments, and the full text expected after.
struct WriteCase {
  const char* what;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
  // Makes a failing case show its description instead of a dump of the struct.
  friend void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.what; }
};

class WithValueTest : public testing::TestWithParam<WriteCase> {};

// Every case passes "\n" as the line ending, so the CRLF and CR cases show that an ending already
// used in the text wins over the argument.
TEST_P(WithValueTest, Writes) {
  const auto& c = GetParam();
  EXPECT_EQ(WithValue(c.before, c.section, c.key, c.value, "\n"), c.after) << c.what;
}

// A new key goes after the last filled line of its section: with "a=1", a blank line and then
// [admin], "name=pg" lands before the blank line. A replaced line keeps what stands before its
// value and its own ending, so "k = 1\r\n" becomes "k = 2\r\n" even among "\n" lines. A line
// without "=" keeps its leading blanks and loses those after the key: "  k  " becomes "  k=2".
INSTANTIATE_TEST_SUITE_P(
    Cases, WithValueTest,
    testing::Values(
        WriteCase{"new text", "", "service", "name", "pg", "[service]\nname=pg\n"},
        WriteCase{"replace in place", "[service]\nname=old\nx=1\n", "service", "name", "new",
                  "[service]\nname=new\nx=1\n"},
        WriteCase{"replace keeps the key's spelling and blanks", "[SERVICE]\n  NAME = old\n", "service", "name",
                  "new", "[SERVICE]\n  NAME = new\n"},
        WriteCase{"replace with empty", "[admin]\npath=/x\n", "admin", "path", "", "[admin]\npath=\n"},
        WriteCase{"key added at the end of its section", "[service]\na=1\n\n[admin]\npath=\n", "service", "name",
                  "pg", "[service]\na=1\nname=pg\n\n[admin]\npath=\n"},
        WriteCase{"key added under a lone header", "[service]\n[admin]\n", "service", "name", "pg",
                  "[service]\nname=pg\n[admin]\n"},
        WriteCase{"section added at the end", "[other]\nk=v\n", "admin", "path", "/x",
                  "[other]\nk=v\n[admin]\npath=/x\n"},
        WriteCase{"section added after a last line without ending", "[other]\nk=v", "admin", "path", "/x",
                  "[other]\nk=v\n[admin]\npath=/x\n"},
        WriteCase{"key added after a last line without ending", "[service]\na=1", "service", "name", "pg",
                  "[service]\na=1\nname=pg\n"},
        WriteCase{"CRLF file keeps CRLF", "[service]\r\nname=old\r\n", "admin", "path", "/x",
                  "[service]\r\nname=old\r\n[admin]\r\npath=/x\r\n"},
        WriteCase{"other lines byte for byte", "; comment\n[s]\n  odd line  \nk = 1\r\n\n", "s", "k", "2",
                  "; comment\n[s]\n  odd line  \nk = 2\r\n\n"},
        WriteCase{"only the first duplicate key changes", "[s]\nk=1\nk=1\n", "s", "k", "2", "[s]\nk=2\nk=1\n"},
        WriteCase{"CR-only file keeps CR", "[service]\rname=pg\r", "admin", "path", "/x",
                  "[service]\rname=pg\r[admin]\rpath=/x\r"},
        WriteCase{"CR CR LF kept", "[service]\r\r\nname=old\r\r\n", "service", "name", "new",
                  "[service]\r\r\nname=new\r\r\n"},
        WriteCase{"a key's line without = takes the value", "[s]\n  k  \nk=1\n", "s", "k", "2",
                  "[s]\n  k=2\nk=1\n"},
        WriteCase{"quotes of the old value go", "[admin]\npath = \"C:\\old\"\n", "admin", "path", "C:\\new",
                  "[admin]\npath = C:\\new\n"},
        WriteCase{"key added before a closing Ctrl-Z", "[s]\r\nk=1\r\n\x1A", "s", "j", "2",
                  "[s]\r\nk=1\r\nj=2\r\n\x1A"},
        WriteCase{"section named up to its last bracket", "[a]b]\nk=1\n[a]\nk=3\n", "a]b", "k", "2",
                  "[a]b]\nk=2\n[a]\nk=3\n"}),
    CaseName());

// Empty text has no ending to copy, so here the argument decides.
TEST(WithValueTest, NewTextTakesTheGivenLineEnding) {
  EXPECT_EQ(WithValue("", "s", "k", "v", "\r\n"), "[s]\r\nk=v\r\n");
}

// The second call works on the first one's result, so the new section must leave the earlier one
// as it was. The space, "@" and "/" in the values go in without quotes.
TEST(WithValueTest, WrittenValueReadsBack) {
  std::string text;
  text = WithValue(text, "service", "name", "postgresql@15-main", "\n");
  text = WithValue(text, "admin", "path", "/opt/pg admin/pgadmin4", "\n");
  EXPECT_EQ(text, "[service]\nname=postgresql@15-main\n[admin]\npath=/opt/pg admin/pgadmin4\n");
  EXPECT_EQ(FindValue(text, "admin", "path", kRoom), "/opt/pg admin/pgadmin4");
}

// Names match whatever the letter case, for every letter, in the file and
// in the call alike; other characters are not folded.
TEST(IniLetterCaseTest, EveryAsciiLetterMatchesItsOtherCaseBothWays) {
  for (char lower = 'a'; lower <= 'z'; ++lower) {
    const char upper = static_cast<char>(lower - 'a' + 'A');
    const std::string small(1, lower), capital(1, upper);
    // Each letter is tried with the small one in the file and the capital in the call, then the
    // other way round.
    for (const auto& [inFile, asked] : {std::pair{small, capital}, std::pair{capital, small}}) {
      const std::string text = "[s" + inFile + "]\nk" + inFile + "=v\n";
      EXPECT_EQ(FindValue(text, "s" + asked, "k" + asked, kRoom), "v") << inFile << " asked as " << asked;
      // The value changes but the names keep the file's spelling: "[sa]" and "ka" written as "sA"
      // and "kA" stay "[sa]" and "ka=w".
      EXPECT_EQ(WithValue(text, "s" + asked, "k" + asked, "w", "\n"), "[s" + inFile + "]\nk" + inFile + "=w\n")
          << inFile << " written as " << asked;
    }
  }
  // "@" (0x40) and "`" (0x60) differ by 0x20, just as "A" and "a" do, and so do "[" and "{".
  // Folding that flips this bit without first checking for a letter would match them.
  EXPECT_EQ(FindValue("[s@]\nk=v\n", "s`", "k", kRoom), std::nullopt) << "@ and ` are not letters";
  EXPECT_EQ(FindValue("[s[]\nk=v\n", "s{", "k", kRoom), std::nullopt) << "[ and { are not letters";
}

}  // namespace
