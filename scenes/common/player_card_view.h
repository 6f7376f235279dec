#pragma once
// The face of one player card, built and drawn in code in the paper-and-ink look: the cost seal, the name,
// the sanity and clue tabs, an art window shaped by the card's type, the type line, the rules text and the
// rarity diamonds, with the card's condition (upgraded, grey, corrupted, Madness, unknowable, forbidden)
// and the play state its owner sets (selected, unplayable with a reason, waiting). Every player card on
// screen is one; the hand card view adds touch and drag. The drawing lives in player_card_drawing.cpp.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/control.h"
#include "engine/rect2.h"
#include "engine/vec2.h"
#include "scenes/common/theme_tokens.h"

namespace quennor::engine {
class Canvas;
class Font;
class Label;
class PanelContainer;
class TextureRect;
}  // namespace quennor::engine

namespace quennor {

class CardArt;
class CardData;
class CardDatabase;
class DrawnControl;

class PlayerCardView : public engine::Control {
public:
    enum class State { NORMAL, SELECTED, UNPLAYABLE, UPGRADED, GREY, CORRUPTED, MADNESS, UNKNOWABLE, FORBIDDEN };

    struct Scheme {
        engine::Color paper;
        engine::Color fg;
        engine::Color edge;
        engine::Color frame;
        engine::Color seal;
        engine::Color seal_fg;
        engine::Color ring;
        engine::Color tab;
        engine::Color art_fill;
        engine::Color art_rule;
        engine::Color art_grid;
        std::string texture;  // empty: a plain fill
        bool dark = false;
    };

    static constexpr float GRID_ALPHA = 0.16f;
    static constexpr float DARK_GRID_ALPHA = 0.25f;
    static constexpr float HATCH_ALPHA = 0.3f;
    static constexpr float CROSS_HATCH_ALPHA = 0.45f;
    static constexpr float STIPPLE_ALPHA = 0.35f;
    static constexpr float CORRUPTED_WASH = 0.35f;
    static constexpr std::string_view GREY_WORD = "Grey";
    static constexpr std::string_view CORRUPTED_WORD = "Corrupted";
    static constexpr std::string_view UNKNOWABLE_WORD = "Unknowable";
    static constexpr std::string_view FORBIDDEN_WORDS = "Forbidden Knowledge";
    static constexpr std::string_view TYPE_SEPARATOR = " \u00b7 ";
    static constexpr engine::Vec2 RIBBON{14.0f, 30.0f};
    static constexpr float RIBBON_RIGHT = 4.0f;
    static constexpr float RIBBON_NOTCH = 0.76f;
    static constexpr float SLIP_DEGREES = -2.0f;
    static constexpr float SLIP_ICON = 22.0f;
    static constexpr float SLIP_PADDING_X = 8.0f;
    static constexpr float SLIP_PADDING_Y = 4.0f;
    static constexpr float ICON_SIZE = 20.0f;
    static constexpr float SPIRAL_SIZE = 56.0f;
    static constexpr int SEAL_FONT_SIZE = 24;
    static constexpr int NAME_MAX_LINES = 2;

    // Drawing constants.
    static constexpr float HAIRLINE_ALPHA = 0.6f;
    static constexpr float RING_ALPHA = 0.16f;
    static constexpr float DIAMOND = 7.0f;
    static constexpr float DIAMOND_GAP = 5.0f;
    static constexpr float DIAMOND_RULE = 1.5f;
    static constexpr float RARITY_BAND = 13.0f;
    static constexpr float SECOND_RULE_INSET = 2.0f;
    static constexpr float STRIKE_LENGTH = 52.0f;
    static constexpr float STRIKE_ANGLE = -38.0f;
    static constexpr float STRIKE_WIDTH = 3.0f;
    static constexpr float RING_STEP = 7.0f;
    static constexpr float CONE_RADIUS = 44.0f;
    static constexpr int ARC_STEPS = 6;

    PlayerCardView();
    ~PlayerCardView() override;

    // The size of every face: the token player_card/size.
    [[nodiscard]] static engine::Vec2 card_size();

    // Keeps the play state. The corrupted look needs a database that names this card as a variant.
    void show_card(std::shared_ptr<const CardData> data, const CardDatabase* db = nullptr, bool upgraded = false);
    [[nodiscard]] const CardData* data() const { return _data.get(); }
    [[nodiscard]] const std::shared_ptr<const CardData>& data_ptr() const { return _data; }
    [[nodiscard]] const CardDatabase* database() const { return _db; }
    [[nodiscard]] bool upgraded() const { return _upgraded; }

    [[nodiscard]] bool selected() const { return _selected; }
    void set_selected(bool on);
    [[nodiscard]] bool playable() const { return _playable; }
    // True also clears the reason and the waiting flag.
    void set_playable(bool on);
    [[nodiscard]] const std::string& refusal() const { return _refusal; }
    void set_unplayable(std::string reason);
    void set_waiting();
    [[nodiscard]] bool is_waiting() const { return _waiting; }
    // How much of the face shows from its left edge when a neighbour covers the rest (0: all of it); the
    // name, the rules and the refusal slip keep inside it.
    void set_shown_width(float width);
    [[nodiscard]] float shown_width() const { return _shown_width; }
    [[nodiscard]] bool is_corrupted() const { return _corrupted; }

    // The raise of a selected face in whole pixels, else 0.
    [[nodiscard]] int lift() const;
    [[nodiscard]] virtual bool brackets_shown() const { return _selected; }
    [[nodiscard]] std::vector<engine::Vec2> outline() const;

    // The looks this face combines now (NORMAL alone when none applies).
    [[nodiscard]] std::vector<State> states() const;
    [[nodiscard]] bool has_state(State state) const;
    [[nodiscard]] bool is_accent() const;
    [[nodiscard]] bool is_face_down() const;
    [[nodiscard]] bool is_struck() const;
    [[nodiscard]] Scheme scheme() const;
    [[nodiscard]] std::string type_words() const;
    [[nodiscard]] std::string name_text() const;
    // The rules text's colour while the card cannot be played.
    [[nodiscard]] engine::Color muted_rules_colour(const Scheme& scheme) const;

    // Parts, for owners and tests.
    [[nodiscard]] CardArt& art() const { return *_art; }
    [[nodiscard]] engine::Label& seal_label() const { return *_seal_label; }
    [[nodiscard]] engine::Label& sanity_label() const { return *_sanity_label; }
    [[nodiscard]] engine::Label& clue_label() const { return *_clue_label; }
    [[nodiscard]] engine::Label& name_label() const { return *_name_label; }
    [[nodiscard]] engine::Label& type_label() const { return *_type_label; }
    [[nodiscard]] engine::Label& rules_label() const { return *_rules_label; }
    [[nodiscard]] engine::TextureRect& sanity_icon() const { return *_sanity_icon; }
    [[nodiscard]] engine::TextureRect& clue_icon() const { return *_clue_icon; }
    [[nodiscard]] engine::TextureRect& blot() const { return *_blot; }
    [[nodiscard]] engine::TextureRect& spiral() const { return *_spiral; }
    [[nodiscard]] engine::PanelContainer& slip() const { return *_slip; }
    [[nodiscard]] engine::Label& slip_label() const { return *_slip_label; }
    [[nodiscard]] DrawnControl& accent_layer() const { return *_accent_layer; }
    // The fitted name and rules: line counts, font size and pitch.
    [[nodiscard]] int name_lines() const { return _name_lines; }
    [[nodiscard]] int name_font_size() const { return _name_font_size; }
    [[nodiscard]] float name_pitch() const { return _name_pitch; }
    [[nodiscard]] int rules_lines() const { return _rules_lines; }
    [[nodiscard]] float rules_pitch() const { return _rules_pitch; }
    // The tab boxes shown now (zero size when a tab is hidden).
    [[nodiscard]] engine::Rect2 sanity_tab_box() const { return _tab_boxes[0]; }
    [[nodiscard]] engine::Rect2 clue_tab_box() const { return _tab_boxes[1]; }
    // Children drawn as the card (everything the ghost hides).
    [[nodiscard]] std::vector<engine::CanvasNode*> drawing_children() const;

    // Geometry shared by every card face; angles in degrees, clockwise on screen.
    static void _place(engine::Control& control, const engine::Rect2& rect);
    [[nodiscard]] static int _lines(std::string_view text, const std::shared_ptr<engine::Font>& font, int font_size,
                                    float width);
    [[nodiscard]] static std::vector<engine::Vec2> _arc(engine::Vec2 centre, float radius, float from, float to,
                                                        int steps = ARC_STEPS);
    [[nodiscard]] static std::vector<engine::Vec2> _rounded(const engine::Rect2& rect, float radius);
    [[nodiscard]] static std::vector<engine::Vec2> _closed(std::vector<engine::Vec2> points);
    [[nodiscard]] static std::vector<engine::Vec2> _notched(const engine::Rect2& rect, float notch);
    static void _fill(engine::Canvas& item, const std::vector<engine::Vec2>& points, engine::Color colour,
                      std::string_view texture_name);
    static void _draw_shadow(engine::Canvas& item, const std::vector<engine::Vec2>& points, const Shadow& shadow);
    // The centres of a rarity's diamonds across a face of that width (none for SPECIAL); filled only when rare.
    [[nodiscard]] static std::vector<engine::Vec2> rarity_diamonds(int rarity_index, engine::Vec2 face,
                                                                   bool* filled = nullptr);
    // The copies _draw_shadow fills, each with its colour.
    [[nodiscard]] static std::vector<std::vector<engine::Vec2>> shadow_copies(const std::vector<engine::Vec2>& points,
                                                                              const Shadow& shadow,
                                                                              engine::Color* colour = nullptr);

protected:
    void draw(engine::Canvas& canvas) override;
    // Every layer, the art and the face itself.
    void redraw_all();

private:
    void build_slip();
    void refresh();
    void place_tab(int index, int amount, engine::Vec2 corner, engine::Color colour);
    void fit_name(const engine::Rect2& rect);
    void fit_rules(const engine::Rect2& rect);
    void place_slip();
    [[nodiscard]] engine::Rect2 art_rect() const;
    // The rectangle cut at its right to the part of the face that shows.
    [[nodiscard]] engine::Rect2 within_shown(engine::Rect2 rect) const;
    [[nodiscard]] std::vector<engine::Vec2> body_outline() const;
    // Where the face's paper covers the card wholly (nowhere when its paper is see-through).
    [[nodiscard]] std::vector<engine::Rect2> opaque_face() const;

    void draw_accent(engine::Canvas& canvas, engine::Vec2 size) const;
    // The strips along the edges where the accent shows past the face.
    [[nodiscard]] std::vector<engine::Rect2> accent_rim(engine::Vec2 size) const;
    void draw_face(engine::Canvas& canvas, engine::Vec2 size) const;
    void draw_frame(engine::Canvas& canvas, const Scheme& scheme) const;
    void draw_type_rules(engine::Canvas& canvas, const Scheme& scheme) const;
    void draw_seal(engine::Canvas& canvas, const Scheme& scheme) const;
    void draw_rarity(engine::Canvas& canvas, const Scheme& scheme) const;
    void draw_back(engine::Canvas& canvas, const Scheme& scheme) const;
    void draw_tabs(engine::Canvas& canvas) const;
    void draw_marks(engine::Canvas& canvas) const;
    static void draw_slip_icon(engine::Canvas& canvas, engine::Vec2 size);

    std::shared_ptr<const CardData> _data;
    const CardDatabase* _db = nullptr;
    bool _upgraded = false;
    bool _selected = false;
    bool _playable = true;
    bool _waiting = false;
    bool _corrupted = false;
    std::string _refusal;

    int _name_lines = 0;
    float _shown_width = 0.0f;
    int _name_font_size = 0;
    float _name_pitch = 0.0f;
    int _rules_lines = 0;
    float _rules_pitch = 0.0f;
    engine::Rect2 _tab_boxes[2];

    DrawnControl* _accent_layer = nullptr;
    DrawnControl* _face_layer = nullptr;
    CardArt* _art = nullptr;
    DrawnControl* _tabs_layer = nullptr;
    engine::Label* _seal_label = nullptr;
    engine::Label* _sanity_label = nullptr;
    engine::Label* _clue_label = nullptr;
    engine::Label* _name_label = nullptr;
    engine::Label* _type_label = nullptr;
    engine::Label* _rules_label = nullptr;
    engine::TextureRect* _sanity_icon = nullptr;
    engine::TextureRect* _clue_icon = nullptr;
    engine::TextureRect* _blot = nullptr;
    engine::TextureRect* _spiral = nullptr;
    DrawnControl* _marks_layer = nullptr;
    engine::PanelContainer* _slip = nullptr;
    DrawnControl* _slip_icon = nullptr;
    engine::Label* _slip_label = nullptr;
};

}  // namespace quennor
