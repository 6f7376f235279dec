#pragma once
// The picture area of a card, plate or slot: the image the art manifest names for an art id, or, without
// one, a hand-drawn placeholder, so the game is whole without final art. A shaped window (plate, stake,
// arch) sits over ruled drawing paper and may be hatched, cross-hatched or stippled; a free picture is a
// dim paper ground with a motif and a title. Also the interface's shared dashed lines and segment clipping.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/canvas.h"
#include "engine/color.h"
#include "engine/control.h"
#include "engine/vec2.h"

namespace quennor::engine {
class Texture;
}

namespace quennor {

class CardArt : public engine::Control {
public:
    enum class Shape { CIRCLE, SQUARE, WAVE, TRIANGLE, DIAMOND };
    enum class WindowShape { NONE, PLATE, STAKE, ARCH };
    enum class Overlay { NONE, HATCH, CROSS_HATCH, STIPPLE };

    static constexpr engine::Vec2 DASH{4.0f, 3.0f};
    static constexpr float HATCH_STEP = 6.0f;
    static constexpr float STIPPLE_STEP = 5.0f;
    static constexpr float STAKE_SHOULDER = 0.8f;
    static constexpr engine::Vec2 ARCH_RADIUS{88.0f, 34.0f};
    static constexpr int NAME_FONT_SIZE = 22;
    static constexpr engine::Vec2 MIN_SIZE{120.0f, 120.0f};
    // Design size at which an SVG picture is read; the renderer draws it again at the size it covers.
    static constexpr int SVG_WIDTH = 480;
    static constexpr int SVG_HEIGHT = 320;

    CardArt();

    [[nodiscard]] const std::string& art_id() const { return _art_id; }
    void set_art_id(std::string id);
    [[nodiscard]] const std::string& title() const { return _title; }
    void set_title(std::string title);
    [[nodiscard]] Shape shape() const { return _shape; }
    void set_shape(Shape shape);
    [[nodiscard]] bool grey() const { return _grey; }
    void set_grey(bool grey);
    [[nodiscard]] bool outlined() const { return _outlined; }
    void set_outlined(bool outlined);
    [[nodiscard]] WindowShape window_shape() const { return _window_shape; }
    void set_window_shape(WindowShape shape);
    [[nodiscard]] Overlay overlay() const { return _overlay; }
    void set_overlay(Overlay overlay);

    // Read at the next redraw.
    engine::Color window_rule = engine::Color::black();
    engine::Color window_fill = engine::Color::white();
    engine::Color window_grid{0.0f, 0.0f, 0.0f, 0.16f};
    engine::Vec2 window_dash = DASH;
    int grid_step = 12;
    engine::Color overlay_colour{0.0f, 0.0f, 0.0f, 0.3f};

    [[nodiscard]] bool has_image() const { return _image != nullptr; }
    [[nodiscard]] const std::shared_ptr<engine::Texture>& image() const { return _image; }

    // The window's outline in the art's own pixels for a size.
    [[nodiscard]] static std::vector<engine::Vec2> window_outline(WindowShape shape, engine::Vec2 size);
    // The image of an art id, or null: empty or unknown id, or nothing packaged at its path. The manifest
    // is read on the first lookup of the process.
    [[nodiscard]] static std::shared_ptr<engine::Texture> texture_for(const std::string& id);
    // Whether the manifest marks the art id's picture as a stand-in for art still to come.
    [[nodiscard]] static bool is_placeholder(const std::string& id);
    // Tests: forget the manifest so that the next lookup reads it again.
    static void reset_manifest();
    // A dashed polyline whose pattern runs on around corners; dash is (dash, gap). A dash or gap of zero
    // or less draws the polyline solid.
    static void draw_dashes(engine::Canvas& item, const std::vector<engine::Vec2>& points, engine::Color colour,
                            float width, engine::Vec2 dash);
    // The pieces draw_dashes draws, in order; empty when the pattern is broken (a dash or gap ≤ 0).
    [[nodiscard]] static std::vector<std::pair<engine::Vec2, engine::Vec2>> dash_pieces(
        const std::vector<engine::Vec2>& points, engine::Vec2 dash);
    // The part of a segment inside a convex polygon, or none.
    [[nodiscard]] static std::optional<std::pair<engine::Vec2, engine::Vec2>> clip_segment(
        engine::Vec2 from, engine::Vec2 to, const std::vector<engine::Vec2>& polygon);
    // The lines of a 45° hatch over a size, rising (lower left to upper right) or falling.
    [[nodiscard]] static std::vector<std::pair<engine::Vec2, engine::Vec2>> hatch_lines(engine::Vec2 size,
                                                                                      bool rising);

protected:
    void draw(engine::Canvas& canvas) override;

private:
    void draw_window(engine::Canvas& canvas);
    void draw_free(engine::Canvas& canvas);
    void draw_motif(engine::Canvas& canvas, engine::Vec2 centre, float radius, engine::Color colour);
    void draw_clipped(engine::Canvas& canvas, engine::Vec2 from, engine::Vec2 to,
                      const std::vector<engine::Vec2>& outline, engine::Color colour);

    std::string _art_id;
    std::string _title;
    Shape _shape = Shape::CIRCLE;
    bool _grey = false;
    bool _outlined = false;
    WindowShape _window_shape = WindowShape::NONE;
    Overlay _overlay = Overlay::NONE;
    std::shared_ptr<engine::Texture> _image;
};

}  // namespace quennor
