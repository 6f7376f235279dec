/*
 * Drives a real MapScreen over a seeded expedition run in a headless viewport, through mouse,
 * touch, wheel and keys as well as direct calls. Tests read the outcome from three places: the
 * screen's parts, the run's ExpeditionState, which the screen changes when a station is chosen,
 * and the save file in a temporary folder. Input takes effect as the viewport is stepped, so steps
 * stand between an event and its check. Since setup itself saves, a test that wants to prove a
 * later save deletes the file first.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/data/game_data.h"
#include "core/data/story_data.h"
#include "core/expedition/expedition_content.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_database.h"
#include "core/expedition/expedition_state.h"
#include "core/story/story_runner.h"
#include "engine/key.h"
#include "platform/hash.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/hud.h"
#include "scenes/common/stat_plaque.h"
#include "scenes/expedition/expedition_screens.h"
#include "scenes/expedition/map_screen_parts.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/random_walk.h"
#include "tests/support/save_states.h"
#include "tests/support/temp_dir.h"

namespace quennor {

using engine::Vec2;
using Runner = std::shared_ptr<StoryRunner>;

namespace {

// Starts the first packaged expedition with everything unlocked, and takes ownership of the
// runner. Tests that need a map of their own call this directly and replace the nodes before the
// screen is set up.
Runner expedition_runner(std::int64_t seed) {
    const GameData& data = testing::packaged_data();
    const ExpeditionData& expedition = *data.expeditions->get_all().front();
    auto start = testing::everything_unlocked(data, expedition);
    auto regions = ExpeditionContent::regions_of(data, {testing::first_story().id});
    return Runner(StoryRunner::new_expedition(expedition, data, seed, start.unlocked, start.card_pool, regions));
}

// The global position is the top left corner, so half the size is added to reach the middle.
Vec2 centre_of(const engine::Control& control) { return control.global_position() + control.size() / 2.0f; }

}  // namespace

// Holds one screen over one run. The viewport's root owns the screen and `screen` only points at
// it, so a test that removes it must call show() again before using the pointer. `chosen` gathers
// the index of each station the screen announces, in order.
class MapScreenTest : public ::testing::Test {
protected:
    void show(std::int64_t seed = 5) {
        runner = expedition_runner(seed);
        ASSERT_NE(runner, nullptr);
        screen = viewport.root().add(std::make_unique<MapScreen>());
        // The path and the listener are in place before setup(), which builds the views and saves
        // at once.
        screen->save_path = dir.file("expedition.json");
        screen->node_chosen.connect([this](const ExpeditionNode& node) { chosen.push_back(node.index); });
        screen->setup({std::shared_ptr<void>(), &testing::packaged_data()}, runner);
        viewport.step(3);
    }
    [[nodiscard]] const MapScreen::Parts& parts() const { return screen->parts(); }
    [[nodiscard]] bool saved() const { return std::filesystem::exists(dir.file("expedition.json")); }
    void forget_save() const { std::filesystem::remove(dir.file("expedition.json")); }

    testing::HeadlessViewport viewport;
    testing::TempDir dir;
    Runner runner;
    MapScreen* screen = nullptr;
    std::vector<int> chosen;
};

TEST_F(MapScreenTest, SetupDrawsTheActAtItsStartAndSaves) {
    show();
    const ExpeditionState& state = *runner->expedition();
    EXPECT_EQ(screen->heading_text(), state.expedition->name);
    int rows = state.map.row_count();
    EXPECT_EQ(screen->subtitle_text(),
              MapScreen::act_of_total(state) + " · row 1 of " + std::to_string(rows) + " · choose the next station");
    EXPECT_TRUE(saved());
    // One view per node, in node order: later tests rely on this when they use a station's index
    // to pick its view.
    ASSERT_EQ(parts().views.size(), state.map.nodes.size());
    EXPECT_EQ(parts().ruler->count_text(), "1/" + std::to_string(rows));
    for (const MapNodeView* view : parts().views) {
        // Before any choice, the stations of row 0 are reachable and no others.
        bool first_row = state.map.nodes[static_cast<std::size_t>(view->index())].row == 0;
        EXPECT_EQ(view->state() == SurveyStates::Station::REACHABLE, first_row) << view->index();
    }
    EXPECT_EQ(screen->scroll_offset(), 0.0);
    EXPECT_FALSE(parts().back_ticket->is_visible());
    // The content is wider than the frame and the offset is 0, so there is something ahead to
    // scroll to and nothing behind.
    EXPECT_GT(parts().scroll.content_width, parts().scroll.frame_width);
    EXPECT_TRUE(parts().ahead_ticket->is_visible());
    // The layers rendered once each, then baked.
    EXPECT_EQ(parts().graphite_layer->render_count(), 1);
    // Several steps have passed since setup, so a layer drawn anew on each step would count more
    // than 1.
    EXPECT_EQ(parts().ink_layer->render_count(), 1);
    EXPECT_EQ(parts().wash_layer->render_count(), 1);
    EXPECT_EQ(parts().wash_layer->name(), "WashLayer");
    // The sheet seed is the stable hash of the run's seed with ":survey".
    EXPECT_EQ(screen->sheet_seed(), stable_hash(std::to_string(runner->run().rng().seed()) + ":survey"));
    // The same run at the same size draws the same sheet.
    auto centres = parts().centres;
    // Copied out now, because the parts belong to the screen that is removed next.
    auto rings = parts().marks[0]->ring();
    viewport.root().remove_child(screen);
    // Builds a fresh runner from the same default seed, so equal centres and rings come from the
    // seed and the size, not from anything kept by the first screen.
    show();
    EXPECT_EQ(parts().centres, centres);
    EXPECT_EQ(parts().marks[0]->ring(), rings);
}

TEST_F(MapScreenTest, AChoiceIsSavedAndToldAndADragNeverTravels) {
    show();
    const ExpeditionState& state = *runner->expedition();
    std::vector<int> choices = state.choices();
    ASSERT_FALSE(choices.empty());
    // The last node lies beyond the first row, so travel() must refuse it and send no signal.
    int unreachable = static_cast<int>(state.map.nodes.size()) - 1;
    EXPECT_FALSE(screen->travel(unreachable));
    EXPECT_TRUE(chosen.empty());

    // A press released after dragging more than 24 units scrolls the sheet and chooses nothing.
    MapNodeView* view = parts().views[static_cast<std::size_t>(choices[0])];
    Vec2 at = view->global_position() + view->ring_centre();
    viewport.mouse_button(at, true);
    viewport.step();
    // A move of 40 units to the left is past the limit of 24, and pulls the sheet forward from
    // offset 0.
    viewport.mouse_move(at + Vec2{-40, 0}, 1);
    viewport.step();
    viewport.mouse_button(at + Vec2{-40, 0}, false);
    viewport.step(2);
    EXPECT_TRUE(chosen.empty());
    EXPECT_GT(screen->scroll_offset(), 0.0);
    // The mark outlasts the release, which is what makes the key press below a real test of
    // clearing it.
    EXPECT_TRUE(view->was_dragged());

    // ui_accept on that station right after the drag chooses it: a key clears the drag.
    forget_save();
    // The file from setup was just deleted, so the save found afterwards was written by this
    // choice.
    view->grab_focus();
    viewport.tap_key(engine::keys::ENTER);
    viewport.step(2);
    ASSERT_EQ(chosen, std::vector<int>{choices[0]});
    EXPECT_EQ(state.at, choices[0]);
    EXPECT_TRUE(saved());
    // While that station is in progress nothing else can be chosen.
    EXPECT_FALSE(screen->travel(choices.back()));
}

TEST_F(MapScreenTest, ATouchOnAStationTravels) {
    // Uses another seed and the last choice, where the drag test takes the first.
    show(23);
    std::vector<int> choices = runner->expedition()->choices();
    MapNodeView* view = parts().views[static_cast<std::size_t>(choices.back())];
    Vec2 at = view->global_position() + view->ring_centre();
    viewport.touch(0, at, true);
    viewport.step();
    viewport.touch(0, at, false);
    viewport.step(2);
    EXPECT_EQ(chosen, std::vector<int>{choices.back()});
}

// A station that is done the moment it is chosen: the screen takes the map step itself, and the next row opens.
TEST_F(MapScreenTest, AStationDoneWhenChosenReturnsToTheMap) {
    runner = expedition_runner(5);
    ExpeditionState& state = *runner->expedition();
    // Replaced before setup(), which makes its views from these nodes: a landmark in row 0 that
    // leads to a boss in row 1.
    state.map.nodes = {ExpeditionNode{0, 0, 0, "landmark", {1}}, ExpeditionNode{1, 1, 0, "boss", {}}};
    screen = viewport.root().add(std::make_unique<MapScreen>());
    screen->save_path = dir.file("expedition.json");
    screen->node_chosen.connect([this](const ExpeditionNode& node) { chosen.push_back(node.index); });
    screen->setup({std::shared_ptr<void>(), &testing::packaged_data()}, runner);
    viewport.step(2);
    EXPECT_EQ(parts().views[0]->caption_text(), "Landmark");
    forget_save();
    ASSERT_TRUE(screen->travel(0));
    EXPECT_EQ(chosen, std::vector<int>{0});
    // The test never takes the map step itself, so this flag shows that travel() did.
    EXPECT_TRUE(state.at_map);
    EXPECT_TRUE(saved());
    EXPECT_EQ(parts().views[0]->state(), SurveyStates::Station::CURRENT);
    EXPECT_EQ(parts().views[1]->state(), SurveyStates::Station::REACHABLE);
    // Station 0 is done, so the row reached is already the second, though the boss has not been
    // chosen.
    EXPECT_EQ(parts().ruler->count_text(), "2/2");
    // Finding the row words exactly where the act words end checks how the subtitle begins,
    // whatever hint follows it.
    EXPECT_EQ(screen->subtitle_text().find(" · row 2 of 2"), MapScreen::act_of_total(state).size());
}

TEST_F(MapScreenTest, ScrollingByWheelKeysAndTickets) {
    show();
    // Read from the tokens, so the expected offsets follow a change of the row pitch.
    const double pitch = survey_tokens::number("scroll/row_pitch");
    std::vector<double> offsets;
    screen->scrolled.connect([&offsets](double offset) { offsets.push_back(offset); });
    // Two quick wheel steps: the second aims from the first's target.
    Vec2 empty = parts().frame->global_position() + Vec2{30, 30};
    viewport.wheel(empty, engine::MouseButton::WHEEL_DOWN);
    viewport.step();
    // Sent one step after the first, while the sheet is still moving. Aiming from the offset of
    // that moment would stop short of two pitches.
    viewport.wheel(empty, engine::MouseButton::WHEEL_DOWN);
    viewport.step(40);
    // Scrolling stops at the end of the sheet, so the target is capped there, as it is for the
    // keys below.
    double expected = std::min(2.0 * pitch, parts().scroll.max_offset());
    EXPECT_NEAR(screen->scroll_offset(), expected, 1e-6);
    // More signals than wheel steps shows that the sheet glided and reported its offset along the
    // way.
    EXPECT_GT(offsets.size(), 2u);

    // Under reduced motion every scroll lands at once, with one signal.
    AccentMaterial::reduced_motion = true;
    offsets.clear();
    screen->scroll_to(0.0, true);
    // The flag is static and shared by every screen, so it is put back at once, before the key
    // scrolls below and any later test.
    AccentMaterial::reduced_motion = false;
    EXPECT_EQ(offsets, std::vector<double>{0.0});
    EXPECT_FALSE(parts().back_ticket->is_visible());

    // ui_right scrolls while nothing has focus, and not while a control has it.
    viewport.tap_key(engine::keys::RIGHT);
    viewport.step(40);
    EXPECT_NEAR(screen->scroll_offset(), std::min(pitch, parts().scroll.max_offset()), 1e-6);
    // With the title button focused, the same key must leave the offset at one pitch.
    parts().title->grab_focus();
    viewport.tap_key(engine::keys::RIGHT);
    viewport.step(40);
    EXPECT_NEAR(screen->scroll_offset(), std::min(pitch, parts().scroll.max_offset()), 1e-6);

    // A station focused by keyboard under a fade is brought to its opening offset.
    screen->scroll_to(0.0, false);
    MapNodeView* last = parts().views.back();
    // Only a station that can be chosen takes the focus.
    last->grab_focus();
    EXPECT_FALSE(last->has_focus());
    // Set by hand, so that the far station accepts focus without the run being played up to it.
    last->set_state(MapNodeView::Station::REACHABLE);
    last->grab_focus();
    viewport.step(40);
    double open = parts().scroll.opening_offset(parts().centres.back().x, survey_tokens::number("scroll/open_at"));
    EXPECT_NEAR(screen->scroll_offset(), open, 1e-6);
}

TEST_F(MapScreenTest, AResizeLaysTheSheetOutAgainAndTheSubtitleShortens) {
    show();
    screen->scroll_to(100.0, false);
    // The sheet was first scrolled to 100, so the offset of 0 after the resize proves a reset.
    auto centres = parts().centres;
    screen->set_size({1280, 600});
    viewport.step(2);
    EXPECT_EQ(screen->scroll_offset(), 0.0);
    EXPECT_NE(parts().centres, centres);
    screen->set_size({1280, 720});
    viewport.step(2);
    // Going back to the first size gives the first centres exactly: the layout doesn't depend on
    // the sizes it went through.
    EXPECT_EQ(parts().centres, centres);

    const ExpeditionState& state = *runner->expedition();
    // The narrow form keeps the act and the row and drops the hint to choose a station.
    std::string short_form = MapScreen::act_of_total(state) + " · row 1 of " + std::to_string(state.map.row_count());
    screen->set_size({640, 720});
    viewport.step(2);
    EXPECT_EQ(screen->subtitle_text(), short_form);
    screen->set_size({1280, 720});
    viewport.step(2);
    EXPECT_NE(screen->subtitle_text(), short_form);
}

TEST_F(MapScreenTest, TitleAndJournalSaveFirstTheDeckPlaqueDoesNot) {
    show();
    std::vector<std::string> heard;
    // Each handler looks for the file while the signal is being sent, so the words record whether
    // the save came before the signal, not merely that one was made.
    screen->back_to_title_requested.connect([&] { heard.push_back(saved() ? "title saved" : "title"); });
    screen->journal_requested.connect([&] { heard.push_back(saved() ? "journal saved" : "journal"); });
    screen->deck_requested.connect([&] { heard.push_back(saved() ? "deck saved" : "deck"); });
    forget_save();
    // The deck goes first, while no save exists; after the journal its missing save could not be
    // told apart.
    viewport.click(centre_of(*parts().deck));
    viewport.step(2);
    parts().journal->press();
    // The journal has just saved, so the file is deleted again to make the title write its own.
    forget_save();
    parts().title->press();
    EXPECT_EQ(heard, (std::vector<std::string>{"deck", "journal saved", "title saved"}));
    EXPECT_EQ(screen->journal_button(), parts().journal);
    EXPECT_EQ(parts().hud->words("deck"), "Deck " + std::to_string(runner->run().deck().size()));
}

TEST_F(MapScreenTest, ATwoRowMapStandsInsideTheFrame) {
    runner = expedition_runner(5);
    ExpeditionState& state = *runner->expedition();
    ExpeditionNode first{0, 0, 0, "fight", {1}};
    ExpeditionNode boss{1, 1, 0, "boss", {}};
    // The shortest map with a step in it: one station in the first row and the boss right after.
    state.map.nodes = {first, boss};
    screen = viewport.root().add(std::make_unique<MapScreen>());
    screen->save_path = dir.file("expedition.json");
    screen->setup({std::shared_ptr<void>(), &testing::packaged_data()}, runner);
    viewport.step(2);
    float left = static_cast<float>(survey_tokens::number("station/placement/left"));
    float gap = static_cast<float>(survey_tokens::number("scroll/boss_gap"));
    // The first station stands at the left margin and the boss one boss gap further, with no
    // ordinary row pitch between them.
    EXPECT_NEAR(parts().centres[1].x, left + gap, 0.01f);
    // Content narrower than the frame is widened to it, which leaves nothing to scroll and hides
    // both tickets.
    EXPECT_EQ(parts().scroll.content_width, parts().scroll.frame_width);
    EXPECT_FALSE(parts().back_ticket->is_visible());
    EXPECT_FALSE(parts().ahead_ticket->is_visible());
    // The act's leg has a brook: it runs 74 right of the one column (its first point 22 further).
    ASSERT_FALSE(parts().terrain->brook_banks().empty());
    // The offsets add up to 96, so a column centred at x = 200 would put the brook's first bank
    // point at 296.
    EXPECT_NEAR(parts().terrain->brook_banks()[0][0].x, parts().centres[0].x + 74.0f + 22.0f, 0.01f);
}

}  // namespace quennor
