/*
 * Pins the player-facing wording that LocationCardText gives for location cards. Small JSON
 * snippets are parsed into real card objects by the helpers at the top, then tables of cases
 * compare summaries, details, labels, hints and shapes with literal strings, so a change of
 * wording must be made here too. Card names are looked up in a fixture card set and enemy names in
 * the packaged game data. The last test drops exact strings and walks the packaged decks, checking
 * only that no text comes out empty.
 */
#include "scenes/investigation/location_card_text.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/data/card_data.h"
#include "core/data/game_data.h"
#include "core/data/horror_study_data.h"
#include "core/data/location_database.h"
#include "core/data/location_deck_data.h"
#include "core/investigation/location_action.h"
#include "core/run_view.h"
#include "tests/scenes/common/card_fixture.h"
#include "tests/support/save_states.h"

namespace quennor {
namespace {

// Builds a card through the same from_dict parser for every test, so a snippet needs only the
// fields that matter to its case. A rejected snippet records a failure with its JSON and returns
// null; the caller still has to deal with that null.
std::shared_ptr<const LocationCardData> card(const std::string& fields) {
    Json data = Json::parse(fields);
    // emplace adds a key only when it is absent, so a snippet could bring its own id or name and
    // keep it.
    data.emplace("id", "c");
    data.emplace("name", "Card");
    std::shared_ptr<LocationCardData> made = LocationCardData::from_dict(data);
    EXPECT_NE(made, nullptr) << fields;
    return made;
}

// A horror only becomes summoned as what a whisper choice calls up.
std::shared_ptr<const LocationCardData> summoned(const std::string& horror_fields) {
    Json horror = Json::parse(horror_fields);
    horror.emplace("id", "h");
    horror.emplace("name", "Card");
    // The horror travels as the "summons" of the single choice, because parsing it alone through
    // card() would leave its summoned flag unset.
    Json whisper{{"id", "w"}, {"type", "whisper"}, {"choices", Json::array({{{"label", "Call"}, {"summons", horror}}})}};
    // from_dict returns the base type, so a downcast is needed to reach choices; it gives null if
    // the parser built another kind of card.
    auto made = std::dynamic_pointer_cast<const LocationWhisperData>(
        std::shared_ptr<const LocationCardData>(LocationCardData::from_dict(whisper)));
    // The order of the operands matters: each one guards the next, from the pointer, to the size
    // before index 0, to the summons before its flag.
    EXPECT_TRUE(made && made->choices.size() == 1 && made->choices[0].summons && made->choices[0].summons->summoned);
    return made ? made->choices[0].summons : nullptr;
}

// A run whose only variable input is the sanity pair. Curiosity stays 0 and no story event has
// happened, so a differing result between two instances comes from sanity alone.
class FixedRun : public RunView {
public:
    FixedRun(int sanity, int max) : _sanity(sanity), _max(max) {}
    [[nodiscard]] int sanity() const override { return _sanity; }
    [[nodiscard]] int max_sanity() const override { return _max; }
    [[nodiscard]] int curiosity() const override { return 0; }
    [[nodiscard]] bool has_story_event(const std::string&) const override { return false; }

private:
    int _sanity;
    int _max;
};

// Shared by several tests. The packaged enemy data turns bell_warden into "Warden of the Bell",
// while nobody has no entry and is printed as its id, so one card covers both paths. Damage and
// evade hold the same 3 and 2 but read differently: damage takes both ("3 Health, 2 Sanity"),
// evade offers a choice ("3 Health or 2 Sanity").
const char* const HORROR = R"({"type": "horror", "text": "It waits.", "enemies": ["bell_warden", "nobody"],
    "horror_damage": {"health": 3, "sanity": 2}, "evade": {"health": 3, "sanity": 2}, "avoid_clues": 2})";
// A table row with this prefix is a summoned horror.
constexpr std::string_view SUMMONED_PREFIX = "summoned:";
// Skim and study values differ (4 and 5) so that a mix-up of the two would show in the expected
// text.
const char* const CLUE_ILLUSION = R"({"type": "illusion", "looks_like": "clue", "text": "A page.", "skim_clues": 4,
    "study_clues": 5, "study_sanity": 1, "marked_text": "The ink moves."})";

TEST(LocationCardTextTest, NumberWordsAndCosts) {
    EXPECT_EQ(LocationCardText::clues(1), "1 Clue");
    EXPECT_EQ(LocationCardText::clues(0), "0 Clues");
    EXPECT_EQ(LocationCardText::clues(2), "2 Clues");
    // Only exactly 1 is singular; 0 and negative counts take the plural.
    EXPECT_EQ(LocationCardText::clues(-1), "-1 Clues");
    // Parts that are zero are left out, so {0, 2} gives just "2 Sanity"; when both are zero the
    // word "nothing" stands in for an empty string.
    EXPECT_EQ(LocationCardText::cost({0, 0}), "nothing");
    EXPECT_EQ(LocationCardText::cost({3, 2}), "3 Health, 2 Sanity");
    EXPECT_EQ(LocationCardText::cost({0, 2}), "2 Sanity");
    // loss() puts the typographic minus U+2212 before each part, not the ASCII hyphen that
    // clues(-1) prints, so the two must not be swapped in expected strings.
    EXPECT_EQ(LocationCardText::loss({3, 2}), "\u22123 Health, \u22122 Sanity");
    EXPECT_EQ(LocationCardText::loss({3, 0}), "\u22123 Health");
}

// Each row: a card, and the exact summary, details, type word and value rows it gives.
TEST(LocationCardTextTest, WordingOfEveryKind) {
    // fields is a std::string because one row is joined from a prefix and a literal. rows is
    // compared in order, health before sanity.
    struct Case {
        std::string fields;
        const char* summary;
        const char* details;
        const char* type_word;
        std::vector<LocationCardText::ValueRow> rows;
    };
    // The rows cover fallbacks as well as plain cards. Empty text drops the leading blank line, so
    // details equal the summary. An unknown use kind prints its raw id, and an unknown granted
    // card reads "Gain nothing". A summoned horror ignores its avoid_clues of 4 and says it can't
    // be avoided, and its empty evade reads "lose nothing". With survive_turns the evade and avoid
    // lines give way to the endure line. Illusions take the type word and value rows of what they
    // look like, never the word illusion.
    const std::vector<Case> cases = {
        {R"({"type": "clue", "text": "Ink.", "skim_clues": 0, "study_clues": 1, "study_sanity": 2})",
         "Skim: 0 Clues\nStudy: 1 Clue, 2 Sanity", "Ink.\n\nSkim: 0 Clues\nStudy: 1 Clue, 2 Sanity", "Clue",
         {{"icon_clue", 0}}},
        {R"({"type": "item", "text": "", "use": {"kind": "restore_sanity", "amount": 3}})",
         "Use: restore 3 Sanity\nCan be Pocketed", "Use: restore 3 Sanity\nCan be Pocketed", "Item", {}},
        {R"({"type": "item", "text": "Odd.", "use": {"kind": "bend_time", "amount": 1}})",
         "Use: bend_time\nCan be Pocketed", "Odd.\n\nUse: bend_time\nCan be Pocketed", "Item", {}},
        {R"({"type": "item", "text": "Dust.", "grants": {"card_id": "no_such_card"}})", "Gain nothing",
         "Dust.\n\nGain nothing", "Item", {}},
        {R"({"type": "item", "text": "A kit.", "grants": {"card_id": "strike", "gold": 5}})",
         "Gain the card Strike and 5 gold", "A kit.\n\nGain the card Strike and 5 gold", "Item", {}},
        {R"({"type": "whisper", "text": "Hush.", "choices": [{"label": "Listen", "curious": true},
            {"label": "Leave"}]})",
         "2 choices", "Hush.\n\n\u2022 Listen (look deeper: +1 Curiosity)\n\u2022 Leave", "Whisper", {}},
        {HORROR, "If left on the row: lose 3 Health, 2 Sanity",
         "It waits.\n\nEngage: fight Warden of the Bell and nobody\nEvade: lose 3 Health or 2 Sanity\nAvoid: spend 2 Clues\n"
         "If it is still here when new cards are dealt, you lose 3 Health, 2 Sanity.",
         "Horror", {{"icon_health", 3}, {"icon_sanity", 2}}},
        {std::string(SUMMONED_PREFIX) + R"({"type": "horror", "text": "Called.", "enemies": [],
            "horror_damage": {"sanity": 1}, "evade": {}, "avoid_clues": 4})",
         "If left on the row: lose 1 Sanity\nSummoned: it can't be avoided.",
         "Called.\n\nEngage: fight \nEvade: lose nothing\nSummoned: it can't be avoided.\n"
         "If it is still here when new cards are dealt, you lose 1 Sanity.",
         "Horror", {{"icon_sanity", 1}}},
        {R"({"type": "horror", "text": "Storm.", "survive_turns": 3, "enemies": ["a", "b", "c"],
            "horror_damage": {"health": 2}, "evade": {"health": 1}})",
         "If left on the row: lose 2 Health",
         "Storm.\n\nEngage: fight a, b and c\nEndure it for 3 turns. It can't be escaped.\n"
         "If it is still here when new cards are dealt, you lose 2 Health.",
         "Horror", {{"icon_health", 2}}},
        {R"({"type": "hidden", "text": "", "reveal_clues": 1, "contains": {"id": "in", "type": "clue"}})", "Reveal for 1 Clue", "Reveal for 1 Clue", "Hidden",
         {}},
        {CLUE_ILLUSION, "Skim: 4 Clues\nStudy: 5 Clues, 1 Sanity", "A page.\n\nSkim: 4 Clues\nStudy: 5 Clues, 1 Sanity",
         "Clue", {{"icon_clue", 4}}},
        {R"({"type": "illusion", "looks_like": "horror", "text": "Teeth.", "face_sanity": 2,
            "horror_damage": {"health": 1}})",
         "If left on the row: lose 1 Health",
         "Teeth.\n\nFace it: lose 2 Sanity.\nIf it is still here when new cards are dealt, you lose 1 Health.",
         "Horror", {{"icon_health", 1}}},
    };
    const CardDatabase& cards = testing::kit_cards();
    const GameData& data = testing::packaged_data();
    for (const Case& c : cases) {
        // The prefix is not JSON, so its nine characters are cut off before parsing; it only
        // selects which helper builds the card.
        bool is_summoned = c.fields.starts_with(SUMMONED_PREFIX);
        std::shared_ptr<const LocationCardData> made =
            is_summoned ? summoned(c.fields.substr(SUMMONED_PREFIX.size())) : card(c.fields);
        // ASSERT rather than EXPECT, since the checks below dereference the card; a null ends the
        // whole test, including the remaining rows.
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(LocationCardText::summary(*made, cards), c.summary) << c.fields;
        EXPECT_EQ(LocationCardText::details(*made, cards, data.enemies.get()), c.details) << c.fields;
        EXPECT_EQ(LocationCardText::type_name(*made), c.type_word) << c.fields;
        EXPECT_EQ(LocationCardText::value_rows(*made), c.rows) << c.fields;
    }
}

TEST(LocationCardTextTest, HorrorDetailsWithStudyAndAvoidPrice) {
    std::shared_ptr<const LocationCardData> horror = card(HORROR);
    const CardDatabase& cards = testing::kit_cards();
    HorrorStudyData study;
    study.clues = 2;
    study.exposed_turns = 1;
    // Without an enemy database the names fall back to ids, giving "bell_warden and nobody". The
    // final 0 is an avoid price that overrides the card's own 2.
    std::string text = LocationCardText::details(*horror, cards, nullptr, &study, 0);
    // The searched text runs from the engage line to the word "Evade", so it fixes the place of
    // the study line between them as well as its wording, with the singular "1 turn".
    EXPECT_NE(text.find("Engage: fight bell_warden and nobody\nStudy it first: 2 Clues. It starts Exposed for 1 turn, "
                        "taking 50% more damage, and you see what it will do.\nEvade"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Avoid: spend 0 Clues"), std::string::npos) << text;
    // With the optional arguments left out there is no override, and the card's own price of 2
    // returns.
    EXPECT_NE(LocationCardText::details(*horror, cards).find("Avoid: spend 2 Clues"), std::string::npos);
    study.exposed_turns = 2;
    EXPECT_EQ(LocationCardText::studied_line(&study),
              "Studied: it starts Exposed for 2 turns, taking 50% more damage, and you see what it will do.");
    // With no study data the line falls back to a general sentence about intents, without mention
    // of Exposed.
    EXPECT_EQ(LocationCardText::studied_line(nullptr), "Studied: its intents are shown.");
}

TEST(LocationCardTextTest, ActionLabels) {
    using Action = LocationAction;
    std::shared_ptr<const LocationCardData> horror = card(HORROR);
    std::shared_ptr<const LocationCardData> illusion = card(CLUE_ILLUSION);
    std::shared_ptr<const LocationCardData> endured =
        card(R"({"type": "horror", "survive_turns": 3, "enemies": ["a"]})");
    std::shared_ptr<const LocationCardData> whisper =
        card(R"({"type": "whisper", "choices": [{"label": "Listen", "curious": true}, {"label": "Leave"}]})");
    std::shared_ptr<const LocationCardData> item = card(R"({"type": "item", "grants": {"gold": 1}})");
    std::shared_ptr<const LocationCardData> hidden = card(R"({"type": "hidden", "reveal_clues": 2, "contains": {"id": "in", "type": "clue"}})");
    std::shared_ptr<const LocationCardData> face =
        card(R"({"type": "illusion", "looks_like": "horror", "face_sanity": 2})");
    struct Case {
        // A raw pointer that owns nothing; the shared pointers declared above keep the cards alive
        // while the table is used.
        const LocationCardData* card;
        Action action;
        // A negative value means no override. For the same horror, 0 gives "Avoid: 0 Clues" while
        // -1 gives the card's own "Avoid: 2 Clues", so zero is a real price.
        int avoid_price;
        const char* label;
    };
    // The label depends on card and action together: resolve reads "Skim" on a clue illusion but
    // "Take" on an item, and engage becomes "Endure" when survive_turns is set. prepare(1) carries
    // its price in the action, not the card. Choice index 7 is past the end of a two-choice
    // whisper and yields an empty label.
    const std::vector<Case> cases = {
        {illusion.get(), Action::resolve(), -1, "Skim: +4 Clues"},
        {illusion.get(), Action::study(), -1, "Study: +5 Clues, 1 Sanity (+1 Curiosity)"},
        {item.get(), Action::resolve(), -1, "Take"},
        {item.get(), Action::note(), -1, "Take it, and leave a note"},
        {face.get(), Action::face(), -1, "Face it: 2 Sanity"},
        {horror.get(), Action::engage(), -1, "Engage: fight"},
        {endured.get(), Action::engage(), -1, "Endure: 3 turns"},
        {horror.get(), Action::evade(Action::Pay::HEALTH), -1, "Evade: 3 Health"},
        {horror.get(), Action::evade(Action::Pay::SANITY), -1, "Evade: 2 Sanity"},
        {horror.get(), Action::prepare(1), -1, "Study it first (1 Clue)"},
        {horror.get(), Action::avoid(), 0, "Avoid: 0 Clues"},
        {horror.get(), Action::avoid(), -1, "Avoid: 2 Clues"},
        {whisper.get(), Action::choose(0), -1, "Listen (+1 Curiosity)"},
        {whisper.get(), Action::choose(1), -1, "Leave"},
        {whisper.get(), Action::choose(7), -1, ""},
        {hidden.get(), Action::reveal(), -1, "Reveal: 2 Clues"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocationCardText::action_label(*c.card, c.action, c.avoid_price), c.label) << c.label;
    }
}

TEST(LocationCardTextTest, UseLinesHintsMarksAndShapes) {
    // Splices the kind between two raw string pieces to form the JSON, then downcasts because
    // use_line and target_hint are called on the item type.
    auto item = [](const std::string& kind) {
        return std::dynamic_pointer_cast<const LocationItemData>(
            card(R"({"type": "item", "use": {"kind": ")" + kind + R"(", "amount": 2}})"));
    };
    EXPECT_EQ(LocationCardText::use_line(*item("reveal_hidden")), "Use: reveal a Hidden card");
    EXPECT_EQ(LocationCardText::target_hint(*item("reveal_hidden")), "Tap the Hidden card to reveal.");
    EXPECT_EQ(LocationCardText::target_hint(*item("evade_horror")), "Tap the Horror to evade.");
    EXPECT_EQ(LocationCardText::target_hint(*item("silence_madness")), "Tap a Madness card to silence it.");
    // Kinds without a hint of their own, whether known like restore_sanity or unknown like
    // bend_time, share this general sentence.
    EXPECT_EQ(LocationCardText::target_hint(*item("restore_sanity")), "Choose a target.");
    EXPECT_EQ(LocationCardText::target_hint(*item("bend_time")), "Choose a target.");
    // This item has neither a use nor a grant, and use_line answers with an empty string.
    auto granting = std::dynamic_pointer_cast<const LocationItemData>(card(R"({"type": "item"})"));
    EXPECT_EQ(LocationCardText::use_line(*granting), "");

    std::shared_ptr<const LocationCardData> illusion = card(CLUE_ILLUSION);
    // With a maximum of 10, sanity 4 shows the marked text and 5 does not, which pins both sides
    // of the cutoff.
    EXPECT_EQ(LocationCardText::marked_text(*illusion, FixedRun(4, 10)), "The ink moves.");
    EXPECT_EQ(LocationCardText::marked_text(*illusion, FixedRun(5, 10)), "");
    // A card with no marked_text stays empty even at sanity 1.
    EXPECT_EQ(LocationCardText::marked_text(*card(HORROR), FixedRun(1, 10)), "");

    EXPECT_EQ(LocationCardText::shape(*card(HORROR)), CardArt::Shape::TRIANGLE);
    EXPECT_EQ(LocationCardText::shape(*illusion), CardArt::Shape::CIRCLE);
    EXPECT_EQ(LocationCardText::shape(*card(R"({"type": "hidden", "contains": {"id": "in", "type": "clue"}})")), CardArt::Shape::DIAMOND);
    EXPECT_EQ(LocationCardText::shape(*card(R"({"type": "whisper"})")), CardArt::Shape::WAVE);
    EXPECT_EQ(LocationCardText::shape(*card(R"({"type": "item"})")), CardArt::Shape::SQUARE);
}

TEST(LocationCardTextTest, PlayerCardTests) {
    // Both predicates accept null and answer false, so callers may pass a missing card.
    EXPECT_FALSE(LocationCardText::is_eldritch(nullptr));
    EXPECT_FALSE(LocationCardText::is_grey(nullptr));
    EXPECT_TRUE(LocationCardText::is_eldritch(testing::kit_card("m_one").get()));
    EXPECT_FALSE(LocationCardText::is_eldritch(testing::kit_card("strike").get()));
    // The card is built from this tag alone, which shows that the tag by itself is enough to count
    // as eldritch.
    EXPECT_TRUE(LocationCardText::is_eldritch(testing::loose_card(R"({"tags": ["forbidden_knowledge"]})").get()));
    EXPECT_TRUE(LocationCardText::is_grey(testing::kit_card("ashen").get()));
    EXPECT_FALSE(LocationCardText::is_grey(testing::kit_card("pure").get()));
}

// Every packaged location card, at any depth, has its words.
TEST(LocationCardTextTest, PackagedCardsAreWorded) {
    const GameData& data = testing::packaged_data();
    int seen = 0;
    for (const auto& deck : data.locations->get_all()) {
        for (const auto& top : deck->cards) {
            // The callback also runs for cards nested in others, such as the contents of hidden
            // cards, so wording gaps there are caught too.
            LocationCardData::visit_all(*top, [&](const LocationCardData& c) {
                ++seen;
                EXPECT_FALSE(LocationCardText::type_name(c).empty()) << c.id;
                EXPECT_FALSE(LocationCardText::summary(c, *data.cards).empty()) << c.id;
                EXPECT_FALSE(LocationCardText::details(c, *data.cards, data.enemies.get()).empty()) << c.id;
                // Only consumable items must have a use line; for an item without a use an empty
                // line is the expected answer.
                if (const auto* item = dynamic_cast<const LocationItemData*>(&c); item && item->is_consumable()) {
                    EXPECT_FALSE(LocationCardText::use_line(*item).empty()) << c.id;
                }
            });
        }
    }
    // Guards against a hollow pass: if no decks or cards were loaded, the loops would check
    // nothing and still succeed.
    EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace quennor
