/*
 * Checks how a list of card copies is summarised for display: which tab a copy falls under, how
 * many copies each tab holds, and how equal copies are grouped into stacks. Tabs depend on the
 * card data, so those calls also take the card collection, while stacks are formed from the copies
 * alone.
 */
#include "core/cards/deck_summary.h"

#include <gtest/gtest.h>

#include "tests/support/run_content.h"

namespace quennor {
namespace {

TEST(DeckSummaryTest, TabsPutUnknowableCardsUnderUnknownButMadnessFirst) {
    // The added card is an attack that also carries the unknowable tag, so the table can show that
    // the tag outweighs the type.
    testing::RunContent content(std::vector<Json>{testing::card_json("dark_blow", R"({"type": "attack", "target": "enemy", "tags": ["unknowable"],
        "reveals_as": ["strike"]})")});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"strike", "attacks"}, {"guard", "skills"},  {"vision", "powers"}, {"m_one", "madness"},
        {"m_two", "madness"},  {"dark_blow", "unknown"}, {"missing", "unknown"}};
    std::vector<CardRef> copies;
    int id = 1;
    for (const auto& [card, tab] : cases) {
        copies.push_back(std::make_shared<CardInstance>(id++, card));
        EXPECT_EQ(DeckSummary::tab_of(copies.back(), content.cards()), tab) << card;
    }
    // The "all" count is the sum of the others, 1 + 1 + 1 + 2 + 2 = 7. A card id without data,
    // "missing", is still counted, under unknown.
    EXPECT_EQ(DeckSummary::tab_counts(copies, content.cards()),
              (std::map<std::string, int>{{"all", 7}, {"attacks", 1}, {"skills", 1}, {"powers", 1},
                                          {"madness", 2}, {"unknown", 2}}));
    // Tabs without cards stay in the map with a zero, so a caller can look up each tab for an
    // empty list too.
    EXPECT_EQ(DeckSummary::tab_counts({}, content.cards()),
              (std::map<std::string, int>{{"all", 0}, {"attacks", 0}, {"skills", 0}, {"powers", 0},
                                          {"madness", 0}, {"unknown", 0}}));
    EXPECT_EQ(DeckSummary::tab_label("powers"), "Powers");
    // A key without a label of its own comes back unchanged.
    EXPECT_EQ(DeckSummary::tab_label("other"), "other");
}

TEST(DeckSummaryTest, StacksFollowTheLowestInstanceIdAndKeepUpgradesApart) {
    // The ids are out of order on purpose. The lowest ids are 2 for b, 5 for plain a and 7 for
    // upgraded a, which gives the order of the stacks. Copies 5 and 9 share a stack shown by copy
    // 5.
    std::vector<CardRef> copies = {std::make_shared<CardInstance>(5, "a"), std::make_shared<CardInstance>(2, "b"),
                                   std::make_shared<CardInstance>(9, "a"), std::make_shared<CardInstance>(7, "a", true)};
    auto stacks = DeckSummary::stacks(copies);
    ASSERT_EQ(stacks.size(), 3u);
    EXPECT_EQ(stacks[0].card, copies[1]);
    EXPECT_EQ(stacks[0].count, 1);
    EXPECT_EQ(stacks[1].card, copies[0]);
    EXPECT_EQ(stacks[1].count, 2);
    EXPECT_EQ(stacks[2].card, copies[3]);
    EXPECT_EQ(stacks[2].count, 1);
}

}  // namespace
}  // namespace quennor
