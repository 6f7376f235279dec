/*
 * Shows a small tilted stamp with a signed amount or a short text, and an optional icon before it.
 * The tab starts hidden; show_amount and show_text reveal it and clear hides it again. The tab
 * takes its minimum size from the stamp, and place_stamp then sets pivot, tilt and icon from the
 * stamp's laid-out size, again whenever the stamp is resized.
 */
#include "scenes/common/delta_tab.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <numbers>

#include "engine/texture_rect.h"
#include "platform/format.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/round_stamp.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_icons.h"

namespace quennor {

using engine::Side;
using engine::Vec2;

DeltaTab::DeltaTab(std::string kind) : engine::Control("DeltaTab"), _kind(std::move(kind)) {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    _stamp = make_child<RoundStamp>();
    _stamp->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    _icon = _stamp->make_child<engine::TextureRect>(nullptr, "Icon");
    _icon->set_mouse_filter(engine::PointerFilter::IGNORE);
    _icon->set_expand(true);
    _icon->set_stretch_mode(engine::StretchMode::KEEP_ASPECT_CENTERED);
    _icon->hide();
    _stamp->resized.connect(*this, [this] { place_stamp(); });
    hide();
}

// A number stored for this kind under the tilts token wins. Missing tokens, a missing kind or a
// value that is not a number all lead to the common tilt.
float DeltaTab::tilt_degrees() const {
    ThemeTokens* tokens = ThemeTokens::shared();
    const Json* tilts = tokens ? tokens->component("stamp/tilts") : nullptr;
    if (tilts && tilts->is_object()) {
        auto found = tilts->find(_kind);
        if (found != tilts->end() && found->is_number()) {
            return found->get<float>();
        }
    }
    return kit::measure("stamp/tilt_deg");
}

// Both anchors and offsets of each axis coincide, so the box is a single point and the tab grows
// left and down from it. pin(8, 4) puts its top right corner 8 left of the parent's right edge and
// 4 below its top.
void DeltaTab::pin(float right, float top) {
    set_anchor(Side::LEFT, 1.0f);
    set_anchor(Side::RIGHT, 1.0f);
    set_anchor(Side::TOP, 0.0f);
    set_anchor(Side::BOTTOM, 0.0f);
    set_offset(Side::LEFT, -right);
    set_offset(Side::RIGHT, -right);
    set_offset(Side::TOP, top);
    set_offset(Side::BOTTOM, top);
    set_h_grow_direction(engine::GrowDirection::BEGIN);
    set_v_grow_direction(engine::GrowDirection::END);
}

// Zero hides the tab; 3 shows "+3", and -3 shows the minus sign followed by "3" in another colour.
void DeltaTab::show_amount(int amount) {
    if (amount == 0) {
        clear();
    } else if (amount > 0) {
        show_text(format("+%d", amount), kit::colour("ink-900"));
    } else {
        // The magnitude of the most negative int does not fit an int.
        long long magnitude = -static_cast<long long>(amount);
        show_text(std::string(MINUS) + std::to_string(magnitude), kit::colour("rust-700"));
    }
}

void DeltaTab::show_text(const std::string& text, engine::Color colour, const std::string& icon) {
    bool with_icon = !icon.empty();
    float side = kit::measure("combat/pieces/pile_tab_icon");
    if (with_icon) {
        _icon->set_texture(UiIcons::texture(icon));
        _icon->set_material(UiIcons::tint_material(colour));
    }
    _icon->set_visible(with_icon);
    // Reserves room before the text for the icon and a small gap; without an icon the lead returns
    // to 0, clearing what an earlier call left.
    _stamp->set_lead(with_icon ? side + kit::spacing("space-1") / 2.0f : 0.0f);
    _stamp->set_tone(colour);
    _stamp->set_text(text);
    set_custom_minimum_size(_stamp->combined_minimum_size());
    show();
    // The layout has to run before place_stamp, which reads the stamp's size.
    update_layout();
    place_stamp();
}

void DeltaTab::clear() {
    hide();
    _stamp->set_text("");
    _icon->hide();
}

void DeltaTab::place_stamp() {
    Vec2 size = _stamp->size();
    // Turning about the centre keeps the stamp in place whatever its width. The tilt is in degrees
    // and the rotation in radians.
    _stamp->set_pivot(size / 2.0f);
    _stamp->set_rotation(tilt_degrees() * std::numbers::pi_v<float> / 180.0f);
    float side = kit::measure("combat/pieces/pile_tab_icon");
    // Centred vertically: a stamp 40 high with a 20 icon puts it at y 10.
    _icon->set_rect({kit::measure("stamp/padding_x"), (size.y - side) / 2.0f, side, side});
}

}  // namespace quennor
