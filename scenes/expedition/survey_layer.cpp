/*
 * Renders a canvas of content into one off-screen target, draws that picture through a shader
 * material into a second target, and shows the second one in a child control. The constructor
 * builds this chain, set_content_size sizes its links together, and redraw queues a deferred
 * render. The first target is drawn in render, while the bake waits for the tree's frame_drawn
 * signal. Two flags, _pending and _bake_waiting, fold repeated requests into one of each.
 */
#include "scenes/expedition/survey_layer.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas.h"
#include "engine/material.h"
#include "engine/render_target.h"
#include "engine/scene_tree.h"
#include "engine/shader.h"
#include "engine/window.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/expedition/survey_sketch.h"
#include "scenes/expedition/survey_tokens.h"

namespace quennor {

using engine::Vec2;

namespace {

// A picture drawn stretched over the control.
class Stretched final : public engine::Control {
public:
    // The source is kept by reference, so the target must outlive the draws of this control.
    Stretched(std::string name, const engine::RenderTarget& source) : engine::Control(std::move(name)), _source(source) {
        set_mouse_filter(engine::PointerFilter::IGNORE);
        set_blend_mode(engine::BlendMode::PREMULTIPLIED);
    }

protected:
    void draw(engine::Canvas& canvas) override {
        canvas.draw_texture_rect(_source.texture(), engine::Rect2({0, 0}, size()));
    }

private:
    const engine::RenderTarget& _source;
};

void set_ink_parameters(engine::Material& material) {
    material.set_parameter("frequency", static_cast<float>(survey_tokens::number("hand/frequency")));
    material.set_parameter("octaves", static_cast<int>(survey_tokens::number("hand/octaves")));
    material.set_parameter("scale", static_cast<float>(survey_tokens::number("hand/scale")));
}

void set_graphite_parameters(engine::Material& material) {
    for (const char* key : {"grain_frequency", "grain_gain", "grain_bias", "warp_frequency", "warp_scale"}) {
        material.set_parameter(key, static_cast<float>(survey_tokens::number(std::string("graphite/") + key)));
    }
    material.set_parameter("warp_octaves", static_cast<int>(survey_tokens::number("graphite/warp_octaves")));
    std::vector<double> scales = survey_tokens::numbers("graphite/copy_scales");
    // The parameter is a four-part vector, so scales past the fourth are ignored and missing ones
    // stay 0. The copy count is held between 1 and the number of scales used: 6 copies with three
    // scales become 3. The inner max keeps the clamp's upper bound from falling below its lower
    // one when the list is empty.
    int most = static_cast<int>(std::min<std::size_t>(4, scales.size()));
    int copies = static_cast<int>(std::clamp(survey_tokens::number("graphite/copies"), 1.0, static_cast<double>(std::max(most, 1))));
    material.set_parameter("copies", copies);
    float v[4] = {0, 0, 0, 0};
    for (int i = 0; i < most; ++i) {
        v[i] = static_cast<float>(scales[static_cast<std::size_t>(i)]);
    }
    material.set_parameter("copy_scales", engine::Vec4{v[0], v[1], v[2], v[3]});
}

}  // namespace

SurveyLayer::SurveyLayer(int kind, std::int64_t sheet_seed)
    : engine::Control(kind == GRAPHITE ? "GraphiteLayer" : "InkLayer"), _kind(kind == GRAPHITE ? GRAPHITE : INK) {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    _render = make_child<engine::RenderTarget>("Render");
    _canvas = _render->make_child<engine::Control>("Canvas");
    _canvas->set_mouse_filter(engine::PointerFilter::IGNORE);
    _bake = make_child<engine::RenderTarget>("Bake");
    _through = _bake->add(std::make_unique<Stretched>("Through", *_render));
    _view = add(std::make_unique<Stretched>("View", *_bake));
    _seed_offset = seed_offset_for(sheet_seed, _kind);
    auto shader = engine::Shader::load(SHADER);
    if (shader) {
        _material = engine::Material::make(shader);
        _material->set_parameter("look", _kind);
        _material->set_parameter("seed_offset", _seed_offset);
        _material->set_parameter("content_size", Vec2{1.0f, 1.0f});
        if (_kind == GRAPHITE) {
            set_graphite_parameters(*_material);
        } else {
            set_ink_parameters(*_material);
        }
        _through->set_material(_material);
    }
    _render->set_size_px(2, 2);
    _bake->set_size_px(2, 2);
}

SurveyLayer::~SurveyLayer() = default;

Vec2 SurveyLayer::seed_offset_for(std::int64_t sheet_seed, int kind) {
    SurveySketch sketch(sheet_seed);
    // Graphite skips the two draws that ink uses, so one sheet seed gives the two looks separate
    // offsets: seed 7 gives ink (0, 942) and graphite (296, 215).
    if (kind == GRAPHITE) {
        sketch.next();
        sketch.next();
    }
    double x = std::floor(sketch.next() * SEED_RANGE);
    double y = std::floor(sketch.next() * SEED_RANGE);
    return {static_cast<float>(x), static_cast<float>(y)};
}

double SurveyLayer::content_scale(const engine::Node* target) {
    if (target == nullptr || target->tree() == nullptr || target->tree()->window() == nullptr) {
        return 1.0;
    }
    const engine::Window& window = *target->tree()->window();
    Vec2 logical = window.canvas_size();
    if (logical.x <= 0.0f || logical.y <= 0.0f) {
        return 1.0;
    }
    return std::max(1.0, static_cast<double>(window.content_scale()));
}

void SurveyLayer::set_content_size(Vec2 size, double oversample) {
    set_size(size);
    _view->set_position({0, 0});
    _view->set_size(size);
    _canvas->set_size(size);
    double width = std::max(0.0f, size.x);
    double height = std::max(0.0f, size.y);
    double longest = std::max({width, height, 1.0});
    // The longest side times the scale may not pass MAX_TEXTURE: 2048 by 1024 with oversample 3
    // gets scale 2 and targets of 4096 by 2048. The lower bound is itself capped by top, which
    // keeps the clamp's bounds in order for huge sizes.
    double top = MAX_TEXTURE / longest;
    _scale = std::clamp(std::isfinite(oversample) ? oversample : 1.0, std::min(0.01, top), top);
    int w = static_cast<int>(std::clamp(std::ceil(width * _scale), 1.0, static_cast<double>(MAX_TEXTURE)));
    int h = static_cast<int>(std::clamp(std::ceil(height * _scale), 1.0, static_cast<double>(MAX_TEXTURE)));
    _render->set_size_px(w, h);
    _bake->set_size_px(w, h);
    // The bake target gets no canvas transform, so this control is sized in pixels, while _view
    // and _canvas keep logical units.
    _through->set_size({static_cast<float>(w), static_cast<float>(h)});
    _render->set_canvas_transform(engine::Transform2D::scaling({static_cast<float>(_scale), static_cast<float>(_scale)}));
    if (_material) {
        _material->set_parameter("content_size", Vec2{std::max(1.0f, size.x), std::max(1.0f, size.y)});
    }
    redraw();
}

void SurveyLayer::redraw() {
    if (_pending) {
        return;
    }
    _pending = true;
    call_deferred([this] { render(); });
}

void SurveyLayer::render() {
    // Cleared first, so that a request made from here on queues a fresh render.
    _pending = false;
    if (_render == nullptr) {
        return;
    }
    ++_render_count;
    _render->render_once();
    // Outside a tree there is no frame to wait for, so the bake is left out. With a bake already
    // waiting, the connected handler will pick up the newer picture.
    if (_bake_waiting || tree() == nullptr) {
        return;
    }
    _bake_waiting = true;
    // The bake samples the first target, so it has to follow the frame in which that was drawn.
    // The weak handle lets the layer be destroyed in between.
    auto weak = handle_as<SurveyLayer>();
    tree()->frame_drawn.connect(
        *this,
        [weak] {
            if (SurveyLayer* layer = weak.get()) {
                layer->_bake_waiting = false;
                layer->_bake->render_once();
            }
        },
        ConnectFlags::ONE_SHOT);
}

}  // namespace quennor
