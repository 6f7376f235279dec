/*
 * Builds a fight-table plate as an engine Control out of child controls, held mostly through raw
 * pointers that start null. Construction takes no arguments; setup() then receives the enemy, the
 * pattern choice and the card database. From there control enters through the setters, refresh()
 * and the engine's resize and minimum-size overrides, while player actions leave through signals
 * that carry the view itself. The flags and child pointers are the state its layout, refresh and
 * drawing methods share.
 */
#pragma once
// One enemy's plate on the fight table: a paper mount with its picture, name and epithet, health bar and
// numbers, block shield, status chips, the key and heat tags, the intent placard above it and, in a prepared
// fight, a slip with the pattern of its coming moves. It only reflects its enemy and reports what the
// player does to it (taps, drops, hovers, long presses); it never changes the enemy or the fight.

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/combat/enemy.h"
#include "engine/control.h"
#include "engine/rect2.h"
#include "platform/signal.h"

namespace quennor::engine {
class FlowContainer;
class HBoxContainer;
class Label;
class PanelContainer;
}  // namespace quennor::engine

namespace quennor {

// Incomplete types are enough here because the header names them only through pointers, references
// and a shared_ptr. Code that calls into one of them must include its full definition.
class BlockShield;
class CardArt;
class CardDatabase;
class DrawnControl;
class HealthBar;
class IntentView;
class PaperStyleBox;
class PressDetector;
class StatusChip;
class Tooltip;

class EnemyView : public engine::Control {
public:
    static constexpr std::string_view MOURNING = "mourning";
    static constexpr std::string_view NOTE = "Can't be targeted";
    // The texts with % slots are printf-style patterns, and the compiler does not check a
    // string_view against its arguments. Keep the count, order and types of the slots in step with
    // the code that fills them; 5 gives "Block 5".
    static constexpr std::string_view BLOCK_WORDS = "Block %d";
    // The text put into %s becomes the first line and the rule starts on the second.
    static constexpr std::string_view BLOCK_RULE = "%s\nIt is lost before Health, and clears when the enemy next acts.";
    // Holds only the slash and the maximum, so 40 gives "/40"; current health has a label of its
    // own.
    static constexpr std::string_view MAXIMUM = "/%d";
    static constexpr std::string_view INTENDS = "Intends: %s %s";
    static constexpr std::string_view INTENDS_WORD = "Intends: %s";
    static constexpr std::string_view THEN = "Then:";
    static constexpr std::string_view ONE_OF = "One\nof:";
    static constexpr std::string_view NEXT_MARK = "\u203a";
    static constexpr float SLIP_MARGIN_Y = 2.0f;

    EnemyView();
    ~EnemyView() override;

    EnemyRef enemy;
    // These pointers are null until assigned, so test them or be sure the part exists before use.
    IntentView* intent_view = nullptr;
    HealthBar* health_bar = nullptr;
    BlockShield* block_shield = nullptr;
    PressDetector* detector = nullptr;
    Tooltip* intent_tooltip = nullptr;
    Tooltip* block_tooltip = nullptr;
    Tooltip* key_tooltip = nullptr;
    Tooltip* heat_tooltip = nullptr;

    Signal<EnemyView*> tapped;
    // Passing the view lets one handler serve several plates and still know which one was hit.
    Signal<EnemyView*, CardRef, engine::Vec2> card_dropped;
    Signal<EnemyView*, engine::Vec2> drag_hovered;
    Signal<EnemyView*, bool> details_requested;
    Signal<EnemyView*> details_dismissed;

    // With the defaults, setup(enemy) binds without a pattern or a database. The database comes as
    // a raw pointer, which does not keep it alive.
    void setup(EnemyRef bound, bool show_pattern = false, const CardDatabase* db = nullptr);
    void set_key(bool on);
    void show_bite(int amount);
    void set_acting(bool on);
    [[nodiscard]] bool acting() const { return _acting; }
    [[nodiscard]] bool highlighted() const { return _highlighted; }
    void set_highlighted(bool on);
    [[nodiscard]] bool bracketed() const { return _bracketed; }
    void set_bracketed(bool on);
    // An empty optional means no position is given, which differs from a position of (0, 0).
    void place_pattern_slip(std::optional<engine::Vec2> top_left, int over_hand_z = 0);
    [[nodiscard]] engine::Vec2 pattern_slip_size() const;
    // Const covers the pointer, not the control behind it: callers get a reference they can
    // modify, even from a const view. The part must exist before the call.
    [[nodiscard]] engine::PanelContainer& pattern_slip() const { return *_slip; }
    [[nodiscard]] bool pattern_visible() const;
    [[nodiscard]] engine::Rect2 mount_place() const;
    [[nodiscard]] engine::Rect2 mount_rect() const;
    [[nodiscard]] bool is_small() const { return _small; }
    // Reads the fade flag alone, which starts false, so a newly built view already reports true.
    [[nodiscard]] bool is_shown() const { return !_faded; }
    [[nodiscard]] std::string name_text() const;
    [[nodiscard]] std::string statuses_text() const;
    [[nodiscard]] bool is_mourning() const { return _mourning; }

    // Parts, for the fight screen and tests.
    [[nodiscard]] engine::Label& name_label() const { return *_name; }
    [[nodiscard]] engine::Label& epithet_label() const { return *_epithet; }
    [[nodiscard]] engine::Label& note_label() const { return *_note; }
    [[nodiscard]] engine::Label& health_label() const { return *_health; }
    [[nodiscard]] engine::Label& maximum_label() const { return *_maximum; }
    [[nodiscard]] engine::PanelContainer& key_tag() const { return *_key_tag; }
    [[nodiscard]] engine::PanelContainer& heat_tag() const { return *_heat_tag; }
    [[nodiscard]] std::string heat_text() const;
    // Returns the live list, not a copy. Changing the vector can invalidate references and
    // iterators taken from it.
    [[nodiscard]] const std::vector<StatusChip*>& chips() const { return _chips; }
    [[nodiscard]] CardArt& art() const { return *_art; }
    [[nodiscard]] std::string slip_prefix() const;
    // What each cell of the pattern slip shows: the mark, the intent's icon and number, the odds.
    struct Cell {
        std::string mark;
        std::string icon;
        std::string number;
        std::string odds;
    };
    // Returned by value, so the strings stay as they were when the plate later changes.
    [[nodiscard]] std::vector<Cell> slip_cells() const;
    [[nodiscard]] std::string block_words() const;
    [[nodiscard]] std::string intent_words() const;

    void refresh();

protected:
    void on_resized() override;
    [[nodiscard]] engine::Vec2 content_minimum_size() const override;

private:
    // Places are looked up by text, so a misspelled key still compiles.
    [[nodiscard]] engine::Rect2 part(std::string_view key) const;
    void layout_plate();
    void refresh_slip();
    void refresh_chips();
    void fit_name();
    void edge_style();
    void death_check();
    void part_tooltip(engine::Control& part, Tooltip* tooltip);
    void forward_drops(engine::Control& part);
    // The payload is type-erased: an any_cast must name the exact type stored, or it fails. This
    // answers yes or no, while take() returns nothing and so cannot report a refusal.
    bool can_take(const engine::Control& from, engine::Vec2 local, const std::any& data);
    void take(engine::Control& from, engine::Vec2 local, const std::any& data);
    void close_part_tooltips();
    // The drawing methods are const, so the flags they depend on have to be set beforehand.
    void draw_band(engine::Canvas& canvas, engine::Vec2 size) const;
    void draw_corners(engine::Canvas& canvas) const;
    void draw_marks(engine::Canvas& canvas) const;
    // Hands back two objects: the tag as the result and its label through the last argument.
    [[nodiscard]] engine::PanelContainer* make_tag(std::string_view fill_key, std::string_view ink_key,
                                                   engine::Label** label);

    bool _show_pattern = false;
    const CardDatabase* _db = nullptr;
    int _bite = 0;
    bool _acting = false;
    bool _highlighted = false;
    bool _bracketed = false;
    // Starts empty, meaning no place has been set.
    std::optional<engine::Vec2> _slip_place;
    bool _mourning = false;
    bool _faded = false;
    bool _small = false;
    bool _key = false;
    // Shared ownership keeps the style box alive while any holder remains, unlike the raw pointers
    // below, whose destruction frees nothing by itself.
    std::shared_ptr<PaperStyleBox> _mount_face;
    engine::Control* _mount = nullptr;
    DrawnControl* _stains = nullptr;
    CardArt* _art = nullptr;
    DrawnControl* _corners = nullptr;
    DrawnControl* _band = nullptr;
    engine::Label* _name = nullptr;
    engine::Label* _epithet = nullptr;
    engine::HBoxContainer* _health_row = nullptr;
    DrawnControl* _heart = nullptr;
    engine::Label* _health = nullptr;
    engine::Label* _maximum = nullptr;
    engine::FlowContainer* _chips_row = nullptr;
    engine::Label* _note = nullptr;
    std::vector<StatusChip*> _chips;
    engine::PanelContainer* _key_tag = nullptr;
    engine::PanelContainer* _heat_tag = nullptr;
    engine::Label* _heat_label = nullptr;
    engine::PanelContainer* _slip = nullptr;
    engine::Label* _prefix = nullptr;
    engine::HBoxContainer* _cells = nullptr;
    // These three lists are separate vectors, so an index that is valid in one is not thereby
    // valid in another.
    std::vector<IntentView*> _slip_views;
    std::vector<engine::Label*> _slip_marks;
    std::vector<engine::Label*> _slip_odds;
    DrawnControl* _marks = nullptr;
};

}  // namespace quennor
