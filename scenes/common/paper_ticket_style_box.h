#pragma once
// A small paper ticket as a control's background: slightly tilted paper with a soft lift shadow, a wash
// along the edge, foxing spots, a highlight patch, faint scan lines, an inner rule and a border, optionally
// a folded corner, a hatch and a dashed edge for a waiting or disabled look. Every measure comes from the
// theme token component "ticket"; for_piece gives each kind of piece its own stable pattern and tilt.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/style_box.h"

namespace quennor {

class PaperTicketStyleBox final : public engine::StyleBox {
public:
    static constexpr int PATTERNS = 4;
    static constexpr int HIGHLIGHT_COLUMNS = 12;
    static constexpr int HIGHLIGHT_ROWS = 8;

    // Pattern and tilt from the stable hash of the piece id.
    [[nodiscard]] static std::shared_ptr<PaperTicketStyleBox> for_piece(std::string_view piece_id);

    void draw(engine::Canvas& canvas, const engine::Rect2& rect) const override;
    [[nodiscard]] std::shared_ptr<engine::StyleBox> clone() const override {
        return std::make_shared<PaperTicketStyleBox>(*this);
    }

    [[nodiscard]] float tilt_deg() const { return _tilt_deg; }
    // Clamped to plus or minus the token "ticket/tilt_max_deg".
    void set_tilt_deg(float degrees);
    // The outline of a rectangle: four corners, the top-right one cut off with a dog-ear.
    [[nodiscard]] std::vector<engine::Vec2> outline(const engine::Rect2& rect) const;

    int pattern = 0;
    bool dog_ear = false;
    bool hatch = false;
    bool dashed_edge = false;
    std::string tone_name;
    bool flat = false;

private:
    float _tilt_deg = 0.0f;
};

}  // namespace quennor
