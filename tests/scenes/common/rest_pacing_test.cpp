// A fight and a location row left alone: their only motion is ambient (the accent's drift), drawn as often as it
// moves a pixel and only where it lies, by the renderer's record of each frame; a frame drawn so shows what a
// whole one does; with reduced motion nothing is drawn at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/combat/combat.h"
#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "core/data/enemy_database.h"
#include "core/data/game_data.h"
#include "core/run_state.h"
#include "engine/canvas_collector.h"
#include "engine/material.h"
#include "engine/window.h"
#include "scenes/combat/combat_screen.h"
#include "scenes/common/accent_material.h"
#include "scenes/investigation/investigation_screen.h"
#include "scenes/shell/cutscene_player.h"
#include "tests/scenes/investigation/packaged_location.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"
#include "tests/support/user_root.h"

namespace quennor {
namespace {

using engine::Rect2;
using engine::Vec2;

struct Ambient {
    std::vector<Rect2> boxes;
    // The frames a second the fastest of them needs at its fastest: a pixel a frame.
    float hz = 0.0f;
};

// The pieces drawn with the accent, their boxes on the picture (with their edges' smoothing) and pace.
Ambient ambient_pieces(engine::SceneTree& tree) {
    Ambient found;
    engine::Transform2D to_pixels = tree.window()->canvas_to_pixels();
    for (const engine::CanvasItem& item : engine::CanvasCollector::collect(*tree.root())) {
        if (!AccentMaterial::is_accent(item.node->material()) || item.node->commands().empty()) {
            continue;
        }
        engine::Transform2D t = to_pixels * item.transform;
        Vec2 size = item.node->size();
        Rect2 box(t.xform({}), {});
        for (Vec2 corner : {Vec2{size.x, 0}, size, Vec2{0, size.y}}) {
            box = box.merged(Rect2(t.xform(corner), {}));
        }
        found.boxes.push_back(box.grown(3.0f));
        float scale = std::hypot(t.a, t.b);
        for (double at = 0.0; at < 2.0 * 60.0; at += 0.05) {
            found.hz = std::max(found.hz, std::ceil(item.node->material()->ambient_speed(at) * scale));
        }
    }
    return found;
}

struct Drawn {
    int frames = 0;
    int whole = 0;
    std::vector<Rect2> boxes;
};

// The loop as the game runs it, a rest and then a frame, for this long on the fake clock.
Drawn rest(testing::HeadlessViewport& viewport, double seconds) {
    Drawn drawn;
    engine::SceneTree& tree = viewport.tree();
    std::int64_t end = viewport.clock().now_usec() + static_cast<std::int64_t>(seconds * 1e6);
    while (viewport.clock().now_usec() < end) {
        tree.wait_for_next_frame();
        std::int64_t before = tree.drawn_frame_count();
        tree.iteration();
        if (tree.drawn_frame_count() != before) {
            ++drawn.frames;
            drawn.whole += tree.last_frame_stats().whole ? 1 : 0;
            const auto& boxes = tree.last_frame_stats().redrawn;
            drawn.boxes.insert(drawn.boxes.end(), boxes.begin(), boxes.end());
        }
    }
    return drawn;
}

struct Screen {
    std::string name;
    std::function<void(testing::HeadlessViewport&)> build;
};

class RestPacingTest : public ::testing::Test {
protected:
    void TearDown() override { AccentMaterial::set_reduced_motion(false); }

    // Ten Madness cards of the packaged content, repeated as needed (none: empty).
    static std::vector<std::string> madness_deck(const GameData& data) {
        std::vector<std::string> deck;
        for (const auto& card : data.cards->get_all()) {
            if (card->card_type() == CardData::CardType::MADNESS && deck.size() < 10) {
                deck.push_back(card->id());
            }
        }
        while (!deck.empty() && deck.size() < 10) {
            deck.push_back(deck.front());
        }
        return deck;
    }

    std::unique_ptr<RunState> run;
    std::unique_ptr<Combat> fight;
};

TEST_F(RestPacingTest, AFightAndALocationRowAtRestDrawOnlyTheirAmbientMotion) {
    const GameData& data = testing::packaged_data();
    const std::vector<Screen> screens = {
        {"fight",
         [&](testing::HeadlessViewport& viewport) {
             std::vector<std::string> deck;
             for (const auto& card : data.cards->get_all()) {
                 if (card->card_type() != CardData::CardType::MADNESS && deck.size() < 10) {
                     deck.push_back(card->id());
                 }
             }
             run = std::make_unique<RunState>(*data.balance, *data.cards, "tester", deck, 9);
             fight = std::make_unique<Combat>(*run, *data.cards, *data.balance,
                                              std::vector<const EnemyData*>{data.enemies->get_enemy("causeway_hound"),
                                                                            data.enemies->get_enemy("lamp_moth")});
             ASSERT_TRUE(fight->start());
             viewport.root().make_child<CombatScreen>()->show_combat(fight.get());
         }},
        {"location row", [&](testing::HeadlessViewport& viewport) { (void)testing::packaged_location(viewport); }},
    };
    for (const Screen& screen : screens) {
        for (bool reduced : {false, true}) {
            SCOPED_TRACE(screen.name + (reduced ? ", reduced motion" : ""));
            AccentMaterial::set_reduced_motion(reduced);
            testing::UserRoot user;
            testing::HeadlessViewport viewport;
            ASSERT_TRUE(viewport.has_window());
            screen.build(viewport);
            // Whatever enters or settles at first, in its first seconds.
            rest(viewport, 3.0);
            Ambient ambient = ambient_pieces(viewport.tree());
            ASSERT_FALSE(ambient.boxes.empty());
            Drawn drawn = rest(viewport, 10.0);
            if (reduced) {
                EXPECT_EQ(drawn.frames, 0);
                continue;
            }
            EXPECT_GT(ambient.hz, 0.0f);
            EXPECT_LT(ambient.hz, 60.0f);
            EXPECT_LE(drawn.frames, static_cast<int>(10.0f * ambient.hz) + 1);
            EXPECT_GE(drawn.frames, 10);
            EXPECT_EQ(drawn.whole, 0);
            // Each box drawn again holds accent pieces alone (boxes that touch are drawn as one).
            for (const Rect2& box : drawn.boxes) {
                std::optional<Rect2> pieces;
                for (const Rect2& piece : ambient.boxes) {
                    if (piece.intersects(box)) {
                        pieces = pieces ? pieces->merged(piece) : piece;
                    }
                }
                bool within = pieces && box.intersection(*pieces) == box;
                EXPECT_TRUE(within) << box.position.x << "," << box.position.y << " " << box.size.x << "x"
                                    << box.size.y;
            }
            // The picture drawn in part is the one a whole drawing of the same moment gives.
            engine::Image partial = viewport.capture();
            viewport.tree().request_draw();
            viewport.step(1, 0.0);
            EXPECT_TRUE(viewport.capture().pixels() == partial.pixels());
        }
    }
}

// Madness cards fanned in hand: their accent shows only in a rim past the face, so an idle frame draws again the
// strips along the tilted cards' edges, not everything under their whole boxes, and gives the whole picture.
TEST_F(RestPacingTest, TiltedAccentCardsInHandRedrawOnlyTheStripsAlongTheirEdges) {
    const GameData& data = testing::packaged_data();
    const std::vector<std::string> deck = madness_deck(data);
    ASSERT_EQ(deck.size(), 10U);
    testing::UserRoot user;
    testing::HeadlessViewport viewport(true, 1920, 1080);
    ASSERT_TRUE(viewport.has_window());
    run = std::make_unique<RunState>(*data.balance, *data.cards, "tester", deck, 9);
    fight = std::make_unique<Combat>(*run, *data.cards, *data.balance,
                                     std::vector<const EnemyData*>{data.enemies->get_enemy("causeway_hound")});
    ASSERT_TRUE(fight->start());
    viewport.root().make_child<CombatScreen>()->show_combat(fight.get());
    rest(viewport, 3.0);

    // Each accent card's rim, as bands a generous 20 units deep along its edges, and its whole box.
    constexpr float RIM = 20.0f;
    engine::Transform2D to_pixels = viewport.tree().window()->canvas_to_pixels();
    std::vector<Rect2> bands;
    float whole_area = 0.0f;
    int tilted = 0;
    for (const engine::CanvasItem& item : engine::CanvasCollector::collect(*viewport.tree().root())) {
        if (!AccentMaterial::is_accent(item.node->material()) || item.node->commands().empty()) {
            continue;
        }
        engine::Transform2D t = to_pixels * item.transform;
        tilted += std::fabs(t.b) > 0.01f * std::fabs(t.a) ? 1 : 0;
        auto boxed = [&t](Rect2 local) {
            Rect2 box(t.xform(local.position), {});
            for (Vec2 corner : {Vec2{local.end().x, local.position.y}, local.end(), Vec2{local.position.x, local.end().y}}) {
                box = box.merged(Rect2(t.xform(corner), {}));
            }
            return box.grown(3.0f);
        };
        Vec2 size = item.node->size();
        Rect2 whole = boxed({{}, size});
        whole_area += whole.size.x * whole.size.y;
        for (Rect2 band : {Rect2(0, 0, size.x, RIM), Rect2(0, size.y - RIM, size.x, RIM), Rect2(0, 0, RIM, size.y),
                           Rect2(size.x - RIM, 0, RIM, size.y)}) {
            bands.push_back(boxed(band));
        }
    }
    ASSERT_GE(tilted, 2);

    Drawn drawn = rest(viewport, 4.0);
    ASSERT_GT(drawn.frames, 4);
    EXPECT_EQ(drawn.whole, 0);
    float area = 0.0f;
    for (const Rect2& box : drawn.boxes) {
        area += box.size.x * box.size.y;
        std::optional<Rect2> near;
        for (const Rect2& band : bands) {
            if (band.intersects(box)) {
                near = near ? near->merged(band) : band;
            }
        }
        EXPECT_TRUE(near && near->encloses(box)) << box.position.x << "," << box.position.y << " " << box.size.x << "x"
                                                 << box.size.y;
    }
    // A frame draws again well under half of what the cards' whole boxes hold.
    EXPECT_LT(area / static_cast<float>(drawn.frames), whole_area / 2.0f);

    engine::Image partial = viewport.capture();
    viewport.tree().request_draw();
    viewport.step(1, 0.0);
    EXPECT_TRUE(viewport.capture().pixels() == partial.pixels());
}

// A low plaque's pulse beside drifting cards: the pulse is drawn anew at its own pace (30 frames a second), not at
// every frame the faster drift of the cards brings.
TEST_F(RestPacingTest, ALowPlaquePulsesAtItsOwnPaceBesideFasterDrift) {
    const GameData& data = testing::packaged_data();
    const std::vector<std::string> deck = madness_deck(data);
    ASSERT_EQ(deck.size(), 10U);
    testing::UserRoot user;
    testing::HeadlessViewport viewport(true, 1920, 1080);
    ASSERT_TRUE(viewport.has_window());
    run = std::make_unique<RunState>(*data.balance, *data.cards, "tester", deck, 9);
    run->lose_health(run->health() - 1);
    ASSERT_TRUE(run->is_health_low());
    fight = std::make_unique<Combat>(*run, *data.cards, *data.balance,
                                     std::vector<const EnemyData*>{data.enemies->get_enemy("causeway_hound")});
    ASSERT_TRUE(fight->start());
    viewport.root().make_child<CombatScreen>()->show_combat(fight.get());
    rest(viewport, 3.0);

    engine::Transform2D to_pixels = viewport.tree().window()->canvas_to_pixels();
    std::optional<Rect2> pulse;
    for (const engine::CanvasItem& item : engine::CanvasCollector::collect(*viewport.tree().root())) {
        if (item.node->ambient_rate() > 0.0f && !item.node->commands().empty()) {
            engine::Transform2D t = to_pixels * item.transform;
            Rect2 box(t.xform({}), {});
            box = box.merged(Rect2(t.xform(item.node->size()), {})).grown(3.0f);
            pulse = pulse ? pulse->merged(box) : box;
        }
    }
    ASSERT_TRUE(pulse.has_value());
    constexpr double SECONDS = 4.0;
    Drawn drawn = rest(viewport, SECONDS);
    int pulsed = static_cast<int>(std::count_if(drawn.boxes.begin(), drawn.boxes.end(),
                                                [&](const Rect2& box) { return box.intersects(*pulse); }));
    // The cards' drift brings more frames than the pulse needs; the pulse takes 30 a second, or a frame a little
    // early (up to a third more).
    EXPECT_GT(drawn.frames, static_cast<int>(SECONDS * 40));
    EXPECT_GE(pulsed, static_cast<int>(SECONDS * 30) - 2);
    EXPECT_LE(pulsed, static_cast<int>(SECONDS * 40) + 1);

    // Each motion shows the moment it was drawn last; a frame a while later draws them all again (in part), and
    // gives what a whole drawing of that moment does.
    viewport.step(1, 0.2);
    EXPECT_FALSE(viewport.tree().last_frame_stats().whole);
    engine::Image partial = viewport.capture();
    viewport.tree().request_draw();
    viewport.step(1, 0.0);
    EXPECT_TRUE(viewport.capture().pixels() == partial.pixels());
}

}  // namespace
}  // namespace quennor
