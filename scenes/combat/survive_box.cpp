/*
 * Builds a paper panel with a caption, a title and a row of turn boxes, then keeps the title and
 * boxes in step with the fight through show_turns. Each box holds only its state and draws itself
 * from it, so a change of state needs a redraw. Boxes are added when a fight needs more and are
 * hidden, not removed, when it needs fewer. The panel starts hidden and no method here shows it,
 * so that is left to its owner.
 */
#include "scenes/combat/survive_box.h"

#include <algorithm>

#include "engine/box_container.h"
#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/label.h"
#include "platform/format.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_style_box.h"
#include "scenes/common/paper_texture.h"
#include "scenes/common/theme_builder.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

using engine::Color;
using engine::Vec2;

namespace {

float finale(std::string_view key) { return kit::measure("combat/finale/" + std::string(key)); }

// A size of 0 means the style's own size. Without a font in the style, the label keeps both its
// font and its size.
void use_style(engine::Label& label, std::string_view name, int size = 0) {
    const TypeStyle& style = kit::style(name);
    if (style.font) {
        int px = size > 0 ? size : style.size;
        label.add_theme_font_override("font", style.font->with_size(px));
        label.add_theme_font_size_override("font_size", px);
    }
}

// Moves every side in by the given amount. Callers pass half the stroke's width, so that a stroke
// centred on the rectangle stays inside the box.
engine::Rect2 shrunk(Vec2 size, float by) { return {{by, by}, {size.x - 2.0f * by, size.y - 2.0f * by}}; }

}  // namespace

SurviveBox::TurnBox::TurnBox() : engine::Control("TurnBox") {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    float side = kit::measure("combat/survive_box");
    set_custom_minimum_size({side, side});
    // Keeps the box at its own height in the middle of the row instead of stretching with it.
    set_v_size_flags(engine::size_flags::SHRINK_CENTER);
}

void SurviveBox::TurnBox::draw(engine::Canvas& canvas) {
    Vec2 s = size();
    Color ink = kit::colour("ink-900");
    if (state == TurnState::DONE) {
        canvas.draw_rect({{}, s}, ink);
        // The tick's corners are shares of the box's size, so it scales with the box: in one of 20
        // by 20 its lowest point is at (8.6, 13.6).
        canvas.draw_polyline({{0.27f * s.x, 0.52f * s.y}, {0.43f * s.x, 0.68f * s.y}, {0.74f * s.x, 0.33f * s.y}},
                             kit::semantic("surface.card"), finale("survive_tick_width"), true);
    } else if (state == TurnState::CURRENT) {
        // The edge is split into thirds: line, gap, line. With an edge of 6 each line is 2 wide;
        // the outer covers 0 to 2 from the side and the inner 4 to 6.
        float e = finale("survive_current_edge");
        float w = e / 3.0f;
        canvas.draw_rect(shrunk(s, w / 2.0f), ink, false, w);
        canvas.draw_rect(shrunk(s, e - w / 2.0f), ink, false, w);
        canvas.draw_circle(s / 2.0f, finale("survive_dot") / 2.0f, ink, true, 1.0f, true);
    } else {
        // A box whose state was never set is drawn like a future one too, as an empty optional
        // equals neither value tested above.
        float w = finale("survive_future_edge");
        canvas.draw_rect(shrunk(s, w / 2.0f), ink, false, w);
    }
}

SurviveBox::SurviveBox() : engine::PanelContainer("SurviveBox") {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    auto face = std::make_shared<PaperStyleBox>();
    face->fill = kit::semantic("surface.card");
    face->texture = PaperTexture::get_texture(PaperTexture::STOCK);
    face->rule_colour = kit::colour("ink-900");
    face->rule_width = static_cast<int>(kit::rule("hairline"));
    face->inner_colour = kit::colour("ink-900");
    face->inner_width = static_cast<int>(kit::rule("hairline"));
    int inset = static_cast<int>(finale("survive_outline_inset"));
    face->slice_margins = {2 * inset, 2 * inset, 2 * inset, 2 * inset};
    // Without shared tokens the panel simply has no shadow.
    if (ThemeTokens* tokens = ThemeTokens::shared()) {
        face->shadows = tokens->elevation("e-1");
    }
    Vec2 padding = kit::pair("combat/finale/survive_padding");
    face->set_content_margins(padding.x, padding.y, padding.x, padding.y);
    add_theme_stylebox_override("panel", face);

    auto* column = make_child<engine::VBoxContainer>("Column");
    column->set_separation(static_cast<int>(finale("survive_gap")));
    column->set_mouse_filter(engine::PointerFilter::IGNORE);
    _caption = column->make_child<engine::Label>(std::string(CAPTION), "Caption");
    _caption->set_theme_type_variation(ThemeBuilder::variation_name("caption"));
    _caption->set_uppercase(true);
    _caption->add_theme_color_override("font_color", kit::colour("sepia-700"));
    use_style(*_caption, "caption");
    _title = column->make_child<engine::Label>("", "Title");
    _title->add_theme_color_override("font_color", kit::semantic("text.primary"));
    use_style(*_title, "title");
    _row = column->make_child<engine::HBoxContainer>("Boxes");
    _row->set_separation(static_cast<int>(finale("survive_box_gap")));
    _row->set_mouse_filter(engine::PointerFilter::IGNORE);
    hide();
}

void SurviveBox::show_turns(int turn, int total) {
    // The inner max keeps the upper bound from falling below 1, which std::clamp requires. Turn 7
    // of 5 becomes 5: four boxes done and the fifth current.
    int current = std::clamp(turn, 1, std::max(total, 1));
    _title->set_text(format(TITLE, current, total));
    set_accessible_name(format(ACCESSIBLE, CAPTION, current, total));
    // The row only ever grows. After a fight of 6 turns, one of 4 reuses the first four boxes and
    // hides the other two.
    while (static_cast<int>(_boxes.size()) < total) {
        _boxes.push_back(_row->make_child<TurnBox>());
    }
    for (std::size_t i = 0; i < _boxes.size(); ++i) {
        int n = static_cast<int>(i) + 1;
        TurnBox* box = _boxes[i];
        box->set_visible(n <= total);
        box->state = n < current ? TurnState::DONE : n == current ? TurnState::CURRENT : TurnState::FUTURE;
        box->redraw();
    }
    // The title's length and the number of visible boxes may both have changed the room the panel
    // needs.
    update_minimum_size();
}

void SurviveBox::set_caption_px(int px) {
    // Passing 0 on to use_style would bring back the style's own size; the test leaves the caption
    // at its last size instead.
    if (px > 0) {
        use_style(*_caption, "caption", px);
    }
}

std::string SurviveBox::title_words() const { return _title->text(); }

// Goes by the visibility set in show_turns, so boxes kept from a longer fight are left out here
// and in box_states.
std::vector<SurviveBox::TurnBox*> SurviveBox::shown_boxes() const {
    std::vector<TurnBox*> shown;
    std::copy_if(_boxes.begin(), _boxes.end(), std::back_inserter(shown),
                 [](TurnBox* box) { return box->is_visible(); });
    return shown;
}

std::vector<std::string> SurviveBox::box_states() const {
    std::vector<std::string> names;
    for (TurnBox* box : shown_boxes()) {
        names.emplace_back(box->state == TurnState::DONE      ? "done"
                           : box->state == TurnState::CURRENT ? "current"
                                                              : "future");
    }
    return names;
}

}  // namespace quennor
