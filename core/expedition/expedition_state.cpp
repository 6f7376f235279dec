/*
 * Creates, queries, saves and reloads the state of one Expedition run. A state starts in begun or
 * comes back through restored, and to_save writes the fragment that restored reads, so the two
 * must agree on key names. Records of the game data are held as bare pointers: the save carries
 * the Expedition and region ids, and loading looks the records up again. The queries compute their
 * answers from the public fields on each call and store nothing, so setting at, node_done, at_map
 * or finished changes what choices returns next.
 */
#include "core/expedition/expedition_state.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/data/document_field.h"
#include "core/data/game_data.h"
#include "core/data/region_data.h"
#include "core/expedition/expedition_content.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_database.h"
#include "platform/log.h"

namespace quennor {
namespace {

constexpr const char* EXPEDITION_STATE_OWNER = "ExpeditionState";

// Reads the keys of a saved fragment; a key of the wrong kind is an error line and reads as the fallback.
class SavedFields {
public:
    // Keeps a reference, not a copy, so the document must outlive this reader.
    explicit SavedFields(const Json& saved) : _saved(saved) {}

    // `optional` keys may be absent without a word (older saves lack them).
    [[nodiscard]] int whole(const char* key, int fallback, bool optional = false) const {
        const Json& value = document_field(_saved, key);
        if (auto number = json::whole_int(value)) {
            return *number;
        }
        complain(key, value, optional, "a whole number");
        return fallback;
    }
    // Flags have no optional form: an absent one is logged and reads as false. That includes
    // at_map, which a fresh state starts with as true.
    [[nodiscard]] bool flag(const char* key) const {
        const Json& value = document_field(_saved, key);
        if (value.is_boolean()) {
            return value.get<bool>();
        }
        complain(key, value, false, "true or false");
        return false;
    }
    [[nodiscard]] std::string text(const char* key, bool optional = false) const {
        const Json& value = document_field(_saved, key);
        if (value.is_string()) {
            return value.get<std::string>();
        }
        complain(key, value, optional, "text");
        return "";
    }
    [[nodiscard]] std::vector<std::string> texts(const char* key) const {
        std::vector<std::string> list;
        const Json& value = document_field(_saved, key);
        if (!value.is_array()) {
            complain(key, value, false, "a list");
            return list;
        }
        // A bad entry is dropped and the rest close up in order: ["a", 3, "b"] gives ["a", "b"]
        // and one error line.
        for (const auto& entry : value) {
            if (entry.is_string()) {
                list.push_back(entry.get<std::string>());
            } else {
                log::error(EXPEDITION_STATE_OWNER,
                           std::string("an entry of \"") + key + "\" is not text and is left out");
            }
        }
        return list;
    }
    [[nodiscard]] std::vector<int> wholes(const char* key) const {
        std::vector<int> list;
        const Json& value = document_field(_saved, key);
        if (!value.is_array()) {
            complain(key, value, false, "a list");
            return list;
        }
        for (const auto& entry : value) {
            if (auto number = json::whole_int(entry)) {
                list.push_back(*number);
            } else {
                log::error(EXPEDITION_STATE_OWNER,
                           std::string("an entry of \"") + key + "\" is not a whole number and is left out");
            }
        }
        return list;
    }

private:
    static void complain(const char* key, const Json& value, bool optional, const char* expected) {
        // Optional excuses a null value only; an optional key holding the wrong kind is still
        // logged.
        if (value.is_null() && optional) {
            return;
        }
        log::error(EXPEDITION_STATE_OWNER, std::string("saved \"") + key + "\" is not " + expected);
    }

    const Json& _saved;
};

}  // namespace

// The state keeps the addresses of expedition and region, so both records must outlive it. A null
// region, or one without legs, leaves boss empty.
ExpeditionState ExpeditionState::begun(const ExpeditionData& expedition, ExpeditionMap map,
                                       const std::vector<std::string>& locations,
                                       const std::vector<std::string>& card_pool, const RegionData* region) {
    ExpeditionState state;
    state.expedition = &expedition;
    state.map = std::move(map);
    // The count is cut before the iterator is advanced, because stepping past the end is
    // undefined: 350 names keep the first 300, while 10 names keep all 10.
    state.locations.assign(locations.begin(), locations.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                                                      locations.size(), MAX_LOCATIONS)));
    state.card_pool.assign(card_pool.begin(), card_pool.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                                                      card_pool.size(), MAX_CARD_POOL)));
    if (region) {
        state.region = region->id;
        state.region_data = region;
        if (!region->legs.empty()) {
            state.boss = region->legs.front().boss;
        }
    }
    return state;
}

std::map<std::string, int> ExpeditionState::new_act_counts() {
    return {{FIGHTS_WON, 0}, {HORRORS_WON, 0}, {AVOIDS, 0}};
}

const ExpeditionAct* ExpeditionState::act_data() const {
    return expedition ? ExpeditionContent::act_of(*expedition, act) : nullptr;
}

// The act is range-checked here because restored takes it from the save as it stands. With two
// legs, acts 0 and 1 give a leg and act 2 gives null. The pointer leads into region_data's own
// list.
const RegionLeg* ExpeditionState::leg() const {
    if (!region_data || act < 0 || static_cast<std::size_t>(act) >= region_data->legs.size()) {
        return nullptr;
    }
    return &region_data->legs[static_cast<std::size_t>(act)];
}

int ExpeditionState::act_total() const {
    if (!expedition) {
        return 1;
    }
    // The size is capped before it is narrowed to int. The floor of 1 makes act 0 the last act
    // when the list is empty; with three acts, is_last_act first holds at act 2.
    return std::max(1, static_cast<int>(std::min<std::size_t>(expedition->acts.size(), INT32_MAX)));
}

std::vector<int> ExpeditionState::choices() const {
    if (finished || map.nodes.empty()) {
        return {};
    }
    // Must come before the node_done test: a fresh state has node_done false, so the other order
    // would offer no first station.
    if (at == -1) {
        std::vector<int> starts;
        for (const ExpeditionNode* node : map.starts()) {
            starts.push_back(node->index);
        }
        return starts;
    }
    if (!node_done || !at_map) {
        return {};
    }
    // An index outside the map, which a save can hold, gives no node and so no choices.
    const ExpeditionNode* node = current();
    return node ? node->next : std::vector<int>();
}

const ExpeditionNode* ExpeditionState::current() const {
    return map.node_at(at);
}

bool ExpeditionState::at_boss() const {
    const ExpeditionNode* node = current();
    // Compares addresses, which works because both pointers come from this state's map. The node
    // test keeps a missing station from matching a missing boss.
    return node && node == map.boss();
}

Json ExpeditionState::to_save() const {
    // Written from the fixed key list rather than from the map itself: a missing tally is saved as
    // 0, and a key outside the list is not saved.
    Json counts = Json::object();
    for (const char* key : ACT_COUNT_KEYS) {
        auto it = act_counts.find(key);
        counts[key] = it == act_counts.end() ? 0 : it->second;
    }
    Json saved = Json::object();
    saved["expedition"] = expedition ? expedition->id : "";
    saved["map"] = map.to_save();
    saved["locations"] = locations;
    saved["card_pool"] = card_pool;
    saved["at"] = at;
    saved["visited"] = visited;
    saved["node_done"] = node_done;
    saved["at_map"] = at_map;
    saved["finished"] = finished;
    saved["boss"] = boss;
    saved["node_deck"] = node_deck.is_object() ? node_deck : Json::object();
    // A closed shop is saved as null. On loading, restored builds a shop only from an object, so
    // null leaves the optional empty without an error line.
    saved["shop"] = shop ? shop->to_save() : Json();
    saved["cards_gained"] = cards_gained;
    saved["keen"] = keen;
    saved["region"] = region;
    saved["act"] = act;
    saved["act_counts"] = counts;
    saved["between_acts"] = between_acts;
    return saved;
}

// Problems are logged rather than thrown by the reads here, and loading goes on with the next key.
// A fragment that is not an object yields a default state, with no Expedition and an empty map.
ExpeditionState ExpeditionState::restored(const Json& saved, const GameData& data) {
    ExpeditionState state;
    if (!saved.is_object()) {
        log::error(EXPEDITION_STATE_OWNER, "a saved Expedition is not an object");
        return state;
    }
    const SavedFields fields(saved);
    const std::string id = fields.text("expedition");
    state.expedition = data.expeditions ? data.expeditions->get_expedition(id) : nullptr;
    state.map = ExpeditionMap::restored(document_field(saved, "map"));
    state.locations = fields.texts("locations");
    state.card_pool = fields.texts("card_pool");
    state.at = fields.whole("at", -1);
    state.visited = fields.wholes("visited");
    state.node_done = fields.flag("node_done");
    state.at_map = fields.flag("at_map");
    state.finished = fields.flag("finished");
    state.boss = fields.text("boss");
    const Json& node_deck = document_field(saved, "node_deck");
    // An absent, empty or non-object node_deck keeps the member's default {} and logs nothing.
    if (node_deck.is_object() && !node_deck.empty()) {
        // In the member order the runner builds it with, whatever the file's, so that equal states give
        // equal documents.
        state.node_deck = Json::object();
        // First pass: the two known members in fixed order. A file with cards, x, location thus
        // becomes location, cards, x.
        for (const char* key : {"location", "cards"}) {
            if (auto member = node_deck.find(key); member != node_deck.end()) {
                state.node_deck[key] = *member;
            }
        }
        // Second pass: whatever other members the file holds are kept in their own order; the
        // contains test skips those already placed.
        for (auto member = node_deck.begin(); member != node_deck.end(); ++member) {
            if (!state.node_deck.contains(member.key())) {
                state.node_deck[member.key()] = member.value();
            }
        }
    }
    const Json& shop = document_field(saved, "shop");
    if (shop.is_object()) {
        state.shop = ShopState::restored(shop);
    }
    state.cards_gained = fields.whole("cards_gained", 0);
    state.keen = fields.whole("keen", 0, true);
    state.region = fields.text("region", true);
    state.act = fields.whole("act", 0);
    // The tallies get a reader of their own over the nested object. They are not optional, so each
    // missing one is logged and set to 0.
    const SavedFields counts(document_field(saved, "act_counts"));
    for (const char* key : ACT_COUNT_KEYS) {
        state.act_counts[key] = counts.whole(key, 0);
    }
    state.between_acts = fields.flag("between_acts");
    // Has to follow the read of region, whose id it looks up. Without the story database the
    // pointer stays null, and leg() then returns null for each act.
    state.region_data = data.stories ? ExpeditionContent::region_named(data, state.region) : nullptr;
    return state;
}

}  // namespace quennor
