/*
 * Builds the round energy seal once and then only rewrites its texts. The constructor makes the
 * icon, the two number labels and the delta tab as child nodes and keeps pointers to the labels
 * and the tab, which the show, clear and text methods go through. The disc, its shadows and its
 * rings are not nodes: draw paints them from the current size and from measures and colours looked
 * up in the kit on each call.
 */
#include "scenes/combat/energy_seal.h"

#include <algorithm>
#include <cmath>

#include "engine/box_container.h"
#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/label.h"
#include "engine/texture_rect.h"
#include "platform/format.h"
#include "scenes/common/delta_tab.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/theme_builder.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_icons.h"

namespace quennor {

using engine::Vec2;

namespace {

constexpr int BOLD_WEIGHT = 700;

float seal_piece(std::string_view key) { return kit::measure("combat/pieces/" + std::string(key)); }

// A null font leaves the label as it is. The size override is taken from the font itself, so
// callers choose the size with with_size.
void seal_use_font(engine::Label& label, const std::shared_ptr<engine::Font>& font) {
    if (font) {
        label.add_theme_font_override("font", font);
        label.add_theme_font_size_override("font_size", font->size());
    }
}

// The circle as a closed polyline of a number of pieces.
std::vector<Vec2> ring(Vec2 centre, float radius, int pieces) {
    // Both ends are included, so the list has one point more than pieces, and the last repeats the
    // first to close the line. With 96 pieces the step is 3.75 degrees and there are 97 points.
    std::vector<Vec2> points;
    for (int i = 0; i <= pieces; ++i) {
        float a = static_cast<float>(i) * 2.0f * static_cast<float>(M_PI) / static_cast<float>(pieces);
        points.push_back(centre + Vec2{radius * std::cos(a), radius * std::sin(a)});
    }
    return points;
}

}  // namespace

EnergySeal::EnergySeal() : engine::Control("EnergySeal") {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    float side = kit::measure("combat/seal_size");
    set_custom_minimum_size({side, side});
    set_size({side, side});

    auto* column = make_child<engine::VBoxContainer>("Column");
    column->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    column->set_alignment(engine::BoxAlignment::CENTER);
    column->set_separation(0);
    column->set_mouse_filter(engine::PointerFilter::IGNORE);
    auto* icon = column->make_child<engine::TextureRect>(UiIcons::texture("icon_energy"), "Icon");
    icon->set_expand(true);
    icon->set_stretch_mode(engine::StretchMode::KEEP_ASPECT_CENTERED);
    icon->set_custom_minimum_size({seal_piece("seal_icon"), seal_piece("seal_icon")});
    icon->set_h_size_flags(engine::size_flags::SHRINK_CENTER);
    icon->set_material(UiIcons::tint_material(kit::colour("paper-50")));
    auto* row = column->make_child<engine::HBoxContainer>("Numbers");
    row->set_alignment(engine::BoxAlignment::CENTER);
    row->set_separation(0);
    row->set_mouse_filter(engine::PointerFilter::IGNORE);

    ThemeTokens* tokens = ThemeTokens::shared();
    // Tabular figures share one width, so the number does not shift sideways as its digits change.
    // Without tokens the font stays null and both labels keep their default one.
    auto bold = tokens ? ThemeBuilder::tabular_figures(tokens->font("body", BOLD_WEIGHT)) : nullptr;
    _energy = row->make_child<engine::Label>("", "Energy");
    seal_use_font(*_energy, bold ? bold->with_size(static_cast<int>(seal_piece("seal_numeral_px"))) : nullptr);
    _energy->add_theme_color_override("font_color", kit::colour("paper-50"));
    _maximum = row->make_child<engine::Label>("", "Maximum");
    seal_use_font(*_maximum, bold ? bold->with_size(static_cast<int>(seal_piece("seal_max_px"))) : nullptr);
    _maximum->add_theme_color_override("font_color", kit::colour("sepia-300"));
    _maximum->set_v_size_flags(engine::size_flags::SHRINK_END);

    _tab = make_child<DeltaTab>("energy");
    Vec2 offsets = kit::pair("stamp/offsets/energy");
    _tab->pin(offsets.x, offsets.y);
}

void EnergySeal::show_energy(int energy, int maximum) {
    _energy->set_text(std::to_string(energy));
    // The slash belongs to this label: a maximum of 3 is written, and read back by maximum_text,
    // as "/3".
    _maximum->set_text(format(MAXIMUM, maximum));
}

void EnergySeal::show_delta(int amount) { _tab->show_amount(amount); }

void EnergySeal::clear_delta() { _tab->clear(); }

std::string EnergySeal::energy_text() const { return _energy->text(); }

std::string EnergySeal::maximum_text() const { return _maximum->text(); }

void EnergySeal::draw(engine::Canvas& canvas) {
    Vec2 c = size() / 2.0f;
    // The shorter side sets the radius, so the disc stays round and inside the control when the
    // size is not square.
    float r = std::min(size().x, size().y) / 2.0f;
    if (ThemeTokens* tokens = ThemeTokens::shared()) {
        // The shadows are painted first so that the disc covers their middles. Each one reaches
        // past the disc by a quarter of its blur, at half its alpha: a blur of 8 adds 2 to the
        // radius.
        for (const Shadow& shadow : tokens->elevation("e-1")) {
            canvas.draw_circle(c + shadow.offset, r + static_cast<float>(shadow.blur) / 4.0f,
                               shadow.colour.with_alpha(shadow.colour.a / 2.0f), true);
        }
    }
    float hairline = kit::rule("hairline");
    engine::Color ink = kit::colour("ink-900");
    // A stroke is centred on its path, so half the hairline is added to keep the gap exact. With
    // radius 40, offset 2 and hairline 1 the path runs at 42.5 and the ink covers 42 to 43.
    canvas.draw_polyline(ring(c, r + seal_piece("seal_outline_offset") + hairline / 2.0f, RING_SEGMENTS), ink, hairline,
                         true);
    canvas.draw_circle(c, r, ink, true, 1.0f, true);
    float edge = seal_piece("seal_edge");
    // Half the edge is taken off so that the band ends on the rim: radius 40 and edge 4 give a
    // path at 38, covering 36 to 40. It has to follow the disc, which would paint over it.
    canvas.draw_polyline(ring(c, r - edge / 2.0f, RING_SEGMENTS), kit::colour("paper-50"), edge, true);
}

}  // namespace quennor
