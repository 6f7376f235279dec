#pragma once
// A run and a fight over the test content, with the fight's signals written as lines in firing order
// ("played strike#1 -> brute", "acted brute attack 8: health 50->42", "ended won").

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/combat/combat.h"
#include "core/run_state.h"
#include "tests/support/run_content.h"
#include "tests/support/run_events.h"

namespace quennor::testing {

class FightFixture : public ::testing::Test {
protected:
    // A run whose deck holds the given cards (ids 1, 2, … in this order), then a fight against the enemies.
    void fight(const std::vector<std::string>& deck, const std::vector<std::string>& enemies,
               Combat::WinCondition win = Combat::WinCondition::DEFEAT_ALL, int survive_turns = 0, int key = -1,
               std::int64_t seed = 42) {
        combat.reset();
        run = std::make_unique<RunState>(balance, content.cards(), "tester", deck, seed);
        std::vector<const EnemyData*> records;
        for (const auto& id : enemies) {
            records.push_back(content.enemy(id));
        }
        combat = std::make_unique<Combat>(*run, content.cards(), balance, records, win, survive_turns,
                                          std::vector<EnemyScale>{}, key);
        watch(*combat);
    }

    void watch(Combat& fight) {
        fight.turn_started.connect(events, [this](int turn) { events.add("turn " + std::to_string(turn)); });
        fight.card_played.connect(events, [this](const CardRef& card, const EnemyRef& target) {
            events.add("played " + card->text() + (target ? " -> " + target->data().id : ""));
        });
        fight.card_held.connect(events, [this](const CardRef& card, int health, int sanity) {
            events.add("held " + card->text() + " " + std::to_string(health) + "/" + std::to_string(sanity));
        });
        fight.enemy_acted.connect(events, [this](const EnemyRef& enemy, const IntentData& intent, const IntentOutcome&) {
            events.add("acted " + enemy->data().id + " " + IntentData::type_name(intent.type) + " " +
                       std::to_string(intent.amount));
        });
        fight.enemy_added.connect(events, [this](const EnemyRef& enemy) { events.add("added " + enemy->data().id); });
        fight.enemies_cleared.connect(events, [this] { events.add("cleared"); });
        fight.combat_ended.connect(events, [this](Combat::Outcome outcome) {
            events.add(std::string("ended ") + Combat::OUTCOME_KEYS[static_cast<int>(outcome)]);
        });
    }

    // The first copy of that card in the given pile.
    CardRef card(const std::string& card_id, DeckState::Pile pile = DeckState::Pile::HAND) const {
        for (const auto& copy : run->deck().get_pile(pile)) {
            if (copy->card_id() == card_id) {
                return copy;
            }
        }
        return nullptr;
    }
    EnemyRef enemy(std::size_t index) const { return combat->enemies().at(index); }
    std::vector<std::string> hand() const {
        std::vector<std::string> ids;
        for (const auto& copy : run->deck().get_pile(DeckState::Pile::HAND)) {
            ids.push_back(copy->card_id());
        }
        return ids;
    }

    RunContent content;
    BalanceData balance = RunContent::balance();
    std::unique_ptr<RunState> run;
    std::unique_ptr<Combat> combat;
    RunEvents events;
};

}  // namespace quennor::testing
