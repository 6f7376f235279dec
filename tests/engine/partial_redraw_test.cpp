// What the loop draws again when little changes: the renderer's record of each frame (whole, or the boxes
// drawn over the picture before), the pace of ambient motion, and that a picture drawn in part equals one
// drawn whole, both where the picture is kept off-screen and where it is drawn into the window's own buffer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/control.h"
#include "engine/label.h"
#include "engine/material.h"
#include "engine/scene_tree.h"
#include "engine/shader.h"
#include "engine/window.h"
#include "platform/files.h"
#include "tests/support/engine_gallery.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/temp_dir.h"

namespace quennor::engine {
namespace {

using testing::DrawNode;

// A patch with a caption that lightens while the pointer is over it.
class HoverPatch : public Control {
public:
    explicit HoverPatch(Color colour) : Control("HoverPatch"), _colour(colour) {
        set_mouse_filter(PointerFilter::STOP);
        make_child<Label>("Over here", "Caption");
    }
    void on_pointer_enter() override {
        _over = true;
        redraw();
    }
    void on_pointer_exit() override {
        _over = false;
        redraw();
    }

protected:
    void draw(Canvas& canvas) override {
        canvas.draw_rect({{}, size()}, _over ? _colour.lerp(Color::white(), 0.5f) : _colour);
    }

private:
    Color _colour;
    bool _over = false;
};

// An ambient pulse: it records anew each time it processes, in a colour that changes ten times a second. It
// straddles the first patch's right edge.
class PulseNode : public CanvasNode {
public:
    explicit PulseNode(const FakeClock& clock) : CanvasNode("Pulse"), _clock(clock) { set_ambient_rate(10.0f); }
    void process(double /*delta_seconds*/) override { redraw(); }

protected:
    void draw(Canvas& canvas) override {
        bool on = _clock.now_usec() / 100'000 % 2 == 0;
        canvas.draw_rect({250, 320, 100, 40}, on ? Color(0.9f, 0.2f, 0.2f) : Color(0.2f, 0.2f, 0.9f));
    }

private:
    const FakeClock& _clock;
};

struct Drawn {
    int frames = 0;
    int whole = 0;
    std::vector<Rect2> boxes;
};

// The parameter: whether the frames are drawn into the window's own surface.
class PartialRedrawTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(viewport.has_window());
        // A desk of overlapping pieces, turned and clipped, under everything.
        viewport.root().make_child<DrawNode>([](Canvas& c) {
            c.draw_rect({0, 0, 1280, 720}, Color(0.2f, 0.18f, 0.15f));
            for (int i = 0; i < 12; ++i) {
                float x = 40.0f + 100.0f * static_cast<float>(i);
                c.draw_circle({x, 360.0f}, 70.0f, Color(0.1f * static_cast<float>(i % 5), 0.4f, 0.6f, 0.7f));
            }
        });
        for (int i = 0; i < 4; ++i) {
            auto* patch = viewport.root().make_child<HoverPatch>(Color(0.6f, 0.3f + 0.1f * static_cast<float>(i), 0.2f));
            patch->set_position({100.0f + 260.0f * static_cast<float>(i), 300.0f});
            patch->set_size({200.0f, 120.0f});
            patch->set_rotation(0.05f * static_cast<float>(i));
            patches.push_back(patch);
        }
        viewport.step(3);
        ASSERT_EQ(viewport.tree().window()->draws_to_window(), GetParam());
    }

    // The loop as the game runs it: a rest, then a frame, for this long on the fake clock.
    Drawn rest(double seconds) {
        Drawn drawn;
        SceneTree& tree = viewport.tree();
        std::int64_t end = viewport.clock().now_usec() + static_cast<std::int64_t>(seconds * 1e6);
        while (viewport.clock().now_usec() < end) {
            tree.wait_for_next_frame();
            std::int64_t before = tree.drawn_frame_count();
            tree.iteration();
            if (tree.drawn_frame_count() == before) {
                continue;
            }
            const DrawStats& stats = tree.last_frame_stats();
            ++drawn.frames;
            drawn.whole += stats.whole ? 1 : 0;
            drawn.boxes.insert(drawn.boxes.end(), stats.redrawn.begin(), stats.redrawn.end());
        }
        return drawn;
    }

    // A whole frame, then ten seconds of the loop at rest: between fewest and most frames, none drawn whole.
    Drawn rest_ten_seconds(int fewest, int most) {
        viewport.tree().request_draw();
        viewport.step();
        Drawn drawn = rest(10.0);
        EXPECT_LE(drawn.frames, most);
        EXPECT_GE(drawn.frames, fewest);
        EXPECT_EQ(drawn.whole, 0);
        return drawn;
    }

    // The node's rectangle on the window's picture, in its pixels, with the edge's smoothing.
    Rect2 pixel_box(const Control& control) {
        Transform2D t = viewport.tree().window()->canvas_to_pixels() * control.global_transform();
        Rect2 box;
        bool first = true;
        for (Vec2 corner : {Vec2{}, Vec2{control.size().x, 0}, control.size(), Vec2{0, control.size().y}}) {
            Vec2 p = t.xform(corner);
            box = first ? Rect2(p, {}) : box.merged(Rect2(p, {}));
            first = false;
        }
        return box.grown(3.0f);
    }

    static bool inside(const Rect2& box, const Rect2& outer) { return box.intersection(outer) == box; }

    // The picture now, and the same moment drawn whole.
    std::pair<Image, Image> partial_and_whole() {
        Image partial = viewport.capture();
        viewport.tree().request_draw();
        viewport.step(1, 0.0);
        EXPECT_TRUE(viewport.tree().last_frame_stats().whole);
        return {partial, viewport.capture()};
    }

    testing::HeadlessViewport viewport{true, 1280, 720, WindowSettings{}.least_scale, GetParam()};
    std::vector<HoverPatch*> patches;
};

TEST_P(PartialRedrawTest, AHoverRedrawsItsBoxesOnlyAndGivesTheWholePicture) {
    viewport.mouse_move({200, 360});
    viewport.step();
    const DrawStats& stats = viewport.tree().last_frame_stats();
    ASSERT_FALSE(stats.whole);
    ASSERT_FALSE(stats.redrawn.empty());
    for (const Rect2& box : stats.redrawn) {
        EXPECT_TRUE(inside(box, pixel_box(*patches[0])));
    }
    // Moving on to the next patch redraws the two it left and reached.
    viewport.mouse_move({460, 370});
    viewport.step();
    Rect2 both = pixel_box(*patches[0]).merged(pixel_box(*patches[1]));
    ASSERT_FALSE(viewport.tree().last_frame_stats().whole);
    for (const Rect2& box : viewport.tree().last_frame_stats().redrawn) {
        EXPECT_TRUE(inside(box, both));
    }
    auto [partial, whole] = partial_and_whole();
    EXPECT_TRUE(partial.pixels() == whole.pixels());
    // Then it rests.
    EXPECT_EQ(rest(2.0).frames, 0);
}

TEST_P(PartialRedrawTest, AnyOtherChangeRedrawsTheWholePicture) {
    struct Case {
        std::string name;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"the window resized", [&] { viewport.tree().window()->set_size(1000, 700); }},
        {"the clear colour", [&] { viewport.tree().set_clear_color(Color(0.3f, 0, 0)); }},
        {"two pieces swap places in the order", [&] { patches[2]->set_z_index(-1); }},
        {"most of the window changes", [&] {
             viewport.root().make_child<DrawNode>([](Canvas& c) { c.draw_rect({0, 0, 1200, 700}, Color(0, 0, 0, 0.5f)); });
         }},
        {"a draw asked for", [&] { viewport.tree().request_draw(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        viewport.step();
        EXPECT_TRUE(viewport.tree().last_frame_stats().whole);
        // Then it rests (a new window size shows in a second frame, once the window has told of it).
        EXPECT_LE(rest(1.0).frames, 1);
    }
    // The surface keeps the size it was made with: at another it is left for the picture kept off-screen.
    EXPECT_FALSE(viewport.tree().window()->draws_to_window());
}

// Glyphs met for the first time are rasterised while the frame draws them: that frame shows them, so the loop
// rests after it as it does when the glyphs were made before (else a cold start draws one frame more than a
// warm one, and a replay of the same input goes otherwise).
TEST_P(PartialRedrawTest, GlyphsMadeWhileDrawingDrawNoSecondFrame) {
    // Sizes of their own on each path, since both run in one process and share the glyph cache.
    for (int size : {GetParam() ? 75 : 71, GetParam() ? 77 : 73}) {
        SCOPED_TRACE(size);
        auto* caption = viewport.root().make_child<Label>("Fresh glyphs, at a size no other test uses", "Fresh");
        caption->add_theme_font_size_override("font_size", size);
        caption->set_position({100.0f, 100.0f});
        viewport.step();
        EXPECT_EQ(rest(1.0).frames, 0);
        caption->free_later();
        viewport.step();
    }
}

TEST_P(PartialRedrawTest, AmbientMotionIsDrawnAtItsOwnPaceAndAloneAndStillnessDrawsNothing) {
    auto shader = Shader::from_source("drift", "void fragment(inout vec4 color) { color.g = fract(TIME / 4.0); }\n");
    auto material = Material::make(shader);
    patches[3]->set_material(material);
    struct Case {
        std::string name;
        float speed;
        bool still;
        int most;
        int fewest;
    };
    // The patch is scaled 1:1 on the 1280×720 picture: 12 units a second is 12 pixels, so 12 frames.
    const std::vector<Case> cases = {
        {"ambient", 12.0f, false, 12 * 10 + 1, 12 * 10 - 2},
        {"not paced", 0.0f, false, 60 * 10 + 1, 60 * 10 - 2},
        {"held still", 12.0f, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        material->set_ambient_speed(c.speed);
        material->set_still(c.still);
        Drawn drawn = rest_ten_seconds(c.fewest, c.most);
        for (const Rect2& box : drawn.boxes) {
            EXPECT_TRUE(inside(box, pixel_box(*patches[3])));
        }
    }
    material->set_still(false);
    material->set_ambient_speed(12.0f);
    rest(0.5);
    auto [partial, whole] = partial_and_whole();
    EXPECT_TRUE(partial.pixels() == whole.pixels());
}

// Frames drawn for ambient motion alone take at most 2 % of a core: where one costs more processor time than its
// pace allows (a software rasteriser on a large window), the next comes that much later, for a drifting material
// and for an ambient node that records anew (a pulse) alike. Other changes are drawn at once all the same, and a
// held pulse they reach is drawn there whole, old box and new.
TEST_P(PartialRedrawTest, AmbientMotionTakesAtMostItsShareOfACore) {
    auto shader = Shader::from_source("drift", "void fragment(inout vec4 color) { color.g = fract(TIME / 4.0); }\n");
    auto material = Material::make(shader);
    material->set_ambient_speed(12.0f);
    patches[3]->set_material(material);
    auto* pulse = viewport.root().make_child<PulseNode>(viewport.clock());
    pulse->set_processing(true);
    std::int64_t cost_usec = 0;
    Connection costs = viewport.tree().frame_drawn.connect([&] { viewport.clock().advance_cpu_usec(cost_usec); });
    struct Case {
        std::int64_t cost_usec;
        int most;
        int fewest;
    };
    // 0.5 ms a frame allows 40 a second: the drift's 12 and the pulse's 10 set the pace. 20 ms allows one a second.
    for (const Case& c : {Case{500, 22 * 10 + 1, 12 * 10 - 2}, Case{20'000, 10 + 1, 10 - 1}}) {
        SCOPED_TRACE(c.cost_usec);
        cost_usec = c.cost_usec;
        rest_ten_seconds(c.fewest, c.most);
    }
    // Held back after a costly frame, the drift and the pulse wait; a hover does not, and the pulse it reaches
    // is drawn wholly there.
    for (int i = 0; i < 40 && rest(0.05).frames == 0; ++i) {
    }
    viewport.clock().advance_usec(100'000);
    viewport.mouse_move({200, 360});
    viewport.step();
    const DrawStats& stats = viewport.tree().last_frame_stats();
    ASSERT_FALSE(stats.whole);
    ASSERT_FALSE(stats.redrawn.empty());
    Rect2 drift = pixel_box(*patches[3]);
    for (const Rect2& box : stats.redrawn) {
        EXPECT_FALSE(box.intersects(drift));
    }
    costs.disconnect();
    pulse->set_processing(false);
    auto [partial, whole] = partial_and_whole();
    // Left of the drift (which still shows the moment it was held at), the picture is the one drawn whole.
    ASSERT_EQ(partial.width(), whole.width());
    auto row_bytes = static_cast<std::size_t>(drift.position.x) * 4;
    for (int y = 0; y < partial.height(); ++y) {
        std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(partial.width()) * 4;
        ASSERT_TRUE(std::equal(partial.pixels().begin() + at, partial.pixels().begin() + at + row_bytes,
                               whole.pixels().begin() + at))
            << "row " << y;
    }
}

// Two ambient motions at different rates: each piece is drawn again at its own pace, not at the faster one's (a
// slow one drawn a little early joins a frame drawn for the other). An ambient node that records nothing new
// is not drawn again when its moment comes.
TEST_P(PartialRedrawTest, EachAmbientMotionIsDrawnAtItsOwnPace) {
    auto shader = Shader::from_source("drift", "void fragment(inout vec4 color) { color.g = fract(TIME / 4.0); }\n");
    auto slow = Material::make(shader);
    slow->set_ambient_speed(12.0f);
    patches[3]->set_material(slow);
    auto fast = Material::make(shader);
    fast->set_ambient_speed(30.0f);
    patches[1]->set_material(fast);
    patches[0]->set_ambient_rate(30.0f);
    viewport.tree().request_draw();
    viewport.step();
    Drawn drawn = rest(10.0);
    auto count = [&drawn, this](const Control& patch) {
        return std::count_if(drawn.boxes.begin(), drawn.boxes.end(),
                             [&](const Rect2& box) { return inside(box, pixel_box(patch)); });
    };
    EXPECT_EQ(drawn.whole, 0);
    EXPECT_LE(drawn.frames, 30 * 10 + 1);
    EXPECT_GE(count(*patches[1]), 30 * 10 - 2);
    EXPECT_LE(count(*patches[1]), 30 * 10 + 1);
    // 12 frames a second, or up to a third more where it joins the other's.
    EXPECT_GE(count(*patches[3]), 12 * 10 - 2);
    EXPECT_LE(count(*patches[3]), 16 * 10 + 1);
    for (const Rect2& box : drawn.boxes) {
        EXPECT_TRUE(inside(box, pixel_box(*patches[1])) || inside(box, pixel_box(*patches[3])));
    }
    // Each shows the moment it was drawn last: a frame a while later draws both again, in part.
    viewport.step(1, 0.2);
    EXPECT_FALSE(viewport.tree().last_frame_stats().whole);
    auto [partial, whole] = partial_and_whole();
    EXPECT_TRUE(partial.pixels() == whole.pixels());
}

// What lies under a drifting patch (the desk's circles) stands still: a box drawn again for the drift puts it back
// as it was kept, in one draw, instead of drawing the desk again, and the picture stays the one a whole drawing
// gives.
TEST_P(PartialRedrawTest, WhatLiesUnderAnAmbientMotionIsPutBackNotDrawnAgain) {
    auto shader = Shader::from_source("drift", "void fragment(inout vec4 color) { color.g = fract(TIME / 4.0); }\n");
    auto material = Material::make(shader);
    material->set_ambient_speed(12.0f);
    patches[3]->set_material(material);
    viewport.step();
    std::vector<int> vertices;
    for (int i = 0; i < 4; ++i) {
        viewport.step(1, 0.1);
        ASSERT_FALSE(viewport.tree().last_frame_stats().whole);
        vertices.push_back(viewport.tree().last_frame_stats().vertices);
    }
    // The first keeps what lies under the patch; the others put it back (a quad) and draw the patch and its
    // caption alone.
    EXPECT_LT(vertices[1], vertices[0] / 2);
    EXPECT_EQ(vertices[2], vertices[1]);
    EXPECT_EQ(vertices[3], vertices[1]);
    auto [partial, whole] = partial_and_whole();
    EXPECT_TRUE(partial.pixels() == whole.pixels());
    // Boxes kept at one size are not put back at another, nor once the window has that size again.
    for (Vec2 size : {Vec2{1000, 700}, Vec2{1280, 720}}) {
        viewport.tree().window()->set_size(static_cast<int>(size.x), static_cast<int>(size.y));
        for (int i = 0; i < 4; ++i) {
            viewport.step(1, 0.1);
        }
        ASSERT_FALSE(viewport.tree().last_frame_stats().whole);
        auto [again, whole_again] = partial_and_whole();
        EXPECT_TRUE(again.pixels() == whole_again.pixels());
    }
}

// A drifting ring of strips round a patch, half under a turned opaque card drawn above it: the strips wholly under
// the card's opaque area are not drawn again as the ring drifts, unless the card is drawn translucent or clipped
// away there, and the picture stays the one a whole drawing gives.
TEST_P(PartialRedrawTest, AMotionUnderAnOpaquePieceIsNotDrawnAgain) {
    auto material = Material::make(
        Shader::from_source("drift", "void fragment(inout vec4 color) { color.g = fract(TIME / 4.0); }\n"));
    material->set_ambient_speed(12.0f);
    HoverPatch& patch = *patches[3];
    patch.set_material(material);
    const Vec2 size = patch.size();
    patch.set_motion_areas({{0, 0, size.x, 6}, {0, size.y - 6, size.x, 6}, {0, 0, 6, size.y}, {size.x - 6, 0, 6, size.y}});
    // The patch's face covers the drift but for the ring.
    patch.make_child<DrawNode>([size](Canvas& c) { c.draw_rect(Rect2({}, size).grown(-6.0f), Color(0.5f, 0.4f, 0.3f)); });
    // The card, in a holder that clips what it holds to its rectangle.
    auto* holder = viewport.root().make_child<Control>("Holder");
    holder->set_clip_children(true);
    const Rect2 card(0, 0, 160, 200);
    auto* cover = holder->make_child<DrawNode>([card](Canvas& c) { c.draw_rect(card, Color(0.3f, 0.3f, 0.5f)); });
    cover->set_rotation(0.1f);
    const Rect2 opaque = card.grown(-2.0f);
    cover->set_opaque_areas({opaque});
    struct Case {
        std::string name;
        float alpha;
        float clip_from;  // the holder's left edge
    };
    const Case cases[] = {{"opaque", 1.0f, 0.0f}, {"translucent", 0.5f, 0.0f}, {"clipped", 1.0f, 1070.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holder->set_position({c.clip_from, 0});
        holder->set_size({1280 - c.clip_from, 720});
        cover->set_position(Vec2{1000, 260} - holder->position());
        cover->set_modulate(Color(1, 1, 1, c.alpha));
        viewport.step(2);
        const Transform2D from_pixels =
            (viewport.tree().window()->canvas_to_pixels() * cover->global_transform()).inverse();
        auto under_cover = [&](const Rect2& box) {
            return std::ranges::all_of(
                std::initializer_list<Vec2>{box.position, {box.end().x, box.position.y}, box.end(), {box.position.x, box.end().y}},
                [&](Vec2 corner) { return opaque.has_point(from_pixels.xform(corner)); });
        };
        Drawn drawn = rest(2.0);
        ASSERT_GT(drawn.frames, 0);
        EXPECT_EQ(drawn.whole, 0);
        EXPECT_GT(std::ranges::count_if(drawn.boxes, [&](const Rect2& box) { return inside(box, pixel_box(patch)); }), 0);
        auto hidden = std::ranges::count_if(drawn.boxes, under_cover);
        // Under the card, left of the holder's edge (clipped away: the ring shows) and right of it (it does not).
        auto clipped_away = std::ranges::count_if(
            drawn.boxes, [&](const Rect2& box) { return under_cover(box) && box.end().x <= c.clip_from; });
        auto held = std::ranges::count_if(
            drawn.boxes, [&](const Rect2& box) { return under_cover(box) && box.position.x >= c.clip_from; });
        if (c.name == "opaque") {
            EXPECT_EQ(hidden, 0);
        } else if (c.name == "translucent") {
            EXPECT_GT(hidden, 0);
        } else {
            EXPECT_GT(clipped_away, 0);
            EXPECT_EQ(held, 0);
        }
        auto [partial, whole] = partial_and_whole();
        EXPECT_TRUE(partial.pixels() == whole.pixels());
    }
    // A piece shrunk to nothing covers nothing, whatever opaque area it gives.
    holder->set_position({});
    holder->set_size({1280, 720});
    cover->set_position({});
    cover->set_scale({0, 0});
    cover->set_opaque_areas({{0, 0, 1280, 720}});
    viewport.step(2);
    Drawn drawn = rest(2.0);
    EXPECT_GT(std::ranges::count_if(drawn.boxes, [&](const Rect2& box) { return inside(box, pixel_box(patch)); }), 0);
}

TEST_P(PartialRedrawTest, EveryDrawHoldsWholePairsOfTrianglesWholeAndInPart) {
    // A shape of one triangle and shapes of three before rectangles, over the patch a hover draws again and
    // beyond it: each is closed at a whole pair, and inside a box the triangles outside are left out in pairs.
    viewport.root().make_child<DrawNode>([](Canvas& c) {
        c.draw_colored_polygon({{150, 330}, {190, 330}, {170, 360}}, Color(0.9f, 0.8f, 0.3f, 0.8f));
        for (int i = 0; i < 16; ++i) {
            float x = 60.0f + 70.0f * static_cast<float>(i);
            c.draw_colored_polygon({{x, 380}, {x + 30, 375}, {x + 45, 400}, {x + 25, 420}, {x + 2, 410}},
                                   Color(0.3f, 0.8f, 0.9f, 0.6f));
            c.draw_rect({x + 10, 300, 12, 110}, Color(0.8f, 0.2f, 0.3f, 0.5f));
        }
    });
    viewport.step(2);
    Renderer& renderer = viewport.tree().window()->renderer();
    renderer.set_recording(true);
    viewport.mouse_move({200, 360});
    viewport.step();
    ASSERT_FALSE(viewport.tree().last_frame_stats().whole);
    const int partial_vertices = viewport.tree().last_frame_stats().vertices;
    auto [partial, whole] = partial_and_whole();
    EXPECT_TRUE(partial.pixels() == whole.pixels());
    // The shapes' triangles outside the boxes were left out of the frame drawn in part.
    EXPECT_LT(partial_vertices, viewport.tree().last_frame_stats().vertices);
    ASSERT_FALSE(renderer.recorded().empty());
    for (const Renderer::RecordedBatch& batch : renderer.recorded()) {
        EXPECT_EQ(batch.vertices.size() % (6 * Renderer::VERTEX_FLOATS), 0u);
    }
    renderer.set_recording(false);
}

TEST_P(PartialRedrawTest, APairOfTrianglesIsLeftOutOnlyWhenBothLieOutsideTheBox) {
    // Triangles inside the patch a hover draws again and beside it, in shapes of three and of two: the pair
    // (out, in) and the pair (in, out) are drawn whole, the pair (out, out) is left out, a lone last triangle
    // outside is left out and one inside is closed with an empty one.
    const Color colour(0.9f, 0.9f, 0.2f, 0.9f);
    auto in = [&colour](float y) {
        return std::vector<Vertex>{{{240, y}, {}, colour}, {{280, y}, {}, colour}, {{260, y + 20}, {}, colour}};
    };
    auto out = [&colour](float y) {
        return std::vector<Vertex>{{{340, y}, {}, colour}, {{380, y}, {}, colour}, {{360, y + 20}, {}, colour}};
    };
    auto shape = [](std::initializer_list<std::vector<Vertex>> triangles) {
        std::vector<Vertex> all;
        for (const auto& triangle : triangles) {
            all.insert(all.end(), triangle.begin(), triangle.end());
        }
        return all;
    };
    // A node's untextured drawing is one shape: a node each.
    std::vector<DrawNode*> nodes;
    for (std::vector<Vertex> vertices : {shape({out(320), in(320), out(350)}), shape({out(380), out(350), in(350)}),
                                         shape({in(380), out(320)})}) {
        nodes.push_back(viewport.root().make_child<DrawNode>([vertices](Canvas& c) { c.draw_triangles(vertices); }));
    }
    viewport.step(2);
    // The vertices the shapes add to the hover's frame: with them, then with them hidden.
    auto hover_vertices = [&] {
        viewport.mouse_move({200, 360});
        viewport.step();
        EXPECT_FALSE(viewport.tree().last_frame_stats().whole);
        int vertices = viewport.tree().last_frame_stats().vertices;
        viewport.mouse_move({5, 5});
        viewport.step();
        return vertices;
    };
    hover_vertices();  // the first pass draws what lies under the patch and keeps it; later ones put it back
    const int with_shapes = hover_vertices();
    viewport.mouse_move({200, 360});
    viewport.step();
    auto [partial, whole] = partial_and_whole();
    EXPECT_TRUE(partial.pixels() == whole.pixels());
    viewport.mouse_move({5, 5});
    viewport.step();
    for (DrawNode* node : nodes) {
        node->set_visible(false);
    }
    viewport.step(2);
    EXPECT_EQ(with_shapes - hover_vertices(), 6 + 6 + 6);
}

INSTANTIATE_TEST_SUITE_P(Paths, PartialRedrawTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "IntoTheWindow" : "KeptOffScreen";
                         });

// The same gallery drawn into the window's own buffer and into the picture kept off-screen: upright, clipped
// and scissored alike. A sample exactly on the edge of a texel may round the other way, in a row or so of
// an enlarged picture with sharp texels.
TEST(WindowSurfaceTest, ShowsWhatThePictureKeptOffScreenShows) {
    files::set_overlay_root(testing::fixture("engine"));
    std::vector<Image> pictures;
    for (bool into_surface : {false, true}) {
        testing::HeadlessViewport viewport(true, 1920, 1080, 0.0f, into_surface);
        ASSERT_TRUE(viewport.has_window());
        testing::build_engine_gallery(viewport.root());
        viewport.step(2);
        EXPECT_EQ(viewport.tree().window()->draws_to_window(), into_surface);
        pictures.push_back(viewport.capture());
    }
    files::set_overlay_root(std::nullopt);
    const Image& kept = pictures[0];
    const Image& surface = pictures[1];
    ASSERT_EQ(surface.width(), kept.width());
    ASSERT_EQ(surface.height(), kept.height());
    int differing = 0;
    for (std::size_t i = 0; i < kept.pixels().size(); i += 4) {
        for (std::size_t c = 0; c < 4; ++c) {
            if (std::abs(static_cast<int>(kept.pixels()[i + c]) - static_cast<int>(surface.pixels()[i + c])) > 2) {
                ++differing;
                break;
            }
        }
    }
    EXPECT_LE(differing, kept.width());
}

}  // namespace
}  // namespace quennor::engine
