/*
 * Builds a fixed scene of interface controls in three columns over a full-size backdrop, with
 * states such as hovered, pressed and disabled set by direct calls instead of input.
 * build_control_gallery makes the columns and hands them to the section builders, which append a
 * heading and their controls to the node they are given, so the order of calls is the order down
 * the page. The few controls a caller needs later come back in the returned struct. Colours, the
 * checker texture and the local theme are shared by several sections, so a change to one shows in
 * more than one place.
 */
#include "tests/support/control_gallery.h"

#include <memory>
#include <string>

#include "engine/box_container.h"
#include "engine/button_group.h"
#include "engine/color_rect.h"
#include "engine/flow_container.h"
#include "engine/font.h"
#include "engine/grid_container.h"
#include "engine/label.h"
#include "engine/margin_container.h"
#include "engine/panel_container.h"
#include "engine/scroll_bar.h"
#include "engine/scroll_container.h"
#include "engine/separator.h"
#include "engine/slider.h"
#include "engine/style_box_flat.h"
#include "engine/style_box_line.h"
#include "engine/texture.h"
#include "engine/texture_rect.h"
#include "engine/theme.h"

namespace quennor::testing {

using namespace quennor::engine;

namespace {

// The checker texture, the stitched box, the local theme and the headings draw on this one
// palette, so a changed value alters the picture in several sections at once.
const Color BACKDROP = Color::rgba8(24, 25, 28);
const Color CONTROL_PAPER = Color::rgba8(236, 226, 204);
const Color CONTROL_INK = Color::rgba8(34, 28, 24);
const Color CONTROL_RUST = Color::rgba8(166, 72, 40);
const Color CONTROL_TEAL = Color::rgba8(38, 110, 118);
const Color CONTROL_GOLD = Color::rgba8(196, 150, 52);
constexpr const char* CASLON = "pkg://assets/fonts/librecaslontext/LibreCaslonText-VF.ttf";

// Colours each pixel by the parity of its cell's column plus row. With a size of 16 and a cell of
// 4, pixel (5, 2) lies in cell (1, 0), sum 1, and is gold; pixel (5, 6) lies in cell (1, 1), sum
// 2, and is teal. The cell size divides, so it must not be zero.
std::shared_ptr<Texture> checker_cells_texture(int size, int cell) {
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            image.set_pixel(x, y, ((x / cell) + (y / cell)) % 2 == 0 ? CONTROL_TEAL : CONTROL_GOLD);
        }
    }
    auto texture = Texture::from_image(std::move(image));
    // Nearest filtering keeps the cell edges hard when the picture is enlarged, and repeat lets
    // coordinates past the edge wrap round, which tiling relies on.
    texture->set_filter(TextureFilter::NEAREST);
    texture->set_repeat(true);
    return texture;
}

// A custom style box as a game would write one: a paper card with a stitched (dashed) edge inset from its
// border, drawn with the canvas commands, and wide content margins for the stitching.
class StitchedBox final : public StyleBox {
public:
    void draw(Canvas& canvas, const Rect2& rect) const override {
        canvas.draw_rect(rect, CONTROL_PAPER);
        // Growing by a negative amount shrinks: a 100 by 60 card gets a seam of 88 by 48 that
        // starts 6 in from its corner.
        Rect2 seam = rect.grown(-6);
        const float dash = 6.0f;
        auto dashes = [&](Vec2 from, Vec2 to) {
            float length = (to - from).length();
            Vec2 dir = (to - from).normalized();
            // Dashes start two dash lengths apart, so gap and dash are equal. The last one is cut
            // at the corner: on a side of 88 it starts at 84 and ends at 88, not 90. A side of no
            // length draws nothing.
            for (float at = 0.0f; at < length; at += dash * 2) {
                canvas.draw_line(from + dir * at, from + dir * std::min(at + dash, length), CONTROL_RUST, 2.0f);
            }
        };
        // The corners run clockwise from the top left, so each side begins where the one before it
        // ended, and each begins with a full dash.
        Vec2 a = seam.position;
        Vec2 b{seam.end().x, seam.position.y};
        Vec2 c = seam.end();
        Vec2 d{seam.position.x, seam.end().y};
        dashes(a, b);
        dashes(b, c);
        dashes(c, d);
        dashes(d, a);
    }
    // Copies under the box's own type, so code that holds only a StyleBox still gets a clone that
    // draws the stitching.
    [[nodiscard]] std::shared_ptr<StyleBox> clone() const override { return std::make_shared<StitchedBox>(*this); }

protected:
    // One value serves all four sides, so the side goes unused. It has to stay larger than the
    // seam's inset of 6: 14 leaves 8 between the seam and the content.
    [[nodiscard]] float default_margin(Side /*side*/) const override { return 14.0f; }
};

// The theme of the themed panel: a rounded box with uneven borders and a shadow, and a button variation.
std::shared_ptr<Theme> parchment_theme() {
    auto theme = std::make_shared<Theme>();
    theme->set_default_font(Font::load(CASLON, 15));
    theme->set_default_font_size(15);

    auto panel = std::make_shared<StyleBoxFlat>();
    panel->bg_color = CONTROL_PAPER;
    panel->border_color = CONTROL_RUST;
    // The top border is three times as thick as the others and the radii run 14, 4, 14, 0
    // clockwise, so a border on the wrong side or radii shifted by one corner would show in the
    // picture.
    panel->set_border_width(Side::LEFT, 2);
    panel->set_border_width(Side::TOP, 6);
    panel->set_border_width(Side::RIGHT, 2);
    panel->set_border_width(Side::BOTTOM, 2);
    panel->set_corner_radius(Corner::TOP_LEFT, 14);
    panel->set_corner_radius(Corner::TOP_RIGHT, 4);
    panel->set_corner_radius(Corner::BOTTOM_RIGHT, 14);
    panel->set_corner_radius(Corner::BOTTOM_LEFT, 0);
    panel->shadow_size = 6;
    panel->shadow_offset = {3, 4};
    panel->set_content_margins(12, 14, 12, 10);
    theme->set_stylebox("panel", "PanelContainer", panel);
    theme->set_color("font_color", "Label", CONTROL_INK);
    theme->set_constant("separation", "VBoxContainer", 6);

    // The entries below are filed under this variation's name, and themed() picks it by the same
    // string, so the two spellings must agree. Only the normal box and the font colour are given
    // here.
    theme->set_type_variation("DangerButton", "Button");
    auto danger = std::make_shared<StyleBoxFlat>();
    danger->bg_color = CONTROL_RUST;
    danger->border_color = CONTROL_INK;
    danger->set_border_width_all(1);
    danger->set_corner_radius_all(8);
    danger->set_expand_margin(Side::LEFT, 4);
    danger->set_expand_margin(Side::RIGHT, 4);
    danger->set_content_margins(14, 5, 14, 5);
    theme->set_stylebox("normal", "DangerButton", danger);
    theme->set_color("font_color", "DangerButton", CONTROL_PAPER);

    auto rule = std::make_shared<StyleBoxLine>();
    rule->color = CONTROL_RUST;
    rule->thickness = 2;
    // Negative growth pulls both ends of the rule inwards instead of letting it run past its
    // control.
    rule->grow_begin = -10;
    rule->grow_end = -10;
    theme->set_stylebox("separator", "HSeparator", rule);
    return theme;
}

// The look is set as overrides on this one label, so headings keep it without changing the other
// labels beside them.
Label* heading(Node& parent, const std::string& text) {
    auto* label = parent.make_child<Label>(text);
    label->set_uppercase(true);
    label->add_theme_color_override("font_color", CONTROL_GOLD);
    label->add_theme_font_size_override("font_size", 13);
    return label;
}

// Each column asks to expand and fill, so the row that holds the three shares its spare width
// among them.
VBoxContainer* column(Node& parent) {
    auto* box = parent.make_child<VBoxContainer>();
    box->set_h_size_flags(size_flags::EXPAND_FILL);
    box->set_separation(8);
    return box;
}

void buttons(Node& parent) {
    heading(parent, "Buttons");
    // Six buttons in three columns make two rows, filled in the order they are created.
    auto* grid = parent.make_child<GridContainer>(3);
    auto button = [&](const char* text) {
        auto* b = grid->make_child<Button>(text);
        b->set_h_size_flags(size_flags::EXPAND_FILL);
        return b;
    };
    button("Normal");
    button("Hover")->on_pointer_enter();
    auto* pressed = button("Pressed");
    // Toggle mode is what lets a button stay down with nothing holding it, so it is set before the
    // pressed state.
    pressed->set_toggle_mode(true);
    pressed->set_pressed_no_signal(true);
    auto* hover_pressed = button("Hover pressed");
    hover_pressed->set_toggle_mode(true);
    hover_pressed->set_pressed_no_signal(true);
    hover_pressed->on_pointer_enter();
    button("Disabled")->set_disabled(true);
    auto* disabled_on = button("Disabled on");
    disabled_on->set_toggle_mode(true);
    disabled_on->set_pressed_no_signal(true);
    disabled_on->set_disabled(true);

    auto* row = parent.make_child<HBoxContainer>();
    auto group = std::make_shared<ButtonGroup>();
    for (const char* text : {"Map", "Deck", "Journal"}) {
        auto* b = row->make_child<Button>(text);
        b->set_button_group(group);
        b->set_uppercase(true);
    }
    // Must follow the loop, since set_button_group is what fills the list. With members in the
    // order they joined, index 1 is "Deck"; the buttons made below never join the group.
    group->buttons()[1]->set_pressed_no_signal(true);
    auto* iconic = row->make_child<Button>("Icon");
    iconic->set_icon(checker_cells_texture(16, 4));
    auto* left = row->make_child<Button>("Left");
    left->set_alignment(HorizontalAlignment::LEFT);
    left->set_h_size_flags(size_flags::EXPAND_FILL);
}

void labels(Node& parent) {
    heading(parent, "Labels");
    // Deduction turns the literals into plain character pointers, so the three pairs share one
    // type, which the braced list needs.
    for (auto [text, alignment] :
         {std::pair{"Left aligned", HorizontalAlignment::LEFT}, std::pair{"Centred", HorizontalAlignment::CENTER},
          std::pair{"Right aligned", HorizontalAlignment::RIGHT}}) {
        // Each label sits in a panel of its own, whose background shows the edges the text is
        // aligned to.
        auto* back = parent.make_child<PanelContainer>();
        auto* label = back->make_child<Label>(text);
        label->set_horizontal_alignment(alignment);
    }
    auto* caps = parent.make_child<Label>("upper case: déjà vu");
    caps->set_uppercase(true);
    auto* bold = parent.make_child<Label>("A [b]bold run[/b] inside, and [b]synthetic[/b] bold below");
    bold->set_bold_markup(true);
    // This label is given a packaged face, while the next one keeps the face its theme supplies,
    // so the two show bold runs from different fonts.
    bold->add_theme_font_override("font", Font::load(CASLON));
    auto* synthetic = parent.make_child<Label>("[b]Fallback face, thickened[/b]");
    synthetic->set_bold_markup(true);
    auto* big = parent.make_child<Label>("Size override 28");
    big->add_theme_font_size_override("font_size", 28);
    big->add_theme_color_override("font_color", CONTROL_GOLD);

    auto* wrapped = parent.make_child<Label>(
        "A wrapped label stops at three lines: the lantern gutters, the stair creaks, the door you closed is "
        "open again and something waits beyond it in the dark.");
    // The settings work together: without wrapping the text would stay on one line and never reach
    // the limit of three, and the ellipsis marks where it was cut.
    wrapped->set_autowrap(true);
    wrapped->set_max_lines_visible(3);
    wrapped->set_text_overrun(TextOverrun::ELLIPSIS);
    wrapped->add_theme_constant_override("line_spacing", 6);
    auto* narrow = parent.make_child<Label>("Overlongwordsbreakinsidewhentheyrunpasttheedge");
    narrow->set_autowrap(true);
    // The width of 150 holds only because the label shrinks to the left; filling the column would
    // give the long word more room. A height of 0 leaves the height to the text.
    narrow->set_custom_minimum_size({150, 0});
    narrow->set_h_size_flags(size_flags::SHRINK_BEGIN);
}

// Returns the field with the selection, the only one of these a caller gets hold of.
LineEdit* fields(Node& parent) {
    heading(parent, "Text fields");
    auto* hint = parent.make_child<LineEdit>();
    hint->set_placeholder("Placeholder text");
    auto* typed = parent.make_child<LineEdit>();
    typed->set_text("Selected words here");
    // The end is exclusive: "words" takes up characters 9 to 13, so the range is 9 to 14.
    typed->select(9, 14);
    auto* fixed = parent.make_child<LineEdit>();
    fixed->set_text("Read only");
    fixed->set_editable(false);
    auto* area = parent.make_child<TextEdit>();
    area->set_custom_minimum_size({0, 84});
    area->set_text("Several lines of notes, wrapped at the field's width.\nA second paragraph after a line feed.");
    return typed;
}

void ranges(Node& parent) {
    heading(parent, "Ranges and pictures");
    auto* slider = parent.make_child<Slider>();
    slider->set_step(0);
    slider->set_value(30);
    auto* stepped = parent.make_child<Slider>();
    stepped->set_max(4);
    stepped->set_value(3);
    auto* bar = parent.make_child<ScrollBar>(false);
    // Counted from zero, a page of 25 in a range of 100 makes the grabber a quarter of the track,
    // and the value 50 puts its start halfway along.
    bar->set_max(100);
    bar->set_page(25);
    bar->set_value(50);
    parent.make_child<Separator>(false);

    auto* row = parent.make_child<HBoxContainer>();
    auto texture = checker_cells_texture(32, 8);
    const StretchMode modes[] = {StretchMode::SCALE, StretchMode::TILE, StretchMode::KEEP_CENTERED,
                                 StretchMode::KEEP_ASPECT_CENTERED, StretchMode::KEEP_ASPECT_COVERED};
    for (StretchMode mode : modes) {
        auto* picture = row->make_child<TextureRect>(texture);
        picture->set_expand(true);
        picture->set_stretch_mode(mode);
        // The texture is square, so in a square box covering would look the same as scaling. At 60
        // by 48 the 32 pixel picture is enlarged to 60 by 60 and loses 12 of its height.
        picture->set_custom_minimum_size({mode == StretchMode::KEEP_ASPECT_COVERED ? 60.0f : 48.0f, 48});
    }
    row->make_child<Separator>(true);
    row->make_child<ColorRect>(CONTROL_RUST)->set_custom_minimum_size({48, 48});
    // The picture is a single gold pixel, so anything larger on screen comes from stretching it.
    auto* flipped = row->make_child<TextureRect>(Texture::from_image(Image(1, 1, CONTROL_GOLD)));
    flipped->set_expand(true);
    flipped->set_custom_minimum_size({24, 48});
}

void themed(Node& parent) {
    heading(parent, "Themed panel");
    auto* panel = parent.make_child<PanelContainer>();
    // Set on the panel alone, so the heading above it keeps the surrounding look while the
    // controls inside change.
    panel->set_theme(parchment_theme());
    auto* inside = panel->make_child<VBoxContainer>();
    inside->make_child<Label>("The theme reaches every control inside.");
    inside->make_child<Separator>(false);
    auto* row = inside->make_child<HBoxContainer>();
    row->make_child<Button>("Plain");
    row->make_child<Button>("Danger")->set_theme_type_variation("DangerButton");

    // A sibling of the themed panel and so out of reach of its theme, which is why the box and the
    // dark text colour are given as overrides.
    auto* stitched = parent.make_child<PanelContainer>();
    stitched->add_theme_stylebox_override("panel", std::make_shared<StitchedBox>());
    auto* note = stitched->make_child<Label>("A custom style box: its margins keep the text off the seam.");
    note->set_autowrap(true);
    note->add_theme_color_override("font_color", CONTROL_INK);
}

void scroll_list(Node& parent) {
    heading(parent, "Scroll list");
    auto* area = parent.make_child<ScrollContainer>();
    // The minimum height keeps the area shorter than its twelve entries, which leaves something to
    // scroll.
    area->set_custom_minimum_size({0, 150});
    auto* list = area->make_child<VBoxContainer>();
    list->set_h_size_flags(size_flags::EXPAND_FILL);
    list->set_separation(2);
    for (int i = 1; i <= 12; ++i) {
        list->make_child<Button>("Entry " + std::to_string(i))->set_alignment(HorizontalAlignment::LEFT);
    }
    // Scrolled once the first layout has sized the list.
    area->sort_children_done.connect(*area, [area] { area->set_scroll_vertical(60); });

    heading(parent, "Flow, right aligned, from the bottom");
    auto* flow = parent.make_child<FlowContainer>();
    flow->set_alignment(BoxAlignment::END);
    flow->set_reverse_fill(true);
    const char* tags[] = {"clue", "item", "horror", "ally", "ritual", "sanity", "madness", "lore"};
    // The bound repeats the length of the array by hand: a ninth tag needs it raised, and a
    // shorter list would be read past its end.
    for (int i = 0; i < 8; ++i) {
        auto* tag = flow->make_child<PanelContainer>();
        tag->make_child<Label>(tags[i]);
    }
}

}  // namespace

ControlGallery build_control_gallery(Node& parent) {
    ControlGallery gallery;
    // Everything else hangs below the backdrop and is therefore drawn over it.
    auto* backdrop = parent.make_child<ColorRect>(BACKDROP);
    backdrop->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    auto* margin = backdrop->make_child<MarginContainer>();
    // The margin is anchored to the backdrop by hand, while the controls below it are placed by
    // their containers.
    margin->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    margin->set_margins(20, 16, 20, 16);
    auto* columns = margin->make_child<HBoxContainer>();
    columns->set_separation(24);

    auto* left = column(*columns);
    buttons(*left);
    labels(*left);

    auto* middle = column(*columns);
    gallery.typed_field = fields(*middle);
    ranges(*middle);

    auto* right = column(*columns);
    themed(*right);
    scroll_list(*right);

    // The focused state: a button with the theme's focus ring.
    auto* focus_row = left->make_child<HBoxContainer>();
    gallery.focused_button = focus_row->make_child<Button>("Focused");
    // Focus is taken after all sections are built. The row joins the left column last, so the
    // button stands at its foot.
    gallery.focused_button->grab_focus();
    return gallery;
}

}  // namespace quennor::testing
