/*
 * Draws a ticket as a slightly tilted sheet of paper that may have its top right corner folded
 * over. draw reads the ticket's token record on each call and paints from below upward, from the
 * shadows through the paper and its markings to the border and the fold, so the order of the
 * blocks decides what covers what. outline gives the shape they share. The small readers turn
 * absent records into empty ones and absent numbers into a fallback, mostly 0, which leaves
 * several of the layers out. for_piece derives a ticket's pattern and tilt from its id.
 */
#include "scenes/common/paper_ticket_style_box.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "platform/hash.h"
#include "scenes/common/shape_math.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

using engine::Color;
using engine::Vec2;

namespace {

// Returns a reference in every case, so callers need no null test; the static empty object stands
// in when the record is absent or not an object.
const Json& ticket_tokens() {
    static const Json EMPTY = Json::object();
    ThemeTokens* tokens = ThemeTokens::shared();
    const Json* ticket = tokens ? tokens->component("ticket") : nullptr;
    return ticket && ticket->is_object() ? *ticket : EMPTY;
}

double num(const Json& record, std::string_view key, double fallback = 0.0) {
    return record.is_object() ? json::number_or(record, key, fallback) : fallback;
}

// Lookups can be nested without checks: a missing level gives an empty object, in which the next
// lookup finds nothing. The result may be of any JSON type, so callers that want an array test for
// it.
const Json& sub(const Json& record, std::string_view key) {
    static const Json EMPTY = Json::object();
    if (!record.is_object()) {
        return EMPTY;
    }
    auto found = record.find(key);
    return found == record.end() ? EMPTY : *found;
}

// A colour token name under the record.
Color record_colour(const Json& record, std::string_view key) {
    ThemeTokens* tokens = ThemeTokens::shared();
    std::string name = record.is_object() ? json::string_or(record, key) : std::string();
    return tokens ? tokens->colour(name) : ThemeTokens::MAGENTA;
}

// A colour code under the record.
Color coded(const Json& record, std::string_view key, std::string_view path) {
    std::string code = record.is_object() ? json::string_or(record, key) : std::string();
    // A code that does not parse is reported under the given path and shows as magenta, so the
    // ticket is still drawn.
    auto parsed = ThemeTokens::parse_colour(code);
    if (!parsed) {
        ThemeTokens::report_malformed(path);
        return ThemeTokens::MAGENTA;
    }
    return *parsed;
}

// A polyline is open by itself; repeating the first point draws the last side too.
std::vector<Vec2> closed(std::vector<Vec2> points) {
    if (!points.empty()) {
        points.push_back(points.front());
    }
    return points;
}

// Collects the dashes as pairs of points and draws them in one call. A dash of 6 and a gap of 4 on
// a side of 25 give 0 to 6, 10 to 16 and 20 to 25, the last one cut at the end. dash + gap must be
// above 0, or the loop would not advance; draw checks this before calling.
void draw_dashed_side(engine::Canvas& canvas, Vec2 from, Vec2 to, float dash, float gap, Color colour, float width) {
    float length = (to - from).length();
    Vec2 dir = (to - from).normalized();
    std::vector<Vec2> segments;
    for (float at = 0.0f; at < length; at += dash + gap) {
        float end = std::min(at + dash, length);
        segments.push_back(from + dir * at);
        segments.push_back(from + dir * end);
    }
    if (!segments.empty()) {
        canvas.draw_multiline(segments, colour, width, true);
    }
}

}  // namespace

std::shared_ptr<PaperTicketStyleBox> PaperTicketStyleBox::for_piece(std::string_view piece_id) {
    auto box = std::make_shared<PaperTicketStyleBox>();
    std::int64_t h = stable_hash(piece_id);
    // The remainder picks the pattern and the quotient feeds the tilt, so tickets with the same
    // pattern can still lean differently.
    box->pattern = static_cast<int>(h % PATTERNS);
    // For a non-negative hash this gives -0.6 to 0.6 degrees in steps of 0.1: a remainder of 9
    // becomes 0.3. The setter may narrow it further.
    box->set_tilt_deg(static_cast<float>((h / PATTERNS) % 13 - 6) / 10.0f);
    return box;
}

void PaperTicketStyleBox::set_tilt_deg(float degrees) {
    // The absolute value keeps the lower bound of the clamp below the upper one. Without the token
    // the limit is 0 and the ticket stays straight. The limit is applied when the tilt is set, not
    // when the ticket is drawn.
    float limit = std::fabs(static_cast<float>(num(ticket_tokens(), "tilt_max_deg", 0.0)));
    _tilt_deg = std::clamp(degrees, -limit, limit);
}

// Goes round from the top left. With a dog ear of 20, a ticket of 200 by 100 at the origin runs
// (0, 0), (180, 0), (200, 20), (200, 100), (0, 100). The shape has to stay convex, because draw
// passes it to the offset and clip helpers for convex polygons.
std::vector<Vec2> PaperTicketStyleBox::outline(const engine::Rect2& rect) const {
    float c = dog_ear ? static_cast<float>(num(sub(ticket_tokens(), "dog_ear"), "size")) : 0.0f;
    float l = rect.position.x;
    float t = rect.position.y;
    float r = rect.end().x;
    float b = rect.end().y;
    if (c > 0.0f) {
        return {{l, t}, {r - c, t}, {r, t + c}, {r, b}, {l, b}};
    }
    return {{l, t}, {r, t}, {r, b}, {l, b}};
}

void PaperTicketStyleBox::draw(engine::Canvas& canvas, const engine::Rect2& rect) const {
    const Json& tokens = ticket_tokens();
    ThemeTokens* theme = ThemeTokens::shared();
    // Kept so that the tilt can be undone at the end.
    engine::Transform2D previous = canvas.transform();
    Vec2 centre = rect.center();
    float radians = _tilt_deg * std::numbers::pi_v<float> / 180.0f;
    // Read from the right: the centre moves to the origin, the ticket turns there and moves back,
    // so it tilts about its own middle. The earlier transform stays outermost, and all drawing
    // below can use untilted coordinates.
    canvas.set_transform(previous * engine::Transform2D::translation(centre) * engine::Transform2D::rotation(radians) *
                         engine::Transform2D::translation(-centre));

    float left = rect.position.x;
    float top = rect.position.y;
    float right = rect.end().x;
    float bottom = rect.end().y;
    // The same reading as in outline, so that the layers that work out the cut corner themselves
    // agree with the shape.
    float c = dog_ear ? static_cast<float>(num(sub(tokens, "dog_ear"), "size")) : 0.0f;
    std::vector<Vec2> shape = outline(rect);

    // Lift.
    if (!flat) {
        // A folded ticket has its own list of shadows in place of the usual lift. If the list is
        // absent, the lookup gives an empty object and no shadow is drawn.
        const Json& shadows = dog_ear ? sub(sub(tokens, "dog_ear"), "shadows") : sub(tokens, "lift");
        if (shadows.is_array()) {
            for (const Json& s : shadows) {
                Vec2 offset{static_cast<float>(num(s, "x")), static_cast<float>(num(s, "y"))};
                std::vector<Vec2> base;
                for (Vec2 p : shape_math::offset_convex(shape, static_cast<float>(num(s, "spread")))) {
                    base.push_back(p + offset);
                }
                auto blur = static_cast<float>(num(s, "blur"));
                auto alpha = static_cast<float>(num(s, "alpha"));
                // Without blur a single copy at full opacity is enough.
                if (blur <= 0.0f) {
                    canvas.draw_colored_polygon(base, Color(0, 0, 0, alpha));
                    continue;
                }
                // A blur is built from 2 to 7 copies that share the opacity. A blur of 6 with
                // alpha 0.3 gives three copies of 0.1, grown by -3, -1 and 1.
                int steps = std::clamp(static_cast<int>(std::floor(blur / 2.0f)), 2, 7);
                for (int step = 0; step < steps; ++step) {
                    float grow = blur * (static_cast<float>(step) / static_cast<float>(steps) - 0.5f);
                    canvas.draw_colored_polygon(shape_math::offset_convex(base, grow),
                                                Color(0, 0, 0, alpha / static_cast<float>(steps)));
                }
            }
        }
    }

    // Paper.
    std::string tone = tone_name.empty() ? json::string_or(tokens, "tone") : tone_name;
    // A tone_name set on the box wins over the tone in the tokens.
    canvas.draw_colored_polygon(shape, theme ? theme->colour(tone) : ThemeTokens::MAGENTA);

    // Edge wash.
    const Json& wash = sub(tokens, "edge_wash");
    auto wash_blur = static_cast<float>(num(wash, "blur"));
    if (wash_blur > 0.0f) {
        Color wash_colour = coded(wash, "colour", "components/ticket/edge_wash/colour");
        auto wash_alpha = static_cast<float>(num(wash, "alpha"));
        // Four strokes lie side by side from the edge inward and cover the outer half of the blur
        // distance. For a blur of 16 they are 2 wide and centred 1, 3, 5 and 7 inside the edge,
        // with 0.4, 0.225, 0.1 and 0.025 of the wash's alpha.
        for (int s = 0; s < 4; ++s) {
            float k = 1.0f - static_cast<float>(s) / 4.0f;
            auto line = shape_math::offset_convex(shape, -wash_blur * (static_cast<float>(s) + 0.5f) / 8.0f);
            canvas.draw_polyline(closed(line), wash_colour.with_alpha(wash_alpha * k * k / 2.5f), wash_blur / 8.0f,
                                 true);
        }
    }

    // Spots.
    const Json& patterns = sub(tokens, "spot_patterns");
    if (patterns.is_array() && !patterns.empty()) {
        // The index is held within the list, so pattern 5 of a list of three uses the last entry.
        // The test for an empty list above matters here, as the upper bound would otherwise be -1.
        auto index = static_cast<std::size_t>(std::clamp(pattern, 0, static_cast<int>(patterns.size()) - 1));
        Color spot_colour = coded(tokens, "spot_colour", "components/ticket/spot_colour");
        const Json& spots = patterns[index];
        if (spots.is_array()) {
            for (const Json& spot : spots) {
                // An entry is [x, y, alpha, radius], with x and y in percent of the ticket: [25,
                // 50, 0.3, 4] on a ticket of 200 by 100 lies 50 from the left and 50 from the top,
                // with a radius of 4.75. A malformed entry is reported and passed over, and the
                // rest are still drawn.
                if (!spot.is_array() || spot.size() != 4 || !spot[0].is_number() || !spot[1].is_number() ||
                    !spot[2].is_number() || !spot[3].is_number()) {
                    ThemeTokens::report_malformed("components/ticket/spot_patterns");
                    continue;
                }
                Vec2 at{left + rect.size.x * spot[0].get<float>() / 100.0f,
                        top + rect.size.y * spot[1].get<float>() / 100.0f};
                float radius = spot[3].get<float>() + 0.75f;
                if (c > 0.0f) {
                    // Distance inside the cut line x + y = (right − c) + top, towards the paper.
                    float inside = ((right - c) + top - (at.x + at.y)) / std::numbers::sqrt2_v<float>;
                    if (inside < radius) {
                        continue;
                    }
                }
                canvas.draw_circle(at, radius, spot_colour.with_alpha(spot[2].get<float>()), true, 1.0f, true);
            }
        }
    }

    // Highlight patch.
    const Json& highlight = sub(tokens, "highlight");
    const Json& size = sub(highlight, "size");
    const Json& centre_frac = sub(highlight, "centre");
    auto fade = static_cast<float>(num(highlight, "fade"));
    // The patch is drawn only when both pairs are complete and numeric; fade must be above 0
    // because the weight divides by it.
    if (size.is_array() && size.size() == 2 && centre_frac.is_array() && centre_frac.size() == 2 && fade > 0.0f &&
        size[0].is_number() && size[1].is_number() && centre_frac[0].is_number() && centre_frac[1].is_number()) {
        Color light = coded(highlight, "colour", "components/ticket/highlight/colour");
        auto alpha = static_cast<float>(num(highlight, "alpha"));
        Vec2 patch_centre{left + rect.size.x * centre_frac[0].get<float>(),
                          top + rect.size.y * centre_frac[1].get<float>()};
        float pw = rect.size.x * size[0].get<float>();
        float ph = rect.size.y * size[1].get<float>();
        // Strength at a point: 1 at the patch's centre, falling evenly to 0 at the distance fade,
        // measured in patch sizes. With a patch 100 wide and a fade of 0.5, a point 25 to the side
        // gets 0.5. An axis of size 0 adds no distance, which avoids dividing by 0.
        auto weight = [&](Vec2 p) {
            Vec2 d = p - patch_centre;
            float dx = pw > 0.0f ? d.x / pw : 0.0f;
            float dy = ph > 0.0f ? d.y / ph : 0.0f;
            return std::clamp(1.0f - std::sqrt(dx * dx + dy * dy) / fade, 0.0f, 1.0f);
        };
        // The ticket is split into a grid because the strength is worked out only at corner
        // points, with the colours between them blended across each cell; more cells give a
        // smoother patch.
        float cw = rect.size.x / HIGHLIGHT_COLUMNS;
        float ch = rect.size.y / HIGHLIGHT_ROWS;
        for (int row = 0; row < HIGHLIGHT_ROWS; ++row) {
            for (int col = 0; col < HIGHLIGHT_COLUMNS; ++col) {
                float x0 = left + cw * static_cast<float>(col);
                float y0 = top + ch * static_cast<float>(row);
                std::vector<Vec2> cell{{x0, y0}, {x0 + cw, y0}, {x0 + cw, y0 + ch}, {x0, y0 + ch}};
                // Without a fold the cells fill the rectangle exactly and need no clipping. With
                // one, a cell wholly in the cut corner comes back empty, and a cell on the cut may
                // have a different number of corners, so the colours are built from the clipped
                // piece.
                auto piece = c > 0.0f ? shape_math::clip_convex(cell, shape) : cell;
                if (piece.empty()) {
                    continue;
                }
                std::vector<Color> colours;
                bool any = false;
                for (Vec2 p : piece) {
                    float k = weight(p);
                    any = any || k > 0.0f;
                    colours.push_back(light.with_alpha(alpha * k));
                }
                // Cells with no strength at any corner would be invisible and are not drawn.
                if (any) {
                    canvas.draw_polygon(piece, colours);
                }
            }
        }
    }

    // Scan lines.
    const Json& scan = sub(tokens, "scan");
    auto scan_width = static_cast<float>(num(scan, "width"));
    if (scan_width > 0.0f) {
        Color scan_colour = record_colour(scan, "colour").with_alpha(static_cast<float>(num(scan, "alpha")));
        // At least 1, so that the loop below moves on even when the token is missing.
        float period = std::max(1.0f, static_cast<float>(num(scan, "period")));
        // Lines are counted from the bottom edge upward, so an uneven remainder of the height is
        // left at the top.
        for (float y = bottom - scan_width; y >= top; y -= period) {
            float end = right;
            if (c > 0.0f && y - top < c) {
                end = right - c + (y - top);
            }
            if (end > left) {
                canvas.draw_rect({left, y, end - left, scan_width}, scan_colour);
            }
        }
    }

    // Inner rule.
    const Json& inner = sub(tokens, "inner_rule");
    auto inner_width = static_cast<float>(num(inner, "width"));
    if (inner_width > 0.0f) {
        // A negative offset moves the shape inward, so the rule follows the cut corner as well.
        auto line = shape_math::offset_convex(shape, -static_cast<float>(num(inner, "inset")));
        canvas.draw_polyline(closed(line),
                             record_colour(inner, "colour").with_alpha(static_cast<float>(num(inner, "alpha"))),
                             inner_width, true);
    }

    // Hatch.
    const Json& waiting = sub(tokens, "waiting");
    if (hatch) {
        auto spacing = static_cast<float>(num(waiting, "hatch_spacing"));
        // A spacing of 0 would keep the hatch loop from advancing, so it is reported and the hatch
        // is left out.
        if (spacing <= 0.0f) {
            ThemeTokens::report_malformed("components/ticket/waiting/hatch_spacing");
        } else {
            Color hatch_colour =
                record_colour(waiting, "hatch_colour").with_alpha(static_cast<float>(num(waiting, "hatch_alpha")));
            std::vector<Vec2> segments;
            // Hatch lines are the lines x + y = k, rising to the right; k runs from the top left
            // corner to the bottom right one, starting one spacing in.
            for (float k = left + top + spacing; k < right + bottom; k += spacing) {
                // x1 is where the line meets the left or bottom edge, x2 where it meets the top or
                // right one. On a ticket of 100 by 60 at the origin, k = 80 runs from (20, 60) to
                // (80, 0).
                float x1 = std::max(left, k - bottom);
                float x2 = std::min(right, k - top);
                if (!(x1 < x2)) {
                    continue;
                }
                // The ends so far fit the rectangle only; this clips the line to the real outline,
                // so no hatch lies over the cut corner.
                auto part = shape_math::clip_segment({x1, k - x1}, {x2, k - x2}, shape);
                if (part) {
                    segments.push_back(part->first);
                    segments.push_back(part->second);
                }
            }
            if (!segments.empty()) {
                canvas.draw_multiline(segments, hatch_colour, 1.0f, true);
            }
        }
    }

    // Border.
    DashPattern dashes = theme ? theme->dash_pattern() : DashPattern{};
    bool dashed = dashed_edge;
    // A pattern with no length would never step along a side, so it is reported and the border
    // becomes a solid line.
    if (dashed && !(dashes.dash + dashes.gap > 0.0f)) {
        ThemeTokens::report_malformed("rules/dashed");
        dashed = false;
    }
    if (dashed) {
        Color edge = record_colour(waiting, "edge");
        auto width = static_cast<float>(num(waiting, "edge_width", 1.0));
        for (std::size_t i = 0; i < shape.size(); ++i) {
            // The remainder joins the last corner to the first. The dash pattern starts afresh at
            // each corner.
            draw_dashed_side(canvas, shape[i], shape[(i + 1) % shape.size()], dashes.dash, dashes.gap, edge, width);
        }
    } else {
        const Json& border = sub(tokens, "border");
        // Tests dashed_edge, not dashed: a ticket that fell back to a solid line keeps the waiting
        // edge colour but takes the ordinary border's width.
        Color colour = dashed_edge ? record_colour(waiting, "edge") : record_colour(border, "colour");
        canvas.draw_polyline(closed(shape), colour, static_cast<float>(num(border, "width", 1.0)), true);
    }

    // Fold.
    if (c > 0.0f) {
        const Json& ear = sub(tokens, "dog_ear");
        // The flap is the triangle on the paper's side of the slant. It comes after the markings
        // and the border so that it covers them, and the crease is then drawn along the slant on
        // top.
        canvas.draw_colored_polygon({{right - c, top}, {right, top + c}, {right - c, top + c}},
                                    record_colour(ear, "fold"));
        canvas.draw_line({right - c, top}, {right, top + c},
                         record_colour(ear, "crease").with_alpha(static_cast<float>(num(ear, "crease_alpha"))), 1.0f,
                         true);
    }
    // Without this the tilt would carry over to whatever is drawn next on the canvas; a return
    // added above would have to restore it too.
    canvas.set_transform(previous);
}

}  // namespace quennor
