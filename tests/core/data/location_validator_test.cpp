/*
 * Builds location decks as JSON text, runs them through LocationValidator and compares the issues,
 * as lines of text and in order, with written lists. The small builders nest: a clue or horror
 * text can be the contains of a Hidden card or the summons of a Whisper, and a deck wraps the
 * joined cards. validate() writes the decks into a ContentRoot, loads the card and enemy databases
 * and returns what the validator reports. The table of cases runs with both databases; the two
 * tests after it cover a validator without databases and one that is given a uses_amount function.
 */
#include "core/data/location_validator.h"

#include <gtest/gtest.h>

#include "core/data/card_database.h"
#include "core/data/card_validator.h"
#include "core/data/enemy_database.h"
#include "core/data/enemy_validator.h"
#include "tests/support/content_root.h"

namespace quennor {
namespace {

using testing::ContentRoot;

// cards goes between the square brackets as it stands, so the caller joins several cards with
// commas. extra lands after the closing bracket and must bring its own leading comma: ,
// "deal_size": 3 adds that field, and an empty extra leaves the object as it is.
std::string deck(const std::string& id, const std::string& cards, const std::string& extra = "") {
    return R"({"id": ")" + id + R"(", "name": "N", "story_id": "mere", "art_id": "loc_art", "ambience": "amb_water",
               "cards": [)" + cards + "]" + extra + "}";
}

// fields is given without a leading comma; the comma is added here, and only when there is
// something to separate. An empty fields, as in the Item i2 that has neither grants nor use,
// therefore still gives valid JSON. For clue() and horror() it is the other way round: they
// already pass fixed fields, so their extra text must start with a comma.
std::string card(const std::string& id, const std::string& type, const std::string& fields) {
    return R"({"id": ")" + id + R"(", "name": "N", "type": ")" + type + R"(", "text": "T", "art_id": "loc_art")" +
           (fields.empty() ? "" : ", " + fields) + "}";
}

// Skim and study both give 1, so the rule that study_clues must not be below skim_clues is met at
// its edge. Cases that need other amounts call card() directly, since adding them through extra
// would repeat the keys.
std::string clue(const std::string& id, const std::string& extra = "") {
    return card(id, "clue", R"("skim_clues": 1, "study_clues": 1, "study_sanity": 0)" + extra);
}

// Leaves out evade, avoid_clues and survive_turns, so a bare horror() isn't clean: h1 in the
// escapes case gets two missing field issues. A caller settles that with survive_turns, or else
// with both evade and avoid_clues. A summoned Horror needs evade alone, as s1 in the same case
// shows.
std::string horror(const std::string& id, const std::string& fields) {
    return card(id, "horror", R"("enemies": ["acolyte"], "horror_damage": {"health": 1})" + fields);
}

// choice_fields closes the single choice, after a comma that is already written, so it must be
// neither empty nor start with a comma. With one choice per Whisper, the issue paths in the table
// read choices[0].
std::string whisper(const std::string& id, const std::string& choice_fields) {
    return card(id, "whisper", R"("choices": [{"label": "L", "curious": false, )" + choice_fields + "}]");
}

// One row of the table: the decks that go in and the whole list of issue lines that must come out.
// name becomes the last part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct Case {
    const char* name;
    std::vector<std::string> decks;  // written as data/locations/a.json, b.json, ...
    std::vector<std::string> expected;
};

class LocationValidatorTest : public ::testing::TestWithParam<Case> {};

// with_databases decides only whether the validator gets the two databases or null pointers; they
// are loaded either way. uses_amount is empty unless a test passes one, and then the validator
// doesn't judge whether a kind of use may have an amount.
Issues validate(const std::vector<std::string>& decks, bool with_databases,
                LocationValidator::UsesAmount uses_amount = {}) {
    ContentRoot root({"loc_art", "enemy_acolyte", "enemy_keeper", "enemy_art"}, {"amb_water"});
    root.copy_fixture("content_cards", "data/cards");
    root.copy_fixture("enemies/valid", "data/enemies");
    // wisp is here for the rule on targets: a Horror with only wisp is refused in the enemies case
    // (h2), while the same list passes in endured_horror_needs_no_targetable_enemy, where
    // survive_turns is set. It must be written before the enemies are loaded, or the id would
    // match no enemy.
    root.write("data/enemies/wisp.json", R"({"id": "wisp", "name": "Wisp", "max_health": 3, "art_id": "enemy_art",
        "untargetable": true, "intent_order": "sequence", "intents": [{"type": "horror", "amount": 1}]})");
    // The cards are loaded first because loading the enemies takes a pointer to them. Issues from
    // both loads are dropped: they concern the fixtures, not the decks under test.
    CardDatabase cards;
    (void)cards.load_directory(files::packaged("data/cards"), CardValidator());
    EnemyDatabase enemies;
    (void)enemies.load_directory(files::packaged("data/enemies"), &cards, EnemyValidator());
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < decks.size(); ++i) {
        // The file name comes from the deck's index: 0 gives a.json, and the third deck of
        // key_cards_and_finale becomes c.json, the name its expected line uses. The letters last
        // for 26 decks.
        paths.push_back(root.write("data/locations/" + std::string(1, static_cast<char>('a' + i)) + ".json", decks[i]));
    }
    Issues read;
    // Issues found while reading go into read, which isn't returned, so the expected lists hold
    // only what validate_documents() gives.
    auto documents = DataFiles::read_documents(paths, read);
    LocationValidator validator(files::packaged(LocationValidator::SCHEMA_PATH), files::packaged(ArtManifest::PATH),
                                std::move(uses_amount));
    return validator.validate_documents(documents, with_databases ? &cards : nullptr,
                                        with_databases ? &enemies : nullptr);
}

TEST_P(LocationValidatorTest, GivesExactlyTheIssues) {
    // Whole lists are compared, so an issue too many, one missing or two in another order all fail
    // the case. A line starts with E for an error or W for a warning, then names the file, the
    // card if there is one, and the path to the field.
    EXPECT_EQ(testing::described(validate(GetParam().decks, true)), GetParam().expected);
}

const std::string LINE_100(100, 'x');
// The last letter is one character but two bytes in UTF-8, so this is 80 characters in 81 bytes.
// It passes in clean_edges, and with a b added the warning says 81, not 82: the limit counts
// characters.
const std::string TEXT_80 = std::string(79, 'a') + "\u00e9";

// Several rows are about issues that stay away. In flagged_skim_stops_the_study_rule, 150 breaks
// the maximum of 100 and isn't also compared with study_clues; in
// schema_issue_suppresses_one_rule, the bad evade of h3 leaves the comparison for c4 running. In
// finale_judged_on_the_last_card_of_its_id, f1 is first a clue and then an endured Horror, and
// only the duplicate is told. In key_cards_and_finale the second c2 is told as a repeat, not again
// as a card inside a Hidden card. resolves_over_default_deal sets no deal_size, so 5 is held
// against 4.
INSTANTIATE_TEST_SUITE_P(
    Rules, LocationValidatorTest,
    ::testing::Values(
        Case{"clean_edges",
             {deck("d", clue("c1", R"(, "study_text": ")" + TEXT_80 + "\"") + "," +
                            whisper("w1", R"("effects": [], "result": ")" + LINE_100 + "\\n" + LINE_100 + "\\n" +
                                              LINE_100 + "\""),
                   R"(, "deal_size": 3, "resolves_per_deal": 3)")},
             {}},
        Case{"resolves_over_default_deal",
             {deck("d", clue("c1"), R"(, "resolves_per_deal": 5)")},
             {"E data/locations/a.json: resolves_per_deal: must not be more than deal_size (4)"}},
        Case{"text_81",
             {deck("d", clue("c1", R"(, "study_text": ")" + TEXT_80 + "b\""))},
             {"W data/locations/a.json: c1: study_text: text is 81 characters; keep it under 80 for phone readability"}},
        Case{"ids_unique_over_files_and_depths",
             {deck("d", clue("c1") + "," + card("h1", "hidden", R"("reveal_clues": 1, "contains": )" + clue("c2"))),
              deck("d", clue("c2") + "," + card("h2", "hidden", R"("reveal_clues": 1, "contains": )" + clue("c1")))},
             {"E data/locations/b.json: id: duplicate id, first defined in data/locations/a.json",
              "E data/locations/b.json: c2: id: duplicate id, first defined in data/locations/a.json cards[1].contains",
              "E data/locations/b.json: h2: contains.id: duplicate id, first defined in data/locations/a.json cards[0]"}},
        Case{"result_lines",
             {deck("d", whisper("w1", R"("effects": [], "result": "a\nb\nc\n)" + LINE_100 + "x\"") + "," +
                            whisper("w2", R"("effects": [], "result": "one\n")") + "," +
                            whisper("w3", R"("effects": [], "result": "")"))},
             {"E data/locations/a.json: w1: choices[0].result: has 4 lines, maximum is 3",
              "E data/locations/a.json: w1: choices[0].result: line 4 is 101 characters, maximum is 100",
              "E data/locations/a.json: w2: choices[0].result: line 2 is empty",
              "E data/locations/a.json: w3: choices[0].result: line 1 is empty"}},
        Case{"escapes",
             {deck("d", horror("h1", "") + "," +
                            whisper("w1", R"("effects": [], "summons": )" + horror("s1", R"(, "evade": {"health": 1})")) +
                            "," + whisper("w2", R"("effects": [], "summons": )" + horror("s2", R"(, "avoid_clues": 1)")) +
                            "," + horror("h2", R"(, "survive_turns": 2, "evade": {"health": 1}, "avoid_clues": 1)"))},
             {"E data/locations/a.json: h1: missing required field \"evade\"",
              "E data/locations/a.json: h1: missing required field \"avoid_clues\"",
              "E data/locations/a.json: w2: choices[0].summons: missing required field \"evade\"",
              "E data/locations/a.json: w2: choices[0].summons.avoid_clues: a summoned Horror can't be avoided: what you summon, you must face",
              "E data/locations/a.json: h2: evade: a Horror that is endured (survive_turns) can't be evaded",
              "E data/locations/a.json: h2: avoid_clues: a Horror that is endured (survive_turns) can't be avoided"}},
        Case{"narration",
             {deck("d", horror("h1", R"(, "survive_turns": 2, "turn_lines": ["a", "b", "c"])") + "," +
                            horror("h2", R"(, "survive_turns": 2, "turn_lines": ["a", "b"])") + "," +
                            horror("h3", R"(, "evade": {}, "avoid_clues": 0, "turn_lines": [], "survived_text": "s")"))},
             {"E data/locations/a.json: h1: turn_lines: has 3 lines, more than survive_turns (2)",
              "E data/locations/a.json: h3: turn_lines: only a Horror that is endured (survive_turns) can have them",
              "E data/locations/a.json: h3: survived_text: only a Horror that is endured (survive_turns) can have one"}},
        Case{"enemies",
             {deck("d", card("h1", "horror", R"("enemies": [], "horror_damage": {}, "evade": {}, "avoid_clues": 0)") +
                            "," + card("h2", "horror", R"("enemies": ["wisp"], "horror_damage": {}, "evade": {}, "avoid_clues": 0)") +
                            "," + card("h3", "horror", R"("enemies": ["keeper", "ghost"], "horror_damage": {}, "evade": {}, "avoid_clues": 0)"))},
             {"E data/locations/a.json: h1: missing required field \"survive_turns\"",
              "E data/locations/a.json: h2: enemies: needs at least one enemy that can be targeted",
              "E data/locations/a.json: h3: enemies[0]: \"keeper\" summons; an enemy that summons can only stand in a region boss fight",
              "E data/locations/a.json: h3: enemies[1]: \"ghost\" does not match any enemy"}},
        Case{"whisper_effects",
             {deck("d", whisper("w1", R"("effects": [{"op": "transform", "card_id": "c_none"},
                                                     {"op": "damage", "amount": 1, "target": "enemy"},
                                                     {"op": "add_card", "card_id": "c_brace", "if_intent": "attack"}])"))},
             {"E data/locations/a.json: w1: choices[0].effects[0].op: \"transform\" can't be used in a Whisper: it only works when a card is played",
              "E data/locations/a.json: w1: choices[0].effects[0].card_id: \"c_none\" does not match any card",
              "E data/locations/a.json: w1: choices[0].effects[1].target: \"enemy\" can't be used in a Whisper: there are no enemies during investigation",
              "E data/locations/a.json: w1: choices[0].effects[2].if_intent: \"if_intent\" can't be used in a Whisper: there are no enemies during investigation"}},
        Case{"key_cards_and_finale",
             {deck("d",
                   clue("c1", R"(, "copies": 2)") + "," + card("h1", "hidden", R"("reveal_clues": 1, "contains": )" + clue("c2")) +
                       "," + card("i1", "item", R"("use": {"kind": "restore_sanity"})") + "," +
                       horror("f1", R"(, "survive_turns": 1)"),
                   R"(, "key_cards": ["c2", "c1", "h1", "nope", "c2"], "finale": "f1")"),
              deck("e", clue("e1"), R"(, "finale": "e1", "finale_text": "No.")"),
              deck("g", clue("g1"), R"(, "finale_text": "No.")")},
             {"E data/locations/a.json: key_cards[0]: \"c2\" is inside a Hidden card; a key card must be dealt face up",
              "E data/locations/a.json: key_cards[1]: \"c1\" must have one copy",
              "E data/locations/a.json: key_cards[2]: \"h1\" is a Hidden card; a key card must be dealt face up",
              "E data/locations/a.json: key_cards[3]: \"nope\" is not a card in this deck",
              "E data/locations/a.json: key_cards[4]: \"c2\" is listed twice",
              "E data/locations/a.json: i1: use: a consumable can't be in a deck with a finale: a full Pocket could leave no action before it",
              "E data/locations/b.json: finale: \"e1\" is not a Horror that is endured (survive_turns)",
              "E data/locations/c.json: finale_text: only a deck with a finale can have one"}},
        Case{"finale_judged_on_the_last_card_of_its_id",
             {deck("d", clue("f1") + "," + horror("f1", R"(, "survive_turns": 1)"), R"(, "finale": "f1")")},
             {"E data/locations/a.json: f1: id: duplicate id, first defined in data/locations/a.json cards[0]"}},
        Case{"finale_found_anywhere_and_endured_only_with_survive_turns",
             {deck("d", horror("f1", R"(, "survive_turns": 1)") + "," + clue("c1"), R"(, "finale": "f1")"),
              deck("e", horror("f2", R"(, "evade": {"health": 1}, "avoid_clues": 1)"), R"(, "finale": "f2")")},
             {"E data/locations/b.json: finale: \"f2\" is not a Horror that is endured (survive_turns)"}},
        Case{"finale_with_two_copies",
             {deck("d", horror("f1", R"(, "survive_turns": 1, "copies": 2)"), R"(, "finale": "f1")")},
             {"E data/locations/a.json: finale: \"f1\" must have one copy"}},
        Case{"items_and_nesting",
             {deck("d", card("i1", "item", R"("grants": {"card_id": "c_brace"}, "use": {"kind": "k"}, "note_text": "n")") +
                            "," + card("i2", "item", "") + "," +
                            card("h1", "hidden", R"("reveal_clues": 1, "contains": )" + clue("c2", R"(, "copies": 1)")) +
                            "," + card("il", "illusion", R"("looks_like": "clue", "met_text": "m")"))},
             {              "E data/locations/a.json: i1: use: an Item either grants something or is used, not both",
              "E data/locations/a.json: i1: note_text: a note can only go on an Item that grants gold",
              "E data/locations/a.json: i2: an Item needs grants or use",
              "E data/locations/a.json: h1: contains.copies: not allowed on a card inside a Hidden card or summoned by a Whisper",
              "E data/locations/a.json: il: type: an illusion can't be in a location deck; Madness cards bring them (data/madness/)"}},
        Case{"flagged_skim_stops_the_study_rule",
             {deck("d", card("c1", "clue", R"("skim_clues": 150, "study_clues": 1, "study_sanity": 0)"))},
             {"E data/locations/a.json: c1: skim_clues: 150 is above the maximum of 100"}},
        Case{"endured_horror_needs_no_targetable_enemy",
             {deck("d", card("h1", "horror", R"("enemies": ["wisp"], "horror_damage": {}, "survive_turns": 2)"))},
             {}},
        Case{"schema_issue_suppresses_one_rule",
             {deck("d", clue("c0") + "," + clue("c1") + "," + clue("c2") + "," + horror("h3", R"(, "evade": 3)") +
                            "," + card("c4", "clue", R"("skim_clues": 2, "study_clues": 1, "study_sanity": 0)"))},
             {"E data/locations/a.json: h3: evade: expected object, got 3",
              "E data/locations/a.json: h3: missing required field \"avoid_clues\"",
              "E data/locations/a.json: c4: study_clues: 1 is below skim_clues 2"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(LocationValidatorDatabasesTest, WithoutDatabasesNoEnemyOrCardRuleRuns) {
    // auto makes this an initializer_list of strings that lives to the end of the test; each call
    // of validate() copies it into a new vector. The empty evade and the avoid_clues of 0 spare h1
    // the missing field issues, so only the two unknown ids are left to find.
    auto decks = {deck("d", card("h1", "horror", R"("enemies": ["ghost"], "horror_damage": {}, "evade": {}, "avoid_clues": 0)") +
                                "," + card("i1", "item", R"("grants": {"card_id": "c_none"})"))};
    // A null database means that its lookups are skipped, not that every id is unknown: ghost and
    // c_none go untold here, and both are reported by the second call.
    EXPECT_EQ(testing::described(validate(decks, false)), std::vector<std::string>{});
    EXPECT_EQ(testing::described(validate(decks, true)),
              (std::vector<std::string>{"E data/locations/a.json: h1: enemies[0]: \"ghost\" does not match any enemy",
                                        "E data/locations/a.json: i1: grants.card_id: \"c_none\" does not match any card"}));
}

TEST(LocationValidatorPocketUsesTest, AmountOnlyForKindsThatTakeOne) {
    auto decks = {deck("d", card("i1", "item", R"("use": {"kind": "reveal_hidden", "amount": 1})") + "," +
                                card("i2", "item", R"("use": {"kind": "restore_sanity", "amount": 2})") + "," +
                                card("i3", "item", R"("use": {"kind": "unknown_kind", "amount": 2})"))};
    EXPECT_TRUE(validate(decks, true).empty());  // no registry: no check
    // The answer has three values: true for a kind that takes an amount, false for one that
    // doesn't, and nullopt for a kind it doesn't know. Only false leads to an issue, so i1 is
    // reported, i2 passes, and i3 passes too although its kind is unknown.
    auto uses_amount = [](const std::string& kind) -> std::optional<bool> {
        if (kind == "restore_sanity") return true;
        if (kind == "reveal_hidden") return false;
        return std::nullopt;
    };
    EXPECT_EQ(testing::described(validate(decks, true, uses_amount)),
              std::vector<std::string>{"E data/locations/a.json: i1: use.amount: reveal_hidden doesn't take an amount"});
}

}  // namespace
}  // namespace quennor
