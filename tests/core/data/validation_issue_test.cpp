/*
 * Checks how a ValidationIssue is turned into one line of text and how a list of issues is
 * searched for errors.
 */
#include "core/data/validation_issue.h"

#include <gtest/gtest.h>

namespace quennor {
namespace {

TEST(ValidationIssueTest, DescribeJoinsTheNonEmptyParts) {
    struct Case {
        ValidationIssue issue;
        const char* text;
    };
    const Case cases[] = {
        {ValidationIssue::make_error("pkg://data/cards/x.json", "strike", "effects[0].amount", "bad"),
         "data/cards/x.json: strike: effects[0].amount: bad"},
        {ValidationIssue::make_error("pkg://data/cards/x.json", "strike", "", "bad"), "data/cards/x.json: strike: bad"},
        {ValidationIssue::make_warning("", "", "", "only the message"), "only the message"},
        {ValidationIssue::make_error("user://profile.json", "", "version", "too new"),
         "user://profile.json: version: too new"},
        {ValidationIssue{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.issue.describe(), c.text);
    }
}

TEST(ValidationIssueTest, ErrorsAreFoundAndFilteredInOrder) {
    Issues issues{ValidationIssue::make_warning("", "", "", "w"), ValidationIssue::make_error("", "", "", "e1"),
                  ValidationIssue::make_error("", "", "", "e2")};
    EXPECT_TRUE(ValidationIssue::has_errors(issues));
    // Keeps the errors in their original order and leaves the warning out.
    auto errors = ValidationIssue::errors_in(issues);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].message, "e1");
    EXPECT_EQ(errors[1].message, "e2");
    EXPECT_FALSE(ValidationIssue::has_errors({issues[0]}));
    EXPECT_FALSE(issues[0].is_error());
    // An issue whose severity is not set counts as an error, so forgetting it cannot hide a
    // problem.
    EXPECT_EQ(ValidationIssue{}.severity, ValidationIssue::Severity::ERROR);
}

}  // namespace
}  // namespace quennor
