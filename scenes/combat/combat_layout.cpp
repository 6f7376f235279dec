/*
 * Works out where the pieces of the fight table stand, from theme numbers and the screen size. The
 * constructor reads the numbers once and shifts some of them for taller or wider screens; the
 * const methods then derive rectangles from them. The placement methods for labels, slips and the
 * ledger try spots in order of preference, test each against plates, cards and screen edges, and
 * end in a fallback when none passes. Turned pieces are tested by the upright box their corners
 * reach, not by their unturned rectangle.
 */
#include "scenes/combat/combat_layout.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/window.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

namespace {

using engine::Rect2;
using engine::Vec2;

float left(const Rect2& r) { return r.position.x; }
float right(const Rect2& r) { return r.position.x + r.size.x; }
float top(const Rect2& r) { return r.position.y; }
float bottom(const Rect2& r) { return r.position.y + r.size.y; }

// Rectangles that merely share an edge have no common area, so pieces may touch.
bool overlaps(const Rect2& a, const Rect2& b) { return a.intersection(b).has_area(); }

bool overlaps_any(const Rect2& rect, const CombatLayout::Rects& others) {
    return std::any_of(others.begin(), others.end(), [&rect](const Rect2& other) { return overlaps(rect, other); });
}

// Reads the numbers of the "combat" component and the few others the table needs.
class Reader {
public:
    // Only a reference is kept, so the tokens must outlive the reader.
    explicit Reader(const ThemeTokens& tokens) : _tokens(tokens) {}

    [[nodiscard]] float number(const std::string& path) const {
        return static_cast<float>(_tokens.number_at(path));
    }
    [[nodiscard]] float combat(const std::string& key) const { return number("combat/" + key); }
    // A pair [a, b] of a component path, or of the document's root when root is set.
    [[nodiscard]] Vec2 pair(const std::string& path, bool root = false) const {
        const Json* found = root ? _tokens.value(path) : _tokens.component(path);
        // A missing pair gives zeros silently; a malformed one is reported first and then gives
        // zeros too.
        if (found == nullptr) {
            return {};
        }
        if (!found->is_array() || found->size() < 2 || !(*found)[0].is_number() || !(*found)[1].is_number()) {
            ThemeTokens::report_malformed(root ? path : "components/" + path);
            return {};
        }
        return {(*found)[0].get<float>(), (*found)[1].get<float>()};
    }
    [[nodiscard]] float root_number(const std::string& path) const {
        // Same rule as pair: missing is silent, the wrong type is reported, and both give zero.
        const Json* found = _tokens.value(path);
        if (found == nullptr) {
            return 0.0f;
        }
        if (!found->is_number()) {
            ThemeTokens::report_malformed(path);
            return 0.0f;
        }
        return found->get<float>();
    }

private:
    const ThemeTokens& _tokens;
};

}  // namespace

CombatLayout::CombatLayout(const ThemeTokens& tokens, float screen_width, float screen_height)
    : width(screen_width), height(std::max(screen_height, engine::Window::DESIGN_SIZE.y)) {
    Reader read(tokens);
    // The variant with the largest "width_from" not above the width; compact below both.
    std::string variant = "compact";
    // Starting from compact's own threshold lets wide win only if its threshold is at least as
    // large. With thresholds of 1200 and 1900, a width of 1900 gives wide, while 1800 and 1000
    // both give compact.
    float held_from = read.combat("compact/width_from");
    for (const char* name : {"compact", "wide"}) {
        float from = read.combat(std::string(name) + "/width_from");
        if (width >= from && from >= held_from) {
            variant = name;
            held_from = from;
        }
    }
    wide = variant == "wide";
    caption_px = static_cast<int>(read.combat(variant + "/caption_px"));
    plaque_width = read.combat(variant + "/plaque_width");
    _enemy_gap = read.combat(variant + "/enemy_gap");
    _draw_width = read.combat(variant + "/draw_width");
    _end_turn_width = read.combat(variant + "/end_turn_width");
    _ledger_width = read.combat(variant + "/ledger_width");

    _margin = read.root_number("screen_margin");
    _card_size = read.pair("player_card/size");
    _end_turn_height = read.pair("end_turn/size").y;
    _clear_of_hand = read.number("end_turn/clear_of_hand_px");
    _caption_line = read.root_number("type_scale/caption/line");
    // How far the bracket stands out from a card; card_pose leaves this much room between the
    // pocket and a lifted card.
    _bracket_reach = read.number("player_card/bracket/offset") + read.number("player_card/bracket/width");
    _body_line = read.root_number("type_scale/body/line");

    _plaque_gap = read.combat("plaque_gap");
    _plaque_row_pitch = read.combat("plaque_row_pitch");
    _plaque_height = read.combat("plaque_height");
    _status_row_top = read.combat("status_row_top");
    _status_chip_height = read.combat("status_chip_height");
    _pocket_top = read.combat("pocket_top");
    _pocket_height = read.combat("pocket_height");
    _location_top = read.combat("location_top");
    _location_height = read.combat("location_height");
    _enemy_area_gap = read.combat("enemy_area_gap");
    _right_column = read.combat("right_column");
    _right_column_gap = read.combat("right_column_gap");
    _enemy_width = read.combat("enemy_width");
    _enemy_height = read.combat("enemy_height");
    _summoned_height = read.combat("summoned_height");
    _summoned_row_gap = read.combat("summoned_row_gap");
    _enemy_chips_top = read.pair("combat/enemy/chips").y;
    _hand_gap_left = read.combat("hand_gap_left");
    _hand_step_max = read.combat("hand_step_max");
    _hand_lift_top = read.combat("hand_lift_top");
    _hand_top = read.combat("hand_top");
    _hand_curve = read.combat("hand_curve");
    _hand_tilt_deg = read.combat("hand_tilt_deg");
    _seal_size = read.combat("seal_size");
    _seal_top = read.combat("seal_top");
    _energy_caption_top = read.combat("energy_caption_top");
    _piles_top = read.combat("piles_top");
    _pile_height = read.combat("pile_height");
    _pile_gap = read.combat("pile_gap");
    _end_turn_top = read.combat("end_turn_top");
    _warning_top = read.combat("warning_top");
    _play_line_top = read.combat("play_line_top");
    _play_label_top = read.combat("play_label_top");
    _hint_gap = read.combat("hint_gap");
    _hint_top = read.combat("hint_top");
    _ledger_left_gap = read.combat("ledger_left_gap");
    _ledger_top = read.combat("ledger_top");
    _narration_top = read.combat("narration_top");
    _narration_gap = read.combat("narration_gap");
    _survive_top = read.combat("survive_top");
    _survive_width = read.combat("survive_width");
    _reward_top = read.combat("reward_top");
    _reward_size = read.pair("combat/reward_size");
    _tip_card_gap = read.combat("keyword_tooltip/card_gap");
    _tip_arrow = read.combat("keyword_tooltip/arrow");
    _tip_card_top = read.combat("keyword_tooltip/card_top");
    _tip_arrow_inset = read.combat("keyword_tooltip/arrow_inset");

    // The tokens place the table on the design canvas. A taller canvas keeps the hand, the seal, the piles
    // and end turn at its bottom edge and the reward page in its middle; a wider one keeps the fan in the
    // middle of the room the design width gives it.
    float drop = height - engine::Window::DESIGN_SIZE.y;
    for (float* bottom_piece : {&_hand_lift_top, &_hand_top, &_seal_top, &_energy_caption_top, &_piles_top,
                                &_end_turn_top, &_warning_top, &_play_line_top, &_play_label_top}) {
        *bottom_piece += drop;
    }
    // A canvas 100 taller lowers the hand by 100 and the reward page by 50.
    _reward_top += drop / 2.0f;
    // Half the extra width, rounded down: 101 more gives 50, and a narrower canvas gives 0.
    // card_pose applies it only as far as the hand leaves room.
    _fan_shift = std::max(0.0f, std::floor((width - engine::Window::DESIGN_SIZE.x) / 2.0f));
}

// Plaques fill two columns row by row: index 3 stands in the second column of the second row.
Rect2 CombatLayout::plaque_rect(int index) const {
    return {_margin + static_cast<float>(index % 2) * (plaque_width + _plaque_gap),
            _margin + static_cast<float>(index / 2) * _plaque_row_pitch, plaque_width, _plaque_height};
}

Rect2 CombatLayout::status_row_rect() const { return {_margin, _status_row_top, column_width(), _status_chip_height}; }

Rect2 CombatLayout::pocket_rect() const { return {_margin, _pocket_top, column_width(), _pocket_height}; }

Rect2 CombatLayout::location_rect() const {
    return {_margin, _location_top, width - 2.0f * _margin, _location_height};
}

// Centred over the width of the draw pile, which shares its left margin.
Rect2 CombatLayout::seal_rect() const {
    return {_margin + (_draw_width - _seal_size) / 2.0f, _seal_top, _seal_size, _seal_size};
}

Rect2 CombatLayout::energy_caption_rect() const { return {_margin, _energy_caption_top, _draw_width, _caption_line}; }

Rect2 CombatLayout::draw_rect() const { return {_margin, _piles_top, _draw_width, _pile_height}; }

// The discard and exhaust piles split the width of the end turn button. With a width of 200 and a
// gap of 10 each is 95 wide, and exhaust starts 105 from the button's left edge.
Rect2 CombatLayout::discard_rect() const {
    return {end_turn_x(), _piles_top, (_end_turn_width - _pile_gap) / 2.0f, _pile_height};
}

Rect2 CombatLayout::exhaust_rect() const {
    float half = (_end_turn_width - _pile_gap) / 2.0f;
    return {end_turn_x() + half + _pile_gap, _piles_top, half, _pile_height};
}

Rect2 CombatLayout::end_turn_rect() const { return {end_turn_x(), _end_turn_top, _end_turn_width, _end_turn_height}; }

// The height is left at zero here, as in survive_rect and narration_rect: these fix only the
// position and the width.
Rect2 CombatLayout::warning_rect() const { return {end_turn_x(), _warning_top, _end_turn_width, 0.0f}; }

Rect2 CombatLayout::survive_rect() const { return {enemy_area().first, _survive_top, _survive_width, 0.0f}; }

// The width runs from the enemy area's left edge to one gap short of enemy_x, so it shrinks as the
// plates reach further left.
Rect2 CombatLayout::narration_rect(float enemy_x) const {
    float area_left = enemy_area().first;
    return {area_left, _narration_top, enemy_x - _narration_gap - area_left, 0.0f};
}

Rect2 CombatLayout::reward_rect() const {
    return {(width - _reward_size.x) / 2.0f, _reward_top, _reward_size.x, _reward_size.y};
}

// The left and right x between which plates are placed, not a position and a width.
std::pair<float, float> CombatLayout::enemy_area() const {
    return {_margin + column_width() + _enemy_area_gap, width - _margin - _right_column - _right_column_gap};
}

std::pair<float, float> CombatLayout::hand_span() const {
    return {_margin + _draw_width + _hand_gap_left, end_turn_x() - _clear_of_hand};
}

Vec2 CombatLayout::play_label_pos() const {
    // The label has to start past the pocket, even where the hand's span begins further left.
    return {std::max(hand_span().first, right(pocket_rect()) + _hint_gap), _play_label_top};
}

CombatLayout::Rects CombatLayout::enemy_rects(int count, bool anchor_right) const {
    auto [area_left, area_right] = enemy_area();
    // The max keeps an empty table from subtracting a gap; the loop then returns no rectangles.
    // Three plates of 200 with gaps of 20 take 640.
    float total = static_cast<float>(count) * _enemy_width + static_cast<float>(std::max(count - 1, 0)) * _enemy_gap;
    float start = anchor_right ? area_right - total : area_left + (area_right - area_left - total) / 2.0f;
    Rects rects;
    for (int i = 0; i < count; ++i) {
        // Each x is rounded from the exact start, so rounding errors do not add up along the row.
        float x = std::round(start + static_cast<float>(i) * (_enemy_width + _enemy_gap));
        rects.emplace_back(x, _margin, _enemy_width, _enemy_height);
    }
    return rects;
}

// Full plates take the first slots, and small ones share the slots after them, two to a slot, one
// above the other. The result keeps the order of the input, so index i still belongs to enemy i.
CombatLayout::Rects CombatLayout::enemy_rects_for(const std::vector<bool>& small, bool anchor_right) const {
    int small_count = static_cast<int>(std::count(small.begin(), small.end(), true));
    int count = static_cast<int>(small.size());
    if (small_count == 0) {
        return enemy_rects(count, anchor_right);
    }
    int full = count - small_count;
    // An odd small plate takes a slot of its own: one full and three small make 1 + 2 = 3 slots.
    int slots = full + (small_count + 1) / 2;
    auto [area_left, area_right] = enemy_area();
    float area_width = area_right - area_left;
    float gap = _enemy_gap;
    if (slots > 1) {
        // The gap shrinks before the plates would leave the area, but never below zero. Four
        // plates of 200 in an area of 860 get (860 - 800) / 3 = 20 at most.
        gap = std::max(0.0f, std::min(_enemy_gap, (area_width - static_cast<float>(slots) * _enemy_width) /
                                                      static_cast<float>(slots - 1)));
    }
    float total = static_cast<float>(slots) * _enemy_width + static_cast<float>(slots - 1) * gap;
    float start = anchor_right ? area_right - total : area_left + (area_width - total) / 2.0f;
    auto slot_x = [&](int slot) { return std::round(start + static_cast<float>(slot) * (_enemy_width + gap)); };
    Rects rects;
    int next_full = 0;
    int next_small = 0;
    for (bool is_small : small) {
        if (is_small) {
            // j counts the small plates only: its parity picks the upper or lower place and j / 2
            // the slot. With one full plate, j = 2 stands at the top of slot 2.
            int j = next_small++;
            float y = _margin + static_cast<float>(j % 2) * (_summoned_height + _summoned_row_gap);
            rects.emplace_back(slot_x(full + j / 2), y, _enemy_width, _summoned_height);
        } else {
            rects.emplace_back(slot_x(next_full++), _margin, _enemy_width, _enemy_height);
        }
    }
    return rects;
}

CombatLayout::CardPose CombatLayout::card_pose(int index, int count, bool lifted) const {
    auto [span_left, span_right] = hand_span();
    float step = 0.0f;
    // A single card has no step, and the test also avoids a division by zero.
    if (count > 1) {
        // The cards overlap more as the hand grows. With a span of 1000 and cards of 200, nine
        // cards get a step of 800 / 8 = 100, while fewer cards stop at the maximum step.
        step = std::min(_hand_step_max,
                        std::floor((span_right - span_left - _card_size.x) / static_cast<float>(count - 1)));
    }
    float fan_width = _card_size.x + static_cast<float>(std::max(count - 1, 0)) * step;
    // The shift towards the middle is cut to the room left over, so a full hand starts at the left
    // end of the span.
    float x = span_left + std::min(_fan_shift, std::max(0.0f, span_right - span_left - fan_width)) +
              static_cast<float>(index) * step;
    if (lifted) {
        // A lifted card is pushed right until its bracket clears the pocket. It stands straight
        // and takes one fixed height whatever its index.
        x = std::max(x, right(pocket_rect()) + _bracket_reach);
        return {{x, _hand_lift_top}, 0.0f, LIFTED_Z};
    }
    // The distance from the middle of the hand, in cards: five cards give -2 to 2, four give -1.5
    // to 1.5. Squaring it lowers both ends alike, while its sign sets the tilt, rounded to a tenth
    // of a degree.
    float c = static_cast<float>(index) - static_cast<float>(count - 1) / 2.0f;
    float y = std::round(_hand_top + c * c * _hand_curve);
    float rotation = std::round(c * _hand_tilt_deg * 10.0f) / 10.0f;
    return {{x, y}, rotation, index + HAND_Z_BASE};
}

// The upright box around a rectangle turned about its centre. A 200 by 100 piece turned by 90
// degrees gives 100 by 200; the absolute values make both directions of turning give the same box.
Rect2 CombatLayout::drawn_bounds(const Rect2& rect, float turn_deg) {
    float a = turn_deg * static_cast<float>(M_PI) / 180.0f;
    float w = rect.size.x / 2.0f;
    float h = rect.size.y / 2.0f;
    float across = std::abs(w * std::cos(a)) + std::abs(h * std::sin(a));
    float down = std::abs(w * std::sin(a)) + std::abs(h * std::cos(a));
    Vec2 centre = rect.center();
    return {centre.x - across, centre.y - down, 2.0f * across, 2.0f * down};
}

// Only the right margin, the pocket and the plates are tested; the left edge and the height are up
// to the caller.
bool CombatLayout::clear_for_label(const Rect2& rect, const Rects& mounts) const {
    return right(rect) <= width - _margin && !overlaps(rect, pocket_rect()) && !overlaps_any(rect, mounts);
}

// The screen edges are tested without a margin, and left_limit stands in for the left one. Passing
// an empty list drops the test for that kind of piece.
bool CombatLayout::clear_for_slip(const Rect2& rect, float turn_deg, float left_limit, const Rects& mounts,
                                  const Rects& lifted) const {
    Rect2 drawn = drawn_bounds(rect, turn_deg);
    return left(drawn) >= left_limit && right(drawn) <= width && top(drawn) >= 0.0f && bottom(drawn) <= height &&
           !overlaps_any(drawn, mounts) && !overlaps_any(drawn, lifted);
}

CombatLayout::LabelPlace CombatLayout::play_label_position(Vec2 label_size, const Rects& mounts,
                                                           const WrapProbe& wrapped, Vec2 paper_size,
                                                           Vec2 chip_size) const {
    Vec2 start = play_label_pos();
    float gap = _hint_gap;
    // A chip size of zero means there is no chip. Otherwise the chip comes first, at the right end
    // of the hand's span, unless that would put it left of the label's start.
    if (chip_size != Vec2{}) {
        Vec2 at{hand_span().second - chip_size.x, start.y};
        if (at.x >= start.x && clear_for_label({at, chip_size}, mounts)) {
            return {at, true, 0.0f, true};
        }
    }
    std::vector<Vec2> candidates{start};
    if (!mounts.empty()) {
        float rightmost = right(*std::max_element(mounts.begin(), mounts.end(), [](const Rect2& a, const Rect2& b) {
            return right(a) < right(b);
        }));
        // The second choice lies past the rightmost plate, on the same line.
        candidates.emplace_back(rightmost + gap, start.y);
    }
    for (Vec2 at : candidates) {
        if (clear_for_label({at, label_size}, mounts)) {
            return {at, true, 0.0f, false};
        }
    }
    if (wrapped && !mounts.empty()) {
        float leftmost = left(*std::min_element(mounts.begin(), mounts.end(), [](const Rect2& a, const Rect2& b) {
            return left(a) < left(b);
        }));
        // The third choice wraps the text into the room left of the leftmost plate. The room is
        // returned with the place; zero there means unwrapped.
        float room = leftmost - gap - start.x;
        if (room > 0.0f) {
            Vec2 size = wrapped(room);
            // The bottom edge stays where the single line would have it: a label 30 tall at y 500
            // that wraps to 60 moves up to 470.
            Vec2 at{start.x, start.y + label_size.y - size.y};
            // At most two body lines are accepted; the extra half unit absorbs rounding in the
            // measured height.
            if (size.y <= 2.0f * _body_line + 0.5f && size.x <= room && at.y >= 0.0f &&
                clear_for_label({at, size}, mounts)) {
                return {at, true, room, false};
            }
        }
    }
    // Nothing was clear, so the label goes under every plate that crosses its column, and the
    // false flag says so. This spot is not tested again.
    Vec2 size = paper_size != Vec2{} ? paper_size : label_size;
    float y = start.y;
    for (const Rect2& mount : mounts) {
        bool across = left(mount) < start.x + size.x && right(mount) > start.x;
        if (across && bottom(mount) + gap > start.y) {
            y = std::max(y, bottom(mount) + gap);
        }
    }
    return {{start.x, y}, false, 0.0f, false};
}

CombatLayout::SlipPlace CombatLayout::slip_position(Vec2 slip_size, float turn_deg, const Rect2& target,
                                                    const Rects& mounts, const Rects& lifted) const {
    float gap = _hint_gap;
    float area_left = enemy_area().first;
    std::vector<Vec2> candidates;
    if (target.has_area()) {
        // With a target, the slip goes beside it if possible, right before left.
        candidates.emplace_back(right(target) + gap, _hint_top);
        candidates.emplace_back(left(target) - gap - slip_size.x, _hint_top);
    }
    // Then come the area's left end and the right side of each plate, tried from left to right.
    std::vector<float> xs{area_left + gap};
    for (const Rect2& mount : mounts) {
        xs.push_back(right(mount) + gap);
    }
    std::stable_sort(xs.begin(), xs.end());
    for (float x : xs) {
        candidates.emplace_back(x, _hint_top);
    }
    for (Vec2 at : candidates) {
        if (clear_for_slip({at, slip_size}, turn_deg, area_left, mounts, lifted)) {
            return {at, true};
        }
    }
    auto [span_left, span_right] = hand_span();
    // On the label line, raised as far as it takes to keep a slip of several lines off the hand's cards.
    Rect2 upright = drawn_bounds({{}, slip_size}, turn_deg);
    // bottom(upright) is how far the turned slip reaches below its own y. With the hand at 800, a
    // gap of 10 and a reach of 120, the row is at 670, or higher if the label line is.
    float row_y = std::min(_play_label_top, _hand_top - gap - bottom(upright));
    std::vector<float> row{span_left};
    for (const Rect2& card : lifted) {
        row.push_back(right(card) + gap);
    }
    for (float x : row) {
        // The slip must end inside the hand's span, so it stays off the end turn column.
        if (x + slip_size.x > span_right) {
            continue;
        }
        Vec2 at{x, row_y};
        if (clear_for_slip({at, slip_size}, turn_deg, span_left, mounts, lifted)) {
            return {at, true};
        }
    }
    if (!lifted.empty()) {
        Rect2 drawn = drawn_bounds({{}, slip_size}, turn_deg);
        // The overhangs past the unturned rectangle caused by the turn, used to place the visible
        // box rather than the rectangle.
        float below = bottom(drawn) - slip_size.y;
        float past_left = -left(drawn);
        float past_right = right(drawn) - slip_size.x;
        float highest_top = top(lifted.front());
        for (const Rect2& card : lifted) {
            highest_top = std::min(highest_top, top(card));
        }
        // Puts the turned slip's lowest corner one gap above the highest lifted card.
        float y = highest_top - gap - below - slip_size.y;
        float lowest_x = area_left + past_left;
        // std::clamp needs its lower bound not above the upper one, which a slip wider than the
        // room would break without this max.
        float highest_x = std::max(lowest_x, width - slip_size.x - past_right);
        for (float x : {left(lifted.front()), right(lifted.front()) - slip_size.x}) {
            Vec2 at{std::clamp(x, lowest_x, highest_x), y};
            // The plates are left out of this test: covering a plate is accepted here, covering a
            // lifted card is not. The place is therefore reported as not clear.
            if (clear_for_slip({at, slip_size}, turn_deg, area_left, {}, lifted)) {
                return {at, false};
            }
        }
    }
    return {{span_left, row_y}, false};
}

// Tries only the two sides of its own plate, level with the chips. On failure the position is zero
// and means nothing, so the flag has to be read first.
CombatLayout::SlipPlace CombatLayout::pattern_slip_position(Vec2 slip_size, float turn_deg, const Rect2& mount,
                                                            const Rects& mounts, const Rects& avoid) const {
    Rects blocked = mounts;
    blocked.insert(blocked.end(), avoid.begin(), avoid.end());
    float y = top(mount) + _enemy_chips_top;
    for (float x : {right(mount) + _hint_gap, left(mount) - _hint_gap - slip_size.x}) {
        Vec2 at{x, y};
        if (clear_for_slip({at, slip_size}, turn_deg, enemy_area().first, blocked, {})) {
            return {at, true};
        }
    }
    return {{}, false};
}

CombatLayout::LedgerPlace CombatLayout::ledger_position(Vec2 ledger_size, float turn_deg, const Rect2& acting,
                                                        const Rects& mounts, const Rects& avoid) const {
    float gap = _hint_gap;
    float left_limit = _margin + column_width() + _ledger_left_gap;
    // Raised where a tall ledger would otherwise run past the bottom margin.
    float y_top = std::min(_ledger_top, height - _margin - ledger_size.y);
    Rect2 drawn = drawn_bounds({{0.0f, y_top}, ledger_size}, turn_deg);
    float past_left = -left(drawn);
    float past_right = right(drawn) - ledger_size.x;
    // How far the turned ledger rises above its own y. With a lowest edge at 300, a gap of 10 and
    // a rise of 6, y becomes 316 and the visible top 310.
    float above = y_top - top(drawn);

    struct Candidate {
        Vec2 at;
        bool right_of;
    };
    std::vector<Candidate> three{{{enemy_area().first, y_top}, false},
                                 {{left(acting) - gap - past_right - ledger_size.x, y_top}, false},
                                 {{right(acting) + gap + past_left, y_top}, true}};
    // Returns a pointer into the list it was given, so each list has to outlive found; that is why
    // lowered and under are declared outside their blocks. The acting plate is avoided on every
    // pass, whatever is in blocked.
    auto passes = [&](const std::vector<Candidate>& candidates, const Rects& blocked) -> const Candidate* {
        for (const Candidate& candidate : candidates) {
            Rect2 bounds = drawn_bounds({candidate.at, ledger_size}, turn_deg);
            if (left(bounds) >= left_limit && right(bounds) <= width && top(bounds) >= 0.0f &&
                bottom(bounds) <= height && !overlaps(bounds, acting) && !overlaps_any(bounds, blocked)) {
                return &candidate;
            }
        }
        return nullptr;
    };
    Rects with_avoid = mounts;
    with_avoid.insert(with_avoid.end(), avoid.begin(), avoid.end());
    const Candidate* found = passes(three, with_avoid);
    std::vector<Candidate> lowered;
    if (found == nullptr && !avoid.empty()) {
        float lowest = 0.0f;
        for (const Rect2& rect : avoid) {
            lowest = std::max(lowest, bottom(rect));
        }
        float y = lowest + gap + above;
        // Below the pieces to avoid, only the first two spots are tried again, not the one right
        // of the acting plate.
        lowered = {{{three[0].at.x, y}, three[0].right_of}, {{three[1].at.x, y}, three[1].right_of}};
        found = passes(lowered, with_avoid);
    }
    // Among many plates: under all of them, clear of the hand row, before settling over a plate.
    std::vector<Candidate> under;
    if (found == nullptr && !mounts.empty()) {
        float lowest = 0.0f;
        for (const Rects* rects : {&mounts, &avoid}) {
            for (const Rect2& rect : *rects) {
                lowest = std::max(lowest, bottom(rect));
            }
        }
        float y = lowest + gap + above;
        // This row is used only if the turned ledger ends at least one gap above the hand.
        if (bottom(drawn_bounds({{0.0f, y}, ledger_size}, turn_deg)) <= _hand_top - gap) {
            under = {{{three[0].at.x, y}, three[0].right_of},
                     {{three[1].at.x, y}, three[1].right_of},
                     {{three[2].at.x, y}, three[2].right_of}};
            found = passes(under, with_avoid);
        }
    }
    if (found == nullptr) {
        // The rules are now relaxed in turn: first the pieces to avoid may be covered, then the
        // other plates as well.
        found = passes(three, mounts);
    }
    if (found == nullptr) {
        found = passes(three, {});
    }
    if (found != nullptr) {
        return {found->at, found->right_of};
    }
    // As a last resort the turned ledger's right corner touches the screen edge, with no test at
    // all.
    return {{width - past_right - ledger_size.x, y_top}, true};
}

Tooltip::Placement CombatLayout::card_tooltip_position(const Rect2& card, Vec2 tooltip_size) const {
    // The arrow is a square standing on its corner, so this is half its diagonal: a size of 10
    // gives about 7.07.
    float half = _tip_arrow / std::sqrt(2.0f);
    // Keeps the tooltip's lower end far enough down the card for the whole arrow to fit beside it.
    // With an arrow of 10, a tooltip 100 tall and a card top at 400, y is at least 318.1.
    float y = std::max(_tip_card_top, top(card) + 2.0f * half + 4.0f - tooltip_size.y);
    y = std::clamp(y, 0.0f, std::max(height - tooltip_size.y, 0.0f));
    float right_x = right(card) + _tip_card_gap;
    float left_x = left(card) - _tip_card_gap - tooltip_size.x;
    // The right side wins if it fits. If neither side fits, the one with more room is taken, and
    // the clamp below keeps the tooltip on screen.
    bool on_right = right_x + tooltip_size.x <= width || (left_x < 0.0f && width - right(card) >= left(card));
    float x = std::clamp(on_right ? right_x : left_x, 0.0f, std::max(width - tooltip_size.x, 0.0f));
    // Measured from the tooltip's top. In the example above this gives 400 + 9.07 - 318.1 = 90.9,
    // which is also the lowest place the next clamp allows, 100 - 9.07.
    float arrow_at = std::max(_tip_arrow_inset + _tip_arrow / 2.0f, top(card) + half + 2.0f - y);
    // The upper bound is raised to the lower one for a very short tooltip, since std::clamp must
    // not get them crossed.
    arrow_at = std::clamp(arrow_at, half + 2.0f, std::max(tooltip_size.y - half - 2.0f, half + 2.0f));
    return {{x, y}, on_right ? Tooltip::Arrow::LEFT : Tooltip::Arrow::RIGHT, arrow_at};
}

}  // namespace quennor
