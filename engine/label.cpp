/*
 * Measures and draws text in one of two ways. Plain text is laid out by the font through
 * plain_layout; bold markup is split into runs by parse_markup and placed word by word in
 * rich_lines. Line counts, minimum size and drawing all start from these two, computed again at
 * each call from the current text, size and theme, so they agree as long as those do not change in
 * between. Setters that can alter the measure go through changed, while alignment only redraws.
 */
#include "engine/label.h"

#include <algorithm>
#include <cmath>

#include "engine/font.h"
#include "engine/font_face.h"
#include "engine/text_case.h"
#include "engine/text_layout.h"
#include "engine/text_metrics.h"

namespace quennor::engine {

namespace {

constexpr int BOLD_WEIGHT = 700;

// Byte length of the UTF-8 sequence that ends just before end.
std::size_t previous_code_point(std::string_view text, std::size_t end) {
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the offset where the code point
    // begins. For "a…", four bytes long, end 4 passes bytes 3 and 2 and gives 1. An end of 0 stays
    // 0.
    std::size_t at = end;
    while (at > 0) {
        --at;
        if ((static_cast<unsigned char>(text[at]) & 0xc0) != 0x80) {
            break;
        }
    }
    return at;
}

std::string strip_trailing_spaces(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.pop_back();
    }
    return text;
}

struct Run {
    std::string text;
    bool bold;
};

// Splits text into runs of one weight: "a[b]c[/b]" gives "a" regular and "c" bold. Only the tag
// that would change the present weight is recognised, so a "[/b]" outside bold stays as text, and
// a "[b]" left open runs to the end. Empty runs are not stored.
std::vector<Run> parse_markup(std::string_view text) {
    std::vector<Run> runs;
    bool bold = false;
    std::string piece;
    auto flush = [&]() {
        if (!piece.empty()) {
            runs.push_back({std::move(piece), bold});
            // A moved-from string has no specified content, so it is cleared before the next run
            // is gathered.
            piece.clear();
        }
    };
    std::size_t at = 0;
    while (at < text.size()) {
        std::string_view rest = text.substr(at);
        std::string_view tag = bold ? Label::BOLD_CLOSE : Label::BOLD_OPEN;
        if (rest.starts_with(Label::LEFT_BRACKET)) {
            // The bracket goes straight to the output and is not scanned again, so "[lb]b]" yields
            // the text "[b]" and no bold.
            piece += '[';
            at += Label::LEFT_BRACKET.size();
        } else if (rest.starts_with(tag)) {
            // The text so far belongs to the old weight and must be stored before bold flips.
            flush();
            bold = !bold;
            at += tag.size();
        } else {
            piece += text[at];
            ++at;
        }
    }
    flush();
    return runs;
}

}  // namespace

Label::Label(std::string text, std::string name) : Control(std::move(name)), _text(std::move(text)) {
    set_mouse_filter(PointerFilter::IGNORE);
}

void Label::changed() {
    redraw();
    update_minimum_size();
}

void Label::set_text(std::string text) {
    if (text != _text) {
        _text = std::move(text);
        changed();
    }
}

void Label::set_uppercase(bool on) {
    _uppercase = on;
    changed();
}

void Label::set_autowrap(bool on) {
    _autowrap = on;
    changed();
}

void Label::set_max_lines_visible(int lines) {
    _max_lines = lines;
    changed();
}

void Label::set_horizontal_alignment(HorizontalAlignment alignment) {
    _h_align = alignment;
    redraw();
}

void Label::set_tab_stop(float pixels) {
    // Negative distances become 0, which stands for the default stops.
    _tab_stop = std::max(pixels, 0.0f);
    changed();
}

void Label::set_vertical_alignment(VerticalAlignment alignment) {
    _v_align = alignment;
    redraw();
}

void Label::set_text_overrun(TextOverrun overrun) {
    _overrun = overrun;
    changed();
}

void Label::set_bold_markup(bool on) {
    _bold_markup = on;
    changed();
}

void Label::on_resized() {
    // Wrapped text needs more or fewer lines at another width.
    if (_autowrap) {
        update_minimum_size();
    }
}

std::string Label::shown_text() const {
    std::string plain;
    if (_bold_markup) {
        // Markup is parsed before upper-casing because the tags match in lower case only; "[B]"
        // would be left in the text.
        for (const Run& run : parse_markup(_text)) {
            plain += run.text;
        }
    } else {
        plain = _text;
    }
    return _uppercase ? text_case::to_upper(plain) : plain;
}

std::shared_ptr<const TextLayout> Label::plain_layout() const {
    auto font = sized_font();
    if (!font) {
        return nullptr;
    }
    // A width of 0 means no wrapping, so a wrapping label that has no size yet asks for at least 1
    // instead.
    float width = _autowrap ? std::max(size().x, 1.0f) : 0.0f;
    return font->layout(shown_text(), width, _tab_stop);
}

// The theme's bold font wins, brought to the theme's size if it differs; otherwise the regular
// font is asked for the bold weight. Null when there is neither.
std::shared_ptr<Font> Label::bold_font() const {
    if (auto themed = theme_font("bold_font")) {
        return themed->size() == theme_font_size() ? themed : themed->with_size(theme_font_size());
    }
    auto font = sized_font();
    return font ? font->with_weight(BOLD_WEIGHT) : nullptr;
}

float Label::line_step() const {
    auto font = sized_font();
    return (font ? font->height() : 0.0f) + static_cast<float>(theme_constant("line_spacing"));
}

// Breaks marked-up text into lines of positioned words. The pen and the pending space carry over
// from run to run, so "a[b]b[/b]" puts both pieces side by side without a gap. Several spaces in a
// row collapse into one. No lines come back if either font is missing.
std::vector<Label::RichLine> Label::rich_lines() const {
    std::vector<RichLine> lines(1);
    auto regular = sized_font();
    auto bold = bold_font();
    if (!regular || !bold) {
        return {};
    }
    float width = _autowrap ? std::max(size().x, 1.0f) : 0.0f;
    float space = text_metrics::space_width(*regular);
    // Words keep their runs; a line breaks before a word that would overrun.
    float pen = 0.0f;
    bool pending_space = false;
    for (Run run : parse_markup(_text)) {
        if (_uppercase) {
            run.text = text_case::to_upper(run.text);
        }
        const auto& font = run.bold ? bold : regular;
        std::size_t at = 0;
        // Equality is allowed so that a separator at the very end leads to one last pass, which
        // finds an empty word and stops.
        while (at <= run.text.size()) {
            std::size_t stop = run.text.find_first_of(" \n", at);
            std::size_t end = stop == std::string::npos ? run.text.size() : stop;
            std::string word = run.text.substr(at, end - at);
            if (!word.empty()) {
                float w = font->string_width(word);
                float gap = pending_space ? space : 0.0f;
                // With width 100, pen 60, gap 5 and a word of 40, the end would be 105, so the
                // word starts a new line at 0 without its gap. Requiring a piece on the line keeps
                // a word wider than the width from leaving a blank line before it.
                if (width > 0.0f && !lines.back().pieces.empty() && pen + gap + w > width) {
                    lines.emplace_back();
                    pen = 0.0f;
                    gap = 0.0f;
                }
                pen += gap;
                lines.back().pieces.push_back({word, run.bold, pen, w});
                pen += w;
                lines.back().width = pen;
                pending_space = false;
            }
            if (stop == std::string::npos) {
                break;
            }
            if (run.text[stop] == '\n') {
                lines.emplace_back();
                pen = 0.0f;
                pending_space = false;
            } else {
                // Spaces at the start of a line are dropped: one is owed only once the line holds
                // a word.
                pending_space = !lines.back().pieces.empty();
            }
            at = stop + 1;
        }
    }
    // Text with no word and no line break counts as no lines rather than one empty line.
    if (lines.size() == 1 && lines[0].pieces.empty()) {
        return {};
    }
    return lines;
}

int Label::line_count() const {
    if (_bold_markup) {
        return static_cast<int>(rich_lines().size());
    }
    auto layout = plain_layout();
    return layout ? layout->line_count() : 0;
}

int Label::visible_line_count() const {
    int count = line_count();
    // A limit of 0 shows nothing; any negative one shows all.
    return _max_lines >= 0 ? std::min(count, _max_lines) : count;
}

Vec2 Label::content_minimum_size() const {
    auto font = sized_font();
    if (!font) {
        return {};
    }
    // Room for one line is kept even when there is no text, so an empty label does not collapse.
    // Three lines of height 20 with spacing 4 need 60 + 8 = 68.
    int lines = std::max(visible_line_count(), 1);
    float height = static_cast<float>(lines) * font->height() +
                   static_cast<float>(lines - 1) * static_cast<float>(theme_constant("line_spacing"));
    float width = 0.0f;
    // Text that wraps or is cut adapts to the width it is given, so it asks for none; otherwise
    // the widest line sets the minimum.
    if (!_autowrap && _overrun == TextOverrun::NONE) {
        if (_bold_markup) {
            for (const RichLine& line : rich_lines()) {
                width = std::max(width, line.width);
            }
        } else if (auto layout = plain_layout()) {
            width = layout->size().x;
        }
        width = std::ceil(width);
    }
    return {width, std::ceil(height)};
}

// The ellipsis is added even if the whole line would fit, so call this only when something has to
// be cut. If not even the ellipsis fits, it is still returned alone.
std::string Label::fit_with_ellipsis(std::string_view line, float width) const {
    auto font = sized_font();
    std::string whole = strip_trailing_spaces(std::string(line));
    // The longest start of the line, cut between code points, that fits with the ellipsis: widths grow
    // with the cut, so a binary search over the cuts finds it.
    std::vector<std::size_t> cuts{0};
    for (std::size_t i = whole.size(); i > 0; i = previous_code_point(whole, i)) {
        cuts.push_back(i);
    }
    // The cuts were gathered from the end backwards, and the search needs them ascending.
    std::sort(cuts.begin(), cuts.end());
    auto candidate = [&](std::size_t cut) { return strip_trailing_spaces(whole.substr(0, cut)) + std::string(ELLIPSIS); };
    auto fits = [&](std::size_t cut) { return font->layout(candidate(cut), 0.0f, _tab_stop)->size().x <= width; };
    std::size_t low = 0;  // cuts[low] fits (the empty start counts as fitting)
    std::size_t high = cuts.size();
    // For "abcde" where "abc…" is the longest that fits, low and high start at 0 and 6: 3 fits, 4
    // does not, and the search ends with low at 3. The index high is never read, so it may start
    // one past the last cut.
    while (high - low > 1) {
        std::size_t mid = low + (high - low) / 2;
        if (fits(cuts[mid])) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return candidate(cuts[low]);
}

std::vector<std::string> Label::shown_lines() const {
    std::vector<std::string> out;
    if (_bold_markup) {
        for (const RichLine& line : rich_lines()) {
            std::string text;
            for (const Piece& p : line.pieces) {
                text += (text.empty() ? "" : " ") + p.text;
            }
            out.push_back(text);
        }
        if (_max_lines >= 0 && static_cast<int>(out.size()) > _max_lines) {
            out.resize(static_cast<std::size_t>(_max_lines));
        }
        return out;
    }
    auto layout = plain_layout();
    if (!layout) {
        return out;
    }
    const std::string& text = layout->text();
    int shown = visible_line_count();
    for (int i = 0; i < shown; ++i) {
        const TextLine& line = layout->lines()[static_cast<std::size_t>(i)];
        out.push_back(strip_trailing_spaces(text.substr(line.begin, line.end - line.begin)));
    }
    if (_overrun == TextOverrun::ELLIPSIS && shown > 0) {
        bool more = shown < layout->line_count();
        const TextLine& last = layout->lines()[static_cast<std::size_t>(shown - 1)];
        // The small tolerance keeps float rounding from cutting a line that is just as wide as the
        // control.
        bool too_wide = last.width > size().x + 0.01f;
        if (more || too_wide) {
            std::string line = out.back();
            if (more) {
                // The rest of the text continues the last line before it is cut.
                line = text.substr(last.begin);
                // The cut line is laid out again by itself, and a remaining newline would split it
                // in two.
                std::replace(line.begin(), line.end(), '\n', ' ');
            }
            out.back() = fit_with_ellipsis(line, size().x);
        }
    }
    return out;
}

void Label::draw(Canvas& canvas) {
    auto font = sized_font();
    if (!font) {
        return;
    }
    Color color = theme_color("font_color");
    int shown = visible_line_count();
    float step = line_step();
    float block = static_cast<float>(shown) * font->height() +
                  static_cast<float>(std::max(shown - 1, 0)) * static_cast<float>(theme_constant("line_spacing"));
    float top = 0.0f;
    if (_v_align == VerticalAlignment::CENTER) {
        // Text taller than the control gets a negative top and sticks out at both ends: (40 - 68)
        // * 0.5 gives -14. Flooring keeps the block on whole pixels.
        top = std::floor((size().y - block) * 0.5f);
    } else if (_v_align == VerticalAlignment::BOTTOM) {
        top = size().y - block;
    }
    auto x_for = [&](float line_width) {
        if (_h_align == HorizontalAlignment::CENTER) {
            return std::round((size().x - line_width) * 0.5f);
        }
        if (_h_align == HorizontalAlignment::RIGHT) {
            return size().x - line_width;
        }
        return 0.0f;
    };
    if (_bold_markup) {
        auto bold = bold_font();
        // A face without a bold file has no heavier outlines: draw it twice, a pixel apart.
        bool synthetic = bold->face() == font->face();
        auto lines = rich_lines();
        for (int i = 0; i < shown && i < static_cast<int>(lines.size()); ++i) {
            const RichLine& line = lines[static_cast<std::size_t>(i)];
            float x = x_for(line.width);
            float baseline = top + static_cast<float>(i) * step + font->ascent();
            for (const Piece& piece : line.pieces) {
                const auto& f = piece.bold ? bold : font;
                canvas.draw_string(f, {std::round(x + piece.x), std::round(baseline)}, piece.text, color);
                if (piece.bold && synthetic) {
                    canvas.draw_string(f, {std::round(x + piece.x) + 1.0f, std::round(baseline)}, piece.text, color);
                }
            }
        }
        return;
    }
    auto layout = plain_layout();
    // With no shown line there is no last one, and the index shown - 1 below would be out of
    // range.
    if (!layout || shown == 0) {
        return;
    }
    auto lines = shown_lines();
    const TextLine& last = layout->lines()[static_cast<std::size_t>(shown - 1)];
    // The last line differs from its layout text only when it was cut, so comparing the two tells
    // whether it has to be drawn separately.
    bool last_changed = _overrun == TextOverrun::ELLIPSIS &&
                        lines.back() != strip_trailing_spaces(layout->text().substr(last.begin, last.end - last.begin));
    int from_layout = last_changed ? shown - 1 : shown;
    // Whole lines come from the layout itself, one per line so each can be aligned in this control's width.
    for (int i = 0; i < from_layout; ++i) {
        const TextLine& line = layout->lines()[static_cast<std::size_t>(i)];
        float baseline = top + static_cast<float>(i) * step + font->ascent();
        auto one = font->layout(layout->text().substr(line.begin, line.end - line.begin), 0.0f, _tab_stop);
        // Layouts are placed by their top edge, unlike draw_string above, so the ascent is taken
        // off again after the baseline is worked out.
        canvas.draw_layout(*one, {x_for(line.width), std::round(baseline - font->ascent())}, color);
    }
    if (last_changed) {
        auto one = font->layout(lines.back(), 0.0f, _tab_stop);
        float baseline = top + static_cast<float>(shown - 1) * step + font->ascent();
        // The cut line has a width of its own, so it is aligned by its new layout and not by the
        // old line's width.
        canvas.draw_layout(*one, {x_for(one->size().x), std::round(baseline - font->ascent())}, color);
    }
}

}  // namespace quennor::engine
