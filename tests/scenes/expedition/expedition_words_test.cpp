/*
 * Checks the texts and row numbers that the map and between-acts screens show, on ExpeditionState
 * values filled by hand, with no runner, window or save. The tests change a field or two of one
 * state and call the static functions again, so each result depends on the state passed in alone.
 */
#include "scenes/expedition/expedition_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/expedition/expedition_act.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_state.h"

namespace quennor {

namespace {

// A map of three rows, one station each.
ExpeditionMap three_rows() {
    // Index and row are equal because each row holds one station; rows 0 and 1 lead to the next,
    // and the boss leads nowhere.
    ExpeditionMap map;
    for (int row = 0; row < 3; ++row) {
        ExpeditionNode node;
        node.index = row;
        node.row = row;
        node.kind = row == 2 ? "boss" : "fight";
        if (row < 2) {
            node.next = {row + 1};
        }
        map.nodes.push_back(node);
    }
    return map;
}

}  // namespace

TEST(ExpeditionWordsTest, ActWordsNameTheActAndTheTotalInRomanNumerals) {
    ExpeditionData expedition;
    expedition.acts.resize(3);
    ExpeditionState state;
    state.expedition = &expedition;
    const std::vector<std::string> expected{"Act I of III", "Act II of III", "Act III of III"};
    for (int act = 0; act < 3; ++act) {
        state.act = act;
        EXPECT_EQ(MapScreen::act_of_total(state), expected[static_cast<std::size_t>(act)]);
    }
    // A named act replaces "Act II" but keeps the total, while an expedition of one act drops the
    // total too.
    expedition.acts[1].act = "The Fens";
    state.act = 1;
    EXPECT_EQ(MapScreen::act_of_total(state), "The Fens of III");

    ExpeditionData single;
    single.acts.resize(1);
    single.acts[0].act = "The Moor";
    state.expedition = &single;
    state.act = 0;
    EXPECT_EQ(MapScreen::act_of_total(state), "The Moor");

    expedition.between_acts.title = "{act} is behind you";
    state.expedition = &expedition;
    state.act = 1;
    EXPECT_EQ(BetweenActsPage::title_for(state), "The Fens is behind you");
    state.act = 0;
    EXPECT_EQ(BetweenActsPage::title_for(state), " is behind you");
}

TEST(ExpeditionWordsTest, RowReachedNeverPassesTheMapsRows) {
    ExpeditionState state;
    state.map = three_rows();
    struct Case {
        int at;
        bool done;
        bool at_map;
        int row;
    };
    // Row is at + 1, or at + 2 once the station is done or the map is open, capped at 3: {1,
    // false, true} gives 3, and {2, true, true} stays at 3.
    const std::vector<Case> cases{
        {-1, false, true, 1}, {0, false, false, 1}, {0, true, false, 2}, {1, false, true, 3},
        {2, false, false, 3}, {2, true, true, 3},
    };
    for (const Case& c : cases) {
        state.at = c.at;
        state.node_done = c.done;
        state.at_map = c.at_map;
        EXPECT_EQ(MapScreen::row_of(state), c.row) << c.at << " " << c.done << " " << c.at_map;
    }
}

}  // namespace quennor
