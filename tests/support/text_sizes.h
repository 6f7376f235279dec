#pragma once
// The words of a picture as the renderer is handed them: every text run of the draw list, its font size
// through the run's own basis, the node's whole transform and the window's scale, in physical pixels, and
// how well it stands out from what lies under it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/canvas_collector.h"
#include "engine/button.h"
#include "engine/font.h"
#include "engine/image.h"
#include "engine/scene_tree.h"
#include "engine/window.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/palette.h"
#include "tests/support/contrast.h"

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

// A node's place for a failure line: its name under its parent's and grandparent's.
inline std::string place_of(const engine::Node& node) {
    std::string place = node.name();
    const engine::Node* at = node.parent();
    for (int up = 0; up < 2 && at != nullptr; ++up, at = at->parent()) {
        place = at->name() + "/" + place;
    }
    return place;
}

inline std::string hex_of(engine::Color colour) {
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(colour.r), byte(colour.g), byte(colour.b));
    return text;
}

// No words of the picture under the floor (a half pixel of rounding allowed).
inline void check_text_floor(engine::SceneTree& tree, int floor_px) {
    for (const DrawnText& text : drawn_text_sizes(tree)) {
        EXPECT_GE(text.px + 0.5f, static_cast<float>(floor_px))
            << text.node << " draws words at " << text.px << " px";
    }
}

// Every text run drawn (drawn words such as the delta tabs, intent chips and count badges as well as labels)
// against its ground: the commonest colour of the run's box in the picture, the run's own colour and its edges
// aside; a see-through run counts as its colour laid over that ground. Small text needs 4.5:1, large text (24
// px and above, or bold from 18.66 px) 3:1. Runs drawn dimmed or on a disabled button (not available yet), on a
// card face darkened while it waits for the enemies' turn to end, more than half see-through (fading in or
// out), covered by what is drawn after them, or mostly cut off by the window's edge or their clip are left out.
inline void check_drawn_text_contrast(engine::SceneTree& tree, const engine::Image& picture) {
    if (picture.width() <= 0 || tree.window() == nullptr) {
        return;
    }
    float scale = tree.window()->content_scale();
    std::vector<engine::CanvasItem> items = engine::CanvasCollector::collect(*tree.root());
    std::map<const engine::CanvasNode*, std::size_t> order;
    for (std::size_t i = 0; i < items.size(); ++i) {
        order[items[i].node] = i;
    }
    // Whether something drawn later than the node, and not part of it, takes the point: a page or a card
    // laid over the words.
    auto covered = [&](const engine::CanvasNode* node, engine::Vec2 canvas_point) {
        std::vector<engine::CanvasItem> over = engine::CanvasCollector::pickable_at(*tree.root(), canvas_point);
        return !over.empty() && over.front().node != node && !over.front().node->is_ancestor_of(node) &&
               !node->is_ancestor_of(over.front().node) && order[over.front().node] > order[node];
    };
    const float waiting_dim = kit::measure("player_card/waiting_dim");
    for (const engine::CanvasItem& item : items) {
        bool waiting = waiting_dim < 1.0f && std::abs(item.modulate.r - waiting_dim) < 0.01f &&
                       std::abs(item.modulate.g - waiting_dim) < 0.01f && std::abs(item.modulate.b - waiting_dim) < 0.01f;
        bool exempt = waiting || std::abs(item.modulate.a - Palette::DIMMED_ALPHA) < 0.01f || item.modulate.a < 0.5f;
        for (engine::Node* at = item.node; at != nullptr && !exempt; at = at->parent()) {
            auto* button = dynamic_cast<engine::Button*>(at);
            auto* drawn = dynamic_cast<engine::CanvasNode*>(at);
            exempt = (button != nullptr && button->is_disabled()) ||
                     (drawn != nullptr && std::abs(drawn->self_modulate().a - Palette::DIMMED_ALPHA) < 0.01f);
        }
        if (exempt) {
            continue;
        }
        for (const engine::DrawCommand& command : item.node->commands()) {
            const engine::TextRun* run = command.text.get();
            if (run == nullptr || run->font == nullptr || run->glyphs.empty() || run->color.a < 0.5f) {
                continue;
            }
            engine::Transform2D to_screen = engine::Transform2D::scaling({scale, scale}) * item.transform * run->basis;
            float size = static_cast<float>(run->font->size());
            float left = run->glyphs.front().pen.x;
            float right = run->glyphs.back().pen.x + 0.5f * size;
            float top = run->glyphs.front().pen.y - run->font->ascent();
            float bottom = run->glyphs.front().pen.y + run->font->descent();
            engine::Vec2 low{1e9f, 1e9f};
            engine::Vec2 high{-1e9f, -1e9f};
            for (engine::Vec2 corner : {engine::Vec2{left, top}, engine::Vec2{right, top}, engine::Vec2{left, bottom},
                                        engine::Vec2{right, bottom}}) {
                engine::Vec2 p = to_screen.xform(corner);
                low = {std::min(low.x, p.x), std::min(low.y, p.y)};
                high = {std::max(high.x, p.x), std::max(high.y, p.y)};
            }
            if (covered(item.node, (low + high) * (0.5f / scale))) {
                continue;
            }
            engine::Vec2 shown_low{0.0f, 0.0f};
            engine::Vec2 shown_high{static_cast<float>(picture.width()), static_cast<float>(picture.height())};
            if (item.clip) {
                shown_low = {std::max(shown_low.x, item.clip->position.x * scale),
                             std::max(shown_low.y, item.clip->position.y * scale)};
                shown_high = {std::min(shown_high.x, item.clip->end().x * scale),
                              std::min(shown_high.y, item.clip->end().y * scale)};
            }
            int x0 = std::max(static_cast<int>(std::floor(shown_low.x)), static_cast<int>(std::floor(low.x)));
            int y0 = std::max(static_cast<int>(std::floor(shown_low.y)), static_cast<int>(std::floor(low.y)));
            int x1 = std::min(static_cast<int>(std::ceil(shown_high.x)), static_cast<int>(std::ceil(high.x)));
            int y1 = std::min(static_cast<int>(std::ceil(shown_high.y)), static_cast<int>(std::ceil(high.y)));
            // Words mostly cut off are a matter of layout, not of contrast.
            float whole = std::max(1.0f, (high.x - low.x) * (high.y - low.y));
            if (x1 <= x0 || y1 <= y0 || static_cast<float>((x1 - x0) * (y1 - y0)) < 0.5f * whole) {
                continue;
            }
            // A see-through run counts as its colour laid over the ground.
            float alpha = run->color.a * item.modulate.a;
            engine::Color ink = run->color;
            std::map<int, int> counts;
            std::map<int, engine::Color> sample;
            int near_ink = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    engine::Color c = picture.pixel(x, y);
                    if (contrast_ratio(c, ink) < 1.6f) {
                        ++near_ink;
                        continue;
                    }
                    int key = (static_cast<int>(c.r * 31.0f) << 10) | (static_cast<int>(c.g * 31.0f) << 5) |
                              static_cast<int>(c.b * 31.0f);
                    ++counts[key];
                    sample.emplace(key, c);
                }
            }
            if (counts.empty() || near_ink == 0) {
                continue;
            }
            auto commonest = std::max_element(counts.begin(), counts.end(),
                                              [](const auto& a, const auto& b) { return a.second < b.second; });
            engine::Color ground = sample[commonest->first];
            float px = size * (item.transform * run->basis).mean_scale();
            bool bold = run->font->weight() >= 700;
            bool large = px >= 24.0f || (bold && px >= 18.66f);
            float need = large ? 3.0f : 4.5f;
            engine::Color seen{ground.r + (ink.r - ground.r) * alpha, ground.g + (ink.g - ground.g) * alpha,
                               ground.b + (ink.b - ground.b) * alpha, 1.0f};
            float ratio = contrast_ratio(seen, ground);
            EXPECT_GE(ratio, need) << place_of(*item.node) << " draws words (" << px << " px"
                                   << (bold ? " bold" : "") << ", " << hex_of(seen) << ") at " << ratio
                                   << ":1 on their ground " << hex_of(ground);
        }
    }
}

}  // namespace quennor::testing
