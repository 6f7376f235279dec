/*
 * Checks the route map: its rows and lookups, the count of crossing routes, reachability, and
 * saving and restoring. Stations are numbered across the rows from 0, and routes name their
 * targets by these numbers. The tests write maps as nested lists and build them through the
 * restore path, which accepts malformed maps as well, so broken routes can be tested in the same
 * way.
 */
#include "core/expedition/expedition_map.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace quennor {
namespace {

// A map from its save object: rows of [kind letter, next...] written compactly.
ExpeditionMap map_of(const char* rows) {
    Json saved = {{"rows", Json::array()}};
    for (const auto& row : Json::parse(rows)) {
        Json stations = Json::array();
        for (const auto& next : row) {
            stations.push_back({{"kind", next.empty() ? "boss" : "fight"}, {"next", next}});
        }
        saved["rows"].push_back(stations);
    }
    return ExpeditionMap::restored(saved);
}

TEST(ExpeditionMapTest, CrossingsCountPairsOfRoutesOfOneGap) {
    struct Case {
        const char* name;
        const char* rows;
        long long crossings;
    };
    // Two routes cross when their starts and their ends lie in opposite order. In the first case 0
    // leads to 3 and 1 to 2, which makes one crossing, while the routes from 2 and 3 meet at 4 and
    // make none.
    const Case cases[] = {
        {"two routes that cross", "[[[3], [2]], [[4], [4]], [[]]]", 1},
        {"three routes that all cross", "[[[5], [4], [3]], [[6], [6], [6]], [[]]]", 3},
        {"routes sharing a start or an end", "[[[2, 3], [3]], [[4], [4]], [[]]]", 0},
        {"a shared start beside a crossing", "[[[2, 3], [2]], [[4], [4]], [[]]]", 1},
        {"crossings of two gaps add up", "[[[3], [2]], [[5], [4]], [[6], [6]], [[]]]", 2},
        {"no routes", "[[[]]]", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(map_of(c.rows).crossings(), c.crossings) << c.name;
    }
}

TEST(ExpeditionMapTest, RowsReachAndEndToEnd) {
    // 0 1 / 2 3 4 / 5: station 4 is reached by nobody.
    const ExpeditionMap map = map_of("[[[2, 3], [3]], [[5], [5], [5]], [[]]]");
    EXPECT_EQ(map.row_count(), 3);
    ASSERT_EQ(map.row(1).size(), 3u);
    EXPECT_EQ(map.row(1)[2]->index, 4);
    EXPECT_EQ(map.row(1)[2]->slot, 2);
    EXPECT_EQ(map.starts().size(), 2u);
    EXPECT_EQ(map.boss()->index, 5);
    EXPECT_TRUE(map.row(7).empty());
    // The answer is in ascending order, leaves out the start itself and names station 5 once,
    // although two routes lead there.
    EXPECT_EQ(map.reachable_from(0), (std::vector<int>{2, 3, 5}));
    EXPECT_TRUE(map.reachable_from(5).empty());
    // Numbers outside the map give an empty answer, here below 0 and one past the last station, 5.
    EXPECT_TRUE(map.reachable_from(-1).empty());
    EXPECT_TRUE(map.reachable_from(6).empty());
    // One station that cannot be reached is enough to fail. In the next map station 1 leads to 4,
    // and the check passes.
    EXPECT_FALSE(map.is_connected_end_to_end());

    EXPECT_TRUE(map_of("[[[2, 3], [4]], [[5], [5], [5]], [[]]]").is_connected_end_to_end());
    // Station 3 is reached but leads nowhere.
    EXPECT_FALSE(map_of("[[[2, 3], [4]], [[5], [], [5]], [[]]]").is_connected_end_to_end());
    // Routes to stations that do not exist are walked past, never followed.
    const ExpeditionMap broken = map_of("[[[9, -4, 1]], [[]]]");
    EXPECT_EQ(broken.reachable_from(0), std::vector<int>{1});
    EXPECT_EQ(broken.crossings(), 0);

    const ExpeditionMap empty;
    EXPECT_EQ(empty.row_count(), 0);
    EXPECT_EQ(empty.boss(), nullptr);
    EXPECT_TRUE(empty.starts().empty());
    // A map without stations does not count as connected.
    EXPECT_FALSE(empty.is_connected_end_to_end());
}

TEST(ExpeditionMapTest, SaveAndRestoreKeepEveryStationAndRouteOrder) {
    const ExpeditionMap map = map_of("[[[3, 2], [4, 3]], [[5], [5], [5]], [[]]]");
    const Json saved = map.to_save();
    // Only the kind and the routes are saved. Number, row and slot follow from the position, so
    // station 4 comes back as row 1, slot 2, after two stations in row 0.
    EXPECT_EQ(saved["rows"][0][0], Json::parse(R"({"kind": "fight", "next": [3, 2]})"));
    const ExpeditionMap again = ExpeditionMap::restored(saved);
    EXPECT_EQ(again, map);
    EXPECT_EQ(again.to_save(), saved);
    EXPECT_EQ(again.nodes[1].next, (std::vector<int>{4, 3}));
    EXPECT_EQ(again.nodes[4].row, 1);
    EXPECT_EQ(again.nodes[4].slot, 2);
}

TEST(ExpeditionMapTest, ARestoredMapTakesWhatItCanAndChecksNothing) {
    log::Capture capture;
    const ExpeditionMap odd = ExpeditionMap::restored(
        Json::parse(R"({"rows": [[{"kind": 3, "next": [1, "x", 1e30, 2.5]}, 7], [{"kind": "boss"}]]})"));
    ASSERT_EQ(odd.nodes.size(), 3u);
    EXPECT_EQ(odd.nodes[0].kind, "");
    // Entries that are no whole number in range become -1 but keep their place in the list.
    EXPECT_EQ(odd.nodes[0].next, (std::vector<int>{1, -1, -1, -1}));
    // The bare 7 still takes up a station. Dropping it would shift the numbers of the stations
    // after it, and routes would lead to the wrong ones.
    EXPECT_EQ(odd.nodes[1].slot, 1);
    EXPECT_EQ(odd.nodes[2].row, 1);
    EXPECT_TRUE(odd.nodes[2].next.empty());

    for (const char* saved : {R"({"rows": 4})", R"([])", R"(null)"}) {
        EXPECT_TRUE(ExpeditionMap::restored(Json::parse(saved)).nodes.empty()) << saved;
    }
    // Counts the lines of the whole test, as the capture is not cleared in between.
    EXPECT_EQ(capture.err().size(), 3u);
}

}  // namespace
}  // namespace quennor
