/*
 * Builds a run and a fight from small JSON cards and enemies, and turns the fight's signals into
 * text a test can compare. The content object takes the extra cards and enemies when the fixture
 * is made; fight() then makes a run over that content, a fight over that run, and connects the
 * log. The lookup helpers read the current run and fight through their pointers, so fight() has to
 * be called before them.
 */
#pragma once
// A run and a fight over the test content, with the fight's signals written as lines in firing order
// ("played strike#1 -> brute", "acted brute attack 8: health 50->42", "ended won").

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/combat/combat.h"
#include "core/run_state.h"
#include "tests/support/run_content.h"
#include "tests/support/run_events.h"

namespace quennor::testing {

// Cards made for fights, beside the standard test cards.
inline std::vector<Json> fight_cards() {
    // The amounts fit the 25 health of the enemies below: smite's 30 is more than a full bar,
    // while haymaker's two hits of 6 leave 13 when nothing blocks or changes them. last_stand
    // lists its 30 to the enemy ahead of its 100 to the player. riddle reveals as burn, which is
    // not in this list and has to come from the standard cards.
    return {
        card_json("jab", R"({"type": "attack", "target": "enemy", "tags": ["innate"],
            "effects": [{"op": "damage", "amount": 3, "target": "enemy"}]})"),
        card_json("smite", R"({"type": "attack", "target": "enemy", "cost": 0,
            "effects": [{"op": "damage", "amount": 30, "target": "enemy"}]})"),
        card_json("haymaker", R"({"type": "attack", "target": "enemy",
            "effects": [{"op": "damage", "amount": 6, "target": "enemy"}, {"op": "damage", "amount": 6, "target": "enemy"}]})"),
        card_json("expose", R"({"type": "attack", "target": "enemy", "cost": 0,
            "effects": [{"op": "apply_status", "status": "exposed", "amount": 1, "target": "enemy"},
                        {"op": "damage", "amount": 6, "target": "enemy"}]})"),
        card_json("scatter", R"({"type": "attack", "cost": 0,
            "effects": [{"op": "damage", "amount": 6, "target": "random_enemy"}]})"),
        card_json("last_stand", R"({"type": "attack", "target": "enemy", "cost": 0,
            "effects": [{"op": "damage", "amount": 30, "target": "enemy"}, {"op": "damage", "amount": 100, "target": "self"}]})"),
        card_json("steady", R"({"effects": [{"op": "resolve", "amount": 3}]})"),
        card_json("mend", R"({"cost": 0, "effects": [{"op": "heal", "amount": 5}]})"),
        card_json("pact",
                  R"({"sanity_cost": 10, "tags": ["forbidden_knowledge"], "effects": [{"op": "block", "amount": 1}]})"),
        card_json("sacrifice", R"({"cost": 0, "sanity_cost": 3, "tags": ["forbidden_knowledge"]})"),
        card_json("whim", R"({"cost": 0, "sanity_cost": 1, "tags": ["forbidden_knowledge"]})"),
        card_json("scrape", R"({"cost": 0, "effects": [{"op": "damage", "amount": 3, "target": "self"}]})"),
        card_json("opening", R"({"type": "attack", "target": "enemy", "cost": 0,
            "effects": [{"op": "damage", "amount": 4, "target": "enemy", "if_intent": "attack"}]})"),
        card_json("calm", R"({"cost": 0, "effects": [{"op": "gain_sanity", "amount": 5}]})"),
        card_json("brace", R"({"effects": [{"op": "block", "amount": 4, "if_intent": "attack"}]})"),
        card_json("dear", R"({"cost": 3, "clue_cost": 5})"),
        card_json("forbidden", R"({"cost": 0, "clue_cost": 5, "sanity_cost": 50, "tags": ["forbidden_knowledge"]})"),
        card_json("despair", R"({"cost": 0, "playable_when": {"sanity_below_percent": 50, "min_clues": 9}})"),
        card_json("composure", R"({"cost": 0, "playable_when": {"sanity_above_percent": 50}})"),
        card_json("deduce", R"({"cost": 0, "playable_when": {"min_clues": 3}})"),
        card_json("lunge", R"({"type": "attack", "target": "enemy", "cost": 2,
            "effects": [{"op": "damage", "amount": 5, "target": "enemy"}], "upgrade": {"cost": 1, "tags": ["exhaust"]}})"),
        card_json("omen", R"({"cost": 0, "tags": ["unknowable"], "reveals_as": ["steady"],
            "effects": [{"op": "reveal"}, {"op": "block", "amount": 2}]})"),
        card_json("riddle",
                  R"({"cost": 0, "tags": ["unknowable"], "reveals_as": ["burn"], "effects": [{"op": "reveal"}]})"),
        card_json(
            "dread",
            R"({"cost": 0, "tags": ["unplayable"], "held_effects": [{"op": "damage", "amount": 3, "target": "self"}]})"),
        card_json("ember", R"({"cost": 0, "tags": ["unplayable"],
            "held_effects": [{"op": "damage", "amount": 40, "target": "all_enemies"}]})"),
    };
}

// Enemies made for fights, beside the standard test enemies.
inline std::vector<Json> fight_enemies() {
    // The id doubles as the name. The order is a sequence and the enemies below have one intent
    // each, so a test can tell in advance what such an enemy will do.
    auto enemy = [](const std::string& id, int health, const std::string& intents) {
        return Json{{"id", id},
                    {"name", id},
                    {"max_health", health},
                    {"art_id", "art"},
                    {"intent_order", "sequence"},
                    {"intents", Json::parse(intents)}};
    };
    // swarm names an imp, which is not defined here and has to come from the standard enemies.
    return {
        enemy("wailer", 25, R"([{"type": "horror", "amount": 13}])"),
        enemy("swarm", 25, R"([{"type": "summon", "enemy_id": "imp", "max_alive": 2}])"),
        enemy("wall", 25, R"([{"type": "block", "amount": 3}])"),
    };
}

class FightFixture : public ::testing::Test {
protected:
    // A run whose deck holds the given cards (ids 1, 2, … in this order), then a fight against the enemies.
    void fight(const std::vector<std::string>& deck, const std::vector<std::string>& enemies,
               Combat::WinCondition win = Combat::WinCondition::DEFEAT_ALL, int survive_turns = 0, int key = -1,
               std::int64_t seed = 42) {
        // The old fight was built on the old run, so it has to go before the next line replaces
        // that run. The log is not cleared: a second fight() in one test adds its lines after
        // those of the first.
        combat.reset();
        run = std::make_unique<RunState>(balance, content.cards(), "tester", deck, seed);
        // The records stay owned by the content. An id given twice is pushed twice, so {"wall",
        // "wall"} asks for two walls.
        std::vector<const EnemyData*> records;
        for (const auto& id : enemies) {
            records.push_back(content.enemy(id));
        }
        combat = std::make_unique<Combat>(*run, content.cards(), balance, records, win, survive_turns,
                                          std::vector<EnemyScale>{}, key);
        // The log is connected once the fight exists, so a signal fired inside the constructor
        // would leave no line.
        watch(*combat);
    }

    // Logs into the fixture's own events; the static overload lets a test log another fight into a
    // list of its own.
    void watch(Combat& fight) { watch(fight, events); }
    static void watch(Combat& fight, RunEvents& into) {
        // The lambdas keep this bare pointer, so the log must stay alive at the same address as
        // long as they can fire.
        RunEvents* lines = &into;
        fight.turn_started.connect(into, [lines](int turn) { lines->add("turn " + std::to_string(turn)); });
        // A null target leaves the arrow out, so the line ends after the card's text.
        fight.card_played.connect(into, [lines](const CardRef& card, const EnemyRef& target) {
            lines->add("played " + card->text() + (target ? " -> " + target->data().id : ""));
        });
        fight.card_held.connect(into, [lines](const CardRef& card, int health, int sanity) {
            lines->add("held " + card->text() + " " + std::to_string(health) + "/" + std::to_string(sanity));
        });
        // The number is the amount in the intent's data, such as 3 for wall; the outcome is not
        // written.
        fight.enemy_acted.connect(into, [lines](const EnemyRef& enemy, const IntentData& intent, const IntentOutcome&) {
            lines->add("acted " + enemy->data().id + " " + IntentData::type_name(intent.type) + " " +
                       std::to_string(intent.amount));
        });
        fight.enemy_added.connect(into, [lines](const EnemyRef& enemy) { lines->add("added " + enemy->data().id); });
        fight.enemies_cleared.connect(into, [lines] { lines->add("cleared"); });
        fight.combat_ended.connect(into, [lines](Combat::Outcome outcome) {
            // The enum's value is the index into the keys, so the two must keep the same order.
            lines->add(std::string("ended ") + Combat::OUTCOME_KEYS[static_cast<int>(outcome)]);
        });
    }

    // The first copy of that card in the given pile.
    CardRef card(const std::string& card_id, DeckState::Pile pile = DeckState::Pile::HAND) const {
        // Searches from the front of the pile, so of two equal cards the one nearer the front is
        // returned. With no match the result is null, which a test must rule out before using the
        // card.
        for (const auto& copy : run->deck().get_pile(pile)) {
            if (copy->card_id() == card_id) {
                return copy;
            }
        }
        return nullptr;
    }
    EnemyRef enemy(std::size_t index) const { return combat->enemies().at(index); }
    // Ids in pile order without copy numbers, so two copies of one card look the same here; use
    // card() to get at a copy itself.
    std::vector<std::string> hand() const {
        std::vector<std::string> ids;
        for (const auto& copy : run->deck().get_pile(DeckState::Pile::HAND)) {
            ids.push_back(copy->card_id());
        }
        return ids;
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // fight goes before the run it was built on, and both go before the balance and content they
    // were given.
    RunContent content{fight_cards(), fight_enemies()};
    BalanceData balance = RunContent::balance();
    std::unique_ptr<RunState> run;
    std::unique_ptr<Combat> combat;
    RunEvents events;
};

}  // namespace quennor::testing
