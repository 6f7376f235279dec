/*
 * Checks the file that says what each Madness card does during investigation: it brings an
 * illusion, which is a location card, or it has a misread text. The fixture loads the cards and
 * location decks and sets the madness_pool; load() then writes the entries to one file and
 * validates them against all three. The tests cover a clean load, a list that breaks many rules at
 * once, and the way one id used by two illusions is reported.
 */
#include "core/data/madness_investigation_database.h"

#include <gtest/gtest.h>

#include "core/data/balance_data.h"
#include "core/data/card_database.h"
#include "core/data/card_validator.h"
#include "core/data/location_database.h"
#include "core/data/madness_investigation_validator.h"
#include "tests/support/content_root.h"

namespace quennor {
namespace {

using testing::ContentRoot;

class MadnessInvestigationTest : public ::testing::Test {
protected:
    MadnessInvestigationTest() : _root({"il_art", "loc_art", "enemy_acolyte", "enemy_keeper"}, {"amb_water"}) {
        _root.copy_fixture("content_cards", "data/cards");
        _root.copy_fixture("locations/valid", "data/locations");
        (void)_cards.load_directory(files::packaged("data/cards"), CardValidator());
        (void)_locations.load_directory(files::packaged("data/locations"), &_cards);
        // Both cards need an entry in the loaded file, or the pool itself gets an issue. Tests
        // that expect no such issue therefore give an entry for each of the two.
        _balance.madness_pool = {"m_dread", "m_echo"};
    }
    Issues load(const std::string& effects) {
        auto path = _root.write("data/madness/madness_investigation.json", R"({"effects": [)" + effects + "]}");
        return _madness.load_file(path, &_cards, &_balance, &_locations, MadnessInvestigationValidator());
    }

    ContentRoot _root;
    CardDatabase _cards;
    LocationDatabase _locations;
    BalanceData _balance;
    MadnessInvestigationDatabase _madness;
};

// fields follows met_text and must start with a comma. A key that is already written here, such as
// text, can be given again through it, and the later value counts.
std::string illusion(const std::string& id, const std::string& look, const std::string& fields = "") {
    return R"({"id": ")" + id + R"(", "name": "I", "type": "illusion", "text": "t", "art_id": "il_art", "looks_like": ")" +
           look + R"(", "met_text": "m")" + fields + "}";
}

TEST_F(MadnessInvestigationTest, IllusionAndMisreadEntries) {
    ASSERT_TRUE(load(R"({"card_id": "m_dread", "illusion": )" + illusion("il_face", "clue", R"(, "skim_clues": 1, "study_clues": 1)") +
                     R"(}, {"card_id": "m_echo", "misread_text": "Wrong."})").empty());
    EXPECT_EQ(_madness.size(), 2u);
    // An entry with an illusion isn't a misread one; the entry for m_echo, with misread_text
    // alone, is. Only the first adds to illusions(), so two effects give one illusion.
    EXPECT_FALSE(_madness.get_effect("m_dread")->is_misread());
    EXPECT_TRUE(_madness.get_effect("m_echo")->is_misread());
    // c_brace is a card in the fixtures but has no entry here, and the lookup answers with null.
    EXPECT_EQ(_madness.get_effect("c_brace"), nullptr);
    ASSERT_EQ(_madness.illusions().size(), 1u);
    EXPECT_EQ(_madness.illusions()[0]->id, "il_face");
    EXPECT_EQ(_madness.illusions()[0]->type, LocationCardData::Type::ILLUSION);
}

TEST_F(MadnessInvestigationTest, RuleIssues) {
    // Entry 0 has a field that a clue look can't have, and study 1 below skim 2. Entry 1 repeats
    // both the card and the illusion id. Entry 2 names a card that isn't Madness and takes the id
    // of a location card. Entry 3 names no known card. m_dread counts as covered in spite of its
    // issues, so only m_echo is missing from the pool check, which comes last.
    auto issues = load(R"({"card_id": "m_dread", "illusion": )" + illusion("il_a", "clue", R"(, "face_sanity": 1, "skim_clues": 2, "study_clues": 1)") +
                       R"(}, {"card_id": "m_dread", "illusion": )" + illusion("il_a", "horror", R"(, "study_sanity": 1)") +
                       R"(}, {"card_id": "c_brace", "illusion": )" + illusion("ferry_log", "horror", R"(, "text": ")" + std::string(81, 'x') + "\"") +
                       R"(}, {"card_id": "c_gone"})");
    // The third illusion gives its text twice: the long one, the last, is kept and checked.
    EXPECT_EQ(testing::described(issues),
              (std::vector<std::string>{
                  "W data/madness/madness_investigation.json: the key \"text\" is repeated at line 1; the last value is kept",
                  "E data/madness/madness_investigation.json: effects[0].illusion.face_sanity: an illusion that looks like a clue has no face_sanity",
                  "E data/madness/madness_investigation.json: effects[0].illusion.study_clues: 1 is below skim_clues 2",
                  "E data/madness/madness_investigation.json: effects[1].card_id: \"m_dread\" already has an entry (effects[0])",
                  "E data/madness/madness_investigation.json: effects[1].illusion.id: \"il_a\" is used twice",
                  "E data/madness/madness_investigation.json: effects[1].illusion.study_sanity: an illusion that looks like a horror has no study_sanity",
                  "E data/madness/madness_investigation.json: effects[2].card_id: \"c_brace\" is not a Madness card",
                  "E data/madness/madness_investigation.json: effects[2].illusion.id: \"ferry_log\" is already a location card",
                  "W data/madness/madness_investigation.json: effects[2].illusion.text: text is 81 characters; keep it under 80 for phone readability",
                  "E data/madness/madness_investigation.json: effects[3].card_id: \"c_gone\" does not match any card",
                  "E data/madness/madness_investigation.json: effects: \"m_echo\" is in the madness_pool but has no entry"}));
    // The errors keep every entry out, and no illusion is left either.
    EXPECT_EQ(_madness.size(), 0u);
    EXPECT_TRUE(_madness.illusions().empty());
}

TEST_F(MadnessInvestigationTest, TwoIllusionsWithOneIdAreToldOnceEach) {
    struct Case {
        const char* id;
        std::vector<std::string> expected;
    };
    const std::string at = "E data/madness/madness_investigation.json: effects[";
    const Case cases[] = {
        // Also a location card's id, which only the first use is told of.
        {"ferry_log",
         {at + "0].illusion.id: \"ferry_log\" is already a location card", at + "1].illusion.id: \"ferry_log\" is used twice"}},
        // An id the schema refuses is checked no further.
        {"Face",
         {at + "0].illusion.id: \"Face\" does not match pattern ^[a-z0-9_]+$",
          at + "1].illusion.id: \"Face\" does not match pattern ^[a-z0-9_]+$"}},
    };
    for (const auto& c : cases) {
        // Each illusion belongs to a different card of the pool, so neither a repeated card nor a
        // missing entry adds an issue, and the expected lines are about the id alone. For
        // ferry_log that is one line per use; for Face the pattern issue stands in place of the
        // repeat.
        auto issues = load(R"({"card_id": "m_dread", "illusion": )" + illusion(c.id, "clue") +
                           R"(}, {"card_id": "m_echo", "illusion": )" + illusion(c.id, "clue") + "}");
        EXPECT_EQ(testing::described(issues), c.expected) << c.id;
    }
}

}  // namespace
}  // namespace quennor
