#pragma once
// Drawing a shell screen at the design size and at the common desktop size and comparing it with its
// goldens. To look at one in a real window:
//   SDL_VIDEODRIVER=x11 xvfb-run -a ./scenes_tests --gtest_filter='JournalScreen*'

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/canvas_collector.h"
#include "engine/font.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/scene_tree.h"
#include "engine/window.h"
#include "platform/log.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/palette.h"
#include "scenes/common/theme_tokens.h"
#include "tests/support/contrast.h"
#include "tests/support/golden_image.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_sizes.h"

namespace quennor::testing {

struct ScreenSize {
    int width;
    int height;
    const char* suffix;
};

inline constexpr ScreenSize SCREEN_SIZES[] = {{1280, 720, ""}, {1920, 1080, "_1920x1080"}};
// Windows of other shapes, 4:3 and 21:9: the desk reaches every edge.
inline constexpr ScreenSize OTHER_SHAPES[] = {{1280, 960, "_1280x960"}, {2560, 1080, "_2560x1080"}};

// Every shown text of the picture against what lies under it: the colour most of the text's box shows
// besides the text's own colour. Small text needs 4.5:1, large text (24 px and above, or bold from
// 18.66 px) 3:1. A text drawn see-through counts as its colour laid over that ground.
inline void check_text_contrast(engine::SceneTree& tree, const engine::Image& picture) {
    if (picture.width() <= 0 || tree.window() == nullptr) {
        return;
    }
    const float scale = tree.window()->content_scale();
    // Drawing order: a control covers the words only when it is drawn after them.
    std::map<const engine::CanvasNode*, std::size_t> order;
    std::vector<engine::CanvasItem> drawn_items = engine::CanvasCollector::collect(*tree.root());
    for (std::size_t i = 0; i < drawn_items.size(); ++i) {
        order[drawn_items[i].node] = i;
    }
    std::function<void(engine::Node&)> visit = [&](engine::Node& node) {
        for (int i = 0; i < node.child_count(); ++i) {
            visit(*node.child(i));
        }
        auto* control = dynamic_cast<engine::Control*>(&node);
        if (control == nullptr || !control->is_visible_in_tree()) {
            return;
        }
        std::string words;
        if (auto* label = dynamic_cast<engine::Label*>(control)) {
            words = label->shown_text();
        } else if (auto* button = dynamic_cast<engine::Button*>(control)) {
            words = button->text();
        }
        if (words.find_first_not_of(" \t\n") == std::string::npos) {
            return;
        }
        // A disabled button's words are exempt, as are words something else covers (the archive's gutters
        // fade the folders that pass under them): the front-most control under the words must be theirs.
        if (auto* button = dynamic_cast<engine::Button*>(control); button != nullptr && button->is_disabled()) {
            return;
        }
        engine::Rect2 words_box = control->global_rect();
        for (engine::Vec2 at : {words_box.center(), words_box.position + engine::Vec2{1, 1},
                                words_box.end() - engine::Vec2{1, 1},
                                engine::Vec2{words_box.position.x + 1, words_box.end().y - 1},
                                engine::Vec2{words_box.end().x - 1, words_box.position.y + 1}}) {
            std::vector<engine::CanvasItem> over = engine::CanvasCollector::pickable_at(*tree.root(), at);
            if (!over.empty() && over.front().node != control && !over.front().node->is_ancestor_of(control) &&
                !control->is_ancestor_of(over.front().node) && order[over.front().node] > order[control]) {
                return;
            }
        }
        auto* caption = dynamic_cast<CaptionButton*>(control);
        engine::Color ink = caption != nullptr ? caption->caption_colour() : control->theme_color("font_color");
        float alpha = ink.a;
        for (engine::Node* at = control; at != nullptr; at = at->parent()) {
            if (auto* drawn = dynamic_cast<engine::CanvasNode*>(at)) {
                // A choice drawn dimmed shows it is not available yet: exempt like a disabled one.
                if (drawn->modulate().a == Palette::DIMMED_ALPHA) {
                    return;
                }
                alpha *= drawn->modulate().a;
            }
        }
        if (control->self_modulate().a == Palette::DIMMED_ALPHA) {
            return;
        }
        alpha *= control->self_modulate().a;
        if (alpha <= 0.02f) {
            return;
        }
        engine::Rect2 box = control->global_rect();
        int x0 = std::max(0, static_cast<int>(std::floor(box.position.x * scale)));
        int y0 = std::max(0, static_cast<int>(std::floor(box.position.y * scale)));
        int x1 = std::min(picture.width(), static_cast<int>(std::ceil(box.end().x * scale)));
        int y1 = std::min(picture.height(), static_cast<int>(std::ceil(box.end().y * scale)));
        if (x1 <= x0 || y1 <= y0) {
            return;
        }
        // The ground: the commonest colour of the box, the text's own colour and its edges aside.
        std::map<int, int> counts;
        std::map<int, engine::Color> sample;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                engine::Color c = picture.pixel(x, y);
                if (contrast_ratio(c, ink) < 1.6f) {
                    continue;
                }
                int key = (static_cast<int>(c.r * 31.0f) << 10) | (static_cast<int>(c.g * 31.0f) << 5) |
                          static_cast<int>(c.b * 31.0f);
                ++counts[key];
                sample.emplace(key, c);
            }
        }
        if (counts.empty()) {
            return;
        }
        auto commonest = std::max_element(counts.begin(), counts.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
        engine::Color ground = sample[commonest->first];
        engine::Color seen{ground.r + (ink.r - ground.r) * alpha, ground.g + (ink.g - ground.g) * alpha,
                           ground.b + (ink.b - ground.b) * alpha, 1.0f};
        std::shared_ptr<engine::Font> font = control->theme_font("font");
        int size = control->theme_font_size("font_size");
        bool bold = font != nullptr && font->weight() >= 700;
        bool large = size >= 24 || (bold && static_cast<float>(size) >= 18.66f);
        float need = large ? 3.0f : 4.5f;
        float ratio = contrast_ratio(seen, ground);
        EXPECT_GE(ratio, need) << "\"" << words << "\" (" << control->name() << ", " << size << " px"
                               << (bold ? " bold" : "") << ") stands " << ratio << ":1 on its ground";
    };
    visit(*tree.root());
}

// Builds the screen in a fresh window of each size, lets it settle, and compares the picture; no error
// line may be written meanwhile. An `after` step (a scroll, a press) runs once the screen has settled,
// followed by two more frames.
inline void check_screen_goldens(const std::string& name, const std::function<void(HeadlessViewport&)>& build,
                                 const std::function<void(HeadlessViewport&)>& after = {},
                                 std::span<const ScreenSize> sizes = SCREEN_SIZES) {
    for (const ScreenSize& size : sizes) {
        SCOPED_TRACE(name + size.suffix);
        log::Capture capture;
        HeadlessViewport viewport(true, size.width, size.height);
        ASSERT_TRUE(viewport.has_window());
        build(viewport);
        viewport.step(4);
        if (after) {
            after(viewport);
            viewport.step(2);
        }
        engine::Image picture = viewport.capture();
        EXPECT_TRUE(matches_golden(picture, source_root() + "/tests/scenes/golden/" + name + size.suffix + ".png"));
        check_text_contrast(viewport.tree(), picture);
        check_drawn_text_contrast(viewport.tree(), picture);
        check_text_floor(viewport.tree(), ThemeTokens::shared()->text_floor());
        for (const std::string& line : capture.err()) {
            ADD_FAILURE() << line;
        }
    }
}

}  // namespace quennor::testing
