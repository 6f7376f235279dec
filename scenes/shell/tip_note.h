#pragma once
// The pinned paper note that shows one first-time tip: a caption, the tip's title, its rule text and two
// buttons, in a narrow form (buttons under the text) or a wide form (buttons beside the titles), with a pin
// over its top-left corner. Only the buttons take presses and focus. And the dashed line from the note to
// the thing it explains.

#include <string>
#include <string_view>
#include <vector>

#include "engine/control.h"
#include "platform/signal.h"
#include "engine/vec2.h"

namespace quennor::engine {
class BoxContainer;
class Label;
class TextureRect;
}  // namespace quennor::engine

namespace quennor {

class CaptionButton;
class PaperPanel;

class TipNote final : public engine::Control {
public:
    static constexpr std::string_view CAPTION_WORDS = "First time";
    static constexpr std::string_view GOT_IT = "Got it";
    static constexpr std::string_view HOW_TO_PLAY = "How to play";
    static constexpr float WIDTH_STEP = 10.0f;

    TipNote();

    Signal<> got_it;
    Signal<> how_to_play;

    // The paper face's left plus right content margin.
    [[nodiscard]] float side_insets() const;
    // Both buttons side by side with their gap, plus the side insets.
    [[nodiscard]] float row_min_width() const;
    // How far the pin sticks out above and left of the note's corner.
    [[nodiscard]] float pin_overhang() const;
    // The narrow width for a rule text (never above "max_width"), and the wide width for a title and rule
    // text (0 when no wide form fits).
    [[nodiscard]] float fit_width(std::string_view rule) const;
    [[nodiscard]] float fit_wide_width(std::string_view title, std::string_view rule) const;
    // Fills and sizes the note in one form; answers its size.
    engine::Vec2 present(const std::string& title, const std::string& rule, float width, bool wide = false);
    [[nodiscard]] bool is_wide() const { return _wide; }
    // The entry look: fades in while sliding "enter_offset" into place; limited to 0 to 1.
    void set_progress(float progress);
    [[nodiscard]] float progress() const { return _progress; }
    [[nodiscard]] CaptionButton* how_to_play_button() const { return _how_to_play; }
    [[nodiscard]] CaptionButton* got_it_button() const { return _got_it; }
    [[nodiscard]] engine::BoxContainer* side_group() const { return _side; }
    [[nodiscard]] engine::BoxContainer* button_row() const { return _button_row; }
    [[nodiscard]] engine::Label* title_label() const { return _title; }
    [[nodiscard]] engine::Label* rule_label() const { return _rule; }
    [[nodiscard]] engine::Control* holder() const { return _holder; }

private:
    void move_buttons(engine::BoxContainer* into);

    engine::Control* _holder = nullptr;
    PaperPanel* _paper = nullptr;
    engine::BoxContainer* _side = nullptr;
    engine::Control* _rule_box = nullptr;
    engine::BoxContainer* _button_row = nullptr;
    engine::Label* _title = nullptr;
    engine::Label* _rule = nullptr;
    CaptionButton* _got_it = nullptr;
    CaptionButton* _how_to_play = nullptr;
    engine::TextureRect* _pin = nullptr;
    bool _wide = false;
    float _progress = 1.0f;
};

// Covers the layer; ignores presses and takes no focus.
class TipLeader final : public engine::Control {
public:
    TipLeader();
    // The note end then the subject end; fewer than two points hides the line.
    void set_points(const std::vector<engine::Vec2>& points);
    [[nodiscard]] bool has_points() const { return _set; }
    [[nodiscard]] engine::Vec2 from() const { return _from; }
    [[nodiscard]] engine::Vec2 to() const { return _to; }

protected:
    void draw(engine::Canvas& canvas) override;

private:
    engine::Vec2 _from;
    engine::Vec2 _to;
    bool _set = false;
};

}  // namespace quennor
