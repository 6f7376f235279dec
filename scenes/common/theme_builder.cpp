/*
 * Builds one engine theme from the design tokens: labels, ink and ticket buttons, rules, panels,
 * text fields and scroll bars. The build method first reads the measures that several helpers need
 * into a Shared record, then fills the theme section by section. An ink button's look is described
 * by a Face, which build_ink_looks turns into style boxes and colours for its states. Most
 * variations also get a twin for dark desk ground, which varies the paper form and sets just what
 * differs there. Some steps overwrite or read back entries of earlier ones, so their order
 * matters.
 */
#include "scenes/common/theme_builder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/font.h"
#include "engine/style_box_line.h"
#include "engine/theme.h"
#include "scenes/common/ink_style_box.h"
#include "scenes/common/paper_ticket_style_box.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

using engine::Color;
using engine::Side;
using engine::StyleBoxFlat;
using engine::Theme;

namespace {

constexpr std::string_view BUTTON = "Button";
constexpr std::string_view LABEL = "Label";

// Measures read once per build and handed to the section helpers. It refers to the tokens and to
// one of their type styles without owning them, so it must not outlive the tokens. The label style
// must be set before a button helper runs, because they dereference it unchecked.
struct Shared {
    ThemeTokens& tokens;
    int rule = 0;
    int hairline = 0;
    DoubleRuleWidths doubled;
    float r1 = 0.0f;
    const TypeStyle* label = nullptr;
};

// Reads a list of exactly four whole numbers. A missing list, another type or another length is
// reported under the given path and gives four zeros, so the panel is still built, without
// margins.
std::array<float, 4> four(const Json* list, std::string_view path) {
    std::array<float, 4> out{0, 0, 0, 0};
    if (!list || !list->is_array() || list->size() != 4) {
        ThemeTokens::report_malformed(path);
        return out;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        out[i] = static_cast<float>(ThemeTokens::whole((*list)[i]));
    }
    return out;
}

// The ink box of the recipe: a ruled face filled only when the fill shows.
std::shared_ptr<InkStyleBox> ink_box(const Shared& s, Color fill, Color rule, bool underline, int rule_width,
                                     bool pad) {
    auto box = std::make_shared<InkStyleBox>();
    box->base->bg_color = fill;
    // A fully transparent fill switches the centre off altogether, which leaves just the rule of a
    // quiet button.
    box->base->draw_center = fill.a > 0.0f;
    box->base->border_color = rule;
    box->base->anti_aliased = false;
    // An underlined box has a bottom border alone and keeps its corners square, since a radius
    // belongs to a closed frame.
    if (underline) {
        box->base->set_border_width(Side::BOTTOM, static_cast<float>(rule_width));
    } else {
        box->base->set_border_width_all(static_cast<float>(rule_width));
        box->base->set_corner_radius_all(s.r1);
    }
    auto x = static_cast<float>(s.tokens.spacing("space-5"));
    auto y = static_cast<float>(s.tokens.spacing("space-3"));
    // The extra pad goes on the top only and so moves the text down. With a vertical spacing of 8
    // and a pad of 2, the margins are 10 above and 8 below.
    box->set_content_margins(x, y + (pad ? ThemeBuilder::TYPEWRITER_TOP_PAD : 0.0f), x, y);
    return box;
}

// The frame of ink_box without fill or content margins, used as the second, inner rule of the
// hover look. It must follow the same underline choice as the outer box, or an underlined button
// would get a closed frame inside.
std::shared_ptr<StyleBoxFlat> bare_rule(const Shared& s, Color colour, bool underline, int width) {
    auto box = std::make_shared<StyleBoxFlat>();
    box->draw_center = false;
    box->border_color = colour;
    box->anti_aliased = false;
    if (underline) {
        box->set_border_width(Side::BOTTOM, static_cast<float>(width));
    } else {
        box->set_border_width_all(static_cast<float>(width));
        box->set_corner_radius_all(s.r1);
    }
    return box;
}

// Sets the text colours of a button type for its states. Pressed and hover-pressed share the plain
// text colour, because both states also share one style box whose fill is not the hover fill.
void set_text_colours(Theme& theme, std::string_view type, Color text, Color hover_text, Color disabled) {
    theme.set_color("font_color", type, text);
    theme.set_color("font_pressed_color", type, text);
    theme.set_color("font_focus_color", type, text);
    theme.set_color("font_hover_pressed_color", type, text);
    theme.set_color("font_hover_color", type, hover_text);
    theme.set_color("font_disabled_color", type, disabled);
    for (const auto& pair : ThemeBuilder::CAPTION_COLOURS) {
        // Each caption colour copies the state colour just set on the same type. The lookup is
        // dereferenced unchecked, so this loop must stay after the assignments above, and a new
        // pair in the table needs a state colour that is set by then.
        theme.set_color(pair.caption_colour, type, *theme.color(pair.state_colour, type));
    }
}

// Makes the style boxes of one ink button type from its face: normal, hover, pressed, disabled and
// focus. It can run again for a twin with a recoloured face, because it creates new boxes on each
// call.
void build_ink_looks(Theme& theme, std::string_view type, const ThemeBuilder::Face& face, const Shared& s) {
    ThemeTokens& tokens = s.tokens;
    auto normal = ink_box(s, face.fill, face.rule, face.underline, face.rule_width, face.pad);
    auto hover = ink_box(s, face.hover_fill, face.rule, face.underline, face.rule_width, face.pad);
    // Hover keeps the outer rule and adds an inner one at the doubled rule's gap. This marks the
    // state even where the fill does not change, as on the primary button, whose normal and hover
    // fills are the same ink.
    hover->inner_rule = bare_rule(s, face.inner, face.underline, s.doubled.inner);
    hover->inner_gap = s.doubled.gap;
    auto pressed = ink_box(s, face.pressed_fill, face.rule, face.underline, face.rule_width, face.pad);
    if (face.scan) {
        Color scan = tokens.colour_at("ticket/ink_block/scan/colour")
                         .with_alpha(static_cast<float>(tokens.number_at("ticket/ink_block/scan/alpha", 0.0)));
        int period = tokens.whole_at("ticket/ink_block/scan/period", 3);
        // The scan lines go on the three active looks. The disabled box is left out, as it has its
        // own fill and a hatch.
        for (const auto& box : {normal, hover, pressed}) {
            box->scan = true;
            box->scan_colour = scan;
            box->scan_period = period;
        }
    }
    pressed->deboss_width = s.rule;
    pressed->deboss_colour = face.deboss.with_alpha(face.deboss.a * ThemeBuilder::DEBOSS_ALPHA);
    // The label sinks by one rule width when pressed. What the top margin gains the bottom loses,
    // so their sum and the height they reserve stay the same: 10 and 8 with a rule of 2 become 12
    // and 6, still 18.
    pressed->set_content_margin(Side::TOP, pressed->content_margin(Side::TOP) + static_cast<float>(s.rule));
    pressed->set_content_margin(Side::BOTTOM, pressed->content_margin(Side::BOTTOM) - static_cast<float>(s.rule));
    Color disabled_fill = face.underline ? Color::transparent() : tokens.semantic("surface.page");
    // The disabled frame uses the plain rule width rather than the face's own, so a heavy button
    // loses its thick frame while disabled.
    auto disabled = ink_box(s, disabled_fill, tokens.colour("ash-500"), face.underline, s.rule, face.pad);
    disabled->hatch_spacing = tokens.spacing(ThemeBuilder::HATCH_SPACING);
    disabled->hatch_width = static_cast<float>(s.hairline);
    Color muted = tokens.semantic("text.muted");
    disabled->hatch_colour = muted.with_alpha(muted.a * ThemeBuilder::HATCH_ALPHA);

    theme.set_stylebox("normal", type, normal);
    theme.set_stylebox("hover", type, hover);
    theme.set_stylebox("pressed", type, pressed);
    // The same box object serves both states, so a later change to it would show in both.
    theme.set_stylebox("hover_pressed", type, pressed);
    theme.set_stylebox("disabled", type, disabled);
    theme.set_stylebox("focus", type, ThemeBuilder::focus_ring(tokens));
    theme.set_font("font", type, s.label->font);
    theme.set_font_size("font_size", type, s.label->size);
    set_text_colours(theme, type, face.text, face.hover_text, muted);
}

// Makes the paper ticket button, whose states come from the ticket style box instead of a Face. It
// repeats the state names of build_ink_looks, so a state added there is needed here too.
void build_ticket(Theme& theme, const Shared& s) {
    ThemeTokens& tokens = s.tokens;
    std::string_view type = ThemeBuilder::TICKET;
    theme.set_type_variation(type, BUTTON);
    // Gives a new box on each call. The states below change their own box, and a shared one would
    // pass the hover tone or the pressed margins on to the others.
    auto face = [&] {
        auto box = PaperTicketStyleBox::for_piece(ThemeBuilder::TICKET);
        auto y = static_cast<float>(tokens.spacing("space-3"));
        box->set_content_margins(static_cast<float>(tokens.spacing("space-4")), y + ThemeBuilder::TYPEWRITER_TOP_PAD,
                                 static_cast<float>(tokens.spacing("space-5")), y);
        return box;
    };
    auto normal = face();
    auto hover = face();
    hover->tone_name = "paper-150";
    auto pressed = face();
    // A pressed ticket lies flat and straight, and its label sinks by one rule width with the
    // height unchanged, as on the ink buttons.
    pressed->flat = true;
    pressed->set_tilt_deg(0.0f);
    pressed->set_content_margin(Side::TOP, pressed->content_margin(Side::TOP) + static_cast<float>(s.rule));
    pressed->set_content_margin(Side::BOTTOM, pressed->content_margin(Side::BOTTOM) - static_cast<float>(s.rule));
    auto disabled = face();
    disabled->hatch = true;
    disabled->dashed_edge = true;
    disabled->flat = true;
    theme.set_stylebox("normal", type, normal);
    theme.set_stylebox("hover", type, hover);
    theme.set_stylebox("pressed", type, pressed);
    theme.set_stylebox("hover_pressed", type, pressed);
    theme.set_stylebox("disabled", type, disabled);
    theme.set_stylebox("focus", type, ThemeBuilder::focus_ring(tokens));
    theme.set_font("font", type, s.label->font);
    theme.set_font_size("font_size", type, s.label->size);
    Color text = tokens.semantic("text.primary");
    // Hover passes the normal text colour, so on a ticket the hover state shows in the paper's
    // tone alone.
    set_text_colours(theme, type, text, text, tokens.colour_at("ticket/waiting/text"));
    std::string twin = ThemeBuilder::on_desk(type);
    theme.set_type_variation(twin, type);
    // The ticket brings its own paper to the desk, so its twin changes nothing but the focus ring,
    // which is drawn outside the paper and has to stand out from the desk.
    theme.set_stylebox("focus", twin, ThemeBuilder::focus_ring(tokens, tokens.colour("paper-100")));
}

void build_text_fields(Theme& theme, const Shared& s) {
    ThemeTokens& tokens = s.tokens;
    std::string style_name = tokens.text_at("text_field/type_style");
    const TypeStyle& style = tokens.type_style(style_name);
    const Json* padding = tokens.component("text_field/padding");
    float px = 0.0f;
    float py = 0.0f;
    // The padding is a pair, horizontal first and vertical second, so 8 and 4 become left 8, top
    // 4, right 8, bottom 4. Another shape is reported and leaves both at 0.
    if (padding && padding->is_array() && padding->size() == 2) {
        px = static_cast<float>(ThemeTokens::whole((*padding)[0]));
        py = static_cast<float>(ThemeTokens::whole((*padding)[1]));
    } else {
        ThemeTokens::report_malformed("components/text_field/padding");
    }
    auto width = static_cast<float>(tokens.whole_at("text_field/rule_width", 1));
    auto normal = ThemeBuilder::panel(tokens, tokens.colour_at("text_field/fill"), tokens.colour_at("text_field/rule"),
                                      {px, py, px, py}, s.r1, width);
    normal->anti_aliased = false;
    // The clone comes after the anti-aliasing is switched off, so it takes that over together with
    // margins and rule width. Recolouring the shared pointer instead of a clone would grey the
    // editable field too.
    auto read_only = std::static_pointer_cast<StyleBoxFlat>(normal->clone());
    read_only->bg_color = tokens.semantic("surface.page");
    read_only->border_color = tokens.colour("ash-500");
    Color primary = tokens.semantic("text.primary");
    // Single-line and multi-line fields share the same two boxes, so they cannot drift apart in
    // look.
    for (std::string_view type : {"LineEdit", "TextEdit"}) {
        theme.set_stylebox("normal", type, normal);
        theme.set_stylebox("read_only", type, read_only);
        theme.set_stylebox("focus", type, ThemeBuilder::focus_ring(tokens));
        theme.set_font("font", type, style.font);
        theme.set_font_size("font_size", type, style.size);
        theme.set_color("font_color", type, primary);
        theme.set_color("caret_color", type, primary);
        theme.set_color("font_selected_color", type, primary);
        theme.set_color("selection_color", type, tokens.colour_at("text_field/selection"));
        theme.set_color("font_placeholder_color", type, tokens.colour_at("text_field/placeholder"));
        theme.set_color("font_readonly_color", type, tokens.semantic("text.muted"));
    }
}

// Builds the vertical and the horizontal bar from one recipe. The sides are named across and along
// the bar's direction, so the arithmetic is written once and serves both.
void build_scroll_bars(Theme& theme, const Shared& s) {
    ThemeTokens& tokens = s.tokens;
    auto width = static_cast<float>(tokens.whole_at("scrollbar/width"));
    auto track_width = static_cast<float>(tokens.whole_at("scrollbar/track_width"));
    auto grabber_width = static_cast<float>(tokens.whole_at("scrollbar/grabber_width"));
    auto min_length = static_cast<float>(tokens.whole_at("scrollbar/min_grabber_length"));
    for (bool vertical : {true, false}) {
        std::string_view type = vertical ? "VScrollBar" : "HScrollBar";
        Side across_a = vertical ? Side::LEFT : Side::TOP;
        Side across_b = vertical ? Side::RIGHT : Side::BOTTOM;
        Side along_a = vertical ? Side::TOP : Side::LEFT;
        Side along_b = vertical ? Side::BOTTOM : Side::RIGHT;
        auto track = std::make_shared<StyleBoxFlat>();
        track->bg_color = tokens.colour_at("scrollbar/track");
        track->anti_aliased = false;
        // Two halves across add up to the full bar width, which reserves the pointer's room even
        // though the drawn track is thinner.
        track->set_content_margin(across_a, width / 2.0f);
        track->set_content_margin(across_b, width / 2.0f);
        track->set_content_margin(along_a, 0.0f);
        track->set_content_margin(along_b, 0.0f);
        // A negative expand margin draws the box smaller than its area. With a width of 12 and a
        // track width of 4 both sides shrink by 4, and a centred strip of 4 remains.
        track->set_expand_margin(across_a, -(width - track_width) / 2.0f);
        track->set_expand_margin(across_b, -(width - track_width) / 2.0f);
        auto grabber = [&](Color colour) {
            auto box = std::make_shared<StyleBoxFlat>();
            box->bg_color = colour;
            box->anti_aliased = false;
            box->set_expand_margin(across_a, -(width - grabber_width) / 2.0f);
            box->set_expand_margin(across_b, -(width - grabber_width) / 2.0f);
            box->set_content_margin(across_a, 0.0f);
            box->set_content_margin(across_b, 0.0f);
            // Two halves along the bar add up to the shortest grabber length, so a very long
            // content cannot shrink the grabber to nothing. Across the bar its margins are 0,
            // which leaves the thickness to the track.
            box->set_content_margin(along_a, min_length / 2.0f);
            box->set_content_margin(along_b, min_length / 2.0f);
            return box;
        };
        theme.set_stylebox("scroll", type, track);
        theme.set_stylebox("scroll_focus", type, track);
        theme.set_stylebox("grabber", type, grabber(tokens.colour_at("scrollbar/grabber")));
        auto active = grabber(tokens.colour_at("scrollbar/grabber_active"));
        theme.set_stylebox("grabber_highlight", type, active);
        theme.set_stylebox("grabber_pressed", type, active);
    }
}

}  // namespace

// Type style names use hyphens and theme variations underscores, so "small-caps" becomes
// "small_caps". Code that looks up a label variation must use the converted name.
std::string ThemeBuilder::variation_name(std::string_view type_style) {
    std::string name(type_style);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

std::string ThemeBuilder::on_desk(std::string_view variation) { return std::string(variation) + "_" + std::string(ON_DESK); }

// Gives the font with equal-width figures, so that changing numbers do not shift their neighbours.
// The result is cached by the source font's address, so repeated calls with one font return the
// same object. A null font gives null and is not cached.
std::shared_ptr<engine::Font> ThemeBuilder::tabular_figures(const std::shared_ptr<engine::Font>& font) {
    static std::map<const engine::Font*, std::shared_ptr<engine::Font>> cache;
    if (!font) {
        return nullptr;
    }
    if (auto found = cache.find(font.get()); found != cache.end()) {
        return found->second;
    }
    std::vector<std::string> features = font->features();
    // The font's existing features are kept, and the tag is added only when it is not there yet.
    if (std::find(features.begin(), features.end(), "tnum") == features.end()) {
        features.emplace_back("tnum");
    }
    auto tabular = font->with_features(std::move(features));
    // Keeps the source font alive with its entry, so that its address cannot be reused by another font.
    cache.emplace(font.get(), tabular);
    static std::vector<std::shared_ptr<engine::Font>> sources;
    sources.push_back(font);
    return tabular;
}

// A frame without a fill, so the control under it stays visible. A colour with alpha 0 means that
// none was chosen and takes the token's colour.
std::shared_ptr<StyleBoxFlat> ThemeBuilder::focus_ring(ThemeTokens& tokens, Color colour) {
    FocusRing ring = tokens.focus_ring();
    auto box = std::make_shared<StyleBoxFlat>();
    box->draw_center = false;
    box->border_color = colour.a == 0.0f ? ring.colour : colour;
    box->set_border_width_all(static_cast<float>(ring.width));
    // The box grows by width plus offset, so the ring lies outside the control with the offset as
    // a gap. Width 2 and offset 3 grow it by 5: the outer 2 are ring and the inner 3 stay empty.
    box->set_expand_margin_all(static_cast<float>(ring.width + ring.offset));
    box->set_corner_radius_all(static_cast<float>(tokens.corner("r-1")));
    box->anti_aliased = false;
    return box;
}

std::shared_ptr<StyleBoxFlat> ThemeBuilder::panel(ThemeTokens& tokens, Color fill, Color rule,
                                                  const std::array<float, 4>& margins, float radius, float width) {
    auto box = std::make_shared<StyleBoxFlat>();
    box->bg_color = fill;
    box->border_color = rule;
    // A negative width asks for the standard rule width, while 0 is a real value and gives a panel
    // without a border.
    box->set_border_width_all(width < 0.0f ? static_cast<float>(tokens.rule_width("rule")) : width);
    box->set_corner_radius_all(radius);
    box->set_content_margins(margins[0], margins[1], margins[2], margins[3]);
    return box;
}

// Describes the look of an ink button variation. It starts from ink on card and then changes what
// differs; a name without a branch here, such as the secondary one, keeps that start.
ThemeBuilder::Face ThemeBuilder::ink_face(ThemeTokens& tokens, std::string_view variation) {
    Color ink = tokens.colour("ink-900");
    Color card = tokens.semantic("surface.card");
    Color text = tokens.semantic("text.primary");
    Face face;
    face.rule = ink;
    face.inner = ink;
    face.deboss = ink;
    face.text = text;
    face.hover_text = text;
    face.rule_width = tokens.rule_width("rule");
    if (variation == PRIMARY) {
        face.fill = ink;
        face.hover_fill = ink;
        face.pressed_fill = tokens.colour("ink-700");
        // The inner hover rule takes the card colour, since ink on an ink fill would not be seen.
        face.inner = card;
        face.text = tokens.colour_at("ticket/ink_block/text");
        face.hover_text = card;
        face.deboss = tokens.semantic("surface.letterbox");
        face.scan = true;
        return face;
    }
    face.fill = card;
    face.hover_fill = tokens.semantic("hover_fill");
    face.pressed_fill = tokens.semantic("surface.pressed");
    if (variation == QUIET) {
        // The quiet button is transparent at rest and when pressed but keeps the hover fill set
        // above, so hovering is what gives it a ground.
        face.fill = Color::transparent();
        face.pressed_fill = Color::transparent();
        face.underline = true;
    } else if (variation == ICON) {
        face.pad = false;
    } else if (variation == HEAVY) {
        face.rule_width = tokens.rule_width("heavy");
    }
    return face;
}

// Fills a new theme and hands it over; the caller shares its ownership. The shared measures come
// first because the helpers below read them.
std::shared_ptr<Theme> ThemeBuilder::build(ThemeTokens& tokens) {
    auto theme = std::make_shared<Theme>();
    Shared s{tokens, 0, 0, {}, 0.0f, nullptr};
    s.rule = tokens.rule_width("rule");
    s.hairline = tokens.rule_width("hairline");
    s.doubled = tokens.double_rule();
    s.r1 = static_cast<float>(tokens.corner("r-1"));
    s.label = &tokens.type_style("label");

    // 1. Default font.
    const TypeStyle& body = tokens.type_style("body");
    theme->set_default_font(body.font);
    theme->set_default_font_size(body.size);

    // 2. Labels.
    Color primary = tokens.semantic("text.primary");
    Color on_desk_text = tokens.semantic("text.on-desk");
    theme->set_color("font_color", LABEL, primary);
    theme->set_type_variation(ON_DESK, LABEL);
    theme->set_color("font_color", ON_DESK, on_desk_text);
    for (const std::string& name : tokens.type_style_names()) {
        const TypeStyle& style = tokens.type_style(name);
        std::string variation = variation_name(name);
        theme->set_type_variation(variation, LABEL);
        // The list of tabular styles holds token names, so the test uses the name with hyphens and
        // not the converted variation.
        bool tabular = std::find(TABULAR_STYLES.begin(), TABULAR_STYLES.end(), name) != TABULAR_STYLES.end();
        theme->set_font("font", variation, tabular ? tabular_figures(style.font) : style.font);
        theme->set_font_size("font_size", variation, style.size);
        float height = style.font && style.size > 0 ? style.font->with_size(style.size)->height() : 0.0f;
        // The spacing is what must be added to the font's own height to reach the style's line
        // height. A line of 24 and a height of 18.6 give 24 - 19 = 5, and a font taller than its
        // line gives a negative spacing.
        theme->set_constant("line_spacing", variation, style.line - static_cast<int>(std::round(height)));
        std::string twin = on_desk(variation);
        theme->set_type_variation(twin, variation);
        theme->set_color("font_color", twin, on_desk_text);
    }

    // 3. Ink buttons and their twins.
    Color paper = tokens.colour("paper-100");
    for (std::string_view variation : BUTTON_VARIATIONS) {
        theme->set_type_variation(variation, BUTTON);
        build_ink_looks(*theme, variation, ink_face(tokens, variation), s);
        std::string twin = on_desk(variation);
        theme->set_type_variation(twin, variation);
        // The quiet button has no paper of its own, so on the desk its ink rule and text need the
        // paper colour, and it gets a complete set of looks. The other variations carry their own
        // fill and need just a new focus ring.
        if (variation == QUIET) {
            Face quiet = ink_face(tokens, variation);
            quiet.rule = paper;
            quiet.inner = paper;
            quiet.deboss = paper;
            quiet.text = paper;
            quiet.hover_text = paper;
            Color hover = tokens.semantic("hover_fill_on_desk");
            quiet.hover_fill = hover.with_alpha(static_cast<float>(tokens.number_at("hover/on_desk_alpha", 1.0)));
            build_ink_looks(*theme, twin, quiet, s);
        }
        // This must follow build_ink_looks, which has already given the quiet twin a ring in the
        // token's colour that is replaced here.
        theme->set_stylebox("focus", twin, focus_ring(tokens, paper));
    }

    // 4. The ticket button.
    build_ticket(*theme, s);

    // 5. Plain buttons look secondary.
    build_ink_looks(*theme, BUTTON, ink_face(tokens, SECONDARY), s);

    // 6. Icon colours.
    const Json* icon_width = tokens.value("icons/sizes/stat_bar");
    theme->set_constant("icon_max_width", ICON, icon_width ? ThemeTokens::whole(*icon_width) : 0);
    const Json* tint = tokens.value("icons/tint/on_paper");
    // The token holds the name of a colour, not a colour. If it is missing or not a text, the
    // icons turn magenta, which is easy to notice on screen.
    Color icon = tint && tint->is_string() ? tokens.colour(tint->get<std::string>()) : ThemeTokens::MAGENTA;
    for (std::string_view item : {"icon_normal_color", "icon_hover_color", "icon_pressed_color", "icon_focus_color"}) {
        theme->set_color(item, ICON, icon);
    }
    theme->set_color("icon_disabled_color", ICON, tokens.semantic("text.muted"));

    // 7. Rules.
    auto rule = std::make_shared<engine::StyleBoxLine>();
    rule->color = tokens.colour("ink-900");
    rule->thickness = static_cast<float>(s.hairline);
    theme->set_stylebox("separator", "HSeparator", rule);
    theme->set_constant("separation", "HSeparator", tokens.spacing("space-2"));
    theme->set_type_variation(RULE_ON_DESK, "HSeparator");
    // A clone, because recolouring the first rule would also change the separators on paper.
    auto desk_rule = std::static_pointer_cast<engine::StyleBoxLine>(rule->clone());
    desk_rule->color = paper;
    theme->set_stylebox("separator", RULE_ON_DESK, desk_rule);

    // 8. Panels.
    auto blotter = panel(tokens, tokens.semantic("surface.blotter"), tokens.colour("sepia-700"),
                         four(tokens.value("panels_9slice/panel.blotter/margins"), "panels_9slice/panel.blotter/margins"),
                         static_cast<float>(tokens.corner("r-0")));
    // Both panel types share one box, which makes the blotter the look of panels that name no
    // variation.
    theme->set_stylebox("panel", "PanelContainer", blotter);
    theme->set_stylebox("panel", "Panel", blotter);
    const Json* padding = tokens.value("panels_9slice/panel.page/content_padding");
    // One number pads all four sides of a page; without the token it is 0.
    float pad = padding ? static_cast<float>(ThemeTokens::whole(*padding)) : 0.0f;
    theme->set_type_variation(PAGE_PANEL, "PanelContainer");
    theme->set_stylebox("panel", PAGE_PANEL,
                        panel(tokens, tokens.semantic("surface.page"), tokens.colour("ink-900"), {pad, pad, pad, pad},
                              static_cast<float>(tokens.corner("r-0"))));
    theme->set_type_variation(SLIP_PANEL, "PanelContainer");
    theme->set_stylebox("panel", SLIP_PANEL,
                        panel(tokens, tokens.semantic("surface.card"), tokens.colour("ink-700"),
                              four(tokens.value("panels_9slice/panel.slip/margins"), "panels_9slice/panel.slip/margins"),
                              s.r1, static_cast<float>(s.hairline)));

    // 9, 10. Text fields and scroll bars.
    build_text_fields(*theme, s);
    build_scroll_bars(*theme, s);
    return theme;
}

}  // namespace quennor
