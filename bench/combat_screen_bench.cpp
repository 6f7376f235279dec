// The busiest frame of the fight screen at 1280×720: seven hand cards, five enemy plates with their pattern
// slips (a studied fight), the turn ledger of an enemy turn and a card flight under way, drawn headless.
// Reports CPU time per frame and the renderer's draw calls.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/cards/card_instance.h"
#include "core/combat/combat.h"
#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "core/data/enemy_database.h"
#include "core/data/game_data.h"
#include "core/run_state.h"
#include "engine/clock.h"
#include "engine/scene_tree.h"
#include "engine/window.h"
#include "scenes/combat/combat_animator.h"
#include "scenes/combat/combat_screen.h"
#include "scenes/combat/end_turn_button.h"
#include "tests/support/save_states.h"

namespace {

using namespace quennor;

struct BusyFight {
    std::shared_ptr<engine::FakeClock> clock = std::make_shared<engine::FakeClock>();
    std::unique_ptr<RunState> run;
    std::unique_ptr<Combat> combat;
    std::unique_ptr<engine::SceneTree> tree;
    CombatScreen* screen = nullptr;

    bool build() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowSettings settings;
        settings.visible = false;
        settings.vsync = false;
        auto window = engine::Window::open(settings);
        if (!window) {
            return false;
        }
        tree = std::make_unique<engine::SceneTree>(std::move(window), clock);
        const GameData& data = testing::packaged_data();
        std::vector<std::string> deck;
        for (const auto& card : data.cards->get_all()) {
            if (card->card_type() != CardData::CardType::MADNESS && deck.size() < 14) {
                deck.push_back(card->id());
            }
        }
        run = std::make_unique<RunState>(*data.balance, *data.cards, "bench", deck, 3);
        std::vector<const EnemyData*> enemies;
        for (const char* id : {"reed_wight", "drowned_chorister", "causeway_hound", "grief_shape", "lamp_moth"}) {
            enemies.push_back(data.enemies->get_enemy(id));
        }
        combat = std::make_unique<Combat>(*run, *data.cards, *data.balance, enemies);
        combat->prepare(1);
        combat->start();
        screen = tree->root()->make_child<CombatScreen>();
        screen->show_combat(combat.get());
        frame();
        // The enemy turn, replayed: its ledger stays and the steps keep the animator busy.
        screen->end_turn_button->confirmed.emit();
        // Seven cards in the hand.
        for (const CardRef& card : run->deck().get_pile(DeckState::Pile::DRAW)) {
            if (run->deck().get_pile(DeckState::Pile::HAND).size() >= 7) {
                break;
            }
            run->deck().draw_card(card);
        }
        frame();
        return true;
    }

    void frame() {
        clock->advance_usec(16'667);
        tree->request_draw();
        tree->iteration();
    }

    // A card flight, queued again whenever the last one landed.
    void keep_a_flight() {
        if (screen->animator->is_idle()) {
            const auto& hand = run->deck().get_pile(DeckState::Pile::HAND);
            if (!hand.empty()) {
                screen->animator->queue(CombatAnimator::Kind::INSERT, *hand.front(), DeckState::Pile::DISCARD);
            }
        }
    }
};

void BM_BusiestFightFrame(benchmark::State& state) {
    BusyFight fight;
    if (!fight.build()) {
        state.SkipWithError("no GL window");
        return;
    }
    for (auto _ : state) {
        fight.keep_a_flight();
        fight.frame();
    }
    const engine::DrawStats& stats = fight.tree->last_frame_stats();
    state.counters["draw_calls"] = stats.draw_calls;
    state.counters["vertices"] = stats.vertices;
    state.counters["texture_changes"] = stats.texture_changes;
    state.counters["program_changes"] = stats.program_changes;
    state.counters["uniform_sends"] = stats.uniform_sends;
}
BENCHMARK(BM_BusiestFightFrame)->Unit(benchmark::kMillisecond);

}  // namespace
