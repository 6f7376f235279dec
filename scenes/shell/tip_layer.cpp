/*
 * Shows queued tips one at a time, as a note that points at its subject or docks in the free room.
 * enqueue() adds an entry, and advance() both takes the next one and keeps the current one placed:
 * it asks the place callback for a spot, lays out when the spot has changed and moves the entry
 * animation on. A note that loses its spot goes back to the front of the queue and waits there.
 * _current is set while a note is up, and dismiss() ends it and lets the next one in.
 */
#include "scenes/shell/tip_layer.h"

#include <algorithm>

#include "core/data/game_data.h"
#include "core/tips/tip_data.h"
#include "core/tips/tip_database.h"
#include "core/tips/tip_text.h"
#include "engine/control.h"
#include "engine/scene_tree.h"
#include "engine/window.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/ui_theme.h"
#include "scenes/shell/tip_note.h"
#include "scenes/shell/tip_placement.h"

namespace quennor {

using engine::Rect2;
using engine::Vec2;

namespace {

constexpr float LAYER_TOLERANCE = 0.01f;

float layer_note_number(const char* key) { return static_cast<float>(kit::number(std::string("tip_note/") + key)); }

Vec2 grown_by(Vec2 size, float by) { return {size.x + by, size.y + by}; }

}  // namespace

TipLayer::TipLayer() : engine::CanvasLayer(LAYER, "TipLayer") {
    _root = make_child<engine::Control>("Root");
    _root->set_theme(UiTheme::build());
    _root->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    _root->set_mouse_filter(engine::PointerFilter::IGNORE);
    _root->set_focus_mode(engine::FocusMode::NONE);
    _leader = _root->make_child<TipLeader>();
    _note = _root->make_child<TipNote>();
    _note->hide();
    _note->got_it.connect(*this, [this] { dismiss(); });
    _note->how_to_play.connect(*this, [this] {
        if (_current) how_to_play_requested.emit(_current->id);
    });
    _root->resized.connect(*this, [this] {
        if (_current && _last_spot) lay_out(*_last_spot);
    });
    // Until another callback is set, an empty spot makes notes dock; nullopt here would hold the
    // queue for good.
    place = [](const Json&) { return std::optional<TipSpot>(TipSpot{}); };
}

TipLayer::~TipLayer() = default;

void TipLayer::setup(std::shared_ptr<const GameData> data) { _data = std::move(data); }

void TipLayer::enqueue(const std::string& id, const Json& subject) {
    if (!_data || !_data->tips || !_data->tips->has_tip(id)) return;
    _queue.push_back(Entry{id, subject, false});
    advance(0.0);
}

bool TipLayer::dismiss() {
    if (!_current) return false;
    // Copied because _current is cleared before the signal goes out; a handler thus finds no note
    // showing and may enqueue the next.
    std::string id = _current->id;
    hide_note();
    _current.reset();
    dismissed.emit(id);
    advance(0.0);
    return true;
}

// Unlike dismiss(), this discards the waiting entries too and emits no signal.
void TipLayer::drop_all() {
    _queue.clear();
    hide_note();
    _current.reset();
}

void TipLayer::hide_note() {
    _note->hide();
    _leader->set_points({});
    _rect = Rect2();
    _shown_ms = 0.0;
    _last_spot.reset();
}

std::string TipLayer::showing() const { return _current ? _current->id : std::string(); }

Json TipLayer::showing_subject() const { return _current ? _current->subject : Json::object(); }

std::int64_t TipLayer::frame_number() const { return tree() ? tree()->frame_count() : 0; }

float TipLayer::entry_progress() const {
    if (!_current) return 0.0f;
    double entry_ms = AccentMaterial::reduced_motion ? 0.0 : layer_note_number("enter_ms");
    if (entry_ms <= 0.0) return 1.0f;
    // 50 ms into an entry of 200 gives 0.25; past the end it stays at 1.
    return static_cast<float>(std::clamp(_shown_ms / entry_ms, 0.0, 1.0));
}

void TipLayer::apply_progress() {
    _note->set_progress(entry_progress());
    engine::Color look = _leader->modulate();
    // Read after set_progress(), so that the leader follows the alpha the note has now.
    look.a = _note->modulate().a;
    _leader->set_modulate(look);
}

void TipLayer::advance(double ms) {
    if (!_current) {
        if (_queue.empty()) return;
        // The front entry blocks those behind it: while the gate holds or it has no spot, no other
        // is tried.
        if (gate && gate()) return;
        std::optional<TipSpot> spot = place ? place(_queue.front().subject) : std::nullopt;
        if (!spot) return;
        _current = std::move(_queue.front());
        _queue.erase(_queue.begin());
        _shown_ms = 0.0;
        _last_spot.reset();
        lay_out(*spot);
        _note->show();
        apply_progress();
        _frame_shown = frame_number();
        // An entry put back in the queue keeps this flag, so shown is emitted once per entry even
        // if its note comes and goes.
        if (!_current->announced) {
            _current->announced = true;
            shown.emit(_current->id);
        }
        return;
    }
    std::optional<TipSpot> spot = place ? place(_current->subject) : std::nullopt;
    if (!spot) {
        _queue.insert(_queue.begin(), std::move(*_current));
        _current.reset();
        hide_note();
        return;
    }
    if (!_last_spot || *_last_spot != *spot) lay_out(*spot);
    _shown_ms += ms;
    apply_progress();
}

Rect2 TipLayer::canvas() const {
    Rect2 rect = _root->rect();
    if (rect.has_area()) return rect;
    if (tree() && tree()->window()) return {Vec2{0, 0}, tree()->canvas_size()};
    return rect;
}

void TipLayer::lay_out(const TipSpot& spot) {
    // The resize handler passes *_last_spot itself, so this can be a self-assignment, which leaves
    // the value as it was.
    _last_spot = spot;
    const TipData* tip = _data && _data->tips ? _data->tips->get_tip(_current->id) : nullptr;
    if (!tip) return;
    const Json* values = _current->subject.is_object() && _current->subject.contains("values")
                             ? &_current->subject["values"]
                             : nullptr;
    std::string rule = TipText::render(tip->text, TipText::touch(),
                                       values && values->is_object() ? *values : Json::object());
    const std::string& title = tip->title;

    Rect2 area = canvas();
    float margin = kit::top_level("screen_margin");
    float room = area.size.x - 2 * margin;
    float narrow_width = std::min(_note->fit_width(rule), room);
    float wide_width = std::min(_note->fit_wide_width(title, rule), room);
    Vec2 narrow = _note->present(title, rule, narrow_width, false);
    std::optional<Vec2> wide;
    // Presenting also serves to measure, and leaves the note in the last form tried; the form
    // chosen in the end may have to be presented again below.
    if (wide_width >= narrow_width) wide = _note->present(title, rule, wide_width, true);

    std::vector<Rect2> avoid = spot.avoid;
    if (spot.keep) avoid.insert(avoid.end(), spot.keep->begin(), spot.keep->end());
    float overhang = _note->pin_overhang();

    bool chosen_wide = false;
    Rect2 rect;
    std::vector<Vec2> line;
    if (spot.subject.has_area()) {
        std::vector<Rect2> beside_list = avoid;
        if (spot.neighbours) beside_list.insert(beside_list.end(), spot.neighbours->begin(), spot.neighbours->end());
        // The box includes room for the pin at the top and left. A note of 200 by 80 with an
        // overhang of 10 asks for 210 by 90, and a box found at (50, 40) puts the note at (60,
        // 50).
        Rect2 box = TipPlacement::beside(grown_by(narrow, overhang), spot.subject, beside_list, area, margin, margin);
        Vec2 size = narrow;
        if (!box.has_area() && wide) {
            box = TipPlacement::beside(grown_by(*wide, overhang), spot.subject, beside_list, area, margin,
                                       layer_note_number("wide_gap"));
            size = *wide;
            chosen_wide = box.has_area();
        }
        if (box.has_area()) {
            rect = {box.position + Vec2{overhang, overhang}, size};
            line = TipPlacement::leader(rect, spot.subject);
        }
    }
    if (!rect.has_area()) {
        chosen_wide = false;
        std::vector<Rect2> clearance;
        clearance.reserve(avoid.size());
        // docked_at() gets the bare note size, so the pin's room is added to the obstacles
        // instead.
        for (const Rect2& r : avoid) clearance.push_back(r.grown(overhang));
        float docked_margin = layer_note_number("docked_margin");
        float top_line = area.position.y + docked_margin;
        float bottom_line = area.end().y - margin;
        struct Try {
            float line;
            bool wide;
        };
        std::vector<Try> tries = {{top_line, false}, {top_line, true}, {bottom_line, true}, {bottom_line, false}};
        if (spot.keep && !spot.keep->empty()) {
            float lowest = area.position.y;
            for (const Rect2& r : *spot.keep) lowest = std::max(lowest, r.end().y);
            tries.push_back({lowest + margin, false});
            tries.push_back({lowest + margin, true});
        }
        float middle = area.center().y;
        for (const Try& t : tries) {
            if (t.wide && !wide) continue;
            Vec2 size = t.wide ? *wide : narrow;
            float top = t.line > middle ? t.line - size.y : t.line;
            // A try on the bottom line ends right at the limit, where float rounding could
            // otherwise reject it.
            if (top < area.position.y + margin - LAYER_TOLERANCE ||
                top + size.y > area.end().y - margin + LAYER_TOLERANCE) {
                continue;
            }
            Rect2 found = TipPlacement::docked_at(size, top, area, clearance, margin);
            if (found.has_area()) {
                rect = found;
                chosen_wide = t.wide;
                break;
            }
        }
        if (!rect.has_area()) rect = TipPlacement::docked(narrow, area, docked_margin, clearance, margin);
        line.clear();
    }
    if (chosen_wide != _note->is_wide()) {
        _note->present(title, rule, chosen_wide ? wide_width : narrow_width, chosen_wide);
    }
    _rect = rect;
    _note->set_position(rect.position);
    _leader->set_points(line);
}

// Searches the tree for a visible control that takes the pointer at this point. Hidden layers and
// items are skipped with their children, and so is this layer with its own note; a control that
// ignores the pointer still has its children searched.
bool TipLayer::control_under(Vec2 point) const {
    const engine::Node* start = tree() ? tree()->root() : nullptr;
    if (!start) return false;
    std::vector<const engine::Node*> stack{start};
    while (!stack.empty()) {
        const engine::Node* node = stack.back();
        stack.pop_back();
        if (node == this) continue;
        if (const auto* layer = dynamic_cast<const engine::CanvasLayer*>(node); layer && !layer->is_visible()) {
            continue;
        }
        if (const auto* item = dynamic_cast<const engine::CanvasNode*>(node)) {
            if (!item->is_visible()) continue;
            const auto* control = dynamic_cast<const engine::Control*>(node);
            if (control && control->pointer_filter() != engine::PointerFilter::IGNORE &&
                control->global_rect().has_point(point)) {
                return true;
            }
        }
        // Children pushed in reverse so that they are visited in child order.
        for (int i = node->child_count() - 1; i >= 0; --i) stack.push_back(node->child(i));
    }
    return false;
}

// True only when the press closed the note. A press on the note or its pin, in the frame the note
// appeared, or on another control leaves it up; empty desk counts as free even with a control
// under it.
bool TipLayer::press_at(Vec2 point) {
    if (!_current) return false;
    float overhang = _note->pin_overhang();
    Rect2 hit{_rect.position - Vec2{overhang, overhang}, _rect.size + Vec2{overhang, overhang}};
    if (hit.has_point(point)) return false;
    if (frame_number() == _frame_shown) return false;
    bool on_desk = desk && desk(point);
    if (!on_desk && control_under(point)) return false;
    return dismiss();
}

}  // namespace quennor
