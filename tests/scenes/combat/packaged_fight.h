#pragma once
// A fight over the packaged cards and enemies for the screens' goldens, kept for the process (the screen
// outlives each build): a run of the first seven cards that are no Madness, and the enemies named.

#include <memory>
#include <string>
#include <vector>

#include "core/combat/combat.h"
#include "core/data/card_database.h"
#include "core/data/enemy_database.h"
#include "core/data/game_data.h"
#include "core/run_state.h"
#include "core/story/story_runner.h"
#include "tests/support/save_states.h"

namespace quennor::testing {

struct PackagedFight {
    std::unique_ptr<RunState> run;
    std::unique_ptr<Combat> combat;
    std::shared_ptr<StoryRunner> runner;
};

inline PackagedFight& packaged_fight(const std::vector<std::string>& enemies,
                                     Combat::WinCondition win = Combat::WinCondition::DEFEAT_ALL, int survive = 0,
                                     bool prepared = false) {
    static PackagedFight kept;
    const GameData& data = packaged_data();
    kept.combat.reset();
    std::vector<std::string> deck;
    for (const auto& card : data.cards->get_all()) {
        if (card->card_type() != CardData::CardType::MADNESS && deck.size() < 7) {
            deck.push_back(card->id());
        }
    }
    kept.run = std::make_unique<RunState>(*data.balance, *data.cards, "tester", deck, 5);
    std::vector<const EnemyData*> records;
    for (const auto& id : enemies) {
        records.push_back(data.enemies->get_enemy(id));
    }
    kept.combat = std::make_unique<Combat>(*kept.run, *data.cards, *data.balance, records, win, survive);
    if (prepared) {
        kept.combat->prepare(1);
    }
    kept.combat->start();
    return kept;
}

}  // namespace quennor::testing
