#pragma once
// The sizes at which a picture's words reach the screen: every text run of the draw list the renderer is
// handed, its font size through the run's own basis, the node's whole transform and the window's scale, in
// physical pixels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/canvas_collector.h"
#include "engine/font.h"
#include "engine/scene_tree.h"
#include "engine/window.h"

namespace quennor::testing {

struct DrawnText {
    float px = 0.0f;
    std::string node;
};

inline std::vector<DrawnText> drawn_text_sizes(engine::SceneTree& tree) {
    std::vector<DrawnText> sizes;
    float scale = tree.window() != nullptr ? tree.window()->content_scale() : 1.0f;
    for (const engine::CanvasItem& item : engine::CanvasCollector::collect(*tree.root())) {
        if (item.modulate.a <= 0.02f) {
            continue;
        }
        for (const engine::DrawCommand& command : item.node->commands()) {
            if (command.text == nullptr || command.text->font == nullptr || command.text->glyphs.empty() ||
                command.text->color.a <= 0.02f) {
                continue;
            }
            float px = static_cast<float>(command.text->font->size()) *
                       (item.transform * command.text->basis).mean_scale() * scale;
            sizes.push_back({px, item.node->name()});
        }
    }
    return sizes;
}

// No words of the picture under the floor (a half pixel of rounding allowed).
inline void check_text_floor(engine::SceneTree& tree, int floor_px) {
    for (const DrawnText& text : drawn_text_sizes(tree)) {
        EXPECT_GE(text.px + 0.5f, static_cast<float>(floor_px))
            << text.node << " draws words at " << text.px << " px";
    }
}

}  // namespace quennor::testing
