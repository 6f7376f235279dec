#pragma once
// One card of the investigation row, drawn in code from its content record: each shown type has its own
// silhouette, paper, edge, frame and art-window pattern (clue, item tag, whisper, horror, sealed hidden
// card; an illusion takes the look it wears). It fits its title, value box and text, lifts itself while
// selected, shows brackets, the target outline and four markers (cold, key, summoned, studied) with their
// explanations, and turns taps, long presses, rests and drags into signals. The investigation screen owns
// one per row card and sets its members on every refresh; the view holds no game state of its own.

#include <any>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/control.h"
#include "engine/rect2.h"
#include "engine/vec2.h"
#include "platform/json.h"
#include "platform/signal.h"

namespace quennor::engine {
class Canvas;
class Font;
class Label;
class PanelContainer;
class TextureRect;
}  // namespace quennor::engine

namespace quennor {

class CardArt;
class CardDatabase;
class DrawnControl;
class HorrorStudyData;
class LocationCardData;
class PressDetector;
class Tooltip;

class LocationCardView : public engine::Control {
public:
    enum class Marker { COLD, KEY, SUMMONED, STUDIED };
    enum class Edge { HAIRLINE, DOTTED, HEAVY, NONE };
    enum class Frame { DOUBLE, SINGLE, TAG, DASHED, NONE };
    enum class Pattern { NONE, GRID, HATCH };

    // Face, in unscaled card units; alphas from 0 to 1.
    static constexpr float GRID_ALPHA = 0.22f;
    static constexpr float HATCH_ALPHA = 0.14f;
    struct Hatching {
        float alpha;
        float spacing;
        bool rising;
    };
    static constexpr std::array<Hatching, 2> RUBBING{{{0.28f, 5.0f, true}, {0.12f, 9.0f, false}}};
    static constexpr engine::Vec2 FADE_ALPHAS{0.15f, 0.75f};  // top, bottom
    static constexpr engine::Vec2 DOT{3.0f, 3.0f};
    static constexpr engine::Vec2 WINDOW_DOT{1.5f, 2.5f};
    static constexpr float BADGE_ICON = 26.0f;
    static constexpr float VALUE_ICON = 22.0f;
    static constexpr float VALUE_ICON_SMALL = 18.0f;
    static constexpr float SEAL_ICON = 60.0f;
    static constexpr engine::Vec2 VALUE_PADDING{4.0f, 8.0f};  // left, right
    static constexpr float VALUE_GAP = 2.0f;
    // The most lines of a title: two in the header's height, a third in the room above the art.
    static constexpr int TITLE_MAX_LINES = 3;
    static constexpr int TITLE_SIZE = 24;
    static constexpr int VALUE_SIZE = 22;
    static constexpr int HIDDEN_WORD_SIZE = 26;
    static constexpr float TARGET_OUTSET = 6.0f;

    // Markers.
    static constexpr float MARK_ICON = 24.0f;
    static constexpr float KEY_ICON = 22.0f;
    static constexpr engine::Vec2 SLIP_PADDING{8.0f, 4.0f};   // left and right, top and bottom
    static constexpr engine::Vec2 STAMP_PADDING{12.0f, 4.0f};
    static constexpr float STAMP_ALPHA = 0.82f;
    static constexpr int STAMP_WORD_SIZE = 26;
    static constexpr float CLIP_WIDTH = 2.2f;
    static constexpr float PREVIEW_SIZE = 140.0f;
    static constexpr float PREVIEW_ALPHA = 0.85f;

    LocationCardView();
    ~LocationCardView() override;

    // The card's position in the row: sent in the signals and the drag payload.
    int index = -1;
    // The card may be dragged onto the Pocket.
    bool draggable = false;
    // The season's horror study, for the studied note's explanation.
    const HorrorStudyData* horror_study = nullptr;

    Signal<LocationCardView*> tapped;
    Signal<LocationCardView*, bool> details_requested;
    Signal<LocationCardView*> details_dismissed;

    void setup(std::shared_ptr<const LocationCardData> card, int index, const CardDatabase& cards,
               const std::string& marked_line = "");
    [[nodiscard]] const LocationCardData* card() const { return _card.get(); }
    [[nodiscard]] const std::shared_ptr<const LocationCardData>& card_ptr() const { return _card; }

    [[nodiscard]] bool going_cold() const { return _going_cold; }
    void set_going_cold(bool on);
    [[nodiscard]] bool key_card() const { return _key_card; }
    void set_key_card(bool on);
    [[nodiscard]] bool studied() const { return _studied; }
    void set_studied(bool on);
    [[nodiscard]] bool targetable() const { return _targetable; }
    void set_targetable(bool on);
    [[nodiscard]] bool selected() const { return _selected; }
    void set_selected(bool on);
    [[nodiscard]] bool bracketed() const { return _bracketed; }
    void set_bracketed(bool on);
    [[nodiscard]] float card_scale() const { return _card_scale; }
    void set_card_scale(float scale);

    // The token location_card/size.
    [[nodiscard]] static engine::Vec2 card_size();
    // The room a row keeps above its cards for a lifted card and its brackets.
    [[nodiscard]] static int lift_room();
    // The raise while selected, in unscaled units, else 0.
    [[nodiscard]] int lift() const;

    // {"row_index": index} while draggable, else none.
    [[nodiscard]] std::optional<Json> drag_payload() const;
    [[nodiscard]] std::optional<std::any> drag_data(engine::Vec2 local_point) override;
    [[nodiscard]] bool has_point(engine::Vec2 local_point) const override;

    // The look of a shown type.
    struct Look {
        Edge edge;
        Frame frame;
        Pattern pattern;
        engine::Vec2 window_dash;
        std::string badge_icon;  // empty: none
    };
    [[nodiscard]] static Look look_of(int shown_type);

    // Parts and fitted state, for owners and tests.
    [[nodiscard]] PressDetector& detector() const { return *_detector; }
    [[nodiscard]] CardArt& art() const { return *_art; }
    [[nodiscard]] engine::Control& body() const;
    [[nodiscard]] engine::Control& marker(Marker which) const { return *_markers[static_cast<int>(which)]; }
    [[nodiscard]] Tooltip& marker_tooltip(Marker which) const { return *_tooltips[static_cast<int>(which)]; }
    [[nodiscard]] engine::Control& target_slip() const;
    [[nodiscard]] engine::Control& paper_clip() const;
    [[nodiscard]] engine::Label& title_label() const { return *_title; }
    [[nodiscard]] engine::Label& type_label() const { return *_type; }
    [[nodiscard]] engine::Label& text_label() const { return *_text; }
    [[nodiscard]] engine::Label& hidden_word() const { return *_hidden_word; }
    [[nodiscard]] engine::Label& hidden_text() const { return *_hidden_text; }
    [[nodiscard]] engine::Label& value_number(int row) const { return *_value_numbers[row]; }
    [[nodiscard]] engine::TextureRect& value_icon(int row) const { return *_value_icons[row]; }
    [[nodiscard]] engine::Control& fade() const;
    [[nodiscard]] engine::Control& accent_edge() const;
    [[nodiscard]] const std::string& summary_text() const { return _summary; }
    [[nodiscard]] const engine::Rect2& value_box() const { return _value_box; }
    [[nodiscard]] int title_lines() const { return _title_lines; }
    [[nodiscard]] int title_font_size() const { return _title_size; }
    [[nodiscard]] int text_lines() const { return _text_lines; }
    [[nodiscard]] float text_pitch() const { return _text_pitch; }
    [[nodiscard]] bool marked() const { return !_marked_line.empty(); }
    [[nodiscard]] std::vector<engine::Vec2> outline() const;
    [[nodiscard]] engine::Rect2 art_rect() const;

    // The paper clip's wire in its own box's units.
    [[nodiscard]] static std::vector<engine::Vec2> clip_wire();

protected:
    void draw(engine::Canvas& canvas) override;

private:
    struct Parts;

    void build_markers();
    void refresh();
    void refresh_markers();
    void layout_values(float top, engine::Color colour);
    int fit_title(const engine::Rect2& rect);
    void fit_text();
    void layout_hidden();
    void marker_opened();
    [[nodiscard]] engine::Rect2 badge_rect() const;
    [[nodiscard]] int shown() const;
    [[nodiscard]] std::vector<engine::Vec2> body_shape() const;

    void draw_under(engine::Canvas& canvas) const;
    void draw_face(engine::Canvas& canvas) const;
    void draw_badge_layer(engine::Canvas& canvas) const;
    void draw_accent(engine::Canvas& canvas) const;
    void draw_fade(engine::Canvas& canvas, engine::Vec2 size) const;

    std::shared_ptr<const LocationCardData> _card;
    std::string _marked_line;
    std::string _summary;
    std::vector<std::pair<std::string, int>> _rows;
    engine::Rect2 _value_box;
    int _title_lines = 0;
    int _title_size = 0;
    int _text_lines = 0;
    float _text_pitch = 0.0f;

    bool _going_cold = false;
    bool _key_card = false;
    bool _studied = false;
    bool _targetable = false;
    bool _selected = false;
    bool _bracketed = false;
    float _card_scale = 1.0f;

    PressDetector* _detector = nullptr;
    DrawnControl* _body = nullptr;
    DrawnControl* _accent = nullptr;
    DrawnControl* _face = nullptr;
    CardArt* _art = nullptr;
    DrawnControl* _fade = nullptr;
    DrawnControl* _badge_layer = nullptr;
    engine::TextureRect* _badge_icon = nullptr;
    engine::TextureRect* _seal_icon = nullptr;
    std::array<engine::TextureRect*, 2> _value_icons{};
    engine::Label* _title = nullptr;
    engine::Label* _type = nullptr;
    engine::Label* _text = nullptr;
    engine::Label* _hidden_word = nullptr;
    engine::Label* _hidden_text = nullptr;
    std::array<engine::Label*, 2> _value_numbers{};
    std::array<engine::Control*, 4> _markers{};
    std::array<Tooltip*, 4> _tooltips{};
    std::array<engine::Label*, 4> _marker_words{};
    DrawnControl* _clip = nullptr;
    engine::PanelContainer* _target_slip = nullptr;
};

}  // namespace quennor
