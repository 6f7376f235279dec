/*
 * Plays a cutscene panel by panel: a framed picture with one motion, its narration below, and a
 * Skip button. play stores the run's data, takes the focus and shows the first panel; each panel
 * is posed by apply_pose, which turns a progress from 0 to 1 into size, offset, scale, opacity or
 * cover. A tween drives that progress, a tap first completes it and then moves on, and the last
 * tap, Skip or an empty cutscene all end in finish. The current index, the progress and the tween
 * are shared state: the index and the frame size must be set before a pose is applied.
 */
#include "scenes/shell/cutscene_player.h"

#include <algorithm>
#include <cmath>

#include "core/profile/player_profile.h"
#include "engine/canvas.h"
#include "engine/color_rect.h"
#include "engine/input_event.h"
#include "engine/label.h"
#include "engine/scene_tree.h"
#include "engine/style_box.h"
#include "engine/texture.h"
#include "engine/tween.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/card_art.h"
#include "scenes/common/palette.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_theme.h"

namespace quennor {

namespace {

// Keeps the motion tween from getting a zero or negative length, and the divisor of the fade from
// reaching zero.
constexpr double LEAST_MOTION_SECONDS = 0.01;
constexpr float LEAST_NOTE_WIDTH = 10.0f;
constexpr float TEXT_BAND_SHARE = 0.22f;

engine::Color with_alpha(engine::Color colour, float alpha) {
    colour.a = alpha;
    return colour;
}

// The break depends on the text so far, not on the line's position: "a", "", "b" gives "a", a
// blank line and "b", while a leading empty line adds nothing.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) {
            text += '\n';
        }
        text += line;
    }
    return text;
}

}  // namespace

// ---- the art ----

CutscenePanelArt::CutscenePanelArt() : engine::Control("CutscenePanelArt") {
    set_mouse_filter(engine::PointerFilter::IGNORE);
}

void CutscenePanelArt::set_art_id(std::string id) {
    _art_id = std::move(id);
    // A stand-in picture sets its description in its own small type, cut to fit: the panel draws its own
    // paper instead and the note slip shows the description whole.
    _image = CardArt::is_placeholder(_art_id) ? nullptr : CardArt::texture_for(_art_id);
    redraw();
}

void CutscenePanelArt::set_art_note(std::string note) {
    _art_note = std::move(note);
    redraw();
}

// Switching off clears the material, because one art control serves all panels and would otherwise
// carry the shimmer into the next.
void CutscenePanelArt::set_iridescent(bool on) {
    _iridescent = on;
    if (on) {
        AccentMaterial::apply(*this);
    } else {
        set_material(nullptr);
    }
}

// A null image falls through to the drawn paper with its outline. The inner size is held at zero
// or more, so a control smaller than two insets gives no negative rectangle.
void CutscenePanelArt::draw(engine::Canvas& canvas) {
    const engine::Rect2 whole({}, size());
    if (_image) {
        canvas.draw_texture_rect(_image, whole);
        return;
    }
    canvas.draw_rect(whole, Palette::PAPER());
    const engine::Rect2 inner({PLACEHOLDER_INSET, PLACEHOLDER_INSET},
                              {std::max(0.0f, size().x - 2.0f * PLACEHOLDER_INSET),
                               std::max(0.0f, size().y - 2.0f * PLACEHOLDER_INSET)});
    canvas.draw_rect(inner, Palette::SEPIA(), false, PLACEHOLDER_LINE);
}

// ---- the player ----

CutscenePlayer::CutscenePlayer() : engine::Control("CutscenePlayer") {
    // The player stops the pointer while its display children ignore it, so a press on the picture
    // or the narration reaches on_input as a tap. The Skip button keeps its own presses.
    set_mouse_filter(engine::PointerFilter::STOP);
    set_focus_mode(engine::FocusMode::ALL);
    ThemeTokens* tokens = ThemeTokens::shared();

    _background = make_child<engine::ColorRect>(
        tokens ? tokens->semantic("surface.letterbox") : ThemeTokens::MAGENTA, "Background");
    _background->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    _background->set_mouse_filter(engine::PointerFilter::IGNORE);

    _frame = make_child<engine::Control>("Frame");
    // Panned and zoomed art is larger than the frame, so the overflow has to be clipped.
    _frame->set_clip_contents(true);
    _frame->set_mouse_filter(engine::PointerFilter::IGNORE);
    _art = _frame->make_child<CutscenePanelArt>();
    _note_slip = _frame->make_child<PaperPanel>(PaperPanel::Kind::SLIP);
    _note_slip->set_mouse_filter(engine::PointerFilter::IGNORE);
    _note = _note_slip->add(UiTheme::make_styled_label("", "body"));
    _note->set_autowrap(true);
    _note->set_mouse_filter(engine::PointerFilter::IGNORE);
    _note_slip->hide();
    _cover = _frame->make_child<engine::ColorRect>(Palette::PAPER(), "InkCover");
    _cover->set_mouse_filter(engine::PointerFilter::IGNORE);
    _cover->hide();

    _narration = add(UiTheme::make_styled_label("", "body-l", true));
    _narration->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _narration->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    _narration->set_autowrap(true);
    _narration->set_mouse_filter(engine::PointerFilter::IGNORE);

    skip_button = add(UiTheme::make_button(SKIP_TEXT, UiTheme::ButtonStyle::SECONDARY, true));
    skip_button->pressed.connect(*this, [this] { skip(); });

    resized.connect(*this, [this] { layout(); });
    hide();
}

// The tween's callbacks hold this player, so it must be killed before the members go.
CutscenePlayer::~CutscenePlayer() { stop_motion(); }

// Null before the first panel (index -1) as well as without a cutscene; apply_pose and layout rely
// on that to leave the motion out.
const CutscenePanelData* CutscenePlayer::panel() const {
    if (!_cutscene || _index < 0 || _index >= static_cast<int>(_cutscene->panels.size())) {
        return nullptr;
    }
    return &_cutscene->panels[_index];
}

// The cutscene and the profile are kept as plain pointers. finish doesn't clear the cutscene and a
// later resize still reads it through panel, so it must outlive more than the playing itself.
void CutscenePlayer::play(const CutsceneData* cutscene, std::vector<std::string> events, std::string profile_path,
                          PlayerProfile* profile) {
    // A tween left from an earlier run would go on posing against the new cutscene.
    stop_motion();
    _cutscene = cutscene;
    _events = std::move(events);
    _profile_path = std::move(profile_path);
    _profile = profile;
    _shown_events.clear();
    _playing = true;
    show();
    if (is_inside_tree()) {
        grab_focus();
        // Dropping the earlier connection leaves one watcher when play is called again.
        _focus_watch.disconnect();
        // Takes the focus back when another control under the same parent gets it. Focus on the
        // player, on its own children or outside that parent is left alone.
        _focus_watch = tree()->focus_changed.connect(*this, [this](engine::CanvasNode* focused) {
            engine::Node* screen = parent();
            if (!_playing || focused == nullptr || focused == this || is_ancestor_of(focused) || screen == nullptr ||
                !screen->is_ancestor_of(focused)) {
                return;
            }
            engine::NodeHandle<CutscenePlayer> self = handle_as<CutscenePlayer>();
            // Waits until the focus change is over. By then the player may be gone, finished or
            // hidden, so all three are checked again.
            call_deferred([self] {
                if (self && self->_playing && self->is_visible_in_tree()) {
                    self->grab_focus();
                }
            });
        });
    }
    // With no current panel, layout sizes the frame without posing an old one; show_panel then
    // poses against the right size.
    _index = -1;
    layout();
    // Here finished is emitted before play returns, so listeners must be connected beforehand.
    if (!_cutscene || _cutscene->panels.empty()) {
        finish();
        return;
    }
    show_panel(0);
}

void CutscenePlayer::show_panel(int index) {
    _index = index;
    const CutscenePanelData& shown = _cutscene->panels[index];
    _art->set_art_id(shown.art_id);
    _art->set_art_note(shown.art_note);
    _art->set_iridescent(shown.motion == CutscenePanelData::Motion::SHIMMER);
    _narration->set_text(joined(_cutscene->panel_lines(index, _events)));
    // Collects the events of this panel that belong to the run, each once. The list grows over the
    // panels, so every record holds all events shown so far and a skip loses none of them.
    for (const CutsceneLineData& line : shown.lines) {
        if (line.story_event.empty() ||
            std::find(_events.begin(), _events.end(), line.story_event) == _events.end() ||
            std::find(_shown_events.begin(), _shown_events.end(), line.story_event) != _shown_events.end()) {
            continue;
        }
        _shown_events.push_back(line.story_event);
    }
    // An empty path turns recording off.
    if (!_profile_path.empty()) {
        PlayerProfile::record_cutscene(_cutscene->id, _shown_events, _profile_path, _profile);
    }
    stop_motion();
    // Without a tween the panel stands in its end pose at once, so the next tap goes straight on.
    if (AccentMaterial::reduced_motion || !is_inside_tree()) {
        apply_pose(1.0);
        _narration->set_modulate(with_alpha(_narration->modulate(), 1.0f));
        panel_shown.emit(index);
        return;
    }
    // The start pose is set now, so the new art isn't seen in the last panel's end pose before the
    // tween's first step.
    apply_pose(0.0);
    _narration->set_modulate(with_alpha(_narration->modulate(), 0.0f));
    _motion = tree()->create_tween();
    _motion->bind_node(this);
    // Motion and narration fade run side by side; is_moving stays true until the longer one ends.
    _motion->set_parallel(true);
    _motion->tween_method<double>([this](double t) { apply_pose(t); }, 0.0, 1.0,
                                  std::max(LEAST_MOTION_SECONDS, shown.duration), this);
    _motion->tween_method<double>(
        [this](double alpha) {
            _narration->set_modulate(with_alpha(_narration->modulate(), static_cast<float>(alpha)));
        },
        0.0, 1.0, LINES_FADE_SECONDS, this);
    panel_shown.emit(index);
}

bool CutscenePlayer::is_moving() const { return _motion && _motion->is_valid(); }

void CutscenePlayer::stop_motion() {
    if (_motion) {
        _motion->kill();
        _motion.reset();
    }
}

// While something moves, a tap only jumps to the end pose; the next one shows the following panel
// or finishes after the last.
void CutscenePlayer::tap() {
    if (!_playing) {
        return;
    }
    if (is_moving()) {
        stop_motion();
        apply_pose(1.0);
        _narration->set_modulate(with_alpha(_narration->modulate(), 1.0f));
        return;
    }
    if (_index + 1 >= static_cast<int>(_cutscene->panels.size())) {
        finish();
        return;
    }
    show_panel(_index + 1);
}

void CutscenePlayer::skip() {
    if (_playing) {
        finish();
    }
}

// The playing flag falls and the watcher goes first, so that giving up the focus can't make the
// player claim it again. The signal comes last, when the state is settled and a listener may call
// play again.
void CutscenePlayer::finish() {
    _playing = false;
    _focus_watch.disconnect();
    stop_motion();
    hide();
    release_focus();
    finished.emit();
}

void CutscenePlayer::on_input(engine::InputEvent& event) {
    const bool accept = event.type() == engine::InputEvent::Type::KEY && event.is_action_pressed("ui_accept");
    bool press = false;
    if (event.type() == engine::InputEvent::Type::MOUSE_BUTTON) {
        const auto& mouse = static_cast<const engine::MouseButtonEvent&>(event);
        press = mouse.pressed && mouse.button == engine::MouseButton::LEFT;
    }
    if (accept || press) {
        // Taken before tap, which may run the listeners of finished.
        event.take();
        tap();
    } else if (event.type() == engine::InputEvent::Type::KEY && event.is_action_pressed("ui_cancel") && _playing) {
        // The cancel key skips the whole cutscene, as the Skip button does.
        event.take();
        skip();
    }
}

void CutscenePlayer::apply_pose(double t) {
    // Kept so that layout can repeat the same pose at a new size.
    _progress = t;
    const engine::Vec2 frame = _frame->size();
    engine::Vec2 art_size = frame;
    engine::Vec2 art_position{0.0f, 0.0f};
    float scale = 1.0f;
    float opacity = 1.0f;
    _cover->hide();
    const CutscenePanelData* shown = panel();
    if (shown) {
        const auto share = static_cast<float>(t);
        switch (shown->motion) {
            case CutscenePanelData::Motion::PAN:
                art_size = {frame.x * PAN_SCALE, frame.y};
                // Slides left by exactly the extra width, so the art's right edge meets the
                // frame's at 1. At 0.5 half of the extra width has passed.
                art_position.x = -((PAN_SCALE - 1.0f) * frame.x) * share;
                break;
            case CutscenePanelData::Motion::ZOOM:
                scale = 1.0f + (ZOOM_END - 1.0f) * share;
                break;
            case CutscenePanelData::Motion::SHIMMER:
                scale = 1.0f + (SHIMMER_END - 1.0f) * share;
                break;
            case CutscenePanelData::Motion::FADE: {
                // A panel shorter than the fade time still ends fully opaque.
                const double span = std::min(FADE_SECONDS, std::max(shown->duration, LEAST_MOTION_SECONDS));
                // Progress times duration is the time elapsed: a panel four times as long as
                // FADE_SECONDS is opaque at 0.25 and stays so.
                opacity = static_cast<float>(std::min(1.0, t * shown->duration / span));
                break;
            }
            case CutscenePanelData::Motion::INK: {
                // The cover's left edge moves right and uncovers the art. In a frame 800 wide, a w
                // of 0.25 leaves it from 200 to 800; from w = 1 it stays hidden.
                const double w = std::min(1.0, t / INK_FRACTION);
                if (w < 1.0) {
                    const float left = frame.x * static_cast<float>(w);
                    _cover->set_rect(engine::Rect2({left, 0.0f}, {frame.x - left, frame.y}));
                    _cover->show();
                }
                break;
            }
        }
    }
    _art->set_size(art_size);
    _art->set_position(art_position);
    // Scaling about the centre makes the zoom grow evenly to all sides.
    _art->set_pivot(art_size * 0.5f);
    _art->set_scale({scale, scale});
    _art->set_modulate(with_alpha(_art->modulate(), opacity));

    const std::string note = _art->placeholder_note();
    _note->set_text(note);
    _note_slip->set_visible(!note.empty());
    if (!note.empty()) {
        ThemeTokens* tokens = ThemeTokens::shared();
        const auto s = static_cast<float>(tokens ? tokens->spacing("space-7") : 0);
        const float width = std::max(LEAST_NOTE_WIDTH, frame.x - 2.0f * s);
        // The note wraps at the slip's inner width, so the slip is as tall as the wrapped text.
        float inner = width;
        if (const auto& face = _note_slip->style()) {
            inner -= face->content_margin(engine::Side::LEFT) + face->content_margin(engine::Side::RIGHT);
        }
        inner = std::max(1.0f, inner);
        _note->set_custom_minimum_size({inner, 0.0f});
        _note->set_size({inner, 0.0f});
        _note_slip->set_position({s, s});
        // The width goes in first, since the wrapped text's height depends on it; the second call
        // then sets the height that was measured.
        _note_slip->set_size({width, 0.0f});
        _note_slip->set_size({width, _note_slip->combined_minimum_size().y});
        _note_slip->set_modulate(with_alpha(_note_slip->modulate(), opacity));
    }
}

void CutscenePlayer::layout() {
    const float w = size().x;
    const float h = size().y;
    const float band = std::max(TEXT_BAND_MIN, TEXT_BAND_SHARE * h);
    const float available = std::max(h - band, 1.0f);
    const engine::Vec2 skip_size = skip_button->combined_minimum_size();
    skip_button->set_size(skip_size);
    // Reserved on both sides to keep the frame centred. While the window is wider than two
    // gutters, at least one MARGIN stays between the frame and the Skip button.
    const float gutter = skip_size.x + 2.0f * MARGIN;
    const float frame_width = std::min(std::max(w - 2.0f * gutter, 1.0f), available * 16.0f / 9.0f);
    // The frame keeps the margin from the top edge that the Skip button keeps.
    const float frame_height = std::max(available - MARGIN, 1.0f);
    const float fitted_width = std::min(frame_width, frame_height * 16.0f / 9.0f);
    _frame->set_rect(engine::Rect2({(w - fitted_width) * 0.5f, MARGIN}, {fitted_width, frame_height}));
    _narration->set_rect(engine::Rect2({MARGIN, available}, {std::max(w - 2.0f * MARGIN, 1.0f), band}));
    skip_button->set_position({w - skip_size.x - MARGIN, MARGIN});
    // A resize during or after a motion has to redo the pose, because art size, offset and cover
    // are computed from the frame.
    if (panel()) {
        apply_pose(_progress);
    }
}

}  // namespace quennor
