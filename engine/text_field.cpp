/*
 * Edits a UTF-8 string through a caret and an optional anchor, both held as byte offsets on code
 * point boundaries, while the public interface counts code points. Input handlers turn keys, typed
 * text and pointer positions into caret moves, insertions and erasures. After the text changes,
 * edited() restarts the blink, scrolls to the caret and emits caret_changed; edits by the user
 * then emit text_changed. Geometry asks for the layout again at each call, so no copy of it can go
 * stale here. A child canvas draws text, selection and caret, and scrolling moves that child.
 */
#include "engine/text_field.h"

#include <algorithm>
#include <cmath>

#include "engine/clipboard.h"
#include "engine/font.h"
#include "engine/input_event.h"
#include "engine/input_map.h"
#include "engine/scene_tree.h"
#include "engine/text_layout.h"
#include "engine/text_metrics.h"
#include "engine/window.h"

namespace quennor::engine {

namespace {

// Steps over one code point: one byte, then the continuation bytes (10xxxxxx) after it. In "aé"
// (61 c3 a9), offset 1 gives 3. At or past the end it stays at the size, so callers need no check
// of their own.
std::size_t next_boundary(std::string_view text, std::size_t at) {
    if (at >= text.size()) {
        return text.size();
    }
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80) {
        ++at;
    }
    return at;
}

// Mirror of next_boundary: goes back until a byte that is no continuation byte. In "aé", offset 3
// passes a9 and stops at 1; offset 0 stays 0.
std::size_t previous_boundary(std::string_view text, std::size_t at) {
    if (at == 0) {
        return 0;
    }
    --at;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80) {
        --at;
    }
    return at;
}

// Counts the bytes that start a code point, so "aé" is 2 although it takes three bytes. Base
// letters and combining marks count separately.
int count_code_points(std::string_view text) {
    int count = 0;
    for (char c : text) {
        count += (static_cast<unsigned char>(c) & 0xc0) != 0x80 ? 1 : 0;
    }
    return count;
}

// The longest head of text with at most limit code points.
std::string_view head(std::string_view text, int limit) {
    std::size_t at = 0;
    for (int i = 0; i < limit && at < text.size(); ++i) {
        at = next_boundary(text, at);
    }
    return text.substr(0, at);
}

}  // namespace

// Draws the text, selection and caret in the content area, clipped by the field.
class TextField::TextCanvas final : public CanvasNode {
public:
    // Keeps a reference to the field, whose private draw_text does the work in this node's own
    // space.
    explicit TextCanvas(TextField& field) : CanvasNode("_text"), _field(field) {}

protected:
    void draw(Canvas& canvas) override { _field.draw_text(canvas); }

private:
    TextField& _field;
};

TextField::TextField(bool multiline, std::string name) : Control(std::move(name)), _multiline(multiline) {
    set_focus_mode(FocusMode::ALL);
    set_clip_contents(true);
    // Ownership passes to the node tree; _canvas is a plain pointer for later moves and redraws.
    _canvas = add(std::make_unique<TextCanvas>(*this));
}

// Setters ------------------------------------------------------------------------------------------------

void TextField::set_text(std::string text) {
    // A single-line field has no second line to show, so line feeds become spaces. That keeps the
    // length as it was.
    if (!_multiline) {
        std::replace(text.begin(), text.end(), '\n', ' ');
    }
    if (_max_length > 0) {
        text = std::string(head(text, _max_length));
    }
    _text = std::move(text);
    // The old caret and anchor are offsets into the replaced text and could lie past its end or
    // inside a code point, so both are set anew before edited() measures anything.
    _caret = _text.size();
    _anchor.reset();
    _scroll = {};
    edited();
}

void TextField::set_placeholder(std::string text) {
    _placeholder = std::move(text);
    _canvas->redraw();
}

// Negative limits become 0, which means none. Text that is already within the limit keeps its
// caret and selection; longer text goes through set_text, which cuts it and moves the caret to the
// end.
void TextField::set_max_length(int code_points) {
    _max_length = std::max(code_points, 0);
    if (_max_length > 0 && count_code_points(_text) > _max_length) {
        set_text(_text);
    }
}

void TextField::set_editable(bool editable) {
    _editable = editable;
    redraw();
    _canvas->redraw();
}

int TextField::length() const {
    return count_code_points(_text);
}

// Turns a code point index into a byte offset. Negative indices give 0 and indices past the end
// give the text's size, so a caller may pass any int.
std::size_t TextField::byte_of(int code_point) const {
    return head(_text, std::max(code_point, 0)).size();
}

int TextField::caret() const {
    return count_code_points(std::string_view(_text).substr(0, _caret));
}

void TextField::set_caret(int code_point) {
    move_caret(byte_of(code_point), false);
}

// The two ends may come in either order: the anchor takes the smaller and the caret the larger.
// Equal ends leave an anchor on the caret, which has_selection() reports as no selection.
void TextField::select(int from, int to) {
    _anchor = byte_of(std::min(from, to));
    _caret = byte_of(std::max(from, to));
    restart_blink();
    caret_changed.emit();
}

// Puts the caret at the end without scrolling there, so the visible part of the text stays in
// place.
void TextField::select_all() {
    _anchor = 0;
    _caret = _text.size();
    restart_blink();
    caret_changed.emit();
}

void TextField::deselect() {
    _anchor.reset();
    _canvas->redraw();
}

std::string TextField::selected_text() const {
    if (!has_selection()) {
        return {};
    }
    // The caret may be on either side of the anchor, as after shift and the left arrow, so the
    // range is put in order first.
    std::size_t a = std::min(*_anchor, _caret);
    std::size_t b = std::max(*_anchor, _caret);
    return _text.substr(a, b - a);
}

// Removes the selected bytes and leaves the caret where they began. It emits nothing and does not
// scroll: callers go on to edited() and text_changed, so that replacing a selection reports a
// single change.
void TextField::erase_selection() {
    if (!has_selection()) {
        _anchor.reset();
        return;
    }
    std::size_t a = std::min(*_anchor, _caret);
    std::size_t b = std::max(*_anchor, _caret);
    _text.erase(a, b - a);
    _caret = a;
    _anchor.reset();
}

void TextField::insert_text_at_caret(std::string_view typed) {
    std::string piece(typed);
    if (!_multiline) {
        std::replace(piece.begin(), piece.end(), '\n', ' ');
    }
    // Carriage returns are dropped in both kinds of field, so pasted CR LF line ends become plain
    // line feeds, or one space each in a single-line field.
    std::erase(piece, '\r');
    // Must be read before erase_selection() clears the anchor; it tells below whether anything was
    // removed.
    bool had_selection = has_selection();
    erase_selection();
    if (_max_length > 0) {
        // Counted after the selection is gone, so replaced text makes room for the new. With a
        // limit of 5 and two of "abcde" selected, room is 5 - 3 = 2 and a longer piece is cut to
        // two code points.
        int room = _max_length - count_code_points(_text);
        piece = std::string(head(piece, std::max(room, 0)));
    }
    // An empty piece with a selection is still an edit, since the selection was erased. With
    // neither, nothing changed and no signal goes out.
    if (piece.empty() && !had_selection) {
        return;
    }
    _text.insert(_caret, piece);
    _caret += piece.size();
    edited();
    text_changed.emit(_text);
}

// Common end of each change to the text. The caret and _text must already agree, because scrolling
// measures the text up to the caret.
void TextField::edited() {
    restart_blink();
    scroll_to_caret();
    update_minimum_size();
    caret_changed.emit();
}

// With extend, the first move drops the anchor at the old caret and later moves keep it, so the
// selection grows from where it started. Without extend the selection ends. The offset is capped
// at the text's size, but the caller must give a code point boundary.
void TextField::move_caret(std::size_t byte, bool extend) {
    if (extend) {
        if (!_anchor) {
            _anchor = _caret;
        }
    } else {
        _anchor.reset();
    }
    _caret = std::min(byte, _text.size());
    restart_blink();
    scroll_to_caret();
    caret_changed.emit();
}

// Starts a full shown phase, so the caret stays visible while the user types or moves it. An
// unfocused field keeps it hidden.
void TextField::restart_blink() {
    _blink = 0.0;
    _caret_shown = has_focus();
    _canvas->redraw();
}

// Geometry -----------------------------------------------------------------------------------------------

Rect2 TextField::content_rect() const {
    auto box = theme_stylebox("normal");
    Rect2 whole({}, size());
    return box ? box->content_rect(whole) : whole;
}

// Null without a font, which callers check. A width of 0 means no wrapping; a multi-line field
// passes at least 1, since a content area narrowed to nothing would otherwise turn wrapping off.
std::shared_ptr<const TextLayout> TextField::layout() const {
    auto font = sized_font();
    if (!font) {
        return nullptr;
    }
    return font->layout(_text, _multiline ? std::max(content_rect().size.x, 1.0f) : 0.0f);
}

// Distance from one line's top to the next. Line spacing counts in multi-line fields alone, so a
// single-line field's step is the font's height.
float TextField::line_step() const {
    auto font = sized_font();
    return (font ? font->height() : 0.0f) + (_multiline ? static_cast<float>(theme_constant("line_spacing")) : 0.0f);
}

int TextField::line_of(std::size_t byte) const {
    auto l = layout();
    if (!l || l->line_count() == 0) {
        return 0;
    }
    const auto& lines = l->lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A caret at a wrapped line's end belongs to the next line, unless a line feed ends this one.
        bool last = i + 1 == lines.size();
        bool ends_here = byte < lines[i].end || (byte == lines[i].end && (last || lines[i + 1].begin > lines[i].end));
        if (byte >= lines[i].begin && ends_here) {
            return static_cast<int>(i);
        }
    }
    return l->line_count() - 1;
}

float TextField::x_of(std::size_t byte) const {
    auto l = layout();
    auto font = sized_font();
    if (!l || !font || l->line_count() == 0) {
        return 0.0f;
    }
    const TextLine& line = l->lines()[static_cast<std::size_t>(line_of(byte))];
    // Keeps byte - from from wrapping round below zero if the offset lies before the line's
    // beginning.
    std::size_t from = std::min(line.begin, byte);
    return text_metrics::advance_width(*font, std::string_view(_text).substr(from, byte - from));
}

Vec2 TextField::caret_position() const {
    Rect2 content = content_rect();
    return content.position - _scroll + Vec2{x_of(_caret), static_cast<float>(line_of(_caret)) * line_step()};
}

// Takes a point in text space, from the top-left of the unscrolled text, so callers add _scroll
// first. Points above or below the text fall on the first or last line.
std::size_t TextField::byte_at(Vec2 point) const {
    auto l = layout();
    auto font = sized_font();
    if (!l || !font || l->line_count() == 0) {
        return 0;
    }
    float step = line_step();
    int index = step > 0.0f ? static_cast<int>(std::floor(point.y / step)) : 0;
    index = std::clamp(index, 0, l->line_count() - 1);
    const TextLine& line = l->lines()[static_cast<std::size_t>(index)];
    // The boundary nearest the point: walk the line's code points.
    std::size_t best = line.begin;
    float best_distance = std::fabs(point.x);
    for (std::size_t at = line.begin; at < line.end;) {
        at = next_boundary(_text, at);
        float x = text_metrics::advance_width(*font, std::string_view(_text).substr(line.begin, at - line.begin));
        float distance = std::fabs(point.x - x);
        // On equal distances the earlier boundary stays. With letters 10 wide, x = 14 is 4 from
        // the boundary at 10 and 6 from the one at 20, so the caret goes to 10.
        if (distance < best_distance) {
            best = at;
            best_distance = distance;
        }
    }
    // A wrapped line's last boundary is the next line's first: stay on this line before its trailing space.
    bool wrapped = static_cast<std::size_t>(index + 1) < l->lines().size() &&
                   l->lines()[static_cast<std::size_t>(index + 1)].begin == line.end;
    // The line's end would make line_of() place the caret on the next line, away from the pointer,
    // hence the step back by one code point.
    if (wrapped && best == line.end && best > line.begin) {
        best = previous_boundary(_text, best);
    }
    return best;
}

void TextField::scroll_to_caret() {
    Rect2 content = content_rect();
    float x = x_of(_caret);
    float y = static_cast<float>(line_of(_caret)) * line_step();
    // The least scroll that shows the caret, and never more than the text needs: a field that grew, or text
    // that got shorter, shows from the start again.
    if (!_multiline) {
        // With a content width of 100, a caret at 130 and no scroll, the scroll becomes 30 and the
        // caret sits at the right edge. A caret left of the view brings the scroll back to its own
        // x.
        if (x - _scroll.x > content.size.x) {
            _scroll.x = x - content.size.x;
        } else if (x < _scroll.x) {
            _scroll.x = x;
        }
        auto font = sized_font();
        float text_width = font ? text_metrics::advance_width(*font, _text) : 0.0f;
        _scroll.x = std::clamp(_scroll.x, 0.0f, std::max(text_width - content.size.x, 0.0f));
        // The clamp above may have pulled the scroll back too far for the caret, so the caret's
        // need is applied again after it.
        _scroll.x = std::max(_scroll.x, x - content.size.x);
    } else {
        auto font = sized_font();
        float h = font ? font->height() : 0.0f;
        // The whole line must fit, so the caret's bottom, y + h, is tested against the lower edge
        // and its top against the upper one.
        if (y + h - _scroll.y > content.size.y) {
            _scroll.y = y + h - content.size.y;
        } else if (y < _scroll.y) {
            _scroll.y = y;
        }
        auto l = layout();
        int lines = l ? std::max(l->line_count(), 1) : 1;
        // The last line adds the font's height without line spacing: three lines of height 20 and
        // step 24 take 2 * 24 + 20 = 68.
        float text_height = static_cast<float>(lines - 1) * line_step() + h;
        _scroll.y = std::clamp(_scroll.y, 0.0f, std::max(text_height - content.size.y, 0.0f));
        _scroll.y = std::max(_scroll.y, y + h - content.size.y);
    }
    _scroll = {std::max(_scroll.x, 0.0f), std::max(_scroll.y, 0.0f)};
    // Scrolling moves the canvas node, by whole pixels, while _scroll itself keeps its fraction.
    _canvas->set_position(content.position - Vec2{std::round(_scroll.x), std::round(_scroll.y)});
    _canvas->redraw();
}

// One line of text plus the box's margins, with no width asked for the text: a long text scrolls
// or wraps instead of widening the field.
Vec2 TextField::content_minimum_size() const {
    auto font = sized_font();
    auto box = theme_stylebox("normal");
    Vec2 margins = box ? box->minimum_size() : Vec2{};
    return Vec2{0.0f, std::ceil(font ? font->height() : 0.0f)} + margins;
}

void TextField::on_resized() {
    // The frame is drawn to the field's size.
    redraw();
    scroll_to_caret();
}

// Input --------------------------------------------------------------------------------------------------

void TextField::gui_input(InputEvent& event) {
    switch (event.type()) {
        case InputEvent::Type::MOUSE_BUTTON: {
            const auto& b = static_cast<const MouseButtonEvent&>(event);
            if (b.button != MouseButton::LEFT) {
                return;
            }
            accept_event(event);
            if (b.pressed) {
                // From the field's space into text space: the margin comes off and the scroll is
                // added, as byte_at() expects.
                Vec2 local = to_local(b.position) - content_rect().position + _scroll;
                move_caret(byte_at(local), false);
                // Anchor and caret start equal, which is no selection yet; a drag then moves the
                // caret away from the anchor.
                _anchor = _caret;
                _selecting_by_pointer = true;
            } else {
                _selecting_by_pointer = false;
                // A click without a drag selects nothing, so its anchor is dropped.
                if (_anchor && *_anchor == _caret) {
                    _anchor.reset();
                }
            }
            return;
        }
        case InputEvent::Type::MOUSE_MOTION: {
            if (_selecting_by_pointer) {
                accept_event(event);
                Vec2 local = to_local(event.pointer_position()) - content_rect().position + _scroll;
                std::optional<std::size_t> anchor = _anchor;
                move_caret(byte_at(local), true);
                if (anchor) {
                    _anchor = anchor;
                }
            }
            return;
        }
        case InputEvent::Type::TEXT: {
            if (_editable) {
                accept_event(event);
                insert_text_at_caret(static_cast<const TextEvent&>(event).text);
            }
            return;
        }
        case InputEvent::Type::KEY:
            break;
        default:
            return;
    }
    const auto& key = static_cast<const KeyEvent&>(event);
    if (!key.pressed) {
        return;
    }
    // Ctrl and the meta key both count, so shortcuts work with either.
    bool command = key.ctrl || key.meta;
    auto take = [&] { accept_event(event); };
    if (command && key.keycode == keys::A) {
        take();
        select_all();
    } else if (command && (key.keycode == keys::C || key.keycode == keys::X)) {
        take();
        // The shortcut is accepted even without a selection, but then the clipboard keeps its
        // content. Cutting in a read-only field copies and leaves the text alone.
        if (has_selection()) {
            clipboard::set_text(selected_text());
            if (key.keycode == keys::X && _editable) {
                erase_selection();
                edited();
                text_changed.emit(_text);
            }
        }
    } else if (command && key.keycode == keys::V) {
        take();
        if (_editable && clipboard::has_text()) {
            insert_text_at_caret(clipboard::text());
        }
    } else if (key.keycode == keys::LEFT || key.keycode == keys::RIGHT) {
        take();
        bool left = key.keycode == keys::LEFT;
        // Without shift, an arrow first collapses the selection to its edge on that side: with 2
        // to 5 selected, left goes to 2 and right to 5, wherever the caret was.
        if (has_selection() && !key.shift) {
            std::size_t a = std::min(*_anchor, _caret);
            std::size_t b = std::max(*_anchor, _caret);
            move_caret(left ? a : b, false);
        } else {
            move_caret(left ? previous_boundary(_text, _caret) : next_boundary(_text, _caret), key.shift);
        }
    } else if (key.keycode == keys::HOME || key.keycode == keys::END) {
        take();
        std::size_t to = key.keycode == keys::HOME ? 0 : _text.size();
        // Home and End work on the caret's line in a multi-line field; with ctrl or meta they go
        // to the ends of the whole text.
        if (_multiline && !command) {
            auto l = layout();
            if (l && l->line_count() > 0) {
                const TextLine& line = l->lines()[static_cast<std::size_t>(line_of(_caret))];
                to = key.keycode == keys::HOME ? line.begin : line.end;
            }
        }
        move_caret(to, key.shift);
    } else if (_multiline && (key.keycode == keys::UP || key.keycode == keys::DOWN)) {
        auto l = layout();
        int line = line_of(_caret);
        int target = line + (key.keycode == keys::UP ? -1 : 1);
        // At the first or last line the key is not accepted and the caret stays.
        if (l && target >= 0 && target < l->line_count()) {
            take();
            move_caret(byte_at({x_of(_caret), (static_cast<float>(target) + 0.5f) * line_step()}), key.shift);
        }
    } else if (key.keycode == keys::BACKSPACE || key.keycode == keys::DELETE) {
        take();
        if (!_editable) {
            return;
        }
        if (!has_selection()) {
            std::size_t other =
                key.keycode == keys::BACKSPACE ? previous_boundary(_text, _caret) : next_boundary(_text, _caret);
            if (other == _caret) {
                return;
            }
            // Makes the neighbouring code point the selection, so that one erase path serves both
            // cases. At the text's start or end there is no neighbour and the return above leaves
            // everything untouched.
            _anchor = other;
        }
        erase_selection();
        edited();
        text_changed.emit(_text);
    } else if (key.keycode == keys::ENTER || key.keycode == keys::KP_ENTER) {
        take();
        if (_multiline) {
            if (_editable) {
                insert_text_at_caret("\n");
            }
        } else {
            text_submitted.emit(_text);
        }
    }
}

void TextField::on_focus_enter() {
    Control::on_focus_enter();
    // Processing drives the blink and is on between focus enter and focus exit.
    set_processing(true);
    restart_blink();
    set_typing(true);
}

void TextField::on_focus_exit() {
    Control::on_focus_exit();
    set_processing(false);
    _selecting_by_pointer = false;
    _caret_shown = false;
    _canvas->redraw();
    set_typing(false);
}

void TextField::notification(Notification what) {
    Control::notification(what);
    // A focused field taken out of the tree gets no focus exit.
    if (what == Notification::EXIT_TREE) {
        set_typing(false);
    }
}

void TextField::set_typing(bool on) {
    // Lets focus exit and leaving the tree both switch typing off while the window hears of each
    // change once.
    if (_typing == on) {
        return;
    }
    _typing = on;
    if (SceneTree* t = tree(); t != nullptr && t->window() != nullptr) {
        t->window()->set_text_input(on);
    }
}

void TextField::on_pointer_capture_lost() {
    Control::on_pointer_capture_lost();
    _selecting_by_pointer = false;
}

void TextField::process(double delta_seconds) {
    if (!has_focus()) {
        return;
    }
    _blink += delta_seconds;
    if (_blink >= CARET_BLINK_SECONDS) {
        // Keeps the time past the switch, so the rhythm does not drift: 0.70 seconds leaves 0.05.
        // A long frame still flips the caret once.
        _blink = std::fmod(_blink, CARET_BLINK_SECONDS);
        _caret_shown = !_caret_shown;
        _canvas->redraw();
    }
}

// Drawing ------------------------------------------------------------------------------------------------

void TextField::draw(Canvas& canvas) {
    Rect2 whole({}, size());
    auto box = _editable ? theme_stylebox("normal") : theme_stylebox("read_only");
    if (!box) {
        box = theme_stylebox("normal");
    }
    if (box) {
        box->draw(canvas, whole);
    }
    draw_focus_ring(canvas);
    Rect2 content = content_rect();
    // The canvas follows the content area here too, so a changed box or size is taken up at the
    // next draw.
    _canvas->set_size(content.size);
    _canvas->set_position(content.position - Vec2{std::round(_scroll.x), std::round(_scroll.y)});
}

void TextField::draw_text(Canvas& canvas) {
    auto font = sized_font();
    if (!font) {
        return;
    }
    // Coordinates below start at the text's own top-left; scroll and margins are already in the
    // canvas node's position.
    float step = line_step();
    if (_text.empty()) {
        if (!_placeholder.empty()) {
            float width = _multiline ? std::max(content_rect().size.x, 1.0f) : 0.0f;
            auto hint = font->layout(_placeholder, width);
            // The last argument is the gap between lines: the step less the font's height, which
            // is 0 in a single-line field.
            canvas.draw_layout(*hint, {}, theme_color("font_placeholder_color"), HorizontalAlignment::LEFT, -1,
                               step - font->height());
        }
    } else {
        auto l = layout();
        // Drawn before the text, so that the letters lie over the selection colour.
        if (has_selection()) {
            std::size_t a = std::min(*_anchor, _caret);
            std::size_t b = std::max(*_anchor, _caret);
            for (std::size_t i = 0; i < l->lines().size(); ++i) {
                const TextLine& line = l->lines()[i];
                std::size_t from = std::max(a, line.begin);
                std::size_t to = std::min(b, line.end);
                // Skips lines outside the selection, and also empty lines within it, which get no
                // band.
                if (from >= to) {
                    continue;
                }
                std::string_view text(_text);
                float x0 = text_metrics::advance_width(*font, text.substr(line.begin, from - line.begin));
                float x1 = text_metrics::advance_width(*font, text.substr(line.begin, to - line.begin));
                canvas.draw_rect({x0, static_cast<float>(i) * step, x1 - x0, font->height()},
                                 theme_color("selection_color"));
            }
        }
        Color color = _editable ? theme_color("font_color") : theme_color("font_readonly_color");
        canvas.draw_layout(*l, {}, color, HorizontalAlignment::LEFT, -1, step - font->height());
    }
    if (_caret_shown && has_focus()) {
        float x = std::round(x_of(_caret));
        float y = static_cast<float>(line_of(_caret)) * step;
        // A theme value of 0 or less would hide the caret, so it is at least one pixel wide.
        auto width = static_cast<float>(std::max(theme_constant("caret_width"), 1));
        canvas.draw_rect({x, y, width, font->height()}, theme_color("caret_color"));
    }
}

}  // namespace quennor::engine
