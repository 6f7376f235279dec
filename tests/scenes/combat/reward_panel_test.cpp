/*
 * Drives the reward panel by emitting its buttons' and cards' signals directly, then reads its
 * getters and the signals it sends back. Page collects those signals as strings in heard, so a
 * test can compare both what was announced and how often. Rewards are restored from JSON, which
 * fixes the number and order of the cards. A new show_reward call on the same panel replaces what
 * the last one showed.
 */
#include "scenes/combat/reward_panel.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "core/data/game_data.h"
#include "core/expedition/expedition_steady.h"
#include "core/rewards/card_reward.h"
#include "core/run_state.h"
#include "scenes/common/caption_button.h"
#include "scenes/combat/combat_layout.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/tooltip.h"
#include "scenes/common/ui_theme.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"

namespace quennor {

namespace {

// The panel over a full-screen table, with a reward of packaged cards.
struct Page {
    testing::HeadlessViewport viewport{false};
    const GameData& data = testing::packaged_data();
    // Must stay below data, which its initialiser reads: members are initialised in the order they
    // are declared.
    RunState run{*data.balance, *data.cards, "tester", {}, 1};
    RewardPanel* panel = nullptr;
    std::vector<std::string> heard;
    // {amount} is filled in when the panel is shown: 5 turns the caption into "Steady +5".
    ExpeditionSteady steady = ExpeditionSteady::from_dict(
        Json{{"title", "Steady yourself"}, {"rule", "Restore {amount} Sanity instead of taking a card."},
             {"caption", "Steady +{amount}"}, {"fight", 5}, {"elite", 8}});

    Page() {
        auto* screen = viewport.root().make_child<engine::Control>("Screen");
        // The theme goes on the screen before the panel is made, so the panel finds it in place
        // above it from the start.
        screen->set_theme(UiTheme::build());
        screen->set_rect({0, 0, 1280, 720});
        panel = screen->make_child<RewardPanel>();
        // The handlers capture this, so a Page must stay where it was built and not be copied or
        // moved.
        panel->taken.connect([this](int index) { heard.push_back("taken " + std::to_string(index)); });
        panel->skipped.connect([this]() { heard.emplace_back("skipped"); });
        panel->steadied.connect([this]() { heard.emplace_back("steadied"); });
        viewport.step();
    }
    // Offers the first cards of the database in its own order, so the choices are the same at each
    // call. The count must not exceed the number of packaged cards, since the index is not
    // checked. A count of 0 gives a reward with nothing to take.
    CardReward reward(int count) {
        Json choices = Json::array();
        for (int i = 0; i < count; ++i) {
            choices.push_back(data.cards->get_all()[static_cast<std::size_t>(i)]->id());
        }
        return *CardReward::restored(Json{{"choices", choices}, {"taken", false}}, run);
    }
};

}  // namespace

TEST(RewardPanelTest, NothingToTakeShowsContinueAlone) {
    Page page;
    EXPECT_FALSE(page.panel->is_visible());
    CardReward none = page.reward(0);
    // The line comes before the title. The empty title falls back to WON, and steadying stays
    // hidden although an amount of 5 is passed, because no card is offered.
    page.panel->show_reward(none, *page.data.cards, "It has passed.", "", &page.steady, 5);
    EXPECT_TRUE(page.panel->is_visible());
    EXPECT_EQ(page.panel->title_text(), RewardPanel::WON);
    EXPECT_EQ(page.panel->line_text(), "It has passed.");
    EXPECT_EQ(page.panel->instruction_text(), RewardPanel::NOTHING);
    EXPECT_TRUE(page.panel->offered().empty());
    EXPECT_FALSE(page.panel->take_button->is_visible());
    EXPECT_FALSE(page.panel->steady_button->is_visible()) << "no steadying without a card to give up";
    EXPECT_FALSE(page.panel->steady_offered());
    EXPECT_EQ(page.panel->skip_button->text(), "Continue");
    // The page is as tall as its words and Continue, no more, in the middle of the window.
    page.viewport.step();
    // Read after a step, so the layout has settled before the rectangles are compared.
    engine::Rect2 paper = page.panel->page().global_rect();
    engine::Rect2 button = page.panel->skip_button->global_rect();
    float padding = kit::pair("combat/reward/padding").y;
    // Only the page's own lower padding may lie below the button, with one pixel allowed for
    // rounding.
    EXPECT_LE(paper.end().y - button.end().y, padding + 1.0f) << "no empty page under Continue";
    // The same 1280 by 720 as the screen in Page; another size would move the expected middle.
    engine::Vec2 middle = CombatLayout(*ThemeTokens::shared(), 1280, 720).reward_rect().center();
    EXPECT_NEAR(paper.center().y, middle.y, 1.0f);
    EXPECT_NEAR(paper.center().x, middle.x, 1.0f);
    // Continue is the skip button under another caption, so the panel reports "skipped".
    page.panel->skip_button->pressed.emit();
    EXPECT_EQ(page.heard, std::vector<std::string>{"skipped"});
}

TEST(RewardPanelTest, TheSecondOfThreeTappedIsTaken) {
    Page page;
    CardReward three = page.reward(3);
    page.panel->show_reward(three, *page.data.cards, "", "The Wight");
    EXPECT_EQ(page.panel->title_text(), "The Wight");
    EXPECT_EQ(page.panel->instruction_text(), RewardPanel::INSTRUCTION);
    ASSERT_EQ(page.panel->offered().size(), 3U);
    EXPECT_TRUE(page.panel->take_button->is_disabled());
    // Measured before anything is chosen and compared after each choice, so the room for the
    // longest name must be reserved when the reward is shown.
    float width = page.panel->take_button->custom_minimum_size().x;

    // Emitting the signal directly goes past the disabled state, so the panel's own handler has to
    // refuse when nothing is chosen.
    page.panel->take_button->pressed.emit();
    EXPECT_TRUE(page.heard.empty()) << "Take with nothing chosen emits nothing";
    HandCardView* second = page.panel->offered()[1];
    // The signal carries the tapped view, from which the panel finds its place. Places count from
    // 0, so the second card is reported as "taken 1".
    second->tapped.emit(second);
    EXPECT_EQ(page.panel->chosen(), 1);
    EXPECT_TRUE(second->selected());
    EXPECT_FALSE(page.panel->offered()[0]->selected());
    EXPECT_FALSE(page.panel->take_button->is_disabled());
    EXPECT_EQ(page.panel->take_button->text(), "Take " + second->data()->name());
    EXPECT_EQ(page.panel->take_button->custom_minimum_size().x, width) << "Take keeps one width";
    second->tapped.emit(second);
    EXPECT_EQ(page.panel->chosen(), 1) << "a second tap keeps the choice";
    page.panel->take_button->pressed.emit();
    EXPECT_EQ(page.heard, std::vector<std::string>{"taken 1"});

    // The Take button fits the longest "Take %s".
    for (HandCardView* view : page.panel->offered()) {
        view->tapped.emit(view);
        EXPECT_LE(page.panel->take_button->fitted_width(), width) << view->data()->name();
    }

    // A second show while the first views are still being freed counts only the new ones.
    page.panel->show_reward(page.reward(2), *page.data.cards);
    // No step has run since the first show, so the three old views may still exist; the count must
    // be 2, not 5.
    ASSERT_EQ(page.panel->offered().size(), 2U);
    // -1 stands for no choice: the card chosen from the earlier reward is not carried over.
    EXPECT_EQ(page.panel->chosen(), -1);
    EXPECT_EQ(page.panel->title_text(), RewardPanel::WON);
}

TEST(RewardPanelTest, SteadiesOnlyForAnAmountAboveZero) {
    Page page;
    // Three cards and the steadying text are both given, so the amount of 0 is all that hides the
    // button.
    page.panel->show_reward(page.reward(3), *page.data.cards, "", "", &page.steady, 0);
    EXPECT_FALSE(page.panel->steady_button->is_visible());
    EXPECT_EQ(page.panel->steady_button->accessible_name(), "");

    // Shown again on the same panel with only the amount changed, which must bring the button back
    // with its texts filled in.
    page.panel->show_reward(page.reward(3), *page.data.cards, "", "", &page.steady, 5);
    EXPECT_TRUE(page.panel->steady_button->is_visible());
    EXPECT_EQ(page.panel->steady_button->text(), "Steady +5");
    EXPECT_EQ(page.panel->steady_title(), "Steady yourself");
    EXPECT_EQ(page.panel->steady_rule(), "Restore 5 Sanity instead of taking a card.");
    // Title and rule are joined by a full stop and a space, and the full stop that ends the rule
    // is left off.
    EXPECT_EQ(page.panel->steady_button->accessible_name(),
              "Steady yourself. Restore 5 Sanity instead of taking a card")
        << "one trailing full stop dropped";
    // One press is enough and needs no chosen card; the list also shows that neither "taken" nor
    // "skipped" was sent along with it.
    page.panel->steady_button->pressed.emit();
    EXPECT_EQ(page.heard, std::vector<std::string>{"steadied"});
}

}  // namespace quennor
