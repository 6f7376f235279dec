// First-time notes in a real window, over a plain test screen: a row of cards, a block of plaques and a
// leave button. The screen answers where a note may stand the way a game screen does, and the frames are
// driven as the main scene drives them. To watch or keep the pictures:
//   SDL_VIDEODRIVER=x11 QUENNOR_SHOW_WINDOW=1 QUENNOR_SHOT_DIR=/tmp/tips
//     xvfb-run -a -s '-screen 0 1920x1080x24' ./scenes_tests --gtest_filter='TipWindow*'

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data/game_data.h"
#include "core/tips/tip_data.h"
#include "core/tips/tip_database.h"
#include "core/tips/tip_text.h"
#include "engine/color_rect.h"
#include "engine/label.h"
#include "engine/scene_tree.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/ui_theme.h"
#include "scenes/shell/screen_hooks.h"
#include "scenes/shell/tip_layer.h"
#include "scenes/shell/tip_note.h"
#include "tests/scenes/shell/shell_golden.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"

namespace quennor {

using engine::Rect2;
using engine::Vec2;

namespace {

std::shared_ptr<const GameData> content() { return testing::packaged_content(); }

float token(const char* key) { return static_cast<float>(kit::number(std::string("tip_note/") + key)); }

constexpr Vec2 CARD_SIZE{150, 210};
constexpr float CARD_GAP = 24;

// A screen with nothing but what a note has to find its way around. Subjects: {"kind": "row", "index": n}
// for a card, {"kind": "leave"} for the leave button; any other kind has no place on this screen and docks.
class TestScreen final : public engine::Control, public ScreenHooks {
public:
    explicit TestScreen(int cards, float row_top) : engine::Control("TestScreen") {
        set_theme(UiTheme::build());
        set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        add(UiTheme::desk())->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        _plaques = make_child<PaperPanel>(PaperPanel::Kind::BLOTTER);
        _plaques->add(UiTheme::make_styled_label("Sanity 30   Clues 2", "label"));
        _plaques->set_rect({24, 24, 220, 48});
        float row_width = cards * CARD_SIZE.x + (cards - 1) * CARD_GAP;
        for (int i = 0; i < cards; ++i) {
            auto* card = make_child<PaperPanel>(PaperPanel::Kind::SLIP);
            card->add(UiTheme::make_styled_label("Card " + std::to_string(i + 1), "label"));
            card->set_mouse_filter(engine::PointerFilter::STOP);
            card->set_rect({(1280 - row_width) / 2 + i * (CARD_SIZE.x + CARD_GAP), row_top, CARD_SIZE.x, CARD_SIZE.y});
            _cards.push_back(card);
        }
        leave = add(UiTheme::make_button("Leave", UiTheme::ButtonStyle::PRIMARY));
        leave->set_rect({1280 - 24 - 160, 720 - 24 - 48, 160, 48});
    }

    [[nodiscard]] std::optional<TipSpot> tip_spot(const Json& subject) const override {
        if (!shown) return std::nullopt;
        TipSpot spot;
        spot.avoid = {leave->global_rect()};
        spot.keep = std::vector<Rect2>{_plaques->global_rect()};
        std::string kind = subject.value("kind", "");
        if (kind == "row") {
            int index = subject.value("index", 0);
            if (index < 0 || index >= static_cast<int>(_cards.size())) return std::nullopt;
            spot.subject = _cards[static_cast<size_t>(index)]->global_rect();
            std::vector<Rect2> others;
            for (int i = 0; i < static_cast<int>(_cards.size()); ++i) {
                if (i != index) others.push_back(_cards[static_cast<size_t>(i)]->global_rect());
            }
            spot.neighbours = others;
        } else if (kind == "leave") {
            spot.subject = leave->global_rect();
            spot.avoid.clear();
            std::vector<Rect2> row;
            for (const PaperPanel* card : _cards) row.push_back(card->global_rect());
            spot.neighbours = row;
        } else {
            // A docked note keeps the row readable.
            for (const PaperPanel* card : _cards) spot.avoid.push_back(card->global_rect());
        }
        return spot;
    }

    // Empty desk: nothing of the screen under the point.
    [[nodiscard]] bool tip_desk(Vec2 point) const override {
        if (leave->global_rect().has_point(point) || _plaques->global_rect().has_point(point)) return false;
        for (const PaperPanel* card : _cards) {
            if (card->global_rect().has_point(point)) return false;
        }
        return true;
    }

    [[nodiscard]] PaperPanel* card(int index) const { return _cards[static_cast<size_t>(index)]; }

    CaptionButton* leave = nullptr;
    // False stands for a page covering the screen: no note may show.
    bool shown = true;

private:
    PaperPanel* _plaques = nullptr;
    std::vector<PaperPanel*> _cards;
};

// The layer as the main scene keeps it: asked every frame, placed and gated through the screen.
TipLayer* add_layer(testing::HeadlessViewport& viewport, TestScreen& screen) {
    auto* layer = viewport.root().make_child<TipLayer>();
    layer->setup(content());
    layer->place = [&screen](const Json& subject) { return screen.tip_spot(subject); };
    layer->desk = [&screen](Vec2 point) { return screen.tip_desk(point); };
    viewport.tree().process_frame.connect(*layer, [layer](double seconds) { layer->advance(seconds * 1000.0); });
    return layer;
}

Json row(int index) { return Json{{"kind", "row"}, {"index", index}}; }

// A left press and release as the main scene passes them on: every press also goes to the layer.
bool click(testing::HeadlessViewport& viewport, TipLayer& layer, Vec2 at) {
    viewport.click(at);
    bool dismissed = layer.press_at(at);
    viewport.step(2);
    return dismissed;
}

void keep_shot(testing::HeadlessViewport& viewport, const std::string& name) {
    const char* dir = std::getenv("QUENNOR_SHOT_DIR");
    if (!dir) return;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(viewport.capture().save_png((std::filesystem::path(dir) / (name + ".png")).string()));
}

bool inside(const Rect2& inner, const Rect2& outer) {
    return inner.position.x >= outer.position.x - 0.01f && inner.position.y >= outer.position.y - 0.01f &&
           inner.end().x <= outer.end().x + 0.01f && inner.end().y <= outer.end().y + 0.01f;
}

bool overlap(const Rect2& a, const Rect2& b) {
    return a.position.x < b.end().x && b.position.x < a.end().x && a.position.y < b.end().y &&
           b.position.y < a.end().y;
}

}  // namespace

TEST(TipWindowTest, NotesStandBesideFollowDockAndGoOverATestScreen) {
    for (const testing::ScreenSize& size : testing::SCREEN_SIZES) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        log::Capture capture;
        testing::HeadlessViewport viewport(true, size.width, size.height);
        ASSERT_TRUE(viewport.has_window());
        auto* screen = viewport.root().make_child<TestScreen>(4, 260.0f);
        TipLayer& layer = *add_layer(viewport, *screen);
        std::vector<std::string> events;
        layer.shown.connect(layer, [&](std::string id) { events.push_back("shown " + id); });
        layer.dismissed.connect(layer, [&](std::string id) { events.push_back("dismissed " + id); });
        viewport.step(2);
        const std::string shot = std::string("tips") + size.suffix;
        const Rect2 inner = Rect2{0, 0, 1280, 720}.grown(-kit::top_level("screen_margin"));

        layer.enqueue("clue_cards", row(1));
        layer.enqueue("the_survey", Json{{"kind", "run"}});
        layer.enqueue("leaving", Json{{"kind", "leave"}});
        EXPECT_EQ(layer.showing(), "clue_cards");
        viewport.step(30);
        EXPECT_FLOAT_EQ(layer.note()->progress(), 1.0f) << "entered";
        Rect2 beside = layer.note_rect();
        EXPECT_TRUE(inside(beside, inner));
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(overlap(beside, screen->card(i)->global_rect())) << i;
        EXPECT_TRUE(layer.leader()->is_visible());
        EXPECT_TRUE(screen->card(1)->global_rect().grown(0.01f).has_point(layer.leader()->to()));
        keep_shot(viewport, shot + "_1_beside");

        // The row moves down: the note follows its card.
        for (int i = 0; i < 4; ++i) screen->card(i)->set_position(screen->card(i)->position() + Vec2{0, 140});
        viewport.step(2);
        EXPECT_NE(layer.note_rect(), beside);
        EXPECT_TRUE(screen->card(1)->global_rect().grown(0.01f).has_point(layer.leader()->to()));
        keep_shot(viewport, shot + "_2_followed");

        // A page covers the screen: the note goes, and comes back when the screen shows again.
        screen->shown = false;
        viewport.step();
        EXPECT_FALSE(layer.note()->is_visible());
        screen->shown = true;
        viewport.step(30);
        EXPECT_EQ(layer.showing(), "clue_cards");

        // Presses on a card, on the note and on the plaques keep it; a press on empty desk ends it, and the
        // docked note comes up in that frame.
        EXPECT_FALSE(click(viewport, layer, screen->card(2)->global_rect().center()));
        EXPECT_FALSE(click(viewport, layer, layer.note_rect().center()));
        EXPECT_EQ(layer.showing(), "clue_cards");
        EXPECT_TRUE(click(viewport, layer, {640, 690}));
        EXPECT_EQ(layer.showing(), "the_survey");
        viewport.step(30);
        Rect2 docked = layer.note_rect();
        EXPECT_FALSE(layer.leader()->is_visible()) << "a docked note has no line";
        EXPECT_FLOAT_EQ(docked.center().x, 640.0f);
        EXPECT_TRUE(inside(docked, inner));
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(overlap(docked, screen->card(i)->global_rect())) << i;
        keep_shot(viewport, shot + "_3_docked");

        // The row moves up, leaving room over the leave button; "Got it", pressed with the mouse: the note
        // beside the leave button follows.
        for (int i = 0; i < 4; ++i) screen->card(i)->set_position(screen->card(i)->position() - Vec2{0, 200});
        viewport.step(2);
        EXPECT_EQ(layer.showing(), "the_survey");
        CaptionButton* got_it = layer.note()->got_it_button();
        EXPECT_FALSE(click(viewport, layer, got_it->global_rect().center()));
        EXPECT_EQ(layer.showing(), "leaving");
        viewport.step(30);
        EXPECT_TRUE(layer.leader()->is_visible());
        EXPECT_FALSE(overlap(layer.note_rect(), screen->leave->global_rect()));
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(overlap(layer.note_rect(), screen->card(i)->global_rect())) << i;
        EXPECT_TRUE(inside(layer.note_rect(), inner));
        keep_shot(viewport, shot + "_4_leave");

        EXPECT_TRUE(click(viewport, layer, {100, 400}));
        EXPECT_EQ(layer.showing(), "");
        EXPECT_FALSE(layer.note()->is_visible());
        EXPECT_FALSE(layer.leader()->is_visible());
        keep_shot(viewport, shot + "_5_gone");
        EXPECT_EQ(events, (std::vector<std::string>{"shown clue_cards", "dismissed clue_cards", "shown the_survey",
                                                    "dismissed the_survey", "shown leaving", "dismissed leaving"}));
        for (const std::string& line : capture.err()) ADD_FAILURE() << line;
    }
}

TEST(TipWindowTest, ANoteBesideARowCardLooksLikeTheGoldens) {
    testing::check_screen_goldens("tip_note_beside", [](testing::HeadlessViewport& viewport) {
        auto* screen = viewport.root().make_child<TestScreen>(4, 300.0f);
        TipLayer* layer = add_layer(viewport, *screen);
        viewport.step();
        layer->enqueue("clue_cards", row(1));
        layer->advance(token("enter_ms"));
    });
}

TEST(TipWindowTest, ADockedWideNoteLooksLikeTheGoldens) {
    // The row stands just under where the wide note docks, so the taller narrow note finds no room there.
    testing::HeadlessViewport measure(false);
    auto* themed = measure.root().make_child<engine::Control>("Root");
    themed->set_theme(UiTheme::build());
    auto* probe = themed->make_child<TipNote>();
    const TipData* tip = content()->tips->get_tip("the_survey");
    ASSERT_NE(tip, nullptr);
    std::string rule = TipText::render(tip->text, TipText::touch(), Json::object());
    Vec2 wide = probe->present(tip->title, rule, probe->fit_wide_width(tip->title, rule), true);
    float row_top = token("docked_margin") + wide.y + probe->pin_overhang() + 8;
    testing::check_screen_goldens("tip_note_docked_wide", [row_top](testing::HeadlessViewport& viewport) {
        auto* screen = viewport.root().make_child<TestScreen>(5, row_top);
        TipLayer* layer = add_layer(viewport, *screen);
        viewport.step();
        layer->enqueue("the_survey", Json{{"kind", "run"}});
        layer->advance(token("enter_ms"));
        EXPECT_TRUE(layer->note()->is_wide());
    });
}

}  // namespace quennor
