// A busy frame of the fight table: a fan of ten cards with text, five enemy panels, 300 short glyph runs and
// 2000 loose triangles, drawn headless. Reports CPU time per frame and the renderer's draw calls; with a page
// of prose on top, also the frame after a resize, when all of that text is rasterised again at the new scale.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "engine/canvas_node.h"
#include "engine/clock.h"
#include "engine/font.h"
#include "engine/glyph_atlas.h"
#include "engine/scene_tree.h"
#include "engine/text_layout.h"
#include "engine/window.h"
#include "platform/format.h"

namespace {

using namespace quennor;
using namespace quennor::engine;

constexpr float PI = std::numbers::pi_v<float>;

class Painted : public CanvasNode {
public:
    using Fn = std::function<void(Canvas&)>;
    explicit Painted(Fn fn) : _fn(std::move(fn)) {}

protected:
    void draw(Canvas& canvas) override { _fn(canvas); }

private:
    Fn _fn;
};

struct BusyScene {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::unique_ptr<SceneTree> tree;
    std::vector<CanvasNode*> nodes;

    bool build() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowSettings settings;
        settings.visible = false;
        settings.vsync = false;
        auto window = Window::open(settings);
        if (!window) {
            return false;
        }
        tree = std::make_unique<SceneTree>(std::move(window), clock);
        auto body = Font::load("pkg://assets/fonts/librecaslontext/LibreCaslonText-VF.ttf", 15);
        auto title = Font::load("pkg://assets/fonts/imfellenglishsc/IMFeENsc28P.ttf", 20);
        Node& root = *tree->root();
        add(root, [](Canvas& c) { c.draw_rect(Rect2(0, 0, 1280, 720), Color(0.2f, 0.18f, 0.16f)); });
        for (int i = 0; i < 10; ++i) {
            auto* card = add(root, [body, title, i](Canvas& c) {
                std::vector<Vec2> outline;
                for (int k = 0; k < 4; ++k) {
                    Vec2 corner{k == 1 || k == 2 ? 130.0f : 10.0f, k >= 2 ? 180.0f : 10.0f};
                    float start = PI + PI / 2 * static_cast<float>(k);
                    for (int s = 0; s <= 6; ++s) {
                        outline.push_back(corner + Vec2::from_angle(start + PI / 2 * static_cast<float>(s) / 6) * 10);
                    }
                }
                c.draw_colored_polygon(outline, Color(0.93f, 0.89f, 0.8f));
                outline.push_back(outline.front());
                c.draw_polyline(outline, Color(0.2f, 0.15f, 0.1f), 2.0f, true);
                c.draw_circle({22, 22}, 14, Color(0.6f, 0.3f, 0.2f), true, 1, true);
                c.draw_string(title, {40, 30}, format("Card %d", i), Color(0.1f, 0.1f, 0.1f));
                auto rules = body->layout("Deal 6 damage. Draw a card. If you have no Clue, gain 1 Clue.", 110);
                c.draw_layout(*rules, {15, 100}, Color(0.15f, 0.12f, 0.1f));
            });
            card->set_position({400.0f + 50.0f * static_cast<float>(i), 500});
            card->set_pivot({70, 200});
            card->set_rotation((static_cast<float>(i) - 4.5f) * 0.06f);
        }
        for (int e = 0; e < 5; ++e) {
            auto* panel = add(root, [body, title, e](Canvas& c) {
                c.draw_rect(Rect2(0, 0, 200, 150), Color(0.85f, 0.8f, 0.7f));
                c.draw_rect(Rect2(0, 0, 200, 150), Color(0.1f, 0.1f, 0.1f), false, 2);
                c.draw_rect(Rect2(10, 120, 180 * (0.2f * static_cast<float>(e + 1)), 12), Color(0.7f, 0.1f, 0.1f));
                c.draw_string(title, {10, 30}, "Drowned Keeper", Color(0.1f, 0.1f, 0.1f));
                c.draw_string(body, {10, 60}, format("Attack %d \u00d7 2", e + 3), Color(0.3f, 0.1f, 0.1f));
                c.draw_arc({170, 40}, 18, 0, 2 * PI, 33, Color(0.1f, 0.1f, 0.1f), 2, true);
            });
            panel->set_position({40.0f + 240.0f * static_cast<float>(e), 60});
        }
        add(root, [body](Canvas& c) {
            for (int r = 0; r < 300; ++r) {
                c.draw_string(body, {static_cast<float>(20 + (r % 12) * 100), static_cast<float>(240 + (r / 12) * 10)},
                              format("%d HP", r), Color(0.9f, 0.9f, 0.8f, 0.5f));
            }
        });
        add(root, [](Canvas& c) {
            std::vector<Vertex> triangles;
            std::uint32_t seed = 7;
            auto next = [&seed] {
                seed = seed * 1664525u + 1013904223u;
                return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
            };
            for (int t = 0; t < 2000; ++t) {
                Vec2 at{next() * 1280, next() * 720};
                Color color(next(), next(), next(), 0.3f);
                for (int k = 0; k < 3; ++k) {
                    triangles.push_back({at + Vec2{next() * 12, next() * 12}, {}, color});
                }
            }
            c.draw_triangles(triangles);
        });
        return true;
    }

    // A journal page over the table: prose in the five families at three sizes, so that a few hundred
    // distinct glyphs are on screen.
    void add_prose_page() {
        const char* families[] = {
            "pkg://assets/fonts/imfellenglishsc/IMFeENsc28P.ttf",
            "pkg://assets/fonts/imfellenglish/IMFeENit28P.ttf",
            "pkg://assets/fonts/librecaslontext/LibreCaslonText-VF.ttf",
            "pkg://assets/fonts/shadowsintolight/ShadowsIntoLight.ttf",
            "pkg://assets/fonts/specialelite/SpecialElite-Regular.ttf",
        };
        std::vector<std::shared_ptr<Font>> fonts;
        for (const char* path : families) {
            for (int size : {13, 18, 28}) {
                fonts.push_back(Font::load(path, size));
            }
        }
        add(*tree->root(), [fonts](Canvas& c) {
            c.draw_rect(Rect2(20, 20, 1240, 680), Color(0.93f, 0.89f, 0.8f, 0.9f));
            const char* prose =
                "THE LAMP KEEPER'S JOURNAL, 1921. Quick brown foxes jump over the lazy dog; sphinx of black "
                "quartz, judge my vow (12 \u2192 9, \u22123 sanity). Waltz, nymph, for quick jigs vex Bud!";
            float y = 30;
            for (const auto& font : fonts) {
                auto layout = font->layout(prose, 1200);
                c.draw_layout(*layout, {40, y}, Color(0.15f, 0.12f, 0.1f));
                y += layout->size().y * 0.5f;
            }
        });
    }

    CanvasNode* add(Node& parent, Painted::Fn fn) {
        auto* node = parent.make_child<Painted>(std::move(fn));
        nodes.push_back(node);
        return node;
    }

    // A drawn frame: the loop would skip drawing a picture that did not change.
    void frame() {
        clock->advance_usec(16'667);
        tree->request_draw();
        tree->iteration();
    }
};

void report(benchmark::State& state, const BusyScene& scene) {
    const DrawStats& stats = scene.tree->last_frame_stats();
    state.counters["draw_calls"] = stats.draw_calls;
    state.counters["vertices"] = stats.vertices;
    state.counters["texture_changes"] = stats.texture_changes;
}

// Per frame the engine only composites recorded command lists.
void BM_BusyFrameComposite(benchmark::State& state) {
    BusyScene scene;
    if (!scene.build()) {
        state.SkipWithError("no GL window");
        return;
    }
    scene.frame();
    scene.frame();
    for (auto _ : state) {
        scene.frame();
    }
    report(state, scene);
}
BENCHMARK(BM_BusyFrameComposite)->Unit(benchmark::kMillisecond);

// Every node redraws each frame: tessellation and text layout (cached) included.
void BM_BusyFrameRedrawAll(benchmark::State& state) {
    BusyScene scene;
    if (!scene.build()) {
        state.SkipWithError("no GL window");
        return;
    }
    scene.frame();
    for (auto _ : state) {
        for (auto* node : scene.nodes) {
            node->redraw();
        }
        scene.frame();
    }
    report(state, scene);
}
BENCHMARK(BM_BusyFrameRedrawAll)->Unit(benchmark::kMillisecond);

// The busy table under a journal page of prose at 1920×1080. With resized:1 each frame follows a resize that
// changes the screen's scale (to 1280×720 and back, in turn): the atlas lets every glyph go and the whole
// screen's text is rasterised again, at the new scale, within that one frame. resized:0 is the same frame
// with nothing to rasterise, for comparison.
void BM_BusyFrameWithProse(benchmark::State& state) {
    BusyScene scene;
    if (!scene.build()) {
        state.SkipWithError("no GL window");
        return;
    }
    scene.add_prose_page();
    Window& window = *scene.tree->window();
    window.set_size(1920, 1080);
    scene.frame();
    scene.frame();
    if (window.physical_size() != Vec2(1920, 1080)) {
        state.SkipWithError("this video driver does not resize windows");
        return;
    }
    bool resized = state.range(0) != 0;
    bool large = true;
    std::size_t glyphs = 0;
    for (auto _ : state) {
        if (resized) {
            state.PauseTiming();
            large = !large;
            window.set_size(large ? 1920 : 1280, large ? 1080 : 720);
            state.ResumeTiming();
        }
        scene.frame();
        glyphs = GlyphAtlas::shared().glyph_count();
    }
    report(state, scene);
    state.counters["glyphs"] = static_cast<double>(glyphs);
    state.counters["atlas_pages"] = GlyphAtlas::shared().page_count();
}
BENCHMARK(BM_BusyFrameWithProse)->ArgName("resized")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
