/*
 * Builds a layered map by trial and rejection: attempt draws row widths, stations, routes,
 * crossings and kinds in that order, and a step that cannot finish throws the whole map away.
 * generate_with puts the survivors through passes_rule_check, which meets_rules also uses after
 * checking the shape of a map it is given. Stations are named by their position in map.nodes, row
 * by row with the boss last, and the helpers index with that number directly. All draws come from
 * one Rng, so adding, dropping or reordering a draw changes the maps that follow from a given
 * seed.
 */
#include "core/expedition/map_generator.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/format.h"
#include "platform/log.h"

namespace quennor {
namespace {

constexpr std::size_t KIND_COUNT = std::size(ExpeditionKindRule::ALL);

bool within(long long value, const WholePair& range) {
    return value >= range.x && value <= range.y;
}

bool links(const ExpeditionNode& from, int to) {
    return std::find(from.next.begin(), from.next.end(), to) != from.next.end();
}

// Linking never adds a route twice.
void link(ExpeditionMap& map, int from, int to) {
    ExpeditionNode& node = map.nodes[static_cast<std::size_t>(from)];
    if (!links(node, to)) {
        node.next.push_back(to);
    }
}

int routes_of(const ExpeditionMap& map, int index) {
    return static_cast<int>(map.nodes[static_cast<std::size_t>(index)].next.size());
}

int slot_of(const ExpeditionMap& map, int index) {
    return map.nodes[static_cast<std::size_t>(index)].slot;
}

// count must be at least 1, since 0 would ask for a draw from 0 to -1; callers test for an empty
// list first. With 3 entries the draw runs from 0 to 2.
int draw_index(Rng& rng, std::size_t count) {
    return static_cast<int>(rng.draw(std::int64_t{0}, static_cast<std::int64_t>(count) - 1));
}

// KIND_COUNT means the kind is not in the list. It is one past the end of the counts arrays, so a
// name that may be unknown has to be tested before it is used as an index.
std::size_t kind_position(const std::string& kind) {
    for (std::size_t i = 0; i < KIND_COUNT; ++i) {
        if (kind == ExpeditionKindRule::ALL[i]) {
            return i;
        }
    }
    return KIND_COUNT;
}

// Routes between two neighbouring rows: a staircase that links every station without crossings, then a
// few extra routes to nearby stations.
bool make_routes(const ExpeditionMapRules& rules, Rng& rng, ExpeditionMap& map, const std::vector<int>& upper,
                 const std::vector<int>& lower) {
    link(map, upper[0], lower[0]);
    std::size_t i = 0;
    std::size_t j = 0;
    // Neither i nor j ever steps back, so these routes cannot cross, and moving one step at a time
    // leaves no station out on either side. With 2 upper and 3 lower stations, draws of 1 and then
    // 2 link 0-0, 0-1 and 1-2.
    while (i + 1 < upper.size() || j + 1 < lower.size()) {
        const bool i_grows = i + 1 < upper.size();
        const bool j_grows = j + 1 < lower.size();
        if (i_grows && j_grows) {
            switch (rng.draw(0, 2)) {
                case 0:
                    ++i;
                    break;
                case 1:
                    ++j;
                    break;
                default:
                    ++i;
                    ++j;
                    break;
            }
        } else if (i_grows) {
            ++i;
        } else {
            ++j;
        }
        link(map, upper[i], lower[j]);
    }
    // The staircase ignores max_out while it walks. With max_out 2, two upper and four lower
    // stations pass the width test, yet two draws of 1 give the first station three routes.
    for (int u : upper) {
        if (routes_of(map, u) > rules.max_out) {
            return false;
        }
    }
    if (lower.size() <= 1) {
        return true;
    }
    const auto upper_count = static_cast<long long>(upper.size());
    const auto lower_count = static_cast<long long>(lower.size());
    for (int u : upper) {
        // The limit is tested first, so a full station spends no draw. At most one extra route is
        // added below, which keeps the count within max_out.
        if (routes_of(map, u) >= rules.max_out || rng.draw(0, 1) != 1) {
            continue;
        }
        // floor((slot + 0.5) / |U| * |L|), in whole numbers.
        const long long near = (2LL * slot_of(map, u) + 1) * lower_count / (2 * upper_count);
        // near is the lower slot under the middle of this station's share of the row. Slot 1 of 3
        // above a row of 4 gives 3 * 4 / 6 = 2, so slots 1, 2 and 3 are tried; at the edges, or
        // where a route exists, fewer remain.
        std::vector<int> neighbours;
        for (long long slot = near - 1; slot <= near + 1; ++slot) {
            if (slot >= 0 && slot < lower_count &&
                !links(map.nodes[static_cast<std::size_t>(u)], lower[static_cast<std::size_t>(slot)])) {
                neighbours.push_back(lower[static_cast<std::size_t>(slot)]);
            }
        }
        if (!neighbours.empty()) {
            link(map, u, neighbours[static_cast<std::size_t>(draw_index(rng, neighbours.size()))]);
        }
    }
    return true;
}

// A new route u -> v would cross a route w -> d of the same gap.
bool would_cross(const ExpeditionMap& map, const std::vector<int>& upper, int u, int v) {
    // Slots only compare within a row, so upper has to be the row of u. The comparisons are
    // strict: routes that meet at the same lower station do not cross. A route 0 -> 2 crosses 1 ->
    // 1, because 0 < 1 while 2 > 1.
    const int u_slot = slot_of(map, u);
    const int v_slot = slot_of(map, v);
    for (int w : upper) {
        if (w == u) {
            continue;
        }
        const int w_slot = slot_of(map, w);
        for (int d : map.nodes[static_cast<std::size_t>(w)].next) {
            const int d_slot = slot_of(map, d);
            if ((u_slot < w_slot && v_slot > d_slot) || (u_slot > w_slot && v_slot < d_slot)) {
                return true;
            }
        }
    }
    return false;
}

bool add_crossings(const ExpeditionMapRules& rules, Rng& rng, ExpeditionMap& map,
                   const std::vector<std::vector<int>>& rows) {
    while (map.crossings() < rules.min_crossings) {
        // The list is rebuilt on each pass, as the last route may have filled its station or
        // opened new crossing pairs. Each pass uses up one unlinked pair, so the loop has to end.
        std::vector<std::pair<int, int>> candidates;
        // The routes into the boss row can never cross, so the last gap is left out.
        for (std::size_t r = 0; r + 2 < rows.size(); ++r) {
            for (int u : rows[r]) {
                if (routes_of(map, u) >= rules.max_out) {
                    continue;
                }
                for (int v : rows[r + 1]) {
                    if (!links(map.nodes[static_cast<std::size_t>(u)], v) && would_cross(map, rows[r], u, v)) {
                        candidates.emplace_back(u, v);
                    }
                }
            }
        }
        if (candidates.empty()) {
            return false;
        }
        const auto& [u, v] = candidates[static_cast<std::size_t>(draw_index(rng, candidates.size()))];
        link(map, u, v);
    }
    return true;
}

// Places the fixed kinds, then the minimum of each kind, then a random fill up to the maximums.
// Minimums go before the fill because it could use up the late rows that a kind with a high
// not_before_row depends on.
bool assign_kinds(const ExpeditionMapRules& rules, Rng& rng, ExpeditionMap& map, int row_count) {
    map.nodes.back().kind = ExpeditionKindRule::BOSS;
    std::array<int, KIND_COUNT> counts{};
    std::vector<int> open;
    for (std::size_t i = 0; i + 1 < map.nodes.size(); ++i) {
        ExpeditionNode& node = map.nodes[i];
        // Neither the maximum nor not_before_row is tested for these stations; passes_rule_check
        // rejects the map if they break either.
        if (rules.rest_before_boss && node.row == row_count - 2) {
            node.kind = ExpeditionKindRule::REST;
            ++counts[kind_position(ExpeditionKindRule::REST)];
        } else {
            open.push_back(static_cast<int>(i));
        }
    }
    std::vector<std::string> kinds(std::begin(ExpeditionKindRule::ALL), std::end(ExpeditionKindRule::ALL));
    rng.shuffle(kinds);
    for (const auto& kind : kinds) {
        const ExpeditionKindRule rule = rules.rule_for(kind);
        int& count = counts[kind_position(kind)];
        // count refers into counts, so rest stations already placed are included: with a minimum
        // of 3 and 2 above the boss, one more is drawn.
        while (count < rule.min) {
            std::vector<std::size_t> spots;
            for (std::size_t i = 0; i < open.size(); ++i) {
                // spots holds positions in open, not station numbers, because the erase below
                // needs the position.
                if (map.nodes[static_cast<std::size_t>(open[i])].row >= rule.not_before_row) {
                    spots.push_back(i);
                }
            }
            if (spots.empty()) {
                return false;
            }
            const std::size_t spot = spots[static_cast<std::size_t>(draw_index(rng, spots.size()))];
            map.nodes[static_cast<std::size_t>(open[spot])].kind = kind;
            ++count;
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(spot));
        }
    }
    // Stations filled late have fewer kinds left below their maximum. Shuffling spreads that over
    // the map instead of leaving it to the last rows.
    rng.shuffle(open);
    for (int index : open) {
        ExpeditionNode& node = map.nodes[static_cast<std::size_t>(index)];
        std::vector<std::size_t> choices;
        for (std::size_t k = 0; k < KIND_COUNT; ++k) {
            const ExpeditionKindRule rule = rules.rule_for(ExpeditionKindRule::ALL[k]);
            if (counts[k] < rule.max && rule.not_before_row <= node.row) {
                choices.push_back(k);
            }
        }
        if (choices.empty()) {
            return false;
        }
        const std::size_t k = choices[static_cast<std::size_t>(draw_index(rng, choices.size()))];
        node.kind = ExpeditionKindRule::ALL[k];
        ++counts[k];
    }
    return true;
}

}  // namespace

std::optional<ExpeditionMap> MapGenerator::generate_with(const ExpeditionMapRules& rules, Rng& rng) {
    for (int i = 0; i < MAX_ATTEMPTS; ++i) {
        auto map = attempt(rules, rng);
        if (map && passes_rule_check(rules, *map)) {
            return map;
        }
    }
    log::error("MapGenerator", format(NO_MAP, MAX_ATTEMPTS, rng.seed()));
    return std::nullopt;
}

std::optional<ExpeditionMap> MapGenerator::attempt(const ExpeditionMapRules& rules, Rng& rng) {
    // 1. Widths.
    const auto row_count = static_cast<int>(rng.draw(rules.rows.x, rules.rows.y));
    if (row_count < 1) {
        return std::nullopt;
    }
    std::vector<long long> widths;
    for (int r = 0; r + 1 < row_count; ++r) {
        const WholePair& range = r == 0 ? rules.first_row_width : rules.row_width;
        widths.push_back(rng.draw(range.x, range.y));
    }
    widths.push_back(1);
    long long total = 0;
    for (std::size_t r = 0; r < widths.size(); ++r) {
        total += widths[r];
        // Each station below the first row needs a route into it, and the row above can send out
        // at most its width times max_out. Two stations with max_out 3 can feed 6, so a row of 7
        // is refused.
        if (widths[r] < 1 || (r > 0 && widths[r] > widths[r - 1] * rules.max_out)) {
            return std::nullopt;
        }
    }
    if (!within(total, rules.nodes)) {
        return std::nullopt;
    }
    // 2. Stations, row by row and slot by slot.
    ExpeditionMap map;
    // rows[r] lists stations in slot order, so a slot is also a position in its row; make_routes
    // relies on this when it turns near into a station.
    std::vector<std::vector<int>> rows(widths.size());
    for (std::size_t r = 0; r < widths.size(); ++r) {
        for (long long slot = 0; slot < widths[r]; ++slot) {
            ExpeditionNode node;
            node.index = static_cast<int>(map.nodes.size());
            node.row = static_cast<int>(r);
            node.slot = static_cast<int>(slot);
            rows[r].push_back(node.index);
            map.nodes.push_back(std::move(node));
        }
    }
    // 3. Routes between each row and the next.
    for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
        if (!make_routes(rules, rng, map, rows[r], rows[r + 1])) {
            return std::nullopt;
        }
    }
    // 4. Crossings, 5. kinds.
    if (!add_crossings(rules, rng, map, rows) || !assign_kinds(rules, rng, map, row_count)) {
        return std::nullopt;
    }
    return map;
}

// Tests what a finished attempt can still get wrong, such as having no station with two routes
// out. The last station is taken as the boss: its routes are limited like the others, but its kind
// is not looked at.
bool MapGenerator::passes_rule_check(const ExpeditionMapRules& rules, const ExpeditionMap& map) {
    // The route count per station is checked first, so that the crossing count only ever meets a map of
    // bounded size.
    std::array<long long, KIND_COUNT> counts{};
    bool branches = false;
    for (std::size_t i = 0; i < map.nodes.size(); ++i) {
        const ExpeditionNode& node = map.nodes[i];
        if (static_cast<long long>(node.next.size()) > rules.max_out) {
            return false;
        }
        branches = branches || node.next.size() >= 2;
        if (i + 1 == map.nodes.size()) {
            continue;
        }
        if (node.row < rules.rule_for(node.kind).not_before_row) {
            return false;
        }
        if (std::size_t k = kind_position(node.kind); k < KIND_COUNT) {
            ++counts[k];
        }
    }
    for (std::size_t k = 0; k < KIND_COUNT; ++k) {
        const ExpeditionKindRule rule = rules.rule_for(ExpeditionKindRule::ALL[k]);
        if (counts[k] < rule.min || counts[k] > rule.max) {
            return false;
        }
    }
    return branches && map.is_connected_end_to_end() && map.crossings() >= rules.min_crossings;
}

bool MapGenerator::meets_rules(const ExpeditionMapRules& rules, const ExpeditionMap& map) {
    const ExpeditionNode* boss = map.boss();
    if (!boss || !within(map.row_count(), rules.rows) ||
        !within(static_cast<long long>(map.nodes.size()), rules.nodes)) {
        return false;
    }
    const int row_count = map.row_count();
    std::vector<long long> widths(static_cast<std::size_t>(row_count), 0);
    for (const auto& node : map.nodes) {
        if (node.row < 0 || node.row >= row_count) {
            return false;
        }
        ++widths[static_cast<std::size_t>(node.row)];
    }
    if (!within(widths[0], rules.first_row_width)) {
        return false;
    }
    // The first row has its own range and the boss row must be exactly 1, so only the rows between
    // are tested here; with 6 rows r runs from 1 to 4.
    for (int r = 1; r + 1 < row_count; ++r) {
        if (!within(widths[static_cast<std::size_t>(r)], rules.row_width)) {
            return false;
        }
    }
    if (widths.back() != 1 || boss->kind != ExpeditionKindRule::BOSS || !boss->next.empty()) {
        return false;
    }
    // The station whose routes were last seen reaching each station: a route listed twice is one the
    // generator never makes.
    std::vector<std::size_t> reached_from(map.nodes.size(), map.nodes.size());
    // reached_from starts at map.nodes.size(), a value i never takes, so a first visit is no
    // repeat. Because i only rises, the marks need no clearing: if station 5 lists 9 twice, the
    // second time finds 5 already there and fails.
    for (std::size_t i = 0; i + 1 < map.nodes.size(); ++i) {
        const ExpeditionNode& node = map.nodes[i];
        if (!ExpeditionKindRule::is_placeable(node.kind)) {
            return false;
        }
        if (rules.rest_before_boss && node.row == row_count - 2 && node.kind != ExpeditionKindRule::REST) {
            return false;
        }
        for (int next : node.next) {
            const ExpeditionNode* to = map.node_at(next);
            if (!to || to->row != node.row + 1 || reached_from[static_cast<std::size_t>(next)] == i) {
                return false;
            }
            reached_from[static_cast<std::size_t>(next)] = i;
        }
    }
    return passes_rule_check(rules, map);
}

}  // namespace quennor
