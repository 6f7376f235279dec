/*
 * Runs a queue whose front entry is the step now playing. Queueing into an empty queue starts the
 * step at once: start_next plays its sound and builds a tween whose last callback is finish_step,
 * which pops the step, runs its done callback and starts the next. Skipping empties the queue in
 * one go and runs the outstanding callbacks in order. The tween, the picture and the backdrop
 * belong to the playing step alone and are cleared before another begins; finished fires when the
 * queue runs dry.
 */
#include "scenes/combat/combat_animator.h"

#include <utility>

#include "core/cards/card_instance.h"
#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "engine/color_rect.h"
#include "engine/input_event.h"
#include "engine/scene_tree.h"
#include "engine/tween.h"
#include "scenes/audio/audio_player.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/card_art.h"
#include "scenes/investigation/location_card_text.h"

namespace quennor {

using engine::Vec2;

CombatAnimator::CombatAnimator() : engine::Control("CombatAnimator") {
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    set_mouse_filter(engine::PointerFilter::IGNORE);
    tree_entered.connect(*this, [this] { follow_tree(); });
    tree_exiting.connect(*this, [this] { _pointer_connection.disconnect(); });
}

CombatAnimator::~CombatAnimator() {
    // The pointer connection and the tween both hold callbacks that capture this, so both are cut
    // here.
    _pointer_connection.disconnect();
    if (_tween) {
        _tween->kill();
    }
}

void CombatAnimator::follow_tree() {
    // Disconnecting first keeps a repeated call from leaving two listeners for the same press.
    _pointer_connection.disconnect();
    if (tree() != nullptr) {
        _pointer_connection =
            tree()->pointer_seen.connect(*this, [this](const engine::InputEvent& event) { on_pointer(event); });
    }
}

void CombatAnimator::on_pointer(const engine::InputEvent& event) {
    // The type is tested before the cast below, so only mouse button events reach it. A press with
    // nothing queued returns here and leaves the skipped flag as it was.
    if (_steps.empty() || event.type() != engine::InputEvent::Type::MOUSE_BUTTON || !event.is_pressed() ||
        static_cast<const engine::MouseButtonEvent&>(event).button != engine::MouseButton::LEFT) {
        return;
    }
    // The click is not taken: the owner decides whether it reaches what lies below.
    skip_all(true);
}

void CombatAnimator::queue(Kind kind, const CardInstance& card, Pile pile, std::string from_card_id, Done done,
                           Where where) {
    Step step;
    step.kind = kind;
    step.card_id = card.card_id();
    step.pile = pile;
    step.from_card_id = std::move(from_card_id);
    step.done = std::move(done);
    step.where = std::move(where);
    push(std::move(step));
}

void CombatAnimator::queue_enemy_action(std::string head, std::string sound, Done apply) {
    Step step;
    step.kind = Kind::ENEMY_ACTION;
    step.head = std::move(head);
    step.sound = std::move(sound);
    step.apply = std::move(apply);
    push(std::move(step));
}

// A step queued alone starts inside this call. Under reduced motion it also ends here, so its done
// callback can run before queue returns.
void CombatAnimator::push(Step step) {
    _steps.push_back(std::move(step));
    if (_steps.size() == 1) {
        start_next();
    }
}

void CombatAnimator::clear_motion() {
    if (_tween) {
        _tween->kill();
        _tween.reset();
    }
    for (engine::Control* piece : {static_cast<engine::Control*>(_picture), static_cast<engine::Control*>(_backdrop)}) {
        if (piece != nullptr) {
            // Hidden at once, because the piece is only freed later.
            piece->hide();
            piece->free_later();
        }
    }
    _picture = nullptr;
    _backdrop = nullptr;
}

void CombatAnimator::start_next() {
    if (!_steps.empty() && _steps.front().started) {
        // A done callback queued a step that already started on its own.
        return;
    }
    clear_motion();
    if (_steps.empty()) {
        _skipped_by_input = false;
        finished.emit();
        return;
    }
    Step& step = _steps.front();
    // Set before any callback runs, so that a nested start_next can tell this step from one still
    // waiting.
    step.started = true;
    if (!sound(step.kind).empty()) {
        AudioPlayer::effect(sound(step.kind));
    }
    if (step.kind == Kind::ENEMY_ACTION) {
        if (!step.sound.empty()) {
            AudioPlayer::effect(step.sound);
        }
        if (step.apply) {
            // apply may skip or drop the steps and so destroy this one. The copy keeps the
            // callable alive while it runs, and the step is used further only if it is still the
            // front.
            Done apply = step.apply;
            apply();
            if (_steps.empty() || &_steps.front() != &step) {
                return;
            }
        }
    }
    // Without a tree there is no time to wait on, so the step ends at once as under reduced motion.
    if (AccentMaterial::reduced_motion || tree() == nullptr) {
        finish_step();
        return;
    }
    _tween = tree()->create_tween();
    _tween->bind_node(this);
    if (step.kind == Kind::ENEMY_ACTION) {
        _tween->tween_interval(duration(step.kind));
    } else {
        animate(step);
    }
    _tween->tween_callback([this] { finish_step(); });
}

void CombatAnimator::animate(Step& step) {
    double d = duration(step.kind);
    _picture = make_child<CardArt>();
    _picture->set_mouse_filter(engine::PointerFilter::IGNORE);
    _picture->set_custom_minimum_size(CARD_SIZE);
    _picture->set_size(CARD_SIZE);
    _picture->set_pivot(CARD_SIZE * 0.5f);
    // A decay or reveal opens on the former card's face and swaps to the present one on the way.
    // Without a former id the present face shows throughout.
    bool former = (step.kind == Kind::DECAY || step.kind == Kind::REVEAL) && !step.from_card_id.empty();
    show_face(former ? step.from_card_id : step.card_id);
    CardArt* picture = _picture;
    // Positions are top left corners: a centre of (500, 400) puts the 120 by 150 picture at (440,
    // 325).
    auto centre_on = [picture](Vec2 centre) { picture->set_position(centre - CARD_SIZE * 0.5f); };
    std::string present = step.card_id;
    switch (step.kind) {
    case Kind::INSERT_MADNESS:
    case Kind::INSERT: {
        // The pile is asked for when the flight begins, not when the step was queued. Steps that
        // end instantly never get here, so where is not called for them.
        if (step.where) {
            step.pile = step.where();
        }
        Vec2 from = size() * 0.5f;
        float scale = step.kind == Kind::INSERT_MADNESS ? MADNESS_SCALE : 1.0f;
        centre_on(from);
        picture->set_scale({scale, scale});
        // Of an INSERT's 0.45 seconds, 0.18 are the wait and 0.27 the flight. parallel makes the
        // shrinking run beside the flight instead of after it.
        _tween->tween_interval(WAIT_SHARE * d);
        _tween->tween_method<Vec2>(centre_on, from, target_of(step.kind, step.pile), (1.0 - WAIT_SHARE) * d, picture);
        _tween->parallel();
        _tween->tween_method<float>([picture](float s) { picture->set_scale({s, s}); }, scale, ARRIVAL_SCALE,
                                    (1.0 - WAIT_SHARE) * d, picture);
        break;
    }
    case Kind::REVEAL: {
        centre_on(hand_point);
        auto width = [picture](float w) { picture->set_scale({w, 1.0f}); };
        // The picture narrows for 0.25 seconds and widens for 0.25; the face changes at zero
        // width, where the swap can't be seen.
        _tween->tween_method<float>(width, 1.0f, 0.0f, d / 2.0, picture);
        _tween->tween_callback([this, present] { show_face(present); }, picture);
        _tween->tween_method<float>(width, 0.0f, 1.0f, d / 2.0, picture);
        break;
    }
    case Kind::TRANSFORM: {
        centre_on(hand_point);
        auto alpha = [picture](float a) { picture->set_modulate({1.0f, 1.0f, 1.0f, a}); };
        // Set right away, so the picture does not stand fully opaque before the fade in begins.
        alpha(0.0f);
        _tween->tween_method<float>(alpha, 0.0f, 1.0f, d / 2.0, picture);
        _tween->tween_method<float>(alpha, 1.0f, 0.0f, d / 2.0, picture);
        break;
    }
    case Kind::DECAY: {
        auto backdrop = std::make_unique<engine::ColorRect>(engine::Color{0.0f, 0.0f, 0.0f, BACKDROP_ALPHA}, "Backdrop");
        backdrop->set_mouse_filter(engine::PointerFilter::IGNORE);
        backdrop->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        _backdrop = add(std::move(backdrop));
        // The backdrop is added after the picture, so it is moved to the front of the child list
        // to come before it.
        move_child(_backdrop, 0);
        picture->set_outlined(true);
        centre_on(hand_point);
        auto alpha = [picture](float a) { picture->set_modulate({1.0f, 1.0f, 1.0f, a}); };
        // The former face stands for 0.24 of the 0.6 seconds, then the present face fades out over
        // 0.36.
        _tween->tween_interval(WAIT_SHARE * d);
        _tween->tween_callback([this, present] { show_face(present); }, picture);
        _tween->tween_method<float>(alpha, 1.0f, 0.0f, (1.0 - WAIT_SHARE) * d, picture);
        break;
    }
    case Kind::ENEMY_ACTION:
        break;
    }
}

Vec2 CombatAnimator::target_of(Kind kind, Pile pile) const {
    if (kind != Kind::INSERT && kind != Kind::INSERT_MADNESS) {
        return hand_point;
    }
    switch (pile) {
    case Pile::DRAW:
        return draw_point;
    case Pile::HAND:
        return hand_point;
    default:
        return discard_point;
    }
}

// Without a database, or for an id it does not know, the picture keeps what it showed.
void CombatAnimator::show_face(const std::string& card_id) {
    const CardData* card = db != nullptr ? db->get_card(card_id) : nullptr;
    if (card == nullptr || _picture == nullptr) {
        return;
    }
    _picture->set_art_id(card->art_id());
    _picture->set_title(card->name());
    _picture->set_grey(LocationCardText::is_grey(card));
}

void CombatAnimator::finish_step() {
    if (_steps.empty()) {
        return;
    }
    // The step is taken off the queue before its callback runs, so done sees the queue without it
    // and may queue more.
    Done done = std::move(_steps.front().done);
    _steps.pop_front();
    clear_motion();
    if (done) {
        done();
    }
    start_next();
}

void CombatAnimator::next() {
    if (!_steps.empty() && _steps.front().started) {
        finish_step();
    }
}

void CombatAnimator::skip() { skip_all(false); }

void CombatAnimator::skip_all(bool by_click) {
    // Set before finished is emitted, so its listeners can tell a click from a skip by code. A
    // queue that runs out by itself resets it.
    _skipped_by_input = by_click;
    if (_steps.empty()) {
        return;
    }
    clear_motion();
    // The steps move to a local queue, so the callbacks find the animator's own queue empty and
    // can add to it without disturbing this loop.
    std::deque<Step> steps = std::move(_steps);
    _steps.clear();
    for (Step& step : steps) {
        // A started step has already been applied, and its effect must not run twice.
        if (step.apply && !step.started) {
            step.apply();
        }
        if (step.done) {
            step.done();
        }
    }
    finished.emit();
}

void CombatAnimator::drop_enemy_steps() {
    if (_steps.empty()) {
        return;
    }
    std::deque<Step> kept;
    // The front step stays even when it is an enemy's, because it is playing and has to end
    // through finish_step below. The apply callbacks of the removed steps never run.
    kept.push_back(std::move(_steps.front()));
    for (std::size_t i = 1; i < _steps.size(); ++i) {
        if (_steps[i].kind != Kind::ENEMY_ACTION) {
            kept.push_back(std::move(_steps[i]));
        }
    }
    _steps = std::move(kept);
    if (_steps.front().kind == Kind::ENEMY_ACTION) {
        finish_step();
    }
}

}  // namespace quennor
