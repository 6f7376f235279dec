/*
 * Checks the state of a running expedition: how it begins, what can be chosen from where, how the
 * map's stations and routes are marked, and what survives a save. The tests play the runner's part
 * by setting the state's fields through two helpers, one to enter a station and one to return to
 * the map, which must alternate. Saves hold ids, and restoring looks the records up again in the
 * loaded data, so the restored pointers are compared with the originals. Damaged and incomplete
 * saves must still give a usable state.
 */
#include "core/expedition/expedition_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/data/region_data.h"
#include "core/expedition/expedition_content.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_database.h"
#include "core/expedition/map_generator.h"
#include "core/expedition/survey_states.h"
#include "core/rng.h"
#include "core/run_state.h"
#include "platform/log.h"
#include "tests/support/expedition_fixture.h"

namespace quennor {
namespace {

using Station = SurveyStates::Station;
using Route = SurveyStates::Route;

// 0 1 2 / 3 4 / 5: the starts lead 0 -> 3, 4; 1 -> 4; 2 -> 4, 3 (in that order).
const char* SMALL_MAP = R"({"rows": [
    [{"kind": "fight", "next": [3, 4]}, {"kind": "shop", "next": [4]}, {"kind": "whisper", "next": [4, 3]}],
    [{"kind": "rest", "next": [5]}, {"kind": "rest", "next": [5]}],
    [{"kind": "boss", "next": []}]]})";

class ExpeditionStateTest : public ::testing::Test {
protected:
    // Runs after the members are set up, so the tree already exists when its files are loaded.
    ExpeditionStateTest() {
        auto expeditions = std::make_shared<ExpeditionDatabase>();
        // The fixture's region is made to fail the region checks, which are not the point here.
        const Issues issues = expeditions->load_directory(files::packaged("data/expeditions"), nullptr,
                                                          _tree.data.investigators.get(), nullptr);
        // The message is only built when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(issues.empty()) << testing::described(issues).front();
        // The tree's data now shares ownership of the database, which keeps the record behind
        // _survey alive after the local pointer goes. Restoring also looks expeditions up here.
        _tree.data.expeditions = expeditions;
        _survey = expeditions->get_expedition("survey");
        _region = ExpeditionContent::region_named(_tree.data, "mere_region");
    }

    // A new state on each call, standing on the map before its first choice, so a test can change
    // it freely or save it untouched.
    [[nodiscard]] ExpeditionState small_state() const {
        return ExpeditionState::begun(*_survey, ExpeditionMap::restored(Json::parse(SMALL_MAP)),
                                      {"green", "mill", "weir"}, {"d_relic"}, _region);
    }

    // The stations from a start to the first shop, or none without a shop.
    static std::vector<int> path_to_shop(const ExpeditionMap& map) {
        // Three meanings share this list: -2 for a station not seen yet, -1 for a start, and
        // otherwise the station it was reached from.
        std::vector<int> came_from(map.nodes.size(), -2);
        std::vector<int> queue;
        for (const ExpeditionNode* start : map.starts()) {
            came_from[static_cast<std::size_t>(start->index)] = -1;
            queue.push_back(start->index);
        }
        // Goes by index because the queue grows inside the loop, which could invalidate iterators.
        for (std::size_t i = 0; i < queue.size(); ++i) {
            const ExpeditionNode& node = map.nodes[static_cast<std::size_t>(queue[i])];
            if (node.kind == ExpeditionKindRule::SHOP) {
                std::vector<int> path;
                // Follows the predecessors back until the -1 of a start ends the loop. Inserting
                // at the front turns the path round, so it runs from start to shop.
                for (int at = node.index; at >= 0; at = came_from[static_cast<std::size_t>(at)]) {
                    path.insert(path.begin(), at);
                }
                return path;
            }
            for (int next : node.next) {
                if (came_from[static_cast<std::size_t>(next)] == -2) {
                    came_from[static_cast<std::size_t>(next)] = node.index;
                    queue.push_back(next);
                }
            }
        }
        return {};
    }

    // Walks into a station the way the runner does.
    static void choose(ExpeditionState& state, int index) {
        state.visited.push_back(index);
        state.at = index;
        state.node_done = false;
        state.at_map = false;
    }
    // Clears the deck and the shop as well, since both belong to the station being left. An empty
    // object, not null, is the value for no deck.
    static void back_to_map(ExpeditionState& state) {
        state.node_done = true;
        state.at_map = true;
        state.node_deck = Json::object();
        state.shop.reset();
    }

    // Saving the restored state must give the same JSON again. A field missing from both saves
    // would slip through that check, so the state is returned for the tests to compare field by
    // field.
    [[nodiscard]] ExpeditionState round_trip(const ExpeditionState& state) const {
        const Json saved = state.to_save();
        ExpeditionState again = ExpeditionState::restored(saved, _tree.data);
        EXPECT_EQ(again.to_save(), saved);
        return again;
    }

    testing::ExpeditionFixture _tree;
    const ExpeditionData* _survey = nullptr;
    const RegionData* _region = nullptr;
};

TEST_F(ExpeditionStateTest, ABegunExpeditionStandsBeforeItsFirstChoice) {
    ASSERT_TRUE(_survey && _region);
    // Both lists are longer than their limits, to show that a new expedition cuts them to size.
    // Repeated ids are not merged, or the counts below would be lower.
    std::vector<std::string> many(ExpeditionState::MAX_LOCATIONS + 5, "green");
    std::vector<std::string> cards(ExpeditionState::MAX_CARD_POOL + 1, "d_relic");
    const ExpeditionState state = ExpeditionState::begun(*_survey, ExpeditionMap(), many, cards, _region);
    EXPECT_EQ(state.locations.size(), static_cast<std::size_t>(ExpeditionState::MAX_LOCATIONS));
    EXPECT_EQ(state.card_pool.size(), static_cast<std::size_t>(ExpeditionState::MAX_CARD_POOL));
    EXPECT_EQ(state.boss, "boss_keeper");
    EXPECT_EQ(state.region, "mere_region");
    EXPECT_EQ(state.act_counts, ExpeditionState::new_act_counts());
    EXPECT_EQ(ExpeditionState::new_act_counts(),
              (std::map<std::string, int>{{"fights_won", 0}, {"horrors_won", 0}, {"avoids", 0}}));
    // -1 means that no station has been entered yet.
    EXPECT_EQ(state.at, -1);
    EXPECT_TRUE(state.at_map);
    EXPECT_FALSE(state.node_done);
    // No map yet: nothing to choose.
    EXPECT_TRUE(state.choices().empty());
}

TEST_F(ExpeditionStateTest, ActsAndLegs) {
    ExpeditionState state = small_state();
    EXPECT_EQ(state.act_total(), 3);
    ASSERT_NE(state.act_data(), nullptr);
    EXPECT_EQ(state.act_data()->id, "a1");
    EXPECT_EQ(state.leg()->id, "leg_thaw");
    EXPECT_FALSE(state.is_last_act());
    state.act = 2;
    EXPECT_TRUE(state.is_last_act());
    EXPECT_EQ(state.leg()->id, "leg_low");
    // One past the last act, as while -1 is one before the first. Both give null, not the nearest
    // act, so callers must test the pointer.
    state.act = 3;
    EXPECT_EQ(state.act_data(), nullptr);
    EXPECT_EQ(state.leg(), nullptr);
    state.act = -1;
    EXPECT_EQ(state.leg(), nullptr);
    // A leg needs the region as well as a valid act: act 0 alone is not enough.
    state.region_data = nullptr;
    state.act = 0;
    EXPECT_EQ(state.leg(), nullptr);

    const ExpeditionState none;
    // The total is at least 1, even without an expedition, so act 0 counts as the last act here.
    // An expedition whose list of acts is empty gives the same total.
    EXPECT_EQ(none.act_total(), 1);
    EXPECT_TRUE(none.is_last_act());
    EXPECT_EQ(none.act_data(), nullptr);
    ExpeditionData no_acts = *_survey;
    no_acts.acts.clear();
    ExpeditionState empty_acts;
    // The state only points at the expedition, so no_acts has to outlive it.
    empty_acts.expedition = &no_acts;
    EXPECT_EQ(empty_acts.act_total(), 1);
}

// Follows one walk, 2 to 3 to 5, on the small map. Each step builds on the state the step before
// left behind.
TEST_F(ExpeditionStateTest, SurveyStatesAlongTheWay) {
    ExpeditionState state = small_state();
    // Before the first choice: the starts are reachable, everything else ahead.
    EXPECT_EQ(state.choices(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(state.current(), nullptr);
    EXPECT_FALSE(state.at_boss());
    for (int i : {0, 1, 2}) {
        EXPECT_EQ(SurveyStates::station(state, i), Station::REACHABLE) << i;
    }
    // Row 1 is not reachable yet, although the starts have routes to it: only the stations that
    // can be chosen now are.
    for (int i : {3, 4, 5}) {
        EXPECT_EQ(SurveyStates::station(state, i), Station::AHEAD) << i;
    }
    EXPECT_EQ(SurveyStates::route(state, 0, 3), Route::AHEAD);
    EXPECT_EQ(SurveyStates::route(state, 3, 5), Route::AHEAD);

    // In the station: nothing to choose, its routes are dead for now, its row-mates passed.
    choose(state, 2);
    EXPECT_TRUE(state.choices().empty());
    EXPECT_EQ(state.current()->index, 2);
    EXPECT_EQ(SurveyStates::station(state, 2), Station::CURRENT);
    EXPECT_EQ(SurveyStates::station(state, 0), Station::PASSED);
    EXPECT_EQ(SurveyStates::station(state, 4), Station::AHEAD);
    // The same route is shown as next once the state is back on the map, so being dead here is not
    // final.
    EXPECT_EQ(SurveyStates::route(state, 2, 4), Route::DEAD);
    EXPECT_EQ(SurveyStates::route(state, 0, 3), Route::DEAD);
    EXPECT_EQ(SurveyStates::route(state, 4, 5), Route::AHEAD);
    // Finishing the station is not enough to go on. The choices open only when the state is back
    // on the map.
    state.node_done = true;
    EXPECT_TRUE(state.choices().empty());

    // Back on the map: the routes out are next, in their stored order.
    back_to_map(state);
    // 4 comes before 3 because the save lists the routes of station 2 in that order, and the
    // choices must not sort them.
    EXPECT_EQ(state.choices(), (std::vector<int>{4, 3}));
    EXPECT_EQ(SurveyStates::station(state, 3), Station::REACHABLE);
    EXPECT_EQ(SurveyStates::route(state, 2, 4), Route::NEXT);
    EXPECT_EQ(SurveyStates::route(state, 2, 3), Route::NEXT);
    // Station 4 can be reached now, but not from station 1, which was passed by, so that route is
    // dead.
    EXPECT_EQ(SurveyStates::route(state, 1, 4), Route::DEAD);

    // One row on: the walked route, the route not taken, the passed station.
    choose(state, 3);
    back_to_map(state);
    // A route counts as walked when both its ends were visited one after the other. 2 to 4 starts
    // at a visited station too, but 3 was chosen instead.
    EXPECT_EQ(SurveyStates::route(state, 2, 3), Route::WALKED);
    EXPECT_EQ(SurveyStates::route(state, 2, 4), Route::DEAD);
    // Station 4 was passed, so its route is dead even though station 5 at its end is reachable
    // from 3.
    EXPECT_EQ(SurveyStates::route(state, 4, 5), Route::DEAD);
    EXPECT_EQ(SurveyStates::route(state, 3, 5), Route::NEXT);
    EXPECT_EQ(SurveyStates::station(state, 2), Station::VISITED);
    EXPECT_EQ(SurveyStates::station(state, 4), Station::PASSED);
    EXPECT_EQ(SurveyStates::station(state, 5), Station::REACHABLE);

    choose(state, 5);
    EXPECT_TRUE(state.at_boss());
    state.finished = true;
    back_to_map(state);
    EXPECT_TRUE(state.choices().empty());
}

TEST_F(ExpeditionStateTest, AStateAtAShopStationSavesAndRestoresWhole) {
    // The first act's map of the first seed that places a shop, and a walk from a start to that shop.
    std::optional<ExpeditionMap> map;
    std::vector<int> path;
    // The loop stops as soon as a path is found, before the map is replaced, so map and path
    // belong together afterwards. The bound of 100 keeps it from running on if no seed places a
    // shop.
    for (std::int64_t seed = 0; path.empty() && seed < 100; ++seed) {
        Rng map_rng(ExpeditionContent::act_seed(seed, 0));
        map = MapGenerator::generate_with(_survey->map, map_rng);
        ASSERT_TRUE(map);
        path = path_to_shop(*map);
    }
    ASSERT_FALSE(path.empty());
    ExpeditionState state = ExpeditionState::begun(*_survey, *map, {"green", "mill", "weir"}, {"d_relic"}, _region);
    for (int index : path) {
        // The new state already stands on the map, so the first station is entered directly.
        // Before each later one the state has to return to the map, or there would be nothing to
        // choose.
        if (index != path.front()) {
            back_to_map(state);
        }
        const std::vector<int> choices = state.choices();
        ASSERT_NE(std::find(choices.begin(), choices.end(), index), choices.end());
        choose(state, index);
    }
    ASSERT_EQ(state.current()->kind, ExpeditionKindRule::SHOP);
    RunState run(*_tree.data.balance, *_tree.data.cards, "doctor", {"d_splint"}, 5);
    state.shop = ShopState::stock(*_survey, state.card_pool, state.locations, _tree.data, run);
    // The values from here on differ from those of a new state, so a field that was lost in saving
    // shows up in the comparison.
    state.shop->cards[0].sold = true;
    state.node_done = true;
    state.cards_gained = 2;
    state.keen = 1;
    state.act_counts["avoids"] = 3;

    const ExpeditionState again = round_trip(state);
    // Compared as a pointer: the save has only the id, and restoring must find the very record the
    // data holds.
    EXPECT_EQ(again.expedition, _survey);
    EXPECT_EQ(again.map, state.map);
    EXPECT_EQ(again.region_data, _region);
    ASSERT_TRUE(again.shop);
    EXPECT_EQ(*again.shop, *state.shop);
    EXPECT_EQ(again.visited, state.visited);
    EXPECT_EQ(again.act_counts, state.act_counts);
    // Every route list keeps its order, so the choices come out the same.
    back_to_map(state);
    ExpeditionState back = round_trip(state);
    // Returning to the map removed the shop, so this second save covers a state without one.
    EXPECT_FALSE(back.shop);
    EXPECT_EQ(back.choices(), state.choices());
    // Without this line two empty lists would count as equal choices.
    EXPECT_FALSE(back.choices().empty());
}

TEST_F(ExpeditionStateTest, AStateBetweenActsWithAStationDeckSavesAndRestoresWhole) {
    ExpeditionState state = small_state();
    choose(state, 1);
    // The deck is kept as the JSON it was saved as, and is not built into cards here, so it must
    // come back unchanged.
    state.node_deck = Json::parse(R"({"location": "green", "cards": ["g_tea", "g_register"]})");
    const ExpeditionState in_scene = round_trip(state);
    EXPECT_EQ(in_scene.node_deck, state.node_deck);

    back_to_map(state);
    choose(state, 4);
    back_to_map(state);
    choose(state, 5);
    // Done at the boss but not back on the map: between the acts the state still stands at the
    // boss station.
    state.node_done = true;
    state.between_acts = true;
    state.act_counts = {{"fights_won", 4}, {"horrors_won", 1}, {"avoids", 2}};
    const ExpeditionState again = round_trip(state);
    EXPECT_TRUE(again.between_acts);
    EXPECT_TRUE(again.at_boss());
    // The deck set at station 1 was dropped on the way back to the map and must not return with
    // the save.
    EXPECT_EQ(again.node_deck, Json::object());
    EXPECT_EQ(again.act_counts, state.act_counts);
    EXPECT_EQ(again.boss, "boss_keeper");
}

TEST_F(ExpeditionStateTest, OlderAndOddSaves) {
    Json saved = small_state().to_save();
    // Missing keys are normal for a save: they read as their defaults and write nothing to the
    // error log. Keys of the wrong kind, further down, are logged.
    saved.erase("keen");
    saved.erase("region");
    {
        log::Capture capture;
        const ExpeditionState old = ExpeditionState::restored(saved, _tree.data);
        EXPECT_EQ(old.keen, 0);
        EXPECT_EQ(old.region, "");
        EXPECT_EQ(old.region_data, nullptr);
        EXPECT_EQ(old.expedition, _survey);
        EXPECT_TRUE(capture.err().empty());
    }

    // Lists are kept as saved, never cut; tallies other than the three are ignored.
    saved = small_state().to_save();
    // Two over the limit that a new expedition is cut to. Restoring has no such limit, so the
    // saved state is not changed by loading it.
    saved["locations"] = std::vector<std::string>(ExpeditionState::MAX_LOCATIONS + 2, "green");
    saved["act_counts"]["strays"] = 9;
    saved["expedition"] = "gone";
    saved["region"] = "nowhere";
    const ExpeditionState kept = ExpeditionState::restored(saved, _tree.data);
    EXPECT_EQ(kept.locations.size(), static_cast<std::size_t>(ExpeditionState::MAX_LOCATIONS + 2));
    EXPECT_EQ(kept.act_counts.size(), 3u);
    // The ids match nothing in the data, so both pointers are null and the total number of acts
    // falls back to 1.
    EXPECT_EQ(kept.expedition, nullptr);
    EXPECT_EQ(kept.region_data, nullptr);
    EXPECT_EQ(kept.act_total(), 1);

    // Numbers out of range and keys of the wrong kind read as their neutral values, each with an error line.
    log::Capture capture;
    saved = small_state().to_save();
    saved["at"] = 1e30;
    saved["visited"] = Json::parse("[0, -1e20, \"x\"]");
    saved["act"] = "two";
    saved["finished"] = 1;
    saved["shop"] = Json::array();
    saved["node_deck"] = "deck";
    const ExpeditionState odd = ExpeditionState::restored(saved, _tree.data);
    EXPECT_EQ(odd.at, -1);
    // Unusable entries are left out here, while a map's route list keeps their places as -1.
    // Positions carry no station number in this list, so it can close up.
    EXPECT_EQ(odd.visited, std::vector<int>{0});
    EXPECT_EQ(odd.act, 0);
    EXPECT_FALSE(odd.finished);
    EXPECT_FALSE(odd.shop);
    EXPECT_EQ(odd.node_deck, Json::object());
    EXPECT_EQ(capture.err().size(), 5u);

    GameData nothing;
    const ExpeditionState bare = ExpeditionState::restored(small_state().to_save(), nothing);
    EXPECT_EQ(bare.expedition, nullptr);
    EXPECT_EQ(bare.region_data, nullptr);
    // The id stays although no region could be found for it, so the state still knows which region
    // it belongs to.
    EXPECT_EQ(bare.region, "mere_region");
    // Drops the lines of the two restores above, so that the count covers the last one alone: a
    // save that is no object gives one line and an empty map.
    capture.clear();
    EXPECT_TRUE(ExpeditionState::restored(Json::array(), nothing).map.nodes.empty());
    EXPECT_EQ(capture.err().size(), 1u);
}

}  // namespace
}  // namespace quennor
