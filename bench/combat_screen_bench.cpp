// The busiest frame of the fight screen at 1280×720: seven hand cards, five enemy plates with their pattern
// slips (a studied fight), the turn ledger of an enemy turn and a card flight under way, drawn headless.
// Reports CPU time per frame and the renderer's draw calls; beside it the floor: the same vertices drawn by a bare
// GL program. Both wait for each frame to be drawn (glFinish), as putting it in a window does under a software
// rasteriser: left unfinished, the rasteriser queues frames for a few hundred iterations before the loop has to
// wait, and a short run times the queueing rather than the drawing.
//
// On the off-screen driver the frame is drawn into the kept picture and goes nowhere else; run it in a real
// window with SDL_VIDEODRIVER=x11 under Xvfb to time the frame drawn into the window's buffer and copied to the
// screen.

#include <SDL.h>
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
#include "engine/gl.h"
#include "engine/renderer.h"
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
        glFinish();
    }
    const engine::DrawStats& stats = fight.tree->last_frame_stats();
    state.counters["draw_calls"] = stats.draw_calls;
    state.counters["vertices"] = stats.vertices;
    state.counters["texture_changes"] = stats.texture_changes;
    state.counters["program_changes"] = stats.program_changes;
    state.counters["uniform_sends"] = stats.uniform_sends;
}
BENCHMARK(BM_BusiestFightFrame)->Unit(benchmark::kMillisecond);

// The floor under that frame: the same vertices, with the same textures, drawn by a bare GL program straight
// into the window, one buffer upload and one draw call per texture run, then swapped.
void BM_BusiestFightFrameFloor(benchmark::State& state) {
    BusyFight fight;
    if (!fight.build()) {
        state.SkipWithError("no GL window");
        return;
    }
    engine::Renderer& renderer = fight.tree->window()->renderer();
    renderer.set_recording(true);
    fight.keep_a_flight();
    fight.frame();
    std::vector<engine::Renderer::RecordedBatch> batches = renderer.recorded();
    renderer.set_recording(false);
    // Runs of one texture, as a bare program would draw them.
    std::vector<engine::Renderer::RecordedBatch> runs;
    for (auto& batch : batches) {
        if (!runs.empty() && runs.back().texture == batch.texture) {
            runs.back().vertices.insert(runs.back().vertices.end(), batch.vertices.begin(), batch.vertices.end());
        } else {
            runs.push_back(std::move(batch));
        }
    }
    const int width = fight.tree->window()->frame_width_px();
    const int height = fight.tree->window()->frame_height_px();
    const char* vertex = "#version 330 core\n"
                         "layout(location = 0) in vec2 p; layout(location = 1) in vec2 t; layout(location = 2) in vec4 c;\n"
                         "uniform vec2 size; out vec2 uv; out vec4 colour;\n"
                         "void main() { uv = t; colour = c; gl_Position = vec4(p / size * 2.0 - 1.0, 0.0, 1.0); }\n";
    const char* fragment = "#version 330 core\n"
                           "in vec2 uv; in vec4 colour; uniform sampler2D picture; out vec4 o;\n"
                           "void main() { o = texture(picture, uv) * colour; }\n";
    auto compile = [](GLenum kind, const char* text) {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        return shader;
    };
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragment));
    glLinkProgram(program);
    GLuint vao = 0;
    GLuint vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const auto stride = static_cast<GLsizei>(engine::Renderer::VERTEX_FLOATS * sizeof(float));
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
    }
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "size"), static_cast<float>(width), static_cast<float>(height));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    std::size_t vertices = 0;
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        vertices = 0;
        for (const auto& run : runs) {
            glBindTexture(GL_TEXTURE_2D, run.texture);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(run.vertices.size() * sizeof(float)),
                         run.vertices.data(), GL_STREAM_DRAW);
            auto count = run.vertices.size() / engine::Renderer::VERTEX_FLOATS;
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
            vertices += count;
        }
        SDL_GL_SwapWindow(window);
        glFinish();
    }
    state.counters["draw_calls"] = static_cast<double>(runs.size());
    state.counters["vertices"] = static_cast<double>(vertices);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
}
BENCHMARK(BM_BusiestFightFrameFloor)->Unit(benchmark::kMillisecond);

}  // namespace
