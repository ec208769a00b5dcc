/*
 * Runs VisibleLine over a table of raw lines, where each row gives the bytes, the limit and the
 * text expected. Control characters, direction overrides, invalid UTF-8 and the cut at the limit
 * have rows of their own.
 */
#include "platform/text/visible_line.h"

#include <gtest/gtest.h>

namespace {

using platform::text::VisibleLine;

struct Case {
  const char* name;
  std::string raw;
  // Counted in characters, with the ellipsis on top: limit 3 keeps "äöü", six bytes in UTF-8, and
  // then adds the ellipsis.
  std::size_t longest;
  std::string shown;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class VisibleLineTest : public testing::TestWithParam<Case> {};

TEST_P(VisibleLineTest, ShowsTheLineAsText) { EXPECT_EQ(VisibleLine(GetParam().raw, GetParam().longest), GetParam().shown); }

// The literal after \x07 is split because a hex escape would take the following c as one more
// digit. The Nul row passes its length, 3, since a plain literal would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Lines, VisibleLineTest,
    testing::Values(
        Case{"PlainText", "LOG:  database system is ready", 100, "LOG:  database system is ready"},
        Case{"Markup", "<b>bold</b> &amp;", 100, "<b>bold</b> &amp;"},
        Case{"Escape", "\x1b[31mred\x1b[0m", 100, "\u241b[31mred\u241b[0m"},
        Case{"TabBellCarriageReturn", "a\tb\x07" "c\r", 100, "a\u2409b\u2407c\u240d"},
        Case{"Nul", std::string("a\0b", 3), 100, "a\u2400b"},
        Case{"Delete", "a\x7f", 100, "a\u2421"},
        Case{"C1Control", "a\u009bb", 100, "a<U+009B>b"},
        Case{"DirectionOverride", "abc\u202edcba", 100, "abc<U+202E>dcba"},
        Case{"NoUtf8", "caf\xe9", 100, "caf\ufffd"},
        Case{"OtherScripts", "Grüße, мир, 世界", 100, "Grüße, мир, 世界"},
        Case{"CutAfterLongest", "abcdef", 4, "abcd\u2026"},
        Case{"ExactlyLongest", "abcd", 4, "abcd"},
        Case{"CutCountsCharactersNotBytes", "äöüß€", 3, "äöü\u2026"},
        Case{"Empty", "", 4, ""}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
