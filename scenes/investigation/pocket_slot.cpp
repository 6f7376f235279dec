/*
 * Builds the ticket in one of two layouts and keeps its look in step with a few stored facts: the
 * item, an offer, and the enabled and choosing flags. Presses, hovers and key activation go out as
 * signals, and a valid drop goes out as a row index; nothing here changes the item in answer to
 * them. The setters store their value and then call refresh_look, which derives the ticket's edge,
 * tone and dimming from all the flags together. In the compact form the name is also fitted to its
 * label, after each change of item and each new width.
 */
#include "scenes/investigation/pocket_slot.h"

#include "scenes/common/key_focus.h"

#include <cmath>
#include <limits>

#include "core/data/location_card_data.h"
#include "engine/box_container.h"
#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/label.h"
#include "platform/json.h"
#include "scenes/common/card_art.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/ink_seal.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/palette.h"
#include "scenes/common/paper_ticket_style_box.h"
#include "scenes/common/press_detector.h"
#include "scenes/common/theme_builder.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/investigation/location_card_text.h"

namespace quennor {

using engine::Color;
using engine::Rect2;
using engine::Vec2;

namespace {

constexpr std::string_view PIECE = "pocket";
constexpr std::string_view SEAL_ICON = "icon_pocket";

// A null font or a size of zero or less leaves the label as it was, so a missing style or a bad
// size never replaces a font already set.
void pocket_use_font(engine::Label& label, const std::shared_ptr<engine::Font>& font, int size) {
    if (font && size > 0) {
        label.add_theme_font_override("font", font->with_size(size));
        label.add_theme_font_size_override("font_size", size);
    }
}

// This also sets the capitals from the style, so a caller that wants capitals regardless must call
// set_uppercase after it, not before. The label ignores the pointer, which leaves presses to the
// slot around it.
void pocket_use_style(engine::Label& label, std::string_view style_name) {
    label.set_mouse_filter(engine::PointerFilter::IGNORE);
    const TypeStyle& style = kit::style(style_name);
    label.set_theme_type_variation(ThemeBuilder::variation_name(style_name));
    pocket_use_font(label, style.font, style.size);
    label.set_uppercase(style.caps);
}

void ignore_pointer(engine::Control& control) { control.set_mouse_filter(engine::PointerFilter::IGNORE); }

}  // namespace

// The order matters: the ticket comes before the build functions, which set its margins, and
// show_item comes last because it writes to the art and content that they create. Key activation
// emits the same tapped signal as a press, so owners handle both in one place.
PocketSlot::PocketSlot(bool compact) : engine::PanelContainer("PocketSlot"), _compact(compact) {
    set_mouse_filter(engine::PointerFilter::STOP);
    _ticket = PaperTicketStyleBox::for_piece(PIECE);
    add_theme_stylebox_override("panel", _ticket);
    _detector = make_child<PressDetector>(*this);
    _detector->tapped.connect(*this, [this] { tapped.emit(); });
    key_focus::make_stop(*this, [this] { tapped.emit(); });
    _detector->long_pressed.connect(*this, [this] { details_requested.emit(true); });
    _detector->hover_started.connect(*this, [this] { details_requested.emit(false); });
    _detector->hover_ended.connect(*this, [this] { details_dismissed.emit(); });
    if (_compact) {
        build_compact();
    } else {
        build_full();
    }
    show_item(nullptr);
}

PocketSlot::~PocketSlot() = default;

std::unique_ptr<PocketSlot> PocketSlot::new_combat() { return std::make_unique<PocketSlot>(true); }

// The height is read from the tokens once, on the first call, and kept for the rest of the run; a
// later change of the token does not reach it.
Vec2 PocketSlot::MIN_SIZE() {
    static const float height = kit::pair("location_card/size").y;
    return {MIN_WIDTH, height};
}

void PocketSlot::build_full() {
    set_custom_minimum_size(MIN_SIZE());
    auto* column = make_child<engine::VBoxContainer>("Column");
    ignore_pointer(*column);
    column->set_separation(static_cast<int>(kit::spacing("space-2")));
    auto* header = column->make_child<engine::HBoxContainer>("Header");
    ignore_pointer(*header);
    header->set_alignment(engine::BoxAlignment::CENTER);
    header->set_separation(static_cast<int>(kit::spacing("space-2")));
    _seal = header->add(InkSeal::for_piece(PIECE, SEAL_ICON));
    _seal->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    _caption = header->make_child<engine::Label>(std::string(CAPTION), "Caption");
    _caption->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    _art = column->make_child<CardArt>();
    ignore_pointer(*_art);
    _art->set_shape(CardArt::Shape::SQUARE);
    _art->set_custom_minimum_size({});
    // With its own minimum cleared above, the art takes whatever height the header and the text
    // leave over, so longer text shrinks the picture.
    _art->set_v_size_flags(engine::size_flags::EXPAND_FILL);
    _content = column->make_child<engine::Label>("", "Content");
    ignore_pointer(*_content);
    _content->set_autowrap(true);
    _content->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    const TypeStyle& body = kit::style("body");
    pocket_use_font(*_content, body.font, body.size);
    // The secondary text colour that reads on paper: the ticket is light paper, not the desk.
    _content->add_theme_color_override("font_color", kit::semantic("text.secondary"));
    pocket_use_style(*_caption, "caption");
    _caption->set_uppercase(true);
    _caption->add_theme_color_override("font_color", kit::colour("sepia-700"));
    // Used for the ticket's four sides and again for the wrap width below, which must agree: a
    // margin of 8 would leave 180 - 16 = 164 for the text.
    float margin = kit::spacing("space-2");
    _ticket->set_content_margin_all(margin);
    // Wrapped at the slot's own width from the start, so the slot never grows to a one-word-per-line text.
    _content->set_custom_minimum_size({MIN_WIDTH - 2 * margin, 0.0f});
}

// Only this form creates the use label and its underline, so code shared by both forms must test
// _use for null or _compact first.
void PocketSlot::build_compact() {
    set_custom_minimum_size({0.0f, kit::measure("combat/pocket_height")});
    // The compact form never shows the art; it keeps one so that owners see the same parts in both forms.
    _art = make_child<CardArt>();
    ignore_pointer(*_art);
    _art->hide();
    int gap = static_cast<int>(kit::number("combat/pieces/pocket_gap"));
    auto* row = make_child<engine::HBoxContainer>("Row");
    ignore_pointer(*row);
    row->set_separation(gap);
    _seal = row->add(InkSeal::for_piece(PIECE, SEAL_ICON));
    _seal->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    auto* column = row->make_child<engine::VBoxContainer>("Column");
    ignore_pointer(*column);
    column->set_separation(0);
    column->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    column->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    auto* top = column->make_child<engine::HBoxContainer>("Top");
    ignore_pointer(*top);
    top->set_separation(gap);
    _caption = top->make_child<engine::Label>(std::string(CAPTION), "Caption");
    _caption->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    pocket_use_style(*_caption, "caption");
    _caption->set_uppercase(true);
    _caption->add_theme_color_override("font_color", kit::colour("sepia-700"));
    _use = top->make_child<engine::Label>(std::string(USE), "Use");
    pocket_use_style(*_use, "tw-label");
    _use->set_uppercase(true);
    _use->add_theme_color_override("font_color", kit::semantic("text.primary"));
    // As a child of the use label it is hidden along with it, and its anchors keep it as large as
    // the word or price.
    _underline = _use->make_child<DrawnControl>("Underline",
                                                [this](engine::Canvas& c, Vec2 s) { draw_underline(c, s); });
    _underline->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    _content = column->make_child<engine::Label>("", "Content");
    pocket_use_style(*_content, "title");
    _content->add_theme_color_override("font_color", kit::semantic("text.primary"));
    _content->set_max_lines_visible(COMPACT_LINES);
    _content->set_text_overrun(engine::TextOverrun::ELLIPSIS);
    _content->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    // The width is not known until layout has run, so the first real fitting comes from this
    // signal.
    _content->resized.connect(*this, [this] { fit_name(); });
    float padding = kit::measure("combat/pieces/pocket_padding_x");
    _ticket->set_content_margin(engine::Side::LEFT, padding);
    _ticket->set_content_margin(engine::Side::RIGHT, padding);
}

// Null empties the slot. In the full form the text is the use line, if there is one, over the
// reason or the prompt: a line "Heal 2" with no reason gives "Heal 2\nTap to use". The compact
// form ignores the reason.
void PocketSlot::show_item(std::shared_ptr<const LocationItemData> item, const std::string& reason) {
    _item = std::move(item);
    if (_item) {
        _art->set_art_id(_item->art_id);
        _art->set_title(_item->name);
        _art->set_visible(!_compact);
        if (_compact) {
            _content->set_text(_item->name);
            _use->show();
        } else {
            std::string line = LocationCardText::use_line(*_item);
            _content->set_text((line.empty() ? "" : line + "\n") + (reason.empty() ? std::string(TAP_TO_USE) : reason));
        }
    } else {
        _art->hide();
        _content->set_text(std::string(_compact ? EMPTY_COMPACT : EMPTY_FULL));
        if (_use != nullptr) {
            _use->hide();
        }
    }
    bool dimmed = !_compact && _item && !reason.empty();
    _content->set_modulate(_content->modulate().with_alpha(dimmed ? Palette::DIMMED_ALPHA : 1.0f));
    if (_compact) {
        // Forgetting the last width forces a new fit; otherwise a new name in a label of unchanged
        // width would keep the old name's size.
        _fitted_width = -1.0f;
        fit_name();
    }
    refresh_look();
}

// An empty price_style keeps the style now in use. The label's visibility is left to show_item, so
// a price set on an empty slot stays hidden until an item is shown. Hiding the caption gives its
// room to the price and the name.
void PocketSlot::show_price(const std::string& text, const std::string& price_style) {
    if (!_compact) {
        return;
    }
    _offer = !text.empty();
    if (_offer) {
        _use->set_text(text);
        if (!price_style.empty()) {
            pocket_use_style(*_use, price_style);
        }
    } else {
        _use->set_text(std::string(USE));
        pocket_use_style(*_use, "tw-label");
        _use->set_uppercase(true);
    }
    _caption->set_visible(!_offer);
    _content->set_v_size_flags(_offer ? engine::size_flags::EXPAND_FILL : engine::size_flags::FILL);
    _underline->redraw();
    refresh_look();
}

std::string PocketSlot::use_text() const {
    return _use != nullptr && _use->is_visible() ? _use->text() : std::string();
}

// A size of zero or less changes nothing, as pocket_use_font skips it.
void PocketSlot::set_caption_px(int caption_px) {
    pocket_use_font(*_caption, kit::style("caption").font, caption_px);
}

void PocketSlot::set_enabled(bool on) {
    _enabled = on;
    refresh_look();
}

void PocketSlot::set_choosing(bool on) {
    _choosing = on;
    refresh_look();
}

// The pointer form of any_cast yields null for a foreign type instead of throwing, so anything may
// be dragged over the slot. A missing key, a fraction or text gives no index. A number too large
// for int, such as 2147483648, is refused rather than wrapped.
std::optional<int> PocketSlot::row_index_of(const std::any& data) {
    const auto* payload = std::any_cast<Json>(&data);
    if (payload == nullptr || !payload->is_object()) {
        return std::nullopt;
    }
    auto it = payload->find(std::string(ROW_INDEX));
    if (it == payload->end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    // Range-checked as the signed 64-bit number it was read as, before it becomes an int.
    auto value = it->is_number_unsigned() ? std::numeric_limits<std::int64_t>::max() : it->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

bool PocketSlot::can_drop(Vec2 /*local_point*/, const std::any& data) const { return row_index_of(data).has_value(); }

// The payload is read again here, so a drop without a usable index emits nothing, whether or not
// can_drop was asked.
void PocketSlot::drop(Vec2 /*local_point*/, const std::any& data) {
    if (std::optional<int> index = row_index_of(data)) {
        card_dropped.emit(*index);
    }
}

float PocketSlot::bracket_offset() const {
    return _compact ? kit::spacing("space-1") : kit::measure("player_card/bracket/offset");
}

// Call this after any change to the item or the flags. Only the empty full form gets the dashed
// edge, and only a slot holding an item dims when disabled, so an empty one stays at full
// strength.
void PocketSlot::refresh_look() {
    _ticket->dashed_edge = !_compact && !_item;
    _ticket->tone_name = _choosing ? "paper-150" : "";
    add_theme_stylebox_override("panel", _ticket);
    bool dim = !_enabled && _item;
    set_modulate(modulate().with_alpha(dim ? Palette::DIMMED_ALPHA : 1.0f));
    redraw();
}

// Steps the title size down until the name fits on one line or the text floor is reached. With a
// title size of 24 and a floor of 18, a name that first fits at 21 stops there; one still too wide
// at 18 wraps instead, up to COMPACT_LINES with an ellipsis. A width of 1 or less means layout has
// not happened yet, and a width already fitted is skipped so that repeated resize signals cost
// nothing.
void PocketSlot::fit_name() {
    if (!_compact || _content->size().x <= 1.0f || _content->size().x == _fitted_width) {
        return;
    }
    _fitted_width = _content->size().x;
    const TypeStyle& title = kit::style("title");
    if (!title.font) {
        return;
    }
    int floor = ThemeTokens::shared() ? ThemeTokens::shared()->text_floor() : title.size;
    int size = title.size;
    std::string name = _content->text();
    while (size > floor && title.font->with_size(size)->string_width(name) > _fitted_width) {
        --size;
    }
    pocket_use_font(*_content, title.font, size);
    _content->set_autowrap(title.font->with_size(size)->string_width(name) > _fitted_width);
}


// The brackets show only while choosing and lie outside the slot's own rectangle. Each corner gets
// a flat and an upright bar. For a 180 by 240 slot with offset 6, length 20 and width 3, the
// bottom right corner is (186, 246): the flat bar spans x 166 to 186 and y 243 to 246, the upright
// one x 183 to 186 and y 226 to 246.
void PocketSlot::draw(engine::Canvas& canvas) {
    PanelContainer::draw(canvas);
    if (!_choosing) {
        return;
    }
    float offset = bracket_offset();
    float length = kit::measure("player_card/bracket/length");
    float width = kit::measure("player_card/bracket/width");
    Color colour = kit::colour("paper-100");
    Rect2 outer = Rect2({}, size()).grown(offset);
    Vec2 corners[4] = {outer.position, {outer.end().x, outer.position.y}, outer.end(),
                       {outer.position.x, outer.end().y}};
    for (Vec2 corner : corners) {
        // Each bar points from the corner into the slot's side.
        float sx = corner.x > outer.position.x ? -1.0f : 1.0f;
        float sy = corner.y > outer.position.y ? -1.0f : 1.0f;
        canvas.draw_rect(Rect2({std::min(corner.x, corner.x + sx * length), std::min(corner.y, corner.y + sy * width)},
                               {length, width}),
                         colour);
        canvas.draw_rect(Rect2({std::min(corner.x, corner.x + sx * width), std::min(corner.y, corner.y + sy * length)},
                               {width, length}),
                         colour);
    }
}

// The line marks the use word as something to press; a price goes without it. It sits inside the
// label's bottom edge, so it adds no height.
void PocketSlot::draw_underline(engine::Canvas& canvas, Vec2 size) const {
    if (_offer) {
        return;
    }
    float width = kit::rule("hairline");
    canvas.draw_rect(Rect2({0.0f, size.y - width}, {size.x, width}), kit::colour("ink-900"));
}

}  // namespace quennor
