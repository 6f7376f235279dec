/*
 * Lays out the survey sheet's ground, contours, brook, features and trees, and paints them with
 * the paper, frame and cartouche. The build method takes its random draws from the caller's sketch
 * and stores finished geometry in members; the draw methods read that geometry and the tokens
 * without drawing random numbers, so a repaint gives the same picture. Placement steps run in a
 * fixed order because later ones avoid what earlier ones stored and continue the same number
 * sequence. Four drawing controls are created here but can be attached under other parents, while
 * the lettering stays a child.
 */
#include "scenes/expedition/survey_terrain.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/geometry.h"
#include "engine/image.h"
#include "engine/texture.h"
#include "engine/transform2d.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/expedition/survey_tokens.h"

namespace quennor {

using engine::Color;
using engine::Rect2;
using engine::Vec2;
using Points = SurveyTerrain::Points;

namespace {

constexpr double TERRAIN_TAU = 2.0 * std::numbers::pi;

// Halves go upward, so 12.34 becomes 12.3 and -0.25 becomes -0.2.
float terrain_tenth(double value) { return static_cast<float>(std::floor(value / 0.1 + 0.5) * 0.1); }
Vec2 tenths(double x, double y) { return {terrain_tenth(x), terrain_tenth(y)}; }
double lerp(double a, double b, double t) { return a + (b - a) * t; }
float distance(Vec2 a, Vec2 b) { return (a - b).length(); }

// Insides overlap; rectangles that only share an edge do not.
bool overlap(const Rect2& a, const Rect2& b) {
    return a.position.x < b.end().x && b.position.x < a.end().x && a.position.y < b.end().y &&
           b.position.y < a.end().y;
}

// Points on an edge count as inside, unlike the strict test in overlap.
bool inside(const Rect2& rect, Vec2 p) {
    return p.x >= rect.position.x && p.x <= rect.end().x && p.y >= rect.position.y && p.y <= rect.end().y;
}

bool in_ellipse(Vec2 p, Vec2 centre, Vec2 radii) {
    // An ellipse without width or height holds no point, and the divisions below need radii above
    // 0.
    if (radii.x <= 0.0f || radii.y <= 0.0f) {
        return false;
    }
    double dx = (p.x - centre.x) / radii.x;
    double dy = (p.y - centre.y) / radii.y;
    return dx * dx + dy * dy <= 1.0;
}

double segment_distance(Vec2 p, Vec2 a, Vec2 b) { return distance(p, engine::geometry::closest_point_on_segment(p, a, b)); }

// The heath radius token, or none with its line when it cannot scale anything.
double heath_radius_token() {
    double radius = survey_tokens::number("terrain/heath_radius");
    // Written as a negated comparison so that NaN is caught too. Callers test the returned 0
    // before they divide by the radius.
    if (!(radius > 0.0)) {
        ThemeTokens::report_malformed("components/survey_map/terrain/heath_radius");
        return 0.0;
    }
    return radius;
}

// Gives null when the tokens or the font are missing. Callers then measure text as zero by zero
// and draw no lettering, while the layout still goes ahead.
std::shared_ptr<engine::Font> hand_font(double size) {
    ThemeTokens* tokens = ThemeTokens::shared();
    auto font = tokens ? tokens->font(SurveyTerrain::FEATURE_FONT) : nullptr;
    int px = std::clamp(static_cast<int>(std::lround(size)), 1, engine::Font::MAX_SIZE_PX);
    return font ? font->with_size(px) : nullptr;
}

Vec2 text_size(const std::shared_ptr<engine::Font>& font, const std::string& text) {
    return font ? Vec2{font->string_width(text), font->height()} : Vec2{};
}

Points hand_stroke(SurveySketch& sketch, const Points& points) {
    Points result;
    result.reserve(points.size());
    for (Vec2 p : points) {
        // The two draws stand in statements of their own because C++ leaves the order of
        // evaluating function arguments open. Inside the call to tenths, x and y could swap draws
        // between compilers and the same seed would give other strokes.
        double x = p.x + sketch.jitter(0.6);
        double y = p.y + sketch.jitter(0.6);
        result.push_back(tenths(x, y));
    }
    return result;
}

// Takes one draw for the start angle and one for each of the CROWN_STEPS + 1 points. The overshoot
// carries the pen past its start, so the circle's ends overlap as they do in a hand-drawn loop.
Points hand_crown(SurveySketch& sketch, Vec2 centre, double radius) {
    double start = sketch.next() * TERRAIN_TAU;
    Points result;
    for (int i = 0; i <= SurveyTerrain::CROWN_STEPS; ++i) {
        double a = start + (TERRAIN_TAU + SurveyTerrain::CROWN_OVERSHOOT) * i / SurveyTerrain::CROWN_STEPS;
        double r = radius * (1.0 + sketch.jitter(SurveyTerrain::CROWN_WOBBLE));
        result.push_back(tenths(centre.x + r * std::cos(a), centre.y + r * std::sin(a)));
    }
    return result;
}

std::shared_ptr<engine::Texture> foxing_texture(Color colour, double alpha) {
    constexpr int SIDE = 128;
    engine::Image image(SIDE, SIDE);
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            // From the centre to the middle of the right edge: half the side is the whole way out.
            double dx = (x + 0.5) / SIDE - 0.5;
            double dy = (y + 0.5) / SIDE - 0.5;
            double share = std::sqrt(dx * dx + dy * dy) / 0.5;
            // The alpha falls in a straight line from the centre to 0 at 70 percent of the half
            // side: a pixel at share 0.35 gets half of it. The corners and edges are fully clear,
            // so the stretched texture shows no border.
            double a = share >= 0.7 ? 0.0 : alpha * (1.0 - share / 0.7);
            image.set_pixel(x, y, Color(colour.r, colour.g, colour.b, static_cast<float>(a)));
        }
    }
    return engine::Texture::from_image(std::move(image));
}

Color terrain_with_alpha(Color colour, double alpha) {
    return {colour.r, colour.g, colour.b, static_cast<float>(alpha)};
}

}  // namespace

SurveyTerrain::SurveyTerrain() : engine::Control("SurveyTerrain") {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    auto paper = std::make_unique<DrawnControl>("Paper", [this](engine::Canvas& c, Vec2 size) { draw_paper(c, size); });
    auto neat = std::make_unique<DrawnControl>("NeatLine",
                                               [this](engine::Canvas& c, Vec2 size) { draw_neat_line(c, size); });
    auto wash = std::make_unique<DrawnControl>("Wash", [this](engine::Canvas& c, Vec2) { draw_wash(c); });
    auto pencil = std::make_unique<DrawnControl>("Pencil", [this](engine::Canvas& c, Vec2) { draw_pencil(c); });
    _paper = paper.get();
    _neat_line = neat.get();
    _wash = wash.get();
    _pencil = pencil.get();
    // The handles are taken while the local pointers still own the controls. They do not keep a
    // control alive, which lets the destructor find out which ones still exist.
    _layers = {paper->handle_as<DrawnControl>(), neat->handle_as<DrawnControl>(), wash->handle_as<DrawnControl>(),
               pencil->handle_as<DrawnControl>()};
    // A piece waits in _spare, owned by the terrain, until attach moves it under a parent; release
    // brings it back.
    _spare.push_back(std::move(paper));
    _spare.push_back(std::move(neat));
    _spare.push_back(std::move(wash));
    _spare.push_back(std::move(pencil));
    _lettering = make_child<DrawnControl>("Lettering", [this](engine::Canvas& c, Vec2) { draw_cartouche(c); });
    _lettering->set_z_index(1);
    Color wash_colour = survey_tokens::colour("sheet/wash_colour");
    for (std::size_t i = 0; i < _foxing.size(); ++i) {
        _foxing[i] = foxing_texture(wash_colour, survey_tokens::entry("sheet/wash_alpha", i));
    }
}

SurveyTerrain::~SurveyTerrain() {
    // The drawing controls call back into the terrain: any still attached elsewhere draw nothing from now on.
    for (const auto& layer : _layers) {
        DrawnControl* piece = layer.get();
        // Pieces still in _spare are owned here and go away with the terrain, so the painter is
        // cleared just for those handed out. A handle whose control has been destroyed gives null
        // and is skipped.
        bool spare = std::any_of(_spare.begin(), _spare.end(), [piece](const auto& held) { return held.get() == piece; });
        if (piece != nullptr && !spare) {
            piece->set_painter({});
        }
    }
}

// Moves ownership of a piece from _spare, or from its present parent, to the new parent. A piece
// that neither of them holds gives null and nothing changes, so one control cannot end up with two
// owners.
engine::Control* SurveyTerrain::attach(engine::Control* piece, engine::Node& parent) {
    auto held = std::find_if(_spare.begin(), _spare.end(), [piece](const auto& p) { return p.get() == piece; });
    std::unique_ptr<engine::Node> owned;
    if (held != _spare.end()) {
        owned = std::move(*held);
        _spare.erase(held);
    } else if (piece->parent() != nullptr) {
        owned = piece->parent()->remove_child(piece);
    }
    if (!owned) {
        return nullptr;
    }
    return static_cast<engine::Control*>(parent.add_child(std::move(owned)));
}

void SurveyTerrain::release(engine::Control* piece) {
    // The lettering is a fixed child of the terrain and is not part of the exchange with _spare.
    if (piece == nullptr || piece->parent() == nullptr || piece == _lettering) {
        return;
    }
    _spare.push_back(piece->parent()->remove_child(piece));
}

void SurveyTerrain::on_resized() { _lettering->set_size(size()); }

// ---- Queries without draws ----

Rect2 SurveyTerrain::cartouche_box(Vec2 sheet) {
    double top_padding = survey_tokens::entry("cartouche/padding", 1);
    double bottom_padding = survey_tokens::entry("cartouche/padding", 3);
    // The 2.0 stands for the one-pixel border above and below; draw_cartouche starts its content 1
    // further in for the same reason. The padding entries run left, top, right, bottom. A new row
    // in the cartouche has to be added to this sum as well, or the reserved box will be too short.
    double height = 2.0 + top_padding + survey_tokens::number("cartouche/title_line") + CARTOUCHE_TOP_GAP +
                    survey_tokens::number("cartouche/scale_height") + bottom_padding;
    double ruler = survey_tokens::number("ruler/bottom") + survey_tokens::entry("ruler/size", 1) + CARTOUCHE_RULER_GAP;
    // The box keeps its own bottom margin unless the ruler reaches higher. With a margin of 20 and
    // a ruler that needs 50 including its gap, the lower edge sits 50 above the sheet's bottom.
    double from_bottom = std::max(survey_tokens::number("cartouche/bottom"), ruler);
    return {static_cast<float>(survey_tokens::number("cartouche/left")),
            static_cast<float>(sheet.y - from_bottom - height), static_cast<float>(survey_tokens::number("cartouche/width")),
            static_cast<float>(height)};
}

// A region viewed without a leg gets a plain heath, lettered with the region's own ground name, so
// build can treat both cases alike.
RegionLeg SurveyTerrain::leg_of_region(const RegionData& region) {
    RegionLeg leg;
    leg.map_title = region.map_title;
    RegionGround ground;
    ground.kind = RegionGround::HEATH;
    ground.label = region.boss_ground;
    leg.boss_ground = ground;
    leg.features = region.features;
    return leg;
}

Rect2 SurveyTerrain::wash_rect() const {
    // Before the first build there is no outline; a small rectangle with some area stands in for
    // it.
    if (_heath.size() < 3) {
        return {0, 0, 1, 1};
    }
    float x0 = std::numeric_limits<float>::max();
    float y0 = x0;
    // lowest is the most negative float. min would be the smallest positive one, and an outline
    // lying wholly at negative coordinates would get a wrong maximum.
    float x1 = std::numeric_limits<float>::lowest();
    float y1 = x1;
    for (Vec2 p : _heath) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    float left = std::floor(x0);
    float top = std::floor(y0);
    // The box grows to whole pixels and then by 8 on each side: points from 10.4 to 50.2 give a
    // left edge of 10 and a width of 41, which become 2 and 57.
    return Rect2(left, top, std::ceil(x1 - left), std::ceil(y1 - top)).grown(8.0f);
}

std::string SurveyTerrain::cartouche_title() const { return _leg ? _leg->map_title : std::string(); }

std::string SurveyTerrain::area_lettering() const {
    return _leg && _leg->boss_ground ? _leg->boss_ground->label : std::string();
}

// Without a leg, or with a leg that names no ground, the ground counts as heath.
std::string SurveyTerrain::ground_kind() const {
    return _leg && _leg->boss_ground ? _leg->boss_ground->kind : std::string(RegionGround::HEATH);
}

std::vector<std::string> SurveyTerrain::feature_labels() const {
    std::vector<std::string> labels;
    if (_leg) {
        for (const auto& feature : _leg->features) {
            labels.push_back(feature.label);
        }
    }
    return labels;
}

std::array<Vec2, 3> SurveyTerrain::arc() const {
    double radius = heath_radius_token();
    // The ARC offsets are laid out for the heath radius token, so they shrink or grow with the
    // actual ground. With a token of 100 and a ground radius of 50 the offsets are halved; an
    // unusable token leaves them as they are.
    double ratio = radius > 0.0 ? _ground_radius / radius : 1.0;
    std::array<Vec2, 3> points;
    for (std::size_t i = 0; i < ARC.size(); ++i) {
        points[i] = _ground_centre + ARC[i] * static_cast<float>(ratio);
    }
    return points;
}

// The box is taken from the arc's two ends: two letter heights above the higher one, 16 below the
// lower one and 16 to each side. The width is positive as long as the first point of ARC lies left
// of the last.
Rect2 SurveyTerrain::lettering_box() const {
    auto [a, c, b] = arc();
    (void)c;
    float size = static_cast<float>(survey_tokens::number("terrain/area_lettering"));
    float top = std::min(a.y, b.y) - 2.0f * size;
    float bottom = std::max(a.y, b.y) + 16.0f;
    return {a.x - 16.0f, top, (b.x + 16.0f) - (a.x - 16.0f), bottom - top};
}

// ---- Build ----

void SurveyTerrain::build(SurveySketch& sketch, Vec2 sheet, const Points& centres, const std::vector<float>& radii,
                          const std::vector<Rect2>& label_rects, const std::vector<Points>& routes, Vec2 boss,
                          double brook_x, const RegionLeg* leg) {
    // The leg is copied, so the caller's object need not outlive this call although later repaints
    // read it.
    _leg = leg ? std::optional<RegionLeg>(*leg) : std::nullopt;
    _sheet = sheet;
    _centres = centres;
    _radii = radii;
    // Padding with zeros lets the loops below index the radii by centre even when fewer radii than
    // centres were passed.
    _radii.resize(_centres.size(), 0.0f);
    _routes = routes;
    // The placement steps append to these lists, so a second build without this clearing would
    // draw the old sheet under the new one.
    for (auto* list : {&_stipple, &_inner_ring, &_ground_wall, &_walls, &_orchard_feet, &_tree_crowns, &_brook_box}) {
        list->clear();
    }
    for (auto* list : {&_contours, &_banks, &_hachures, &_orchard_strokes, &_house, &_tree_strokes}) {
        list->clear();
    }
    _stipple_radii.clear();
    _feature_boxes.clear();
    _letters.clear();
    _tree_broad.clear();
    _brook_anchor = {};

    // 1. The ground.
    double heath_radius = heath_radius_token();
    Vec2 offset{static_cast<float>(survey_tokens::entry("terrain/heath_offset", 0)),
                static_cast<float>(survey_tokens::entry("terrain/heath_offset", 1))};
    _ground_centre = boss + offset;
    std::string kind = ground_kind();
    bool crater = kind == RegionGround::CRATER;
    bool dooryard = kind == RegionGround::DOORYARD;
    // Crater and dooryard have fixed radii; the token sets the size of the heath alone.
    _ground_radius = crater ? CRATER_RADIUS : dooryard ? DOORYARD_RADIUS : static_cast<float>(heath_radius);
    _heath = sketch.blob(_ground_centre, {_ground_radius, _ground_radius}, 0.08, 48);

    // 2. The stipple; a heath radius that scales nothing counts as the ground's own.
    double ratio = heath_radius > 0.0 ? _ground_radius / heath_radius : 1.0;
    // The number of attempts follows the area, which keeps the dots equally dense: half the radius
    // gets a quarter of the attempts. The dooryard factor then changes the density on top of that.
    double share = ratio * ratio * (dooryard ? DOORYARD_STIPPLE : 1.0);
    double attempts = std::round(survey_tokens::number("terrain/stipple_count") * share);
    // The clamp comes before the cast, because turning a double outside the range of int into an
    // int is undefined.
    int count = static_cast<int>(std::clamp(attempts, 0.0, 100000.0));
    // The dots stay 2 further in than the third neat line at the top and bottom; the right side
    // has its own limit of 16 from the sheet edge.
    double inset = survey_tokens::entry("neat_line/insets", 2) + 2.0;
    _stipple = sketch.stipple(_ground_centre, survey_tokens::number("terrain/stipple_spread") * ratio, count, _centres,
                              survey_tokens::number("terrain/stipple_avoid"), sheet.x - 16.0, inset, sheet.y - inset);
    // Copied at once, since the next stipple call on this sketch would replace them.
    _stipple_radii = sketch.stipple_radii;

    // 3. Reservations.
    _reserved = cartouche_box(sheet).grown(8.0f);
    _route_samples.clear();
    for (const auto& route : routes) {
        for (std::size_t i = 0; i + 1 < route.size(); ++i) {
            Vec2 a = route[i];
            Vec2 b = route[i + 1];
            // Each piece is cut into steps no longer than ROUTE_SAMPLE. A piece adds its start but
            // not its end, so a shared corner is sampled once, and the route's last point is added
            // after the loop. The number of samples a box covers thus stands for the length of
            // route beneath it.
            int n = std::max(1, static_cast<int>(std::ceil(distance(a, b) / ROUTE_SAMPLE)));
            for (int k = 0; k < n; ++k) {
                _route_samples.push_back(a + (b - a) * (static_cast<float>(k) / static_cast<float>(n)));
            }
        }
        if (!route.empty()) {
            _route_samples.push_back(route.back());
        }
    }
    _placed.clear();

    // The order of these calls matters twice. Features avoid the contour boxes in _placed, and
    // trees avoid the walls, feature boxes and brook label. The steps also share one number
    // sequence, so moving one, or adding a draw to it, changes the steps after it for the same
    // seed.
    place_contours(sketch, label_rects);
    place_brook(sketch, brook_x);
    place_brook_label(brook_x, label_rects);
    place_ground_details(sketch, label_rects);
    place_features(sketch, label_rects);
    place_trees(sketch, label_rects);

    _pencil->set_size(sheet);
    // Paper and neat line depend on their size and the tokens alone, so a new layout does not ask
    // them to repaint.
    _pencil->redraw();
    _wash->redraw();
    _lettering->redraw();
}

// Tries PLACE_TRIES random centres for each group and keeps the one with the lowest penalty, even
// if it still clashes. A clash costs 1000 and a covered route sample 1, so crossing 40 samples
// (40) is preferred to covering one station (1000). All tries are run even after a perfect score,
// which keeps the number of draws for the search fixed.
void SurveyTerrain::place_contours(SurveySketch& sketch, const std::vector<Rect2>& label_rects) {
    for (const auto& group : CONTOURS) {
        Vec2 outer = group[0].radii;
        Vec2 best_centre;
        int best = std::numeric_limits<int>::max();
        for (int t = 0; t < PLACE_TRIES; ++t) {
            double x = lerp(outer.x + 30.0, _sheet.x - outer.x - 30.0, sketch.next());
            double y = lerp(outer.y + 30.0, _sheet.y - outer.y - 30.0, sketch.next());
            Vec2 candidate{static_cast<float>(x), static_cast<float>(y)};
            Rect2 box(candidate - outer, outer * 2.0f);
            int score = 0;
            for (std::size_t i = 0; i < _centres.size(); ++i) {
                // Growing the ellipse by the station's radius and 8 more turns the test of a whole
                // station into a test of its centre.
                Vec2 grow{_radii[i] + 8.0f, _radii[i] + 8.0f};
                score += in_ellipse(_centres[i], candidate, outer + grow) ? 1000 : 0;
            }
            for (const auto& rect : label_rects) {
                score += overlap(rect, box) ? 1000 : 0;
            }
            for (const auto& rect : _placed) {
                score += overlap(rect, box) ? 1000 : 0;
            }
            score += overlap(_reserved, box) ? 1000 : 0;
            score += distance(candidate, _ground_centre) < _ground_radius + outer.x ? 1000 : 0;
            for (Vec2 sample : _route_samples) {
                score += in_ellipse(sample, candidate, outer + Vec2{6.0f, 6.0f}) ? 1 : 0;
            }
            // The strict comparison lets the earliest of several equal candidates win.
            if (score < best) {
                best = score;
                best_centre = candidate;
            }
        }
        _placed.emplace_back(best_centre - outer, outer * 2.0f);
        for (const auto& ring : group) {
            // An entry with no points is an unused slot in a group that has fewer rings, and takes
            // no draws.
            if (ring.points > 0) {
                _contours.push_back(sketch.blob(best_centre, ring.radii, ring.wobble, ring.points));
            }
        }
    }
}

void SurveyTerrain::place_brook(SurveySketch& sketch, double brook_x) {
    if (!_leg || std::none_of(_leg->features.begin(), _leg->features.end(),
                              [](const auto& f) { return f.kind == RegionFeatureData::BROOK; })) {
        return;
    }
    // The course heights are given for a sheet SOURCE_HEIGHT tall and are scaled to this one,
    // while the sideways offsets are used as they stand. On a sheet half as tall the brook is half
    // as long but swings just as far.
    double s = _sheet.y / SOURCE_HEIGHT;
    std::array<Vec2, 7> course;
    for (std::size_t i = 0; i < course.size(); ++i) {
        course[i] = {static_cast<float>(brook_x + BROOK_DX[i]), static_cast<float>(BROOK_Y[i] * s)};
    }
    double gap = survey_tokens::number("terrain/brook_gap");
    // The second bank follows the same course, moved right by the gap. Each bank takes its own six
    // jitter draws, so the two are not exactly parallel. A bank ends up with 49 points: its start
    // and eight for each of the six stretches.
    for (double bank_offset : {0.0, gap}) {
        Vec2 shift{static_cast<float>(bank_offset), 0.0f};
        Points bank{course[0] + shift};
        for (std::size_t i = 1; i < course.size(); ++i) {
            // The last point of the previous stretch is exactly its course point, because u is 0
            // at k = 8. The stretches therefore join without a break.
            Vec2 from = bank.back();
            double cx = course[i - 1].x + bank_offset + (course[i].x - course[i - 1].x) * 0.1 + sketch.jitter(4.0);
            double cy = (static_cast<double>(course[i - 1].y) + course[i].y) / 2.0;
            Vec2 to = course[i] + shift;
            for (int k = 1; k <= 8; ++k) {
                double t = k / 8.0;
                double u = 1.0 - t;
                bank.push_back({static_cast<float>(u * u * from.x + 2.0 * u * t * cx + t * t * to.x),
                                static_cast<float>(u * u * from.y + 2.0 * u * t * cy + t * t * to.y)});
            }
        }
        _banks.push_back(std::move(bank));
    }
}

// Needs place_brook to have run: banks exist just when the leg has a brook, which is what makes
// the lookup below valid. It takes no random draws.
void SurveyTerrain::place_brook_label(double brook_x, const std::vector<Rect2>& label_rects) {
    if (_banks.empty()) {
        return;
    }
    auto brook = std::find_if(_leg->features.begin(), _leg->features.end(),
                              [](const auto& f) { return f.kind == RegionFeatureData::BROOK; });
    if (brook->label.empty()) {
        return;
    }
    Vec2 size = text_size(hand_font(survey_tokens::number("terrain/feature_lettering")), brook->label);
    double s = _sheet.y / SOURCE_HEIGHT;
    // Finds the brook's sideways offset at a height by a straight line between neighbouring course
    // points: with offsets 0 at 100 and 20 at 200, height 150 gives 10. The loop stops early
    // enough for k + 1 to stay a valid index, and heights past the last point use the last offset.
    auto dx_at = [](double h) {
        if (h >= BROOK_Y.back()) {
            return static_cast<double>(BROOK_DX.back());
        }
        std::size_t k = 0;
        while (k + 2 < BROOK_Y.size() && h > BROOK_Y[k + 1]) {
            ++k;
        }
        double t = (h - BROOK_Y[k]) / (BROOK_Y[k + 1] - BROOK_Y[k]);
        return BROOK_DX[k] + (BROOK_DX[k + 1] - BROOK_DX[k]) * t;
    };
    auto turn = engine::Transform2D::rotation(static_cast<float>(BROOK_LABEL_TURN * std::numbers::pi / 180.0));
    int best = std::numeric_limits<int>::max();
    for (float h : BROOK_LABEL_HEIGHTS) {
        Vec2 anchor{static_cast<float>(brook_x + dx_at(h) + BROOK_LABEL_CLEAR), static_cast<float>(h * s)};
        Points box;
        for (Vec2 corner : {Vec2{0, 0}, Vec2{size.x, 0}, size, Vec2{0, size.y}}) {
            // The corners turn about the anchor by the same angle that draw_pencil uses, so the
            // stored quad covers the drawn label. They are added in order round the box, as the
            // polygon tests need.
            box.push_back(anchor + turn.basis_xform(corner));
        }
        int score = 0;
        for (Vec2 sample : _route_samples) {
            score += engine::geometry::is_point_in_polygon(sample, box) ? 1 : 0;
        }
        for (Vec2 corner : box) {
            for (std::size_t i = 0; i < _centres.size(); ++i) {
                // A corner on a station or label costs 100 and a covered route sample 1. The first
                // height that scores 0 ends the search, so the order of BROOK_LABEL_HEIGHTS is an
                // order of preference.
                score += distance(corner, _centres[i]) < _radii[i] + 4.0f ? 100 : 0;
            }
            for (const auto& rect : label_rects) {
                score += inside(rect, corner) ? 100 : 0;
            }
        }
        if (score < best) {
            best = score;
            _brook_anchor = anchor;
            _brook_box = box;
        }
        if (score == 0) {
            break;
        }
    }
}

Points SurveyTerrain::wall_dots(SurveySketch& sketch, const Points& line, bool exclude_ground,
                                const std::vector<Rect2>& label_rects) const {
    Points dots;
    double step = survey_tokens::number("terrain/wall_step");
    // A step of 0 or less would never carry t to the end of the line, so the loop below must not
    // start with one.
    if (!(step > 0.0)) {
        ThemeTokens::report_malformed("components/survey_map/terrain/wall_step");
        return dots;
    }
    for (std::size_t s = 0; s + 1 < line.size(); ++s) {
        Vec2 a = line[s];
        Vec2 b = line[s + 1];
        double length = distance(a, b);
        // The step starts afresh on each piece: a piece 10 long with step 4 gets dots at 0, 4 and
        // 8. A piece without length gets none, which also keeps the divisions below from dividing
        // by 0.
        for (double t = 0.0; t < length; t += step) {
            // Both jitters are drawn before the dot is tested, so a dropped dot uses as many draws
            // as a kept one and stations or labels do not move the remaining dots.
            double x = a.x + (b.x - a.x) * t / length + sketch.jitter(1.0);
            double y = a.y + (b.y - a.y) * t / length + sketch.jitter(1.2);
            Vec2 dot = tenths(x, y);
            bool dropped = false;
            for (std::size_t i = 0; i < _centres.size() && !dropped; ++i) {
                dropped = distance(dot, _centres[i]) < _radii[i] + WALL_CLEAR;
            }
            for (const auto& rect : label_rects) {
                dropped = dropped || inside(rect.grown(2.0f), dot);
            }
            dropped = dropped || (exclude_ground && distance(dot, _ground_centre) < _ground_radius + 10.0f);
            if (!dropped) {
                dots.push_back(dot);
            }
        }
    }
    return dots;
}

// Works from the centre, radius and outline that build has already set. A crater gets an inner
// ring with strokes pointing outward from just beyond it, a dooryard gets its outline as a wall of
// dots, and a heath takes no draws here.
void SurveyTerrain::place_ground_details(SurveySketch& sketch, const std::vector<Rect2>& label_rects) {
    std::string kind = ground_kind();
    if (kind == RegionGround::CRATER) {
        float ring = CRATER_RING * _ground_radius;
        _inner_ring = sketch.blob(_ground_centre, {ring, ring}, 0.06, 36);
        for (int k = 0; k < HACHURES; ++k) {
            Vec2 u = Vec2::from_angle(static_cast<float>(TERRAIN_TAU * k / HACHURES));
            Vec2 start = _ground_centre + u * (ring + 2.0f);
            double length = HACHURE_LENGTH + sketch.jitter(HACHURE_JITTER);
            _hachures.push_back({start, start + u * static_cast<float>(length)});
        }
    } else if (kind == RegionGround::DOORYARD) {
        // The wall runs along the ground's own outline, so excluding the ground would drop nearly
        // all of its dots.
        _ground_wall = wall_dots(sketch, _heath, false, label_rects);
    }
}

Rect2 SurveyTerrain::place_feature(SurveySketch& sketch, Vec2 picture, const std::string& label,
                                   const std::vector<Rect2>& label_rects) {
    auto font = hand_font(survey_tokens::number("terrain/feature_lettering"));
    Vec2 label_size = text_size(font, label);
    // The picture stands above its label, and both are centred in the wider of the two widths. A
    // picture 40 wide over a label 60 wide gives a box 60 wide with the picture 10 in from the
    // left.
    Vec2 whole{std::max(picture.x, label_size.x), picture.y + FEATURE_LABEL_GAP + label_size.y};
    Rect2 best_box;
    int best = std::numeric_limits<int>::max();
    for (int t = 0; t < PLACE_TRIES; ++t) {
        double x = lerp(WALL_MARGIN, _sheet.x - whole.x - WALL_MARGIN, sketch.next());
        double y = lerp(WALL_MARGIN, _sheet.y - whole.y - WALL_MARGIN, sketch.next());
        Rect2 box(static_cast<float>(x), static_cast<float>(y), whole.x, whole.y);
        int score = 0;
        for (std::size_t i = 0; i < _centres.size(); ++i) {
            // Growing the box by the station's radius plus 8 lets a test of the centre stand for
            // the whole station.
            score += inside(box.grown(_radii[i] + 8.0f), _centres[i]) ? 1000 : 0;
        }
        Rect2 grown = box.grown(4.0f);
        for (const auto& rect : label_rects) {
            score += overlap(rect, grown) ? 1000 : 0;
        }
        for (const auto& rect : _placed) {
            score += overlap(rect, grown) ? 1000 : 0;
        }
        score += overlap(_reserved, grown) ? 1000 : 0;
        // The box counts as a circle with half its diagonal as radius, so it is kept clear of the
        // ground whichever way it lies from it.
        score += distance(box.center(), _ground_centre) < _ground_radius + whole.length() / 2.0f ? 1000 : 0;
        Rect2 wide = box.grown(6.0f);
        for (Vec2 sample : _route_samples) {
            score += inside(wide, sample) ? 1 : 0;
        }
        if (score < best) {
            best = score;
            best_box = box;
        }
    }
    // The box joins two lists: _placed keeps later features away, and _feature_boxes keeps trees
    // away without also barring them from the contours.
    _placed.push_back(best_box);
    _feature_boxes.push_back(best_box);
    if (!label.empty()) {
        float ascent = font ? font->ascent() : 0.0f;
        // Text is drawn from its baseline, so the font's ascent is added to the label's top edge.
        _letters.push_back({label, {best_box.position.x + (whole.x - label_size.x) / 2.0f,
                                    best_box.position.y + picture.y + FEATURE_LABEL_GAP + ascent}});
    }
    // Callers get the picture's own rectangle, centred in the box and without the label, and draw
    // relative to its corner.
    return {{best_box.position.x + (whole.x - picture.x) / 2.0f, best_box.position.y}, picture};
}

void SurveyTerrain::place_features(SurveySketch& sketch, const std::vector<Rect2>& label_rects) {
    if (!_leg) {
        return;
    }
    for (const auto& feature : _leg->features) {
        if (feature.kind == RegionFeatureData::WALL) {
            // The wall stays at least 40 left of the ground, but its range never ends before 160.
            // A ground centred at 180 with radius 50 gives 90, which is raised to 160, so the wall
            // starts from exactly 160; the draw is taken all the same.
            double right = std::max(_ground_centre.x - _ground_radius - 40.0, 160.0);
            double x = lerp(160.0, right, sketch.next());
            Points line;
            for (int k = 0; k <= WALL_BENDS; ++k) {
                double px = x + sketch.jitter(WALL_SWAY);
                line.push_back({static_cast<float>(px),
                                static_cast<float>(lerp(WALL_MARGIN, _sheet.y - WALL_MARGIN, k / 3.0))});
            }
            Points dots = wall_dots(sketch, line, true, label_rects);
            // Dots are appended because a leg may list several walls. A wall does not enter
            // _placed, so later features ignore it, while the trees test these dots.
            _walls.insert(_walls.end(), dots.begin(), dots.end());
        } else if (feature.kind == RegionFeatureData::ORCHARD) {
            Vec2 p = place_feature(sketch, ORCHARD_PICTURE, feature.label, label_rects).position;
            for (int row = 0; row < ORCHARD_ROWS; ++row) {
                for (int column = 0; column < ORCHARD_COLUMNS; ++column) {
                    double fx = p.x + ORCHARD_SLIP.x + 5.0 + ORCHARD_STEP.x * column + sketch.jitter(2.0);
                    double fy = p.y + ORCHARD_SLIP.y + 15.0 + ORCHARD_STEP.y * row + sketch.jitter(1.5);
                    Vec2 foot = tenths(fx, fy);
                    _orchard_feet.push_back(foot);
                    float lean = static_cast<float>(sketch.jitter(1.0));
                    _orchard_strokes.push_back(hand_stroke(sketch, {foot, foot + Vec2{lean, -5.0f}}));
                    // The crown's radius lies between 0.85 and 1.15 of ORCHARD_CROWN. Its centre
                    // sits one radius above the top of the 5 high trunk, so the crown rests on the
                    // trunk whatever its size.
                    double radius = ORCHARD_CROWN * (0.85 + 0.3 * sketch.next());
                    _orchard_strokes.push_back(
                        hand_crown(sketch, foot + Vec2{lean, static_cast<float>(-5.0 - radius)}, radius));
                }
            }
        } else if (feature.kind == RegionFeatureData::HOUSE) {
            Vec2 p = place_feature(sketch, HOUSE_PICTURE, feature.label, label_rects).position;
            float ground = p.y + HOUSE_PICTURE.y;
            // Both buildings stand on the picture's lower edge. The strokes below reach 24 under h
            // and 30 under b, so these offsets have to change together with the FARMHOUSE and BARN
            // sizes.
            Vec2 h{p.x, ground - FARMHOUSE.y};
            Vec2 b{p.x + FARMHOUSE.x + HOUSE_GAP, ground - BARN.y};
            const std::vector<Points> strokes{
                {h + Vec2{0, 24}, h, h + Vec2{44, 0}, h + Vec2{44, 24}, h + Vec2{0, 24}},
                {h + Vec2{-3, 0}, h + Vec2{22, -14}, h + Vec2{47, 0}},
                {h + Vec2{18, 24}, h + Vec2{18, 12}, h + Vec2{26, 12}, h + Vec2{26, 24}},
                {b + Vec2{0, 30}, b, b + Vec2{36, 0}, b + Vec2{36, 30}, b + Vec2{0, 30}},
                {b, b + Vec2{4, -9.6f}, b + Vec2{18, -16}, b + Vec2{32, -9.6f}, b + Vec2{36, 0}},
            };
            for (const auto& stroke : strokes) {
                _house.push_back(hand_stroke(sketch, stroke));
            }
        }
    }
}

void SurveyTerrain::place_trees(SurveySketch& sketch, const std::vector<Rect2>& label_rects) {
    int wanted = std::clamp(static_cast<int>(survey_tokens::number("terrain/trees")), 0, 10000);
    const float left = TREE_EDGE;
    const float top = TREE_EDGE;
    const float right = _sheet.x - TREE_EDGE;
    const float bottom = _sheet.y - TREE_EDGE;
    // The space for the area lettering is kept free even if the leg gives no text for it.
    Rect2 lettering = lettering_box();
    std::array<Vec2, 4> brook_box{};
    bool has_brook_box = _brook_box.size() == 4;
    if (has_brook_box) {
        std::copy(_brook_box.begin(), _brook_box.end(), brook_box.begin());
    }
    // Tests a tree 14 wide and 20 high that reaches 19 above its foot and 1 below, with its crown
    // centred 8 above the foot. It reads the results of all earlier placement steps and the trees
    // placed so far, and takes no random draws.
    auto fits = [&](Vec2 foot) {
        Rect2 box(foot + Vec2{-7.0f, -19.0f}, {14.0f, 20.0f});
        Vec2 crown = foot + Vec2{0.0f, -8.0f};
        if (box.position.x < left || box.end().x > right || box.position.y < top || box.end().y > bottom ||
            overlap(box, _reserved) || distance(foot, _ground_centre) < _ground_radius + 10.0f) {
            return false;
        }
        if (overlap(box, lettering)) {
            return false;
        }
        for (const auto& rect : _feature_boxes) {
            if (overlap(box, rect.grown(4.0f))) {
                return false;
            }
        }
        // Wall dots have no box of their own, so the tree's box is widened by 3 and must hold none
        // of them.
        Rect2 near = box.grown(3.0f);
        for (const Points* dots : {&_walls, &_ground_wall}) {
            if (std::any_of(dots->begin(), dots->end(), [&](Vec2 d) { return inside(near, d); })) {
                return false;
            }
        }
        // The brook label is turned, so comparing upright rectangles would not do; the tree's
        // corners are listed round the box for the quad test.
        if (has_brook_box) {
            std::array<Vec2, 4> corners{box.position, {box.end().x, box.position.y}, box.end(),
                                        {box.position.x, box.end().y}};
            if (engine::geometry::convex_quads_overlap(corners, brook_box)) {
                return false;
            }
        }
        for (std::size_t i = 0; i < _centres.size(); ++i) {
            // The crown counts as a circle of radius 8 here and in the route test below, on top of
            // the required clearance.
            if (distance(crown, _centres[i]) < _radii[i] + TREE_CLEAR_STATION + 8.0f) {
                return false;
            }
        }
        for (const auto& rect : label_rects) {
            if (overlap(box, rect.grown(4.0f))) {
                return false;
            }
        }
        for (Vec2 other : _tree_crowns) {
            if (distance(crown, other) < 13.0f) {
                return false;
            }
        }
        for (const auto& route : _routes) {
            for (std::size_t i = 0; i + 1 < route.size(); ++i) {
                if (segment_distance(crown, route[i], route[i + 1]) < TREE_CLEAR_ROUTE + 8.0) {
                    return false;
                }
            }
        }
        return true;
    };
    int placed = 0;
    // At most six clusters are tried per wanted tree, so a crowded sheet ends up with fewer trees
    // instead of looping on: 20 wanted trees allow 120 clusters. The number of draws depends on
    // how many tries fit, which disturbs no other step because trees are placed last.
    for (int cluster = 0; cluster < wanted * 6 && placed < wanted; ++cluster) {
        double cx = lerp(left, right, sketch.next());
        double cy = lerp(top, bottom, sketch.next());
        for (int t = 0; t < TREE_CLUSTER && placed < wanted; ++t) {
            double fx = cx + sketch.jitter(TREE_SPREAD.x);
            double fy = cy + sketch.jitter(TREE_SPREAD.y);
            Vec2 foot = tenths(fx, fy);
            if (!fits(foot)) {
                continue;
            }
            // Placed trees 1, 4, 7 and so on, counted from 0, are broad, which makes one in three.
            // Rejected tries do not count.
            bool broad = placed % 3 == 1;
            float x = foot.x;
            float y = foot.y;
            _tree_crowns.push_back(foot + Vec2{0.0f, -8.0f});
            _tree_broad.push_back(broad);
            if (broad) {
                _tree_strokes.push_back(hand_stroke(sketch, {{x, y}, {x, y - 7.0f}}));
                // The radius lies between 5.4 and 6.6 around a centre 12 above the foot. Larger
                // crowns would outgrow the box that the fit test checked.
                double radius = 6.0 * (0.9 + 0.2 * sketch.next());
                _tree_strokes.push_back(hand_crown(sketch, {x, y - 12.0f}, radius));
            } else {
                _tree_strokes.push_back(hand_stroke(sketch, {{x, y}, {x, y - 14.0f}}));
                _tree_strokes.push_back(hand_stroke(sketch, {{x - 6, y - 4}, {x, y - 14}, {x + 6, y - 4}}));
                _tree_strokes.push_back(hand_stroke(sketch, {{x - 5, y - 9}, {x, y - 16}, {x + 5, y - 9}}));
            }
            ++placed;
        }
    }
}

// ---- Drawing ----

void SurveyTerrain::draw_paper(engine::Canvas& canvas, Vec2 size) const {
    float w = size.x;
    float h = size.y;
    if (w <= 0.0f || h <= 0.0f) {
        return;
    }
    canvas.draw_rect({0, 0, w, h}, survey_tokens::colour("sheet/tone"));
    struct Foxing {
        Vec2 at;
        Vec2 half;
        int texture;
    };
    // Centres and half sizes are shares of the sheet. At 1000 by 800 the first stain is centred on
    // (40, 32) and reaches 600 sideways and 400 up and down, so much of it falls outside the sheet
    // and the rest shades that corner.
    for (const Foxing& f : {Foxing{{0.04f, 0.04f}, {0.6f, 0.5f}, 0}, Foxing{{0.98f, 0.98f}, {0.5f, 0.5f}, 1}}) {
        Vec2 centre = f.at * size;
        Vec2 half = f.half * size;
        canvas.draw_texture_rect(_foxing[static_cast<std::size_t>(f.texture)], Rect2(centre - half, half * 2.0f));
    }
    const Color spot = Color::rgba8(126, 84, 40);
    struct Spot {
        Vec2 at;
        float small;
        float large;
        float alpha;
    };
    for (const Spot& s : {Spot{{0.18f, 0.72f}, 4, 6, 0.1f}, Spot{{0.63f, 0.14f}, 6, 9, 0.09f}}) {
        // The larger circle goes down first at 40 percent of the alpha and forms a faint halo
        // round the smaller one.
        canvas.draw_circle(s.at * size, s.large, terrain_with_alpha(spot, 0.4 * s.alpha), true, 1.0f, true);
        canvas.draw_circle(s.at * size, s.small, terrain_with_alpha(spot, s.alpha), true, 1.0f, true);
    }
    // The inner shadow.
    double depth = survey_tokens::number("sheet/inner_shadow");
    double alpha = survey_tokens::number("sheet/inner_shadow_alpha");
    Color shade = survey_tokens::colour("sheet/wash_colour");
    // Fourteen nested frames, each a fourteenth of the depth wide, fade with the square of the
    // share. The outermost gets about 0.107 of the token's alpha and the one at k = 7 a quarter of
    // that. A depth of 0 draws nothing, and a small sheet ends the loop once the frames close up.
    for (int k = 0; k < 14 && depth > 0.0; ++k) {
        float inset = static_cast<float>(depth * k / 14.0);
        Rect2 rect(inset, inset, w - 2.0f * inset, h - 2.0f * inset);
        if (!rect.has_area()) {
            break;
        }
        double share = 1.0 - k / 14.0;
        canvas.draw_rect(rect, terrain_with_alpha(shade, alpha * 0.5 * share * share / 14.0 * 3.0), false,
                         static_cast<float>(depth / 14.0));
    }
    // The folds.
    Color fold = survey_tokens::colour("sheet/fold_colour");
    const Color light = Color::rgba8(255, 250, 235);
    double fold_alpha = survey_tokens::number("sheet/fold_alpha");
    double highlight = survey_tokens::number("sheet/fold_highlight_alpha");
    double width = survey_tokens::number("sheet/fold_width");
    for (bool vertical : {true, false}) {
        double a = vertical ? fold_alpha : fold_alpha * 0.13 / 0.16;
        double hl = vertical ? highlight : highlight * 0.22 / 0.25;
        // Rounding to a whole pixel keeps the one-pixel bands sharp instead of spreading them over
        // two.
        float p = static_cast<float>(std::round(vertical ? FOLD_X * w : FOLD_Y * h));
        auto band = [&](float at, Color colour) {
            canvas.draw_rect(vertical ? Rect2(at, 0, 1, h) : Rect2(0, at, w, 1), colour);
        };
        band(p, terrain_with_alpha(fold, a));
        // The dark line takes one pixel and the highlight the rest: width 4 gives three light
        // bands at full, two thirds and one third strength. The test for a width above 1 keeps
        // width - 1 from being a zero divisor.
        int bands = static_cast<int>(std::floor(width)) - 1;
        for (int k = 0; k < bands && width > 1.0; ++k) {
            band(p + 1.0f + static_cast<float>(k), terrain_with_alpha(light, hl * (1.0 - k / (width - 1.0))));
        }
    }
}

void SurveyTerrain::draw_neat_line(engine::Canvas& canvas, Vec2 size) const {
    Color colour = survey_tokens::colour("neat_line/colour");
    std::vector<double> insets = survey_tokens::numbers("neat_line/insets");
    std::vector<double> widths = survey_tokens::numbers("neat_line/widths");
    double on = survey_tokens::entry("neat_line/dash", 0);
    double off = survey_tokens::entry("neat_line/dash", 1);
    for (std::size_t i = 0; i < insets.size(); ++i) {
        float inset = static_cast<float>(insets[i]);
        // An inset without a matching width is drawn 1 wide.
        float width = static_cast<float>(i < widths.size() ? widths[i] : 1.0);
        Points frame{{inset, inset}, {size.x - inset, inset}, {size.x - inset, size.y - inset},
                     {inset, size.y - inset}, {inset, inset}};
        // The second frame is the dashed one. As dashes runs on across corners, the pattern does
        // not restart on each side.
        if (i == 1) {
            for (const auto& dash : SurveySketch::dashes(frame, on, off)) {
                canvas.draw_polyline(dash, colour, width);
            }
        } else {
            canvas.draw_polyline(frame, colour, width);
        }
    }
}

void SurveyTerrain::draw_wash(engine::Canvas& canvas) const {
    if (_heath.size() <= 3) {
        return;
    }
    // The blob's last point lies at the same angle as its first but with its own jitter, so it is
    // left off; a fill needs no closing point, and this one would leave a nick at the seam.
    Points outline(_heath.begin(), _heath.end() - 1);
    canvas.draw_colored_polygon(outline, terrain_with_alpha(survey_tokens::colour("terrain/heath_wash"),
                                                    survey_tokens::number("terrain/heath_wash_alpha")));
}

void SurveyTerrain::draw_pencil(engine::Canvas& canvas) const {
    Color lead = survey_tokens::colour("terrain/lead");
    auto width = [](const char* key) { return static_cast<float>(survey_tokens::number(std::string("terrain/") + key)); };
    // A dooryard's outline is drawn as wall dots further down, so the dashed line is for grounds
    // without such dots.
    if (_heath.size() > 3 && _ground_wall.empty()) {
        for (const auto& dash : SurveySketch::dashes(_heath, survey_tokens::entry("terrain/heath_dash", 0),
                                                     survey_tokens::entry("terrain/heath_dash", 1))) {
            canvas.draw_polyline(dash, lead, width("heath_width"), true);
        }
    }
    for (std::size_t i = 0; i < _stipple.size(); ++i) {
        float radius = i < _stipple_radii.size() ? _stipple_radii[i] : 1.0f;
        canvas.draw_circle(_stipple[i], radius, lead, true, 1.0f, true);
    }
    if (_inner_ring.size() > 3) {
        canvas.draw_polyline(_inner_ring, lead, width("heath_width"), true);
        for (const auto& hachure : _hachures) {
            canvas.draw_polyline(hachure, lead, width("contour_width"), true);
        }
    }
    float dot = width("wall_dot");
    for (const Points* dots : {&_walls, &_ground_wall}) {
        for (Vec2 d : *dots) {
            canvas.draw_circle(d, dot, lead, false, 1.0f, true);
        }
    }
    for (const std::vector<Points>* strokes : {&_orchard_strokes, &_house}) {
        for (const auto& stroke : *strokes) {
            canvas.draw_polyline(stroke, lead, width("tree_width"), true);
        }
    }
    // Contours use the same lead colour at a lower alpha, which sets them behind the features.
    Color contour = terrain_with_alpha(lead, survey_tokens::number("terrain/contour_alpha"));
    for (const auto& ring : _contours) {
        canvas.draw_polyline(ring, contour, width("contour_width"), true);
    }
    for (const auto& bank : _banks) {
        canvas.draw_polyline(bank, lead, width("brook_width"), true);
    }
    for (const auto& stroke : _tree_strokes) {
        canvas.draw_polyline(stroke, lead, width("tree_width"), true);
    }
    if (!_leg) {
        return;
    }
    auto font = hand_font(survey_tokens::number("terrain/feature_lettering"));
    if (font) {
        auto brook = std::find_if(_leg->features.begin(), _leg->features.end(),
                                  [](const auto& f) { return f.kind == RegionFeatureData::BROOK; });
        if (!_banks.empty() && brook != _leg->features.end() && !brook->label.empty()) {
            auto turn = engine::Transform2D::rotation(static_cast<float>(BROOK_LABEL_TURN * std::numbers::pi / 180.0));
            // The anchor and angle match the quad that place_brook_label stored, so trees keep
            // clear of the text as drawn. The transform is reset before the other labels, whose
            // positions are already in sheet coordinates.
            canvas.set_transform(engine::Transform2D::translation(_brook_anchor) * turn);
            canvas.draw_string(font, {0.0f, font->ascent()}, brook->label, lead);
            canvas.reset_transform();
        }
        for (const auto& letter : _letters) {
            canvas.draw_string(font, letter.at, letter.text, lead);
        }
    }
    draw_along_arc(canvas, area_lettering());
}

// Sets the text along the arc, glyph by glyph. The curve is cut into 64 straight pieces with a
// running length, so that a distance along the arc can be turned into a point and a direction.
void SurveyTerrain::draw_along_arc(engine::Canvas& canvas, const std::string& text) const {
    auto font = hand_font(survey_tokens::number("terrain/area_lettering"));
    if (text.empty() || !font) {
        return;
    }
    Color lead = survey_tokens::colour("terrain/lead");
    auto [a, c, b] = arc();
    Points points;
    std::vector<double> lengths{0.0};
    for (int k = 0; k <= 64; ++k) {
        double u = k / 64.0;
        double v = 1.0 - u;
        points.push_back({static_cast<float>(v * v * a.x + 2.0 * v * u * c.x + u * u * b.x),
                          static_cast<float>(v * v * a.y + 2.0 * v * u * c.y + u * u * b.y)});
        if (k > 0) {
            lengths.push_back(lengths.back() + distance(points[k - 1], points[k]));
        }
    }
    double total = lengths.back();
    // Centres the text: an arc 200 long and text 120 wide start at 40. Text longer than the arc
    // starts below 0, and the clamp further down then holds the outlying glyphs at the arc's ends.
    double position = (total - font->string_width(text)) / 2.0;
    // Character by character (UTF-8 sequences kept whole).
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        auto lead_byte = static_cast<unsigned char>(text[i]);
        // The first byte of a UTF-8 character tells its length, and the tests go from the longest
        // form down. A two-byte letter such as é is measured and drawn whole instead of as two
        // broken halves.
        if (lead_byte >= 0xF0) {
            n = 4;
        } else if (lead_byte >= 0xE0) {
            n = 3;
        } else if (lead_byte >= 0xC0) {
            n = 2;
        }
        std::string glyph = text.substr(i, n);
        i += n;
        // A lone space measures nothing on its own: its advance is what it adds between two letters.
        double advance = glyph == " " ? font->string_width("n n") - font->string_width("nn") : font->string_width(glyph);
        // A glyph is placed by its middle, so it leans with the stretch of arc under its centre
        // and not under its left edge.
        double mid = position + advance / 2.0;
        std::size_t k = 1;
        // Moves to the piece that contains the middle; the bound on k keeps it on the last piece
        // for positions past the end.
        while (k + 1 < lengths.size() && lengths[k] < mid) {
            ++k;
        }
        Vec2 from = points[k - 1];
        Vec2 to = points[k];
        double segment = lengths[k] - lengths[k - 1];
        // The small minimum avoids dividing by 0 when two sampled points coincide.
        double share = std::clamp((mid - lengths[k - 1]) / std::max(segment, 0.001), 0.0, 1.0);
        Vec2 at = from.lerp(to, static_cast<float>(share));
        float angle = std::atan2(to.y - from.y, to.x - from.x);
        // The rotation applies first, about the glyph's middle on the baseline, and the
        // translation then carries it to the arc. Drawing from minus half the advance is what puts
        // that middle at the origin.
        canvas.set_transform(engine::Transform2D::translation(at) * engine::Transform2D::rotation(angle));
        canvas.draw_string(font, {static_cast<float>(-advance / 2.0), 0.0f}, glyph, lead);
        position += advance;
    }
    canvas.reset_transform();
}

// The width left for the title inside the two one-pixel borders and the left and right padding.
float SurveyTerrain::cartouche_title_room() {
    return static_cast<float>(survey_tokens::number("cartouche/width") - 2.0 -
                              survey_tokens::entry("cartouche/padding", 0) -
                              survey_tokens::entry("cartouche/padding", 2));
}

int SurveyTerrain::cartouche_title_px(const std::string& title) {
    int size = std::clamp(static_cast<int>(survey_tokens::number("cartouche/title_size")), 1,
                          engine::Font::MAX_SIZE_PX);
    ThemeTokens* tokens = ThemeTokens::shared();
    auto display = tokens ? tokens->font("display") : nullptr;
    if (!display) {
        return size;
    }
    int floor = tokens->text_floor();
    float room = cartouche_title_room();
    // The size drops one pixel at a time until the title fits or the text floor is reached, so a
    // very long title stays at the floor size. A starting size at or below the floor is left as it
    // is.
    while (size > floor && display->with_size(size)->string_width(title) > room) {
        --size;
    }
    return size;
}

void SurveyTerrain::draw_cartouche(engine::Canvas& canvas) const {
    if (!_leg) {
        return;
    }
    // Computed from the sheet size given to build, not from the control's size, so it is the same
    // box that the placement steps kept free.
    Rect2 box = cartouche_box(_sheet);
    ThemeTokens* tokens = ThemeTokens::shared();
    Color ink = tokens ? tokens->colour("ink-900") : ThemeTokens::MAGENTA;
    canvas.draw_rect(box, survey_tokens::colour("sheet/tone"));
    // A one-pixel outline is centred on its path; moving the path half a pixel inward keeps the
    // line within the box and on whole pixels.
    canvas.draw_rect(box.grown(-0.5f), ink, false, 1.0f);
    float outline = static_cast<float>(survey_tokens::number("cartouche/outline_inset"));
    canvas.draw_rect(box.grown(-(outline + 0.5f)), ink, false, 1.0f);
    float left = box.position.x + 1.0f + static_cast<float>(survey_tokens::entry("cartouche/padding", 0));
    float top = box.position.y + 1.0f + static_cast<float>(survey_tokens::entry("cartouche/padding", 1));
    float title_line = static_cast<float>(survey_tokens::number("cartouche/title_line"));
    if (tokens) {
        if (auto display = tokens->font("display")) {
            auto font = display->with_size(cartouche_title_px(cartouche_title()));
            // Centres the line of text in the title row, then adds the ascent to get from its top
            // to the baseline.
            canvas.draw_string(font, {left, top + (title_line - font->height()) / 2.0f + font->ascent()},
                               cartouche_title(), ink);
        }
    }
    float line = top + title_line + CARTOUCHE_TOP_GAP;
    int cells = std::clamp(static_cast<int>(survey_tokens::number("cartouche/scale_cells")), 0, 100);
    float cell = static_cast<float>(survey_tokens::number("cartouche/scale_cell"));
    float bar = static_cast<float>(survey_tokens::number("cartouche/scale_bar"));
    for (int i = 0; i < cells; ++i) {
        Rect2 rect(left + 2.0f + cell * static_cast<float>(i), line + SCALE_BAR_TOP, cell, bar);
        // Filled and hollow cells alternate, starting with a filled one. The hollow ones are drawn
        // half a pixel inward so that their outline does not spill into their neighbours.
        if (i % 2 == 0) {
            canvas.draw_rect(rect, ink);
        } else {
            canvas.draw_rect(rect.grown(-0.5f), ink, false, 1.0f);
        }
    }
    if (tokens) {
        int size = std::clamp(static_cast<int>(survey_tokens::number("cartouche/scale_label")), 1,
                              engine::Font::MAX_SIZE_PX);
        if (auto body = tokens->font("body", 700)) {
            auto font = body->with_size(size);
            // The labels stand at fixed offsets and do not follow the cell tokens, so a change to
            // the number or width of cells needs new offsets here to keep labels and bar in step.
            for (auto [text, x] : {std::pair{"0", 2.0f}, std::pair{"¼", 90.0f}, std::pair{"½ mi", 160.0f}}) {
                canvas.draw_string(font, {left + x, line + SCALE_BASELINE}, text, ink);
            }
        }
    }
}

}  // namespace quennor
