// The text of an autostart entry: a program path that no Exec line can
// mistake, and the switches by which a desktop turns an entry off.
#include "platform/desktop/desktop_entry.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace {

// One program path and the Exec argument expected for it; line is empty for a path that
// ExecArgument must refuse rather than write in a changed form.
struct ExecCase {
  const char* what;
  std::string path;
  std::optional<std::string> line;  // as it stands in the file
  friend void PrintTo(const ExecCase& c, std::ostream* os) { *os << c.what; }
};

class ExecArgumentTest : public testing::TestWithParam<ExecCase> {};

TEST_P(ExecArgumentTest, QuotesAndEscapes) {
  EXPECT_EQ(platform::ExecArgument(GetParam().path), GetParam().line);
}

// Two layers of escaping add up here. Inside the quotes a double quote, dollar, backtick or
// backslash gets a backslash, then the file's own string escaping doubles each backslash: /a\b
// becomes /a\\b and then /a\\\\b. A newline or tab needs the second layer alone, and a percent
// sign is doubled because % starts a field code in Exec. The control character's path is joined
// from two strings because \x01b would take the b as a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExecArgumentTest,
    testing::Values(
        ExecCase{"plain", "/usr/bin/kestrivane", "\"/usr/bin/kestrivane\""},
        ExecCase{"blanks", "/opt/my tools/kv", "\"/opt/my tools/kv\""},
        ExecCase{"shell characters stay plain in quotes", "/a;b|c&d<e>f(g)h*?#~'", "\"/a;b|c&d<e>f(g)h*?#~'\""},
        ExecCase{"double quote", "/a\"b", "\"/a\\\\\"b\""},
        ExecCase{"dollar and backtick", "/$(x)/`y`", "\"/\\\\$(x)/\\\\`y\\\\`\""},
        ExecCase{"backslash is four", "/a\\b", "\"/a\\\\\\\\b\""},
        ExecCase{"percent doubled", "/100%/%f", "\"/100%%/%%f\""},
        ExecCase{"newline and tab", "/a\nb\tc", "\"/a\\nb\\tc\""},
        ExecCase{"other letters", "/home/jürgen/日本/kv", "\"/home/jürgen/日本/kv\""},
        ExecCase{"control character", std::string("/a\x01") + "b", std::nullopt},
        ExecCase{"delete character", "/a\x7f", std::nullopt},
        ExecCase{"not UTF-8", "/caf\xe9", std::nullopt},
        ExecCase{"overlong UTF-8", "/\xc0\xaf", std::nullopt},
        ExecCase{"UTF-8 surrogate", "/\xed\xa0\x80", std::nullopt},
        ExecCase{"cut UTF-8", "/\xe6\x97", std::nullopt}),
    CaseName());

TEST(AutostartEntryTextTest, RunsTheProgramWithItsIcon) {
  EXPECT_EQ(platform::AutostartEntryText("kv", "/opt/k v/kv"),
            "[Desktop Entry]\nType=Application\nName=kv\nExec=\"/opt/k v/kv\"\nIcon=kv\nTerminal=false\n");
  // A refused path refuses the whole entry, so no text with a broken or missing Exec line comes
  // back.
  EXPECT_EQ(platform::AutostartEntryText("kv", "/bad\x02"), std::nullopt);
}

struct StartsCase {
  const char* what;
  std::string text;
  bool starts;
  friend void PrintTo(const StartsCase& c, std::ostream* os) { *os << c.what; }
};

class EntryStartsProgramTest : public testing::TestWithParam<StartsCase> {};

TEST_P(EntryStartsProgramTest, Reads) { EXPECT_EQ(platform::EntryStartsProgram(GetParam().text), GetParam().starts); }

// Ends in a newline inside the [Desktop Entry] group, so a line that a case appends becomes a key
// of that group.
const std::string kEntry = "[Desktop Entry]\nType=Application\nExec=kv\n";

// Starting is the default, even for an empty text. The switches count inside [Desktop Entry]
// alone, so Hidden=true above it or in a later group changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryStartsProgramTest,
    testing::Values(StartsCase{"plain entry", kEntry, true},
                    StartsCase{"hidden", kEntry + "Hidden=true\n", false},
                    StartsCase{"hidden with blanks and CRLF", kEntry + "Hidden = true\r\n", false},
                    StartsCase{"not hidden", kEntry + "Hidden=false\n", true},
                    StartsCase{"GNOME switched off", kEntry + "X-GNOME-Autostart-enabled=false\n", false},
                    StartsCase{"GNOME switched on", kEntry + "X-GNOME-Autostart-enabled=true\n", true},
                    StartsCase{"keys keep their letter case", kEntry + "hidden=true\n", true},
                    StartsCase{"another group", kEntry + "[Desktop Action x]\nHidden=true\n", true},
                    StartsCase{"before the group", "Hidden=true\n" + kEntry, true},
                    StartsCase{"empty", "", true}),
    CaseName());

}  // namespace
