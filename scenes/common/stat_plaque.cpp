/*
 * Shows one stat on a paper ticket: value, optional maximum, caption, seal and track, with a
 * pulsing wash and a tag while the stat is low. Changes to content or layout run reserve() first,
 * which fixes widths and picks the caption form or the compact fit, and then apply_look(), which
 * sets colours and text from those choices. Compact mode is entered once and not left; it works to
 * a fixed width and moves the track into the overlay. Overlay pieces are placed by hand in
 * place_overlay(), so they need placing again when size or margins change.
 */
#include "scenes/common/stat_plaque.h"

#include <algorithm>
#include <cmath>

#include "engine/box_container.h"
#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/label.h"
#include "engine/text_case.h"
#include "platform/format.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/delta_tab.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/ink_seal.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/madness_track.h"
#include "scenes/common/paper_style_box.h"
#include "scenes/common/paper_ticket_style_box.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

using engine::Color;
using engine::Side;
using engine::Vec2;

namespace {

// Replaces the whole caption of a low stat when the caption, dot and LOW_WORD together would pass
// the width limit.
constexpr std::string_view LOW_CAPTION = "Low";
// The pulse is ambient: a slow fade of a thin edge and a faint wash, smooth enough at this many frames a second,
// drawn alone while the rest of the screen stands, and drawn anew at that pace however fast other motion on the
// screen brings the frames.
constexpr double PULSE_FRAMES_PER_SECOND = 30.0;
// Carries its own spaces. reserve_normal() measures the joined caption with it and apply_look()
// shows the same join, so the two must stay alike.
constexpr std::string_view MIDDLE_DOT = " \u00b7 ";
constexpr std::string_view TAG_SIGN = "\u25be";

// Null for a missing font or a size of zero or less. The helpers below accept that null: a label
// keeps the font it has, and a text measures 0.
std::shared_ptr<engine::Font> plaque_at_size(const std::shared_ptr<engine::Font>& font, int size) {
    return font && size > 0 ? font->with_size(size) : nullptr;
}

// The tnum feature gives digits one common width, so room measured with eights also fits other
// numbers of as many digits.
std::shared_ptr<engine::Font> equal_figures(const TypeStyle& style) {
    return style.font ? plaque_at_size(style.font->with_features({"tnum"}), style.size) : nullptr;
}

float measured(const std::shared_ptr<engine::Font>& font, std::string_view text) {
    return font ? std::ceil(font->string_width(text)) : 0.0f;
}

void plaque_use_font(engine::Label& label, const std::shared_ptr<engine::Font>& font) {
    if (font) {
        label.add_theme_font_override("font", font);
        label.add_theme_font_size_override("font_size", font->size());
    }
}

// The tag's words: the token with its leading sign removed (the drawn glyph takes its place), trimmed.
std::string tag_words() {
    ThemeTokens* tokens = ThemeTokens::shared();
    std::string text = tokens ? tokens->text_at("low_pulse/tag") : std::string();
    // The sign has to go before the trimming, which then also removes the space that stood between
    // it and the words.
    if (text.starts_with(TAG_SIGN)) {
        text.erase(0, TAG_SIGN.size());
    }
    auto first = text.find_first_not_of(" \t");
    auto last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

void triangle_down(engine::Canvas& canvas, Vec2 origin, float width, float height, Color colour) {
    canvas.draw_colored_polygon({origin, origin + Vec2{width, 0}, origin + Vec2{width / 2.0f, height}}, colour);
}

}  // namespace

// value and maximum are set once in the constructor. caption is replaced by apply_step(), so
// widths measured with it hold for the fit step in force at that moment.
struct StatPlaque::Fonts {
    std::shared_ptr<engine::Font> value;
    std::shared_ptr<engine::Font> maximum;
    std::shared_ptr<engine::Font> caption;
};

StatPlaque::StatPlaque() : engine::PanelContainer("StatPlaque"), _fonts(std::make_unique<Fonts>()) {
    _ticket = PaperTicketStyleBox::for_piece(_piece_id);
    add_theme_stylebox_override("panel", _ticket);
    // Writes into _ticket, so the ticket must exist by now.
    set_margins(kit::spacing("space-4"), kit::spacing("space-2"), kit::spacing("space-4"), kit::spacing("space-2"));
    set_custom_minimum_size({0.0f, kit::top_level("touch/min_height")});

    const TypeStyle& caption_style = kit::style("caption");
    _fonts->value = equal_figures(kit::style("tw-numeral"));
    _fonts->maximum = equal_figures(kit::style("body"));
    _fonts->caption = plaque_at_size(caption_style.font, caption_style.size);

    _column = make_child<engine::VBoxContainer>("Column");
    _column->set_separation(static_cast<int>(kit::spacing("space-1")));
    _column->set_alignment(engine::BoxAlignment::CENTER);
    _row = _column->make_child<engine::HBoxContainer>("Row");
    _row->set_separation(static_cast<int>(kit::spacing("space-3")));
    _seal = _row->add(InkSeal::for_piece("plaque", ""));
    _seal->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    _seal->hide();
    _words = _row->make_child<engine::VBoxContainer>("Words");
    _words->set_separation(0);
    _words->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    _figures = _words->make_child<engine::HBoxContainer>("Figures");
    _figures->set_separation(0);
    _value = _figures->make_child<engine::Label>("", "Value");
    _value->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    plaque_use_font(*_value, _fonts->value);
    _maximum = _figures->make_child<engine::Label>("", "Maximum");
    _maximum->set_v_size_flags(engine::size_flags::SHRINK_END);
    plaque_use_font(*_maximum, _fonts->maximum);
    _maximum->hide();
    // The marker keeps its place in the row while the stat is not low and just draws nothing, so
    // the figures do not shift when the stat turns low.
    _marker = _figures->make_child<DrawnControl>("LowMarker", [this](engine::Canvas& canvas, Vec2 size) {
        if (!_low) {
            return;
        }
        float g = kit::spacing("space-1");
        float w = size.x - g;
        // Centres a triangle three quarters as high as it is wide, after a gap on the left. A 20
        // by 16 marker with a gap of 4 gets a triangle 16 wide and 12 high, starting 2 from the
        // top.
        float t = (size.y - 0.75f * w) / 2.0f;
        triangle_down(canvas, {g, t}, w, 0.75f * w, kit::colour("rust-700"));
    });
    _marker->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    _marker->set_custom_minimum_size({kit::spacing("space-4") + kit::spacing("space-1"), kit::spacing("space-4")});
    _marker->hide();
    _caption = _words->make_child<engine::Label>("", "Caption");
    _caption->set_uppercase(true);
    plaque_use_font(*_caption, _fonts->caption);
    _track = _column->make_child<MadnessTrack>();
    _track->hide();

    _overlay = make_child<engine::Control>("Overlay");
    _overlay->set_mouse_filter(engine::PointerFilter::IGNORE);
    _wash = _overlay->make_child<DrawnControl>("Wash", [this](engine::Canvas& canvas, Vec2 size) {
        if (!_low) {
            return;
        }
        Color colour = kit::colour_at("low_pulse/colour");
        bool reduced = AccentMaterial::reduced_motion;
        auto wash = static_cast<float>(LowPulse::wash_alpha(_pulse_clock, reduced));
        auto edge = static_cast<float>(LowPulse::edge_alpha(_pulse_clock, reduced));
        canvas.draw_rect({{}, size}, colour.with_alpha(colour.a * wash));
        float width = kit::measure("low_pulse/low_edge_width");
        // The outline is inset by half its width so that its outer edge meets the plaque's edge: a
        // width of 4 starts at (2, 2) and takes 4 off both dimensions.
        canvas.draw_rect({{width / 2.0f, width / 2.0f}, size - Vec2{width, width}}, colour.with_alpha(colour.a * edge),
                         false, width);
    });
    _wash->hide();
    _wash->set_ambient_rate(static_cast<float>(PULSE_FRAMES_PER_SECOND));
    build_tag();
    _delta = _overlay->add(std::make_unique<DeltaTab>("plaque"));
}

StatPlaque::~StatPlaque() = default;

void StatPlaque::build_tag() {
    auto face = std::make_shared<PaperStyleBox>();
    face->fill = kit::colour_at("low_pulse/tag_fill");
    face->rule_colour = kit::colour_at("low_pulse/tag_border");
    int border = static_cast<int>(std::lround(kit::number("low_pulse/tag_border_width")));
    face->rule_width = border;
    // The border is added to the padding, so the words keep their full distance from its inner
    // edge.
    float side = kit::measure("low_pulse/tag_padding_x") + static_cast<float>(border);
    face->set_content_margins(side, static_cast<float>(border), side, static_cast<float>(border));
    _tag = _overlay->make_child<engine::PanelContainer>("LowTag");
    _tag->set_mouse_filter(engine::PointerFilter::IGNORE);
    _tag->add_theme_stylebox_override("panel", face);
    auto* line = _tag->make_child<engine::VBoxContainer>("Line");
    line->set_alignment(engine::BoxAlignment::CENTER);
    line->set_custom_minimum_size({0.0f, kit::measure("low_pulse/tag_line")});
    auto* row = line->make_child<engine::HBoxContainer>("Row");
    row->set_separation(static_cast<int>(kit::spacing("space-1")));
    _tag_glyph = row->make_child<DrawnControl>("Glyph", [](engine::Canvas& canvas, Vec2 size) {
        triangle_down(canvas, {}, size.x, size.y, kit::colour_at("low_pulse/colour"));
    });
    _tag_glyph->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    _tag_words = row->make_child<engine::Label>(tag_words(), "Words");
    _tag_words->set_uppercase(true);
    _tag_words->add_theme_color_override("font_color", kit::colour_at("low_pulse/colour"));
    const TypeStyle& caption = kit::style("caption");
    int px = caption.size;
    if (caption.font && px > 0) {
        // Tracking is given in ems and becomes whole pixels: 0.08 at 14 px is 1.12, so 1.
        int tracking = static_cast<int>(std::lround(kit::number("low_pulse/tag_tracking_em") * px));
        plaque_use_font(*_tag_words, caption.font->with_spacing(tracking)->with_size(px));
    }
    // The glyph scales with the caption: 14 px gives 8 wide and 6 high. set_compact() works out
    // the same proportions for its own caption size and must change along with these.
    float w = std::round(0.6f * static_cast<float>(px));
    _tag_glyph->set_custom_minimum_size({w, std::round(0.75f * w)});
    _tag->hide();
}

// The margins live in the ticket itself, and both the minimum size and the children's places
// depend on them, hence the two requests after the change.
void StatPlaque::set_margins(float left, float top, float right, float bottom) {
    _ticket->set_content_margins(left, top, right, bottom);
    update_minimum_size();
    queue_layout();
}

std::string StatPlaque::caption_text() const {
    return _caption->shown_text();
}

float StatPlaque::value_width() const {
    return _value->custom_minimum_size().x;
}

float StatPlaque::maximum_width() const {
    return _has_maximum ? _maximum->custom_minimum_size().x : 0.0f;
}

std::shared_ptr<engine::Font> StatPlaque::caption_font() const {
    return _fonts->caption;
}

float StatPlaque::caption_width(std::string_view words) const {
    // Measured in upper case because the caption label shows its text that way.
    return measured(caption_font(), engine::text_case::to_upper(words));
}

float StatPlaque::marker_width() const {
    // Must agree with the marker's minimum width set in the constructor and in set_compact(), or
    // the reserved width and the row drift apart.
    return _compact ? kit::measure("combat/pieces/plaque_marker") : kit::spacing("space-4") + kit::spacing("space-1");
}

// The width the plaque needs for these two text lines, using the margins, gap and seal size now in
// force. Margins of 16 and 16, a seal of 32, a gap of 12, figures of 70 and a caption of 54 make
// 32 + 44 + 70 = 146. The track counts just when it is shown beside the words; below them or in
// the overlay it adds nothing.
float StatPlaque::widest(float figures, float caption) const {
    float width = _ticket->content_margin(Side::LEFT) + _ticket->content_margin(Side::RIGHT);
    float gap = static_cast<float>(_row->theme_constant("separation"));
    if (!_icon.empty()) {
        width += _seal->diameter() + gap;
    }
    width += std::max(figures, caption);
    if (_track_beside && _track->is_visible() && !_compact) {
        width += gap + _track->combined_minimum_size().x;
    }
    return std::ceil(width);
}

void StatPlaque::show_stat(int value, int maximum, const std::string& caption, const std::string& icon, bool low) {
    _value_text = std::to_string(value);
    // A negative maximum means there is none; zero is a real maximum and shows as "/0".
    _has_maximum = maximum >= 0;
    _maximum_text = _has_maximum ? format("/%d", maximum) : std::string();
    _value->set_text(_value_text);
    _maximum->set_text(_maximum_text);
    _maximum->set_visible(_has_maximum);
    _icon = icon;
    _seal->set_icon(icon);
    _seal->set_visible(!icon.empty());
    _caption_word = caption;
    std::string id = "plaque_" + engine::text_case::to_lower(caption);
    if (id != _piece_id) {
        _piece_id = id;
        auto ticket = PaperTicketStyleBox::for_piece(id);
        // The margins set so far belong to the old ticket, so they are carried over before it is
        // replaced. Otherwise a new caption would undo set_margins().
        ticket->set_content_margins(_ticket->content_margin(Side::LEFT), _ticket->content_margin(Side::TOP),
                                    _ticket->content_margin(Side::RIGHT), _ticket->content_margin(Side::BOTTOM));
        _ticket = ticket;
        add_theme_stylebox_override("panel", _ticket);
    }
    // The clock restarts only on the change to low. Showing a stat that is already low leaves the
    // pulse running without a jump.
    if (low && !_low) {
        _pulse_clock = 0.0;
        _pulse_drawn_at = 0.0;
    }
    _low = low;
    // Value and maximum share one digit count, so both keep their room as the value changes. For 7
    // of 120 the texts are "7" and "/120"; without the slash the second has 3 digits, and the
    // count is 3 or MIN_DIGITS if that is larger. A minus sign counts as a digit.
    _digits = std::max({MIN_DIGITS, static_cast<int>(_value_text.size()),
                        _has_maximum ? static_cast<int>(_maximum_text.size()) - 1 : 0});
    // No maximum, or a maximum of zero, shows a full track and avoids dividing by zero.
    _track->set_fraction(maximum <= 0 ? 1.0f : static_cast<float>(value) / static_cast<float>(maximum));
    reserve();
    apply_look();
}

void StatPlaque::reserve() {
    if (_compact) {
        reserve_compact();
    } else {
        reserve_normal();
    }
}

// Reserves both figures and returns the width of the whole figure line. `value` is the width for
// the value label, measured by the caller because the two modes measure digits differently. The
// marker's room is included for a stat that can become low, even while it is not.
float StatPlaque::reserve_figures(float value) {
    std::string eights(static_cast<std::size_t>(_digits), '8');
    float maximum = _has_maximum ? measured(_fonts->maximum, "/" + eights) : 0.0f;
    _value->set_custom_minimum_size({value, 0.0f});
    _maximum->set_custom_minimum_size({maximum, 0.0f});
    bool room_for_low = _low || can_be_low;
    _marker->set_visible(room_for_low);
    return value + maximum + (room_for_low ? marker_width() : 0.0f);
}

void StatPlaque::reserve_normal() {
    float figures = reserve_figures(measured(_fonts->value, std::string(static_cast<std::size_t>(_digits), '8')));
    bool room_for_low = _low || can_be_low;
    float caption = caption_width(_caption_word);
    if (room_for_low) {
        // Room for the longer low caption is taken in advance, so the plaque does not grow when
        // the stat turns low.
        caption = std::max(caption, caption_width(_caption_word + std::string(MIDDLE_DOT) + std::string(LOW_WORD)));
    }
    _short_low = false;
    // A limit of zero or less means no limit. The short caption is the one saving tried here: the
    // minimum width below may still exceed the limit when the figures or the caption word alone
    // are too wide.
    if (room_for_low && _limit > 0.0f && widest(figures, caption) > _limit) {
        _short_low = true;
        caption = std::max(caption_width(_caption_word), caption_width(LOW_CAPTION));
    }
    _caption->set_custom_minimum_size({caption, 0.0f});
    set_custom_minimum_size({widest(figures, caption), kit::top_level("touch/min_height")});
}

// Steps add up: a later step keeps the savings of the earlier ones. Each setting is written afresh
// from the tokens, so the function can go back to a wider step as well as on to a narrower one.
void StatPlaque::apply_step(Fit step) {
    _fit_applied = step;
    bool narrow_gap = step >= Fit::NARROW_GAP;
    _row->set_separation(
        static_cast<int>(narrow_gap ? kit::spacing("space-1") : kit::measure("combat/pieces/plaque_inner_gap")));
    const TypeStyle& style = kit::style("caption");
    // A caption font without extra glyph spacing has nothing to give up, so this step then changes
    // no width.
    _tight_caption = step >= Fit::TIGHT_CAPTION && style.font && style.font->glyph_spacing() != 0;
    auto font = style.font ? (_tight_caption ? style.font->with_spacing(0) : style.font) : nullptr;
    _fonts->caption = plaque_at_size(font, _compact_caption_px);
    plaque_use_font(*_caption, _fonts->caption);
    Vec2 padding = kit::pair("combat/pieces/plaque_padding");
    // The padding pair holds left and right, not horizontal and vertical. The narrow step uses the
    // left value on both sides.
    set_margins(padding.x, 0.0f, step >= Fit::NARROW_PADDING ? padding.x : padding.y, 0.0f);
    _seal->set_diameter(step >= Fit::SMALL_SEAL ? kit::top_level("icons/sizes/inline")
                                                : kit::measure("seal/sizes/plaque"));
}

void StatPlaque::reserve_compact() {
    float widest_digit = 0.0f;
    for (char digit = '0'; digit <= '9'; ++digit) {
        // The value is reserved by the widest of the ten digits, so the room holds even if the
        // font's figures are not equally wide.
        widest_digit = std::max(widest_digit, measured(_fonts->value, std::string(1, digit)));
    }
    float figures = reserve_figures(widest_digit * static_cast<float>(_digits));
    _short_low = false;
    _fit_needed = Fit::SMALL_SEAL;
    for (Fit step : {Fit::NONE, Fit::NARROW_GAP, Fit::TIGHT_CAPTION, Fit::NARROW_PADDING, Fit::SMALL_SEAL}) {
        // The step must be applied before measuring, because widest() and caption_width() read the
        // live margins, gap, seal and font. If the steps need 162, 156 and 149 against a width of
        // 150, the loop stops at the third, TIGHT_CAPTION. If none fits, SMALL_SEAL stays.
        apply_step(step);
        if (widest(figures, caption_width(_caption_word)) <= _compact_width) {
            _fit_needed = step;
            break;
        }
    }
    // The floor can force a narrower step than this plaque needs, while _fit_needed keeps its own
    // need. With TIGHT_CAPTION needed and a floor of NARROW_PADDING, the latter is applied.
    apply_step(std::max(_fit_needed, _fit_floor));
    _caption->set_custom_minimum_size({caption_width(_caption_word), 0.0f});
    set_custom_minimum_size({_compact_width, kit::measure("combat/plaque_height")});
    place_overlay();
}

// Reads _short_low, so reserve() has to run first whenever the stat, the limit or the layout
// changes.
void StatPlaque::apply_look() {
    Color low = kit::colour("rust-700");
    _value->add_theme_color_override("font_color", _low ? low : kit::semantic("text.primary"));
    _maximum->add_theme_color_override("font_color", _low ? low : kit::colour("ash-700"));
    _caption->add_theme_color_override("font_color", _low ? low : kit::colour("sepia-700"));
    std::string caption = _caption_word;
    // A compact plaque keeps the plain caption word, the only form reserve_compact() makes room
    // for, and leaves the word for low to the tag.
    if (!_compact && _low) {
        caption =
            _short_low ? std::string(LOW_CAPTION) : _caption_word + std::string(MIDDLE_DOT) + std::string(LOW_WORD);
    }
    _caption->set_text(caption);
    _tag->set_visible(_low);
    _wash->set_visible(_low);
    _seal->set_low(_low);
    update_pulse();
    _marker->redraw();
    _tag_glyph->redraw();
    _wash->redraw();
    place_overlay();
}

void StatPlaque::update_pulse() {
    // With processing off the pulse clock stands still, so neither a normal stat nor reduced
    // motion costs any frame work here.
    set_processing(_low && !AccentMaterial::reduced_motion);
}

void StatPlaque::process(double delta_seconds) {
    _pulse_clock += delta_seconds;
    // A frame that comes a little early for the pulse still takes it (the loop paces ambient motion so).
    if (_pulse_clock - _pulse_drawn_at >= 0.75 / PULSE_FRAMES_PER_SECOND) {
        _pulse_drawn_at = _pulse_clock;
        _wash->redraw();
    }
}

void StatPlaque::place_overlay() {
    // Overlay positions count from inside the margins, so subtracting the origin turns them into
    // distances from the plaque's own corner. With margins of 16 and 8 the wash starts at (-16,
    // -8) and covers the full size.
    Vec2 origin{_ticket->content_margin(Side::LEFT), _ticket->content_margin(Side::TOP)};
    _tag->set_position(kit::pair("low_pulse/tag_offset") - origin);
    _wash->set_rect({-origin, size()});
    Vec2 offsets = kit::pair("stamp/offsets/plaque");
    _delta->pin(offsets.x - _ticket->content_margin(Side::RIGHT), offsets.y - origin.y);
    if (_compact) {
        Vec2 padding = kit::pair("combat/pieces/plaque_padding");
        float height = _track->combined_minimum_size().y;
        // The track lies along the bottom, just above the ticket's rule: a height of 56, a rule of
        // 2, a track of 4 and no top margin put it at 50. Its width uses the ordinary padding, so
        // it does not change with the fit step.
        float top = size().y - kit::rule("rule") - height - origin.y;
        _track->set_rect({0.0f, top, _compact_width - padding.x - padding.y, height});
    }
}

void StatPlaque::on_resized() {
    engine::PanelContainer::on_resized();
    // The wash and the compact track are sized or placed from size(), so they go stale without
    // this.
    place_overlay();
}

void StatPlaque::limit_width(float width) {
    _limit = width;
    reserve();
    apply_look();
}

void StatPlaque::show_track(const std::vector<int>& thresholds_percent, int madness_marks) {
    std::vector<float> notches;
    notches.reserve(thresholds_percent.size());
    for (int percent : thresholds_percent) {
        // Percent becomes a fraction of the track: 25 gives 0.25.
        notches.push_back(static_cast<float>(percent) / 100.0f);
    }
    _track->set_notches(std::move(notches));
    _track->set_marks(madness_marks);
    // Shown before reserve(), because widest() leaves out a hidden track.
    _track->show();
    reserve();
    apply_look();
}

void StatPlaque::set_track_beside(bool on) {
    if (_compact || _track_beside == on) {
        return;
    }
    _track_beside = on;
    // remove_child() hands over ownership, and the same node is added again below, so _track stays
    // valid throughout. The track's minimum height is kept and only its width changes.
    std::unique_ptr<engine::Node> track = _track->parent()->remove_child(_track);
    if (on) {
        _row->add_child(std::move(track));
        _track->set_custom_minimum_size({1.5f * kit::spacing("space-8"), _track->custom_minimum_size().y});
        _track->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    } else {
        _column->add_child(std::move(track));
        _track->set_custom_minimum_size({0.0f, _track->custom_minimum_size().y});
        _track->set_v_size_flags(engine::size_flags::FILL);
    }
    reserve();
    apply_look();
}

// A one-way switch: later calls return at once, even with another width or caption size.
void StatPlaque::set_compact(float width, int caption_px) {
    if (_compact) {
        return;
    }
    _compact = true;
    _compact_width = width;
    _compact_caption_px = caption_px;
    const TypeStyle& numeral = kit::style("tw-numeral");
    // Pulls the caption up when the numeral font is taller than its intended line: a line of 28
    // and a font height of 34 give a separation of -6. A shorter font gives 0, never extra space.
    float pull = _fonts->value ? static_cast<float>(numeral.line) - _fonts->value->height() : 0.0f;
    _words->set_separation(static_cast<int>(std::min(pull, 0.0f)));
    // The low tag at the compact caption size.
    if (auto font = _tag_words->theme_font("font")) {
        plaque_use_font(*_tag_words, font->with_size(caption_px));
    }
    float w = std::round(0.6f * static_cast<float>(caption_px));
    _tag_glyph->set_custom_minimum_size({w, std::round(0.75f * w)});
    _marker->set_custom_minimum_size({kit::measure("combat/pieces/plaque_marker"), kit::spacing("space-4")});
    _track->set_bar(kit::measure("combat/pieces/plaque_track_px"));
    std::unique_ptr<engine::Node> track = _track->parent()->remove_child(_track);
    _overlay->add_child(std::move(track));
    // First among the overlay's children, ahead of the wash, the tag and the delta.
    _overlay->move_child(_track, 0);
    _track_beside = false;
    reserve();
    apply_look();
}

void StatPlaque::set_fit_floor(Fit step) {
    if (step == _fit_floor) {
        return;
    }
    // Remembered even before the plaque is compact; the reserve() in set_compact() then applies
    // it.
    _fit_floor = step;
    if (_compact) {
        reserve();
        apply_look();
    }
}

void StatPlaque::show_delta(int amount) {
    _delta->show_amount(amount);
    place_overlay();
}

void StatPlaque::notification(engine::Notification what) {
    engine::PanelContainer::notification(what);
    if (what == engine::Notification::ENTER_TREE) {
        _motion_listener = AccentMaterial::notifier().reduced_motion_changed.connect(*this, [this](bool) {
            update_pulse();
            _wash->redraw();
        });
        // The motion setting may have changed while the plaque was outside the tree and not
        // listening, so it is read again on entry.
        update_pulse();
        _wash->redraw();
        _tag_glyph->redraw();
    } else if (what == engine::Notification::EXIT_TREE) {
        _motion_listener.disconnect();
    }
}

}  // namespace quennor
