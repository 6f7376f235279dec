/*
 * Checks how CardData and EffectData turn JSON into records, and how with_upgrade() derives the
 * upgraded card. base_card() supplies one complete document, and tests add an upgrade to their own
 * copy before calling from_dict(). Records are not altered by upgrading: a card with an upgrade
 * answers with a separate record and keeps its own values.
 */
#include "core/data/card_data.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace quennor {
namespace {

// Fills the optional fields except clue_cost and upgrade, which are left out so that their
// defaults can be seen. Each call parses afresh, so a test may change its result freely.
Json base_card() {
    return Json::parse(R"({"id": "jab", "name": "Jab", "class": "surveyor", "type": "attack", "rarity": "uncommon",
        "cost": 2, "sanity_cost": 1, "target": "enemy", "tags": ["forbidden_knowledge", "exhaust"],
        "playable_when": {"min_clues": 2},
        "effects": [{"op": "damage", "amount": 6, "target": "enemy"}],
        "held_effects": [{"op": "lose_sanity", "amount": 1}],
        "text": "Deal 6.", "corrupted_variant": "jab_c", "grey_variant": "jab_g", "unlock_source": "starter",
        "art_id": "card_jab"})");
}

TEST(CardDataTest, ReadsEveryFieldAndDefaultsTheOptionalOnes) {
    auto card = CardData::from_dict(base_card());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->card_class(), CardData::CardClass::SURVEYOR);
    EXPECT_EQ(card->card_type(), CardData::CardType::ATTACK);
    EXPECT_EQ(card->rarity(), CardData::Rarity::UNCOMMON);
    EXPECT_EQ(card->target(), CardData::Target::ENEMY);
    EXPECT_EQ(card->tags(), (std::vector<CardData::Tag>{CardData::Tag::FORBIDDEN_KNOWLEDGE, CardData::Tag::EXHAUST}));
    EXPECT_EQ(card->clue_cost(), 0);
    ASSERT_TRUE(card->playable_when());
    EXPECT_EQ(card->playable_when()->min_clues(), 2);
    // The condition object is present but names only min_clues, so its other limit must read as
    // UNSET, not as a real percentage.
    EXPECT_EQ(card->playable_when()->sanity_below_percent(), ConditionData::UNSET);
    EXPECT_EQ(card->held_effects().size(), 1u);
    EXPECT_FALSE(card->upgrade());

    // This effect gives only op and amount; target, pile and if_intent must each show their own
    // marker for a field that was left out.
    const EffectData& effect = card->held_effects()[0];
    EXPECT_EQ(effect.op(), EffectData::Op::LOSE_SANITY);
    EXPECT_EQ(effect.target(), EffectData::Target::UNSPECIFIED);
    EXPECT_EQ(effect.pile(), EffectData::Pile::UNSPECIFIED);
    EXPECT_EQ(effect.if_intent(), EffectData::NO_INTENT);
}

TEST(CardDataTest, EffectEnumsReadByUpperCasingAndIntentTypesByTheirOrder) {
    auto effect = EffectData::from_dict(
        Json::parse(R"({"op": "add_card", "card_id": "x", "pile": "hand", "target": "all_enemies", "if_intent": "summon"})"));
    EXPECT_EQ(effect.op(), EffectData::Op::ADD_CARD);
    EXPECT_EQ(effect.pile(), EffectData::Pile::HAND);
    EXPECT_EQ(effect.target(), EffectData::Target::ALL_ENEMIES);
    // if_intent is stored as the position of the name in the order of intent types, so summon is 5
    // and attack is 0. Reordering those types changes the numbers, and 0 is a real intent that
    // must not be taken for no condition.
    EXPECT_EQ(effect.if_intent(), 5);
    EXPECT_EQ(EffectData::from_dict(Json::parse(R"({"op": "block", "if_intent": "attack"})")).if_intent(), 0);
}

// What counts is whether a key is present, not whether its value is empty. An upgrade with
// "effects": [] leaves the card with 0 effects, and one without the key keeps the base card's 1.
// In the same way "cost": 0 is an override.
TEST(CardDataTest, AnUpgradeOverridesExactlyTheKeysItHolds) {
    struct Case {
        const char* upgrade;
        int cost;
        std::size_t effects;
        const char* name;
    };
    const Case cases[] = {
        {R"({"cost": 0})", 0, 1, "Jab"},
        {R"({"name": "Jab+"})", 2, 1, "Jab+"},
        {R"({"effects": []})", 2, 0, "Jab"},
        {R"({"effects": [{"op": "damage", "amount": 9}, {"op": "draw", "amount": 1}]})", 2, 2, "Jab"},
    };
    for (const auto& c : cases) {
        Json data = base_card();
        data["upgrade"] = Json::parse(c.upgrade);
        auto card = CardData::from_dict(data);
        auto upgraded = card->with_upgrade();
        EXPECT_EQ(upgraded->cost(), c.cost) << c.upgrade;
        EXPECT_EQ(upgraded->effects().size(), c.effects) << c.upgrade;
        EXPECT_EQ(upgraded->name(), c.name) << c.upgrade;
        // The upgraded record carries no upgrade of its own, so the same change cannot be applied
        // twice.
        EXPECT_FALSE(upgraded->upgrade());
        // Nothing but the seven overridable fields can change.
        EXPECT_EQ(upgraded->target(), card->target());
        EXPECT_EQ(upgraded->held_effects(), card->held_effects());
        EXPECT_EQ(upgraded->grey_variant(), card->grey_variant());
        EXPECT_EQ(upgraded->sanity_cost(), card->sanity_cost());
        EXPECT_TRUE(upgraded->playable_when());
    }
}

TEST(CardDataTest, WithUpgradeAnswersTheRecordItselfWithoutAnUpgradeAndAFreshCopyWithOne) {
    auto plain = CardData::from_dict(base_card());
    // Compares addresses, not contents: without an upgrade no copy is made.
    EXPECT_EQ(plain->with_upgrade().get(), plain.get());

    Json data = base_card();
    data["upgrade"] = Json::parse(R"({"tags": [], "sanity_cost": 0})");
    auto card = CardData::from_dict(data);
    auto first = card->with_upgrade();
    auto second = card->with_upgrade();
    EXPECT_NE(first.get(), card.get());
    // Nothing is cached between calls, so code that compares records by address must keep the
    // pointer it was given.
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(first->tags().empty());
    // The override emptied the tags of the copy only; the base card still has its 2 tags and its
    // sanity cost of 1.
    EXPECT_EQ(card->tags().size(), 2u);
    EXPECT_EQ(card->sanity_cost(), 1);
    // Compared as a list, so the order of the names counts as well as which ones are there.
    EXPECT_EQ(card->upgrade()->overridden(), (std::vector<std::string>{"tags", "sanity_cost"}));
    EXPECT_TRUE(card->upgrade()->overrides("tags"));
    EXPECT_FALSE(card->upgrade()->overrides("cost"));
}

TEST(CardDataTest, ANonObjectIsAProgrammingErrorWithANeutralResult) {
    log::Capture capture;
    EXPECT_EQ(CardData::from_dict(Json::array()), nullptr);
    EXPECT_EQ(EffectData::from_dict(Json(3)), EffectData());
    // Three wrong inputs but two error lines: a list that is not an array just gives an empty list
    // in silence.
    EXPECT_TRUE(EffectData::list_from_array(Json("effects")).empty());
    EXPECT_EQ(capture.err(), (std::vector<std::string>{"CardData: a card must be an object",
                                                        "EffectData: an effect must be an object"}));
}

}  // namespace
}  // namespace quennor
