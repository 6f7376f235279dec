/*
 * Draws the pieces of the survey sheet from a few stored states. A station's button and a route
 * each keep one state value and work out their look from it through small const queries, while the
 * ruler works from a current row and a row count. StationMark holds a pointer to a MapNodeView and
 * takes its ring shapes from outside through set_rings. The mark's restyle is public and the
 * button's is private, so the mark can be refreshed by its owner.
 */
#pragma once
// The small pieces of the survey sheet: a station's invisible button with its words and looks, the station's
// hand-drawn mark, one route between two stations, and the row ruler at the sheet's foot.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/expedition/survey_states.h"
#include "engine/button.h"
#include "engine/control.h"
#include "scenes/common/press_detector.h"
#include "scenes/expedition/survey_sketch.h"

namespace quennor {

// Forward declarations are enough here, because the members below hold these types through plain
// pointers or std::shared_ptr. A std::unique_ptr member would need the full type wherever the
// class's destructor is compiled.
class DrawnControl;
class PaperTicketStyleBox;
class Tooltip;

namespace engine {
class Font;
}

// The looks are computed from _state when asked for, not stored beside it, so they cannot disagree
// with it. A PASSED station, for example, is drawn in graphite with both mark and label struck,
// while a CURRENT one has a centre dot and no icon.
class MapNodeView : public engine::Button {
public:
    using Station = SurveyStates::Station;
    static constexpr int ICON_GRID = 24;
    static constexpr float BOLD_EMBOLDEN = 0.6f;
    using Words = std::array<std::pair<std::string_view, std::string_view>, 7>;
    // By kind name; the boss's caption is its record's place when it has one, and its icon the record's.
    static constexpr Words CAPTIONS{{{"investigation", "Investigate"},
                                     {"fight", "Fight"},
                                     {"elite", "Horror"},
                                     {"whisper", "Whisper"},
                                     {"shop", "Store"},
                                     {"rest", "Camp"},
                                     {"boss", "Boss"}}};
    // Shares the seven-entry Words type with CAPTIONS, so a new kind means changing that size and
    // both tables together. A row left out still compiles and leaves a pair of empty strings at
    // the end.
    static constexpr Words KIND_TEXTS{{
        {"investigation", "Investigate: a short survey of one place you know."},
        {"fight", "Fight: one of the heath's Horrors."},
        {"elite", "Elite: a stronger Horror, and a better reward."},
        {"whisper", "Whisper: something asks for a choice."},
        {"shop", "Shop: spend gold on cards, Pocket items, or removing a card."},
        {"rest", "Rest: recover, or mend your deck."},
        {"boss", "Boss: something waits at the end of the line."},
    }};
    // Six rows, not seven: "boss" has none, so a lookup by kind has to cope with a miss.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> ICONS{{{"investigation", "map_investigate"},
                                                                                          {"fight", "map_fight"},
                                                                                          {"elite", "map_horror"},
                                                                                          {"whisper", "map_whisper"},
                                                                                          {"shop", "map_store"},
                                                                                          {"rest", "map_camp"}}};
    // Takes two strings, the place and then the boss's name: "The Mill" and "the Warden" give "The
    // Mill, where the Warden waits."
    static constexpr std::string_view BOSS_TEXT = "%s, where %s waits.";
    static constexpr std::string_view HERE_TEXT = "You are here.";
    static constexpr std::string_view BEHIND_TEXT = "Behind you.";
    static constexpr std::string_view OFF_PATH_TEXT = "Not on your path.";
    // Each phrase opens with a comma so that it can follow other words directly, as in "Camp" and
    // ", visited" giving "Camp, visited".
    static constexpr std::array<std::pair<Station, std::string_view>, 5> STATE_WORDS{{
        {Station::REACHABLE, ", can travel here"},
        {Station::CURRENT, ", you are here"},
        {Station::VISITED, ", visited"},
        {Station::PASSED, ", passed by"},
        {Station::AHEAD, ", ahead"},
    }};

    // The defaults make a view tied to no station: index -1 and an empty kind, for which is_boss
    // is false.
    explicit MapNodeView(int index = -1, std::string kind = {});

    void set_boss(const std::string& place, const std::string& boss_name, const std::string& icon_name);
    [[nodiscard]] static std::string caption_for(std::string_view kind);
    [[nodiscard]] static std::string kind_text(std::string_view kind);
    [[nodiscard]] static std::string_view state_word(Station state);
    // A boss record's icon name as an icon to show: only a plain word names one, anything else none.
    [[nodiscard]] static std::string boss_icon(std::string_view record_icon);

    [[nodiscard]] int index() const { return _index; }
    [[nodiscard]] const std::string& kind() const { return _kind; }
    [[nodiscard]] Station state() const { return _state; }
    void set_state(Station state);
    [[nodiscard]] bool on_path() const { return _on_path; }
    void set_on_path(bool on);
    [[nodiscard]] Tooltip* tooltip() const { return _tooltip; }

    // Geometry in the view's own coordinates.
    [[nodiscard]] float radius() const;
    [[nodiscard]] engine::Vec2 ring_centre() const;
    void place_at(engine::Vec2 centre);
    [[nodiscard]] engine::Rect2 label_reserve() const;
    [[nodiscard]] engine::Rect2 label_rect() const;

    [[nodiscard]] std::string caption_text() const { return _caption; }
    [[nodiscard]] std::string tooltip_text() const;
    [[nodiscard]] std::string accessible_text() const;

    // Goes by the kind string alone, so it is true even before set_boss has supplied a name or an
    // icon.
    [[nodiscard]] bool is_boss() const { return _kind == "boss"; }
    [[nodiscard]] bool is_filled() const { return _state == Station::VISITED; }
    [[nodiscard]] bool has_second_ring() const;
    [[nodiscard]] bool has_centre_dot() const { return _state == Station::CURRENT; }
    // The test on CURRENT is the exact opposite of has_centre_dot, so the dot and the icon cannot
    // share the ring's middle. An empty icon name also means no icon.
    [[nodiscard]] bool shows_icon() const { return _state != Station::CURRENT && !_icon.empty(); }
    [[nodiscard]] bool is_struck() const { return _state == Station::PASSED; }
    // Covers the two states off the walked line. VISITED, CURRENT and REACHABLE answer false and
    // are told apart by the fill, the dot and the label's weight.
    [[nodiscard]] bool is_graphite() const { return _state == Station::PASSED || _state == Station::AHEAD; }
    [[nodiscard]] float ring_width() const;
    [[nodiscard]] engine::Color ring_colour() const;
    [[nodiscard]] const std::string& icon_name() const { return _icon; }
    [[nodiscard]] engine::Color icon_colour() const;
    [[nodiscard]] bool label_underlined() const { return _state == Station::REACHABLE; }
    [[nodiscard]] bool label_bold() const { return _state == Station::REACHABLE; }
    [[nodiscard]] bool label_struck() const { return _state == Station::PASSED; }
    [[nodiscard]] std::string label_face() const;
    [[nodiscard]] int label_size() const;
    [[nodiscard]] engine::Color label_colour() const;

    // Lets a listener tell a press that was really a drag of the sheet from a plain tap on the
    // station.
    [[nodiscard]] bool was_dragged() const { return _drag.dragged; }

    // Carries a plain distance, not the input event. The double matches the argument of
    // SheetScroll::scroll_by.
    Signal<double> drag_moved;
    Signal<int> wheel_turned;

protected:
    void gui_input(engine::InputEvent& event) override;
    void draw(engine::Canvas& canvas) override;

private:
    void restyle();
    void fit();
    void draw_label(engine::Canvas& canvas, engine::Vec2 size) const;
    [[nodiscard]] std::shared_ptr<engine::Font> label_font() const;

    int _index = -1;
    std::string _kind;
    Station _state = Station::AHEAD;
    bool _on_path = true;
    std::string _caption;
    std::string _boss_name;
    std::string _icon;
    DragTracker _drag;
    // This pointer and the next own nothing and are null until set, so tooltip() can return null.
    DrawnControl* _label = nullptr;
    Tooltip* _tooltip = nullptr;
};

// The view pointer is plain and may be null. It does not keep the button alive, so the button must
// live for as long as the mark uses it.
class StationMark : public engine::Control {
public:
    using Points = SurveySketch::Points;

    explicit StationMark(MapNodeView* view = nullptr);

    // Both lists are taken by value, so a caller that is done with them can move them in. The disc
    // is not passed here, though it has a getter of its own.
    void set_rings(Points ring, Points inner);
    void restyle();
    [[nodiscard]] MapNodeView* view() const { return _view; }
    [[nodiscard]] const Points& ring() const { return _ring; }
    [[nodiscard]] const Points& inner() const { return _inner; }
    [[nodiscard]] const Points& disc() const { return _disc; }
    [[nodiscard]] engine::Control* icon() const { return _icon; }

protected:
    void draw(engine::Canvas& canvas) override;

private:
    MapNodeView* _view = nullptr;
    Points _ring;
    Points _inner;
    Points _disc;
    engine::Control* _icon = nullptr;
};

// Of the two graphite states, AHEAD is solid and DEAD is dashed. Ticks belong to WALKED alone, so
// ticks and dashes do not meet on one route.
class MapPath : public engine::Control {
public:
    using Route = SurveyStates::Route;
    using Points = SurveySketch::Points;

    explicit MapPath(int from = -1, int to = -1);

    void set_points(Points points);
    [[nodiscard]] const Points& points() const { return _points; }
    [[nodiscard]] const std::vector<Points>& ticks() const { return _ticks; }
    [[nodiscard]] Route state() const { return _state; }
    void set_state(Route state);
    [[nodiscard]] int from_index() const { return _from; }
    [[nodiscard]] int to_index() const { return _to; }
    [[nodiscard]] bool is_graphite() const { return _state == Route::AHEAD || _state == Route::DEAD; }
    [[nodiscard]] bool is_dashed() const { return _state == Route::DEAD; }
    [[nodiscard]] bool has_ticks() const { return _state == Route::WALKED; }
    [[nodiscard]] float line_width() const;
    [[nodiscard]] engine::Color line_colour() const;

protected:
    void draw(engine::Canvas& canvas) override;

private:
    int _from = -1;
    int _to = -1;
    Route _state = Route::AHEAD;
    Points _points;
    std::vector<Points> _ticks;
};

// Rows are counted from 1, as the starting values show. With row 4 of 10 current, rows_walked
// gives 3, ringed_row gives 4 and dot_count gives 10.
class SurveyRuler : public engine::Control {
public:
    enum class Dot { WALKED, CURRENT, AHEAD, BOSS };
    static constexpr int COUNT_SIZE = 24;
    static constexpr float COUNT_TOP = 14.0f;
    static constexpr int ARC_POINTS = 32;
    static constexpr std::string_view COUNT_TEXT = "%d/%d";
    // Takes four numbers in this order: current row, row count, rows walked, rows left. The first
    // three are 4, 10 and 3 for row 4 of 10.
    static constexpr std::string_view NAME_TEXT = "Row %d of %d. %d rows walked, %d to the boss.";

    SurveyRuler();

    void show_rows(int current_row, int row_count);
    [[nodiscard]] Dot dot_kind(int index) const;
    [[nodiscard]] float dot_x(int index) const;
    [[nodiscard]] std::string count_text() const;
    [[nodiscard]] int dot_count() const { return _rows; }
    // The current row does not count as walked, so the first row gives 0.
    [[nodiscard]] int rows_walked() const { return _current - 1; }
    [[nodiscard]] int ringed_row() const { return _current; }

protected:
    void draw(engine::Canvas& canvas) override;

private:
    int _current = 1;
    int _rows = 1;
    std::shared_ptr<PaperTicketStyleBox> _face;
};

}  // namespace quennor
