/*
 * Stretches and themes the screen, then adds the desk and after it the margin container, so that
 * what the caller puts into the returned container stands over the desk.
 */
#include "scenes/shell/desk_page.h"

#include "engine/color_rect.h"
#include "engine/margin_container.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/ui_theme.h"

namespace quennor::desk_page {

engine::MarginContainer* lay_out(engine::Control& screen, engine::PointerFilter pointer) {
    screen.set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    screen.set_theme(UiTheme::build());
    screen.add(UiTheme::desk())->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    // The side constants are set as ints, so a fraction in the margin is dropped, not rounded.
    const auto margin = static_cast<int>(PaperPanel::top_margin());
    auto* margins = screen.make_child<engine::MarginContainer>("Margins");
    margins->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    margins->set_mouse_filter(pointer);
    for (const char* side : {"margin_left", "margin_top", "margin_right", "margin_bottom"}) {
        margins->add_theme_constant_override(side, margin);
    }
    return margins;
}

}  // namespace quennor::desk_page
