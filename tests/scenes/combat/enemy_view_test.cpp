/*
 * Checks the plate that shows one enemy in a fight: its name, intent, block, heat, statuses,
 * pattern slip, tooltips and pointer input. Each test turns a small JSON record into an Enemy, and
 * Plates::plate() has it choose an intent before binding a view to it. The tests then change the
 * enemy itself and read the plate, often with no frame in between, so the view has to follow the
 * enemy's own changes. Where a test needs positions on the screen, it steps the viewport first so
 * that the layout is done.
 */
#include "scenes/combat/enemy_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/cards/card_instance.h"
#include "core/combat/enemy.h"
#include "core/rng.h"
#include "engine/label.h"
#include "engine/panel_container.h"
#include "scenes/combat/block_shield.h"
#include "scenes/combat/intent_view.h"
#include "scenes/combat/status_chip.h"
#include "scenes/common/card_art.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/tooltip.h"
#include "scenes/common/ui_theme.h"
#include "tests/support/headless_viewport.h"

namespace quennor {

namespace {

// Enemy records kept for the process (an enemy keeps a pointer to its record).
const EnemyData& record(const std::string& name, const std::string& fields) {
    // The records are held through pointers, so growth of the vector does not move them and
    // references handed out earlier stay valid.
    static std::vector<std::unique_ptr<EnemyData>> kept;
    Json data = Json::parse(fields);
    // These three fields are overwritten whatever the JSON says, while max_health is only filled
    // in when absent. The Health of 30 that tests rely on comes from there.
    data["id"] = name;
    data["name"] = name;
    data["art_id"] = "";
    if (!data.contains("max_health")) {
        data["max_health"] = 30;
    }
    kept.push_back(std::make_unique<EnemyData>(EnemyData::from_dict(data)));
    return *kept.back();
}

// Three intents in a fixed order, so a test knows which one is showing from how often
// choose_intent() was called: once gives the attack, twice the block.
const char* const CYCLE = R"({"intent_order": "sequence", "intents": [
    {"type": "attack", "amount": 5}, {"type": "block", "amount": 4}, {"type": "horror", "amount": 3}]})";

struct Plates {
    testing::HeadlessViewport viewport{false};
    engine::Control* screen = nullptr;
    // One generator with a fixed seed serves all plates of a test, so weighted choices repeat from
    // run to run.
    Rng rng{7};

    Plates() {
        screen = viewport.root().make_child<engine::Control>("Screen");
        screen->set_theme(UiTheme::build());
        screen->set_rect({0, 0, 1280, 720});
    }
    EnemyView* plate(const EnemyRef& enemy, bool pattern = false) {
        auto* view = screen->make_child<EnemyView>();
        view->set_rect({300, 40, 200, 250});
        // The intent is chosen before setup() so that the plate has one to show. An enemy whose
        // intent was already chosen moves on to its next one here.
        enemy->choose_intent(rng);
        view->setup(enemy, pattern);
        return view;
    }
};

}  // namespace

TEST(EnemyViewTest, ShowsTheEpithetOnFullPlatesOnly) {
    Plates p;
    auto full = std::make_shared<Enemy>(record("Grief Shape, the Unmourned, Twice", CYCLE));
    EnemyView* plate = p.plate(full);
    // The name splits at its first comma only, so the second comma stays inside the epithet, while
    // name_text() keeps the whole.
    EXPECT_EQ(plate->name_label().text(), "Grief Shape");
    EXPECT_EQ(plate->epithet_label().text(), "the Unmourned, Twice");
    EXPECT_TRUE(plate->epithet_label().is_visible());
    EXPECT_EQ(plate->name_text(), "Grief Shape, the Unmourned, Twice");
    EXPECT_EQ(plate->accessible_name(), "Intends: Attack 5");

    auto small = std::make_shared<Enemy>(record("Lamp Moth, Kindled", CYCLE));
    // Set before the plate is built, since that is when the test expects the small form: no
    // epithet, no art and a lower minimum height.
    small->set_summoned(true);
    EnemyView* summoned = p.plate(small);
    EXPECT_TRUE(summoned->is_small());
    EXPECT_FALSE(summoned->epithet_label().is_visible());
    EXPECT_FALSE(summoned->art().is_visible());
    EXPECT_LT(summoned->combined_minimum_size().y, plate->combined_minimum_size().y);

    auto plain = std::make_shared<Enemy>(record("Wight", CYCLE));
    EXPECT_FALSE(p.plate(plain)->epithet_label().is_visible());
}

TEST(EnemyViewTest, ShowsBlockAndHeatOnlyWhileThereIsSome) {
    Plates p;
    auto enemy = std::make_shared<Enemy>(record("Hound", R"({"intent_order": "sequence", "heat": {"per_turn": 1, "per_hit": 1},
        "intents": [{"type": "attack", "amount": 7}]})"));
    EnemyView* plate = p.plate(enemy);
    EXPECT_FALSE(plate->block_shield->is_visible());
    EXPECT_FALSE(plate->heat_tag().is_visible());
    // An enemy with heat keeps a placard wide enough for its attack plus the most heat.
    EXPECT_GE(plate->intent_view->combined_minimum_size().x,
              IntentView::placard_width(std::to_string(7 + Enemy::MAX_HEAT), "Attack", IntentView::word_px()));

    // The plate is not set up again and no frame is run: the shield has to appear from the enemy's
    // change alone.
    enemy->gain_block(12);
    EXPECT_TRUE(plate->block_shield->is_visible());
    EXPECT_EQ(plate->block_shield->number().text(), "12");
    EXPECT_EQ(plate->block_words(), "Block 12\nIt is lost before Health, and clears when the enemy next acts.");
    for (int i = 0; i < 3; ++i) {
        enemy->heat_up();
    }
    EXPECT_TRUE(plate->heat_tag().is_visible());
    EXPECT_EQ(plate->heat_text(), "Heat 3");
    EXPECT_EQ(plate->health_label().text(), "30");
    EXPECT_EQ(plate->maximum_label().text(), "/30");
}

TEST(EnemyViewTest, PatternSlipsListTheCycleOrTheOdds) {
    Plates p;
    auto cycle = std::make_shared<Enemy>(record("Chorister", CYCLE));
    // With the choice inside plate() this is the second one, which puts the cycle on its block
    // rather than its attack.
    cycle->choose_intent(p.rng);
    EnemyView* plate = p.plate(cycle, true);
    ASSERT_EQ(cycle->intent()->type, IntentData::Type::BLOCK) << "the placard shows B";
    EXPECT_EQ(plate->slip_prefix(), "Then:");
    // The slip leaves out the intent on the placard and goes on from it: after the block comes the
    // horror, then round to the attack, so two cells for a cycle of three.
    std::vector<EnemyView::Cell> cells = plate->slip_cells();
    ASSERT_EQ(cells.size(), 2U);
    EXPECT_EQ(cells[0].mark, "\u203a");
    EXPECT_EQ(cells[0].icon, "icon_atk_horror");
    EXPECT_EQ(cells[1].icon, "icon_atk_physical");
    EXPECT_EQ(cells[1].number, "5");
    EXPECT_TRUE(plate->pattern_visible());

    auto one = std::make_shared<Enemy>(record("Bell", R"({"intent_order": "sequence", "intents": [{"type": "attack", "amount": 2}]})"));
    EnemyView* single = p.plate(one, true);
    // Leaving out the current intent would empty the slip here, so a cycle of one lists it after
    // all.
    ASSERT_EQ(single->slip_cells().size(), 1U) << "a cycle of one keeps its intent";

    // Odds are each weight over the sum: 1 of 1 + 3 gives "1 in 4" and 3 gives "3 in 4". Both
    // intents are listed whichever was drawn, so the draw does not matter.
    auto weighted = std::make_shared<Enemy>(record("Eel", R"({"intent_order": "weighted", "intents": [
        {"type": "attack", "amount": 6, "weight": 1}, {"type": "horror", "amount": 4, "weight": 3}]})"));
    EnemyView* odds = p.plate(weighted, true);
    EXPECT_EQ(odds->slip_prefix(), "One\nof:");
    cells = odds->slip_cells();
    ASSERT_EQ(cells.size(), 2U);
    EXPECT_EQ(cells[0].mark, "");
    EXPECT_EQ(cells[0].odds, "1 in 4");
    EXPECT_EQ(cells[1].odds, "3 in 4");

    auto unprepared = std::make_shared<Enemy>(record("Silt", CYCLE));
    // Without the pattern flag the slip stays hidden, even though the enemy has a cycle to list.
    EXPECT_FALSE(p.plate(unprepared, false)->pattern_slip().is_visible());
}

TEST(EnemyViewTest, DeathClosesTooltipsAndHidesThePlateInPlace) {
    Plates p;
    auto enemy = std::make_shared<Enemy>(record("Reed Wight", CYCLE));
    EnemyView* plate = p.plate(enemy);
    enemy->apply_status("exposed", 2);
    ASSERT_EQ(plate->chips().size(), 1U);
    EXPECT_TRUE(plate->chips()[0]->is_inverted());
    EXPECT_EQ(plate->statuses_text(), "Exposed 2");
    int dismissed = 0;
    plate->details_dismissed.connect([&dismissed](EnemyView*) { ++dismissed; });
    p.viewport.step();
    plate->block_tooltip->open_by_hover();
    p.viewport.step();
    // The tooltip has to be open first, or the check that death closes it would pass without
    // proving anything.
    ASSERT_TRUE(plate->block_tooltip->is_open());
    // Details may have been dismissed before this point, so only a rise in the count after the
    // death is tested.
    int before = dismissed;
    engine::Rect2 place = plate->rect();

    // Far more than the 30 Health of the record, so the enemy dies. The checks follow without a
    // step, so the plate must react within this call.
    enemy->take_damage(999);
    EXPECT_FALSE(plate->block_tooltip->is_open());
    EXPECT_GT(dismissed, before);
    EXPECT_FALSE(plate->is_shown());
    // The plate is made transparent and deaf to the pointer instead of being taken out of the
    // layout, which is why its rectangle stays the same.
    EXPECT_EQ(plate->modulate().a, 0.0f);
    EXPECT_EQ(plate->rect(), place) << "its neighbours do not move";
    EXPECT_EQ(plate->mouse_filter(), engine::PointerFilter::IGNORE);
}

TEST(EnemyViewTest, TapsAndDropsOnItsPartsCountAsOnThePlate) {
    Plates p;
    auto enemy = std::make_shared<Enemy>(record("Hound", CYCLE));
    EnemyView* plate = p.plate(enemy);
    // The block brings up the shield, which is the part that the drop below is aimed at.
    enemy->gain_block(3);
    int taps = 0;
    std::vector<engine::Vec2> hovered;
    std::vector<CardRef> dropped;
    plate->tapped.connect([&taps](EnemyView*) { ++taps; });
    plate->drag_hovered.connect([&hovered](EnemyView*, engine::Vec2 at) { hovered.push_back(at); });
    plate->card_dropped.connect([&dropped](EnemyView*, CardRef card, engine::Vec2) { dropped.push_back(card); });
    // The frames lay the plate out; the click positions below are read from its global rectangles.
    p.viewport.step(2);
    engine::Vec2 on_placard = plate->intent_view->global_rect().center();
    p.viewport.click(on_placard);
    p.viewport.step();
    engine::Vec2 on_mount = plate->mount_rect().center();
    p.viewport.click(on_mount);
    p.viewport.step();
    EXPECT_EQ(taps, 2);

    auto card = std::make_shared<CardInstance>(1, "strike", false);
    // The payload is matched by its type inside the std::any: a HandCardDrag is taken, a plain int
    // is refused.
    std::any payload = HandCardDrag{card};
    // can_drop() and drop() take a point in the shield's own coordinates, so half its size is its
    // centre.
    engine::Vec2 local = plate->block_shield->size() / 2.0f;
    EXPECT_TRUE(plate->block_shield->can_drop(local, payload));
    EXPECT_FALSE(plate->block_shield->can_drop(local, std::any(7))) << "only a hand card";
    plate->block_shield->drop(local, payload);
    ASSERT_EQ(dropped.size(), 1U);
    EXPECT_EQ(dropped[0], card);
    // Out of two can_drop() calls and one drop(), only the accepted can_drop() reports a hover.
    ASSERT_EQ(hovered.size(), 1U);
    // The plate reports the point in global coordinates: the local centre of the shield comes out
    // as the centre of its global rectangle.
    EXPECT_NEAR(hovered[0].x, plate->block_shield->global_rect().center().x, 0.5f);

    enemy->take_damage(999);
    // The point lies well within the 200 by 250 plate, so the refusal comes from the enemy's death
    // and not from the position.
    EXPECT_FALSE(plate->can_drop({10, 10}, payload)) << "a dead enemy takes no drops";
}

TEST(EnemyViewTest, APartTooltipOpeningFirstKeepsThePlatesOwnPressAndDetails) {
    Plates p;
    auto enemy = std::make_shared<Enemy>(record("Eel", CYCLE));
    EnemyView* plate = p.plate(enemy);
    std::vector<std::string> heard;
    plate->tapped.connect([&heard](EnemyView*) { heard.emplace_back("tap"); });
    plate->details_requested.connect(
        [&heard](EnemyView*, bool modal) { heard.emplace_back(modal ? "details modal" : "details"); });
    p.viewport.step(2);
    engine::Vec2 on_placard = plate->intent_view->global_rect().center();
    p.viewport.touch(0, on_placard, true);
    // The finger stays down long enough to count as a long press, which opens the tooltip of the
    // touched part.
    p.viewport.step(40);
    EXPECT_TRUE(plate->intent_tooltip->is_open());
    p.viewport.touch(0, on_placard, false);
    p.viewport.step(2);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "tap"), 0) << "a long press ends in no tap";
    // The part's tooltip has answered the long press, so the plate must not open its own modal
    // details over it as well.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "details modal"), 0);
}

TEST(EnemyViewTest, ALongNameShrinksToTheTextFloorThenEndsInAnEllipsis) {
    Plates p;
    // There is no comma in this name, so none of it can move to the epithet and all of it has to
    // fit the name label.
    auto enemy = std::make_shared<Enemy>(
        record("The Very Long and Altogether Unpronounceable Drowned Thing", CYCLE));
    EnemyView* plate = p.plate(enemy);
    p.viewport.step();
    // The floor is read from the theme tokens, so a change of the smallest text size does not
    // break the test.
    int floor = ThemeTokens::shared()->text_floor();
    EXPECT_EQ(plate->name_label().theme_font_size(), floor);
    std::vector<std::string> shown = plate->name_label().shown_lines();
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown[0].ends_with("\u2026"));
}

TEST(EnemyViewTest, AnUntargetableEnemyCarriesTheNote) {
    Plates p;
    // A summon carries no amount, so the number on the placard is empty and the accessible name
    // ends after the verb, unlike "Attack 5".
    auto ghost = std::make_shared<Enemy>(record("Veil", R"({"intent_order": "sequence", "untargetable": true,
        "intents": [{"type": "summon", "enemy_id": "x", "max_alive": 1}]})"));
    EnemyView* plate = p.plate(ghost);
    EXPECT_TRUE(plate->note_label().is_visible());
    EXPECT_EQ(plate->note_label().text(), "Can't be targeted");
    EXPECT_EQ(plate->accessible_name(), "Intends: Summon");
    EXPECT_EQ(plate->intent_view->number_text(), "");
}

}  // namespace quennor
