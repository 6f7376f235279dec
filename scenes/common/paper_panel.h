#pragma once
// A panel container on a sheet of paper: its background is its own PaperStyleBox of one of three kinds
// (page, slip, blotter), made once from the theme tokens in place of the theme's flat panel look.

#include <array>
#include <memory>
#include <string_view>

#include "engine/control.h"
#include "engine/panel_container.h"
#include "scenes/common/paper_style_box.h"

namespace quennor {

class ThemeTokens;

class PaperPanel : public engine::PanelContainer {
public:
    enum class Kind { PAGE, SLIP, BLOTTER };
    static constexpr std::array<std::string_view, 3> TOKEN_NAMES{"panel.page", "panel.slip", "panel.blotter"};

    explicit PaperPanel(Kind kind = Kind::PAGE);

    [[nodiscard]] Kind kind() const { return _kind; }
    [[nodiscard]] const std::shared_ptr<PaperStyleBox>& style() const { return _style; }

    // A new paper look of a kind, for pieces that need it without a panel (the shared tokens when null).
    [[nodiscard]] static std::shared_ptr<PaperStyleBox> make_style(Kind kind, ThemeTokens* tokens = nullptr);
    // The token "screen_margin": the distance between a page and the top of the screen.
    [[nodiscard]] static float top_margin();

    // Horizontally centred on the rectangle, its top top_px below the rectangle's top.
    void place_top(const engine::Rect2& parent_rect, float top_px);
    // Its top edge at (x, top), growing downward and horizontally as asked: BOTH centres on x, END starts
    // at x, BEGIN ends at x.
    void pin_top(float x, float top, engine::GrowDirection horizontal);

private:
    Kind _kind;
    std::shared_ptr<PaperStyleBox> _style;
};

}  // namespace quennor
