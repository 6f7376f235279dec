/*
 * Chooses what an Expedition station deals or fights, and how strong and how rewarding it is, from
 * a list of location ids, the game data and the expedition's row and act rules. Nothing is kept
 * between calls: the results depend on the arguments and on the Rng handed in, so the order of
 * calls on a shared Rng is part of the outcome. Station picks first narrow the locations to those
 * suiting the row and widen to the whole list when that leaves nothing usable. Decks handed out
 * are trimmed copies, and the loaded records stay unchanged.
 */
#include "core/expedition/expedition_content.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "core/data/document_field.h"
#include "core/data/game_data.h"
#include "core/data/location_database.h"
#include "core/data/region_data.h"
#include "core/data/story_database.h"
#include "core/expedition/deck_cards.h"
#include "core/expedition/expedition_data.h"
#include "core/rng.h"
#include "platform/format.h"
#include "platform/hash.h"
#include "platform/splitmix64.h"

namespace quennor {
namespace {

using Card = std::shared_ptr<const LocationCardData>;
using CardType = LocationCardData::Type;

// The amount SplitMix64 adds to its state for each output. act_seed jumps ahead by multiples of
// it, so it must equal the generator's own step.
constexpr std::uint64_t GOLDEN_GAMMA = 0x9e3779b97f4a7c15ULL;

// Gives null when there is no location database, so callers need to test just the deck.
ExpeditionContent::Deck deck_of(const GameData& data, const std::string& id) {
    return data.locations ? data.locations->get_deck(id) : nullptr;
}

// The list must not be empty, or the upper bound becomes -1. Even a single entry costs a call to
// the generator, and the returned reference lives no longer than the list.
template <typename T>
const T& drawn_from(const std::vector<T>& list, Rng& rng) {
    return list[static_cast<std::size_t>(rng.draw(std::int64_t{0}, static_cast<std::int64_t>(list.size()) - 1))];
}

// A card with one copy: the record itself, or a copy of it with one copy.
template <typename Kind>
Card copy_as(const LocationCardData& card) {
    // The copy is made through the concrete kind so that the fields of the derived record survive,
    // while the shared original keeps its own count.
    auto copy = std::make_shared<Kind>(static_cast<const Kind&>(card));
    copy->copies = 1;
    return copy;
}

// Tries the concrete kinds one by one. A new card subclass needs its own branch here, or its extra
// fields are cut off by the plain copy at the end.
Card one_copy(const Card& card) {
    if (card->copies == 1) {
        return card;
    }
    if (dynamic_cast<const LocationClueData*>(card.get())) {
        return copy_as<LocationClueData>(*card);
    }
    if (dynamic_cast<const LocationItemData*>(card.get())) {
        return copy_as<LocationItemData>(*card);
    }
    if (dynamic_cast<const LocationWhisperData*>(card.get())) {
        return copy_as<LocationWhisperData>(*card);
    }
    if (dynamic_cast<const LocationHorrorData*>(card.get())) {
        return copy_as<LocationHorrorData>(*card);
    }
    if (dynamic_cast<const LocationHiddenData*>(card.get())) {
        return copy_as<LocationHiddenData>(*card);
    }
    if (dynamic_cast<const LocationIllusionData*>(card.get())) {
        return copy_as<LocationIllusionData>(*card);
    }
    return copy_as<LocationCardData>(*card);
}

// A station's deck made from a picked deck: its scene fields, no finale, the given cards as single copies
// and those of its key cards that it holds.
ExpeditionContent::Deck trimmed(const LocationDeckData& picked, const std::vector<Card>& cards) {
    auto deck = std::make_shared<LocationDeckData>();
    deck->id = picked.id;
    deck->name = picked.name;
    deck->story_id = picked.story_id;
    deck->deal_size = picked.deal_size;
    deck->resolves_per_deal = picked.resolves_per_deal;
    deck->art_id = picked.art_id;
    deck->ambience = picked.ambience;
    std::set<std::string> held;
    for (const auto& card : cards) {
        deck->cards.push_back(one_copy(card));
        held.insert(card->id);
    }
    for (const auto& key : picked.key_cards) {
        // Drops key ids whose card was not picked, so the new deck never names a key card it
        // lacks. Ids are compared with the outer card, not with what a hidden card contains.
        if (held.count(key) > 0) {
            deck->key_cards.push_back(key);
        }
    }
    return deck;
}

// Keeps the order of the ids, which the later draw depends on. A deck holding nothing but its
// finale is left out, and an id listed twice doubles that deck's chance.
std::vector<ExpeditionContent::Deck> usable_decks(const ExpeditionContent::Ids& ids, const GameData& data) {
    std::vector<ExpeditionContent::Deck> decks;
    for (const auto& id : ids) {
        if (auto deck = deck_of(data, id); deck && !deck_cards::playable_cards(*deck).empty()) {
            decks.push_back(deck);
        }
    }
    return decks;
}

// Tests the outer type, so a whisper inside a hidden card does not count here, unlike in
// short_deck.
std::vector<Card> playable_whispers(const LocationDeckData& deck) {
    std::vector<Card> whispers;
    for (const auto& card : deck_cards::playable_cards(deck)) {
        if (card->type == CardType::WHISPER) {
            whispers.push_back(card);
        }
    }
    return whispers;
}

// The first enemy of every horror to fight (not endured, with enemies) of the decks, each once.
std::vector<std::string> fight_enemies(const ExpeditionContent::Ids& ids, const GameData& data) {
    std::vector<std::string> enemies;
    std::set<std::string> seen;
    for (const auto& id : ids) {
        auto deck = deck_of(data, id);
        // Walks the raw card list, so a horror that is the deck's finale counts too. A missing
        // deck ends the loop at once, and a null card fails the cast and is skipped.
        for (std::size_t i = 0; deck && i < deck->cards.size(); ++i) {
            const auto* horror = dynamic_cast<const LocationHorrorData*>(deck->cards[i].get());
            if (horror && horror->survive_turns <= 0 && !horror->enemies.empty() &&
                seen.insert(horror->enemies.front()).second) {
                enemies.push_back(horror->enemies.front());
            }
        }
    }
    return enemies;
}

// Rounds halves away from zero: 15 at 150 percent is 2250, and (2250 + 50) / 100 gives 23; -15
// gives -23. The product is taken in 64 bits so it cannot overflow before the clamp.
int rounded_percent(int value, int percent) {
    const long long product = static_cast<long long>(value) * percent;
    const long long rounded = product >= 0 ? (product + 50) / 100 : -((-product + 50) / 100);
    return static_cast<int>(std::clamp<long long>(rounded, INT32_MIN, INT32_MAX));
}

}  // namespace

std::int64_t ExpeditionContent::act_seed(std::int64_t seed, int act) {
    // Act 0 keeps the seed itself, act 1 takes the first SplitMix64 output, act 2 the second.
    if (act <= 0) {
        return seed;
    }
    // The k-th output of SplitMix64 is the output mix of seed + k * gamma, computed at once.
    const auto start = static_cast<std::uint64_t>(seed) + (static_cast<std::uint64_t>(act) - 1) * GOLDEN_GAMMA;
    // The generator adds one more step before mixing, which is why the start uses act - 1: for act
    // 3 it is seed + 2 * gamma and this call yields the third output. The sum is unsigned so that
    // it wraps instead of overflowing.
    return static_cast<std::int64_t>(SplitMix64(start).next());
}

// Null for an act outside the list. The pointer leads into the expedition's own vector and is
// valid as long as that is.
const ExpeditionAct* ExpeditionContent::act_of(const ExpeditionData& expedition, int act) {
    if (act < 0 || static_cast<std::size_t>(act) >= expedition.acts.size()) {
        return nullptr;
    }
    return &expedition.acts[static_cast<std::size_t>(act)];
}

// Rows beyond the table use its nearest end: with four rules, row 9 takes rule 3 and row -1 takes
// rule 0. Null is returned just for an empty table, which must be ruled out before the clamp
// because its upper bound would be -1.
const ExpeditionRowRule* ExpeditionContent::row_rule(const ExpeditionData& expedition, int row) {
    if (expedition.difficulty.empty()) {
        return nullptr;
    }
    const auto last = static_cast<long long>(expedition.difficulty.size()) - 1;
    return &expedition.difficulty[static_cast<std::size_t>(std::clamp<long long>(row, 0, last))];
}

// Starts from the row's scale, then combines it with the act's and, for an elite, the elite bonus.
// A missing row rule or act adds no change of its own.
EnemyScale ExpeditionContent::node_scale(const ExpeditionData& expedition, int act, int row, bool elite) {
    const ExpeditionRowRule* rule = row_rule(expedition, row);
    EnemyScale scale =
        rule ? EnemyScale(rule->health_percent, rule->attack_bonus, rule->horror_bonus) : EnemyScale::none();
    if (const ExpeditionAct* act_record = act_of(expedition, act)) {
        scale = scale.times(act_record->scale());
    }
    if (elite) {
        const ExpeditionElite& bonus = expedition.elite;
        scale = scale.times(EnemyScale(bonus.health_percent, bonus.attack_bonus, bonus.horror_bonus));
    }
    return scale;
}

WholePair ExpeditionContent::node_gold(const ExpeditionData& expedition, int act, int row) {
    const ExpeditionRowRule* rule = row_rule(expedition, row);
    return act_gold(expedition, act, rule ? rule->gold : WholePair{});
}

// Scales both ends of the range separately: 15 to 25 at 150 percent becomes 23 to 38. An act
// outside the list leaves the gold as it is.
WholePair ExpeditionContent::act_gold(const ExpeditionData& expedition, int act, WholePair gold) {
    const ExpeditionAct* act_record = act_of(expedition, act);
    if (!act_record || act_record->gold_percent == 100) {
        return gold;
    }
    return {rounded_percent(gold.x, act_record->gold_percent), rounded_percent(gold.y, act_record->gold_percent)};
}

// The result follows the database's story order, not the order of the ids, and repeated ids add
// nothing. The pointers lead into the stories, so they must not outlive the database.
std::vector<const RegionData*> ExpeditionContent::regions_of(const GameData& data, const Ids& story_ids) {
    std::vector<const RegionData*> regions;
    if (!data.stories) {
        return regions;
    }
    const std::set<std::string> wanted(story_ids.begin(), story_ids.end());
    for (const StoryData* story : data.stories->get_all()) {
        if (!story->region.id.empty() && wanted.count(story->id) > 0) {
            regions.push_back(&story->region);
        }
    }
    return regions;
}

std::vector<const RegionData*> ExpeditionContent::regions_at(const GameData& data, const Ids& locations) {
    Ids story_ids;
    std::set<std::string> seen;
    for (const auto& id : locations) {
        // Several locations of one story contribute its id once.
        if (auto deck = deck_of(data, id); deck && seen.insert(deck->story_id).second) {
            story_ids.push_back(deck->story_id);
        }
    }
    return regions_of(data, story_ids);
}

// The same seed gives the same region only while the list keeps its contents and order.
const RegionData* ExpeditionContent::region_for(const std::vector<const RegionData*>& regions, std::int64_t seed) {
    if (regions.empty()) {
        return nullptr;
    }
    if (regions.size() == 1) {
        return regions.front();
    }
    // Uses a generator of its own, seeded from a hash of the formatted seed, so choosing a region
    // does not advance any other stream.
    Rng own(stable_hash(format(REGION_SEED, seed)));
    return drawn_from(regions, own);
}

const RegionData* ExpeditionContent::region_named(const GameData& data, const std::string& id) {
    // An empty id must be refused, since it would match the first story without a region.
    if (!data.stories || id.empty()) {
        return nullptr;
    }
    for (const StoryData* story : data.stories->get_all()) {
        if (story->region.id == id) {
            return &story->region;
        }
    }
    return nullptr;
}

// An empty region id searches all stories, and the first boss found with that id wins.
const ExpeditionBoss* ExpeditionContent::find_boss(const GameData& data, const std::string& region_id,
                                                   const std::string& boss_id) {
    if (!data.stories) {
        return nullptr;
    }
    for (const StoryData* story : data.stories->get_all()) {
        if (!region_id.empty() && story->region.id != region_id) {
            continue;
        }
        if (const ExpeditionBoss* boss = story->region.boss_by_id(boss_id)) {
            return boss;
        }
    }
    return nullptr;
}

// Keeps the given locations that the leg lists, in their given order; without a leg the result is
// empty.
ExpeditionContent::Ids ExpeditionContent::leg_locations(const Ids& locations, const GameData& data,
                                                        const RegionLeg* leg) {
    Ids kept;
    if (!leg) {
        return kept;
    }
    const std::set<std::string> listed(leg->locations.begin(), leg->locations.end());
    for (const auto& id : locations) {
        if (listed.count(id) > 0) {
            kept.push_back(id);
        }
    }
    if (!kept.empty()) {
        return kept;
    }
    // None of the leg's own: the unlocked locations of the same stories.
    std::set<std::string> stories;
    // The stories are gathered from everything the leg lists, including locations absent from the
    // given ones.
    for (const auto& id : leg->locations) {
        if (auto deck = deck_of(data, id)) {
            stories.insert(deck->story_id);
        }
    }
    for (const auto& id : locations) {
        if (auto deck = deck_of(data, id); deck && stories.count(deck->story_id) > 0) {
            kept.push_back(id);
        }
    }
    return kept;
}

ExpeditionContent::Ids ExpeditionContent::region_locations(const Ids& locations, const GameData& data,
                                                           const RegionData* region) {
    Ids kept;
    for (const auto& id : locations) {
        // Without a region no location matches and the result stays empty.
        if (auto deck = deck_of(data, id); deck && region && deck->story_id == region->story_id) {
            kept.push_back(id);
        }
    }
    return kept;
}

// Gives the index of the first season listing the location, or -1 when its deck, its story or such
// a season is missing.
int ExpeditionContent::season_of(const GameData& data, const std::string& location) {
    auto deck = deck_of(data, location);
    const StoryData* story = deck && data.stories ? data.stories->get_story(deck->story_id) : nullptr;
    if (!story) {
        return -1;
    }
    for (std::size_t i = 0; i < story->seasons.size(); ++i) {
        const auto& listed = story->seasons[i].locations;
        if (std::find(listed.begin(), listed.end(), location) != listed.end()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Keeps locations whose season lies in the rule's range, both ends included. If none does, or
// there is no rule, it keeps those of the latest season present: for seasons 0, 1, 1 and a range
// of 2 to 3, the last two remain.
ExpeditionContent::Ids ExpeditionContent::row_locations(const Ids& locations, const GameData& data,
                                                        const ExpeditionRowRule* rule) {
    std::vector<int> seasons;
    seasons.reserve(locations.size());
    for (const auto& id : locations) {
        seasons.push_back(season_of(data, id));
    }
    Ids kept;
    for (std::size_t i = 0; rule && i < locations.size(); ++i) {
        if (seasons[i] >= rule->seasons.x && seasons[i] <= rule->seasons.y) {
            kept.push_back(locations[i]);
        }
    }
    if (!kept.empty() || locations.empty()) {
        return kept;
    }
    // The list is known not to be empty here, so the maximum exists. If no location has a season,
    // the latest is -1 and all are kept.
    const int latest = *std::max_element(seasons.begin(), seasons.end());
    for (std::size_t i = 0; i < locations.size(); ++i) {
        if (seasons[i] == latest) {
            kept.push_back(locations[i]);
        }
    }
    return kept;
}

// Picks one deck, shuffles its playable cards and chooses up to the target number: a whisper and a
// clue first if it has them, then others with at most one horror. Null means no location has a
// usable deck.
ExpeditionContent::Deck ExpeditionContent::short_deck(const Ids& locations, const GameData& data,
                                                      const ExpeditionData& expedition, Rng& rng, int row) {
    const ExpeditionRowRule* rule = row_rule(expedition, row);
    auto candidates = usable_decks(row_locations(locations, data, rule), data);
    if (candidates.empty()) {
        // The row's locations may exist and still have no playable cards, so the whole list is
        // tried as well.
        candidates = usable_decks(locations, data);
    }
    if (candidates.empty()) {
        return nullptr;
    }
    const LocationDeckData& picked = *drawn_from(candidates, rng);
    std::vector<Card> pool = deck_cards::playable_cards(picked);
    // All chance among the cards lies in this shuffle; the passes below simply take the first that
    // fit.
    rng.shuffle(pool);
    // A target of zero or less chooses nothing and yields a deck without cards.
    const long long target = static_cast<long long>(expedition.short_deck_cards) + (rule ? rule->extra_cards : 0);
    std::vector<bool> chosen(pool.size(), false);
    long long count = 0;
    // Looks inside hidden cards, so a hidden clue can fill the clue's place. It does nothing when
    // the pool has no such card or the target is already met.
    auto choose_first = [&](CardType type) {
        for (std::size_t i = 0; count < target && i < pool.size(); ++i) {
            if (!chosen[i] && deck_cards::inner_card(*pool[i]).type == type) {
                chosen[i] = true;
                ++count;
                return;
            }
        }
    };
    choose_first(CardType::WHISPER);
    choose_first(CardType::CLUE);
    bool horror_taken = false;
    // With a target of 5 and a pool of horror, horror, clue, whisper, item, clue, the whisper and
    // first clue are already taken; this pass adds the first horror, skips the second and takes
    // the item and last clue. Skipped horrors can leave the deck below the target.
    for (std::size_t i = 0; count < target && i < pool.size(); ++i) {
        if (chosen[i]) {
            continue;
        }
        if (deck_cards::inner_card(*pool[i]).type == CardType::HORROR) {
            if (horror_taken) {
                continue;
            }
            horror_taken = true;
        }
        chosen[i] = true;
        ++count;
    }
    // Collected in shuffled order, so the whisper and clue chosen first do not end up in front
    // because of it.
    std::vector<Card> cards;
    for (std::size_t i = 0; i < pool.size(); ++i) {
        if (chosen[i]) {
            cards.push_back(pool[i]);
        }
    }
    return trimmed(picked, cards);
}

// Makes a deck of a single whisper with two draws, first the deck and then the card, so decks are
// equally likely however many whispers they hold. Null if there is none.
ExpeditionContent::Deck ExpeditionContent::whisper_deck(const Ids& locations, const GameData& data, Rng& rng) {
    std::vector<Deck> candidates;
    for (const auto& id : locations) {
        if (auto deck = deck_of(data, id); deck && !playable_whispers(*deck).empty()) {
            candidates.push_back(deck);
        }
    }
    if (candidates.empty()) {
        return nullptr;
    }
    const LocationDeckData& picked = *drawn_from(candidates, rng);
    return trimmed(picked, {drawn_from(playable_whispers(picked), rng)});
}

// An empty string means no horror to fight was found, and in that case the generator is not used.
std::string ExpeditionContent::fight_enemy(const Ids& locations, const GameData& data, const ExpeditionData& expedition,
                                           Rng& rng, int row) {
    auto enemies = fight_enemies(row_locations(locations, data, row_rule(expedition, row)), data);
    if (enemies.empty()) {
        enemies = fight_enemies(locations, data);
    }
    return enemies.empty() ? "" : drawn_from(enemies, rng);
}

std::vector<std::shared_ptr<const LocationItemData>> ExpeditionContent::consumables(const Ids& locations,
                                                                                    const GameData& data) {
    std::vector<std::shared_ptr<const LocationItemData>> items;
    std::set<std::string> seen;
    for (const auto& id : locations) {
        auto deck = deck_of(data, id);
        for (std::size_t i = 0; deck && i < deck->cards.size(); ++i) {
            auto item = std::dynamic_pointer_cast<const LocationItemData>(deck->cards[i]);
            // The id is recorded last, after the other tests pass, so each consumable appears
            // once, as its first record found. Items inside hidden cards are not looked for.
            if (item && item->is_consumable() && seen.insert(item->id).second) {
                items.push_back(item);
            }
        }
    }
    return items;
}

// Rebuilds a trimmed deck from a saved location id and card ids, keeping the saved card order. It
// is all or nothing: an unknown deck, or one id that is not text, is repeated or is not playable,
// gives null.
ExpeditionContent::Deck ExpeditionContent::saved_deck(const Json& saved, const LocationDatabase& locations) {
    auto deck = locations.get_deck(json::string_or(saved, "location"));
    const Json& ids = document_field(saved, "cards");
    if (!deck || !ids.is_array()) {
        return nullptr;
    }
    std::map<std::string, Card> playable;
    for (const auto& card : deck_cards::playable_cards(*deck)) {
        // If two cards share an id, the first is kept. The finale is not in this map, so a saved
        // finale id is refused below.
        playable.emplace(card->id, card);
    }
    std::set<std::string> taken;
    std::vector<Card> cards;
    for (const auto& id : ids) {
        if (!id.is_string() || !taken.insert(id.get<std::string>()).second) {
            return nullptr;
        }
        auto found = playable.find(id.get<std::string>());
        if (found == playable.end()) {
            return nullptr;
        }
        cards.push_back(found->second);
    }
    return trimmed(*deck, cards);
}

}  // namespace quennor
