/*
 * Fixes the exact wording CombatText produces for intents, enemy patterns, statuses, card costs
 * and play hints. Small builders make cards, intents and enemies with just the fields a case
 * needs, and the CombatText functions are called statically on them. Cases that name cards take
 * their database from RunContent. Because whole strings are compared, a change to punctuation,
 * plurals or the order of parts in CombatText has to be matched here.
 */
#include "scenes/common/combat_text.h"

#include <gtest/gtest.h>

#include "core/combat/enemy.h"
#include "core/combat/status_set.h"
#include "core/data/card_data.h"
#include "core/data/enemy_data.h"
#include "tests/support/run_content.h"

namespace quennor {

namespace {

// The id is "c" and fields left out take card_json's defaults; the cases below count on both.
std::shared_ptr<const CardData> card(const std::string& fields) {
    return CardData::from_dict(testing::card_json("c", fields));
}

// Sets only the fields shared by the cases; status, card_id, pile, weight and the like are filled
// in by the test that needs them.
IntentData intent(IntentData::Type type, int amount, std::string word = {}) {
    IntentData made;
    made.type = type;
    made.amount = amount;
    made.word = std::move(word);
    return made;
}

// The two heat values, 2 per turn and 1 per hit, reappear in the heat_rule sentence, so changing
// them here changes that expectation.
EnemyData enemy_data(EnemyData::IntentOrder order, std::vector<IntentData> intents) {
    EnemyData data;
    data.id = "e";
    data.name = "E";
    data.max_health = 10;
    data.intent_order = order;
    data.intents = std::move(intents);
    data.heat_per_turn = 2;
    data.heat_per_hit = 1;
    return data;
}

}  // namespace

TEST(CombatTextTest, IntentWordsWithAndWithoutAnOwnWord) {
    testing::RunContent content;
    IntentData attack = intent(IntentData::Type::ATTACK, 7);
    EXPECT_EQ(CombatText::intent_words(attack, content.cards()), "Attack for 7");
    // No database is needed for this intent, so null is accepted.
    EXPECT_EQ(CombatText::intent_word(attack, nullptr), "Attack");
    EXPECT_EQ(CombatText::intent_number(attack), "7");
    IntentData named = intent(IntentData::Type::ATTACK, 7, "Maul");
    // An intent's own word goes in front of the full sentence, but in the short form it replaces
    // the type's word.
    EXPECT_EQ(CombatText::intent_words(named, content.cards()), "Maul: Attack for 7");
    EXPECT_EQ(CombatText::intent_word(named, nullptr), "Maul");

    IntentData afflict = intent(IntentData::Type::APPLY_STATUS, 2);
    afflict.status = "exposed";
    EXPECT_EQ(CombatText::intent_words(afflict, content.cards()), "Exposed 2 on you");
    EXPECT_EQ(CombatText::intent_word(afflict, nullptr), "Exposed");
    EXPECT_EQ(CombatText::intent_number(afflict), "2");

    IntentData summon = intent(IntentData::Type::SUMMON, 0);
    summon.enemy_id = "imp";
    summon.max_alive = 2;
    EXPECT_EQ(CombatText::intent_words(summon, content.cards()), "Summons imp (at most 2 at once)");
    // A summon has no amount to show, so its number is empty rather than "0".
    EXPECT_EQ(CombatText::intent_number(summon), "");
}

TEST(CombatTextTest, AddedCardsNameTheirPile) {
    testing::RunContent content;
    IntentData add = intent(IntentData::Type::ADD_CARD, 1);
    add.card_id = "m_one";
    const std::pair<DeckState::Pile, const char*> piles[] = {
        {DeckState::Pile::DRAW, "Adds m_one to your draw pile"},
        {DeckState::Pile::HAND, "Adds m_one to your hand"},
        {DeckState::Pile::DISCARD, "Adds m_one to your discard pile"},
        {DeckState::Pile::EXHAUST, "Adds m_one to your deck"}};
    for (const auto& [pile, words] : piles) {
        add.pile = pile;
        EXPECT_EQ(CombatText::intent_words(add, content.cards()), words);
    }
    EXPECT_EQ(CombatText::intent_number(add), "");
    EXPECT_EQ(CombatText::intent_word(add, &content.cards()), "m_one");
    add.card_id = "missing";
    // The pile is still EXHAUST from the last turn of the loop, hence "your deck". An unknown card
    // is named by its id here, while the short form falls back to "Card".
    EXPECT_EQ(CombatText::intent_words(add, content.cards()), "Adds missing to your deck");
    EXPECT_EQ(CombatText::intent_word(add, &content.cards()), "Card");
    EXPECT_EQ(CombatText::intent_word(add, nullptr), "Card");
}

TEST(CombatTextTest, PatternsOfWeightedAndSequenceEnemies) {
    testing::RunContent content;
    IntentData attack = intent(IntentData::Type::ATTACK, 6);
    attack.weight = 1;
    IntentData block = intent(IntentData::Type::BLOCK, 5);
    block.weight = 2;
    EnemyData weighted = enemy_data(EnemyData::IntentOrder::WEIGHTED, {attack, block});
    Enemy picker(weighted);
    // Odds are the intent's weight over the sum of weights: 1 and 2 add up to 3, giving 1 in 3 and
    // 2 in 3.
    EXPECT_EQ(CombatText::intent_odds(picker, attack), "1 in 3");
    EXPECT_EQ(CombatText::intent_odds(picker, block), "2 in 3");
    EXPECT_EQ(CombatText::pattern_words(picker, content.cards()), "One of: Attack for 6 (1 in 3), Block 5 (2 in 3)");

    EnemyData single = enemy_data(EnemyData::IntentOrder::SEQUENCE, {attack});
    Enemy lone(single);
    EXPECT_EQ(CombatText::intent_odds(lone, attack), "");
    // With a single intent nothing else can follow, so there is neither a pattern nor odds.
    EXPECT_EQ(CombatText::pattern_words(lone, content.cards()), "");

    IntentData horror = intent(IntentData::Type::HORROR, 4);
    EnemyData three = enemy_data(EnemyData::IntentOrder::SEQUENCE, {attack, block, horror});
    Enemy cycle(three);
    // A new enemy stands at its first intent, so Attack is left out and the rest follow in order.
    // The weights still set on attack and block play no part in a sequence.
    EXPECT_EQ(CombatText::pattern_words(cycle, content.cards()), "Then: Block 5, Horror for 4");
    EXPECT_EQ(CombatText::heat_words(3), "Heat 3");
    EXPECT_EQ(CombatText::heat_rule(cycle),
              "Heat 0: its attacks and horror are 0 stronger. It rises by 2 after it acts and falls by 1 for each "
              "blow that costs it Health.");
}

TEST(CombatTextTest, NamesAndStatuses) {
    const std::tuple<const char*, const char*, const char*> names[] = {
        {"Gaunt", "Gaunt", ""},
        {"Gaunt, the Pale", "Gaunt", "the Pale"},
        {"Gaunt, the Pale, of Mire", "Gaunt", "the Pale, of Mire"},
    };
    for (const auto& [name, first, epithet] : names) {
        auto parts = CombatText::name_parts(name);
        EXPECT_EQ(parts.first, first);
        EXPECT_EQ(parts.second, epithet);
    }
    EXPECT_EQ(CombatText::status_name("exposed"), "Exposed");
    EXPECT_EQ(CombatText::status_name("deep_wound"), "Deep Wound");
    EXPECT_EQ(CombatText::status_icon("exposed"), "status_exposed");
    // A status without an entry of its own still gets an icon, a rule giving only its duration,
    // and is not counted as a debuff.
    EXPECT_EQ(CombatText::status_icon("other"), "intent_unknown");
    EXPECT_TRUE(CombatText::is_debuff("exposed"));
    EXPECT_FALSE(CombatText::is_debuff("other"));
    EXPECT_EQ(CombatText::status_rule("exposed", 1),
              "Takes 50% more damage, rounded down, from attacks and horror. Lasts 1 turn.");
    // Only 1 takes the singular; 0 reads "turns".
    EXPECT_EQ(CombatText::status_rule("exposed", 0),
              "Takes 50% more damage, rounded down, from attacks and horror. Lasts 0 turns.");
    EXPECT_EQ(CombatText::status_rule("other", 2), "Lasts 2 turns.");
    TooltipSection section = CombatText::status_section("exposed", 2);
    EXPECT_EQ(section.title, "Exposed 2");
    EXPECT_EQ(CombatText::more_title(1), "1 more status");
    EXPECT_EQ(CombatText::more_title(2), "2 more statuses");
    EXPECT_EQ(CombatText::more_chip(3), "+3");
    StatusSet set;
    EXPECT_EQ(CombatText::statuses(set), "");
    set.apply("exposed", 2);
    EXPECT_EQ(CombatText::statuses(set), "Exposed 2");
}

TEST(CombatTextTest, CostsAndKeywordSections) {
    auto costly = card(R"({"name": "Rite", "cost": 1, "clue_cost": 1, "sanity_cost": 2, "text": "Do it."})");
    // Costs come in the order Energy, Clue, Sanity, each with its own plural.
    EXPECT_EQ(CombatText::cost_line(*costly), "1 Energy, 1 Clue, 2 Sanity");
    std::vector<TooltipSection> sections = CombatText::card_keywords(*costly);
    // The sanity cost alone brings in the Forbidden Knowledge section, without the tag, and the
    // card's own name and text close the list.
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].title, "Forbidden Knowledge");
    EXPECT_EQ(sections[0].body, "Costs Sanity as well as Energy. Here, 1 Energy and 2 Sanity.");
    EXPECT_EQ(sections[1].title, "Clue cost");
    EXPECT_EQ(sections[1].body, "Costs Clues as well as Energy. Here, 1 Energy and 1 Clue.");
    EXPECT_EQ(sections[2].title, "Rite");
    EXPECT_EQ(sections[2].body, "Do it.");

    auto forbidden = card(R"({"cost": 0, "clue_cost": 3, "tags": ["forbidden_knowledge"]})");
    sections = CombatText::card_keywords(*forbidden);
    // Here the tag alone brings the section in, so it reads 0 Sanity although the card has no
    // sanity cost.
    EXPECT_EQ(sections[0].body, "Costs Sanity as well as Energy. Here, 0 Energy and 0 Sanity.");
    EXPECT_EQ(sections[1].body, "Costs Clues as well as Energy. Here, 0 Energy and 3 Clues.");
    // A zero Sanity cost is left out of the line, but Energy is listed even at 0.
    EXPECT_EQ(CombatText::cost_line(*forbidden), "0 Energy, 3 Clues");

    auto tagged = card(R"({"type": "madness", "tags": ["innate", "grey", "exhaust"],
        "effects": [{"op": "apply_status", "status": "exposed", "amount": 1, "target": "enemy"},
                    {"op": "apply_status", "status": "exposed", "amount": 2, "target": "enemy"}]})");
    sections = CombatText::card_keywords(*tagged);
    std::vector<std::string> titles;
    for (const TooltipSection& s : sections) {
        titles.push_back(s.title);
    }
    // The order is fixed and does not follow the tags, which were given as innate, grey, exhaust.
    // Two effects with the same status share one section, and the unnamed card's closing section
    // is titled "c".
    EXPECT_EQ(titles, (std::vector<std::string>{"Madness", "Exhaust", "Innate", "Grey", "Exposed", "c"}));
    EXPECT_EQ(sections[3].body, "The colour has drained it.");
    // Amounts of 1 and 2 give 2 turns, so repeated statuses are not added up to 3.
    EXPECT_EQ(sections[4].body, "Takes 50% more damage, rounded down, from attacks and horror. Lasts 2 turns.");
    EXPECT_EQ(CombatText::card_type_name(*tagged), "Madness");
}

TEST(CombatTextTest, DetailsAndHints) {
    auto plain = card(R"({"text": "Block 5."})");
    auto aimed = card(R"({"name": "Jab", "type": "attack", "target": "enemy", "text": "Deal 3."})");
    // The card sets no cost, so the 1 Energy is card_json's default. A card aimed at an enemy gets
    // an extra closing line.
    EXPECT_EQ(CombatText::card_details(*plain), "1 Energy\nBlock 5.");
    EXPECT_EQ(CombatText::card_details(*aimed), "1 Energy\nDeal 3.\nPlay it on an enemy.");
    // A card without an enemy target is played by a second tap or a drag, so its hint mentions no
    // enemy.
    EXPECT_EQ(CombatText::choose_hint(*plain, false, 2), "Tap the card again to play it, or drag it above the line.");
    EXPECT_EQ(CombatText::choose_hint(*aimed, true, 2), "Tap an enemy to strike, or the card to put it back.");
    // The count decides the article: "an enemy" for 2, "the enemy" for 1.
    EXPECT_EQ(CombatText::choose_hint(*aimed, true, 1), "Tap the enemy to strike, or the card to put it back.");
    // With the flag false the hint names the card and keeps "the enemy", even with a count of 3.
    EXPECT_EQ(CombatText::choose_hint(*aimed, false, 3), "Tap the enemy to play Jab, or the card to put it back.");
    // The text comes in two parts, so the caller receives the verb apart from what the release
    // would do.
    EXPECT_EQ(CombatText::release_on("Gaunt"), std::make_pair(std::string("Release"), std::string("to play on Gaunt")));
    EXPECT_EQ(CombatText::release_above_line("Jab").second, "to play Jab");
}

}  // namespace quennor
