#pragma once
// Seeded simulated players for whole stories: each picks among the actions the legal-action list offers
// (or "escape" in a dead end) by its own rule, and plays a greedy turn in a fight: it blocks what the
// intents threaten, finishes enemies it can kill and spends its energy. The bench measures the packaged
// content with them and the tests check that every player's runs end; the game does not use them.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "tests/support/random_walk.h"

namespace quennor {
class GameData;
class Rng;
class StoryData;
class StoryRunner;
}  // namespace quennor

namespace quennor::testing {

enum class Policy {
    FIGHT_FIRST,  // engages every horror it can
    AVOID_FIRST,  // pays Clues to avoid every horror it can afford
    BALANCED,     // avoids when Health or Sanity runs low, studies while it is safe, uses the Pocket
    STUDY_ALL,    // studies every card and takes the curious choice
    SKIM_ALL,     // skims every card and takes the incurious choice
};

inline constexpr Policy POLICIES[] = {Policy::FIGHT_FIRST, Policy::AVOID_FIRST, Policy::BALANCED, Policy::STUDY_ALL,
                                      Policy::SKIM_ALL};

[[nodiscard]] std::string_view policy_name(Policy policy);

// A player made of numbers, for the balance report's search: shares are percents of the maximum (of the lower
// of Health and Sanity where both count), reserves are Clues kept back, weights rank the map's stations.
struct Strategy {
    bool fights = true;         // false: engages a horror only when nothing else is listed
    double fight_above = 45;    // below this share it avoids or evades where it can
    double avoid_reserve = 0;   // avoids only while this many Clues stay afterwards
    double evade_floor = 50;    // evades only while the paid Health or Sanity stays at this share
    double prepare_reserve = 6;  // studies a horror before the fight while this many Clues stay afterwards
    bool studies = true;         // false: skims every card and takes every incurious choice
    double study_floor = 50;     // studies a card while Sanity stays at this share
    double curious_floor = 50;   // takes a Whisper's curious choice while Sanity stays at this share
    bool pocket = true;          // pockets items and uses them
    double use_below = 45;       // uses a Pocket or evade item below this share
    double steady_below = 40;    // steadies itself instead of taking a card below this Sanity share
    double upgrade_above = 70;   // upgrades a card at a rest above this share (Madness gone first)
    double remove_above = 70;    // has a Madness card taken off above this share
    double attack_lean = 0;      // rewards and shop cards: above 0 leans to attacks, 0 fits the deck
    double damage_weight = 1;    // in a fight, damage against block and resolve
    bool shops = true;           // buys in the Expedition's shops
    // The map: a weight per station kind, and below `rest_below` a rest or a shop wins.
    double weight_fight = 7, weight_elite = 7, weight_investigation = 7, weight_whisper = 5, weight_shop = 6,
           weight_rest = 5;
    double rest_below = 45;

    // The parameters as one line, for the report.
    [[nodiscard]] std::string describe() const;
};

// A random point of the search space, and one near `from` (each number moved by up to `spread` of its range).
[[nodiscard]] Strategy random_strategy(std::uint64_t& state);
[[nodiscard]] Strategy nearby_strategy(const Strategy& from, double spread, std::uint64_t& state);

// One played run, as the bench report counts it.
struct PlayedRun {
    std::string outcome;  // an ending's id, "death", "insanity", or "failed: ..." for a stuck or refused walk
    int actions = 0;
    int dead_ends = 0;
    int health = 0;  // left at the end
    int sanity = 0;
    int fights = 0;            // fights started, endured ones included
    int horrors_met = 0;       // horror cards decided on the row: engaged, studied, evaded (an item too), avoided
    int horrors_fought = 0;    // of those, engaged or studied
    int cards_studied = 0;     // Clue and illusion cards studied or faced, and curious whisper choices
    int cards_skimmed = 0;     // the same skimmed, and incurious choices
    int clues_earned = 0;
    int clues_spent = 0;
    int madness_gained = 0;    // Madness cards added to the deck
    int gold_earned = 0;       // Expedition gold
    int gold_spent = 0;
    int cards_bought = 0;      // cards bought in the Expedition's shops
    int first_fight_health = -1;  // Health lost in the story's first fight; -1 without one
    int season = 0;               // the season (or Expedition act) the run ended in, from 0
    struct Standing {
        int health = 0;
        int sanity = 0;
    };
    // Health and Sanity as each season ended, before its rest (or each act, before the choice between acts)
    std::vector<Standing> season_ends;
    std::vector<std::string> story_events;
};

// The outcome of an Expedition played to its end.
inline constexpr const char* EXPEDITION_END = "end";

// `walk_seed` drives the player's own choices; `seed` is the run's. Stops after `max_actions` (a failure).
[[nodiscard]] PlayedRun play_story(const StoryData& story, const GameData& data, Policy policy, std::int64_t seed,
                                   std::int64_t walk_seed, int max_actions = 20000);
// The same over an Expedition: the player also picks its stations on the map, shops and recovers between acts.
[[nodiscard]] PlayedRun play_expedition(const ExpeditionStart& start, const GameData& data, Policy policy,
                                        std::int64_t seed, std::int64_t walk_seed, int max_actions = 20000);
// The same runs played by a searched strategy.
[[nodiscard]] PlayedRun play_story(const StoryData& story, const GameData& data, const Strategy& strategy,
                                   std::int64_t seed, std::int64_t walk_seed, int max_actions = 20000);
[[nodiscard]] PlayedRun play_expedition(const ExpeditionStart& start, const GameData& data, const Strategy& strategy,
                                        std::int64_t seed, std::int64_t walk_seed, int max_actions = 20000);

// The action a hand-written player takes next, as in its played runs: the escape in a dead end, null when
// nothing is legal. `rng` is the player's own random source. A scripted player of the real screens uses it.
[[nodiscard]] Json next_action(const StoryRunner& runner, Policy policy, Rng& rng);

// The bench report's row for one policy over many runs.
struct PolicyReport {
    int runs = 0;
    std::map<std::string, int> outcomes;
    double health = 0;  // means over all runs
    double sanity = 0;
    double fights = 0;
    double horrors_met = 0;
    double horrors_fought = 0;
    double cards_studied = 0;
    double cards_skimmed = 0;
    double clues_earned = 0;
    double clues_spent = 0;
    double madness_gained = 0;
    double gold_earned = 0;
    double gold_spent = 0;
    double cards_bought = 0;
    double first_fight_health = 0;  // mean over the runs with a first fight
    int failures = 0;
    std::vector<int> cut_short_in;  // death or insanity, per season
    // Health and Sanity as each season ended, means over the runs that got that far, and their counts.
    std::vector<PlayedRun::Standing> season_ends;
    std::vector<int> season_ends_reached;

    void add(const PlayedRun& run);
    void finish();
    [[nodiscard]] int survived() const;  // runs that reached a story ending

private:
    int _first_fights = 0;
};

// A plain-text table, one row per policy, the outcome columns in the order of `outcomes`.
[[nodiscard]] std::string report_table(const std::vector<std::pair<Policy, PolicyReport>>& rows,
                                       const std::vector<std::string>& outcomes);
// The Expedition's table: runs that reached the end, deaths and insanity, gold and the shop's cards.
[[nodiscard]] std::string expedition_table(const std::vector<std::pair<Policy, PolicyReport>>& rows);

}  // namespace quennor::testing
