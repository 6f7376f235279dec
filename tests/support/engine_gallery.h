#pragma once
// The engine's gallery scene: every drawing primitive, a shader material, an off-screen target and text in
// the five font families, on one 1280×720 canvas. The golden test draws it; so can a person in a real
// window (see tests/engine/gallery_test.cpp).

#include <functional>
#include <memory>

#include "engine/canvas_node.h"

namespace quennor::testing {

// A drawn node whose drawing is a callback.
class DrawNode : public engine::CanvasNode {
public:
    using DrawFn = std::function<void(engine::Canvas&)>;
    explicit DrawNode(DrawFn fn, std::string name = "DrawNode") : CanvasNode(std::move(name)), _fn(std::move(fn)) {}

protected:
    void draw(engine::Canvas& canvas) override {
        if (_fn) {
            _fn(canvas);
        }
    }

private:
    DrawFn _fn;
};

// Builds the gallery under parent. The shader comes from tests/fixtures/engine (set as the overlay root
// by the caller).
void build_engine_gallery(engine::Node& parent);

}  // namespace quennor::testing
