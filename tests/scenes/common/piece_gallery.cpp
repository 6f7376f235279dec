/*
 * Fills a parent node with one fixed screen of plaques, HUD strips, paper controls and open
 * tooltips for a golden picture. The entry point makes the themed root and the desk, then hands
 * the root to one helper per group, which adds its pieces at absolute positions. Values, marks and
 * flags are literals, so no game state is needed. The gallery test finds the desk slider by the
 * names of the root and the slider and crops around its position, so these have to change together
 * with the test.
 */
#include "tests/scenes/common/piece_gallery.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/color_rect.h"
#include "engine/control.h"
#include "engine/label.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/choice_list.h"
#include "scenes/common/hud.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/stat_plaque.h"
#include "scenes/common/survey_slider.h"
#include "scenes/common/toggle.h"
#include "scenes/common/tooltip.h"
#include "scenes/common/ui_theme.h"

namespace quennor::testing {

namespace {

using engine::Rect2;
using engine::Vec2;

// Hands the same pointer back so that a control can be made, placed and kept in one expression.
// The screen stays its owner.
template <typename T>
T* place(T* control, Rect2 rect) {
    control->set_rect(rect);
    return control;
}

void plaques(engine::Control& screen) {
    auto* normal = place(screen.make_child<StatPlaque>(), {40, 40, 0, 0});
    normal->show_stat(12, 20, "Health", "icon_health");

    auto* low = place(screen.make_child<StatPlaque>(), {250, 40, 0, 0});
    low->show_stat(3, 20, "Health", "icon_health", true);

    auto* tracked = place(screen.make_child<StatPlaque>(), {40, 130, 0, 0});
    tracked->show_stat(18, 40, "Sanity", "icon_sanity");
    // The marks are percentages of the maximum, and the second argument tells how many are passed.
    // 18 of 40 is 45%, below 75 and 50 but not 25, hence 2.
    tracked->show_track({75, 50, 25}, 2);
    tracked->show_delta(-2);

    auto* beside = place(screen.make_child<StatPlaque>(), {250, 130, 0, 0});
    beside->show_stat(9, 40, "Sanity", "icon_sanity", true);
    // 9 of 40 is 22.5%, below all three marks.
    beside->show_track({75, 50, 25}, 3);
    beside->set_track_beside(true);

    auto* plain = place(screen.make_child<StatPlaque>(), {40, 230, 0, 0});
    plain->show_stat(140, StatPlaque::NO_MAXIMUM, "Gold", "");
    plain->show_delta(3);

    // Compact plaques shown together squeeze alike.
    std::vector<StatPlaque*> row;
    const char* captions[] = {"Energy", "Curiosity", "Sanity"};
    const char* icons[] = {"icon_energy", "icon_clue", "icon_sanity"};
    for (int i = 0; i < 3; ++i) {
        auto* compact = place(screen.make_child<StatPlaque>(), {40.0f + static_cast<float>(i) * 130.0f, 320, 0, 0});
        compact->set_compact(120, 12);
        // The row reads 3 of 3, 12 of 20 and 3 of 20.
        compact->show_stat(i == 1 ? 12 : 3, i == 0 ? 3 : 20, captions[i], icons[i], i == 2);
        row.push_back(compact);
    }
    row[2]->show_track({50}, 1);
    row[0]->show_delta(1);
    // Each plaque reports the squeeze it needs for itself, and the largest answer becomes the
    // floor for the row. This takes two passes, since the last plaque may be the tightest, and it
    // follows the track and the delta because they can change what a plaque needs.
    StatPlaque::Fit floor = StatPlaque::Fit::NONE;
    for (StatPlaque* compact : row) {
        floor = std::max(floor, compact->fit_step_needed());
    }
    for (StatPlaque* compact : row) {
        compact->set_fit_floor(floor);
    }
}

void hud(engine::Control& screen) {
    auto* strip = place(screen.make_child<Hud>(), {40, 420, 0, 0});
    strip->add_stat("health", "Health", "icon_health", true);
    strip->add_stat("sanity", "Sanity", "icon_sanity", true);
    strip->add_stat("clues", "Clues", "icon_clue");
    strip->show_stat("health", 14, 20);
    strip->show_stat("sanity", 6, 24, true);
    strip->show_stat("clues", 2);
    // The track goes straight to the plaque, looked up by the id it was added under. 6 of 24 is
    // exactly 25%, and that mark is not counted as passed.
    strip->plaque("sanity")->show_track({75, 50, 25}, 2);

    auto* bare = place(screen.make_child<Hud>(2, false), {40, 540, 0, 0});
    bare->add_stat("gold", "Gold", "");
    bare->add_stat("deck", "Deck", "icon_madness");
    bare->add_stat("turn", "Turn", "");
    bare->show_stat("gold", 31);
    bare->show_stat("deck", 18);
    bare->show_stat("turn", 4);
}

void tooltips(engine::Control& screen) {
    auto* anchor = place(screen.make_child<engine::Control>("TooltipAnchor"), {560, 300, 120, 20});
    // One function makes the content and another, given the resulting size, chooses the place, so
    // the position can depend on how large the text came out.
    Tooltip* sections = Tooltip::detached(*anchor, [] {
        return Tooltip::section_view({{"Weak", "Deals 25% less damage for two turns."},
                                      {"Exhaust", ""},
                                      {"Madness", "Shuffled in when sanity crosses a threshold."}},
                                     300, 8, true);
    });
    // Subtracting the height puts the foot at 296, 4 above the anchor's top at 300: a tooltip 100
    // high starts at 196.
    sections->open_placed([](Vec2 size) { return Tooltip::Placement{{560, 296 - size.y}, Tooltip::Arrow::DOWN, 40}; });
    Tooltip* side = Tooltip::detached(
        *anchor, []() -> std::unique_ptr<engine::Control> { return Tooltip::words("Ends your turn."); });
    // Taking off half the height centres the tooltip on y 200, and the notch is put at that same
    // middle.
    side->open_placed([](Vec2 size) {
        return Tooltip::Placement{{900, 200 - size.y / 2}, Tooltip::Arrow::LEFT, size.y / 2};
    });
    Tooltip* below = Tooltip::detached(
        *anchor, []() -> std::unique_ptr<engine::Control> { return Tooltip::words("Costs one clue."); });
    below->open_placed([](Vec2) { return Tooltip::Placement{{900, 40}, Tooltip::Arrow::UP, 30}; });
    Tooltip* left = Tooltip::detached(
        *anchor, []() -> std::unique_ptr<engine::Control> { return Tooltip::words("Draws two cards."); });
    // Subtracting the width keeps the right edge at 1240, 40 short of the canvas edge, whatever
    // the words measure.
    left->open_placed([](Vec2 size) {
        return Tooltip::Placement{{1240 - size.x, 120}, Tooltip::Arrow::RIGHT, size.y / 2};
    });
}

void controls(engine::Control& screen) {
    // The page goes in before the controls that lie on it: they are its siblings, not its
    // children, and have to be drawn over it.
    auto* page = place(screen.add(std::make_unique<PaperPanel>(PaperPanel::Kind::PAGE)), {540, 320, 720, 290});
    (void)page;
    // The index counts from 0, so 1 chooses "Found".
    auto* tabs = place(screen.add(std::make_unique<ChoiceList>(std::vector<std::string>{"Seen", "Found", "Lore"}, 1)),
                       {570, 350, 0, 0});
    (void)tabs;
    auto* focused_tabs = place(
        screen.add(std::make_unique<ChoiceList>(std::vector<std::string>{"Bug", "Idea", "Story"})), {900, 350, 0, 0});
    (void)focused_tabs;

    const struct {
        const char* caption;
        bool on;
        bool focus;
    } toggles[] = {{"Reduce motion", false, false}, {"Send a screenshot", true, false}, {"Play music", true, true}};
    float y = 420;
    for (const auto& t : toggles) {
        auto* toggle = place(screen.add(std::make_unique<Toggle>(t.caption, t.on)), {570, y, 0, 0});
        if (t.focus) {
            // Focus belongs to one control at a time, so a single toggle asks for it. The gallery
            // test later moves it to the desk slider.
            toggle->grab_focus();
        }
        y += 50;
    }
    const double values[] = {0.0, 0.45, 1.0};
    y = 430;
    for (double value : values) {
        auto* slider = place(screen.add(std::make_unique<SurveySlider>()), {900, y, 320, 0});
        slider->set_custom_minimum_size({320, 0});
        slider->set_value(value);
        y += 50;
    }
    // On the desk.
    auto* desk_toggle = place(screen.add(std::make_unique<Toggle>("Ambience", true)), {300, 644, 0, 0});
    desk_toggle->set_on_desk(true);
    // The gallery test crops from 540 to 860 across and from 624 down, which leaves 20 to the
    // left, right and top of this slider.
    auto* desk_slider = place(screen.add(std::make_unique<SurveySlider>()), {560, 644, 280, 0});
    desk_slider->set_custom_minimum_size({280, 0});
    desk_slider->set_on_desk(true);
    desk_slider->set_value(0.7);
    desk_slider->set_name("DeskSlider");
}

}  // namespace

void build_piece_gallery(engine::Node& parent) {
    auto* screen = parent.make_child<engine::Control>("PieceGallery");
    screen->set_theme(UiTheme::build());
    screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    // The desk is the first child, so that what follows is drawn on top of it.
    screen->add(UiTheme::desk());
    plaques(*screen);
    hud(*screen);
    controls(*screen);
    tooltips(*screen);
}

}  // namespace quennor::testing
