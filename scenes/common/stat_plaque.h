#pragma once
// One number of the run on a paper ticket: an ink seal with the stat's icon, the value in equal-width
// figures, "/max" in smaller ones and the caption in small capitals. A low value turns the plaque rust with
// a low tag, a marker and a slowly pulsing wash. It may carry the madness track and a delta tab. It reserves
// the width of its widest content, so it does not jump when a digit is added or it turns low. The compact
// form has a fixed width and squeezes itself step by step until it fits.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/panel_container.h"
#include "platform/signal.h"

namespace quennor::engine {
class BoxContainer;
class Font;
class Label;
}  // namespace quennor::engine

namespace quennor {

class DeltaTab;
class DrawnControl;
class InkSeal;
class MadnessTrack;
class PaperTicketStyleBox;

class StatPlaque : public engine::PanelContainer {
public:
    static constexpr int NO_MAXIMUM = -1;
    static constexpr int MIN_DIGITS = 2;
    static constexpr std::string_view LOW_WORD = "low";

    // The squeezing steps of the compact form; each keeps the squeezes before it.
    enum class Fit { NONE, NARROW_GAP, TIGHT_CAPTION, NARROW_PADDING, SMALL_SEAL };

    StatPlaque();
    ~StatPlaque() override;

    void show_stat(int value, int maximum, const std::string& caption, const std::string& icon, bool low = false);
    // The widest the normal form may be (0: no limit).
    void limit_width(float width);
    [[nodiscard]] float width_limit() const { return _limit; }
    void show_track(const std::vector<int>& thresholds_percent, int madness_marks);
    void set_track_beside(bool on);
    // Once only: the compact form of exactly that width, with captions of that pixel size.
    void set_compact(float width, int caption_px);
    [[nodiscard]] bool is_compact() const { return _compact; }
    [[nodiscard]] Fit fit_step_needed() const { return _fit_needed; }
    [[nodiscard]] Fit fit_step_applied() const { return _fit_applied; }
    void set_fit_floor(Fit step);
    void show_delta(int amount);

    // Reserves room for the low look even while the value is not low.
    bool can_be_low = false;

    [[nodiscard]] const std::string& value_text() const { return _value_text; }
    [[nodiscard]] const std::string& maximum_text() const { return _maximum_text; }
    // The caption as drawn (upper case).
    [[nodiscard]] std::string caption_text() const;
    [[nodiscard]] bool is_low() const { return _low; }
    [[nodiscard]] const std::string& piece_id() const { return _piece_id; }
    [[nodiscard]] double pulse_clock() const { return _pulse_clock; }
    [[nodiscard]] int digits_reserved() const { return _digits; }
    [[nodiscard]] bool is_pulsing() const { return is_processing(); }
    // The width the value's figures and the maximum reserve.
    [[nodiscard]] float value_width() const;
    [[nodiscard]] float maximum_width() const;
    [[nodiscard]] MadnessTrack* track() const { return _track; }
    [[nodiscard]] DeltaTab* delta_tab() const { return _delta; }
    [[nodiscard]] engine::PanelContainer* low_tag() const { return _tag; }
    [[nodiscard]] DrawnControl* wash() const { return _wash; }
    [[nodiscard]] InkSeal* seal() const { return _seal; }

    void process(double delta_seconds) override;
    void notification(engine::Notification what) override;

protected:
    void on_resized() override;

private:
    struct Fonts;
    void set_margins(float left, float top, float right, float bottom);
    void reserve();
    // Reserves the value's, the maximum's and the marker's room; gives the figures' width.
    float reserve_figures(float value);
    void reserve_normal();
    void reserve_compact();
    void apply_step(Fit step);
    void apply_look();
    void place_overlay();
    void update_pulse();
    void build_tag();
    [[nodiscard]] float caption_width(std::string_view words) const;
    [[nodiscard]] float widest(float figures, float caption) const;
    [[nodiscard]] std::shared_ptr<engine::Font> caption_font() const;
    [[nodiscard]] float marker_width() const;

    std::shared_ptr<PaperTicketStyleBox> _ticket;
    std::unique_ptr<Fonts> _fonts;
    engine::BoxContainer* _column = nullptr;
    engine::BoxContainer* _row = nullptr;
    engine::BoxContainer* _words = nullptr;
    engine::BoxContainer* _figures = nullptr;
    InkSeal* _seal = nullptr;
    engine::Label* _value = nullptr;
    engine::Label* _maximum = nullptr;
    DrawnControl* _marker = nullptr;
    engine::Label* _caption = nullptr;
    MadnessTrack* _track = nullptr;
    engine::Control* _overlay = nullptr;
    DrawnControl* _wash = nullptr;
    engine::PanelContainer* _tag = nullptr;
    DrawnControl* _tag_glyph = nullptr;
    engine::Label* _tag_words = nullptr;
    DeltaTab* _delta = nullptr;

    std::string _value_text;
    std::string _maximum_text;
    std::string _caption_word;
    std::string _icon;
    bool _low = false;
    std::string _piece_id = "plaque";
    double _pulse_clock = 0.0;
    // The pulse clock when the wash was last drawn anew.
    double _pulse_drawn_at = 0.0;
    float _limit = 0.0f;
    bool _short_low = false;
    int _digits = MIN_DIGITS;
    bool _has_maximum = false;
    bool _compact = false;
    float _compact_width = 0.0f;
    int _compact_caption_px = 0;
    Fit _fit_applied = Fit::NONE;
    Fit _fit_needed = Fit::NONE;
    Fit _fit_floor = Fit::NONE;
    bool _track_beside = false;
    bool _tight_caption = false;
    Connection _motion_listener;
};

}  // namespace quennor
