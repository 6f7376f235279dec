/*
 * Builds, sizes, places and draws the paper slip, and wires it to the control it explains. A press
 * detector's hover and long-press signals, or the owner through open_placed, start an opening; all
 * three ways run build_content, then shown, then set the position and notch, and emit opened last.
 * That order matters, since the size is not settled until the fresh content has been laid out.
 * Whether the slip is open is kept solely in the visibility of its canvas layer, which make_on
 * creates.
 */
#include "scenes/common/tooltip.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/box_container.h"
#include "engine/canvas.h"
#include "engine/canvas_layer.h"
#include "engine/font.h"
#include "engine/label.h"
#include "engine/scene_tree.h"
#include "engine/window.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/press_detector.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_theme.h"

namespace quennor {

using engine::Control;
using engine::Rect2;
using engine::Vec2;

namespace {

// Walks the whole subtree, passing through nodes that are not controls to reach controls below
// them. Content made by a builder may hold controls with other filters, and those could take the
// pointer from what lies under the slip.
void ignore_pointer_everywhere(engine::Node& node) {
    if (auto* control = dynamic_cast<Control*>(&node)) {
        control->set_mouse_filter(engine::PointerFilter::IGNORE);
    }
    for (int i = 0; i < node.child_count(); ++i) {
        ignore_pointer_everywhere(*node.child(i));
    }
}

// A label drawn in a type style whatever tree it ends up in.
std::unique_ptr<engine::Label> styled(const std::string& text, std::string_view style_name) {
    auto label = UiTheme::make_styled_label(text, style_name);
    const TypeStyle& style = kit::style(style_name);
    if (style.font) {
        label->add_theme_font_override("font", style.font);
    }
    // make_styled_label turns wrapping on for body text; here a label starts unwrapped at its
    // natural width, and callers that need a fixed width use wrap_at.
    label->set_autowrap(false);
    return label;
}

// Measures line by line, because the text may hold its own line breaks and the longest line alone
// decides the width. Empty text gives 0.
float widest_line(const std::string& text, const engine::Font& font) {
    float widest = 0.0f;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        widest = std::max(widest, font.string_width(line));
    }
    return widest;
}

// Fixes the width and leaves the height at 0, so that the wrapped text decides how tall the label
// becomes.
void wrap_at(engine::Label& label, float width) {
    label.set_autowrap(true);
    label.set_custom_minimum_size({width, 0.0f});
    label.set_size({width, 0.0f});
}

// The nearest ancestor of a control, from its parent up, that carries a press detector.
PressDetector* enclosing_detector(const Control& control) {
    // The walk starts at the parent because a control with a tooltip carries a detector of its
    // own, which must not be found here.
    for (engine::Node* node = control.parent(); node; node = node->parent()) {
        if (auto* ancestor = dynamic_cast<Control*>(node); ancestor && ancestor->has_meta(PressDetector::META)) {
            return PressDetector::of(*ancestor);
        }
    }
    return nullptr;
}

}  // namespace

// The padding pair is stored vertical first, so y is the left and right margin: a pair of 8 and 12
// gives 12 here. The constructor swaps the two in the same way, and words and section_view
// subtract this margin twice from the full width.
float Tooltip::horizontal_margin() {
    return kit::pair("tooltip/padding").y;
}

Tooltip::Tooltip() : engine::PanelContainer("Tooltip") {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    set_theme(UiTheme::build());
    // The style box is shared between the panel override and draw, which takes the notch's fill
    // and line colour from it, so the notch matches the slip.
    _style = PaperPanel::make_style(PaperPanel::Kind::SLIP);
    _style->torn_foot = false;
    ThemeTokens* tokens = ThemeTokens::shared();
    if (tokens) {
        _style->shadows = tokens->elevation("e-2");
    }
    Vec2 padding = kit::pair("tooltip/padding");
    _style->set_content_margins(padding.y, padding.x, padding.y, padding.x);
    add_theme_stylebox_override("panel", _style);
    auto column = std::make_unique<engine::VBoxContainer>("Content");
    column->set_separation(static_cast<int>(kit::spacing("space-1")));
    column->set_mouse_filter(engine::PointerFilter::IGNORE);
    _content = add(std::move(column));
}

Tooltip::~Tooltip() = default;

// Creates the hidden layer first and the tooltip inside it, so a new tooltip counts as closed.
// This is where _layer is set, and shown relies on it: tooltips must be made through attach or
// detached, not by constructing one directly.
Tooltip* Tooltip::make_on(engine::Node& host) {
    auto* layer = host.make_child<engine::CanvasLayer>(LAYER, "TooltipLayer");
    layer->set_visible(false);
    auto* tooltip = layer->make_child<Tooltip>();
    tooltip->_layer = layer;
    return tooltip;
}

Tooltip* Tooltip::attach(Control& control, std::string text) {
    Tooltip* tooltip = make_on(control);
    tooltip->_text = std::move(text);
    tooltip->wire(control);
    return tooltip;
}

Tooltip* Tooltip::attach(Control& control, Builder builder) {
    Tooltip* tooltip = make_on(control);
    tooltip->_builder = std::move(builder);
    tooltip->wire(control);
    return tooltip;
}

Tooltip* Tooltip::detached(engine::Node& host, Builder builder) {
    Tooltip* tooltip = make_on(host);
    tooltip->_builder = std::move(builder);
    return tooltip;
}

// Null for a detached tooltip, which never goes through wire.
PressDetector* Tooltip::detector() const {
    return _detector.get();
}

void Tooltip::wire(Control& control) {
    _target = control.handle_as<Control>();
    // A control that ignores the pointer would never report a hover or a press. PASS lets it
    // notice them, while a control that already has another filter keeps it.
    if (control.mouse_filter() == engine::PointerFilter::IGNORE) {
        control.set_mouse_filter(engine::PointerFilter::PASS);
    }
    auto* detector = control.make_child<PressDetector>(control);
    detector->consume_events = false;
    // The tokens are in milliseconds and the detector takes seconds: 400 becomes 0.4.
    detector->set_hover_seconds(kit::number("tooltip/hover_ms") / 1000.0);
    detector->set_long_press_seconds(kit::number("tooltip/long_press_ms") / 1000.0);
    _detector = detector->handle_as<PressDetector>();
    detector->hover_started.connect(*this, [this] { open_by_hover(); });
    detector->hover_ended.connect(*this, [this] { close(); });
    detector->long_pressed.connect(*this, [this] { open_by_long_press(); });
    detector->released.connect(*this, [this] { close(); });
    // While the pointer is over this control, the nearest ancestor with a detector has its hover
    // held back, so that nested explanations do not open together. The exit handler below must
    // mirror this one, or the ancestor would stay suppressed.
    control.mouse_entered.connect(*this, [this] {
        if (Control* target = _target.get()) {
            if (PressDetector* outer = enclosing_detector(*target)) {
                outer->suppress_hover(true);
            }
        }
    });
    control.mouse_exited.connect(*this, [this] {
        if (Control* target = _target.get()) {
            if (PressDetector* outer = enclosing_detector(*target)) {
                outer->suppress_hover(false);
            }
        }
    });
}

std::unique_ptr<engine::Label> Tooltip::words(const std::string& text) {
    auto label = styled(text, "body");
    const TypeStyle& body = kit::style("body");
    // The token limits the whole slip, so both margins come off first: a maximum of 400 with
    // margins of 12 leaves 376 for the text. Text that fits stays unwrapped, which lets a short
    // explanation keep a narrow slip.
    float widest = kit::measure("tooltip/max_width") - 2.0f * horizontal_margin();
    // The font is measured at the style's own size, since the widths must be those of the text as
    // drawn. Without a font or a positive size nothing can be measured, and the label stays on its
    // own lines.
    if (body.font && body.size > 0 && widest_line(text, *body.font->with_size(body.size)) > widest) {
        wrap_at(*label, widest);
    }
    return label;
}

// Each section is a column of its own, so the large gap separates sections while the small inner
// gap separates rule, title and body. The gaps are cut to whole numbers: 7.9 becomes 7.
std::unique_ptr<Control> Tooltip::section_view(const std::vector<TooltipSection>& sections, float width, float gap,
                                               bool ruled) {
    float inner_width = width - 2.0f * horizontal_margin();
    auto column = std::make_unique<engine::VBoxContainer>("Sections");
    column->set_separation(static_cast<int>(gap));
    column->set_custom_minimum_size({inner_width, 0.0f});
    int inner_gap = static_cast<int>(kit::measure("combat/keyword_tooltip/chip_section_gap"));
    // The section's separation already adds inner_gap below the strip, so it is taken off the
    // wanted pad. With a pad of 10 and a gap of 4 the strip is 6 high and the title starts 10
    // below its top; a pad smaller than the gap gives a strip of height 0.
    float rule_strip = kit::measure("combat/keyword_tooltip/rule_pad") - static_cast<float>(inner_gap);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        auto* section = column->make_child<engine::VBoxContainer>("Section");
        section->set_separation(inner_gap);
        if (ruled && i > 0) {
            auto* strip = section->make_child<DrawnControl>("Rule", [](engine::Canvas& canvas, Vec2 size) {
                canvas.draw_line({0.0f, 0.5f}, {size.x, 0.5f}, kit::colour("sepia-500"), kit::rule("hairline"));
            });
            strip->set_custom_minimum_size({0.0f, std::max(0.0f, rule_strip)});
        }
        auto* title = section->add(styled(sections[i].title, "title"));
        wrap_at(*title, inner_width);
        if (!sections[i].body.empty()) {
            auto* body = section->add(styled(sections[i].body, "body"));
            wrap_at(*body, inner_width);
        }
    }
    return column;
}

// The area starts at the origin and takes the tree's canvas size, or the design size when there is
// no current tree.
Rect2 Tooltip::bounds() {
    engine::SceneTree* tree = engine::SceneTree::current();
    return Rect2({}, tree != nullptr ? tree->canvas_size() : engine::Window::DESIGN_SIZE);
}

// True when a slip standing offset above the anchor would cross the top edge. With the top at 0,
// an anchor at 100 and an offset of 20, a height of 80 just fits (0 is not below 0), while 90
// gives -10 and flips.
bool Tooltip::flips(Vec2 size, Vec2 anchor, const Rect2& bounds, float offset) {
    return anchor.y - offset - size.y < bounds.position.y;
}

// Centres the slip on the anchor, then pushes it inside the left and right edges; the vertical
// position is not clamped. A slip 200 wide over an anchor at x 60 would start at -40 and is moved
// to 0.
Vec2 Tooltip::place(Vec2 size, Vec2 anchor, const Rect2& bounds, float offset) {
    float top = flips(size, anchor, bounds, offset) ? anchor.y + offset : anchor.y - offset - size.y;
    float left_edge = bounds.position.x;
    float right_edge = bounds.position.x + bounds.size.x;
    // The inner max keeps the upper limit from falling below the lower one when the slip is wider
    // than the area, as std::clamp requires. Such a slip sits at the left edge.
    float left = std::clamp(anchor.x - size.x / 2.0f, left_edge, std::max(left_edge, right_edge - size.x));
    return {left, top};
}

// Above the finger when there is room, otherwise beside it, since a slip below would lie under the
// hand. The right side is tried first: with a finger at 900, 40 beside, a width of 200 and a right
// edge at 1000, 940 + 200 is too far, so it goes left to 660. Vertically it is centred on the
// finger and kept within the area.
Vec2 Tooltip::place_by_finger(Vec2 size, Vec2 finger, const Rect2& bounds, float offset, float beside) {
    if (!flips(size, finger, bounds, offset)) {
        return place(size, finger, bounds, offset);
    }
    float left_edge = bounds.position.x;
    float right_edge = bounds.position.x + bounds.size.x;
    float top_edge = bounds.position.y;
    float bottom_edge = bounds.position.y + bounds.size.y;
    float left = finger.x + beside;
    if (left + size.x > right_edge) {
        left = std::max(left_edge, finger.x - beside - size.x);
    }
    float top = std::clamp(finger.y - size.y / 2.0f, top_edge, std::max(top_edge, bottom_edge - size.y));
    return {left, top};
}

// A builder takes precedence over the stored text, and one that returns null leaves the slip
// without content. The size is reset at the end so that a large previous explanation does not hold
// the new one open.
void Tooltip::build_content() {
    for (int i = 0; i < _content->child_count(); ++i) {
        if (auto* old = dynamic_cast<Control*>(_content->child(i))) {
            // The old content is hidden at once because free_later does not promise that it is
            // gone before the new content is laid out.
            old->hide();
            old->free_later();
        }
    }
    std::unique_ptr<Control> made;
    if (_builder) {
        made = _builder();
    } else {
        made = words(_text);
    }
    if (made) {
        ignore_pointer_everywhere(*made);
        _content->add(std::move(made));
    }
    set_custom_minimum_size({});
    set_size({});
}

// Runs at least two passes, since an unchanged size after the first one is not yet taken as
// settled, and at most three. Asking for a zero size lets the panel fall back to the minimum its
// content needs.
void Tooltip::shrink_to_content() {
    // Wrapped text learns its height from its width, so the size settles after a pass or two.
    for (int pass = 0; pass < 3; ++pass) {
        Vec2 before = size();
        set_size({});
        update_layout();
        if (size() == before && pass > 0) {
            break;
        }
    }
}

// The layer is made visible before measuring; callers may read size() for placement only after
// this returns.
void Tooltip::shown() {
    _layer->set_visible(true);
    shrink_to_content();
}

// Keeps the notch away from the slip's corners. With an arrow of 12 the low limit is 8, so on a
// side of 100 the notch stays between 8 and 92, and a wish for 3 gives 8. On a side too short for
// both limits it stays at the low one.
float Tooltip::notch_clamped(float along, float length) const {
    float low = kit::measure("combat/keyword_tooltip/arrow") / 2.0f + 2.0f;
    return std::clamp(along, low, std::max(low, length - low));
}

void Tooltip::open_placed(const Placer& placer) {
    build_content();
    shown();
    // The owner's placer gets the settled size and answers in the layer's coordinates. Its arrow
    // is used as given, without regard to points; with no placer the slip opens at the origin
    // without a notch.
    Placement placement = placer ? placer(size()) : Placement{};
    set_position(placement.position);
    arrow = placement.arrow;
    arrow_at = placement.arrow_at;
    _flipped = false;
    redraw();
    opened.emit();
}

void Tooltip::open_by_hover() {
    Control* target = _target.get();
    if (!target) {
        return;
    }
    build_content();
    shown();
    Rect2 anchor_rect = target->global_rect();
    Vec2 anchor{anchor_rect.position.x + anchor_rect.size.x / 2.0f, anchor_rect.position.y};
    float offset = kit::measure("tooltip/offset_above_finger");
    Rect2 area = bounds();
    Vec2 at = place(size(), anchor, area, offset);
    _flipped = flips(size(), anchor, area, offset);
    // The anchor is the control's top edge, so a flipped place would cover the control itself. For
    // a control at y 10, 40 high, with an offset of 20, place answers 30 and this moves the slip
    // to 70, below the control.
    if (_flipped) {
        at.y = anchor_rect.position.y + anchor_rect.size.y + offset;
    }
    set_position(at);
    arrow = points ? (_flipped ? Arrow::UP : Arrow::DOWN) : Arrow::NONE;
    // Measured from the slip's final left edge, so the notch still points at the control's centre
    // after place has pushed the slip sideways.
    arrow_at = points ? notch_clamped(anchor.x - at.x, size().x) : 0.0f;
    redraw();
    opened.emit();
}

void Tooltip::open_by_long_press() {
    Control* target = _target.get();
    PressDetector* press = _detector.get();
    if (!target || !press) {
        return;
    }
    // The press position is local to the control, while the placement rules work in canvas
    // coordinates.
    Vec2 finger = target->global_transform().xform(press->press_position());
    build_content();
    shown();
    float offset = kit::measure("tooltip/offset_above_finger");
    Rect2 area = bounds();
    _flipped = false;
    if (!flips(size(), finger, area, offset)) {
        Vec2 at = place(size(), finger, area, offset);
        set_position(at);
        arrow = points ? Arrow::DOWN : Arrow::NONE;
        arrow_at = points ? notch_clamped(finger.x - at.x, size().x) : 0.0f;
    } else {
        Vec2 at = place_by_finger(size(), finger, area, offset, kit::measure("tooltip/beside_finger"));
        set_position(at);
        // A slip that starts at or right of the finger has its notch on its left side, otherwise
        // on its right; here arrow_at runs down the side instead of along the width.
        arrow = points ? (at.x >= finger.x ? Arrow::LEFT : Arrow::RIGHT) : Arrow::NONE;
        arrow_at = points ? notch_clamped(finger.y - at.y, size().y) : 0.0f;
    }
    redraw();
    opened.emit();
}

void Tooltip::close() {
    // Both the end of a hover and a release lead here, so the check makes closed fire once for
    // each time the slip was really open. The content stays until the next opening replaces it.
    if (!is_open()) {
        return;
    }
    _layer->set_visible(false);
    closed.emit();
}

bool Tooltip::is_open() const {
    return _layer && _layer->is_visible();
}

void Tooltip::draw(engine::Canvas& canvas) {
    engine::PanelContainer::draw(canvas);
    if (arrow == Arrow::NONE) {
        return;
    }
    // The notch is a square standing on its corner. Half its diagonal is side / sqrt(2), about 8.5
    // for a side of 12, and its centre lies one unit outside the slip's edge.
    float side = kit::measure("combat/keyword_tooltip/arrow");
    float half = side / std::sqrt(2.0f);
    Vec2 outward;
    Vec2 along;
    Vec2 centre;
    switch (arrow) {
        case Arrow::UP:
            outward = {0, -1};
            along = {1, 0};
            centre = {arrow_at, -1.0f};
            break;
        case Arrow::DOWN:
            outward = {0, 1};
            along = {1, 0};
            centre = {arrow_at, size().y + 1.0f};
            break;
        case Arrow::LEFT:
            outward = {-1, 0};
            along = {0, 1};
            centre = {-1.0f, arrow_at};
            break;
        case Arrow::RIGHT:
        // NONE has already returned above; it shares this case so that the switch covers the whole
        // enum.
        case Arrow::NONE:
            outward = {1, 0};
            along = {0, 1};
            centre = {size().x + 1.0f, arrow_at};
            break;
    }
    Vec2 back = centre - outward * half;
    Vec2 tip = centre + outward * half;
    Vec2 one_side = centre - along * half;
    Vec2 other_side = centre + along * half;
    // Drawn after the panel, so the inner half of the square covers the slip's border where the
    // two meet. The line then follows just the two outer edges, which makes notch and paper look
    // like one piece.
    canvas.draw_colored_polygon({back, one_side, tip, other_side}, _style->fill);
    canvas.draw_polyline({one_side, tip, other_side}, _style->rule_colour, kit::rule("hairline"), true);
}

}  // namespace quennor
