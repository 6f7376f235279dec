/*
 * Plays whole stories and Expeditions without a screen and turns the results into balance tables.
 * One loop takes the legal actions, gives each a number, applies the highest and notes what
 * changed, until the run ends, something fails or the action cap is reached. The numbers of all
 * action kinds share one scale, so changing one can reorder choices elsewhere. Hand-written
 * players and searched strategies go through the same scoring and differ in the Player they pass.
 * Each result is added to a PolicyReport, which must be finished once, after the last run, before
 * a table is printed from it.
 */
#include "tests/support/story_players.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/cards/card_instance.h"
#include "core/combat/combat.h"
#include "core/combat/enemy.h"
#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "core/data/intent_data.h"
#include "core/data/location_card_data.h"
#include "core/data/story_data.h"
#include "core/expedition/expedition_between_acts.h"
#include "core/expedition/expedition_state.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/investigation/location_action.h"
#include "core/playtest/run_actions.h"
#include "core/rng.h"
#include "core/story/dead_end.h"
#include "core/story/legal_actions.h"
#include "core/story/story_runner.h"

namespace quennor::testing {

namespace {

using Kind = LocationAction::Kind;
using Pay = LocationAction::Pay;

constexpr double NEVER = -1000;  // a listed action the player would take only when nothing else is left

// A share from 0 to 100: 30 of 80 gives 37.5. A maximum of 0 or less counts as an empty bar, which
// keeps the division defined and makes the share read as low.
double percent(int value, int maximum) {
    return maximum > 0 ? 100.0 * value / maximum : 0;
}

// Who decides: a hand-written player (its rules for the Pocket, steadying, rests and Madness in `rules`), or a
// searched strategy that decides everything by its numbers.
struct Player {
    // For a searched player this is a filler (BALANCED): the scoring functions test `searched`
    // before they branch on the policy.
    Policy policy;
    Strategy rules;
    bool searched = false;
};

// The hand-written players' own rules for what every player may do: pocket and use items, steady itself,
// upgrade at a rest and have Madness taken off.
Strategy rules_of(Policy policy) {
    // Fields a case leaves alone keep the defaults of Strategy, so the balanced player runs on the
    // defaults throughout.
    Strategy rules;
    switch (policy) {
        case Policy::FIGHT_FIRST:
            rules.steady_below = 25;
            rules.upgrade_above = 60;
            rules.remove_above = 80;
            break;
        case Policy::AVOID_FIRST:
            rules.use_below = 101;  // its evade items go on the first horror it meets
            rules.steady_below = 50;
            rules.upgrade_above = 80;
            rules.remove_above = 60;
            break;
        case Policy::BALANCED:
            break;
        case Policy::STUDY_ALL:
            rules.steady_below = 30;
            rules.remove_above = 50;
            break;
        case Policy::SKIM_ALL:
            // A full bar is 100, so a threshold of 101 makes the `<` test in value_of hold even at
            // full Sanity.
            rules.steady_below = 101;  // it always takes the Sanity
            break;
    }
    return rules;
}

// The lower of the Health and Sanity shares.
double share_of(const RunState& run) {
    return std::min(percent(run.health(), run.max_health()), percent(run.sanity(), run.max_sanity()));
}

// --- fights ---------------------------------------------------------------------------------------------

CardRef card_in_hand(const RunState& run, std::int64_t id) {
    // Looks through the hand alone. An id that is in another pile gives null, which play_value
    // turns into NEVER.
    for (const CardRef& card : run.deck().get_pile(DeckState::Pile::HAND)) {
        if (card && card->instance_id() == id) {
            return card;
        }
    }
    return nullptr;
}

// What the living enemies intend for their next move, summed: attack is met with block, horror
// with resolve.
struct Threat {
    int attack = 0;
    int horror = 0;
};

// Takes the amounts as the intents state them. An enemy without an intent, or with one of another
// type, adds nothing.
Threat threat_of(const Combat& combat) {
    Threat threat;
    for (const EnemyRef& enemy : combat.context().living_enemies()) {
        const IntentData* intent = enemy->intent();
        if (!intent) {
            continue;
        }
        if (intent->type == IntentData::Type::ATTACK) {
            threat.attack += intent->amount;
        } else if (intent->type == IntentData::Type::HORROR) {
            threat.horror += intent->amount;
        }
    }
    return threat;
}

// Accepts a null enemy. Used to make a kill worth more when it also stops an attack.
int attack_of(const EnemyRef& enemy) {
    const IntentData* intent = enemy ? enemy->intent() : nullptr;
    return intent && intent->type == IntentData::Type::ATTACK ? intent->amount : 0;
}

// A greedy value for one play: kills first, then block and resolve against what is threatened, then damage;
// Sanity and Clues paid count against it, and a play that costs energy must buy something.
double play_value(const Combat& combat, const RunState& run, const Json& action, const Player& player) {
    const CardRef card = card_in_hand(run, action.at("card").get<std::int64_t>());
    if (!card) {
        return NEVER;
    }
    const auto& enemies = combat.enemies();
    const std::int64_t target = action.at("target").get<std::int64_t>();
    // A negative or out-of-range target leaves `aimed` null, and the card is then valued against
    // every enemy instead of one.
    const EnemyRef aimed =
        target >= 0 && target < static_cast<std::int64_t>(enemies.size()) ? enemies[static_cast<std::size_t>(target)]
                                                                          : nullptr;
    const PlayerPreview change = combat.preview_player(card, aimed);
    const Threat threat = threat_of(combat);
    // Only the part of the threat that is not covered yet counts as needed: an attack of 9 against
    // 4 standing block leaves 5.
    const int need_block = std::max(0, threat.attack - combat.context().block());
    const int need_resolve = std::max(0, threat.horror - combat.context().resolve());

    double value = 0;
    auto hit = [&](const EnemyRef& enemy) {
        // The unaimed loop below runs over all enemies of the fight, fallen ones included, so they
        // have to be dropped here.
        if (!enemy || enemy->is_dead() || enemy->untargetable()) {
            return;
        }
        const int damage = combat.preview_damage(card, enemy);
        // Damage is capped at the Health left, so overkill earns nothing. A hit for 6 on an enemy
        // with 5 Health that intends to attack for 7 is worth 5 + 20 + 14 = 39.
        value += std::min(damage, enemy->health());
        if (damage > 0 && damage >= enemy->health()) {
            value += 20 + 2.0 * attack_of(enemy);
        }
    };
    if (aimed) {
        hit(aimed);
    } else {
        for (const EnemyRef& enemy : enemies) {
            hit(enemy);
        }
    }
    // The scaling stands before the block and resolve terms on purpose of order: it touches damage
    // and kills alone. Moved further down, it would weigh defence and Sanity as well.
    if (player.searched) {
        value *= player.rules.damage_weight;
    } else if (player.policy == Policy::FIGHT_FIRST) {
        value *= 1.5;
    }
    // Block beyond the need is worth a sixteenth of needed block. With 5 needed, a card that gives
    // 8 adds 1.6 * 5 + 0.1 * 3 = 8.3.
    value += 1.6 * std::min(change.block, need_block) + 0.1 * std::max(0, change.block - need_block);
    value += 1.6 * std::min(change.resolve, need_resolve) + 0.1 * std::max(0, change.resolve - need_resolve);
    value += 1.5 * std::max(0, change.health) + 1.5 * std::max(0, change.sanity);
    // Below 40% Sanity a lost point weighs 4 instead of 1.5: a card that costs 2 Sanity loses 8 at
    // 35% but 3 at 60%. Gains were added on the line before, hence the min with 0 here.
    const bool sanity_low = percent(run.sanity(), run.max_sanity()) < 40;
    value += (sanity_low ? 4.0 : 1.5) * std::min(0, change.sanity);
    value += 0.5 * change.clues;
    // The preview gives changes, so a cost is negative there; the sign is turned to read as energy
    // paid.
    const int energy = -change.energy;
    if (energy <= 0 && change.sanity >= 0) {
        value += 0.5;  // a free card still draws, or does what the preview cannot see
    }
    // Ending the turn is worth 0, so this decides when the player stops. A paid card whose whole
    // use is 1 surplus block reaches 0.1 and is refused, while a free card without visible effect
    // has 0.5 and is still played first.
    return energy > 0 && value <= 0.1 ? NEVER : value;
}

// --- investigation --------------------------------------------------------------------------------------

struct SceneChoice {
    // Either half can be empty, the card when the index lies outside the row; callers test both
    // before use.
    std::optional<LocationAction> action;
    InvestigationSceneState::Card card;
};

// Reads "index" and "action" with at(), which throws when a key is missing, so it must be given
// scene actions that carry both.
SceneChoice scene_choice(const InvestigationSceneState& scene, const Json& act) {
    SceneChoice choice;
    const auto index = act.at("index").get<std::int64_t>();
    const auto row = scene.row();
    if (index >= 0 && index < static_cast<std::int64_t>(row.size())) {
        choice.card = row[static_cast<std::size_t>(index)];
    }
    choice.action = LocationAction::from_dict(act.at("action"));
    return choice;
}

// Either bar under 45% is enough: 35 of 80 Health is 43.75% and counts as low however much Sanity
// is left. Searched strategies use their own thresholds instead.
bool low(const RunState& run) {
    return percent(run.health(), run.max_health()) < 45 || percent(run.sanity(), run.max_sanity()) < 45;
}

// Judged after the cost is paid. With 60 of 100 Sanity a cost of 10 leaves exactly 50 and is
// accepted, a cost of 11 is not.
bool safe_to_study(const RunState& run, int sanity_cost) {
    return percent(run.sanity() - sanity_cost, run.max_sanity()) >= 50;
}

// A searched strategy's view of a horror: it fights while it stands above its share, else it avoids (keeping
// its reserve of Clues) or evades (keeping its floor); a strategy that refuses fights avoids or evades whatever
// the cost and engages only when nothing else is listed.
double searched_horror_value(const LocationHorrorData& horror, const LocationAction& action, const RunState& run,
                             const Strategy& rules) {
    // A strategy that refuses fights wants out at any share; the others once the lower bar falls
    // under fight_above.
    const bool wants_out = !rules.fights || share_of(run) < rules.fight_above;
    switch (action.kind) {
        case Kind::ENGAGE:
            // NEVER / 4 is -250. That ranks engaging below an evade under the floor (about -100)
            // but above the actions marked NEVER, so it stays the later resort of a strategy that
            // does not fight.
            return rules.fights ? 10 : NEVER / 4;
        case Kind::PREPARE:
            if (!rules.fights) {
                return NEVER / 4;
            }
            // Engaging is worth 10, so the reserve decides whether Clues are spent before the
            // fight (11) or the fight starts at once (9 loses).
            return run.clues() - action.clues >= rules.prepare_reserve ? 11 : 9;
        case Kind::AVOID: {
            const bool keeps_reserve = run.clues() - action.clues >= rules.avoid_reserve;
            if (!rules.fights) {
                // Breaking the reserve costs half a point, which lets an evade compete: one that
                // leaves 70% is worth 12.7 and beats 12.5, one that leaves 40% is worth 12.4 and
                // loses.
                return keeps_reserve ? 13 : 12.5;
            }
            // 13 outranks preparing and engaging, 5 loses to both, so a fighter that does not want
            // out keeps its Clues.
            return wants_out && keeps_reserve ? 13 : 5;
        }
        case Kind::EVADE: {
            const bool health = action.pay == Pay::HEALTH;
            const int cost = health ? horror.evade.health : horror.evade.sanity;
            // The share left is measured on the bar that pays, not on the lower of the two.
            const double left = health ? percent(run.health() - cost, run.max_health())
                                       : percent(run.sanity() - cost, run.max_sanity());
            if (left < rules.evade_floor) {
                // Under the floor a strategy that refuses fights still ranks its ways out: 40%
                // left gives -99.6 and beats 20% left at -99.8. Both stay above engaging at -250.
                return rules.fights ? NEVER / 2 : -100 + left / 100;
            }
            return wants_out ? 12 + left / 100 : 4;
        }
        default:
            return 0;
    }
}

// The policies' counterpart to searched_horror_value, on the same scale: engaging is 10, and each
// other way past the horror is placed above or below that.
double horror_value(const InvestigationSceneState& scene, const LocationHorrorData& horror, const LocationAction& action,
                    const RunState& run, const Player& player, int index) {
    if (player.searched) {
        return searched_horror_value(horror, action, run, player.rules);
    }
    const Policy policy = player.policy;
    const bool runs_low = low(run);
    switch (action.kind) {
        case Kind::ENGAGE:
            return 10;
        case Kind::PREPARE:
            // Spend Clues on a study only when they are not needed to get past a horror later.
            if (policy == Policy::FIGHT_FIRST) {
                return 11;
            }
            if (policy == Policy::AVOID_FIRST) {
                return 9;
            }
            // The balanced, study and skim players keep 6 Clues back. With 9 Clues and a price of
            // 3 they prepare (11), with 8 they engage straight away (10 against 9).
            return run.clues() - action.clues >= 6 ? 11 : 9;
        case Kind::AVOID:
            if (policy == Policy::AVOID_FIRST) {
                return 13;
            }
            if (policy == Policy::FIGHT_FIRST) {
                return NEVER;
            }
            // The remaining policies spend Clues on avoiding when a bar is low; otherwise 5 loses
            // to engaging.
            return runs_low ? 13 : 5;
        case Kind::EVADE: {
            if (policy == Policy::FIGHT_FIRST) {
                return NEVER;
            }
            const bool health = action.pay == Pay::HEALTH;
            const int cost = health ? horror.evade.health : horror.evade.sanity;
            const double left = health ? percent(run.health() - cost, run.max_health())
                                       : percent(run.sanity() - cost, run.max_sanity());
            // An evade that would leave less than half of the paying bar drops to -500, below
            // fighting and leaving but still ahead of NEVER.
            if (left < 50) {
                return NEVER / 2;
            }
            (void)scene;
            (void)index;
            // The share left adds at most 1, which settles between paying with Health and paying
            // with Sanity: 80% left gives 12.8 and beats 60% left at 12.6.
            return policy == Policy::AVOID_FIRST || runs_low ? 12 + left / 100 : 4;
        }
        default:
            return 0;
    }
}

// Whether a searched strategy studies a card (or takes the curious choice) at this Sanity cost, keeping its floor.
bool studies_now(const RunState& run, const Strategy& rules, int sanity_cost, double floor) {
    // The floor is a parameter because clue cards and whispers each have their own in Strategy. It
    // is tested after the cost is taken off, and a strategy that does not study gets false
    // whatever the floor.
    return rules.studies && percent(run.sanity() - sanity_cost, run.max_sanity()) >= floor;
}

double whisper_value(const LocationWhisperData& whisper, std::int64_t choice, const RunState& run,
                     const Player& player, Rng& rng) {
    if (choice < 0 || choice >= static_cast<std::int64_t>(whisper.choices.size())) {
        return 0;
    }
    const bool curious = whisper.choices[static_cast<std::size_t>(choice)].curious;
    if (player.searched) {
        // Comparing the two flags gives 10 to the choice that matches the wish, in both
        // directions: the curious one when the strategy studies now, the other when it does not.
        // The 2 is a flat Sanity cost assumed for being curious; the choice itself is not asked.
        return curious == studies_now(run, player.rules, 2, player.rules.curious_floor) ? 10 : 8;
    }
    switch (player.policy) {
        case Policy::STUDY_ALL:
            return curious ? 10 : 8;
        case Policy::SKIM_ALL:
            return curious ? 8 : 10;
        case Policy::BALANCED:
            // Short of Sanity the balanced player takes the choice that is not curious. Otherwise
            // it falls through to the chance pick it shares with the fight-first and avoid-first
            // players.
            if (!safe_to_study(run, 2)) {
                return curious ? 8 : 10;
            }
            [[fallthrough]];
        default:
            // One draw for each choice, worth less than 1, so the choices are ranked by luck
            // alone.
            return 8 + static_cast<double>(rng.draw(0, 99)) / 100;
    }
}

// Study (or face an illusion) against skim.
double clue_value(Kind kind, int sanity_cost, const RunState& run, const Player& player) {
    // Facing an illusion counts as studying, since both pay Sanity for more. Every other kind is
    // treated as the skim side.
    const bool study = kind == Kind::STUDY || kind == Kind::FACE;
    if (player.searched) {
        return study == studies_now(run, player.rules, sanity_cost, player.rules.study_floor) ? 10 : 8;
    }
    switch (player.policy) {
        case Policy::STUDY_ALL:
            return study ? 10 : 8;
        case Policy::SKIM_ALL:
            return study ? 8 : 10;
        default:
            // The equality serves both sides: study gets 10 when its cost is safe, skim gets 10
            // when it is not.
            return study == safe_to_study(run, sanity_cost) ? 10 : 8;
    }
}

double item_use_value(const LocationItemData& item, const RunState& run, const InvestigationSceneState& scene,
                      const Strategy& rules) {
    if (item.use_kind == "restore_sanity") {
        // Used when none of it is wasted and Sanity is under 60%. At 28 of 50 (56%) an item for 2
        // is used; at 5 of 10 an item for 6 is kept, because it would run past the maximum.
        return run.sanity() + item.use_amount <= run.max_sanity() && percent(run.sanity(), run.max_sanity()) < 60 ? 12
                                                                                                             : NEVER;
    }
    if (item.use_kind == "silence_madness") {
        return scene.acting_madness().empty() ? NEVER : 12;
    }
    const bool wants_out = share_of(run) < rules.use_below || !rules.fights;
    if (item.use_kind == "evade_horror") {
        // 14 stands above avoiding (13) and evading (at most 13), so an item that drives the
        // horror off goes before Clues, Health or Sanity are paid.
        return wants_out ? 14 : NEVER;
    }
    return share_of(run) < rules.use_below ? 9 : NEVER;
}

double scene_value(const InvestigationSceneState& scene, const Json& action, const RunState& run,
                   const Player& player, Rng& rng) {
    const std::string& kind = action.at("kind").get_ref<const std::string&>();
    const bool pocketing = player.rules.pocket;
    // Leaving is worth 0, so anything with a positive value is done first and the scene is left
    // when nothing useful remains.
    if (kind == "scene_leave") {
        return 0;
    }
    if (kind == "scene_pocket") {
        // An empty Pocket is filled (9) unless the item is worth using on the spot. With the
        // Pocket taken, or for a strategy without one, 3 still beats leaving.
        return pocketing && !run.pocket() ? 9 : 3;
    }
    if (kind == "scene_use_now" || kind == "scene_use_pocket") {
        const LocationItemData* item = nullptr;
        if (kind == "scene_use_pocket") {
            item = run.pocket().get();
        } else {
            const auto index = action.at("index").get<std::int64_t>();
            const auto row = scene.row();
            if (index >= 0 && index < static_cast<std::int64_t>(row.size())) {
                // The cast gives null for a row card that is not an item, which is handled
                // together with an index outside the row.
                item = dynamic_cast<const LocationItemData*>(row[static_cast<std::size_t>(index)].get());
            }
        }
        if (!item) {
            return 1;
        }
        const double use = item_use_value(*item, run, scene, player.rules);
        // On the spot a useful item loses 1 against the Pocket's, so the stored one goes first: 11
        // against 12 for Sanity. A useless one gets 2 instead of NEVER, which keeps it behind
        // pocketing (3) but ahead of leaving (0).
        return kind == "scene_use_pocket" ? (pocketing ? use : NEVER) : (use > 0 ? use - 1 : 2);
    }
    const SceneChoice choice = scene_choice(scene, action);
    if (!choice.action || !choice.card) {
        return 1;
    }
    const LocationAction& act = *choice.action;
    const auto index = static_cast<int>(action.at("index").get<std::int64_t>());
    if (const auto* horror = dynamic_cast<const LocationHorrorData*>(choice.card.get())) {
        return horror_value(scene, *horror, act, run, player, index);
    }
    if (const auto* whisper = dynamic_cast<const LocationWhisperData*>(choice.card.get())) {
        return whisper_value(*whisper, act.choice, run, player, rng);
    }
    if (const auto* clue = dynamic_cast<const LocationClueData*>(choice.card.get())) {
        return clue_value(act.kind, clue->study_sanity, run, player);
    }
    if (const auto* illusion = dynamic_cast<const LocationIllusionData*>(choice.card.get())) {
        // An illusion has one price for facing it and another for studying it; the floor must be
        // checked against the one this action pays.
        const int cost = act.kind == Kind::FACE ? illusion->face_sanity : illusion->study_sanity;
        return clue_value(act.kind, cost, run, player);
    }
    if (act.kind == Kind::NOTE) {
        // For cards of none of the types above: a note comes before a reveal, and other actions
        // before both.
        return 7;
    }
    return act.kind == Kind::REVEAL ? 6 : 8;
}

// --- rewards and rests ----------------------------------------------------------------------------------

int count_type(const RunState& run, CardData::CardType type) {
    // Counts over the whole deck, not just the hand. Null cards and cards without data are passed
    // over.
    int count = 0;
    for (const CardRef& card : run.deck().all_cards()) {
        auto data = card ? card->current_data(run.card_db()) : nullptr;
        count += data && data->card_type() == type ? 1 : 0;
    }
    return count;
}

// Fit the deck: more attacks while skills outnumber them, more skills the other way round.
bool wants_attack(const RunState& run) {
    // A tie asks for an attack: with 4 of each the next card wanted is an attack, and after it a
    // skill.
    return count_type(run, CardData::CardType::ATTACK) <= count_type(run, CardData::CardType::SKILL);
}

double reward_value(const StoryRunner& runner, const Json& action, const Player& player, Rng& rng) {
    const Policy policy = player.policy;
    // Steadying is valued in value_of and does not arrive here. Skipping gets 1, below the least a
    // card can get (2), so a listed card is taken before the reward is skipped.
    if (action.at("kind") != "reward_take") {
        return action.at("kind") == "reward_skip" ? 1 : 0;
    }
    const CardReward* reward = runner.reward();
    const auto index = action.at("index").get<std::int64_t>();
    const CardData* card = reward && index >= 0 && index < static_cast<std::int64_t>(reward->choices().size())
                               ? runner.run().card_db().get_card(reward->choices()[static_cast<std::size_t>(index)])
                               : nullptr;
    // Drawn before the card is checked, so each listed card uses one draw whether or not it is
    // found, and the later draws of the walk do not shift.
    const double jitter = static_cast<double>(rng.draw(0, 99)) / 100;
    if (!card) {
        return 2 + jitter;
    }
    const bool attack = card->card_type() == CardData::CardType::ATTACK;
    if (player.searched) {
        // A lean above 0.5 means attacks whatever the deck holds; at or below it the choice
        // follows the balance of the deck.
        const bool attacks = player.rules.attack_lean > 0.5 || wants_attack(runner.run());
        // The gap of 2 is wider than the jitter, which stays under 1. Chance therefore settles
        // between cards of the same group and cannot lift an unwanted type over a wanted one.
        return (attack == attacks ? 6 : 4) + jitter;
    }
    if (policy == Policy::FIGHT_FIRST) {
        return (attack ? 6 : 4) + jitter;
    }
    if (policy == Policy::BALANCED) {
        return (attack == wants_attack(runner.run()) ? 6 : 4) + jitter;
    }
    // The avoid-first, study and skim players do not look at the type and pick by the jitter.
    return 4 + jitter;
}

// Each player heals the lower of Health and Sanity, has a Madness card taken off above its share and upgrades a
// card above its other share once no Madness is left.
double rest_value(const RunState& run, const Json& action, const Strategy& rules) {
    const std::string& choice = action.at("choice").get_ref<const std::string&>();
    const double health = percent(run.health(), run.max_health());
    const double sanity = percent(run.sanity(), run.max_sanity());
    if (choice == "health") {
        // Ties go to Health: `<=` here and the strict `<` below make exactly one of the two
        // healing choices worth 10.
        return health <= sanity ? 10 : 8;
    }
    if (choice == "sanity") {
        return sanity < health ? 10 : 8;
    }
    const double share = std::min(health, sanity);
    if (choice == "remove_madness") {
        return run.madness_cards() > 0 && share >= rules.remove_above ? 11 : 1;
    }
    // 10.5 beats healing but not taking a Madness card off (11). The fight-first player (upgrade
    // 60, remove 80) with a Madness card upgrades at a share of 70 and removes at 85. The
    // avoid-first player (80 and 60) cannot upgrade until its Madness is gone, because no share is
    // both at least 80 and under 60.
    return share >= rules.upgrade_above && (run.madness_cards() == 0 || share < rules.remove_above) ? 10.5 : 0;
}

// --- the Expedition: map, shop and between the acts --------------------------------------------------------

// Where to go next on the map: each player leans by its own rule, with a little chance mixed in.
double searched_station_value(const std::string& kind, const RunState& run, const Strategy& rules, double jitter) {
    const bool can_shop = rules.shops && run.gold() >= 45;
    // Weights go up to 10 and the jitter stays under 1, so 11 for a rest beats any weighted
    // station. The shop at 10.5 is close enough to the rest for the jitter to swap them.
    if (share_of(run) < rules.rest_below) {
        if (kind == "rest") {
            return 11 + jitter;
        }
        if (kind == "shop" && can_shop) {
            return 10.5 + jitter;
        }
    }
    // A shop the player cannot afford (under 45 gold) or does not visit weighs 0, and a kind not
    // named here gets a middling 5.
    const double weight = kind == "fight"           ? rules.weight_fight
                          : kind == "elite"         ? rules.weight_elite
                          : kind == "investigation" ? rules.weight_investigation
                          : kind == "whisper"       ? rules.weight_whisper
                          : kind == "shop"          ? (can_shop ? rules.weight_shop : 0)
                          : kind == "rest"          ? rules.weight_rest
                                                    : 5;
    return weight + jitter;
}

double station_value(const StoryRunner& runner, const Json& action, const Player& player, Rng& rng) {
    const Policy policy = player.policy;
    const ExpeditionState* expedition = runner.expedition();
    const ExpeditionNode* node =
        expedition ? expedition->map.node_at(static_cast<int>(action.at("index").get<std::int64_t>())) : nullptr;
    // Drawn before the node is looked up, so every map action costs one draw and the walk repeats
    // from its seed whatever the station turns out to be.
    const double jitter = static_cast<double>(rng.draw(0, 99)) / 100;
    if (!node) {
        return jitter;
    }
    const RunState& run = runner.run();
    const std::string& kind = node->kind;
    const bool runs_low = low(run);
    const bool can_shop = run.gold() >= 45;
    // A flat value without jitter, the same for all players.
    if (kind == "boss") {
        return 5;
    }
    if (player.searched) {
        return searched_station_value(kind, run, player.rules, jitter);
    }
    switch (policy) {
        case Policy::FIGHT_FIRST:
            // An elite (8) stays ahead of a fight (7), as the jitter is under 1. When the player
            // runs low a rest at 7.5 can win against either.
            return (kind == "elite" ? 8 : kind == "fight" ? 7 : kind == "rest" && runs_low ? 7.5 : 4) + jitter;
        case Policy::AVOID_FIRST:
            return (kind == "whisper" || kind == "rest" ? 7 : kind == "shop" && can_shop ? 6.5 : kind == "investigation" ? 6
                    : kind == "elite" ? 2 : 4) + jitter;
        case Policy::BALANCED:
            if (runs_low) {
                // Low, the balanced player takes a rest whenever one is offered: 9 is out of reach
                // of the next best, a shop with at most 7.99. An elite at 1 is the last choice.
                return (kind == "rest" ? 9 : kind == "shop" && can_shop ? 7 : kind == "whisper" ? 6.5 : kind == "elite" ? 1
                        : 5) + jitter;
            }
            return (kind == "elite" || kind == "fight" || kind == "investigation" ? 7 : kind == "shop" && can_shop ? 7
                    : 5) + jitter;
        case Policy::STUDY_ALL:
            return (kind == "investigation" || kind == "whisper" ? 7 : 5) + jitter;
        case Policy::SKIM_ALL:
            return 5 + jitter;
    }
    return jitter;
}

// Lets shop_value pay for removing Madness cards only; the shop's offer to remove any other card
// is refused there.
bool is_madness(const StoryRunner& runner, std::int64_t id) {
    for (const CardRef& card : runner.madness_cards()) {
        if (card && card->instance_id() == id) {
            return true;
        }
    }
    return false;
}

// In the shop every player buys what its rule likes, the balanced one fits its deck, buys a Pocket item
// when its Pocket is empty and pays to lose a Madness card; leaving is the fallback.
double shop_value(const StoryRunner& runner, const Json& action, const Player& player, Rng& rng) {
    const Policy policy = player.policy;
    const std::string& kind = action.at("kind").get_ref<const std::string&>();
    const RunState& run = runner.run();
    const ShopState* shop = runner.shop();
    // Leaving is worth 1, the line a purchase has to pass. What is wanted scores 2 or more and is
    // bought while it is listed, what is not scores NEVER.
    if (kind == "shop_leave" || !shop) {
        return 1;
    }
    const double jitter = static_cast<double>(rng.draw(0, 99)) / 100;
    const bool buys = player.searched ? player.rules.shops : policy != Policy::SKIM_ALL;
    if (kind == "shop_remove") {
        // The share asked for is 30 points lower than at a rest: the fight-first player, with 80
        // there, pays for a removal here from 50 up. At 9 it comes before any purchase.
        return buys && share_of(run) >= player.rules.remove_above - 30 &&
                       is_madness(runner, action.at("card").get<std::int64_t>())
                   ? 9
                   : NEVER;
    }
    // Removal has to return before this line, since at() throws on an action without an index. A
    // negative index becomes a huge unsigned number and is caught by the size test below.
    const auto index = static_cast<std::size_t>(action.at("index").get<std::int64_t>());
    if (kind == "shop_buy_pocket") {
        // At 6 or more the Pocket item goes ahead of the cards, which stay below 6.
        return buys && player.rules.pocket && !run.pocket() ? 6 + jitter : NEVER;
    }
    if (kind != "shop_buy_card" || index >= shop->cards.size()) {
        return NEVER;
    }
    const CardData* card = run.card_db().get_card(shop->cards[index].card_id);
    const bool attack = card && card->card_type() == CardData::CardType::ATTACK;
    if (player.searched) {
        const bool attacks = player.rules.attack_lean > 0.5 || wants_attack(run);
        return buys ? (attack == attacks ? 5 : 3) + jitter : NEVER;
    }
    switch (policy) {
        case Policy::FIGHT_FIRST:
            // Skills score above leaving too, so this player buys them after the attacks.
            return (attack ? 5 : 2) + jitter;
        case Policy::BALANCED:
            return (attack == wants_attack(run) ? 5 : 3) + jitter;
        case Policy::SKIM_ALL:
            return NEVER;  // it walks past the punt without looking
        default:
            return 2 + jitter;
    }
}

// Between the acts the player mends the lower of Health and Sanity; the balanced one burns a Madness
// card instead while both stand well.
double recovery_value(const StoryRunner& runner, const Json& action, const Strategy& rules) {
    const std::string& id = action.at("recovery").get_ref<const std::string&>();
    const RunState& run = runner.run();
    const double health = percent(run.health(), run.max_health());
    const double sanity = percent(run.sanity(), run.max_sanity());
    // The action carries just an id, so the offered recoveries are searched for its kind. An id
    // that is not on offer is worth 0.
    for (const ExpeditionRecovery& recovery : runner.recoveries()) {
        if (recovery.id != id) {
            continue;
        }
        if (recovery.kind == ExpeditionRecovery::HEALTH_PERCENT) {
            return health <= sanity ? 10 : 8;
        }
        if (recovery.kind == ExpeditionRecovery::SANITY) {
            return sanity < health ? 10 : 8;
        }
        // Any kind other than the two healing ones is valued as taking Madness off, at the same
        // share as at a rest.
        return run.madness_cards() > 0 && std::min(health, sanity) >= rules.remove_above ? 11 : 1;
    }
    return 0;
}

// --- the player -----------------------------------------------------------------------------------------

double value_of(const StoryRunner& runner, const Json& action, const Player& player, Rng& rng) {
    // Sends each action kind to its own scoring. A kind without a rule, or a scene or fight action
    // while no scene or fight is open, ends at 0. Some scorers draw from `rng`, so the order in
    // which actions are valued is part of what a walk seed repeats.
    const std::string& kind = action.at("kind").get_ref<const std::string&>();
    const RunState& run = runner.run();
    if (kind == "advance") {
        return 0.5;
    }
    // rfind with position 0 is a prefix test.
    if (kind.rfind("scene_", 0) == 0 && runner.scene()) {
        return scene_value(*runner.scene(), action, run, player, rng);
    }
    if (kind == "fight_play" && runner.combat()) {
        return play_value(*runner.combat(), run, action, player);
    }
    if (kind == "fight_use_pocket") {
        // 30 puts the Pocket ahead of most plain plays, though a strong kill can score higher,
        // such as the 39 worked out for play_value's hit.
        return player.rules.pocket && share_of(run) < player.rules.use_below ? 30 : NEVER;
    }
    if (kind == "fight_end_turn") {
        return 0;
    }
    // Has to stand before the general "reward_" test, which would send it to reward_value and give
    // it 0. At 8 it beats a card (under 7); at 1.5 it loses to a card but beats skipping.
    if (kind == "reward_steady") {
        // Sanity for a card: taken below the player's share.
        return percent(run.sanity(), run.max_sanity()) < player.rules.steady_below ? 8 : 1.5;
    }
    if (kind.rfind("reward_", 0) == 0) {
        return reward_value(runner, action, player, rng);
    }
    if (kind == "rest") {
        return rest_value(run, action, player.rules);
    }
    if (kind == "map_choose") {
        return station_value(runner, action, player, rng);
    }
    if (kind.rfind("shop_", 0) == 0) {
        return shop_value(runner, action, player, rng);
    }
    if (kind == "act_next") {
        return recovery_value(runner, action, player.rules);
    }
    return 0;
}

// Needs at least one legal action, as it starts from front(). The result points into `legal`, so
// it must be copied before that list goes away. On equal values the first listed action wins.
const Json& pick(const std::vector<Json>& legal, const StoryRunner& runner, const Player& player, Rng& rng) {
    const Json* best = &legal.front();
    // Starts at -10000, well under NEVER, so an action marked NEVER can still be chosen when
    // nothing better is listed.
    double best_value = NEVER * 10;
    for (const Json& action : legal) {
        const double value = value_of(runner, action, player, rng);
        if (value > best_value) {
            best_value = value;
            best = &action;
        }
    }
    return *best;
}

// The counters that move with each action.
struct Tally {
    int clues;
    int madness;
    int health;
    int gold;
    bool fighting;
};

// Taken before and after each action; play compares the two, because an action does not report
// what it changed.
Tally tally_of(const StoryRunner& runner) {
    const RunState& run = runner.run();
    return {run.clues(), run.madness_cards(), run.health(), run.gold(), runner.combat() != nullptr};
}

// A Pocket or row item that drives a horror off evades it.
bool evades_with_item(const InvestigationSceneState& scene, const RunState& run, const Json& action) {
    const std::string& kind = action.at("kind").get_ref<const std::string&>();
    const auto row = scene.row();
    // Turns an index from an action into a row card, or null when it is not an integer or lies
    // outside the row.
    auto at = [&row](const Json& index) -> InvestigationSceneState::Card {
        if (!index.is_number_integer()) {
            return nullptr;
        }
        const auto i = index.get<std::int64_t>();
        return i >= 0 && i < static_cast<std::int64_t>(row.size()) ? row[static_cast<std::size_t>(i)] : nullptr;
    };
    const LocationItemData* item = nullptr;
    if (kind == "scene_use_pocket") {
        item = run.pocket().get();
    } else if (kind == "scene_use_now") {
        item = dynamic_cast<const LocationItemData*>(at(action.at("index")).get());
    }
    // "target" is read after the item has proved to evade horrors, so actions with other items
    // need not carry that key.
    return item != nullptr && item->use_kind == "evade_horror" &&
           dynamic_cast<const LocationHorrorData*>(at(action.at("target")).get()) != nullptr;
}

// Reads the row and the Pocket as they stand before the action, so it must run ahead of
// RunActions::apply, which may take the card away.
void count_horror(const StoryRunner& runner, const Json& action, PlayedRun& played) {
    if (runner.scene() && evades_with_item(*runner.scene(), runner.run(), action)) {
        ++played.horrors_met;
        return;
    }
    if (action.at("kind") != "scene_act" || !runner.scene()) {
        return;
    }
    const SceneChoice choice = scene_choice(*runner.scene(), action);
    if (!choice.action) {
        return;
    }
    const Kind kind = choice.action->kind;
    if (const auto* whisper = dynamic_cast<const LocationWhisperData*>(choice.card.get())) {
        const auto index = choice.action->choice;
        if (index >= 0 && index < static_cast<std::int64_t>(whisper->choices.size())) {
            const bool curious = whisper->choices[static_cast<std::size_t>(index)].curious;
            // Whisper choices go into the same two counters as clues: curious as studied, the
            // other as skimmed.
            ++(curious ? played.cards_studied : played.cards_skimmed);
        }
        return;
    }
    if (dynamic_cast<const LocationClueData*>(choice.card.get()) ||
        dynamic_cast<const LocationIllusionData*>(choice.card.get())) {
        const bool studied = kind == Kind::STUDY || kind == Kind::FACE;
        ++(studied ? played.cards_studied : played.cards_skimmed);
        return;
    }
    if (!dynamic_cast<const LocationHorrorData*>(choice.card.get())) {
        return;
    }
    // A horror avoided or evaded is met but not fought.
    ++played.horrors_met;
    played.horrors_fought += kind == Kind::ENGAGE || kind == Kind::PREPARE ? 1 : 0;
}

}  // namespace

std::string_view policy_name(Policy policy) {
    switch (policy) {
        case Policy::FIGHT_FIRST:
            return "fight-first";
        case Policy::AVOID_FIRST:
            return "avoid-first";
        case Policy::BALANCED:
            return "balanced";
        case Policy::STUDY_ALL:
            return "study-all";
        case Policy::SKIM_ALL:
            return "skim-all";
    }
    // Reached by a value outside the enum; the name is printed as a row label, so it still needs
    // some text.
    return "?";
}

namespace {

// Where a stretch of the run ends: a season's rest in a story, the space between the acts in an Expedition,
// and the end of either.
bool at_stretch_end(const StoryRunner& runner) {
    // Asked first, because the end of the run closes its last stretch without a rest or a pause
    // between acts.
    if (runner.is_finished()) {
        return true;
    }
    if (const ExpeditionState* expedition = runner.expedition()) {
        return expedition->between_acts;
    }
    return runner.rest();
}

// Zero-based in its use here: play adds 1 to get the number of stretches ended.
int stretch_of(const StoryRunner& runner) {
    return runner.expedition() ? runner.expedition()->act : runner.season_index();
}

// Plays until the runner finishes, the run is over, an action fails or the cap is reached. A
// failure is a result whose outcome starts with "failed"; PolicyReport recognises it by that
// prefix. Callers must pass a runner that is not null.
PlayedRun play(StoryRunner* runner, const Player& player, std::int64_t walk_seed, int max_actions) {
    PlayedRun played;
    Rng rng(walk_seed);
    int fight_start_health = 0;
    bool in_first_fight = false;
    while (!runner->is_finished() && !runner->run().is_over()) {
        // The cap turns a player that goes round in circles into a reported failure instead of a
        // test that hangs.
        if (played.actions >= max_actions) {
            played.outcome = "failed: no end after " + std::to_string(max_actions) + " actions";
            break;
        }
        Json action;
        // At a dead end the escape action is used without asking the player, and counted apart.
        if (DeadEnd::is_dead_end(runner)) {
            ++played.dead_ends;
            action = RunActions::escape();
        } else {
            const auto legal = LegalActions::list(*runner);
            if (legal.empty()) {
                played.outcome = "failed: nothing to do and no dead end";
                break;
            }
            action = pick(legal, *runner, player, rng);
        }
        // Before apply, while the scene still holds the card the action speaks of.
        count_horror(*runner, action, played);
        const Tally before = tally_of(*runner);
        const RunActionResult applied = RunActions::apply(runner, action);
        if (!applied.ok) {
            played.outcome = "failed: " + json::print_compact(action) + " was refused: " + applied.message;
            break;
        }
        ++played.actions;
        const Tally after = tally_of(*runner);
        // Gains and losses are split by the sign of the net change, so an action that earns 3
        // Clues and spends 1 is noted as 2 earned.
        played.clues_earned += std::max(0, after.clues - before.clues);
        played.clues_spent += std::max(0, before.clues - after.clues);
        played.madness_gained += std::max(0, after.madness - before.madness);
        played.gold_earned += std::max(0, after.gold - before.gold);
        played.gold_spent += std::max(0, before.gold - after.gold);
        played.cards_bought += action.at("kind") == "shop_buy_card" ? 1 : 0;
        if (after.fighting && !before.fighting) {
            ++played.fights;
            if (played.fights == 1) {
                in_first_fight = true;
                // The Health before the action that opened the fight, so harm done on the way in
                // counts towards the fight.
                fight_start_health = before.health;
            }
        }
        if (at_stretch_end(*runner)) {
            const std::size_t ended = static_cast<std::size_t>(stretch_of(*runner)) + 1;
            // A stretch end stays true over several actions, such as those of a rest. The size
            // test keeps the first standing, taken before a rest heals anything.
            if (played.season_ends.size() < ended) {
                played.season_ends.resize(ended, {runner->run().health(), runner->run().sanity()});
            }
        }
        // The run can end while the fight is still open, so the end of the run closes the first
        // fight too. Starting at 40 and ending at 33 gives 7 Health lost.
        if (in_first_fight && (!after.fighting || runner->run().is_over())) {
            in_first_fight = false;
            played.first_fight_health = fight_start_health - after.health;
        }
    }
    const RunState& run = runner->run();
    played.health = run.health();
    played.sanity = run.sanity();
    played.story_events = run.story_events();
    played.season = stretch_of(*runner);
    // A failure set inside the loop is kept. Otherwise a lost run is tested first, then the
    // Expedition, and a story is named after its ending.
    if (played.outcome.empty()) {
        if (run.is_over()) {
            played.outcome = RunState::outcome_key(run.outcome());
        } else if (runner->expedition()) {
            played.outcome = EXPEDITION_END;
        } else if (const StoryEndingData* ending = runner->ending()) {
            played.outcome = ending->id;
        } else {
            played.outcome = "failed: finished without an ending";
        }
    }
    return played;
}

}  // namespace

namespace {

// `seed` builds the story and `walk_seed` drives the player's chance picks, so one game can be
// played by several walks. A story that does not start becomes a failed result and not a null
// access.
PlayedRun play_story_as(const StoryData& story, const GameData& data, const Player& player, std::int64_t seed,
                        std::int64_t walk_seed, int max_actions) {
    auto runner = StoryRunner::new_story(story, data, seed);
    if (!runner) {
        PlayedRun played;
        played.outcome = "failed: the story did not start";
        return played;
    }
    return play(runner.get(), player, walk_seed, max_actions);
}

PlayedRun play_expedition_as(const ExpeditionStart& start, const GameData& data, const Player& player,
                             std::int64_t seed, std::int64_t walk_seed, int max_actions) {
    // A start without an Expedition and a runner that could not be made both end in the same
    // failed result.
    auto runner = start.expedition ? StoryRunner::new_expedition(*start.expedition, data, seed, start.unlocked,
                                                                 start.card_pool, {})
                                   : nullptr;
    if (!runner) {
        PlayedRun played;
        played.outcome = "failed: the Expedition did not start";
        return played;
    }
    return play(runner.get(), player, walk_seed, max_actions);
}

// SplitMix64 over a caller's state: the search repeats from its seed.
std::uint64_t next_random(std::uint64_t& state) {
    // The caller's state is moved on in place, so successive calls give successive numbers and the
    // same starting state gives the same sequence.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double uniform(std::uint64_t& state, double low, double high) {
    // The top 53 bits divided by 2^53 fit a double exactly and give a fraction from 0 up to, but
    // not including, 1, which is then stretched over the range.
    return low + (high - low) * static_cast<double>(next_random(state) >> 11) / static_cast<double>(1ULL << 53);
}

// Every number of a strategy with its range, in one list, so a random point and a move near one share it.
struct Range {
    double Strategy::*field;
    double low;
    double high;
};

// A number that is not listed here is left out of the search. Thresholds that reach 101 can be
// switched fully on or off: `below 101` holds for a full bar, `at least 101` does not. The entries
// are drawn in order, so reordering them changes the strategy a seed gives.
constexpr Range RANGES[] = {
    {&Strategy::fight_above, 0, 100},        {&Strategy::avoid_reserve, 0, 20},
    {&Strategy::evade_floor, 0, 90},         {&Strategy::prepare_reserve, 0, 24},
    {&Strategy::study_floor, 0, 100},        {&Strategy::curious_floor, 0, 101},
    {&Strategy::use_below, 0, 101},          {&Strategy::steady_below, 0, 101},
    {&Strategy::upgrade_above, 0, 101},      {&Strategy::remove_above, 0, 101},
    {&Strategy::attack_lean, 0, 1},          {&Strategy::damage_weight, 0.5, 2},
    {&Strategy::weight_fight, 0, 10},        {&Strategy::weight_elite, 0, 10},
    {&Strategy::weight_investigation, 0, 10}, {&Strategy::weight_whisper, 0, 10},
    {&Strategy::weight_shop, 0, 10},         {&Strategy::weight_rest, 0, 10},
    {&Strategy::rest_below, 0, 100},
};

struct Switch {
    bool Strategy::*field;
    double on;  // the chance a random point has it
};

constexpr Switch SWITCHES[] = {{&Strategy::fights, 0.85}, {&Strategy::studies, 0.85}, {&Strategy::pocket, 0.8},
                               {&Strategy::shops, 0.8}};

}  // namespace

// Chooses without applying, for callers that drive the runner themselves. Returns a null Json when
// there is neither a legal action nor a dead end, so the result has to be checked.
Json next_action(const StoryRunner& runner, Policy policy, Rng& rng) {
    if (DeadEnd::is_dead_end(&runner)) {
        return RunActions::escape();
    }
    const auto legal = LegalActions::list(runner);
    if (legal.empty()) {
        return nullptr;
    }
    return pick(legal, runner, {policy, rules_of(policy)}, rng);
}

PlayedRun play_story(const StoryData& story, const GameData& data, Policy policy, std::int64_t seed,
                     std::int64_t walk_seed, int max_actions) {
    return play_story_as(story, data, {policy, rules_of(policy)}, seed, walk_seed, max_actions);
}

PlayedRun play_expedition(const ExpeditionStart& start, const GameData& data, Policy policy, std::int64_t seed,
                          std::int64_t walk_seed, int max_actions) {
    return play_expedition_as(start, data, {policy, rules_of(policy)}, seed, walk_seed, max_actions);
}

PlayedRun play_story(const StoryData& story, const GameData& data, const Strategy& strategy, std::int64_t seed,
                     std::int64_t walk_seed, int max_actions) {
    // The `true` makes the strategy's numbers decide; the policy beside it just fills the field.
    return play_story_as(story, data, {Policy::BALANCED, strategy, true}, seed, walk_seed, max_actions);
}

PlayedRun play_expedition(const ExpeditionStart& start, const GameData& data, const Strategy& strategy,
                          std::int64_t seed, std::int64_t walk_seed, int max_actions) {
    return play_expedition_as(start, data, {Policy::BALANCED, strategy, true}, seed, walk_seed, max_actions);
}

Strategy random_strategy(std::uint64_t& state) {
    Strategy strategy;
    for (const Range& range : RANGES) {
        // Reads as strategy.*(range.field): the member pointer in the table picks which number is
        // set.
        strategy.*range.field = uniform(state, range.low, range.high);
    }
    for (const Switch& on : SWITCHES) {
        strategy.*on.field = uniform(state, 0, 1) < on.on;
    }
    return strategy;
}

Strategy nearby_strategy(const Strategy& from, double spread, std::uint64_t& state) {
    Strategy strategy = from;
    for (const Range& range : RANGES) {
        // The step is a part of the entry's own range, so wide and narrow numbers move alike. With
        // a spread of 0.1 fight_above moves by up to 10; from 95 it could reach 105 and is held at
        // 100.
        const double width = (range.high - range.low) * spread;
        strategy.*range.field =
            std::clamp(from.*range.field + uniform(state, -width, width), range.low, range.high);
    }
    for (const Switch& on : SWITCHES) {
        // Switches flip rarely, since a flip is a big move: a spread of 0.2 gives each a chance of
        // 5%.
        if (uniform(state, 0, 1) < spread / 4) {
            strategy.*on.field = !(from.*on.field);
        }
    }
    return strategy;
}

// The arguments must keep the order of the format, as the numbers carry no names. A line longer
// than the buffer is cut off by snprintf, not overrun.
std::string Strategy::describe() const {
    char line[512];
    std::snprintf(line, sizeof line,
                  "%s fight>%.0f avoid-keep %.0f evade>%.0f prepare-keep %.0f %s study>%.0f curious>%.0f %s use<%.0f "
                  "steady<%.0f "
                  "upgrade>%.0f unmad>%.0f %s dmg %.2f %s map f%.0f e%.0f i%.0f w%.0f s%.0f r%.0f rest<%.0f",
                  fights ? "fights" : "no-fights", fight_above, avoid_reserve, evade_floor, prepare_reserve,
                  studies ? "studies" : "skims", study_floor, curious_floor, pocket ? "pocket" : "no-pocket", use_below,
                  steady_below, upgrade_above, remove_above, attack_lean > 0.5 ? "attacks" : "fit", damage_weight,
                  shops ? "shops" : "no-shop", weight_fight, weight_elite, weight_investigation, weight_whisper,
                  weight_shop, weight_rest, rest_below);
    return line;
}

// Adds up sums; the fields become means in finish, so no run may be added after it.
void PolicyReport::add(const PlayedRun& run) {
    ++runs;
    ++outcomes[run.outcome];
    failures += run.outcome.rfind("failed", 0) == 0 ? 1 : 0;
    if (run.outcome == "death" || run.outcome == "insanity") {
        // Grown when a later season first appears, with zeros between: a death in season 2 makes
        // three counters, the first two unchanged.
        if (run.season >= static_cast<int>(cut_short_in.size())) {
            cut_short_in.resize(static_cast<std::size_t>(run.season) + 1);
        }
        ++cut_short_in[static_cast<std::size_t>(run.season)];
    }
    if (season_ends.size() < run.season_ends.size()) {
        season_ends.resize(run.season_ends.size());
        season_ends_reached.resize(run.season_ends.size());
    }
    for (std::size_t i = 0; i < run.season_ends.size(); ++i) {
        // Runs reach different numbers of stretches, so each stretch counts its own runs and is
        // later divided by that count.
        season_ends[i].health += run.season_ends[i].health;
        season_ends[i].sanity += run.season_ends[i].sanity;
        ++season_ends_reached[i];
    }
    health += run.health;
    sanity += run.sanity;
    fights += run.fights;
    horrors_met += run.horrors_met;
    horrors_fought += run.horrors_fought;
    cards_studied += run.cards_studied;
    cards_skimmed += run.cards_skimmed;
    clues_earned += run.clues_earned;
    clues_spent += run.clues_spent;
    madness_gained += run.madness_gained;
    gold_earned += run.gold_earned;
    gold_spent += run.gold_spent;
    cards_bought += run.cards_bought;
    // Values below 0 are left out, and the mean has its own counter, so runs that add nothing here
    // do not pull it down.
    if (run.first_fight_health >= 0) {
        first_fight_health += run.first_fight_health;
        ++_first_fights;
    }
}

// Divides the sums in place, so it must be called once; a second call would divide again. Without
// runs it leaves everything as it is.
void PolicyReport::finish() {
    if (runs == 0) {
        return;
    }
    // A new summed field has to be added to this list as well, or the tables show its total
    // instead of its mean.
    for (double* mean : {&health, &sanity, &fights, &horrors_met, &horrors_fought, &cards_studied, &cards_skimmed, &clues_earned, &clues_spent,
                         &madness_gained, &gold_earned, &gold_spent, &cards_bought}) {
        *mean /= runs;
    }
    first_fight_health = _first_fights > 0 ? first_fight_health / _first_fights : 0;
    for (std::size_t i = 0; i < season_ends.size(); ++i) {
        season_ends[i].health /= std::max(1, season_ends_reached[i]);
        season_ends[i].sanity /= std::max(1, season_ends_reached[i]);
    }
}

// Counts by exclusion, so every story ending and the end of an Expedition count without being
// named.
int PolicyReport::survived() const {
    int count = 0;
    for (const auto& [outcome, runs_ended] : outcomes) {
        if (outcome != "death" && outcome != "insanity" && outcome.rfind("failed", 0) != 0) {
            count += runs_ended;
        }
    }
    return count;
}

namespace {

// The share of the runs that ended in `outcome`, as a table cell.
std::string share_cell(const PolicyReport& report, const std::string& outcome) {
    // An outcome no run had is missing from the map and shows as 0.0%. With 3 of 40 runs the cell
    // reads 7.5%.
    const auto found = report.outcomes.find(outcome);
    const int count = found == report.outcomes.end() ? 0 : found->second;
    char cell[32];
    std::snprintf(cell, sizeof cell, " %.1f%% |", report.runs ? 100.0 * count / report.runs : 0.0);
    return cell;
}

// The cells from "failed" to "horrors fought/met".
std::string standing_cells(const PolicyReport& report) {
    // Five cells in the order of both table headers; horrors are printed fought first, then met.
    char cell[96];
    std::snprintf(cell, sizeof cell, " %d | %.1f | %.1f | %.1f | %.1f/%.1f |", report.failures, report.health,
                  report.sanity, report.fights, report.horrors_fought, report.horrors_met);
    return cell;
}

// The last two cells of a row: runs cut short in each season (or act), and Health/Sanity as each ended.
std::string stretch_cells(const PolicyReport& report) {
    // Cuts of 2, 0 and 1 print as "2/0/1". Without entries the cells show "0" and "-", so a row
    // keeps its width. Also closes the row with the line break.
    std::string counts;
    for (int count : report.cut_short_in) {
        counts += (counts.empty() ? "" : "/") + std::to_string(count);
    }
    std::string standings;
    for (const PlayedRun::Standing& standing : report.season_ends) {
        standings +=
            (standings.empty() ? "" : ", ") + std::to_string(standing.health) + "/" + std::to_string(standing.sanity);
    }
    return " " + (counts.empty() ? std::string("0") : counts) + " | " + (standings.empty() ? std::string("-") : standings) +
           " |\n";
}

}  // namespace

std::string report_table(const std::vector<std::pair<Policy, PolicyReport>>& rows,
                         const std::vector<std::string>& outcomes) {
    std::string table = "| policy | runs |";
    for (const std::string& outcome : outcomes) {
        table += " " + outcome + " |";
    }
    table += " failed | Health left | Sanity left | fights | horrors fought/met | Clues earned | Clues spent |"
             " Madness gained | first fight Health | cut short by season | Health/Sanity at season ends |\n|---|---|";
    // The header line above already holds the rules for the first two columns. The 11 are the
    // fixed columns after the outcomes, so a column added or removed there must change this number
    // too.
    for (std::size_t i = 0; i < outcomes.size() + 11; ++i) {
        table += "---|";
    }
    table += "\n";
    char cell[64];
    for (const auto& [policy, report] : rows) {
        table += "| " + std::string(policy_name(policy)) + " | " + std::to_string(report.runs) + " |";
        for (const std::string& outcome : outcomes) {
            table += share_cell(report, outcome);
        }
        table += standing_cells(report);
        // The order has to follow the header, from Clues earned to first fight Health.
        for (double value : {report.clues_earned, report.clues_spent, report.madness_gained, report.first_fight_health}) {
            std::snprintf(cell, sizeof cell, " %.1f |", value);
            table += cell;
        }
        table += stretch_cells(report);
    }
    return table;
}

// Fixed columns instead of a list of outcomes, as an Expedition has one way to be completed. Each
// row must fill the header's 17 cells: 2 for name and runs, 3 shares, 5 from standing_cells, 1 for
// Clues, 3 means, 1 for cards bought and 2 from stretch_cells.
std::string expedition_table(const std::vector<std::pair<Policy, PolicyReport>>& rows) {
    std::string table =
        "| policy | runs | reached the end | death | insanity | failed | Health left | Sanity left | fights |"
        " horrors fought/met | Clues earned/spent | Madness gained | gold earned | gold spent | cards bought |"
        " cut short by act | Health/Sanity at act ends |\n|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    char cell[64];
    for (const auto& [policy, report] : rows) {
        table += "| " + std::string(policy_name(policy)) + " | " + std::to_string(report.runs) + " |";
        table += share_cell(report, EXPEDITION_END) + share_cell(report, "death") + share_cell(report, "insanity");
        table += standing_cells(report);
        std::snprintf(cell, sizeof cell, " %.1f/%.1f |", report.clues_earned, report.clues_spent);
        table += cell;
        for (double value : {report.madness_gained, report.gold_earned, report.gold_spent}) {
            std::snprintf(cell, sizeof cell, " %.1f |", value);
            table += cell;
        }
        std::snprintf(cell, sizeof cell, " %.2f |", report.cards_bought);
        table += cell;
        table += stretch_cells(report);
    }
    return table;
}

}  // namespace quennor::testing
