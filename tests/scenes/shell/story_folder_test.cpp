/*
 * Checks a story folder's shown parts, spoken name, label layout, mouse handling and looks. Most
 * tests place one folder through the same helper, call its setters and read the result back; the
 * mouse test feeds presses, moves and wheel turns into the viewport and gathers the folder's
 * signals in local lists. Expected sizes and colours come from the kit tokens, so a changed token
 * moves the expectation with it. The last test builds its own row of folders and leaves the
 * comparing to the shared golden check.
 */
#include "scenes/shell/story_folder.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input_event.h"
#include "engine/label.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/ui_theme.h"
#include "engine/color_rect.h"
#include "tests/scenes/shell/shell_golden.h"
#include "tests/support/headless_viewport.h"

namespace quennor {

namespace {

// The step after placing runs a frame, so callers read a folder that has been through the tree
// once. The tree keeps the folder; the returned pointer is good only while the viewport lives.
StoryFolder* placed_folder(testing::HeadlessViewport& viewport) {
    auto* folder = viewport.root().make_child<StoryFolder>();
    folder->set_position({100.0f, 100.0f});
    viewport.step();
    return folder;
}

}  // namespace

TEST(StoryFolderTest, SealedAndOpenFoldersNameThemselvesAndShowTheirParts) {
    testing::HeadlessViewport viewport(false);
    StoryFolder* folder = placed_folder(viewport);
    EXPECT_EQ(folder->size(), kit::pair("archive/folder"));
    EXPECT_EQ(folder->pivot(), folder->size() * 0.5f);
    EXPECT_EQ(folder->focus_mode(), engine::FocusMode::NONE);

    folder->set_title("The Drowned Chapel");
    folder->set_status("In progress");
    EXPECT_EQ(folder->accessible_name(), "The Drowned Chapel, In progress");
    EXPECT_TRUE(folder->title_label().is_visible());
    EXPECT_FALSE(folder->stamp().is_visible());

    // With the title empty the number takes its place in the spoken name, and being sealed takes
    // the place of the status: "Not yet recovered" is set but must not be spoken.
    folder->set_title("");
    folder->set_number_text("No. IV");
    folder->set_status("Not yet recovered");
    folder->set_sealed(true);
    EXPECT_EQ(folder->accessible_name(), "No. IV, sealed");
    EXPECT_FALSE(folder->title_label().is_visible());
    EXPECT_TRUE(folder->stamp().is_visible());
    engine::Color status = folder->status_label().theme_color("font_color");
    engine::Color sealed = kit::colour_at("archive/sealed_text");
    // Only red, green and blue are compared; the alpha is left open.
    EXPECT_FLOAT_EQ(status.r, sealed.r);
    EXPECT_FLOAT_EQ(status.g, sealed.g);
    EXPECT_FLOAT_EQ(status.b, sealed.b);
}

TEST(StoryFolderTest, LongTitlesGrowTheLabelAndSelectionDoesNotLayOut) {
    testing::HeadlessViewport viewport(false);
    StoryFolder* folder = placed_folder(viewport);
    folder->set_status("Finished");
    float least = kit::measure("archive/label_min_height");
    EXPECT_FLOAT_EQ(folder->label_height(), least);
    // Without a title the status stands alone, centred, with no gap above it.
    float status_top = folder->status_label().position().y;
    float label_top = kit::measure("archive/label_top");
    // Half of what the status leaves free must lie above it: a label 80 high with a status 20 high
    // would put it 30 below the label's top.
    EXPECT_FLOAT_EQ(status_top - label_top, (least - folder->status_label().size().y) / 2.0f);

    folder->set_title("A very long title about the lighthouse keeper and the cold and terrible grey sea beyond");
    EXPECT_GT(folder->label_height(), least);
    // The block runs from the title's top to the status's bottom, so the gap between the two
    // counts as part of what is centred.
    float block = folder->status_label().position().y + folder->status_label().size().y -
                  folder->title_label().position().y;
    EXPECT_NEAR(folder->title_label().position().y - label_top, (folder->label_height() - block) / 2.0f, 0.01f);

    // Selecting may change the drawing only. A refresh on either call would raise the count.
    int refreshes = folder->refresh_count();
    folder->set_selected(true);
    folder->set_selected(false);
    EXPECT_EQ(folder->refresh_count(), refreshes);
}

TEST(StoryFolderTest, DragsPastTheToleranceAndWheelTurnsBecomeSignals) {
    testing::HeadlessViewport viewport(false);
    StoryFolder* folder = placed_folder(viewport);
    std::vector<float> drags;
    std::vector<int> wheels;
    int clicks = 0;
    folder->drag_moved.connect([&drags](float dx) { drags.push_back(dx); });
    folder->wheel_turned.connect([&wheels](int direction) { wheels.push_back(direction); });
    folder->pressed.connect([&clicks] { ++clicks; });

    // Must lie on the folder: it is 50 right of and 100 below the corner set by the helper.
    engine::Vec2 start{150.0f, 200.0f};
    viewport.mouse_button(start, true);
    viewport.step();
    // 24 is the furthest move that still counts as a click; the next round moves 25 and becomes a
    // drag.
    viewport.mouse_move(start + engine::Vec2{24.0f, 0.0f}, 1);
    viewport.step();
    viewport.mouse_button(start + engine::Vec2{24.0f, 0.0f}, false);
    viewport.step();
    EXPECT_TRUE(drags.empty());
    EXPECT_FALSE(folder->was_dragged());
    EXPECT_EQ(clicks, 1);

    viewport.mouse_button(start, true);
    viewport.step();
    viewport.mouse_move(start + engine::Vec2{25.0f, 0.0f}, 1);
    viewport.step();
    viewport.mouse_button(start + engine::Vec2{25.0f, 0.0f}, false);
    viewport.step();
    // The signal carries the whole 25 from the press, not just the 1 beyond the tolerance. The
    // dragged mark is read after the release, so it must outlast the button.
    EXPECT_EQ(drags, std::vector<float>{25.0f});
    EXPECT_TRUE(folder->was_dragged());

    // Taken afresh, since the drag above makes no claim about whether it also clicked.
    int before = clicks;
    viewport.wheel(start, engine::MouseButton::WHEEL_DOWN);
    viewport.step();
    viewport.wheel(start, engine::MouseButton::WHEEL_LEFT);
    viewport.step();
    // Down counts as 1 and left as -1, in the order turned.
    EXPECT_EQ(wheels, (std::vector<int>{1, -1}));
    EXPECT_EQ(clicks, before);
}

}  // namespace quennor

namespace quennor {

TEST(StoryFolderTest, FoldersLookLikeTheGoldens) {
    // The builder runs once for each screen size in a new viewport, so it must make everything
    // itself and keep nothing between runs.
    testing::check_screen_goldens("story_folders", [](testing::HeadlessViewport& viewport) {
        viewport.root().add(UiTheme::desk());
        struct Shown {
            const char* number;
            const char* title;
            const char* status;
            bool sealed;
            bool selected;
        };
        // An open folder, a selected one whose title is long, and a sealed one without a title.
        const Shown shown[] = {
            {"No. I", "The Drowned Chapel", "Finished", false, false},
            {"No. II", "The Lighthouse Keeper's Long Winter Ledger", "In progress", false, true},
            {"No. III", "", "Not yet recovered", true, false},
        };
        // The folders start at 120, 440 and 760.
        float x = 120.0f;
        for (const Shown& one : shown) {
            auto* folder = viewport.root().make_child<StoryFolder>();
            folder->set_number_text(one.number);
            folder->set_title(one.title);
            folder->set_status(one.status);
            folder->set_sealed(one.sealed);
            folder->set_selected(one.selected);
            folder->set_position({x, 160.0f});
            x += 320.0f;
        }
    });
}

}  // namespace quennor
