/*
 * Lays out the kit's pieces on one screen at fixed positions, so that a picture of it can be
 * compared from run to run. Everything hangs under a single control that carries the theme, and
 * the small swatch classes draw looks that a live control would show only in a certain state or as
 * part of something else. Order matters: what is added later lies over what came before, so the
 * desk and the paper go in ahead of the pieces that stand on them.
 */
#include "tests/scenes/common/kit_gallery.h"

#include <array>
#include <memory>
#include <string>

#include "engine/button.h"
#include "engine/color_rect.h"
#include "engine/font.h"
#include "engine/label.h"
#include "engine/material.h"
#include "engine/scroll_bar.h"
#include "engine/style_box.h"
#include "engine/text_case.h"
#include "engine/text_field.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/ink_seal.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/paper_ticket_style_box.h"
#include "scenes/common/round_stamp.h"
#include "scenes/common/theme_builder.h"
#include "scenes/common/ui_theme.h"

namespace quennor::testing {

namespace {

using engine::Rect2;
using engine::Vec2;

// One button look drawn as the theme gives it for a state: its face and its caption in that state's colour. A
// button of its own, disabled for the disabled look, so its words count as a disabled button's.
class FaceSwatch : public engine::Button {
public:
    FaceSwatch(std::string variation, std::string state, std::string caption)
        : engine::Button("", "FaceSwatch"),
          _variation(std::move(variation)),
          _state(std::move(state)),
          _caption(std::move(caption)) {
        // The disabled look is a truly disabled button, while the other states are only painted.
        // Without focus or pointer input, nothing can change a swatch while the picture is taken.
        set_disabled(_state == "disabled");
        set_focus_mode(engine::FocusMode::NONE);
        set_mouse_filter(engine::PointerFilter::IGNORE);
    }

protected:
    void draw(engine::Canvas& canvas) override {
        auto face = theme_stylebox(_state, _variation);
        Rect2 rect({}, size());
        // Without a style box the caption is laid out in the full rectangle; with one, inside its
        // content area.
        Rect2 inner = rect;
        if (face) {
            face->draw(canvas, rect);
            inner = face->content_rect(rect);
        }
        auto font = theme_font("font", _variation);
        int font_size = theme_font_size("font_size", _variation);
        // Without a usable font or size the swatch shows its face alone.
        if (!font || font_size <= 0) {
            return;
        }
        // The font is sized before anything is measured, as the width, height and ascent below all
        // depend on it.
        font = font->with_size(font_size);
        std::string shown = engine::text_case::to_upper(_caption);
        // The normal state has no word of its own in the name: "normal" gives "caption_color",
        // while "hover" gives "caption_hover_color".
        std::string colour_name = _state == "normal" ? "caption_color" : "caption_" + _state + "_color";
        engine::Color colour = theme_color(colour_name, _variation);
        float width = font->string_width(shown);
        float x = inner.position.x + (inner.size.x - width) / 2.0f;
        // Centres the line of text and then goes down to its baseline. An inner area at y = 0 and
        // 38 high, with a font 20 high and an ascent of 15, gives 9 + 15 = 24.
        float baseline = inner.position.y + (inner.size.y - font->height()) / 2.0f + font->ascent();
        canvas.draw_string(font, {x, baseline}, shown, colour);
        if (_state == "disabled") {
            // Strikes the caption through at about a third of the ascent above the baseline: with
            // a baseline of 24 and an ascent of 15, at 18.75.
            float y = baseline - 0.35f * font->ascent();
            canvas.draw_line({x, y}, {x + width, y}, colour, 1.0f);
        }
    }

private:
    std::string _variation;
    std::string _state;
    std::string _caption;
};

// A control whose background is a given style box.
class BoxSwatch : public engine::Control {
public:
    // The box is shared with the caller and must not be null, because draw() uses it unchecked.
    explicit BoxSwatch(std::shared_ptr<engine::StyleBox> box) : engine::Control("BoxSwatch"), _box(std::move(box)) {}

protected:
    void draw(engine::Canvas& canvas) override { _box->draw(canvas, Rect2({}, size())); }

private:
    std::shared_ptr<engine::StyleBox> _box;
};

// Returns the control with its own type, so a piece can be added, placed and then adjusted in one
// go. The parent keeps the ownership; the pointer is only borrowed.
template <typename T>
T* place(T* control, Rect2 rect) {
    control->set_rect(rect);
    return control;
}

constexpr std::array<const char*, 4> STATES{"normal", "hover", "pressed", "disabled"};
// Read by row alongside the theme's button variations, so it needs a word for each of them, in the
// same order.
constexpr std::array<const char*, 6> CAPTIONS{"Play", "Back", "Skip", "Icon", "Burn", "Ticket"};

// One row for each button variation and one column for each state. Cells are 178 x 46 apart and
// swatches 166 x 38, leaving gaps of 12 and 8. From the origin (48, 44), row 2 and column 3 land
// at (582, 136).
void face_grid(engine::Control& parent, Vec2 origin, bool on_desk) {
    for (std::size_t row = 0; row < UiTheme::BUTTON_VARIATIONS.size(); ++row) {
        std::string variation(UiTheme::BUTTON_VARIATIONS[row]);
        if (on_desk) {
            variation = ThemeBuilder::on_desk(variation);
        }
        for (std::size_t col = 0; col < STATES.size(); ++col) {
            auto swatch = std::make_unique<FaceSwatch>(variation, STATES[col], CAPTIONS[row]);
            place(parent.add(std::move(swatch)),
                  {origin.x + static_cast<float>(col) * 178.0f, origin.y + static_cast<float>(row) * 46.0f, 166, 38});
        }
    }
}

}  // namespace

void build_kit_gallery(engine::Node& parent) {
    auto* screen = parent.make_child<engine::Control>("KitGallery");
    // Set on the common parent, so the pieces below find their styles there without being given
    // the theme one by one.
    screen->set_theme(UiTheme::build());
    // The screen fills its parent, but the pieces keep their fixed places: a larger viewport shows
    // more desk, not a wider layout.
    screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    screen->add(UiTheme::desk());

    // Buttons on paper.
    place(screen->add(std::make_unique<PaperPanel>(PaperPanel::Kind::PAGE)), {16, 16, 756, 334});
    face_grid(*screen, {48, 44}, false);
    // And on the desk.
    face_grid(*screen, {48, 372}, true);

    // Panels.
    auto* slip = place(screen->add(std::make_unique<PaperPanel>(PaperPanel::Kind::SLIP)), {796, 16, 228, 118});
    slip->add(UiTheme::make_styled_label("A slip torn from the ledger, its foot ragged.", "body"));
    auto* blotter = place(screen->add(std::make_unique<PaperPanel>(PaperPanel::Kind::BLOTTER)), {1040, 16, 224, 118});
    blotter->add(UiTheme::make_styled_label("Blotter", "title"));

    // Live caption buttons: a seal, a refusal, an inset rule.
    auto* sealed = place(screen->add(UiTheme::make_button("Draw", UiTheme::ButtonStyle::PRIMARY)), {796, 150, 200, 44});
    sealed->set_seal_icon("icon_energy");
    auto* refused = place(screen->add(UiTheme::make_button("Refused")), {1012, 150, 200, 44});
    refused->set_disabled(true);
    auto* inset = place(screen->add(UiTheme::make_button("Inset", UiTheme::ButtonStyle::PRIMARY, true)),
                        {796, 204, 200, 44});
    inset->set_inset_rule(true);
    place(screen->add(UiTheme::make_button("Desk ticket", UiTheme::ButtonStyle::TICKET, true)), {1012, 204, 200, 44});

    // Seals.
    const std::array<const char*, 6> icons{"icon_energy", "icon_health", "icon_sanity",
                                           "icon_clue",   "icon_madness", "mark_key"};
    // Seals stand 48 apart and are 40 wide, so the last ends at x = 1076, ahead of the one at
    // 1092. The second is shown low and the fifth inverted. Both are set before the move, which
    // leaves the local pointer empty.
    for (std::size_t i = 0; i < icons.size(); ++i) {
        auto seal = InkSeal::for_piece("pocket", icons[i]);
        seal->set_low(i == 1);
        seal->set_inverted(i == 4);
        place(screen->add(std::move(seal)), {796.0f + static_cast<float>(i) * 48.0f, 266, 40, 40});
    }
    auto* corruption = place(screen->add(InkSeal::for_piece("start", "icon_corruption")), {1092, 264, 44, 44});
    corruption->set_ring_token("rust-200");
    place(screen->add(InkSeal::for_piece("menu", "loc_hidden")), {1150, 268, 36, 36});

    // Stamps.
    const std::array<const char*, 3> counts{"×2", "×12", "+3"};
    // The last count gets a tone of its own, the first two share the dark one. At 70 apart and 60
    // wide, the three span 1012 to 1212.
    for (std::size_t i = 0; i < counts.size(); ++i) {
        auto* stamp = screen->make_child<RoundStamp>();
        stamp->set_text(counts[i]);
        stamp->set_tone(i == 2 ? engine::Color::rgba8(142, 59, 34) : engine::Color::rgba8(29, 26, 23));
        place(stamp, {1012.0f + static_cast<float>(i) * 70.0f, 324, 60, 22});
    }
    auto* leading = screen->make_child<RoundStamp>();
    leading->set_text("×3");
    leading->set_lead(18);
    leading->set_tone(engine::Color::rgba8(238, 228, 207));
    place(leading, {796, 324, 76, 22});

    // Tickets.
    auto plain = PaperTicketStyleBox::for_piece("plaque");
    auto eared = PaperTicketStyleBox::for_piece("pile_exhaust");
    eared->dog_ear = true;
    auto waiting = PaperTicketStyleBox::for_piece("pocket");
    waiting->hatch = true;
    waiting->dashed_edge = true;
    waiting->flat = true;
    auto toned = PaperTicketStyleBox::for_piece("plaque_health");
    toned->tone_name = "paper-150";
    const std::array<std::shared_ptr<PaperTicketStyleBox>, 4> tickets{plain, eared, waiting, toned};
    // With a step of 116 and a width of 100 the last ticket ends at x = 1248, inside a screen 1280
    // wide.
    for (std::size_t i = 0; i < tickets.size(); ++i) {
        place(screen->add(std::make_unique<BoxSwatch>(tickets[i])),
              {800.0f + static_cast<float>(i) * 116.0f, 372, 100, 56});
    }

    // Text field and scroll bar.
    auto* field = place(screen->make_child<engine::LineEdit>(), {800, 452, 300, 36});
    field->set_placeholder("Describe what happened");
    auto* bar = place(screen->make_child<engine::ScrollBar>(true), {1120, 452, 12, 140});
    // The range and page are set before the value, so the value arrives when its limits are in
    // place. The grip then stands for 20 to 50 out of 100.
    bar->set_max(100);
    bar->set_page(30);
    bar->set_value(20);

    // The accent.
    auto* accent = place(screen->make_child<engine::ColorRect>(engine::Color::white(), "Accent"), {800, 508, 300, 24});
    AccentMaterial::apply(*accent);
    auto* frozen = place(screen->make_child<engine::ColorRect>(engine::Color::white(), "FrozenAccent"),
                         {800, 544, 300, 12});
    // The first strip keeps its material as applied; this one is changed through the material that
    // apply() returns.
    AccentMaterial::apply(*frozen)->set_parameter("frozen", true);
    place(screen->add(UiTheme::make_styled_label("The ledger keeps its own count.", "hand", true)), {800, 572, 440, 30});
    place(screen->add(UiTheme::make_styled_label("12 340", "numeral", true)), {800, 612, 200, 30});
    place(screen->add(UiTheme::make_styled_label("Caption text", "caption", true, true)), {1000, 618, 200, 20});
}

}  // namespace quennor::testing
