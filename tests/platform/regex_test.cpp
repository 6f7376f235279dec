/*
 * Checks the regular expression wrapper: compiling, searching, whole matches and replacing. A bad
 * pattern yields an empty result with a reason, and work that hits the match limit ends without a
 * match or a replacement.
 */
#include "platform/regex.h"

#include <gtest/gtest.h>

namespace quennor {
namespace {

TEST(RegexTest, SearchesAnywhereAndMatchesWhole) {
    auto regex = Regex::compile("b");
    ASSERT_TRUE(regex);
    EXPECT_TRUE(regex->search("abc"));
    EXPECT_FALSE(regex->full_match("abc"));
    EXPECT_TRUE(Regex::compile("^[a-z_]+$")->full_match("snake_case"));
    EXPECT_TRUE(Regex::compile("(?<!x)y")->search("ay"));  // lookbehind works
    EXPECT_TRUE(Regex::compile("^\u00e9.$")->search("\u00e9\u2192"));  // UTF-8 code points, not bytes
}

TEST(RegexTest, DollarMatchesOnlyAtTheVeryEnd) {
    auto regex = Regex::compile("^[a-z0-9_]+$");
    EXPECT_TRUE(regex->search("abc"));
    // In Perl-style patterns a dollar by default also matches before a final line break; here such
    // a text has to fail.
    EXPECT_FALSE(regex->search("abc\n"));
    EXPECT_FALSE(regex->full_match("abc\n"));
    EXPECT_TRUE(Regex::compile("b$")->search("ab"));
    EXPECT_FALSE(Regex::compile("b$")->search("b\na"));
}

TEST(RegexTest, BadPatternsSayWhy) {
    std::string error;
    EXPECT_FALSE(Regex::compile("(unclosed", &error));
    EXPECT_FALSE(error.empty());
}

TEST(RegexTest, LongSubjectsDoNotOverflow) {
    auto regex = Regex::compile("^(https://.+)?$");
    ASSERT_TRUE(regex);
    // Overwriting the first eight characters leaves a valid prefix followed by a million letters.
    std::string subject(1'000'008, 'a');
    subject.replace(0, 8, "https://");
    EXPECT_TRUE(regex->search(subject));
    subject.append("\n\n");
    EXPECT_FALSE(regex->search(subject));
    // Catastrophic backtracking stops at the match limit instead of hanging.
    EXPECT_FALSE(Regex::compile("^(a+)+$")->search(std::string(40, 'a') + "!"));
}

TEST(RegexTest, ReplaceAllFillsGroupsAndFailsClosedAtTheLimit) {
    auto regex = Regex::compile("(?i)(x)(y+)");
    ASSERT_TRUE(regex);
    EXPECT_EQ(regex->replace_all("axyy XY b", "$1<$2>"), "ax<yy> X<Y> b");
    std::string long_subject(300'000, 'q');
    // The result is twice as long as the subject, so its storage has to grow.
    EXPECT_EQ(Regex::compile("q")->replace_all(long_subject, "rr"), std::string(600'000, 'r'));
    EXPECT_EQ(Regex::compile("(a+)+$")->replace_all(std::string(40, 'a') + "!", "z"), std::nullopt);
}

}  // namespace
}  // namespace quennor
