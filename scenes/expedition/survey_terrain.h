/*
 * Holds the geometry of one survey sheet and the controls that show it. Placing and drawing are
 * kept apart: the place_ methods fill lists of points, strokes and boxes in the members, and the
 * const draw_ methods read those lists back. Each layer is a control of its own that a screen can
 * hang into its own tree with attach() and give back with release(). The geometry accessors and
 * the painting both depend on the members, so build() has to come first for them to have anything
 * to show.
 */
#pragma once
// The terrain of the Expedition's survey sheet around its stations and routes: the boss's ground with its
// stipple, relief contours, the brook, walls, orchard, farmhouse and barn, trees, the names, and the
// cartouche. build() places every piece once from the layout's generator and its arguments; the drawing
// controls then only draw what was placed.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/data/region_data.h"
#include "engine/control.h"
#include "engine/rect2.h"
#include "scenes/common/drawn_control.h"
#include "scenes/expedition/survey_sketch.h"

namespace quennor {

namespace engine {
// The names alone are enough here: Canvas is only passed by reference, and a shared_ptr may be
// declared for an incomplete type. Code that draws on the canvas or reads a texture needs the full
// headers.
class Canvas;
class Texture;
}  // namespace engine

class SurveyTerrain : public engine::Control {
public:
    using Points = SurveySketch::Points;

    static constexpr float CARTOUCHE_TOP_GAP = 4.0f;
    static constexpr float CARTOUCHE_RULER_GAP = 8.0f;
    // Left end, middle and right end of a shallow bow, 228 wide. With y growing downward the
    // middle point (160) lies above both ends (190 and 178), so the curve rises and then falls a
    // little less than it rose.
    static constexpr std::array<engine::Vec2, 3> ARC{{{-118.0f, 190.0f}, {-6.0f, 160.0f}, {110.0f, 178.0f}}};
    // Seven entries, as many as BROOK_Y; an added or removed bend has to change both arrays. The
    // sideways steps change direction along the way, so the stream winds instead of leaning to one
    // side.
    static constexpr std::array<float, 7> BROOK_DX{22, 0, 16, -8, 8, -18, 0};
    // These run from 20 to 548 and so stay 20 inside both ends of SOURCE_HEIGHT, 568.
    static constexpr std::array<float, 7> BROOK_Y{20, 90, 170, 250, 330, 420, 548};
    static constexpr float SOURCE_HEIGHT = 568.0f;
    static constexpr float BROOK_LABEL_CLEAR = 26.0f;
    // Deliberately not sorted. The list starts near the middle of the 568 high drawing, then
    // alternates between higher and lower spots (170 and 330, 120 and 400, 210 and 290). Sorting
    // it would change which spot comes first.
    static constexpr std::array<float, 9> BROOK_LABEL_HEIGHTS{250, 170, 330, 120, 400, 210, 290, 370, 450};
    static constexpr float BROOK_LABEL_TURN = -80.0f;
    // One closed ring of a relief contour. In the table below a smaller ring has fewer points and
    // a slightly stronger wobble: the 74 by 44 ring has 36 points at 0.06, the 26 by 14 one has 24
    // at 0.08.
    struct ContourRing {
        engine::Vec2 radii;
        double wobble;
        int points;
    };
    // Three groups of nested rings, listed from the outside in. The second and third group have
    // two real rings; their last entry, with zero radii and zero points, only fills the fixed
    // array size and is no ring to draw.
    static constexpr std::array<std::array<ContourRing, 3>, 3> CONTOURS{{
        {{{{74, 44}, 0.06, 36}, {{50, 29}, 0.07, 32}, {{26, 14}, 0.08, 24}}},
        {{{{64, 30}, 0.06, 32}, {{38, 16}, 0.08, 24}, {{0, 0}, 0.0, 0}}},
        {{{{60, 30}, 0.06, 32}, {{34, 15}, 0.08, 24}, {{0, 0}, 0.0, 0}}},
    }};
    static constexpr int PLACE_TRIES = 24;
    static constexpr float TREE_CLEAR_STATION = 14.0f;
    static constexpr float TREE_CLEAR_ROUTE = 10.0f;
    static constexpr float TREE_EDGE = 34.0f;
    static constexpr int TREE_CLUSTER = 4;
    static constexpr engine::Vec2 TREE_SPREAD{24.0f, 16.0f};
    // Spacing of the points taken along a route. On a straight stretch no place is more than 2
    // from its nearest sample, so a tree 10 away from every sample is still about 9.8 from the
    // line itself (the root of 100 minus 4). A wider spacing makes that clearance less exact.
    static constexpr float ROUTE_SAMPLE = 4.0f;
    static constexpr float CRATER_RADIUS = 150.0f;
    static constexpr float CRATER_RING = 0.45f;
    static constexpr int HACHURES = 28;
    static constexpr float HACHURE_LENGTH = 11.0f;
    static constexpr float HACHURE_JITTER = 3.0f;
    static constexpr float DOORYARD_RADIUS = 170.0f;
    static constexpr float DOORYARD_STIPPLE = 0.4f;
    static constexpr float WALL_CLEAR = 8.0f;
    static constexpr float WALL_MARGIN = 40.0f;
    static constexpr int WALL_BENDS = 3;
    static constexpr float WALL_SWAY = 26.0f;
    static constexpr const char* FEATURE_FONT = "hand";
    static constexpr int ORCHARD_ROWS = 3;
    static constexpr int ORCHARD_COLUMNS = 5;
    static constexpr engine::Vec2 ORCHARD_STEP{18.0f, 16.0f};
    static constexpr float ORCHARD_CROWN = 4.0f;
    static constexpr engine::Vec2 ORCHARD_SLIP{2.0f, 1.5f};
    static constexpr int CROWN_STEPS = 12;
    static constexpr double CROWN_OVERSHOOT = 0.6;
    static constexpr double CROWN_WOBBLE = 0.12;
    static constexpr engine::Vec2 FARMHOUSE{44.0f, 24.0f};
    static constexpr float FARMHOUSE_ROOF = 14.0f;
    static constexpr engine::Vec2 BARN{36.0f, 30.0f};
    static constexpr engine::Vec2 BARN_ROOF{10.0f, 16.0f};
    static constexpr float HOUSE_GAP = 14.0f;
    static constexpr float FEATURE_LABEL_GAP = 4.0f;
    // Has to hold the whole orchard. Five columns 18 apart span 72, and a crown of radius 4 plus a
    // slip of 2 on each side makes 84 of the 86; three rows 16 apart span 32, and 43 of the 50
    // with crowns and slips. More rows or columns need a larger picture.
    static constexpr engine::Vec2 ORCHARD_PICTURE{86.0f, 50.0f};
    // The sum of the two buildings: 44 for the farmhouse, 14 for the gap and 36 for the barn give
    // the width of 94, and the barn's 30 plus its roof of 16 gives the height of 46. A change to
    // any of these sizes has to be carried over here.
    static constexpr engine::Vec2 HOUSE_PICTURE{94.0f, 46.0f};

    // The drawing's own constants.
    static constexpr double FOLD_X = 607.0 / 1216.0;
    // Both folds fall just short of the middle, at about 0.498 of the height here and 0.499 of the
    // width above. As fractions they can be applied to a sheet of any size.
    static constexpr double FOLD_Y = 283.0 / 568.0;
    static constexpr float SCALE_BASELINE = 25.0f;
    static constexpr float SCALE_BAR_TOP = 4.0f;

    // A feature name with the left end of its baseline.
    struct Letter {
        std::string text;
        engine::Vec2 at;
    };

    SurveyTerrain();
    ~SurveyTerrain() override;

    // The member lists are held by value, so whatever is remembered from the arguments is a copy
    // and the caller's vectors need not outlive the call.
    void build(SurveySketch& sketch, engine::Vec2 sheet, const Points& centres, const std::vector<float>& radii,
               const std::vector<engine::Rect2>& label_rects, const std::vector<Points>& routes, engine::Vec2 boss,
               double brook_x, const RegionLeg* leg);

    // Static and worked out from the sheet size alone, so the space for the cartouche can be known
    // before any terrain is built.
    [[nodiscard]] static engine::Rect2 cartouche_box(engine::Vec2 sheet);
    [[nodiscard]] static RegionLeg leg_of_region(const RegionData& region);
    [[nodiscard]] engine::Rect2 wash_rect() const;

    [[nodiscard]] std::string cartouche_title() const;
    // The size the legend's title is drawn at: its token size, made smaller (down to the text floor) until the
    // title fits between the legend's inner edges.
    [[nodiscard]] static int cartouche_title_px(const std::string& title);
    // The room the title has across the legend.
    [[nodiscard]] static float cartouche_title_room();
    [[nodiscard]] std::string area_lettering() const;
    [[nodiscard]] std::string ground_kind() const;
    [[nodiscard]] std::vector<std::string> feature_labels() const;

    // The drawing controls, always the same ones; the terrain frees those left unattached.
    [[nodiscard]] engine::Control* paper_layer() const { return _paper; }
    [[nodiscard]] engine::Control* neat_line_layer() const { return _neat_line; }
    [[nodiscard]] engine::Control* pencil_layer() const { return _pencil; }
    [[nodiscard]] engine::Control* wash_layer() const { return _wash; }
    [[nodiscard]] engine::Control* lettering_layer() const { return _lettering; }
    // Moves one of the handed-out controls under `parent` (out of the terrain's keeping or its last parent).
    engine::Control* attach(engine::Control* piece, engine::Node& parent);
    // Takes a handed-out control back out of its parent into the terrain's keeping.
    void release(engine::Control* piece);

    // The laid-out geometry.
    [[nodiscard]] engine::Vec2 ground_centre() const { return _ground_centre; }
    [[nodiscard]] float ground_radius() const { return _ground_radius; }
    // The list accessors return references into the terrain itself. A caller that needs the points
    // for longer than the terrain lives has to copy them.
    [[nodiscard]] const Points& heath() const { return _heath; }
    [[nodiscard]] const Points& stipple() const { return _stipple; }
    // A separate list beside stipple(); a drawer walks the two together by index.
    [[nodiscard]] const std::vector<float>& stipple_radii() const { return _stipple_radii; }
    [[nodiscard]] const std::vector<Points>& contours() const { return _contours; }
    [[nodiscard]] const std::vector<Points>& brook_banks() const { return _banks; }
    [[nodiscard]] const Points& inner_ring() const { return _inner_ring; }
    [[nodiscard]] const std::vector<Points>& hachures() const { return _hachures; }
    [[nodiscard]] const Points& ground_wall() const { return _ground_wall; }
    [[nodiscard]] const Points& walls() const { return _walls; }
    [[nodiscard]] const Points& orchard() const { return _orchard_feet; }
    [[nodiscard]] const std::vector<Points>& orchard_strokes() const { return _orchard_strokes; }
    [[nodiscard]] const std::vector<Points>& house() const { return _house; }
    [[nodiscard]] const std::vector<Points>& trees() const { return _tree_strokes; }
    [[nodiscard]] const Points& tree_crowns() const { return _tree_crowns; }
    [[nodiscard]] const std::vector<bool>& tree_broad() const { return _tree_broad; }
    [[nodiscard]] const Points& brook_label_box() const { return _brook_box; }
    [[nodiscard]] engine::Vec2 brook_label_anchor() const { return _brook_anchor; }
    [[nodiscard]] const std::vector<engine::Rect2>& feature_boxes() const { return _feature_boxes; }
    [[nodiscard]] const std::vector<Letter>& feature_letters() const { return _letters; }

protected:
    void on_resized() override;

private:
    // The placing methods that take the sketch take it as non-const and share it, so their order
    // is part of the result: another order, or one more random draw in an early step, shifts what
    // the later steps place.
    void place_contours(SurveySketch& sketch, const std::vector<engine::Rect2>& label_rects);
    void place_brook(SurveySketch& sketch, double brook_x);
    // Takes no sketch and so uses up no random draws; moving the label leaves the pieces placed
    // afterwards with the same numbers.
    void place_brook_label(double brook_x, const std::vector<engine::Rect2>& label_rects);
    void place_ground_details(SurveySketch& sketch, const std::vector<engine::Rect2>& label_rects);
    void place_features(SurveySketch& sketch, const std::vector<engine::Rect2>& label_rects);
    engine::Rect2 place_feature(SurveySketch& sketch, engine::Vec2 picture, const std::string& label,
                                const std::vector<engine::Rect2>& label_rects);
    void place_trees(SurveySketch& sketch, const std::vector<engine::Rect2>& label_rects);
    // Const, and returns its points instead of storing them, so the caller decides which list they
    // go into.
    Points wall_dots(SurveySketch& sketch, const Points& line, bool exclude_ground,
                     const std::vector<engine::Rect2>& label_rects) const;
    [[nodiscard]] std::array<engine::Vec2, 3> arc() const;
    [[nodiscard]] engine::Rect2 lettering_box() const;

    // The drawing methods are const and get no sketch. A repaint can therefore neither move a
    // piece nor draw new random numbers, and the sheet looks the same each time.
    void draw_paper(engine::Canvas& canvas, engine::Vec2 size) const;
    void draw_neat_line(engine::Canvas& canvas, engine::Vec2 size) const;
    void draw_wash(engine::Canvas& canvas) const;
    void draw_pencil(engine::Canvas& canvas) const;
    void draw_cartouche(engine::Canvas& canvas) const;
    void draw_along_arc(engine::Canvas& canvas, const std::string& text) const;

    // These pointers own nothing. A layer belongs to _spare or to the parent it is attached to,
    // and may be destroyed with that parent, so code that can run after that has to go through the
    // handles in _layers.
    DrawnControl* _paper = nullptr;
    DrawnControl* _neat_line = nullptr;
    DrawnControl* _pencil = nullptr;
    DrawnControl* _wash = nullptr;
    DrawnControl* _lettering = nullptr;
    // Owns the controls that have no parent at the moment.
    std::vector<std::unique_ptr<engine::Node>> _spare;
    // The four drawing layers again, as handles: one attached elsewhere may be gone before the terrain.
    std::array<engine::NodeHandle<DrawnControl>, 4> _layers;
    std::array<std::shared_ptr<engine::Texture>, 2> _foxing;

    // Can be empty, so it has to be checked before it is read.
    std::optional<RegionLeg> _leg;
    engine::Vec2 _sheet;
    Points _centres;
    std::vector<float> _radii;
    Points _route_samples;
    std::vector<Points> _routes;
    engine::Rect2 _reserved;
    std::vector<engine::Rect2> _placed;

    engine::Vec2 _ground_centre;
    float _ground_radius = 0.0f;
    Points _heath;
    Points _stipple;
    std::vector<float> _stipple_radii;
    std::vector<Points> _contours;
    std::vector<Points> _banks;
    engine::Vec2 _brook_anchor;
    Points _brook_box;
    Points _inner_ring;
    std::vector<Points> _hachures;
    Points _ground_wall;
    Points _walls;
    std::vector<Points> _orchard_strokes;
    Points _orchard_feet;
    std::vector<Points> _house;
    std::vector<engine::Rect2> _feature_boxes;
    std::vector<Letter> _letters;
    std::vector<Points> _tree_strokes;
    Points _tree_crowns;
    std::vector<bool> _tree_broad;
};

}  // namespace quennor
