/*
 * Builds a PaperStyleBox for one of three kinds of sheet from the theme tokens and installs it as
 * the panel's background. make_style reads the slice margins first, since they also serve as the
 * content margins unless the kind replaces them, and then sets the fields in which the kind
 * differs from the box's defaults. The placing methods reduce a position to anchors, offsets and
 * grow directions.
 */
#include "scenes/common/paper_panel.h"

#include <nlohmann/json.hpp>

#include "scenes/common/paper_texture.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

using engine::Side;

PaperPanel::PaperPanel(Kind kind) : engine::PanelContainer("PaperPanel"), _kind(kind), _style(make_style(kind)) {
    add_theme_stylebox_override("panel", _style);
}

std::shared_ptr<PaperStyleBox> PaperPanel::make_style(Kind kind, ThemeTokens* tokens) {
    auto style = std::make_shared<PaperStyleBox>();
    if (!tokens) {
        tokens = ThemeTokens::shared();
    }
    // With no tokens at all the box keeps its own defaults: a white sheet with a black rule of
    // width 1 and no texture.
    if (!tokens) {
        return style;
    }
    // The enum value is the index, so TOKEN_NAMES must stay in the order of Kind.
    std::string token = std::string(TOKEN_NAMES[static_cast<std::size_t>(kind)]);
    const Json* entry = tokens->value("panels_9slice/" + token);
    std::array<int, 4> margins{0, 0, 0, 0};
    // The four margins are left, top, right and bottom. A wrong shape is reported and leaves them
    // all at 0, and the rest of the look is still built.
    if (entry && entry->is_object() && entry->contains("margins") && (*entry)["margins"].is_array() &&
        (*entry)["margins"].size() == 4) {
        for (std::size_t i = 0; i < 4; ++i) {
            margins[i] = ThemeTokens::whole((*entry)["margins"][i]);
        }
    } else {
        ThemeTokens::report_malformed("panels_9slice/" + token + "/margins");
    }
    style->slice_margins = margins;
    std::array<float, 4> content{static_cast<float>(margins[0]), static_cast<float>(margins[1]),
                                 static_cast<float>(margins[2]), static_cast<float>(margins[3])};
    int hairline = tokens->rule_width("hairline");
    switch (kind) {
        case Kind::PAGE: {
            style->fill = tokens->semantic("surface.page");
            style->texture = PaperTexture::get_texture(PaperTexture::PAGE);
            style->rule_colour = tokens->colour("ink-900");
            style->rule_width = hairline;
            style->inner_colour = tokens->colour("ink-900");
            style->inner_width = hairline;
            style->shadows = tokens->elevation("e-1");
            // A page takes one padding for all four sides in place of the slice margins. When the
            // token is missing the padding is 0; it does not fall back to the margins.
            float padding = 0.0f;
            if (entry && entry->is_object() && entry->contains("content_padding")) {
                padding = static_cast<float>(ThemeTokens::whole((*entry)["content_padding"]));
            } else {
                ThemeTokens::report_malformed("panels_9slice/" + token + "/content_padding");
            }
            content = {padding, padding, padding, padding};
            break;
        }
        // A slip sets no inner frame and no shadows, and its text keeps the slice margins as
        // distance from the edge.
        case Kind::SLIP:
            style->fill = tokens->semantic("surface.pressed");
            style->texture = PaperTexture::get_texture(PaperTexture::AGED);
            style->rule_colour = tokens->colour("ink-900");
            style->rule_width = hairline;
            style->torn_foot = true;
            break;
        // No texture is set, so the blotter is drawn as a flat fill.
        case Kind::BLOTTER:
            style->fill = tokens->semantic("surface.blotter");
            style->rule_colour = tokens->colour("sepia-300");
            style->rule_width = hairline;
            style->inner_colour = tokens->colour("sepia-700");
            style->inner_width = hairline;
            break;
    }
    style->set_content_margins(content[0], content[1], content[2], content[3]);
    return style;
}

float PaperPanel::top_margin() {
    ThemeTokens* tokens = ThemeTokens::shared();
    const Json* margin = tokens ? tokens->value("screen_margin") : nullptr;
    return margin && margin->is_number() ? margin->get<float>() : 0.0f;
}

// For a rectangle at (100, 50) that is 600 wide, a top_px of 20 pins the panel at x = 400, y = 70.
void PaperPanel::place_top(const engine::Rect2& parent_rect, float top_px) {
    pin_top(parent_rect.center().x, parent_rect.position.y + top_px, engine::GrowDirection::BOTH);
}

// All anchors go to 0 and opposite offsets are set equal, which leaves a point at (x, top); the
// grow directions then decide where the panel's size extends. A panel 200 wide pinned at x = 400
// covers 300 to 500 with BOTH and 400 to 600 with END.
void PaperPanel::pin_top(float x, float top, engine::GrowDirection horizontal) {
    for (Side side : {Side::LEFT, Side::TOP, Side::RIGHT, Side::BOTTOM}) {
        set_anchor(side, 0.0f);
    }
    set_h_grow_direction(horizontal);
    set_v_grow_direction(engine::GrowDirection::END);
    set_offset(Side::LEFT, x);
    set_offset(Side::RIGHT, x);
    set_offset(Side::TOP, top);
    set_offset(Side::BOTTOM, top);
}

}  // namespace quennor
