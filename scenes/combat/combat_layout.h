#pragma once
// The fight table's geometry for one screen width: where every fixed piece of the fight screen stands, the
// pose of each card of the hand fan, and the ordered searches that find a clear place for the slips, the
// pattern slips, the turn ledger, the play label and a hand card's keyword tooltip. A value: every answer is
// a pure function of the tokens read by the constructor, the width and the arguments. All rectangles are in
// the fight screen's coordinates; a height of 0 leaves the height to the piece's own content.

#include <functional>
#include <utility>
#include <vector>

#include "engine/rect2.h"
#include "engine/vec2.h"
#include "engine/window.h"
#include "scenes/common/tooltip.h"

namespace quennor {

class ThemeTokens;

class CombatLayout {
public:
    static constexpr int HAND_Z_BASE = 5;
    static constexpr int LIFTED_Z = 60;
    static constexpr int OVER_HAND_Z = HAND_Z_BASE + 7;

    struct CardPose {
        engine::Vec2 position;
        float rotation_deg = 0.0f;
        int z = 0;
    };
    struct LabelPlace {
        engine::Vec2 position;
        bool bare = false;
        float width = 0.0f;
        bool chip = false;
    };
    struct SlipPlace {
        engine::Vec2 position;
        bool fits = false;
    };
    struct LedgerPlace {
        engine::Vec2 position;
        bool right_of = false;
    };
    using Rects = std::vector<engine::Rect2>;
    // The size a label takes when wrapped to a width.
    using WrapProbe = std::function<engine::Vec2(float width)>;

    // A height below the design canvas's counts as the design height.
    CombatLayout(const ThemeTokens& tokens, float screen_width,
                 float screen_height = engine::Window::DESIGN_SIZE.y);

    float width = 0.0f;
    // The screen's height, the design height at least.
    float height = 0.0f;
    bool wide = false;
    int caption_px = 0;
    float plaque_width = 0.0f;

    [[nodiscard]] engine::Rect2 plaque_rect(int index) const;
    [[nodiscard]] engine::Rect2 status_row_rect() const;
    [[nodiscard]] engine::Rect2 pocket_rect() const;
    [[nodiscard]] engine::Rect2 location_rect() const;
    [[nodiscard]] engine::Rect2 seal_rect() const;
    [[nodiscard]] engine::Rect2 energy_caption_rect() const;
    [[nodiscard]] engine::Rect2 draw_rect() const;
    [[nodiscard]] engine::Rect2 discard_rect() const;
    [[nodiscard]] engine::Rect2 exhaust_rect() const;
    [[nodiscard]] engine::Rect2 end_turn_rect() const;
    [[nodiscard]] engine::Rect2 warning_rect() const;
    [[nodiscard]] engine::Rect2 survive_rect() const;
    [[nodiscard]] engine::Rect2 narration_rect(float enemy_x) const;
    [[nodiscard]] engine::Rect2 reward_rect() const;

    // (left x, right x).
    [[nodiscard]] std::pair<float, float> enemy_area() const;
    [[nodiscard]] std::pair<float, float> hand_span() const;
    [[nodiscard]] float play_line_y() const { return _play_line_top; }
    [[nodiscard]] engine::Vec2 play_label_pos() const;
    [[nodiscard]] float ledger_width() const { return _ledger_width; }

    [[nodiscard]] Rects enemy_rects_for(const std::vector<bool>& small, bool anchor_right) const;
    [[nodiscard]] Rects enemy_rects(int count, bool anchor_right) const;

    [[nodiscard]] CardPose card_pose(int index, int count, bool lifted) const;

    [[nodiscard]] LabelPlace play_label_position(engine::Vec2 label_size, const Rects& mounts,
                                                 const WrapProbe& wrapped = {}, engine::Vec2 paper_size = {},
                                                 engine::Vec2 chip_size = {}) const;
    [[nodiscard]] SlipPlace slip_position(engine::Vec2 slip_size, float turn_deg, const engine::Rect2& target,
                                          const Rects& mounts, const Rects& lifted) const;
    [[nodiscard]] SlipPlace pattern_slip_position(engine::Vec2 slip_size, float turn_deg, const engine::Rect2& mount,
                                                  const Rects& mounts, const Rects& avoid = {}) const;
    [[nodiscard]] LedgerPlace ledger_position(engine::Vec2 ledger_size, float turn_deg, const engine::Rect2& acting,
                                              const Rects& mounts, const Rects& avoid = {}) const;
    [[nodiscard]] Tooltip::Placement card_tooltip_position(const engine::Rect2& card, engine::Vec2 tooltip_size) const;

    // The upright box round the rectangle turned by the angle about its centre.
    [[nodiscard]] static engine::Rect2 drawn_bounds(const engine::Rect2& rect, float turn_deg);

private:
    [[nodiscard]] float column_width() const { return 2.0f * plaque_width + _plaque_gap; }
    [[nodiscard]] float end_turn_x() const { return width - _margin - _end_turn_width; }
    [[nodiscard]] bool clear_for_label(const engine::Rect2& rect, const Rects& mounts) const;
    [[nodiscard]] bool clear_for_slip(const engine::Rect2& rect, float turn_deg, float left_limit, const Rects& mounts,
                                      const Rects& lifted) const;

    float _margin = 0.0f;
    // How far right of the span's left end the fan starts on a canvas wider than the design's.
    float _fan_shift = 0.0f;
    engine::Vec2 _card_size;
    float _end_turn_height = 0.0f;
    float _clear_of_hand = 0.0f;
    float _caption_line = 0.0f;
    float _bracket_reach = 0.0f;
    float _body_line = 0.0f;

    float _enemy_gap = 0.0f;
    float _draw_width = 0.0f;
    float _end_turn_width = 0.0f;
    float _ledger_width = 0.0f;

    float _plaque_gap = 0.0f;
    float _plaque_row_pitch = 0.0f;
    float _plaque_height = 0.0f;
    float _status_row_top = 0.0f;
    float _status_chip_height = 0.0f;
    float _pocket_top = 0.0f;
    float _pocket_height = 0.0f;
    float _location_top = 0.0f;
    float _location_height = 0.0f;
    float _enemy_area_gap = 0.0f;
    float _right_column = 0.0f;
    float _right_column_gap = 0.0f;
    float _enemy_width = 0.0f;
    float _enemy_height = 0.0f;
    float _summoned_height = 0.0f;
    float _summoned_row_gap = 0.0f;
    float _enemy_chips_top = 0.0f;
    float _hand_gap_left = 0.0f;
    float _hand_step_max = 0.0f;
    float _hand_lift_top = 0.0f;
    float _hand_top = 0.0f;
    float _hand_curve = 0.0f;
    float _hand_tilt_deg = 0.0f;
    float _seal_size = 0.0f;
    float _seal_top = 0.0f;
    float _energy_caption_top = 0.0f;
    float _piles_top = 0.0f;
    float _pile_height = 0.0f;
    float _pile_gap = 0.0f;
    float _end_turn_top = 0.0f;
    float _warning_top = 0.0f;
    float _play_line_top = 0.0f;
    float _play_label_top = 0.0f;
    float _hint_gap = 0.0f;
    float _hint_top = 0.0f;
    float _ledger_left_gap = 0.0f;
    float _ledger_top = 0.0f;
    float _narration_top = 0.0f;
    float _narration_gap = 0.0f;
    float _survive_top = 0.0f;
    float _survive_width = 0.0f;
    float _reward_top = 0.0f;
    engine::Vec2 _reward_size;
    float _tip_card_gap = 0.0f;
    float _tip_arrow = 0.0f;
    float _tip_card_top = 0.0f;
    float _tip_arrow_inset = 0.0f;
};

}  // namespace quennor
