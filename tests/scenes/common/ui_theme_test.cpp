/*
 * Checks that the shared theme and its factories give buttons, labels, backdrops and stamps the
 * sizes, colours and border widths held in the design tokens. Many expected values are read from
 * the same shared token table and so move with it, while fixed sizes such as 44 are written out.
 * Widgets whose look is tested stand under a control that carries the theme, and the viewport is
 * stepped before a result that needs layout or input is read.
 */
#include "scenes/common/ui_theme.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/color_rect.h"
#include "engine/font.h"
#include "engine/label.h"
#include "engine/style_box.h"
#include "engine/theme.h"
#include "scenes/audio/audio_player.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/ink_seal.h"
#include "scenes/common/ink_style_box.h"
#include "scenes/common/round_stamp.h"
#include "scenes/common/theme_builder.h"
#include "scenes/common/theme_tokens.h"
#include "tests/scenes/common/kit_fixture.h"
#include "tests/support/headless_viewport.h"

namespace quennor {

namespace {

// Keeps the id of each effect it is asked to play, in order, so comparing the whole list also
// catches a sound played twice.
class CountingAudio : public AudioPlayer {
public:
    std::vector<std::string> played;

protected:
    void play_effect(std::string_view id) override { played.emplace_back(id); }
};

}  // namespace

TEST(UiThemeTest, OneThemeAndLabelStylesBySize) {
    EXPECT_EQ(UiTheme::build(), UiTheme::build());
    ThemeTokens& tokens = *ThemeTokens::shared();
    // One unit above the title size still gives title, and sizes off either end still find a
    // style: 10 above display-xl gives display-xl, and 1 gives body.
    EXPECT_EQ(UiTheme::label_style(tokens.type_style("title").size), "title");
    EXPECT_EQ(UiTheme::label_style(tokens.type_style("title").size + 1), "title");
    EXPECT_EQ(UiTheme::label_style(tokens.type_style("display-xl").size + 10), "display-xl");
    EXPECT_EQ(UiTheme::label_style(1), "body");
    EXPECT_EQ(UiTheme::text_lines("", "body", 0.0f), 1);
    EXPECT_GT(UiTheme::text_lines("a few words that surely need more than one line", "body", 60.0f), 2);
    EXPECT_EQ(ThemeBuilder::variation_name("tw-numeral"), "tw_numeral");
    EXPECT_EQ(ThemeBuilder::on_desk(ThemeBuilder::PRIMARY), "button_primary_on_desk");
}

TEST(UiThemeTest, FactoriesSizeButtonsStyleLabelsAndClickOncePerPress) {
    testing::HeadlessViewport viewport(false);
    auto* audio = viewport.root().add(std::make_unique<CountingAudio>());
    auto* page = viewport.root().make_child<engine::Control>("page");
    page->set_theme(UiTheme::build());
    page->set_rect({0, 0, 1280, 720});
    auto* secondary = page->add(UiTheme::make_button("Back"));
    auto* icon = page->add(UiTheme::make_button("", UiTheme::ButtonStyle::ICON));
    EXPECT_EQ(secondary->custom_minimum_size().y, 44.0f);
    EXPECT_GE(secondary->custom_minimum_size().x, UiTheme::BUTTON_MIN_WIDTH);
    EXPECT_EQ(icon->custom_minimum_size(), engine::Vec2(44, 44));
    // The button is at least 44 high, so from y 100 it reaches 144 or more, and the click at 120
    // lands inside.
    secondary->set_position({100, 100});
    viewport.step();
    viewport.click({120, 120});
    viewport.step(2);
    EXPECT_EQ(audio->played, std::vector<std::string>{"sfx_button"});

    auto* quiet = page->add(UiTheme::make_button("Skip", UiTheme::ButtonStyle::QUIET, true));
    ThemeTokens& tokens = *ThemeTokens::shared();
    EXPECT_EQ(quiet->theme_color("caption_color"), tokens.colour("paper-100"));
    // The static cast checks nothing at run time, so it relies on the theme keeping a StyleBoxFlat
    // for this state; the InkStyleBox casts below rely on their type likewise.
    auto quiet_focus = std::static_pointer_cast<engine::StyleBoxFlat>(quiet->theme_stylebox("focus"));
    EXPECT_EQ(quiet_focus->border_color, tokens.colour("paper-100"));

    auto* heavy = page->add(UiTheme::make_button("Burn", UiTheme::ButtonStyle::HEAVY));
    auto heavy_disabled = std::static_pointer_cast<InkStyleBox>(heavy->theme_stylebox("disabled"));
    auto heavy_normal = std::static_pointer_cast<InkStyleBox>(heavy->theme_stylebox("normal"));
    EXPECT_EQ(heavy_disabled->base->border_width(engine::Side::TOP), tokens.rule_width("rule"));
    EXPECT_EQ(heavy_normal->base->border_width(engine::Side::TOP), tokens.rule_width("heavy"));
    auto hover = std::static_pointer_cast<InkStyleBox>(heavy->theme_stylebox("hover"));
    EXPECT_NE(hover->inner_rule, nullptr);

    auto* title = page->add(UiTheme::make_styled_label("Ash", "display-l"));
    auto* body = page->add(UiTheme::make_styled_label("Ash", "body", true, true));
    auto* caps = page->add(UiTheme::make_styled_label("Ash", "label"));
    EXPECT_FALSE(title->autowrap());
    EXPECT_TRUE(body->autowrap());
    EXPECT_EQ(body->theme_color("font_color"), tokens.semantic("text.on-desk-secondary"));
    EXPECT_EQ(caps->shown_text(), "ASH");
    EXPECT_EQ(UiTheme::desk()->child_count(), 0);
    // A desk has no children until it is given a highlight; then it gains a child named Vignette.
    EXPECT_NE(UiTheme::desk(*tokens.value("components/ticket/highlight"))->find("Vignette"), nullptr);
    // The two alphas multiply: 0.5 with a token alpha of 0.8 would give 0.4.
    EXPECT_FLOAT_EQ(UiTheme::dim()->color().a, Dialog::DIM_ALPHA * tokens.semantic("surface.letterbox").a);
}

TEST(CaptionButtonTest, PressedCaptionsSinkAndCaptionsOnlyWiden) {
    testing::HeadlessViewport viewport(false);
    auto* page = viewport.root().make_child<engine::Control>("page");
    page->set_theme(UiTheme::build());
    auto* button = page->add(UiTheme::make_button("Back", UiTheme::ButtonStyle::PRIMARY));
    viewport.step();
    auto normal = button->theme_stylebox("normal");
    auto pressed = button->theme_stylebox("pressed");
    // The extra top margin moves the caption down by one rule width while the button is pressed.
    EXPECT_EQ(pressed->content_margin(engine::Side::TOP) - normal->content_margin(engine::Side::TOP),
              static_cast<float>(ThemeTokens::shared()->rule_width("rule")));
    EXPECT_EQ(button->caption(), "BACK");
    // The minimum width only grows: the longer text raises it to the fitted width, and going back
    // to the short text leaves it there.
    float narrow = button->custom_minimum_size().x;
    button->set_text("Back to the archive of stories");
    viewport.step();
    float wide = button->custom_minimum_size().x;
    EXPECT_GT(wide, narrow);
    EXPECT_EQ(wide, button->fitted_width());
    button->set_text("Back");
    viewport.step();
    EXPECT_EQ(button->custom_minimum_size().x, wide);
    button->set_disabled(true);
    EXPECT_TRUE(button->caption_struck());
    EXPECT_EQ(button->caption_colour(), button->theme_color("caption_disabled_color"));
    button->set_seal_icon("icon_energy");
    // The button is still disabled here, so the ring token is the one for a disabled primary
    // button.
    EXPECT_EQ(button->seal_width(), 28.0f);
    ASSERT_NE(button->seal(), nullptr);
    EXPECT_EQ(button->seal()->ring_token(), "sepia-300");
}

TEST(RoundStampTest, ARingOfTwoDrawsOneUnitLines) {
    {
        // Each changed token set is an object confined to its own block, so the two never stand
        // together. A ring of 2 gives a line of 1 and a ring of 6 a line of 2, so the line is not
        // simply half the ring.
        testing::KitTokens tokens([](Json& d) { d["components"]["stamp"]["ring"] = 2; });
        EXPECT_EQ(RoundStamp::line_width(), 1);
    }
    {
        testing::KitTokens tokens([](Json& d) { d["components"]["stamp"]["ring"] = 6; });
        EXPECT_EQ(RoundStamp::line_width(), 2);
    }
    RoundStamp stamp;
    stamp.set_text("×2");
    EXPECT_EQ(stamp.custom_minimum_size(), engine::Vec2(40, 22));
    stamp.set_lead(10);
    EXPECT_EQ(stamp.custom_minimum_size().x, 50.0f);
}

}  // namespace quennor
