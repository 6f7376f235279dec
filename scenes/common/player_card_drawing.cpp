// How a player card face draws itself: silhouette, shadows, brackets, accent rim, paper face, frame,
// type-line rules, seal, rarity, ribbon, tab boxes, the strike, the slip icon and the unknowable back; and the
// geometry other card faces share.

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "core/data/card_data.h"
#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/label.h"
#include "engine/texture.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/card_art.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_texture.h"
#include "scenes/common/player_card_view.h"

namespace quennor {

using engine::Color;
using engine::Rect2;
using engine::Vec2;

namespace {

constexpr float CARD_DRAWING_DEGREES = std::numbers::pi_v<float> / 180.0f;
constexpr int CIRCLE_POINTS = 32;
// Passed to _arc() this counts steps and gives 48 segments; passed to ring_points() it counts
// points and gives 47.
constexpr int BACK_STEPS = 48;
constexpr float BACK_DASHED_INSET = 8.0f;
constexpr Vec2 BACK_DASH{2.0f, 4.0f};
// Scale from the pyramid's own coordinates to card units: its height of 84, from -48 to 36, comes
// out as 56.
constexpr float PYRAMID_UNIT = 44.0f / 66.0f;
constexpr float PYRAMID_WIDTH = 1.2f;
constexpr float BAND_LIFT = 2.0f;
constexpr float SLIP_RING_INSET = 3.0f;
constexpr float SLIP_ICON_WIDTH = 2.0f;

float drawing_number(std::string_view name) { return kit::measure("player_card/" + std::string(name)); }

Rect2 drawing_rect(std::string_view name) { return kit::rect("player_card/" + std::string(name)); }

Rect2 drawing_shrunk(const Rect2& rect, float by) { return rect.grown(-by); }

// Without theme tokens the radius is 0 and the rounded outlines turn into plain rectangles with
// repeated corner points.
float corner_radius() {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? static_cast<float>(tokens->corner("r-card")) : 0.0f;
}

std::vector<Vec2> ring_points(Vec2 centre, float radius, int points) {
    // An arc of `points` points all round: the last point meets the first.
    return PlayerCardView::_arc(centre, radius, 0.0f, 360.0f, points - 1);
}

float sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

}  // namespace

// Angles are in degrees and, with y pointing down, grow clockwise on screen. The result holds
// steps + 1 points, both ends included: around the centre (r, r), 180 to 270 runs from (0, r) on
// the left edge up to (r, 0) on the top edge.
std::vector<Vec2> PlayerCardView::_arc(Vec2 centre, float radius, float from, float to, int steps) {
    steps = std::max(steps, 1);
    std::vector<Vec2> points;
    points.reserve(static_cast<std::size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        float a = (from + (to - from) * static_cast<float>(i) / static_cast<float>(steps)) * CARD_DRAWING_DEGREES;
        points.push_back(centre + Vec2{std::cos(a), std::sin(a)} * radius);
    }
    return points;
}

// Joins four quarter arcs clockwise from the top-left corner; the straight sides are simply the
// gaps between them. The radius is held between 0 and half the shorter side, so a 10 by 6
// rectangle asked for 5 gets 3, and a caller's subtraction may go below zero without harm.
std::vector<Vec2> PlayerCardView::_rounded(const Rect2& rect, float radius) {
    float r = std::max(0.0f, std::min(radius, std::min(rect.size.x, rect.size.y) / 2));
    float left = rect.position.x;
    float top = rect.position.y;
    float right = rect.end().x;
    float bottom = rect.end().y;
    std::vector<Vec2> points;
    points.reserve(28);
    const std::pair<Vec2, float> corners[] = {
        {{left + r, top + r}, 180.0f}, {{right - r, top + r}, 270.0f}, {{right - r, bottom - r}, 0.0f},
        {{left + r, bottom - r}, 90.0f}};
    for (const auto& [centre, start] : corners) {
        std::vector<Vec2> quarter = _arc(centre, r, start, start + 90.0f, ARC_STEPS);
        points.insert(points.end(), quarter.begin(), quarter.end());
    }
    return points;
}

// A polyline needs its first point again at the end to draw the last side; filled polygons are
// passed without it. The vector is taken by value, so the caller's outline stays open.
std::vector<Vec2> PlayerCardView::_closed(std::vector<Vec2> points) {
    if (!points.empty()) {
        points.push_back(points.front());
    }
    return points;
}

// Lists the eight points clockwise, with n cut off both sides of each corner. n is not clamped
// here: beyond half the shorter side the points would cross over.
std::vector<Vec2> PlayerCardView::_notched(const Rect2& rect, float n) {
    float left = rect.position.x;
    float top = rect.position.y;
    float right = rect.end().x;
    float bottom = rect.end().y;
    return {{left + n, top},     {right - n, top},  {right, top + n}, {right, bottom - n},
            {right - n, bottom}, {left + n, bottom}, {left, bottom - n}, {left, top + n}};
}

// The UVs come from card coordinates and not from the polygon's bounds, so the paper keeps its
// natural scale and starts at the card's origin: x = 64 on a texture 256 wide gives u = 0.25. An
// inset accent face therefore shows the same grain as a full one.
void PlayerCardView::_fill(engine::Canvas& item, const std::vector<Vec2>& points, Color colour,
                           std::string_view texture_name) {
    std::shared_ptr<engine::Texture> texture =
        texture_name.empty() ? nullptr : PaperTexture::get_texture(texture_name);
    if (!texture || texture->width() <= 0 || texture->height() <= 0) {
        // Without its paper (the loader has said so) the face is still filled in its colour.
        item.draw_colored_polygon(points, colour);
        return;
    }
    std::vector<Vec2> uvs;
    uvs.reserve(points.size());
    for (Vec2 p : points) {
        uvs.push_back({p.x / static_cast<float>(texture->width()), p.y / static_cast<float>(texture->height())});
    }
    item.draw_colored_polygon(points, colour, uvs, texture);
}

// Fakes a blur with stacked copies, from smallest to largest. A blur of 8 gives 4 copies grown by
// -4, -2, 0 and 2, each with a quarter of the shadow's alpha; where they overlap the shadow is
// darkest, and it thins out toward the rim. A blur of 0 gives one copy at the outline's own size.
// The colour to draw a copy with is written to colour, which may be null.
std::vector<std::vector<Vec2>> PlayerCardView::shadow_copies(const std::vector<Vec2>& points, const Shadow& shadow,
                                                             Color* colour) {
    int b = shadow.blur;
    int steps = std::clamp(b / 2, 1, 8);
    Vec2 centre;
    for (Vec2 p : points) {
        centre += p;
    }
    if (!points.empty()) {
        centre = centre / static_cast<float>(points.size());
    }
    std::vector<std::vector<Vec2>> copies;
    for (int i = 0; i < steps; ++i) {
        float spread = b == 0 ? 0.0f : static_cast<float>(b) * static_cast<float>(i) / static_cast<float>(steps);
        float grow = spread - static_cast<float>(b) / 2;
        std::vector<Vec2> moved;
        moved.reserve(points.size());
        // Points move by the sign of their distance from the centre, not by scaling, so a tall
        // card grows as much sideways as it does up and down. A point level with the centre on one
        // axis stays put on that axis.
        for (Vec2 p : points) {
            moved.push_back(p + shadow.offset + Vec2{sign(p.x - centre.x), sign(p.y - centre.y)} * grow);
        }
        copies.push_back(std::move(moved));
    }
    if (colour) {
        *colour = shadow.colour.with_alpha(shadow.colour.a / static_cast<float>(steps));
    }
    return copies;
}

void PlayerCardView::_draw_shadow(engine::Canvas& item, const std::vector<Vec2>& points, const Shadow& shadow) {
    Color colour;
    for (const std::vector<Vec2>& copy : shadow_copies(points, shadow, &colour)) {
        item.draw_colored_polygon(copy, colour);
    }
}

// The card's silhouette in its own coordinates, clockwise; the shadows, the accent fill and the
// plain face are all cut from it. The tests are in order of precedence: forbidden knowledge beats
// grey, and grey beats corrupted.
std::vector<Vec2> PlayerCardView::outline() const {
    Vec2 size = card_size();
    float w = size.x;
    float h = size.y;
    if (_data && _data->has_tag(CardData::Tag::FORBIDDEN_KNOWLEDGE)) {
        return _notched({{}, size}, drawing_number("notch"));
    }
    if (_data && _data->has_tag(CardData::Tag::GREY)) {
        // The top-right corner is torn 26 wide and 20 deep, the bottom-left 14 wide and 15 deep.
        // opaque_face() has to stay clear of these figures, so change both together.
        return {{0, 0}, {w - 26, 0}, {w - 18, 9}, {w - 10, 7}, {w, 20}, {w, h}, {14, h}, {5, h - 6}, {0, h - 15}};
    }
    float r = corner_radius();
    if (_data && _corrupted) {
        std::vector<Vec2> points = _arc({r, r}, r, 180.0f, 270.0f, ARC_STEPS);
        points.push_back({w, 0});
        // Teeth down the right edge at twentieths of the height: odd steps lie 5 in, even ones on
        // the edge. Step 19 is odd, so the last tooth comes back out at the bottom corner added
        // after the loop.
        for (int i = 1; i <= 19; ++i) {
            float y = h * static_cast<float>(i) / 20.0f;
            points.push_back({i % 2 == 1 ? w - 5 : w, y});
        }
        points.push_back({w, h});
        std::vector<Vec2> bottom = _arc({r, h - r}, r, 90.0f, 180.0f, ARC_STEPS);
        points.insert(points.end(), bottom.begin(), bottom.end());
        return points;
    }
    return _rounded({{}, size}, r);
}

// The shape the paper fills. An accented card's face is pulled in by the accent edge, so that
// draw_accent()'s fill of the whole outline shows around it as a rim.
std::vector<Vec2> PlayerCardView::body_outline() const {
    if (!is_accent()) {
        return outline();
    }
    float edge = drawing_number("accent_edge");
    Rect2 inner = drawing_shrunk({{}, card_size()}, edge);
    if (_data->has_tag(CardData::Tag::FORBIDDEN_KNOWLEDGE)) {
        // Keeps the slanted rim about as wide as the straight one. With a notch of 12 and an edge
        // of 3 the inner notch is 10, and the two slants lie 4 / sqrt(2), about 2.8, apart.
        return _notched(inner, drawing_number("notch") - edge + 1);
    }
    return _rounded(inner, corner_radius() / 2);
}

// The card's own canvas carries only what lies around the face: the shadows, taken from a higher
// elevation while the card is selected, and the corner brackets. The face itself is painted by the
// child layers.
void PlayerCardView::draw(engine::Canvas& canvas) {
    if (!_data) {
        return;
    }
    ThemeTokens* tokens = ThemeTokens::shared();
    if (tokens) {
        for (const Shadow& shadow : tokens->elevation(_selected ? "e-2" : "e-1")) {
            _draw_shadow(canvas, outline(), shadow);
        }
    }
    if (!brackets_shown()) {
        return;
    }
    float offset = kit::measure("player_card/bracket/offset");
    float length = kit::measure("player_card/bracket/length");
    float width = kit::measure("player_card/bracket/width");
    Color ink = kit::colour("paper-100");
    Vec2 size = card_size();
    // One L per corner, its tip outside the card by the offset. On the right of a card 100 wide,
    // with offset 4, length 10 and width 2, the tip is at 104, the lying bar covers 94 to 104 and
    // the standing bar 102 to 104.
    for (float sx : {-1.0f, 1.0f}) {
        for (float sy : {-1.0f, 1.0f}) {
            Vec2 tip{sx < 0 ? -offset : size.x + offset, sy < 0 ? -offset : size.y + offset};
            // Both bars run from the tip toward the card's middle.
            float x0 = sx < 0 ? tip.x : tip.x - length;
            float y0 = sy < 0 ? tip.y : tip.y - width;
            canvas.draw_rect({x0, y0, length, width}, ink);
            float x1 = sx < 0 ? tip.x : tip.x - width;
            float y1 = sy < 0 ? tip.y : tip.y - length;
            canvas.draw_rect({x1, y1, width, length}, ink);
        }
    }
}

std::vector<Rect2> PlayerCardView::accent_rim(Vec2 size) const {
    // The face is the card shrunk by the edge, its corners rounded by half the card's radius or notched.
    float edge = drawing_number("accent_edge");
    float corner = edge + corner_radius() / 2;
    if (_data && _data->has_tag(CardData::Tag::FORBIDDEN_KNOWLEDGE)) {
        // body_outline() begins its straight sides at edge + (notch - edge + 1), which is notch +
        // 1, so the corner pieces must reach at least that far or part of the slanted rim would be
        // left out.
        corner = std::max(corner, drawing_number("notch") + 1);
    }
    return AccentMaterial::edge_strips(size, edge, corner);
}

// Fills the whole silhouette, not just the rim; the face layer then covers the middle. refresh()
// puts the accent material on the layer this is painted into.
void PlayerCardView::draw_accent(engine::Canvas& canvas, Vec2) const {
    canvas.draw_colored_polygon(outline(), kit::colour("paper-100"));
}

// Tells the face layer which areas fully hide what lies beneath. An area that is too large would
// leave stale pixels at the cuts, while one that is too small only costs extra drawing. With no
// card, or with paper that lets anything through, there is no such area.
std::vector<Rect2> PlayerCardView::opaque_face() const {
    if (!_data || scheme().paper.a < 1.0f) {
        return {};
    }
    // The paper textures are opaque, so the paper's colour tells. Two bands across the face, each clear of every
    // outline's corners, notches and cuts (the grey card's reach 20 in from its corners, the corrupted one's teeth
    // 5 in from its right edge) and of the accent's rim.
    constexpr float DEEPEST_CUT = 20.0f;
    constexpr float TEETH = 5.0f;
    constexpr float SPARE = 1.0f;
    float edge = (is_accent() ? drawing_number("accent_edge") : 0.0f) + SPARE;
    float corner = edge + std::max({corner_radius(), drawing_number("notch"), DEEPEST_CUT});
    Vec2 size = card_size();
    // On a plain 200 by 300 card with radius 8 and notch 12, edge is 1 and corner 21. The wide
    // band then ends at x = 194, one short of the teeth, and the tall band at 174, which is 26
    // from the right, just where the grey card's tear begins.
    return {{edge, corner, size.x - 2 * edge - TEETH, size.y - 2 * corner},
            {corner, edge, size.x - 2 * corner - TEETH, size.y - 2 * edge}};
}

// Paints from the bottom up, and the order matters: the back's rings go under the frame, and the
// rarity band is painted over the frame to break it. The helpers from draw_frame() to
// draw_rarity() read _data or the labels without a check of their own and rely on the one here.
void PlayerCardView::draw_face(engine::Canvas& canvas, Vec2 size) const {
    if (!_data) {
        return;
    }
    Scheme s = scheme();
    bool face_down = is_face_down();
    std::vector<Vec2> body = body_outline();
    _fill(canvas, body, s.paper, s.texture);
    if (face_down) {
        draw_back(canvas, s);
    }
    float hairline = kit::rule("hairline");
    // An accented card gets no edge line, since its rim already borders the paper.
    if (!is_accent()) {
        canvas.draw_polyline(_closed(body), s.edge, hairline);
    }
    if (_upgraded) {
        canvas.draw_polyline(_closed(_rounded(drawing_shrunk({{}, size}, SECOND_RULE_INSET), corner_radius() - 1)),
                             s.fg, hairline);
    }
    draw_frame(canvas, s);
    draw_type_rules(canvas, s);
    draw_seal(canvas, s);
    draw_rarity(canvas, s);
    if (_upgraded && !face_down) {
        // A swallow-tailed ribbon hanging from the top edge: the middle point of its foot is
        // pulled up to RIBBON_NOTCH of the height. refresh() shortens the name box by the same
        // constants, so the two must agree.
        float x = size.x - RIBBON_RIGHT - RIBBON.x;
        canvas.draw_colored_polygon({{x, 0},
                                     {x + RIBBON.x, 0},
                                     {x + RIBBON.x, RIBBON.y},
                                     {x + RIBBON.x / 2, RIBBON.y * RIBBON_NOTCH},
                                     {x, RIBBON.y}},
                                    s.fg);
    }
}

// A stroke is centred on its path, so each rule is drawn half its own width further in. With outer
// 2, gap 2 and inner 1 the paths lie 1 and 4.5 inside the frame, and the ink covers 0 to 2 and 4
// to 5.
void PlayerCardView::draw_frame(engine::Canvas& canvas, const Scheme& s) const {
    float inset = drawing_number(is_accent() ? "accent_frame_inset" : "frame_inset");
    float radius = corner_radius() / 2;
    Rect2 frame = drawing_shrunk({{}, card_size()}, inset);
    ThemeTokens* tokens = ThemeTokens::shared();
    if (!tokens) {
        return;
    }
    // A face-down grey card takes the double rule instead, so that its back does not give the tag
    // away.
    if (_data->has_tag(CardData::Tag::GREY) && !is_face_down()) {
        float d = kit::rule("dashed");
        DashPattern dash = tokens->dash_pattern();
        CardArt::draw_dashes(canvas, _closed(_rounded(drawing_shrunk(frame, d / 2), radius)), s.frame, d,
                             {dash.dash, dash.gap});
        return;
    }
    DoubleRuleWidths rule = tokens->double_rule();
    auto outer = static_cast<float>(rule.outer);
    auto gap = static_cast<float>(rule.gap);
    auto inner = static_cast<float>(rule.inner);
    canvas.draw_polyline(_closed(_rounded(drawing_shrunk(frame, outer / 2), radius)), s.frame, outer);
    // The inner radius shrinks by what lies outside it to keep the two curves roughly parallel,
    // but stays at 1 or more so that the corner never turns sharp.
    canvas.draw_polyline(
        _closed(_rounded(drawing_shrunk(frame, outer + gap + inner / 2), std::max(radius - outer - gap, 1.0f))),
        s.frame, inner);
}

// Draws a hairline on each side of the type words. The gap is measured from the label's current
// text and font size, so refresh() must set the words before this layer is repainted.
void PlayerCardView::draw_type_rules(engine::Canvas& canvas, const Scheme& s) const {
    Rect2 line = drawing_rect("type_line");
    Vec2 centre = line.center();
    std::shared_ptr<engine::Font> font = _type_label->theme_font();
    float t = 0.0f;
    if (font) {
        t = font->with_size(_type_label->theme_font_size())->string_width(_type_label->text());
    }
    float g = kit::spacing("space-1") + 2;
    float left_end = centre.x - t / 2 - g;
    float right_start = centre.x + t / 2 + g;
    if (left_end - line.position.x <= g) {
        return;
    }
    Color ink = s.fg.with_alpha(s.fg.a * HAIRLINE_ALPHA);
    float hairline = kit::rule("hairline");
    canvas.draw_line({line.position.x, centre.y}, {left_end, centre.y}, ink, hairline);
    canvas.draw_line({right_start, centre.y}, {line.end().x, centre.y}, ink, hairline);
}

void PlayerCardView::draw_seal(engine::Canvas& canvas, const Scheme& s) const {
    Rect2 seal = drawing_rect("seal");
    float radius = seal.size.x / 2;
    canvas.draw_circle(seal.center(), radius, s.seal);
    // The ring is drawn one unit inside the disc's rim so that its stroke stays on the seal.
    canvas.draw_polyline(ring_points(seal.center(), radius - 1, CIRCLE_POINTS), s.ring, kit::rule("rule"), true);
}

// Centres of the rarity marks, laid out as one row in the middle of the face. With a diagonal of
// 8, a gap of 4 and a face 100 wide, two marks make a row of 20 and sit at x = 44 and 56. A
// special card gets an empty list. filled may be null.
std::vector<Vec2> PlayerCardView::rarity_diamonds(int rarity_index, Vec2 face, bool* filled) {
    auto rarity = static_cast<CardData::Rarity>(rarity_index);
    int count = 0;
    switch (rarity) {
        case CardData::Rarity::STARTER:
        case CardData::Rarity::COMMON:
            count = 1;
            break;
        case CardData::Rarity::UNCOMMON:
            count = 2;
            break;
        case CardData::Rarity::RARE:
            count = 3;
            break;
        case CardData::Rarity::SPECIAL:
            break;
    }
    if (filled) {
        *filled = rarity == CardData::Rarity::RARE;
    }
    std::vector<Vec2> centres;
    // DIAMOND is the side of a square standing on its corner, so the width it takes up in the row
    // is its diagonal.
    float d = DIAMOND * std::numbers::sqrt2_v<float>;
    float row = static_cast<float>(count) * d + static_cast<float>(count - 1) * DIAMOND_GAP;
    float cy = face.y - BAND_LIFT - RARITY_BAND / 2;
    for (int i = 0; i < count; ++i) {
        centres.push_back({(face.x - row) / 2 + d / 2 + static_cast<float>(i) * (d + DIAMOND_GAP), cy});
    }
    return centres;
}

// Lays a band in the paper's colour over the bottom of the frame and puts the diamonds on it. The
// row's width is worked out as in rarity_diamonds(); a change to the spacing has to be made in
// both.
void PlayerCardView::draw_rarity(engine::Canvas& canvas, const Scheme& s) const {
    bool filled = false;
    Vec2 size = card_size();
    std::vector<Vec2> centres = rarity_diamonds(static_cast<int>(_data->rarity()), size, &filled);
    if (centres.empty()) {
        return;
    }
    auto count = static_cast<float>(centres.size());
    float d = DIAMOND * std::numbers::sqrt2_v<float>;
    float row = count * d + (count - 1) * DIAMOND_GAP;
    float band_width = row + 2 * kit::spacing("space-1") + 4;
    canvas.draw_rect({(size.x - band_width) / 2, size.y - BAND_LIFT - RARITY_BAND, band_width, RARITY_BAND}, s.paper);
    for (Vec2 c : centres) {
        std::vector<Vec2> diamond{c + Vec2{0, -d / 2}, c + Vec2{d / 2, 0}, c + Vec2{0, d / 2}, c + Vec2{-d / 2, 0}};
        if (filled) {
            canvas.draw_colored_polygon(diamond, s.fg);
        }
        canvas.draw_polyline(_closed(diamond), s.fg, DIAMOND_RULE, true);
    }
}

// The back of a face-down card: faint rings round the art window's centre, then a disc with a
// pyramid in line work.
void PlayerCardView::draw_back(engine::Canvas& canvas, const Scheme& s) const {
    Vec2 size = card_size();
    Vec2 centre = drawing_rect("art").center();
    Rect2 clip = drawing_shrunk({{}, size}, drawing_number("frame_inset"));
    Color ink = kit::colour("sepia-300");
    Color faint = ink.with_alpha(ink.a * RING_ALPHA);
    float diagonal = size.length();
    auto inside = [&clip](Vec2 p) {
        return p.x >= clip.position.x && p.x <= clip.end().x && p.y >= clip.position.y && p.y <= clip.end().y;
    };
    // The diagonal is the greatest distance between two points of the card, so the rings reach its
    // farthest corner from any centre inside it. They are clipped segment by segment: one with
    // either end outside the frame is left out whole, not trimmed.
    for (float radius = RING_STEP; radius < diagonal; radius += RING_STEP) {
        std::vector<Vec2> ring = _arc(centre, radius, 0.0f, 360.0f, BACK_STEPS);
        for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
            if (inside(ring[i]) && inside(ring[i + 1])) {
                canvas.draw_line(ring[i], ring[i + 1], faint, 1.0f);
            }
        }
    }
    // Filled after the rings, to wipe them from the middle before the pyramid is drawn.
    canvas.draw_circle(centre, CONE_RADIUS, s.paper);
    canvas.draw_polyline(ring_points(centre, CONE_RADIUS, BACK_STEPS), ink, 1.5f, true);
    CardArt::draw_dashes(canvas, _arc(centre, CONE_RADIUS - BACK_DASHED_INSET, 0.0f, 360.0f, BACK_STEPS), ink, 1.0f,
                         BACK_DASH);
    auto at = [centre](float x, float y) { return centre + Vec2{x, y} * PYRAMID_UNIT; };
    canvas.draw_polyline({at(0, -48), at(34, 36), at(-34, 36), at(0, -48)}, ink, PYRAMID_WIDTH, true);
    for (float foot : {0.0f, 17.0f, -17.0f}) {
        canvas.draw_line(at(0, -48), at(foot, 36), ink, PYRAMID_WIDTH, true);
    }
    // Each rung is a height and a half width. They stop three and a half to four units short of
    // the sloping sides: at height 31 the side is about 32 out and the rung ends at 28.
    const float rungs[][2] = {{31, 28}, {15, 22}, {-1, 15}, {-17, 9}};
    for (const auto& rung : rungs) {
        canvas.draw_line(at(-rung[1], rung[0]), at(rung[1], rung[0]), ink, PYRAMID_WIDTH, true);
    }
}

void PlayerCardView::draw_tabs(engine::Canvas& canvas) const {
    if (!_data) {
        return;
    }
    Scheme s = scheme();
    for (const Rect2& box : _tab_boxes) {
        // place_tab() leaves an empty box for a cost that is not shown.
        if (!box.has_area()) {
            continue;
        }
        canvas.draw_rect(box, s.tab);
        canvas.draw_rect(box, s.fg, false, DIAMOND_RULE);
    }
}

// Strikes through the seal of a card that is refused, but not of one that is merely waiting. This
// layer is made after the seal's label, so the stroke crosses the number.
void PlayerCardView::draw_marks(engine::Canvas& canvas) const {
    if (!_data || !is_struck()) {
        return;
    }
    Vec2 centre = drawing_rect("seal").center();
    Vec2 along = Vec2{std::cos(STRIKE_ANGLE * CARD_DRAWING_DEGREES), std::sin(STRIKE_ANGLE * CARD_DRAWING_DEGREES)} *
                 (STRIKE_LENGTH / 2);
    canvas.draw_line(centre - along, centre + along, kit::colour("rust-700"), STRIKE_WIDTH);
}

// A ring crossed from upper left (225 degrees) to lower right (45 degrees). The radius comes from
// SLIP_ICON; the size passed in only sets the centre.
void PlayerCardView::draw_slip_icon(engine::Canvas& canvas, Vec2 size) {
    Vec2 centre = size / 2;
    float radius = SLIP_ICON / 2 - SLIP_RING_INSET;
    Color rust = kit::colour("rust-700");
    canvas.draw_polyline(ring_points(centre, radius, CIRCLE_POINTS), rust, SLIP_ICON_WIDTH, true);
    Vec2 from =
        centre + Vec2{std::cos(225.0f * CARD_DRAWING_DEGREES), std::sin(225.0f * CARD_DRAWING_DEGREES)} * radius;
    Vec2 to = centre + Vec2{std::cos(45.0f * CARD_DRAWING_DEGREES), std::sin(45.0f * CARD_DRAWING_DEGREES)} * radius;
    canvas.draw_line(from, to, rust, SLIP_ICON_WIDTH, true);
}

}  // namespace quennor
