/*
 * Shows queued notices one at a time on a paper slip, driven by elapsed time. announce turns a
 * kind and id into text, queues it and runs advance with 0; process runs advance every frame.
 * advance asks place for a spot, withdraws the notice when there is none, and otherwise ages it
 * until take_next brings on the next. The last usable rectangle stays in _spot, and layout and
 * place_slip fit the slip into it, doing nothing while it is empty or the slip is hidden.
 */
#include "scenes/shell/unlock_notice.h"

#include <algorithm>
#include <cmath>

#include "core/achievements/achievement_data.h"
#include "core/achievements/achievement_database.h"
#include "core/data/game_data.h"
#include "core/data/lore_data.h"
#include "core/data/lore_database.h"
#include "engine/box_container.h"
#include "engine/label.h"
#include "engine/style_box.h"
#include "platform/format.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_theme.h"
#include "scenes/shell/achievement_seal.h"

namespace quennor {

namespace {

constexpr const char* NOTICE_COMPONENT = "unlock_notice/";

double notice_number(const char* key) { return kit::number(std::string(NOTICE_COMPONENT) + key); }

std::string notice_text(const char* key) {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? tokens->text_at(std::string(NOTICE_COMPONENT) + key) : std::string();
}

}  // namespace

UnlockNotice::UnlockNotice() : engine::CanvasLayer(LAYER, "UnlockNotice") {
    _root = make_child<engine::Control>("Root");
    _root->set_theme(UiTheme::build());
    _root->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    _root->set_mouse_filter(engine::PointerFilter::IGNORE);
    _root->set_focus_mode(engine::FocusMode::NONE);

    _slip = _root->make_child<PaperPanel>(PaperPanel::Kind::SLIP);
    _slip->set_mouse_filter(engine::PointerFilter::IGNORE);
    if (ThemeTokens* tokens = ThemeTokens::shared()) {
        _slip->style()->shadows = tokens->elevation(notice_text("elevation"));
    }
    _row = _slip->make_child<engine::HBoxContainer>("Row");
    _row->set_alignment(engine::BoxAlignment::CENTER);
    _row->set_mouse_filter(engine::PointerFilter::IGNORE);
    _row->add_theme_constant_override("separation", static_cast<int>(notice_number("gap")));
    _seal = _row->make_child<AchievementSeal>(AchievementSeal::State::EARNED,
                                              static_cast<float>(notice_number("seal_size")));
    _seal->ring_inset = static_cast<float>(notice_number("seal_ring_inset"));
    _seal->ring_width = static_cast<float>(notice_number("seal_ring_width"));
    _seal->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    _label = _row->add(UiTheme::make_styled_label("", notice_text("type_style")));
    _label->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    _label->set_mouse_filter(engine::PointerFilter::IGNORE);
    _label->set_autowrap(true);
    _slip->hide();

    // Only a default: the owner may replace place, and an empty function counts as having no spot.
    place = [this] { return top_spot(_root->rect()); };
    _root->resized.connect(*this, [this] { layout(); });
    // The slip's height can change after layout has run, once the text wraps, so it is placed
    // again without measuring the text anew.
    _slip->resized.connect(*this, [this] { place_slip(); });
    set_processing(true);
}

UnlockNotice::~UnlockNotice() = default;

void UnlockNotice::setup(std::shared_ptr<const GameData> data) { _data = std::move(data); }

NoticeSpot UnlockNotice::top_spot(const engine::Rect2& canvas) {
    // The zero height matters: layout and place_slip take it to mean a top edge to hang from, not
    // a band to centre in.
    return NoticeSpot::at(
        engine::Rect2({canvas.position.x, canvas.position.y + PaperPanel::top_margin()}, {canvas.size.x, 0.0f}));
}

NoticeSpot UnlockNotice::after_hold(const engine::Rect2& band) { return NoticeSpot::after(band); }

std::string UnlockNotice::text_for(std::string_view kind, const std::string& id, const GameData* data) {
    if (!data) {
        return "";
    }
    if (kind == ACHIEVEMENT) {
        const AchievementData* achievement = data->achievements ? data->achievements->get_achievement(id) : nullptr;
        return achievement ? achievement->name : std::string();
    }
    if (kind == LORE) {
        const LoreData* entry = data->lore ? data->lore->get_entry(id) : nullptr;
        return entry ? format(LORE_TEXT, entry->title) : std::string();
    }
    return "";
}

void UnlockNotice::announce(std::string_view kind, const std::string& id) {
    std::string text = text_for(kind, id, _data.get());
    if (text.empty()) {
        return;
    }
    // Empty text was turned away above, so an unknown id never takes up a turn. The step of 0 can
    // show the notice at once if a spot is free, without ageing one already up.
    _queue.push_back({std::move(text), kind == ACHIEVEMENT});
    advance(0.0);
}

double UnlockNotice::fade_ms() const { return AccentMaterial::reduced_motion ? 0.0 : notice_number("fade_ms"); }

double UnlockNotice::length_ms() const { return notice_number("shown_ms") + fade_ms(); }

// Fully opaque through the shown time, then a straight line down to 0. With shown_ms 2000 and
// fade_ms 500, 2250 ms elapsed gives 0.5. A fade of 0 returns early, which also avoids dividing by
// it.
float UnlockNotice::alpha() const {
    if (!_current) {
        return 0.0f;
    }
    const double shown = notice_number("shown_ms");
    const double fade = fade_ms();
    if (_elapsed_ms <= shown || fade <= 0.0) {
        return 1.0f;
    }
    return static_cast<float>(std::clamp(1.0 - (_elapsed_ms - shown) / fade, 0.0, 1.0));
}

bool UnlockNotice::is_showing() const { return _current.has_value() && _slip->is_visible(); }

void UnlockNotice::advance(double ms) {
    NoticeSpot spot = place ? place() : NoticeSpot::none();
    // A run of notices lasts while one is up or queued. The hold time belongs to the run, so it
    // starts again from 0 once nothing is left.
    const bool waiting = _current || !_queue.empty();
    if (!waiting) {
        _hold_used_ms = 0.0;
    }
    if (spot.kind == NoticeSpot::Kind::AFTER_HOLD) {
        const double hold_max = notice_number("hold_max_ms");
        // With nothing waiting the hold is neither counted nor spent: a long idle step must not let the
        // next notice skip its wait.
        if (!waiting || _hold_used_ms + ms < hold_max) {
            if (waiting) {
                _hold_used_ms += ms;
            }
            spot = NoticeSpot::none();
        } else {
            // The hold is spent for the rest of this run of notices.
            _hold_used_ms = hold_max;
            spot = NoticeSpot::at(spot.rect);
            if (!_current) {
                ms = 0.0;
            }
        }
    }
    if (spot.is_none()) {
        if (_current) {
            // The interrupted notice goes ahead of those queued after it and its time returns to
            // 0, so it gets its full showing later. The hold already counted is kept.
            _queue.push_front(std::move(*_current));
            _current.reset();
            _elapsed_ms = 0.0;
            _slip->hide();
        }
        _spot.reset();
        return;
    }
    // An empty _spot differs from any rectangle, so the first step after a lost spot sets it
    // again. An unchanged spot skips the text measuring.
    if (_spot != spot.rect) {
        _spot = spot.rect;
        layout();
    }
    if (!_current) {
        if (_queue.empty()) {
            return;
        }
        take_next();
        // The step that brings a notice on does not age it, however long the frame was.
        ms = 0.0;
    }
    _elapsed_ms += ms;
    // A long step passes over several notices, each next one starting with the time left over.
    const double length = length_ms();
    // With a length of 2500, an elapsed 2600 leaves 100 ms for the next notice. When the length is
    // 0 the time never falls below it, so the break limits the loop to one notice a step instead
    // of emptying the queue.
    while (_current && _elapsed_ms >= length) {
        _elapsed_ms -= length;
        take_next();
        if (length <= 0.0) {
            break;
        }
    }
    _slip->set_modulate({1.0f, 1.0f, 1.0f, alpha()});
}

// Leaves _elapsed_ms alone when a notice follows, because advance carries the leftover time over.
// Running out of notices ends the run and clears the hold, so the next run waits again.
void UnlockNotice::take_next() {
    if (_queue.empty()) {
        _current.reset();
        _elapsed_ms = 0.0;
        _hold_used_ms = 0.0;
        _slip->hide();
        return;
    }
    _current = std::move(_queue.front());
    _queue.pop_front();
    _label->set_text(_current->text);
    _seal->set_visible(_current->seal);
    _slip->set_modulate({1.0f, 1.0f, 1.0f, 1.0f});
    // The seal's visibility is set before this and layout comes after: layout returns early on a
    // hidden slip and reserves room for the seal only if it shows.
    _slip->show();
    layout();
}

void UnlockNotice::layout() {
    if (!_spot || !_slip->is_visible()) {
        return;
    }
    const engine::Rect2 spot = *_spot;
    const bool band = spot.size.y > 0.0f;
    const float margin = PaperPanel::top_margin();
    // A band gives its whole width. A top edge gives at most max_width and keeps a margin on both
    // sides: a width of 500 with margins of 20 leaves 460.
    const float room =
        band ? spot.size.x : std::min(static_cast<float>(notice_number("max_width")), spot.size.x - 2.0f * margin);
    float cap = room;
    if (const engine::StyleBox* face = _slip->style().get()) {
        cap -= face->content_margin(engine::Side::LEFT) + face->content_margin(engine::Side::RIGHT);
    }
    if (_seal->is_visible()) {
        cap -= _seal->custom_minimum_size().x + static_cast<float>(notice_number("gap"));
    }
    // The text's width on one line, as the label draws it (its own font, case and tracking).
    _label->set_custom_minimum_size({0.0f, 0.0f});
    _label->set_autowrap(false);
    const float line = _label->combined_minimum_size().x;
    _label->set_autowrap(true);
    // With a cap of 360, a line of 200.3 gets 202 and a line of 400 wraps at 360. The extra pixel
    // and the rounding up keep a text that fits from wrapping, and the floor of 1 guards against a
    // cap at or below zero.
    const float width = std::ceil(std::max(std::min(line + 1.0f, cap), 1.0f));
    _label->set_custom_minimum_size({width, 0.0f});
    _label->set_size({width, 0.0f});
    // Drops the size left from the previous notice, so a shorter text does not keep a larger slip.
    _slip->set_size({0.0f, 0.0f});
    place_slip();
}

void UnlockNotice::place_slip() {
    if (!_spot || !_slip->is_visible()) {
        return;
    }
    const engine::Rect2 spot = *_spot;
    // Wrapped text learns its height from its width in the layout pass: centre on the height it settles at.
    const float height = std::max(_slip->size().y, _slip->combined_minimum_size().y);
    float top = spot.position.y;
    // A band from 20 with height 100 puts a slip 60 high at 40. A slip taller than the band starts
    // at its top edge and runs out below.
    if (spot.size.y > 0.0f && spot.size.y > height) {
        top += (spot.size.y - height) * 0.5f;
    }
    _slip->pin_top(spot.center().x, top, engine::GrowDirection::BOTH);
}

void UnlockNotice::process(double delta_seconds) { advance(delta_seconds * 1000.0); }

}  // namespace quennor
