/*
 * Tests RegexHelper through create, which compiles a pattern against a subject and reports whether
 * the pattern compiled. After that, the readers give matches numbered from one, submatches by
 * match and group, and replacements. A failed create leaves every reader empty, while a valid
 * pattern that finds nothing still lets replace return the subject unchanged.
 */
#include "base/RegexHelper.h"

#include <gtest/gtest.h>

using namespace pb;

namespace {
// Matching ignores case by default, so META and CHARSET match too; group 1 takes the name after an
// optional non-word character such as a quote.
const char* const kCharset = "<meta.+?charset=[^\\w]?([-\\w]+)";
std::string charsetOf(const std::string& page) {
    RegexHelper r;
    // "?" marks only a pattern that failed to compile; a valid pattern that finds nothing reads ""
    // from subMatchText.
    return r.create(kCharset, page) ? r.subMatchText(1, 1) : "?";
}
} // namespace

TEST(RegexHelper, InvalidPatternReadsEmpty) {
    RegexHelper r;
    EXPECT_FALSE(r.create("(unclosed", "subject"));
    EXPECT_EQ(r.matchCount(), 0);
    EXPECT_EQ(r.matchText(1), "");
    EXPECT_EQ(r.replace(), "");
    EXPECT_TRUE(r.create("zzz", "subject"));
    EXPECT_EQ(r.matchCount(), 0);
    EXPECT_EQ(r.replace("x"), "subject");
}

TEST(RegexHelper, CharsetDeclaration) {
    EXPECT_EQ(charsetOf("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; CHARSET=GB2312\">"),
              "GB2312");
    EXPECT_EQ(charsetOf("<meta charset=\"utf-8\">"), "utf-8");
    // The line break stops .+?, so nothing matches and the result is "" rather than "?".
    EXPECT_EQ(charsetOf("<meta http-equiv=x\ncharset=gbk>"), "");
}

TEST(RegexHelper, DigitsInOrderAndNumberingFromOne) {
    RegexHelper r;
    ASSERT_TRUE(r.create("[0-9]", "a1中2b３4"));
    std::string digits;
    // The full-width ３ is not in [0-9], so only the three ASCII digits come out, in order.
    for (int i = 1; i <= r.matchCount(); ++i)
        digits += r.matchText(i);
    EXPECT_EQ(digits, "124");
    EXPECT_EQ(r.matchText(0), "");
    ASSERT_TRUE(r.create("(a)(x)?", "ab"));
    // Group 0 does not give the whole match; groups count from one, as matches do.
    EXPECT_EQ(r.subMatchText(1, 0), "");
    EXPECT_EQ(r.subMatchText(1, 1), "a");
    EXPECT_EQ(r.subMatchText(1, 2), ""); // group took no part
    // The count is of the pattern's groups, so it includes the group that took no part.
    EXPECT_EQ(r.subMatchCount(), 2);
}

TEST(RegexHelper, CharactersNotBytes) {
    RegexHelper r;
    // "." takes the whole three-byte character, so matching works on characters.
    ASSERT_TRUE(r.create("^.$", "中"));
    EXPECT_EQ(r.matchCount(), 1);
    ASSERT_TRUE(r.create("中", "x中y中"));
    EXPECT_EQ(r.replace("-"), "x-y-");
}

TEST(RegexHelper, LineEdgePattern) {
    RegexHelper r;
    ASSERT_TRUE(r.create("(?:^\\r|\\n$)", "text\n"));
    // With no argument replace deletes each match: here a trailing LF, below a leading CR.
    EXPECT_EQ(r.replace(), "text");
    ASSERT_TRUE(r.create("(?:^\\r|\\n$)", "\rtext"));
    EXPECT_EQ(r.replace(), "text");
}

TEST(RegexHelper, OptionsAndPlaceholder) {
    RegexHelper r;
    RegexHelper::Options caseSensitive;
    caseSensitive.caseSensitive = true;
    // With this option only the lowercase abc matches.
    ASSERT_TRUE(r.create("abc", "ABC abc", caseSensitive));
    EXPECT_EQ(r.matchCount(), 1);
    RegexHelper::Options once;
    once.global = false;
    ASSERT_TRUE(r.create("a", "aaa", once));
    // With global off only the first match is replaced.
    EXPECT_EQ(r.replace("b"), "baa");
    RegexHelper::Options quotes;
    quotes.quotePlaceholder = true;
    ASSERT_TRUE(r.create("#引号([0-9]+)#引号", R"({"id":"42"})", quotes));
    EXPECT_EQ(r.matchText(1), "\"42\"");
    // Each #引号 becomes a double quote before compiling, so the match includes the quotes.
    EXPECT_EQ(r.pattern(), "\"([0-9]+)\"");
}

TEST(RegexHelper, ReplacementReferences) {
    RegexHelper r;
    ASSERT_TRUE(r.create("(\\d+)-(\\d+)", "1-2 3-4"));
    // $2 and $1 insert groups, $$ a literal dollar and $& the whole match; the template is applied
    // to each match in turn.
    EXPECT_EQ(r.replace("$2+$1 $$ [$&]"), "2+1 $ [1-2] 4+3 $ [3-4]");
}
