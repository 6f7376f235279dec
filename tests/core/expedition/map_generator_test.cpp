#include "core/expedition/map_generator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/log.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

ExpeditionMapRules rules_in(const std::string& path) {
    std::ifstream file(path);
    return ExpeditionMapRules::from_dict(Json::parse(file)["map"]);
}

ExpeditionMapRules fixture_rules() {
    return rules_in(testing::fixture("expeditions/data/expeditions/survey.json"));
}

ExpeditionMapRules packaged_rules() {
    return rules_in(testing::source_root() + "/data/expeditions/fen_survey.json");
}

ExpeditionMapRules with_crossings(ExpeditionMapRules rules, int min_crossings) {
    rules.min_crossings = min_crossings;
    return rules;
}

ExpeditionMapRules with_kinds(ExpeditionMapRules rules, const std::map<std::string, ExpeditionKindRule>& changed) {
    for (auto& [kind, rule] : rules.kinds) {
        if (auto it = changed.find(kind); it != changed.end()) {
            rule = it->second;
        }
    }
    return rules;
}

ExpeditionMap generated(const ExpeditionMapRules& rules, std::int64_t seed) {
    Rng rng(seed);
    auto map = MapGenerator::generate_with(rules, rng);
    EXPECT_TRUE(map) << "seed " << seed;
    return map.value_or(ExpeditionMap());
}

// A map written compactly: rows parted by " / ", stations by spaces, each station the first letter of its
// kind followed by the indices its routes lead to ("i2,3 f3 / r4 r4 / b").
ExpeditionMap map_from_text(const std::string& text) {
    static const std::map<char, std::string> KINDS = {
        {'i', ExpeditionKindRule::INVESTIGATION}, {'f', ExpeditionKindRule::FIGHT}, {'e', ExpeditionKindRule::ELITE},
        {'w', ExpeditionKindRule::WHISPER},       {'s', ExpeditionKindRule::SHOP},  {'r', ExpeditionKindRule::REST},
        {'b', ExpeditionKindRule::BOSS}};
    Json rows = Json::array({Json::array()});
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (word == "/") {
            rows.push_back(Json::array());
            continue;
        }
        Json next = Json::array();
        std::istringstream indices(word.substr(1));
        for (std::string index; std::getline(indices, index, ',');) {
            next.push_back(std::stoi(index));
        }
        rows.back().push_back({{"kind", KINDS.at(word[0])}, {"next", next}});
    }
    return ExpeditionMap::restored({{"rows", rows}});
}

// What every generated map must show, read straight off the stations.
void expect_well_formed(const ExpeditionMapRules& rules, const ExpeditionMap& map, std::int64_t seed) {
    ASSERT_GE(map.row_count(), 2) << seed;
    const ExpeditionNode& boss = *map.boss();
    EXPECT_EQ(boss.kind, ExpeditionKindRule::BOSS) << seed;
    EXPECT_EQ(map.row(boss.row).size(), 1u) << seed;
    for (const auto& node : map.nodes) {
        const std::set<int> distinct(node.next.begin(), node.next.end());
        EXPECT_EQ(distinct.size(), node.next.size()) << seed << " station " << node.index;
        for (int next : node.next) {
            ASSERT_NE(map.node_at(next), nullptr) << seed;
            EXPECT_EQ(map.node_at(next)->row, node.row + 1) << seed;
        }
        if (rules.rest_before_boss && node.row == boss.row - 1) {
            EXPECT_EQ(node.kind, ExpeditionKindRule::REST) << seed;
            EXPECT_EQ(node.next, std::vector<int>{boss.index}) << seed;
        }
    }
    EXPECT_GE(map.crossings(), rules.min_crossings) << seed;
    EXPECT_TRUE(map.is_connected_end_to_end()) << seed;
}

TEST(MapGeneratorTest, EveryMapOfManySeedsMeetsTheRulesAndASeedAlwaysGivesTheSameMap) {
    for (const auto& rules : {fixture_rules(), packaged_rules()}) {
        std::set<std::string> different;
        for (std::int64_t seed = 0; seed < QUENNOR_MAP_SEEDS; ++seed) {
            // Seeds spread over the whole 64-bit range, negative ones included.
            const auto mixed = static_cast<std::int64_t>(static_cast<std::uint64_t>(seed) * 0x5851f42d4c957f2dULL);
            const ExpeditionMap map = generated(rules, mixed);
            EXPECT_TRUE(MapGenerator::meets_rules(rules, map)) << "seed " << mixed;
            expect_well_formed(rules, map, mixed);
            EXPECT_EQ(generated(rules, mixed), map) << "seed " << mixed;
            EXPECT_EQ(ExpeditionMap::restored(map.to_save()), map);
            different.insert(map.to_save().dump());
        }
        EXPECT_GT(different.size(), static_cast<std::size_t>(QUENNOR_MAP_SEEDS) / 2);
    }
}

TEST(MapGeneratorTest, KnownSeedsGiveKnownMaps) {
    // Worked out apart from this code, draw by draw, from the same rules and random source: any change to
    // the order of the draws shows here, and would change the map every saved seed stands for. Rows are
    // parted by "/", each station is its kind's first letter and the stations its routes lead to.
    struct Case {
        ExpeditionMapRules rules;
        std::int64_t seed;
        const char* map;
    };
    const Case cases[] = {
        {fixture_rules(), 0, "i2,3 f3,4 / w5,6 w5 i6 / s7,8 f8,9 / r10 r10 r10 / b"},
        {fixture_rules(), 1, "i3,4 i4 w4,5 / r6,7 e6,7 w7,6 / f8,9 f9 / r10 r10 / b"},
        {fixture_rules(), -7, "w2 f3 / f4,5 w5,4 / i6,7 s7,8 / r9 r9 r9 / b"},
        {packaged_rules(), 42,
         "i3,4 w5,4 i6 / f7 r7 f7,8 f9,10 / f11,12 f13,14 s14,13 i14 / r15,16 e16 s16,15 i16,15 / "
         "r17 r17 / b"},
        {packaged_rules(), -3, "f3 i4,5 f5 / r6,7 i6 s7 / w8 i9 / w10,11 s12,11 / f13 e14,15 i15 / r16 r16 r16 / b"},
        // More crossings than the staircase and the extra routes give: routes are added by the crossing search,
        // from stations left and right of the routes they cross.
        {with_crossings(fixture_rules(), 3), 12, "i3,4 f4 f4 / i5 i6,7 / w8,9 e8,9 f9,8 / r10 r10 / b"},
        {with_crossings(fixture_rules(), 3), 37, "i2,3 w3,2 / i4,6 s5,6 / w7 e8 f9,7 / r10 r10 r10 / b"},
        // The first attempt finds no route left that would cross; the second draws on from where it stopped.
        {with_crossings(fixture_rules(), 3), 38, "i2,3 i3,4 / f5,6 r6,5 f6,5 / r7 r7 / b"},
        // A first attempt of four rows has no open station on or after the elite's row; one of five has.
        {with_kinds(fixture_rules(), {{ExpeditionKindRule::ELITE, {1, 1, 2}}}), 8,
         "i3,4 i4,3 w4,3 / f5,6 r6,7 / f8,9 f9,8 e9 / r10 r10 / b"},
        // The maximums run out before every open station has a kind in the first attempt.
        {with_kinds(fixture_rules(), {{ExpeditionKindRule::INVESTIGATION, {1, 2, 0}},
                                      {ExpeditionKindRule::FIGHT, {1, 2, 0}},
                                      {ExpeditionKindRule::WHISPER, {0, 1, 0}}}),
         37, "i2 f2,3 / f4,5 i5 / r6,7 w6,7 / r8 r8 / b"},
        {with_crossings(packaged_rules(), 4), 14,
         "i3,4 i5,3 i5,3 / f6,7 f7,6 i7,8 / f9 f10 s10,11 / e12,14 f13,14 i14 / i15,16 w16 i16 / r17 r17 / b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(generated(c.rules, c.seed), map_from_text(c.map)) << "seed " << c.seed;
    }
}

TEST(MapGeneratorTest, RulesNoMapCanMeetGiveNoneAfterEveryAttempt) {
    struct Case {
        const char* name;
        std::function<void(ExpeditionMapRules&)> change;
    };
    const Case cases[] = {
        // The boss alone: nothing branches.
        {"one row",
         [](ExpeditionMapRules& rules) {
             rules.rows = {1, 1};
             rules.nodes = {1, 1};
             rules.min_crossings = 0;
             rules.rest_before_boss = false;
             for (auto& [kind, rule] : rules.kinds) {
                 rule.min = 0;
             }
         }},
        // No open station stands on the last rows (the rest row and the boss).
        {"minimum past every open row",
         [](ExpeditionMapRules& rules) {
             for (auto& [kind, rule] : rules.kinds) {
                 if (kind == ExpeditionKindRule::ELITE) {
                     rule.min = 1;
                     rule.not_before_row = 3;
                 }
             }
         }},
    };
    for (const auto& c : cases) {
        ExpeditionMapRules rules = fixture_rules();
        c.change(rules);
        log::Capture capture;
        Rng rng(-8);
        EXPECT_FALSE(MapGenerator::generate_with(rules, rng)) << c.name;
        if (rules.rows.y == 1) {
            // Each attempt at the boss alone draws the row count and shuffles the six kinds: exactly 1000
            // attempts are made, all from the one random source.
            Rng same(-8);
            for (int attempt = 0; attempt < MapGenerator::MAX_ATTEMPTS; ++attempt) {
                (void)same.draw(1, 1);
                std::vector<int> kinds(std::size(ExpeditionKindRule::ALL));
                same.shuffle(kinds);
            }
            EXPECT_EQ(rng.state(), same.state());
        }
        EXPECT_EQ(capture.err(),
                  std::vector<std::string>{"MapGenerator: no map met the rules in 1000 attempts (seed -8)"})
            << c.name;
    }
}

TEST(MapGeneratorTest, SavedMapsAreCheckedByTheRulesTheGeneratorKeeps) {
    const ExpeditionMapRules base = fixture_rules();
    const ExpeditionMap map = generated(base, 3);
    ASSERT_TRUE(MapGenerator::meets_rules(base, map));
    const int boss = map.boss()->index;
    const int last_open_row = map.row_count() - 3;

    // The first station of a row with room for another route.
    auto with_room = [&](int max_row) -> int {
        for (const auto& node : map.nodes) {
            if (node.row <= max_row && static_cast<int>(node.next.size()) < base.max_out) {
                return node.index;
            }
        }
        return -1;
    };
    std::map<std::string, int> counts;
    for (const auto& node : map.nodes) {
        ++counts[node.kind];
    }
    const std::string row0_kind = map.nodes[0].kind;

    struct Case {
        const char* name;
        std::function<void(ExpeditionMap&, ExpeditionMapRules&)> change;
    };
    const Case cases[] = {
        {"a route that skips a row",
         [&](ExpeditionMap& m, ExpeditionMapRules&) {
             const int from = with_room(last_open_row);
             ASSERT_GE(from, 0);
             m.nodes[from].next.push_back(m.row(m.nodes[from].row + 2).front()->index);
         }},
        {"a route to no station", [&](ExpeditionMap& m, ExpeditionMapRules&) { m.nodes[0].next.push_back(999); }},
        {"a route twice",
         [&](ExpeditionMap& m, ExpeditionMapRules&) {
             const int from = with_room(last_open_row);
             ASSERT_GE(from, 0);
             m.nodes[from].next.push_back(m.nodes[from].next.front());
         }},
        {"the boss with a route", [&](ExpeditionMap& m, ExpeditionMapRules&) { m.nodes[boss].next = {boss}; }},
        {"the last station not the boss", [&](ExpeditionMap& m, ExpeditionMapRules&) { m.nodes[boss].kind = "rest"; }},
        {"a boss before the last station", [&](ExpeditionMap& m, ExpeditionMapRules&) { m.nodes[0].kind = "boss"; }},
        {"an unknown kind", [&](ExpeditionMap& m, ExpeditionMapRules&) { m.nodes[0].kind = "inn"; }},
        {"no rest before the boss",
         [&](ExpeditionMap& m, ExpeditionMapRules&) { m.nodes[boss - 1].kind = ExpeditionKindRule::FIGHT; }},
        {"more routes than max_out", [&](ExpeditionMap&, ExpeditionMapRules& r) { r.max_out = 1; }},
        {"too few rows", [&](ExpeditionMap& m, ExpeditionMapRules& r) { r.rows.x = m.row_count() + 1; }},
        {"too many stations",
         [&](ExpeditionMap& m, ExpeditionMapRules& r) { r.nodes.y = static_cast<int>(m.nodes.size()) - 1; }},
        {"a first row too wide",
         [&](ExpeditionMap& m, ExpeditionMapRules& r) {
             r.first_row_width.y = static_cast<int>(m.starts().size()) - 1;
         }},
        {"a later row too narrow", [&](ExpeditionMap&, ExpeditionMapRules& r) { r.row_width.x = 9; }},
        {"too few crossings",
         [&](ExpeditionMap& m, ExpeditionMapRules& r) { r.min_crossings = static_cast<int>(m.crossings()) + 1; }},
        {"a kind above its maximum",
         [&](ExpeditionMap&, ExpeditionMapRules& r) {
             for (auto& [kind, rule] : r.kinds) {
                 if (kind == row0_kind) {
                     rule.max = counts[kind] - 1;
                 }
             }
         }},
        {"a kind below its minimum",
         [&](ExpeditionMap&, ExpeditionMapRules& r) {
             for (auto& [kind, rule] : r.kinds) {
                 if (kind == row0_kind) {
                     rule.min = counts[kind] + 1;
                     rule.max = counts[kind] + 1;
                 }
             }
         }},
        {"a kind before its row",
         [&](ExpeditionMap&, ExpeditionMapRules& r) {
             for (auto& [kind, rule] : r.kinds) {
                 if (kind == row0_kind) {
                     rule.not_before_row = 1;
                 }
             }
         }},
    };
    for (const auto& c : cases) {
        ExpeditionMap changed = map;
        ExpeditionMapRules rules = base;
        c.change(changed, rules);
        EXPECT_FALSE(MapGenerator::meets_rules(rules, changed)) << c.name;
    }
    EXPECT_FALSE(MapGenerator::meets_rules(base, ExpeditionMap()));

    // Stations listed out of row order: one stands past the boss's row.
    ExpeditionMap disordered = map;
    disordered.nodes[0].row = map.row_count();
    EXPECT_FALSE(MapGenerator::meets_rules(base, disordered));

    // The row before the boss is held to the later rows' width like the others.
    const ExpeditionMap wide = map_from_text("w2 f3 / f4,5 w5,4 / i6,7 s7,8 / r9 r9 r9 / b");
    ASSERT_TRUE(MapGenerator::meets_rules(base, wide));
    ExpeditionMapRules narrow = base;
    narrow.row_width = {2, 2};
    EXPECT_FALSE(MapGenerator::meets_rules(narrow, wide));
    // And so is the row after the first.
    const ExpeditionMap waist = map_from_text("f2 i2 / w3,4 / e5,6 s6,5 / r7 r7 / b");
    EXPECT_FALSE(MapGenerator::meets_rules(base, waist));
    ExpeditionMapRules loose = base;
    loose.row_width = {1, 3};
    EXPECT_TRUE(MapGenerator::meets_rules(loose, waist));
}

TEST(MapGeneratorTest, AMapWithoutABranchIsRefused) {
    ExpeditionMapRules rules = fixture_rules();
    rules.rows = {3, 3};
    rules.nodes = {3, 3};
    rules.first_row_width = {1, 1};
    rules.row_width = {1, 1};
    rules.min_crossings = 0;
    rules.rest_before_boss = false;
    for (auto& [kind, rule] : rules.kinds) {
        rule = {0, 2, 0};
    }
    const ExpeditionMap line = map_from_text("f1 / r2 / b");
    EXPECT_FALSE(MapGenerator::meets_rules(rules, line));
    log::Capture capture;
    Rng rng(1);
    EXPECT_FALSE(MapGenerator::generate_with(rules, rng));
}

}  // namespace
}  // namespace quennor
