// The map screen of expedition_screens.h: its top bar, and the survey sheet that it lays out and scrolls.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <typeindex>

#include "core/data/enemy_database.h"
#include "core/data/game_data.h"
#include "core/expedition/expedition_content.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_state.h"
#include "core/expedition/survey_states.h"
#include "core/playtest/run_actions.h"
#include "core/save/save_manager.h"
#include "core/story/story_runner.h"
#include "engine/canvas.h"
#include "engine/color_rect.h"
#include "engine/font.h"
#include "engine/image.h"
#include "engine/input_event.h"
#include "engine/input_map.h"
#include "engine/label.h"
#include "engine/scene_tree.h"
#include "engine/texture.h"
#include "engine/tween.h"
#include "platform/format.h"
#include "platform/hash.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/hud.h"
#include "scenes/common/ink_seal.h"
#include "scenes/common/key_focus.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/press_detector.h"
#include "scenes/common/stat_plaque.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/tooltip.h"
#include "scenes/common/ui_icons.h"
#include "scenes/common/ui_theme.h"
#include "scenes/expedition/expedition_screens.h"
#include "scenes/expedition/map_screen_parts.h"
#include "scenes/feedback/feedback_overlay.h"
#include "scenes/investigation/investigation_screen.h"

namespace quennor {

using engine::Color;
using engine::Rect2;
using engine::Vec2;

namespace {

constexpr double MAP_DEGREES = std::numbers::pi / 180.0;

float token(std::string_view path) { return static_cast<float>(survey_tokens::number(path)); }

// Falls back to magenta when the shared tokens are not there, so a missing theme shows up on
// screen and callers need no null check.
Color map_colour(std::string_view name) {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? tokens->colour(name) : ThemeTokens::MAGENTA;
}

// A soft shadow round a rectangle: outlines growing outward and fading, leaving the inside clear.
void drop_shadow(engine::Canvas& canvas, const Rect2& rect, float reach, float alpha) {
    // At least one step, so a reach of 0 still gives one outline and the divisions by steps hold.
    int steps = std::max(1, static_cast<int>(std::ceil(reach)));
    for (int k = 0; k < steps; ++k) {
        float share = 1.0f - static_cast<float>(k) / static_cast<float>(steps);
        // Alpha falls with the square of the share. With reach 4 the shares are 1, 0.75, 0.5 and
        // 0.25, which gives about 0.5, 0.28, 0.13 and 0.03 of the alpha passed in.
        canvas.draw_rect(rect.grown(static_cast<float>(k) + 0.5f), Color(0, 0, 0, alpha * share * share * 2.0f / steps),
                         false, 1.0f);
    }
}

// Bakes the edge fade into a small strip, one alpha per column, from the stop and alpha tokens.
// The stops must rise from left to right, because each column keeps the result of the last segment
// that it reaches.
std::shared_ptr<engine::Texture> fade_texture() {
    Color tone = survey_tokens::colour("sheet/tone");
    std::vector<double> stops = survey_tokens::numbers("scroll/fade_stops");
    std::vector<double> alphas = survey_tokens::numbers("scroll/fade_alphas");
    // Pairs stops with alphas and ignores the extra entries of the longer list.
    std::size_t n = std::min(stops.size(), alphas.size());
    engine::Image image(90, 4);
    for (int x = 0; x < 90; ++x) {
        // Samples at the middle of the pixel, so t runs from about 0.006 to 0.994 and never
        // touches 0 or 1 exactly.
        double t = (x + 0.5) / 90.0;
        // Columns before the first stop keep the first alpha; with no stops at all the strip is
        // fully transparent.
        double a = n > 0 ? alphas[0] : 0.0;
        for (std::size_t i = 0; i + 1 < n; ++i) {
            if (t >= stops[i] && t <= stops[i + 1]) {
                double span = stops[i + 1] - stops[i];
                // Two equal stops make a span of 0, which would divide by zero, so the segment's
                // left alpha is used. Otherwise it is a straight blend: between stops 0 and 0.5
                // with alphas 1 and 0.4, t = 0.25 gives 0.7.
                double share = span > 0.0 ? (t - stops[i]) / span : 0.0;
                a = alphas[i] + (alphas[i + 1] - alphas[i]) * share;
            } else if (t > stops[i + 1]) {
                // A column past this segment takes its right-hand alpha for now. A later segment
                // may replace it, and past the last stop it stays.
                a = alphas[i + 1];
            }
        }
        for (int y = 0; y < 4; ++y) {
            image.set_pixel(x, y, tone.with_alpha(static_cast<float>(std::clamp(a, 0.0, 1.0))));
        }
    }
    return engine::Texture::from_image(std::move(image));
}

bool is_key_like(const engine::InputEvent& event) { return event.type() == engine::InputEvent::Type::KEY; }

bool is_pointer_button(const engine::InputEvent& event) {
    return event.type() == engine::InputEvent::Type::MOUSE_BUTTON || event.type() == engine::InputEvent::Type::TOUCH;
}

// Tells the feedback overlay to sit beside the journal button on this screen. The static flag
// makes the registration happen once however many map screens are built.
void register_journal_anchor() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    FeedbackOverlay::register_anchor(typeid(MapScreen), FeedbackOverlay::AnchorSide::BESIDE,
                                     [](const engine::Node& screen) -> const engine::Control* {
                                         // The cast relies on the registration above being for
                                         // MapScreen's own type.
                                         const engine::Control* button =
                                             static_cast<const MapScreen&>(screen).journal_button();
                                         // A hidden button gives null, so the overlay is not
                                         // handed an anchor that the player can't see.
                                         return button != nullptr && button->is_visible_in_tree() ? button : nullptr;
                                     });
}

}  // namespace

// ---- Construction ----

MapScreen::MapScreen() : engine::Control("MapScreen"), save_path(SaveManager::expedition_default_path) {
    register_journal_anchor();
    // The parts come first because the callbacks and helpers below reach the screen's controls
    // through _parts.
    _parts = std::make_unique<Parts>();
    Parts& p = *_parts;
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    set_theme(UiTheme::build());
    set_unhandled_input(true);
    add(UiTheme::desk());

    // A focused button gets key events through its own signal, so pointer_last has to be cleared
    // here as well as in unhandled_input.
    auto marks_keys = [this](engine::Control& control) {
        control.gui_input_received.connect(*this, [this](engine::InputEvent& event) {
            if (is_key_like(event)) {
                _parts->pointer_last = false;
            }
        });
    };

    p.title = add(UiTheme::make_button("", UiTheme::ButtonStyle::TICKET, true));
    p.title->set_name("TitleButton");
    if (ThemeTokens* tokens = ThemeTokens::shared()) {
        // Anything but a two-number array is ignored, and the button then keeps the minimum size
        // it was made with.
        if (const Json* size = tokens->value("touch/icon_button"); size && size->is_array() && size->size() == 2) {
            p.title->set_custom_minimum_size({(*size)[0].get<float>(), (*size)[1].get<float>()});
        }
    }
    p.title_seal = p.title->add(InkSeal::for_piece("menu", "icon_back"));
    if (ThemeTokens* tokens = ThemeTokens::shared()) {
        p.title_seal->set_ring_token(tokens->text_at("seal/ring_button"));
    }
    p.title_seal->set_mouse_filter(engine::PointerFilter::IGNORE);
    p.title->set_accessible_name(std::string(TITLE_TEXT));
    Tooltip::attach(*p.title, std::string(TITLE_TEXT));
    p.title->pressed.connect(*this, [this] {
        // Saves before the signal goes out, so the run is already written when a listener leaves
        // this screen. The journal button keeps the same order.
        save();
        back_to_title_requested.emit();
    });
    marks_keys(*p.title);

    p.heading = add(UiTheme::make_styled_label("", "display-l", true));
    p.heading->set_name("Heading");
    p.heading->add_theme_color_override("font_color", map_colour("paper-100"));
    p.heading->set_mouse_filter(engine::PointerFilter::IGNORE);

    p.subtitle = add(std::make_unique<engine::Label>("", "Subtitle"));
    if (ThemeTokens* tokens = ThemeTokens::shared()) {
        if (auto font = tokens->font("display_italic")) {
            // The token is held between 1 and the largest size the font allows, so a missing or
            // huge value can't ask for an impossible font size.
            int size = std::clamp(static_cast<int>(token("top_bar/subtitle_size")), 1, engine::Font::MAX_SIZE_PX);
            p.subtitle->add_theme_font_override("font", font->with_size(size));
            p.subtitle->add_theme_font_size_override("font_size", size);
        }
    }
    p.subtitle->add_theme_color_override("font_color", survey_tokens::colour("top_bar/subtitle_colour"));
    p.subtitle->set_mouse_filter(engine::PointerFilter::IGNORE);

    p.journal = add(UiTheme::make_button(std::string(JOURNAL_TEXT), UiTheme::ButtonStyle::PRIMARY, true));
    p.journal->set_name("JournalButton");
    p.journal->set_lead_icon("icon_journal");
    p.journal->set_lead_size(token("top_bar/journal_icon"));
    p.journal->set_inset_rule(true);
    p.journal->pressed.connect(*this, [this] {
        save();
        journal_requested.emit();
    });
    marks_keys(*p.journal);

    p.hud = add(std::make_unique<Hud>(0, false));
    InvestigationScreen::add_run_plaques(*p.hud, {"health", "sanity", "clues"});
    p.deck = p.hud->add_stat("deck", std::string(DECK_TEXT), "icon_deck", false);
    int caption_px = kit::style("caption").size;
    // The deck plaque was added separately from the three run plaques, but all four get the same
    // minimum width and caption size so that they line up as one set.
    for (const char* key : {"health", "sanity", "clues", "deck"}) {
        if (StatPlaque* plaque = p.hud->plaque(key)) {
            plaque->set_compact(token("top_bar/plaque_min_width"), caption_px);
        }
    }
    if (p.deck) {
        (void)key_focus::add_ring(*p.deck);
        p.deck->set_focus_mode(engine::FocusMode::ALL);
        p.deck->set_accessible_name(std::string(DECK_TEXT));
        p.deck->set_default_cursor_shape(engine::CursorShape::POINTING_HAND);
        auto* detector = p.deck->add(std::make_unique<PressDetector>(*p.deck));
        detector->consume_events = false;
        detector->tapped.connect(*this, [this] {
            UiTheme::click();
            deck_requested.emit();
        });
        // The plaque is not a button, so the keyboard needs its own path: ui_accept does what a
        // tap does through the detector above.
        p.deck->gui_input_received.connect(*this, [this](engine::InputEvent& event) {
            if (is_key_like(event)) {
                _parts->pointer_last = false;
            }
            if (event.is_action_pressed("ui_accept")) {
                engine::Control::accept_event(event);
                UiTheme::click();
                deck_requested.emit();
            }
        });
    }

    // The sheet.
    p.lift = add(std::make_unique<DrawnControl>("Lift", [this](engine::Canvas& canvas, Vec2) {
        const Parts& q = *_parts;
        ThemeTokens* tokens = ThemeTokens::shared();
        const Json* lift = tokens ? tokens->component("survey_map/sheet/lift") : nullptr;
        if (!lift || !lift->is_array()) {
            return;
        }
        // The frame is created after this control, so it is looked up when drawing happens and not
        // captured here. Its current size is what the shadow follows.
        Rect2 frame({0, 0}, q.frame->size());
        for (const Json& entry : *lift) {
            if (!entry.is_object()) {
                continue;
            }
            Rect2 rect(frame.position + Vec2{static_cast<float>(json::number_or(entry, "x")),
                                             static_cast<float>(json::number_or(entry, "y"))},
                       frame.size);
            // Spread is added after the offset, growing the shifted rectangle equally on all
            // sides.
            rect = rect.grown(static_cast<float>(json::number_or(entry, "spread")));
            float alpha = static_cast<float>(json::number_or(entry, "alpha"));
            double blur = json::number_or(entry, "blur");
            if (blur <= 0.0) {
                canvas.draw_rect(rect, Color(0, 0, 0, alpha));
            } else {
                // Blur is halved and rounded down to get the reach: a blur of 9 becomes 4, so four
                // outlines. A blur of 0 or less takes the solid branch instead.
                drop_shadow(canvas, rect, static_cast<float>(std::floor(blur / 2.0)), alpha);
            }
        }
    }));
    p.frame = make_child<engine::Control>("Sheet");
    p.frame->set_mouse_filter(engine::PointerFilter::STOP);
    // The drawing can be wider than the frame and slides inside it, so whatever lies beyond the
    // edges has to be cut off.
    p.frame->set_clip_contents(true);
    p.frame->gui_input_received.connect(*this, [this](engine::InputEvent& event) { sheet_input(event); });
    // The terrain is held in terrain_owner until Drawing exists. Its paper layer must be attached
    // to the frame first so that it lies under Drawing and stays put while the drawing scrolls;
    // ownership then passes to Drawing, and p.terrain keeps a plain pointer.
    p.terrain_owner = std::make_unique<SurveyTerrain>();
    SurveyTerrain& terrain = *p.terrain_owner;
    terrain.attach(terrain.paper_layer(), *p.frame);
    p.drawing = p.frame->make_child<engine::Control>("Drawing");
    p.drawing->set_mouse_filter(engine::PointerFilter::IGNORE);
    p.terrain = p.drawing->add(std::move(p.terrain_owner));
    p.discs = p.drawing->add(std::make_unique<DrawnControl>("Discs", [this](engine::Canvas& canvas, Vec2) {
        const Parts& q = *_parts;
        Color fill = survey_tokens::colour("station/fill");
        // Stops at the shorter of the two lists, so a redraw while centres and views differ in
        // length reads neither past its end.
        for (std::size_t i = 0; i < q.centres.size() && i < q.views.size(); ++i) {
            canvas.draw_circle(q.centres[i], q.views[i]->radius(), fill, true, 1.0f, true);
        }
    }));
    p.stations = p.drawing->make_child<engine::Control>("Stations");
    p.stations->set_mouse_filter(engine::PointerFilter::IGNORE);
    // The layers stack by z index: stations at 2, the edge fades and neat line at 3, the tickets
    // and ruler at 4. Keep new pieces within this order or they will cover the controls.
    p.stations->set_z_index(2);
    // These four holders are created without a parent here and stay owned by their Parts pointers
    // for now.
    for (auto* holder : {&p.graphite_routes, &p.graphite_marks, &p.ink_routes, &p.ink_marks}) {
        bool routes = holder == &p.graphite_routes || holder == &p.ink_routes;
        *holder = std::make_unique<engine::Control>(routes ? "Routes" : "Marks");
        (*holder)->set_mouse_filter(engine::PointerFilter::IGNORE);
    }
    // One picture serves both edges; the right-hand fade draws it mirrored.
    p.fade_picture = fade_texture();
    for (int side = 0; side < 2; ++side) {
        auto* fade = p.frame->add(std::make_unique<DrawnControl>(
            side == 0 ? "FadeLeft" : "FadeRight", [this, side](engine::Canvas& canvas, Vec2 size) {
                const auto& picture = _parts->fade_picture;
                if (side == 0) {
                    canvas.draw_texture_rect(picture, Rect2({0, 0}, size));
                } else {
                    // Flips the strip by mapping x to size.x - x, so in a 90 wide fade the column
                    // at 0 lands at 90. The transform is reset afterwards so that it does not
                    // affect later drawing on the canvas.
                    canvas.set_transform(engine::Transform2D::translation({size.x, 0}) *
                                         engine::Transform2D::scaling({-1.0f, 1.0f}));
                    canvas.draw_texture_rect(picture, Rect2({0, 0}, size));
                    canvas.reset_transform();
                }
            }));
        fade->set_z_index(3);
        (side == 0 ? p.fade_left : p.fade_right) = fade;
    }
    p.neat_line = p.terrain->attach(p.terrain->neat_line_layer(), *p.frame);
    p.neat_line->set_z_index(3);
    // Builds the back and ahead tickets in one pass. The side is -1 or 1 and later serves as the
    // sign for both the scroll direction and the tilt.
    for (int side : {-1, 1}) {
        auto ticket = UiTheme::make_button("", UiTheme::ButtonStyle::TICKET, true);
        ticket->set_name(std::string(side < 0 ? SheetScroll::BACK_NAME : SheetScroll::AHEAD_NAME));
        std::string text(side < 0 ? SheetScroll::BACK_TEXT : SheetScroll::AHEAD_TEXT);
        ticket->set_accessible_name(text);
        Tooltip::attach(*ticket, text);
        float size = token("scroll/ticket");
        ticket->set_custom_minimum_size({size, size});
        auto* placed = p.frame->add(std::move(ticket));
        placed->set_z_index(4);
        auto* chevron = placed->add(std::make_unique<DrawnControl>("Chevron", [side](engine::Canvas& canvas, Vec2 whole) {
            float chevron = token("scroll/ticket_chevron");
            // The chevron's points are given on a 24 by 24 grid. At a token of 12 the scale is
            // 0.5, so (15, 5.5) becomes (7.5, 2.75) from the centred origin, and the stroke thins
            // from 2 to 1.
            float scale = chevron / 24.0f;
            Vec2 origin = (whole - Vec2{chevron, chevron}) / 2.0f;
            std::vector<Vec2> grid = side < 0 ? std::vector<Vec2>{{15, 5.5f}, {8.5f, 12}, {15, 18.5f}}
                                              : std::vector<Vec2>{{9, 5.5f}, {15.5f, 12}, {9, 18.5f}};
            for (Vec2& point : grid) {
                point = origin + point * scale;
            }
            canvas.draw_polyline(grid, map_colour("ink-900"), 2.0f * scale, true);
        }));
        chevron->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        placed->pressed.connect(*this, [this, side] {
            UiTheme::click();
            // The distance is a number of rows times the row pitch, signed by side: 3 rows at a
            // pitch of 200 scroll by -600 for back and 600 for ahead.
            scroll_by(side * survey_tokens::number("scroll/ticket_rows") * survey_tokens::number("scroll/row_pitch"),
                      true);
        });
        marks_keys(*placed);
        (side < 0 ? p.back_ticket : p.ahead_ticket) = placed;
    }
    p.back_ticket->hide();
    p.ruler = p.frame->add(std::make_unique<SurveyRuler>());
    p.ruler->set_z_index(4);

    // place() returns at once until this is set, so it must be set after the last piece is made
    // and before the call below.
    p.built = true;
    place();
    // The scene tree is not available during construction, so the pointer watch is connected on
    // entering it. It listens to the whole tree, because a press anywhere means the pointer was
    // used last.
    tree_entered.connect(*this, [this] {
        tree()->pointer_seen.connect(*this, [this](const engine::InputEvent& event) {
            if (is_pointer_button(event)) {
                _parts->pointer_last = true;
            }
        });
    });
}

// Stops a glide that is still running, so the tween does not go on working for a screen that is
// gone.
MapScreen::~MapScreen() {
    if (_parts && _parts->glide) {
        _parts->glide->kill();
    }
}

const engine::Control* MapScreen::journal_button() const { return _parts->journal; }

// Derives the sheet's seed from the run's own seed, so the same run gets the same sheet each time
// it is opened. Without a runner a fixed seed is used.
std::int64_t MapScreen::sheet_seed() const {
    if (!runner) {
        return 7;
    }
    return stable_hash(format(SHEET_SEED_TEXT, static_cast<long long>(runner->run().rng().seed())));
}

double MapScreen::scroll_offset() const { return _parts->scroll.offset; }

std::string MapScreen::subtitle_text() const { return _parts->subtitle->text(); }

std::string MapScreen::heading_text() const { return _parts->heading->text(); }

// ---- Setup, refresh and placement ----

void MapScreen::setup(std::shared_ptr<const GameData> content, std::shared_ptr<StoryRunner> shown_runner) {
    _parts->data = std::move(content);
    runner = std::move(shown_runner);
    const ExpeditionState* state = runner ? runner->expedition() : nullptr;
    _parts->heading->set_text(state && state->expedition ? state->expedition->name : std::string());
    fit_subtitle();
    // The flag keeps repeated setup calls from stacking up connections, which would refresh the
    // screen several times for one signal.
    if (runner && !_parts->map_shown_connected) {
        _parts->map_shown_connected = true;
        runner->map_shown.connect(*this, [this] { refresh(); });
    }
    build_sheet();
    refresh();
    place();
    save();
    if (runner && runner->next_step() == StoryRunner::Step::MAP) {
        // Deferred so that the caller can finish setting up first. By the time it runs the screen
        // may be on its way out or the run may have moved on, so the conditions are tested again.
        call_deferred([this] {
            if (!is_freeing() && runner && runner->next_step() == StoryRunner::Step::MAP) {
                return_to_map();
            }
        });
    }
}

// Brings stations, routes, ruler, subtitle and plaques in line with the run's current state. It
// changes nothing in the run, so it can be called after any action, including a refused one.
void MapScreen::refresh() {
    if (!runner || !runner->expedition()) {
        return;
    }
    Parts& p = *_parts;
    const ExpeditionState& state = *runner->expedition();
    // A negative position means no station has been entered yet. The list then stays empty and the
    // test below counts every station as on the path.
    std::vector<int> ahead = state.at >= 0 ? state.map.reachable_from(state.at) : std::vector<int>{};
    for (MapNodeView* view : p.views) {
        int index = view->index();
        view->set_on_path(state.at < 0 || std::find(ahead.begin(), ahead.end(), index) != ahead.end());
        view->set_state(SurveyStates::station(state, index));
    }
    for (MapPath* route : p.routes) {
        route->set_state(SurveyStates::route(state, route->from_index(), route->to_index()));
    }
    sort_into_layers();
    p.ruler->show_rows(row_of(state), state.map.row_count());
    fit_subtitle();
    InvestigationScreen::show_run_plaques(*p.hud, runner->run());
    p.hud->show_stat("deck", runner->run().deck().size());
    // Two passes keep the plaques alike: the first finds the strongest fitting step that any of
    // them needs, the second sets it as the floor for all. If only health needs to shrink, the
    // others shrink with it.
    StatPlaque::Fit floor = StatPlaque::Fit::NONE;
    for (const char* key : {"health", "sanity", "clues", "deck"}) {
        if (StatPlaque* plaque = p.hud->plaque(key)) {
            floor = std::max(floor, plaque->fit_step_needed());
        }
    }
    for (const char* key : {"health", "sanity", "clues", "deck"}) {
        if (StatPlaque* plaque = p.hud->plaque(key)) {
            plaque->set_fit_floor(floor);
        }
    }
    if (p.deck) {
        p.deck->set_tooltip_text(p.hud->words("deck"));
    }
}

void MapScreen::on_resized() { place(); }


// Lays out the top bar and the sheet's fixed pieces from the current size. Widths that depend on
// text are measured first, and each later piece is placed from those before it.
void MapScreen::place() {
    // A resize can arrive while the constructor is still running, before the pieces used below
    // exist.
    if (!_parts || !_parts->built) {
        return;
    }
    Parts& p = *_parts;
    float m = token("sheet/left_margin");
    Vec2 whole = size();
    Vec2 title = p.title->combined_minimum_size();
    p.title->set_position({m, m});
    p.title->set_size(title);
    p.title_seal->set_position((title - p.title_seal->size()) / 2.0f);
    float title_left = token("top_bar/title_left");
    float title_line = token("top_bar/title_line");
    auto heading_font = p.heading->theme_font("font");
    // The label is made exactly as wide as its text; without a font the width is 0.
    float heading_width = heading_font ? heading_font->string_width(p.heading->text()) : 0.0f;
    p.heading->set_position({title_left, m - 2.0f});
    p.heading->set_size({heading_width, title_line});
    p.subtitle->set_position({title_left, m - 2.0f + title_line + 2.0f});
    Vec2 hud = p.hud->combined_minimum_size();
    // The bar's right side is placed from the edge inward. With a width of 1280, a margin of 20, a
    // HUD of 400, a gap of 10 and a button of 150, the HUD starts at 860 and the journal button at
    // 700.
    p.hud->set_position({whole.x - m - hud.x, m});
    p.hud->set_size(hud);
    float height = token("top_bar/plaque_height");
    float width = std::max(p.journal->fitted_width(), p.journal->combined_minimum_size().x);
    p.journal->set_size({width, height});
    p.journal->set_position({whole.x - m - hud.x - token("top_bar/plaque_gap") - width, m});
    // The pivot is the button's middle, so the tilt turns it in place and does not swing it round
    // its corner.
    p.journal->set_pivot(Vec2{width, height} / 2.0f);
    p.journal->set_rotation(static_cast<float>(token("top_bar/journal_tilt_deg") * MAP_DEGREES));
    // Comes after the journal button is placed, because the room for the subtitle ends at that
    // button.
    fit_subtitle();

    // The sheet's frame and its fixed pieces.
    Vec2 frame{std::max(whole.x - 2.0f * m, 0.0f), std::max(whole.y - token("sheet/top") - token("sheet/bottom_margin"), 0.0f)};
    p.frame->set_position({m, token("sheet/top")});
    p.frame->set_size(frame);
    // The lift shares the frame's rectangle but is its sibling, so the frame's clipping does not
    // cut off the shadow that spreads outside it.
    p.lift->set_position({m, token("sheet/top")});
    p.lift->set_size(frame);
    p.lift->redraw();
    p.terrain->paper_layer()->set_size(frame);
    p.neat_line->set_size(frame);
    float fade = token("scroll/fade");
    p.fade_left->set_position({0, 0});
    p.fade_left->set_size({fade, frame.y});
    p.fade_right->set_position({frame.x - fade, 0});
    p.fade_right->set_size({fade, frame.y});
    Vec2 ruler = p.ruler->size();
    p.ruler->set_position({(frame.x - ruler.x) / 2.0f, frame.y - token("ruler/bottom") - ruler.y});
    float ticket = token("scroll/ticket");
    float inset = token("scroll/ticket_inset");
    float tilt = token("scroll/ticket_tilt_deg");
    for (auto [button, side] : {std::pair{p.back_ticket, -1}, std::pair{p.ahead_ticket, 1}}) {
        button->set_size({ticket, ticket});
        // Each ticket sits the same inset from its own edge, halfway down the frame. The sign of
        // side then tilts them in opposite directions: a tilt of 3 degrees gives -3 and 3.
        button->set_position({side < 0 ? inset : frame.x - inset - ticket, (frame.y - ticket) / 2.0f});
        button->set_pivot({ticket / 2.0f, ticket / 2.0f});
        button->set_rotation(static_cast<float>(side * tilt * MAP_DEGREES));
    }
    // The stations are laid out last, once the frame has its new size.
    lay_out();
}

// Writes the act and row line, choosing the shorter wording when the full one would run into the
// journal button. Without an expedition the act is empty and the row reads 1 of 1.
void MapScreen::fit_subtitle() {
    Parts& p = *_parts;
    std::string act;
    int row = 1;
    int rows = 1;
    const ExpeditionState* state = runner ? runner->expedition() : nullptr;
    if (state) {
        act = act_of_total(*state);
        row = row_of(*state);
        rows = state->map.row_count();
    }
    std::string text = format(SUBTITLE_TEXT, act, row, rows);
    auto font = p.subtitle->theme_font("font");
    auto width = [&font](const std::string& t) { return font ? font->string_width(t) : 0.0f; };
    // With the journal button at 700, a gap of 10 and a left edge of 90 there is room for 600, so
    // a text 640 wide takes the short form.
    float room = p.journal->position().x - token("top_bar/plaque_gap") - token("top_bar/title_left");
    // Until place() has sized the journal button its position means nothing, so the full wording
    // is kept till then.
    if (state && p.journal->size().x > 0.0f && width(text) > room) {
        text = format(SUBTITLE_SHORT, act, row, rows);
    }
    p.subtitle->set_text(text);
    p.subtitle->set_size({width(text), token("top_bar/subtitle_line")});
}

// ---- Choosing a station ----

void MapScreen::station_pressed(int index) {
    Parts& p = *_parts;
    // A drag that starts on a station scrolls the sheet, and letting go must not count as choosing
    // that station.
    if (index < 0 || index >= static_cast<int>(p.views.size()) || p.views[static_cast<std::size_t>(index)]->was_dragged()) {
        return;
    }
    // The click sounds only for a move that was made. Nothing after travel() touches this screen,
    // since a listener may have begun to free it.
    if (travel(index)) {
        UiTheme::click();
    }
}

// Moves the run to a station and reports whether the move happened. The order matters: apply the
// action, save, refresh, scroll, and only then tell listeners, who may replace this screen.
bool MapScreen::travel(int index) {
    if (!runner || !runner->expedition()) {
        return false;
    }
    std::vector<int> choices = runner->expedition()->choices();
    // Only the stations the run offers now are accepted, which also rules out negative or stray
    // indexes before they are used below.
    if (std::find(choices.begin(), choices.end(), index) == choices.end()) {
        return false;
    }
    RunActionResult result = RunActions::apply(runner.get(), RunActions::map_choose(index));
    if (!result.ok) {
        // The action was refused, so the screen is drawn again from the run's actual state.
        refresh();
        return false;
    }
    save();
    refresh();
    const ExpeditionState& state = *runner->expedition();
    Parts& p = *_parts;
    if (index < static_cast<int>(p.centres.size())) {
        scroll_to(p.scroll.opening_offset(p.centres[static_cast<std::size_t>(index)].x, survey_tokens::number("scroll/open_at")),
                  true);
    }
    // A copy, so that listeners keep a whole node even if handling the signal changes the run's
    // map.
    ExpeditionNode node = state.map.nodes[static_cast<std::size_t>(index)];
    node_chosen.emit(node);
    // A listener has taken the screen away to show the station, so the map must not advance the
    // run itself.
    if (is_freeing() || !is_inside_tree()) {
        return true;
    }
    return_to_map();
    return true;
}

// Advances the run when its next step is the map, and saves the result. At any other step it does
// nothing, so an extra call does no harm.
void MapScreen::return_to_map() {
    if (!runner || is_freeing() || runner->next_step() != StoryRunner::Step::MAP) {
        return;
    }
    (void)RunActions::apply(runner.get(), RunActions::advance());
    save();
}

// Does nothing without a runner, and a failed write is passed over so that play goes on.
void MapScreen::save() {
    if (runner) {
        (void)SaveManager::save(*runner, save_path);
    }
}

// ---- Keys ----

void MapScreen::unhandled_input(engine::InputEvent& event) {
    if (is_key_like(event)) {
        _parts->pointer_last = false;
    }
    // When something has focus, the keys belong to that control, so Tab and the arrows are handled
    // here only while nothing is focused and the map is visible.
    if (!is_visible_in_tree() || tree() == nullptr || tree()->focus_owner() != nullptr) {
        return;
    }
    // Tab with nothing focused starts on the stations that can be chosen now.
    if (event.is_action_pressed(engine::InputMap::UI_FOCUS_NEXT, true)) {
        // The event type is tested before the cast, because the action may come from something
        // other than a key. Shift starts from the last station instead of the first.
        bool backward = event.type() == engine::InputEvent::Type::KEY &&
                        static_cast<const engine::KeyEvent&>(event).shift;
        std::vector<MapNodeView*> stops;
        for (MapNodeView* view : _parts->views) {
            if (view->can_take_focus()) {
                stops.push_back(view);
            }
        }
        // With no station to focus the event is left unaccepted, so others may still use it.
        if (!stops.empty()) {
            engine::Control::accept_event(event);
            (backward ? stops.back() : stops.front())->grab_focus();
        }
        return;
    }
    int side = event.is_action_pressed("ui_right", true) ? 1 : event.is_action_pressed("ui_left", true) ? -1 : 0;
    if (side != 0) {
        engine::Control::accept_event(event);
        // An arrow moves the sheet by one row: right adds a row pitch to the scroll, left takes
        // one away.
        scroll_by(side * survey_tokens::number("scroll/row_pitch"), true);
    }
}

}  // namespace quennor
