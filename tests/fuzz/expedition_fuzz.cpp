// The Expedition fragment of a run save with the packaged content: the state, its map and its shop are
// restored, asked everything the map screen, the legal-action list and the save checks ask (the map rules
// included), and saved again; a second restore of that save holds the same state.

#include <nlohmann/json.hpp>

#include "core/data/game_data.h"
#include "core/data/location_database.h"
#include "core/expedition/expedition_content.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_database.h"
#include "core/expedition/expedition_state.h"
#include "core/expedition/map_generator.h"
#include "core/rng.h"
#include "platform/files.h"
#include "platform/json.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace fuzzing = quennor::fuzzing;
using quennor::ExpeditionMap;
using quennor::ExpeditionState;
using quennor::Json;
using quennor::ShopState;

// Holds null until the initializer assigns it; ask_everything and the restores dereference it
// without a check.
std::shared_ptr<const quennor::GameData>& game_data() {
    static std::shared_ptr<const quennor::GameData> data;
    return data;
}

// A begun Expedition of every packaged one on a map of its own rules, at the map and then standing on a
// start station with a shop open.
std::vector<std::pair<std::string, std::string>> packaged_seeds(const quennor::GameData& data) {
    std::vector<std::pair<std::string, std::string>> seeds;
    std::vector<std::string> locations;
    for (const auto& deck : data.locations->get_all()) {
        locations.push_back(deck->id);
    }
    std::vector<std::string> cards = {"missing_card"};
    for (const auto& expedition : data.expeditions->get_all()) {
        // A new generator with the same seed for each Expedition, so its map does not depend on
        // how many were built before it and the seeds come out alike on every run.
        quennor::Rng rng(17);
        auto map = quennor::MapGenerator::generate_with(expedition->map, rng);
        if (!map) {
            fuzzing::fail("no map for the packaged Expedition " + expedition->id);
        }
        const auto regions = quennor::ExpeditionContent::regions_at(data, locations);
        ExpeditionState state = ExpeditionState::begun(*expedition, *map, locations, cards,
                                                       quennor::ExpeditionContent::region_for(regions, 17));
        seeds.emplace_back("begun-" + expedition->id, quennor::json::print_compact(state.to_save()));
        const auto choices = state.choices();
        // Moves the state onto the first node it may choose, keeping `at`, `visited` and `at_map`
        // in agreement. With no choices the shop is simply added to the state at the map.
        if (!choices.empty()) {
            state.at = choices.front();
            state.visited.push_back(state.at);
            state.at_map = false;
        }
        ShopState shop;
        shop.cards = {{"a_card", 50, false}, {"b_card", 75, true}};
        shop.pocket = {{"an_item", 30, false}};
        shop.removal_price = 75;
        state.shop = shop;
        seeds.emplace_back("shop-" + expedition->id, quennor::json::print_compact(state.to_save()));
    }
    return seeds;
}

// Calls the queries on a state that may hold anything the input led to. Most results are thrown
// away, because the point is that the calls return; only the choices and the count of crossings
// have a rule to check.
void ask_everything(const ExpeditionState& state) {
    (void)state.act_data();
    (void)state.leg();
    (void)state.is_last_act();
    (void)state.current();
    (void)state.at_boss();
    // Every offered choice must name a node the map really has, since a move would go there.
    for (int choice : state.choices()) {
        if (!state.map.node_at(choice)) {
            fuzzing::fail("a choice outside the map");
        }
    }
    const ExpeditionMap& map = state.map;
    (void)map.row_count();
    (void)map.starts();
    (void)map.boss();
    (void)map.reachable_from(state.at);
    (void)map.is_connected_end_to_end();
    if (map.crossings() < 0) {
        fuzzing::fail("a negative count of crossings");
    }
    // The rules belong to the Expedition, so a state restored without one has nothing to measure
    // its map against.
    if (state.expedition) {
        (void)quennor::MapGenerator::meets_rules(state.expedition->map, map);
    }
    if (state.shop) {
        for (const char* kind : {ShopState::CARD, ShopState::POCKET, ShopState::REMOVE, "other"}) {
            // Covers both sides of the card list: with two cards the indexes are -1, 0, 1 and 2,
            // the first and last being outside it. With an empty list 0 is outside as well.
            for (int index : {-1, 0, 1, static_cast<int>(state.shop->cards.size())}) {
                (void)state.shop->refusal(kind, index, 100, false);
            }
        }
    }
    (void)quennor::ExpeditionContent::saved_deck(state.node_deck, *game_data()->locations);
}

}  // namespace

// The order matters: the root is set before the load reads from it, and the data is in place
// before the seeds are built from it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quiet_log();
    quennor::files::set_packaged_root(fuzzing::source_root());
    game_data() = quennor::GameData::load_all();
    // Stops at once on faulty packaged content, so that a later failure can be put down to the
    // input.
    if (!game_data()->issues.empty()) {
        fuzzing::fail("the packaged content has issues");
    }
    fuzzing::write_seeds(packaged_seeds(*game_data()));
    return 0;
}

// Text that is not JSON is dropped here; any JSON value at all goes on to the restore.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto saved = quennor::json::parse(fuzzing::text_of(data, size));
    if (!saved) {
        return 0;
    }
    const ExpeditionState state = ExpeditionState::restored(*saved, *game_data());
    ask_everything(state);
    // The input itself is not compared, as a restore need not keep all it holds. The first save is
    // the reference, and restoring and saving once more must give exactly that document.
    const Json again = state.to_save();
    const ExpeditionState second = ExpeditionState::restored(again, *game_data());
    if (second.to_save() != again) {
        fuzzing::fail("a restored Expedition saves as another: " + quennor::json::print_compact(again));
    }
    // The map is also checked on its own, by its equality and not by its printed form.
    if (ExpeditionMap::restored(state.map.to_save()) != state.map) {
        fuzzing::fail("a restored map saves as another");
    }
    return 0;
}
