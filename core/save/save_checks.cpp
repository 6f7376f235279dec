/*
 * Compares a saved game with the loaded game data and appends an issue, with its path in the
 * document, for what doesn't fit. It works in two phases over one document: the first judges where
 * an Expedition stands on its map, or that a story save has a scene, and the second judges the
 * run, the scene, the story position, the fight and the rest. Both build a short-lived checker
 * that first indexes the deck's copies and the current node. Keys are read without asking whether
 * they exist, so the schema must have passed the document before. The first phase may also write a
 * region into the document, which the second reads.
 */
#include "core/save/save_checks.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/cards/deck_state.h"
#include "core/combat/enemy_scale.h"
#include "core/combat/status_registry.h"
#include "core/data/balance_data.h"
#include "core/data/card_database.h"
#include "core/data/enemy_database.h"
#include "core/data/expedition_boss.h"
#include "core/data/game_data.h"
#include "core/data/investigator_database.h"
#include "core/data/location_card_data.h"
#include "core/data/location_database.h"
#include "core/data/location_deck_data.h"
#include "core/data/madness_investigation_database.h"
#include "core/data/region_data.h"
#include "core/data/story_data.h"
#include "core/data/story_database.h"
#include "core/expedition/expedition_content.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_database.h"
#include "core/expedition/expedition_map.h"
#include "core/expedition/expedition_shop_rules.h"
#include "core/expedition/map_generator.h"
#include "core/expedition/shop_state.h"
#include "core/save/save_manager.h"
#include "platform/format.h"

namespace quennor {
namespace {

using Ids = std::unordered_set<std::string>;
using Deck = std::shared_ptr<const LocationDeckData>;

// A whole number of the document as a 64-bit integer; the schema has made sure it is whole, and one beyond
// the 64-bit range counts as the nearest end of it.
std::int64_t number(const Json& value) {
    if (auto whole = json::whole_number(value)) {
        return *whole;
    }
    // Reached when no 64-bit value came out above: 1e30 gives the largest integer and -1e30 the
    // smallest. A value that is no number also lands on the largest, so the upper-bound checks
    // refuse it.
    return value.is_number() && value.get<double>() < 0 ? std::numeric_limits<std::int64_t>::min()
                                                        : std::numeric_limits<std::int64_t>::max();
}

// Narrows by clamping rather than by a plain cast, so 3000000000 becomes 2147483647 instead of
// wrapping to a negative number. The enemy scale takes its parts through it.
int small(const Json& value) {
    return static_cast<int>(std::clamp<std::int64_t>(number(value), std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// The result refers into the document, or to the static empty string for null or another type, so
// it holds as long as the document stays unchanged. Callers can thus read an optional id without a
// separate null test.
const std::string& text(const Json& value) {
    static const std::string empty;
    return value.is_string() ? value.get_ref<const std::string&>() : empty;
}

// Joins ids with a comma and a space for messages; an empty list gives an empty line.
std::string joined_ids(const std::vector<std::string>& ids) {
    std::string line;
    for (const auto& id : ids) {
        line += (line.empty() ? "" : ", ") + id;
    }
    return line;
}

// Both the copy index and the check of instance ids walk this list, so a pile left out would
// escape the duplicate test and its Madness cards would count as not in the run.
constexpr DeckState::Pile SAVED_PILES[] = {DeckState::Pile::DRAW, DeckState::Pile::HAND, DeckState::Pile::DISCARD,
                                     DeckState::Pile::EXHAUST, DeckState::Pile::IN_PLAY};

std::string at_index(std::string_view path, std::size_t index) {
    return std::string(path) + "[" + std::to_string(index) + "]";
}

// Collects issues instead of stopping at the first. A method returns early where its later steps
// would read something just found to be wrong. It keeps references to the document, data and issue
// list, which must outlive it; one checker serves one phase.
class Checker {
public:
    Checker(const Json& document, const GameData& data, Issues& issues)
        : _doc(document), _data(data), _issues(issues), _expedition(SaveManager::kind_of(document) == SaveManager::Kind::EXPEDITION) {
        // Runs in both phases, so the run's deck must be readable in phase one too.
        collect_copies();
        find_node();
    }

    // ---- Expedition

    void phase_one() {
        // The order matters: the Expedition gives the rules for the map, and the map gives the
        // nodes for the path, so an unknown Expedition or a map that breaks its rules ends the
        // phase. A wrong location, card, region or boss is only reported and the checks go on.
        const Json& saved = _doc["expedition"];
        const std::string& id = text(saved["expedition"]);
        // Without an Expedition database the lookup counts as failed, the same as an unknown id.
        const ExpeditionData* expedition = _data.expeditions ? _data.expeditions->get_expedition(id) : nullptr;
        if (!expedition) {
            error("expedition.expedition", format("unknown Expedition \"%s\"", id));
            return;
        }
        if (!MapGenerator::meets_rules(expedition->map, _map)) {
            error("expedition.map", format("not a map the rules of %s make", id));
            return;
        }
        for (const auto& location : saved["locations"]) {
            if (!_data.locations || !_data.locations->get_deck(text(location))) {
                error("expedition.locations", format("unknown location \"%s\"", text(location)));
            }
        }
        for (const auto& card : saved["card_pool"]) {
            if (!is_card(text(card))) {
                error("expedition.card_pool", format("unknown card \"%s\"", text(card)));
            }
        }
        // An absent region is reported like an unknown one. The null pointer is carried on, and
        // the boss check below tests it before use.
        const std::string region_id = json::string_or(saved, "region");
        const RegionData* region = ExpeditionContent::region_named(_data, region_id);
        if (!region) {
            error("expedition.region", format("unknown region \"%s\"", region_id));
        }
        // An Expedition that lists no acts counts as having one. The saved act counts from 0, so
        // with three acts 0 to 2 are accepted and 3 is refused; messages add 1 for the reader.
        const std::int64_t act_count = std::max<std::int64_t>(1, static_cast<std::int64_t>(expedition->acts.size()));
        const std::int64_t act = number(saved["act"]);
        if (act >= act_count) {
            error("expedition.act", format("%d is not an act of %s (it has %d)", act, id, act_count));
            return;
        }
        const std::string& boss = text(saved["boss"]);
        if (!ExpeditionContent::find_boss(_data, region_id, boss)) {
            // The boss must exist in the region, and where the region has a leg for this act it
            // must be that leg's boss: act 1 is held against legs[1]. An act beyond the region's
            // legs accepts any boss found for the region.
            error("expedition.boss", format("unknown boss \"%s\" for %s", boss, id));
        } else if (region && act < static_cast<std::int64_t>(region->legs.size()) &&
                   region->legs[static_cast<std::size_t>(act)].boss != boss) {
            error("expedition.boss", format("\"%s\" is not the boss of act %d (%s)", boss, act + 1,
                                            region->legs[static_cast<std::size_t>(act)].boss));
        }
        // A save without the field counts as 0 charges. An Expedition without curious rules banks
        // none, so there a single charge is already too many.
        const std::int64_t keen = saved.contains("keen") ? number(saved["keen"]) : 0;
        const int most_keen = expedition->curious ? expedition->curious->max_keen : 0;
        if (keen > most_keen) {
            error("expedition.keen", format("%d keen charges, over the most (%d) %s banks", keen, most_keen, id));
        }
        // The checks below judge the flags and the station by the current node, which means
        // nothing when the path to it is broken.
        if (!check_path(saved)) {
            return;
        }
        check_standing(saved, act == act_count - 1);
        check_station(*expedition);
    }

    // Where the run stands: "at" on the map, reached along "visited" from a start. False ends the group.
    bool check_path(const Json& saved) {
        // Walks the visited list as a chain of edges. For visited [2, 5], node 2 must lie on row 0
        // and 5 must be among the next nodes of node 2; the first step that breaks the chain ends
        // the walk.
        const auto count = static_cast<std::int64_t>(_map.nodes.size());
        const std::int64_t at = number(saved["at"]);
        if (at >= count) {
            error("expedition.at", format("%d is not a node of the map", at));
            return false;
        }
        const ExpeditionNode* before = nullptr;
        for (const auto& step : saved["visited"]) {
            const std::int64_t index = number(step);
            // The range test comes before the indexing; an index outside the map gives null, which
            // then fails as not on a path.
            const ExpeditionNode* node =
                index >= 0 && index < count ? &_map.nodes[static_cast<std::size_t>(index)] : nullptr;
            bool on_path = node && (before ? std::find(before->next.begin(), before->next.end(), index) !=
                                                 before->next.end()
                                           : node->row == 0);
            if (!on_path) {
                error("expedition.visited", format("node %d is not on a path from a start", index));
                return false;
            }
            before = node;
        }
        // With nothing visited, "at" must be -1, the value for a run that has not chosen a node.
        // Otherwise it must equal the last step, so for visited [2, 5] it is accepted only as 5.
        const std::int64_t last = saved["visited"].empty() ? -1 : number(saved["visited"].back());
        if (at != last) {
            error("expedition.at", format("%d is not the last node visited", at));
            return false;
        }
        return true;
    }

    // Holds the flags at_map, node_done, between_acts and finished against each other and the
    // current node. The last act is passed in because a boss beaten there finishes the Expedition,
    // while one beaten earlier leaves the run waiting between acts.
    void check_standing(const Json& saved, bool last_act) {
        const bool at_map = saved["at_map"].get<bool>();
        const bool between_acts = saved["between_acts"].get<bool>();
        const bool finished = saved["finished"].get<bool>();
        // Before the first choice the run can only stand at the map with no node done.
        if (!_node && (_node_done || !at_map)) {
            error("expedition.node_done", "no node has been chosen yet");
        }
        if (_node && at_map && !_node_done) {
            error("expedition.at_map", format("back at the map before node %d is done", _node->index));
        }
        const bool boss_done = _node && _node->kind == "boss" && _node_done;
        // Waiting between acts needs all three: the boss node is done, the run has not returned to
        // the map, and another act follows. The finished flag is only looked at once these hold,
        // so one bad combination gives one issue.
        if (between_acts && (!boss_done || at_map || last_act)) {
            error("expedition.between_acts", "only a beaten boss of an act before the last waits between acts");
        } else if (between_acts && finished) {
            error("expedition.finished", "an Expedition between acts isn't finished");
        }
        // Outside the wait between acts, finished and a done boss node must go together. In act 0
        // of 3 a done boss without between_acts therefore fails either way: here when finished is
        // false, in the next branch when it is true.
        if (!between_acts && finished != boss_done) {
            error("expedition.finished", "only the boss finishes an Expedition, once its node is done");
        } else if (!between_acts && finished && !last_act) {
            error("expedition.finished", format("only the last act's boss finishes an Expedition (act %d of %d)",
                                                number(saved["act"]) + 1, _act_count));
        }
    }

    // What the current node holds: its scene and deck, its fight, its rest, its shop.
    void check_station(const ExpeditionData& expedition) {
        // Each thing a node can hold is checked in both directions: it must be there while its
        // node goes on, and absent where it doesn't belong. The scene, fight, rest and shop are
        // judged separately, so several issues can come from one node.
        const Json& saved = _doc["expedition"];
        const bool has_scene = !_doc["scene"].is_null();
        const bool has_deck = !saved["node_deck"].empty();
        // Standing in a node and not yet done with it. A done node that the run hasn't left is
        // still a node it stands in, a difference the shop check uses.
        const bool goes_on = _in_node && !_node_done;
        const std::string kind = _node ? _node->kind : "";
        if (has_scene != has_deck) {
            error("scene", "a scene is saved exactly with the node's deck");
        }
        // A saved deck is checked whatever the node's state, so one kept after the node is done
        // must still fit. Its absence matters only while an investigation or whisper node goes on.
        if (has_deck) {
            check_node_deck(saved);
        } else if (goes_on && (kind == "investigation" || kind == "whisper")) {
            error("expedition.node_deck", format("node %d goes on, but its deck isn't saved", _node->index));
        }
        const bool fight_goes_on = goes_on && (kind == "fight" || kind == "elite" || kind == "boss");
        // Skipped when there is a scene, because a scene has fights of its own, which phase two
        // checks against its row. Without one, the presence of a fight must equal that of an
        // unfinished fight, elite or boss node: a fight saved at a rest node gives true against
        // false and is reported.
        if (!has_scene && !_doc["combat"].is_null() != fight_goes_on) {
            error("combat", "a fight is saved exactly while a fight node goes on");
        }
        if (!_doc["rest"].is_null() != (goes_on && kind == "rest")) {
            error("rest", "a rest is saved exactly while a rest node waits");
        }
        const bool has_shop = !saved["shop"].is_null();
        // A shop may stay saved after its node is done, as long as the run still stands there. A
        // shop node that goes on must have one, and a done one may lack it.
        if (has_shop && !(_in_node && kind == "shop")) {
            error("expedition.shop", "a shop is saved only while the run stands at a shop node");
        } else if (!has_shop && goes_on && kind == "shop") {
            error("expedition.shop", "an open shop node saves its shop");
        } else if (has_shop) {
            check_shop(saved["shop"], expedition);
        }
    }

    // The deck is rebuilt from the save and must belong to a location this Expedition lists, and
    // the run must stand in the node. Only then is its content held against the kind of node.
    void check_node_deck(const Json& saved) {
        Deck deck = _data.locations ? ExpeditionContent::saved_deck(saved["node_deck"], *_data.locations) : nullptr;
        const Json& locations = saved["locations"];
        bool listed = deck && std::any_of(locations.begin(), locations.end(),
                                          [&](const Json& id) { return text(id) == deck->id; });
        if (!deck || !_node || !_in_node || !listed) {
            error("expedition.node_deck", "not a deck this node could deal");
            return;
        }
        // Kinds other than investigation and whisper leave this false, so a deck saved at a fight,
        // rest or shop node is refused. A whisper node deals exactly one card, and that card must
        // be a Whisper.
        bool fits = false;
        if (_node->kind == "investigation") {
            fits = !deck->cards.empty();
        } else if (_node->kind == "whisper") {
            fits = deck->cards.size() == 1 && deck->cards.front() &&
                   deck->cards.front()->type == LocationCardData::Type::WHISPER;
        }
        if (!fits) {
            error("expedition.node_deck", format("not a deck a %s node deals", _node->kind));
        }
    }

    // Fewer offers than the shop stocks are accepted, more are not. Prices are worked out again
    // from the rules and must match exactly.
    void check_shop(const Json& shop, const ExpeditionData& expedition) {
        const ExpeditionShopRules& rules = expedition.shop;
        const Json& cards = shop["cards"];
        const Json& pocket = shop["pocket"];
        // The limits are raised to at least 0 before the cast, because a negative int turned into
        // size_t would become a huge limit that lets everything through.
        if (cards.size() > static_cast<std::size_t>(std::max(rules.cards, 0)) ||
            pocket.size() > static_cast<std::size_t>(std::max(rules.pocket_items, 0))) {
            error("expedition.shop", format("more for sale than %s's shop stocks", expedition.id));
        }
        // Shared by the card and Pocket loops, so an id may be offered once in the whole shop, not
        // once in each list.
        Ids offered;
        for (const auto& offer : cards) {
            const std::string& id = text(offer["card_id"]);
            const CardData* card = _data.cards ? _data.cards->get_card(id) : nullptr;
            // An unknown card stops the condition before the insert, and a second offer of the
            // same id makes the insert fail; both end in the same message. The price is compared
            // only for a first offer of a known card.
            if (!card || !offered.insert(id).second) {
                error("expedition.shop", format("card \"%s\" is not one the shop could sell", id));
            } else if (number(offer["price"]) != ShopState::card_price(rules, *card)) {
                error("expedition.shop", format("\"%s\" is not at its price", id));
            }
        }
        for (const auto& offer : pocket) {
            const std::string& id = text(offer["card_id"]);
            // The cast gives null both for an unknown id and for a location card that is no item,
            // so the one null test below covers the two. Only consumable items may be for sale.
            auto item = std::dynamic_pointer_cast<const LocationItemData>(location_card(id));
            if (!item || !item->is_consumable() || !offered.insert(id).second) {
                error("expedition.shop", format("Pocket item \"%s\" is not one the shop could sell", id));
            } else if (number(offer["price"]) != rules.pocket_price) {
                error("expedition.shop", format("\"%s\" is not at the Pocket price", id));
            }
        }
        if (number(shop["removal_price"]) != rules.remove_price) {
            error("expedition.shop", "the removal is not at its price");
        }
    }

    // The scene's deck has to be found first: the two scene checks read the deck and the card sets
    // it fills. Without a scene these stay empty, and the checks that follow don't use them.
    void phase_two() {
        check_run();
        if (!_doc["scene"].is_null()) {
            find_scene_deck();
            check_scene();
            check_scene_madness();
        }
        check_story();
        check_fight();
        check_rest();
    }

private:
    // Only appends; whether to go on after an issue is left to the caller.
    void error(std::string path, std::string message) {
        _issues.push_back(ValidationIssue::make_error("", "", std::move(path), std::move(message)));
    }

    // Without a card database no card is known, so every card id that is checked is reported.
    [[nodiscard]] bool is_card(const std::string& id) const { return _data.cards && _data.cards->has_card(id); }

    [[nodiscard]] std::shared_ptr<const LocationCardData> location_card(const std::string& id) const {
        return _data.locations ? _data.locations->get_card(id) : nullptr;
    }

    [[nodiscard]] bool is_illusion(const std::string& id) const {
        auto card = location_card(id);
        return card && card->type == LocationCardData::Type::ILLUSION;
    }

    // Goes from instance id to card id through the copies, then from card id to the Madness
    // effect. Null means that no saved pile holds the copy, that there is no Madness data, or that
    // the card has no effect there.
    [[nodiscard]] const MadnessInvestigationData* madness_entry(std::int64_t instance_id) const {
        auto copy = _copies.find(instance_id);
        if (copy == _copies.end() || !_data.madness) {
            return nullptr;
        }
        return _data.madness->get_effect(copy->second);
    }

    // If an instance id occurs twice, emplace keeps the card met first; the duplicate itself is
    // reported by the check of the run.
    void collect_copies() {
        const Json& deck = _doc["run"]["deck"];
        for (const auto pile : SAVED_PILES) {
            for (const auto& copy : deck[DeckState::pile_key(pile)]) {
                _copies.emplace(number(copy["id"]), text(copy["card"]));
            }
        }
    }

    // The Expedition's current node: the map node at "at", done or not, and whether the run stands in it.
    void find_node() {
        // In a story save the map stays empty and the node null, and the story branches don't read
        // them.
        if (!_expedition) {
            return;
        }
        const Json& expedition = _doc["expedition"];
        _map = ExpeditionMap::restored(expedition["map"]);
        std::int64_t at = number(expedition["at"]);
        // The pointer goes into the map held by this object, so the map is restored first and must
        // not change afterwards. An "at" of -1, or one beyond the map, gives null.
        _node = at >= 0 && at < static_cast<std::int64_t>(_map.nodes.size()) ? &_map.nodes[static_cast<std::size_t>(at)] : nullptr;
        _node_done = expedition["node_done"].get<bool>();
        const ExpeditionData* data = _data.expeditions ? _data.expeditions->get_expedition(text(expedition["expedition"])) : nullptr;
        // Counted as in phase one, with at least one act; an unknown Expedition also counts as one
        // so that messages have a number.
        _act_count = data ? std::max<std::int64_t>(1, static_cast<std::int64_t>(data->acts.size())) : 1;
        _in_node = _node && !expedition["at_map"].get<bool>();
    }

    // ---- run

    void check_run() {
        const Json& run = _doc["run"];
        // The run's maxima, its Expedition shop and its recording all come from its investigator.
        const std::string& investigator = text(run["investigator_id"]);
        // The remaining checks of the run need nothing from the investigator, so they go on after
        // this issue.
        if (!_data.investigators || !_data.investigators->has_investigator(investigator)) {
            error("run.investigator_id", format("unknown investigator \"%s\"", investigator));
        }
        for (const char* stat : {"health", "sanity"}) {
            std::string max_key = std::string("max_") + stat;
            std::int64_t value = number(run[stat]);
            std::int64_t maximum = number(run[max_key]);
            if (value > maximum) {
                error(std::string("run.") + stat, format("%d is above max_%s %d", value, stat, maximum));
            }
        }
        check_madness(run);
        // The events that can occur are gathered from the location data; without that data any
        // recorded event counts as unknown.
        std::vector<std::string> recorded = _data.locations ? _data.locations->story_events() : std::vector<std::string>{};
        Ids known(recorded.begin(), recorded.end());
        for (const auto& event : run["story_events"]) {
            if (!known.contains(text(event))) {
                error("run.story_events", format("\"%s\" is not recorded by any Whisper choice", text(event)));
            }
        }
        // A null Pocket reads as empty text and is passed over. A filled one must name a location
        // card of the Item type; being consumable is asked only of what a shop sells.
        const std::string& pocket = text(run["pocket"]);
        if (!pocket.empty()) {
            auto card = location_card(pocket);
            if (!card || card->type != LocationCardData::Type::ITEM) {
                error("run.pocket", format("\"%s\" is not an Item", pocket));
            }
        }
        // These two span all piles, since an instance id must be unique in the whole deck and not
        // just within its pile.
        std::unordered_set<std::int64_t> seen;
        std::int64_t highest = 0;
        for (const auto pile : SAVED_PILES) {
            const std::string key = DeckState::pile_key(pile);
            const Json& cards = run["deck"][key];
            for (std::size_t i = 0; i < cards.size(); ++i) {
                const std::string path = "run.deck." + at_index(key, i);
                if (!is_card(text(cards[i]["card"]))) {
                    error(path + ".card", format("unknown card \"%s\"", text(cards[i]["card"])));
                }
                std::int64_t id = number(cards[i]["id"]);
                if (!seen.insert(id).second) {
                    error(path + ".id", format("instance id %d is used twice", id));
                }
                highest = std::max(highest, id);
            }
        }
        // With ids 1, 4 and 7 the next id must be 8 or more. The highest starts at 0, so an empty
        // deck still needs at least 1. Were it not above them all, a copy numbered from it could
        // share an id, and lookups by instance id would no longer tell the two apart.
        std::int64_t next = number(run["next_instance_id"]);
        if (next <= highest) {
            error("run.next_instance_id", format("%d is not above every instance id (the highest is %d)", next, highest));
        }
    }

    // The saved list must be exactly the set of thresholds that the present Sanity has reached:
    // one too many is as wrong as one missing. The first mismatch ends the check, because one
    // wrong Sanity value could otherwise give an issue for every threshold.
    void check_madness(const Json& run) {
        const std::vector<int> percents = _data.balance ? _data.balance->madness_threshold_percents : std::vector<int>{};
        std::unordered_set<std::int64_t> listed;
        for (const auto& percent : run["madness_triggered"]) {
            std::int64_t value = number(percent);
            if (std::find(percents.begin(), percents.end(), value) == percents.end()) {
                error("run.madness_triggered", format("%d is not a Madness threshold in the balance data", value));
                return;
            }
            // Kept as a set, so neither the order in which thresholds were crossed nor a repeated
            // entry affects the comparison.
            listed.insert(value);
        }
        std::int64_t sanity = number(run["sanity"]);
        std::int64_t max_sanity = number(run["max_sanity"]);
        for (int percent : percents) {
            // sanity <= max × percent / 100, in whole numbers and without overflow.
            bool reached = static_cast<__int128>(sanity) * 100 <= static_cast<__int128>(max_sanity) * percent;
            // With a maximum of 50 and a threshold of 40 percent, Sanity 20 gives 2000 <= 2000 and
            // has reached it, while 21 gives 2100 and has not. Multiplying both sides instead of
            // dividing keeps the comparison free of rounding.
            if (reached != listed.contains(percent)) {
                error("run.madness_triggered",
                      format("doesn't match Sanity %d: the %d%% threshold %s", sanity, percent,
                             reached ? "has been reached" : "hasn't been reached"));
                return;
            }
        }
    }

    // ---- scene

    // The scene's location deck: in a story the location's own, in an Expedition the saved node deck.
    void find_scene_deck() {
        // Leaving the deck null is enough here, since the scene check reports a null deck as an
        // unknown location.
        if (!_data.locations) {
            return;
        }
        if (_expedition) {
            _deck = ExpeditionContent::saved_deck(_doc["expedition"]["node_deck"], *_data.locations);
        } else {
            _deck = _data.locations->get_deck(text(_doc["scene"]["location"]));
        }
        if (!_deck) {
            return;
        }
        // The deck deals its own cards and the Horrors that its Whispers summon, also Whispers that only a
        // Hidden card brings up; the row also holds whatever a Hidden card reveals, at any depth.
        for (const auto& card : _deck->cards) {
            if (!card) {
                continue;
            }
            // A Hidden card that holds a Horror no Whisper summons puts itself among the dealt
            // cards but the Horror only among the row cards. That Horror is then accepted on the
            // row and refused in the deck.
            _dealt.insert(card->id);
            LocationCardData::visit_all(*card, [this](const LocationCardData& inner) {
                _on_row.insert(inner.id);
                if (inner.type == LocationCardData::Type::HORROR) {
                    const auto* horror = dynamic_cast<const LocationHorrorData*>(&inner);
                    if (horror && horror->summoned) {
                        _dealt.insert(inner.id);
                    }
                }
            });
        }
    }

    // Added Madness cards are checked before the deck is needed, so they are reported even when
    // the location is unknown.
    void check_scene() {
        const Json& scene = _doc["scene"];
        const Json& added = scene["madness_added"];
        for (std::size_t i = 0; i < added.size(); ++i) {
            if (!is_card(text(added[i]))) {
                error(at_index("scene.madness_added", i), format("unknown card \"%s\"", text(added[i])));
            }
        }
        const std::string& location = text(scene["location"]);
        if (!_deck) {
            error("scene.location", format("unknown location \"%s\"", location));
            return;
        }
        // Illusions pass in both places whatever the location, because Madness cards put them
        // there and not the deck. Whether their number is right is settled in the Madness check of
        // the scene.
        auto check_cards = [&](const char* key, const Ids& allowed) {
            const Json& cards = scene[key];
            for (std::size_t i = 0; i < cards.size(); ++i) {
                const std::string& id = text(cards[i]);
                if (!allowed.contains(id) && !is_illusion(id)) {
                    error(at_index(std::string("scene.") + key, i), format("\"%s\" is not a card of %s", id, _deck->id));
                }
            }
        };
        check_cards("deck", _dealt);
        check_cards("row", _on_row);
        // In a story the deck was looked up by this very id. In an Expedition it comes from the
        // saved node deck, so the two can disagree.
        if (_deck->id != location) {
            error("scene.location", format("\"%s\" is not the location of the deck dealt (%s)", location, _deck->id));
        }
        if (scene["row"].size() > static_cast<std::size_t>(std::max(_deck->deal_size, 0))) {
            error("scene.row", format("has %d cards; the row holds %d", scene["row"].size(), _deck->deal_size));
        }
        std::int64_t resolves = number(scene["resolves_since_deal"]);
        // The counter has to stay below the limit: with 3 resolves per deal, 0 to 2 are accepted
        // and 3 is refused.
        if (resolves >= _deck->resolves_per_deal) {
            error("scene.resolves_since_deal",
                  format("%d must be below resolves_per_deal %d", resolves, _deck->resolves_per_deal));
        }
    }

    // Checks from the ground up: acting cards must be Madness copies in the run, silenced and
    // unresolved ones must be among the acting, and the illusions in the scene must match the
    // unresolved ones one for one. Each stage relies on the one before, so a failure ends the
    // method.
    void check_scene_madness() {
        const Json& scene = _doc["scene"];
        const Json& madness = scene["madness"];
        std::unordered_set<std::int64_t> acting;
        std::vector<std::int64_t> acting_order;
        Ids acting_illusions;
        for (const auto& id : madness["acting"]) {
            std::int64_t instance = number(id);
            const MadnessInvestigationData* entry = madness_entry(instance);
            // From here on every acting id is known to have an entry. The later lookups for acting
            // and unresolved ids use the result without a null test because of this.
            if (!entry) {
                error("scene.madness.acting",
                      format("%d is not a Madness card in the run that acts in investigation", instance));
                return;
            }
            // A repeated id is kept once, so it can't raise the number of misreading cards counted
            // below.
            if (acting.insert(instance).second) {
                acting_order.push_back(instance);
            }
            if (entry->illusion) {
                acting_illusions.insert(entry->illusion->id);
            }
        }
        // Needs the full set of acting illusions, and comes before the stages below so that their
        // early returns don't skip it.
        check_struck_on_leave(acting_illusions);

        std::unordered_set<std::int64_t> silenced;
        // Being among the acting cards is what lets the loop over unresolved ids use their entries
        // directly, so this test must stay ahead of it.
        for (const char* key : {"silenced", "unresolved"}) {
            for (const auto& id : madness[key]) {
                if (!acting.contains(number(id))) {
                    error(std::string("scene.madness.") + key, format("%d is not an acting Madness card", number(id)));
                    return;
                }
            }
        }
        for (const auto& id : madness["silenced"]) {
            silenced.insert(number(id));
        }
        std::vector<std::string> unresolved_illusions;
        std::unordered_map<std::string, std::int64_t> expected;
        for (const auto& id : madness["unresolved"]) {
            std::int64_t instance = number(id);
            const MadnessInvestigationData* entry = madness_entry(instance);
            // A misreading card brings no illusion and a silenced one no longer will, so neither
            // can be waiting for one. An entry that passes must carry an illusion, which is read
            // right below.
            if (entry->is_misread() || silenced.contains(instance)) {
                error("scene.madness.unresolved", format("%d has no illusion to come", instance));
                return;
            }
            unresolved_illusions.push_back(entry->illusion->id);
            ++expected[entry->illusion->id];
        }
        // With three acting misreading cards of which one is silenced, at most 2 misreads can be
        // left. Fewer are accepted.
        std::int64_t misreading = 0;
        for (std::int64_t instance : acting_order) {
            if (madness_entry(instance)->is_misread() && !silenced.contains(instance)) {
                ++misreading;
            }
        }
        std::int64_t misreads_left = number(madness["misreads_left"]);
        if (misreads_left > misreading) {
            error("scene.madness.misreads_left",
                  format("%d, but only %d misreading Madness cards act unsilenced", misreads_left, misreading));
        }
        std::unordered_map<std::string, std::int64_t> found;
        // Keeps a fixed order for reporting, unresolved first and then as met in deck and row,
        // since walking the hash maps would make the first mismatch arbitrary. An id may stand in
        // it twice, which only repeats the same comparison.
        std::vector<std::string> order = unresolved_illusions;
        for (const char* key : {"deck", "row"}) {
            for (const auto& card : scene[key]) {
                const std::string& id = text(card);
                if (is_illusion(id)) {
                    if (found[id]++ == 0) {
                        order.push_back(id);
                    }
                }
            }
        }
        // Two unresolved cards with the same illusion expect 2, which one copy in the deck and one
        // on the row fulfil. An id absent from either map reads as 0, so an illusion no unresolved
        // card accounts for fails with 1 against 0.
        for (const auto& id : order) {
            if (found[id] != expected[id]) {
                error("scene.madness", format("%d of \"%s\" in the scene, but %d acting Madness cards put it there",
                                              found[id], id, expected[id]));
                return;
            }
        }
    }

    void check_struck_on_leave(const Ids& acting_illusions) {
        const Json& scene = _doc["scene"];
        const Json& struck = scene["struck_on_leave"];
        // Without a deck there is nothing to compare with, and the scene check has already
        // reported the location.
        if (struck.empty() || !_deck) {
            return;
        }
        Ids row;
        for (const auto& card : scene["row"]) {
            row.insert(text(card));
        }
        for (std::size_t i = 0; i < struck.size(); ++i) {
            const std::string& id = text(struck[i]);
            // Three ways for a card to count: the deck deals it, an acting Madness card brings it
            // as an illusion, or it is one that only a Hidden card reveals and it lies on the row
            // now.
            bool dealt = _dealt.contains(id) || acting_illusions.contains(id) || (_on_row.contains(id) && row.contains(id));
            if (!dealt) {
                error(at_index("scene.struck_on_leave", i), format("\"%s\" is not a card of %s that can be dealt", id, _deck->id));
            }
        }
        // Struck cards fit a scene that was left, or a run that has ended by death or insanity.
        // Only when neither holds is the list out of place.
        if (text(scene["outcome"]) != "left" && text(_doc["run"]["outcome"]) == "in_progress") {
            error("scene.struck_on_leave", "cards struck as the player left, but the scene wasn't left and the run goes on");
        }
    }

    // ---- story position

    void check_story() {
        // Season and location count from 0. Each bound is checked before the value is used as an
        // index, which relies on neither being negative; an index out of range ends the check.
        const Json& position = _doc["story"];
        const std::string& id = text(position["id"]);
        std::int64_t season = number(position["season"]);
        std::int64_t location = number(position["location"]);
        // An Expedition still has these fields in its save, but they must hold an empty id and
        // zeros.
        if (_expedition) {
            if (!id.empty() || season != 0 || location != 0) {
                error("story", "an Expedition save has no story position");
            }
            return;
        }
        // Without a story id there is no position to check, so season and location are not looked
        // at.
        if (id.empty()) {
            return;
        }
        const StoryData* story = _data.stories ? _data.stories->get_story(id) : nullptr;
        if (!story) {
            error("story.id", format("unknown story \"%s\"", id));
            return;
        }
        if (season >= static_cast<std::int64_t>(story->seasons.size())) {
            error("story.season", format("%d is past the last season (%s has %d)", season, id, story->seasons.size()));
            return;
        }
        const StorySeasonData& current = story->seasons[static_cast<std::size_t>(season)];
        if (location >= static_cast<std::int64_t>(current.locations.size())) {
            error("story.location",
                  format("%d is past the last location of %s (it has %d)", location, current.id, current.locations.size()));
            return;
        }
        const std::string& at_position = current.locations[static_cast<std::size_t>(location)];
        const Json& scene = _doc["scene"];
        // A saved scene must play at the location the position points to; at season 1, location 0
        // that is the first location of the second season.
        if (!scene.is_null() && text(scene["location"]) != at_position) {
            error("scene.location", format("\"%s\" is not the location at the story position (\"%s\")",
                                           text(scene["location"]), at_position));
        }
    }

    // ---- fight

    void check_fight() {
        // Three cases follow: no fight saved, a fight without a scene as an Expedition's fight
        // nodes have it, and a fight started from a scene's row. They are told apart by which
        // fragments are null, and the first two return before the row is read.
        const Json& combat = _doc["combat"];
        const Json& scene = _doc["scene"];
        // An index into the scene's row, negative when the scene isn't fighting. Having no scene
        // counts as not fighting.
        std::int64_t fighting = scene.is_null() ? -1 : number(scene["fighting"]);
        if (combat.is_null()) {
            if (fighting >= 0) {
                error("scene.fighting", "the scene is fighting but no fight is saved");
            }
            if (!_doc["reward"].is_null()) {
                error("reward", "a card reward is saved without its fight");
            }
            return;
        }
        // With a boss found, its own rules decide. Otherwise the fight must be the plain kind: one
        // enemy, won by defeating all, not prepared. A boss node whose boss can't be found is
        // judged as plain as well.
        if (scene.is_null()) {
            const ExpeditionBoss* boss = boss_of_node();
            if (boss) {
                check_boss_fight(*boss);
            } else if (text(combat["win"]) != "defeat_all" || combat["prepared"].get<bool>() ||
                       combat["enemies"].size() != 1) {
                error("combat", "a fight node's fight is against one enemy, defeated, and never prepared");
            }
            (void)check_enemies();
            check_reward();
            return;
        }
        const Json& row = scene["row"];
        if (fighting < 0 || fighting >= static_cast<std::int64_t>(row.size())) {
            error("combat", "a fight is saved but the scene is not fighting a Horror on its row");
            return;
        }
        // The shared pointer must live to the end of the method, since the Horror below is a plain
        // pointer into the same card.
        auto card = location_card(text(row[static_cast<std::size_t>(fighting)]));
        const auto* horror = card && card->type == LocationCardData::Type::HORROR
                                 ? dynamic_cast<const LocationHorrorData*>(card.get())
                                 : nullptr;
        if (!horror) {
            error("scene.fighting", "the card being fought is not a Horror");
            return;
        }
        const std::string& win = text(combat["win"]);
        if (horror->is_endured() && combat["prepared"].get<bool>()) {
            error("combat.prepared", format("an endured fight is never prepared (%s can't be studied)", horror->id));
        }
        // Survival and an endured Horror must go together in both directions. The number of turns
        // is compared only when they agree, as it says nothing for another way to win.
        if ((win == "survive") != horror->is_endured()) {
            error("combat.win", format("\"%s\" is not how %s is fought", win, horror->id));
        } else if (horror->is_endured() && number(combat["survive_turns"]) != horror->survive_turns) {
            error("combat.survive_turns",
                  format("%d, but %s is endured for %d", number(combat["survive_turns"]), horror->id, horror->survive_turns));
        }
        // Checks each enemy and returns the ids, which are compared in order and with duplicates:
        // the same enemies in another order are refused.
        if (check_enemies() != horror->enemies) {
            error("combat.enemies", format("not the Horror's enemies (%s)", joined_ids(horror->enemies)));
        }
        check_reward();
    }

    // The boss of the current node when it is a boss node and its boss exists; null otherwise.
    [[nodiscard]] const ExpeditionBoss* boss_of_node() const {
        // Null sends the caller to the rules for plain fights, so it is no issue in itself.
        if (!_expedition || !_node || _node->kind != "boss") {
            return nullptr;
        }
        const Json& expedition = _doc["expedition"];
        return ExpeditionContent::find_boss(_data, json::string_or(expedition, "region"), text(expedition["boss"]));
    }

    void check_boss_fight(const ExpeditionBoss& boss) {
        const Json& combat = _doc["combat"];
        const std::string& win = text(combat["win"]);
        // Marks a won fight against a key enemy. Its key index and its list of own enemies are
        // then no longer compared with the boss's data, while the summoned enemies still are.
        bool cleared = boss.win == ExpeditionBoss::WIN_DEFEAT_KEY && text(combat["outcome"]) == "won";
        if (combat["prepared"].get<bool>()) {
            error("combat.prepared", "a boss fight is never prepared");
        }
        // A wrong way to win ends the method, because the turns, key and enemies below are
        // compared on the assumption that it is right.
        if (win != boss.win) {
            error("combat.win", format("\"%s\", but %s is won by \"%s\"", win, boss.id, boss.win));
            return;
        }
        if (boss.win == ExpeditionBoss::WIN_SURVIVE && number(combat["survive_turns"]) != boss.turns) {
            error("combat.survive_turns",
                  format("%d, but %s is endured for %d", number(combat["survive_turns"]), boss.id, boss.turns));
        }
        if (boss.win == ExpeditionBoss::WIN_DEFEAT_KEY && !cleared && number(combat["key_enemy"]) != boss.key) {
            error("combat.key_enemy", format("%d, but the key of %s is %d", number(combat["key_enemy"]), boss.id, boss.key));
        }
        // Summoned enemies are set aside first, so the boss's own must match its list in order
        // however many were called in among them.
        std::vector<std::string> own;
        for (const auto& enemy : combat["enemies"]) {
            if (!enemy["summoned"].get<bool>()) {
                own.push_back(text(enemy["id"]));
            }
        }
        if (!cleared && own != boss.enemies) {
            error("combat.enemies", format("not the enemies of %s (%s)", boss.id, joined_ids(boss.enemies)));
            return;
        }
        // Only the intents of the boss's own enemies count here; what a summoned enemy could
        // itself call in is not added.
        Ids summonable;
        for (const auto& id : boss.enemies) {
            const EnemyData* enemy = _data.enemies ? _data.enemies->get_enemy(id) : nullptr;
            // An unknown enemy gives an empty list. The range is a temporary copy in either case,
            // and the loop keeps it alive until it ends.
            for (const auto& intent : enemy ? enemy->intents : std::vector<IntentData>{}) {
                if (intent.type == IntentData::Type::SUMMON) {
                    summonable.insert(intent.enemy_id);
                }
            }
        }
        for (const auto& enemy : combat["enemies"]) {
            if (enemy["summoned"].get<bool>() && !summonable.contains(text(enemy["id"]))) {
                error("combat.enemies", format("\"%s\" is not an enemy %s summons", text(enemy["id"]), boss.id));
            }
        }
    }

    // The saved enemy ids in fight order.
    std::vector<std::string> check_enemies() {
        // Used for every saved fight, with or without a scene. The key must be an index into the
        // enemies for a defeat_key fight and exactly -1 for any other: with two enemies, 0 and 1
        // are accepted in the first case.
        const Json& combat = _doc["combat"];
        const Json& enemies = combat["enemies"];
        const bool defeat_key = text(combat["win"]) == "defeat_key";
        const std::int64_t key = number(combat["key_enemy"]);
        const auto count = static_cast<std::int64_t>(enemies.size());
        if (defeat_key && key >= count) {
            error("combat.key_enemy", format("%d is not one of the fight's %d enemies", key, count));
        } else if (defeat_key && key < 0) {
            error("combat.key_enemy", "a defeat_key fight needs its key enemy");
        } else if (!defeat_key && key != -1) {
            error("combat.key_enemy", "only a defeat_key fight has a key enemy");
        }
        std::vector<std::string> ids;
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            const Json& saved = enemies[i];
            const std::string path = at_index("combat.enemies", i);
            // Added before the unknown-enemy branch can skip ahead, so the ids stay in step with
            // the saved enemies and the key index finds the right one below.
            ids.push_back(text(saved["id"]));
            const EnemyData* enemy = _data.enemies ? _data.enemies->get_enemy(ids.back()) : nullptr;
            if (!enemy) {
                error(path + ".id", format("unknown enemy \"%s\"", ids.back()));
                continue;
            }
            // The limit is the enemy's health after the saved scale has been applied, so a scaled
            // enemy may stand above the base value in its data.
            const Json& scale = saved["scale"];
            int maximum = EnemyScale(small(scale["health_percent"]), small(scale["attack_bonus"]),
                                     small(scale["horror_bonus"]))
                              .health_for(enemy->max_health);
            if (number(saved["health"]) > maximum) {
                error(path + ".health", format("%d is above its maximum %d", number(saved["health"]), maximum));
            }
            const auto intents = static_cast<std::int64_t>(enemy->intents.size());
            // With three intents, 0 to 2 exist and 3 is reported. For an enemy without intents
            // even 0 is too high.
            for (const char* key_name : {"intent", "next_index"}) {
                if (number(saved[key_name]) >= intents) {
                    error(path + "." + key_name, format("intent %d does not exist", number(saved[key_name])));
                }
            }
            check_statuses(saved["statuses"], path + ".statuses");
        }
        check_statuses(combat["statuses"], "combat.statuses");
        // The range is tested again because a bad key was only reported above; without this the
        // index could run past the ids.
        if (defeat_key && key >= 0 && key < count) {
            const EnemyData* enemy = _data.enemies ? _data.enemies->get_enemy(ids[static_cast<std::size_t>(key)]) : nullptr;
            if (enemy && enemy->untargetable) {
                error("combat.key_enemy", format("\"%s\" is untargetable, so it cannot be the key", enemy->id));
            }
        }
        return ids;
    }

    void check_statuses(const Json& statuses, const std::string& path) {
        // Built at the first call and then shared by all later checks. It holds the default
        // statuses, so an id outside them is unknown.
        static const std::shared_ptr<StatusRegistry> registry = StatusRegistry::create_default();
        for (std::size_t i = 0; i < statuses.size(); ++i) {
            const std::string& id = text(statuses[i]["status"]);
            if (!registry->has_status(id)) {
                error(at_index(path, i) + ".status", format("unknown status \"%s\"", id));
            }
        }
    }

    // Called only with a fight saved, so its outcome can be read without a null test. A reward
    // without a fight is reported by the fight check itself.
    void check_reward() {
        const Json& reward = _doc["reward"];
        if (reward.is_null()) {
            return;
        }
        if (text(_doc["combat"]["outcome"]) != "won") {
            error("reward", "a card reward is saved but the fight was not won");
        }
        const Json& choices = reward["choices"];
        for (std::size_t i = 0; i < choices.size(); ++i) {
            if (!is_card(text(choices[i]))) {
                error(at_index("reward.choices", i), format("unknown card \"%s\"", text(choices[i])));
            }
        }
    }

    // ---- rest

    void check_rest() {
        const Json& rest = _doc["rest"];
        if (rest.is_null()) {
            return;
        }
        const Json& greyed = rest["greyed"];
        // Whether a rest belongs at the current node was settled in phase one, so for an
        // Expedition only the greyed cards are left to judge.
        if (_expedition) {
            if (!greyed.empty()) {
                error("rest.greyed", "no card turns grey at an Expedition's rest");
            }
            return;
        }
        const Json& position = _doc["story"];
        const StoryData* story = _data.stories ? _data.stories->get_story(text(position["id"])) : nullptr;
        std::int64_t season = number(position["season"]);
        // True at the last location of a season that another season follows. With three seasons
        // and two locations in season 0, location 1 fits: 0 + 1 < 3 and 1 + 1 == 2. In the last
        // season the first comparison fails, so no rest is accepted there.
        bool at_season_end =
            story && season >= 0 && season + 1 < static_cast<std::int64_t>(story->seasons.size()) &&
            number(position["location"]) + 1 ==
                static_cast<std::int64_t>(story->seasons[static_cast<std::size_t>(season)].locations.size());
        const Json& scene = _doc["scene"];
        // A scene may still be saved beside a rest, but only one that is over.
        bool scene_goes_on = !scene.is_null() && text(scene["outcome"]) == "in_progress";
        if (!at_season_end || scene_goes_on || !_doc["combat"].is_null()) {
            error("rest", "a rest is saved away from the end of a season");
        }
        for (std::size_t i = 0; i < greyed.size(); ++i) {
            if (!is_card(text(greyed[i]))) {
                error("rest.greyed", format("unknown card \"%s\"", text(greyed[i])));
            }
        }
    }

    const Json& _doc;
    const GameData& _data;
    Issues& _issues;
    // Set in the initialiser list, so it holds before the constructor's body looks for the node,
    // which reads it.
    const bool _expedition;
    std::unordered_map<std::int64_t, std::string> _copies;  // instance id -> card id over all piles
    ExpeditionMap _map;
    // Points into the nodes of the map above; null when no node is chosen or in a story.
    const ExpeditionNode* _node = nullptr;
    bool _node_done = false;
    // Stays true on a done node until the run is back at the map.
    bool _in_node = false;
    std::int64_t _act_count = 1;
    // Null until phase two has looked for the scene's deck, and still null if that failed.
    Deck _deck;
    Ids _dealt;   // what the deck deals
    Ids _on_row;  // what the row may show besides: every card at any depth
};

}  // namespace

// Takes the document as changeable because it may fill in a missing region. A story save is asked
// only for its scene here; its other checks belong to phase two.
void SaveChecks::phase_one(Json& document, const GameData& data, Issues& issues) {
    if (SaveManager::kind_of(document) != SaveManager::Kind::EXPEDITION) {
        if (document["scene"].is_null()) {
            issues.push_back(ValidationIssue::make_error("", "", "scene", SaveManager::STORY_WITHOUT_SCENE));
        }
        return;
    }
    Json& expedition = document["expedition"];
    const ExpeditionDatabase* expeditions = data.expeditions.get();
    // Happens before the checker reads the region. For an unknown Expedition nothing is filled in,
    // as the checker stops at the unknown id before it gets to the region.
    if (!expedition.contains("region") && expeditions &&
        expeditions->get_expedition(text(expedition["expedition"]))) {
        expedition["region"] = SaveManager::region_for_saved(expedition["locations"], data);
    }
    Checker(document, data, issues).phase_one();
}

// Builds its checker anew, so nothing found in phase one carries over except what was written into
// the document. For an Expedition it should follow phase one on the same document, since finding
// the boss reads the region that may have been filled in there.
void SaveChecks::phase_two(const Json& document, const GameData& data, Issues& issues) {
    Checker(document, data, issues).phase_two();
}

}  // namespace quennor
