/*
 * Exercises the health bar, the intent placard and the status chip, each made under a headless
 * viewport's root and read back through its getters right after a show call. One widget is usually
 * shown several inputs in a row, so a value left over from an earlier input fails the next check.
 * Expected colours and chip heights are looked up in the kit tokens instead of being written out,
 * so the checks follow the tokens. The last test edits a token first and then reads the captured
 * log.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/data/intent_data.h"
#include "platform/log.h"
#include "scenes/combat/health_bar.h"
#include "scenes/combat/intent_view.h"
#include "scenes/combat/status_chip.h"
#include "scenes/common/combat_text.h"
#include "scenes/common/ink_seal.h"
#include "scenes/common/kit_tokens.h"
#include "tests/scenes/common/kit_fixture.h"
#include "tests/support/headless_viewport.h"

namespace quennor {

namespace {

// Gives each intent the same status and card id whatever its type, so the view has to pick by type
// the fields that matter. An empty word leaves the view to find its own: ATTACK reads "Attack".
IntentData intent(IntentData::Type type, int amount, std::string word = "") {
    IntentData made;
    made.type = type;
    made.amount = amount;
    made.word = std::move(word);
    // Set on attacks too, where it must not show: only APPLY_STATUS turns "exposed" into the word
    // "Exposed".
    made.status = "exposed";
    made.card_id = "m_one";
    return made;
}

}  // namespace

// With 10 of 20 health and a bite of 4, the fill ends at 10/20 = 0.5 and the bite covers (10 -
// 4)/20 = 0.3 up to that fill. The ink proper ends where the bite begins.
TEST(HealthBarTest, InkShowsWhatIsLeftAfterTheBite) {
    testing::HeadlessViewport viewport(false);
    auto* bar = viewport.root().make_child<HealthBar>();
    bar->set_size({200, HealthBar::HEIGHT});
    bar->show_health(10, 20, 4);
    EXPECT_FLOAT_EQ(bar->fill_fraction(), 0.5f);
    EXPECT_TRUE(bar->bite_hatched());
    EXPECT_FLOAT_EQ(bar->bite_range().first, 0.3f);
    EXPECT_FLOAT_EQ(bar->bite_range().second, 0.5f);
    EXPECT_EQ(bar->tick_fractions(), (std::vector<float>{0.2f, 0.4f, 0.6f, 0.8f}));
    // The tick at 0.2 lies over the ink (paper-coloured); the others over hatch or track (ink).
    EXPECT_TRUE(bar->tick_on_ink(0.2f));
    // 0.4 falls inside the bite from 0.3 to 0.5, while 0.6 and 0.8 lie past the fill.
    for (float fraction : {0.4f, 0.6f, 0.8f}) {
        EXPECT_FALSE(bar->tick_on_ink(fraction)) << fraction;
    }

    // The first three numbers go into show_health; the kept ones are what the getters must return
    // after clamping.
    struct Case {
        int health, maximum, bite;
        int kept_health, kept_maximum, kept_bite;
    };
    // Health -3 becomes 0, and a maximum of 0 becomes 1, which keeps health divided by maximum
    // defined. A bite of 9 on 5 health is cut to 5, and a bite of -2 becomes 0.
    for (Case c : {Case{-3, 0, 0, 0, 1, 0}, Case{5, 10, 9, 5, 10, 5}, Case{5, 10, -2, 5, 10, 0}}) {
        bar->show_health(c.health, c.maximum, c.bite);
        EXPECT_EQ(bar->health(), c.kept_health);
        EXPECT_EQ(bar->max_health(), c.kept_maximum);
        EXPECT_EQ(bar->bite(), c.kept_bite);
    }
    // A bite beyond the health takes all the ink.
    bar->show_health(5, 10, 9);
    // The bite is cut to the 5 health there is, so the ink is (5 - 5)/10 = 0, while the bite still
    // ends at the fill, 5/10 = 0.5.
    EXPECT_FLOAT_EQ(bar->ink_fraction(), 0.0f);
    EXPECT_FLOAT_EQ(bar->bite_range().second, 0.5f);
}

TEST(IntentViewTest, ShowsEachKindsIconNumberAndWord) {
    testing::HeadlessViewport viewport(false);
    auto* placard = viewport.root().make_child<IntentView>();
    EXPECT_FALSE(placard->is_visible());
    struct Case {
        IntentData intent;
        const char* icon;
        const char* number;
        const char* word;
        bool damaging;
    };
    // ADD_CARD carries an amount of 1 and still shows no number. The last row repeats ATTACK with
    // a word of its own, which replaces the default "Attack".
    const Case cases[] = {
        {intent(IntentData::Type::ATTACK, 8), "icon_atk_physical", "8", "Attack", true},
        {intent(IntentData::Type::HORROR, 5), "icon_atk_horror", "5", "Horror", true},
        {intent(IntentData::Type::BLOCK, 6), "icon_block", "6", "Block", false},
        {intent(IntentData::Type::APPLY_STATUS, 2), "intent_afflict", "2", "Exposed", false},
        {intent(IntentData::Type::ADD_CARD, 1), "icon_madness", "", "Card", false},
        {intent(IntentData::Type::SUMMON, 0), "mark_summoned", "", "Summon", false},
        {intent(IntentData::Type::ATTACK, 3, "Lunge"), "icon_atk_physical", "3", "Lunge", true},
    };
    for (const Case& c : cases) {
        // The same placard goes through all the rows, so the "2" of the status row has to be
        // cleared for the card row after it.
        placard->show_intent(&c.intent);
        EXPECT_TRUE(placard->is_visible());
        EXPECT_EQ(placard->icon_name(), c.icon);
        EXPECT_EQ(placard->number_text(), c.number);
        EXPECT_EQ(placard->word_text(), c.word);
        EXPECT_EQ(placard->is_damaging(), c.damaging) << c.word;
        // A damaging intent draws two rules, any other one.
        EXPECT_EQ(placard->rule_insets().size(), c.damaging ? 2U : 1U) << c.word;
    }
    // Null is a valid argument and means there is no intent to show.
    placard->show_intent(nullptr);
    EXPECT_FALSE(placard->is_visible());
}

// A reservation sizes the placard for the widest intent it is given, with two digits as the floor
// for the number. Nothing has to be shown first: the minimum size is read straight after reserve.
TEST(IntentViewTest, ReservesTheWidestIntentAndAtLeastTwoDigits) {
    testing::HeadlessViewport viewport(false);
    auto* placard = viewport.root().make_child<IntentView>();
    int px = IntentView::word_px();
    // The word is left empty so that the two digits are what is compared.
    float two_digits = IntentView::placard_width("88", "", px);
    placard->reserve({intent(IntentData::Type::BLOCK, 3)});
    EXPECT_GE(placard->combined_minimum_size().x, two_digits) << "one digit still reserves two";
    // Of 3 and 153 the wider number decides, together with the type's default word. Both sides
    // come from placard_width, so exact equality holds.
    placard->reserve({intent(IntentData::Type::ATTACK, 3), intent(IntentData::Type::ATTACK, 153)});
    EXPECT_EQ(placard->combined_minimum_size().x, IntentView::placard_width("153", "Attack", px));
    // Shows that three digits really need more than the two-digit floor, so the check above is not
    // met by the floor alone.
    EXPECT_GT(IntentView::placard_width("153", "", px), two_digits);

    // The compact form ignores a reservation and keeps the icon's own colours.
    auto* compact = viewport.root().make_child<IntentView>(true);
    compact->reserve({intent(IntentData::Type::ATTACK, 153)});
    EXPECT_EQ(compact->custom_minimum_size().x, 0.0f);
    EXPECT_EQ(compact->word_text(), "");
}

// The rule colour depends on the intent until acting is set; the acting colours then replace rule,
// fill, text and caption together. Clearing the flag brings the resting fill back without another
// show_intent.
TEST(IntentViewTest, ActingSwitchesAllFourColours) {
    testing::HeadlessViewport viewport(false);
    auto* placard = viewport.root().make_child<IntentView>();
    IntentData attack = intent(IntentData::Type::ATTACK, 8);
    placard->show_intent(&attack);
    EXPECT_EQ(placard->rule_colour(), kit::colour_at("placard/rule_damaging"));
    IntentData block = intent(IntentData::Type::BLOCK, 4);
    placard->show_intent(&block);
    EXPECT_EQ(placard->rule_colour(), kit::colour_at("placard/rule_other").with_alpha(kit::measure("placard/rule_other_alpha")));
    // Set while the block is still shown, so the acting rule has to win over the faded rule of a
    // harmless intent.
    placard->set_acting(true);
    EXPECT_EQ(placard->rule_colour(), kit::colour_at("placard/acting/rule"));
    EXPECT_EQ(placard->fill_colour(), kit::colour_at("placard/acting/fill"));
    EXPECT_EQ(placard->text_colour(), kit::colour_at("placard/acting/text"));
    EXPECT_EQ(placard->caption_colour(), kit::colour_at("placard/acting/caption"));
    placard->set_acting(false);
    EXPECT_EQ(placard->fill_colour(), kit::colour_at("placard/fill"));

    // The outline hangs its pointer below the middle of the bottom edge.
    std::vector<engine::Vec2> outline = IntentView::outline({10, 20, 100, 40});
    // An assertion, because point 6 is read next. For a box at (10, 20) sized 100 by 40, that
    // point is the pointer's tip: x = 10 + 100/2 = 60, y = 20 + 40 plus the pointer's height.
    ASSERT_EQ(outline.size(), 11U);
    engine::Vec2 pointer = kit::pair("placard/pointer");
    EXPECT_EQ(outline[6], (engine::Vec2{60, 20 + 40 + pointer.y}));
}

// Passing false as the third argument of show_status puts the chip on the player's side, and false
// as the fourth drops the name. The enemy's chip shows no name even with both left at their
// defaults.
TEST(StatusChipTest, InvertsADebuffOnEnemiesOnly) {
    testing::HeadlessViewport viewport(false);
    auto* enemy_chip = viewport.root().make_child<StatusChip>();
    enemy_chip->show_status("exposed", 2);
    EXPECT_TRUE(enemy_chip->is_inverted());
    EXPECT_TRUE(enemy_chip->seal().inverted());
    EXPECT_FALSE(enemy_chip->name_shown());
    EXPECT_EQ(enemy_chip->count_text(), "2");
    EXPECT_EQ(enemy_chip->icon_name(), "status_exposed");
    EXPECT_EQ(enemy_chip->combined_minimum_size().y, kit::measure("status_chip_height"));

    auto* player_chip = viewport.root().make_child<StatusChip>();
    player_chip->show_status("exposed", 2, false);
    EXPECT_FALSE(player_chip->is_inverted());
    EXPECT_TRUE(player_chip->name_shown());
    EXPECT_EQ(player_chip->name_text(), "Exposed");
    // Kept to compare with the next call, which differs only in dropping the name. No viewport
    // step lies between them, so show_status itself must update the size.
    float named = player_chip->size().x;
    player_chip->show_status("exposed", 2, false, false);
    EXPECT_LT(player_chip->size().x, named) << "the chip reports its new size at once";
    // Not the token checked for the enemy's chip, which is "status_chip_height" without the
    // "combat/" prefix.
    EXPECT_EQ(player_chip->combined_minimum_size().y, kit::measure("combat/status_chip_height"));

    // One status always leans the same way on one side.
    player_chip->show_status("warded", 1, false);
    float tilt = player_chip->tilt_degrees();
    // Another status comes in between and "warded" returns with 3 instead of 1, so the tilt may
    // depend neither on the count nor on what was shown before.
    player_chip->show_status("exposed", 1, false);
    player_chip->show_status("warded", 3, false);
    EXPECT_EQ(player_chip->tilt_degrees(), tilt);
}

// The sections are one heading followed by one entry for each hidden status, so one status gives 2
// sections and three give 4. The heading's noun follows the number.
TEST(StatusChipTest, CountChipListsTheHiddenStatuses) {
    testing::HeadlessViewport viewport(false);
    auto* chip = viewport.root().make_child<StatusChip>();
    chip->show_more({{"exposed", 2}});
    EXPECT_TRUE(chip->is_count_chip());
    EXPECT_EQ(chip->count_text(), "+1");
    EXPECT_EQ(chip->icon_name(), "");
    ASSERT_EQ(chip->sections().size(), 2U);
    EXPECT_EQ(chip->sections()[0].title, "1 more status");

    chip->show_more({{"exposed", 2}, {"warded", 1}, {"marked", 3}});
    EXPECT_EQ(chip->count_text(), "+3");
    std::vector<TooltipSection> sections = chip->sections();
    ASSERT_EQ(sections.size(), 4U);
    EXPECT_EQ(sections[0].title, "3 more statuses");
    EXPECT_EQ(sections[1].title, CombatText::status_section("exposed", 2).title);
    // Entries keep the order of the list, shifted by the heading: the third status is section 3.
    EXPECT_EQ(sections[3].title, CombatText::status_section("marked", 3).title);
    // Stands outside the viewport's tree and serves only as a reference: the empty id on the
    // player's side gives the tilt to compare with.
    StatusChip plain;
    plain.show_status("", 0, false, false);
    EXPECT_EQ(chip->tilt_degrees(), plain.tilt_degrees()) << "the count chip leans like the empty id";

    // Going back to a single status must drop the hidden list as well, which the one remaining
    // section shows.
    chip->show_status("exposed", 1);
    EXPECT_FALSE(chip->is_count_chip());
    ASSERT_EQ(chip->sections().size(), 1U);
}

// An empty tilt list would divide by zero: no tilt, one line.
TEST(StatusChipTest, AnEmptyTiltListGivesNoTilt) {
    // The edited tokens and the log capture both come before the chip, so the empty list is in
    // place when the tilt is chosen and the report is caught whenever it is written.
    testing::KitTokens tokens([](Json& doc) { doc["components"]["status_slip"]["enemy_tilts"] = Json::array(); });
    log::Capture capture;
    testing::HeadlessViewport viewport(false);
    auto* chip = viewport.root().make_child<StatusChip>();
    chip->show_status("exposed", 1);
    EXPECT_EQ(chip->tilt_degrees(), 0.0f);
    bool reported = false;
    // Looks for the line anywhere in the captured output and does not count it, so other log lines
    // do not fail the test.
    for (const std::string& line : capture.err()) {
        reported = reported || line == "theme tokens: malformed components/status_slip/enemy_tilts";
    }
    EXPECT_TRUE(reported);
}

}  // namespace quennor
