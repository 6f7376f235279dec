#pragma once
// An off-screen layer of the survey sheet: its canvas is rendered once per request at the screen's pixel
// scale, then baked through the ink or the graphite shader, and the baked picture is what the screen shows
// until the next request. Requests within one frame are one render.

#include <memory>
#include <string>

#include "engine/control.h"
#include "engine/vec2.h"

namespace quennor {

namespace engine {
class Material;
class Node;
class RenderTarget;
}  // namespace engine

class SurveyLayer : public engine::Control {
public:
    static constexpr int INK = 0;
    static constexpr int GRAPHITE = 1;
    static constexpr int MAX_TEXTURE = 4096;
    static constexpr int SEED_RANGE = 1024;
    // Both looks in one program, its "look" set to the layer's kind.
    static constexpr const char* SHADER = "survey";

    explicit SurveyLayer(int kind = INK, std::int64_t sheet_seed = 7);
    ~SurveyLayer() override;

    // Where the content goes.
    [[nodiscard]] engine::Control* canvas() const { return _canvas; }
    void set_content_size(engine::Vec2 size, double oversample);
    // Asks for one render and bake at the end of this frame. The layer draws nothing of its own, so this
    // stands in for the control's redraw.
    void redraw();

    // The pixel scale of the window that shows `target`, at least 1; 1 without one.
    [[nodiscard]] static double content_scale(const engine::Node* target);
    [[nodiscard]] static engine::Vec2 seed_offset_for(std::int64_t sheet_seed, int kind);

    [[nodiscard]] int kind() const { return _kind; }
    [[nodiscard]] engine::Vec2 seed_offset() const { return _seed_offset; }
    [[nodiscard]] int render_count() const { return _render_count; }
    [[nodiscard]] bool is_pending() const { return _pending; }
    [[nodiscard]] engine::RenderTarget& render_surface() const { return *_render; }
    [[nodiscard]] engine::RenderTarget& bake_surface() const { return *_bake; }
    [[nodiscard]] const std::shared_ptr<engine::Material>& material() const { return _material; }
    [[nodiscard]] double pixel_scale() const { return _scale; }

private:
    void render();

    int _kind = INK;
    engine::Vec2 _seed_offset;
    bool _pending = false;
    bool _bake_waiting = false;
    int _render_count = 0;
    double _scale = 1.0;
    engine::RenderTarget* _render = nullptr;
    engine::RenderTarget* _bake = nullptr;
    engine::Control* _canvas = nullptr;
    engine::Control* _through = nullptr;
    engine::Control* _view = nullptr;
    std::shared_ptr<engine::Material> _material;
};

}  // namespace quennor
