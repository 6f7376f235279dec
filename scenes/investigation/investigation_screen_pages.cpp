// The investigation screen's lines under the row, the handlers of the rules' signals, the pages that end a
// stretch of play and the story cutscenes played on the way.

#include <algorithm>
#include <cmath>

#include "core/data/card_database.h"
#include "core/data/cutscene_database.h"
#include "core/data/game_data.h"
#include "core/data/location_database.h"
#include "core/expedition/expedition_data.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/playtest/recording_config.h"
#include "core/playtest/run_actions.h"
#include "core/run_state.h"
#include "core/story/story_runner.h"
#include "engine/font.h"
#include "engine/label.h"
#include "engine/scene_tree.h"
#include "engine/tween.h"
#include "platform/format.h"
#include "scenes/audio/audio_player.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/palette.h"
#include "scenes/common/reserved_slot.h"
#include "scenes/common/theme_builder.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_theme.h"
#include "scenes/investigation/card_detail_panel.h"
#include "scenes/investigation/dead_end_panel.h"
#include "scenes/investigation/ending_panel.h"
#include "scenes/investigation/investigation_screen.h"
#include "scenes/investigation/location_card_text.h"
#include "scenes/investigation/rest_panel.h"
#include "scenes/investigation/results_panel.h"
#include "scenes/shell/cutscene_player.h"

namespace quennor {

using Trigger = StoryCutsceneData::Trigger;
using Step = StoryRunner::Step;

// --- wording

std::string InvestigationScreen::cold_line(const std::string& names) {
    return format("The trail goes cold: %s.", names);
}

std::string InvestigationScreen::cold_loss_line(const std::string& clues) {
    return "Lost to the cold trail: " + clues;
}

std::string InvestigationScreen::summon_line(const std::string& horror_name) {
    return format("Something follows me: %s.", horror_name);
}

std::string InvestigationScreen::season_end_line(const std::string& season_name) {
    return format("%s ends.", season_name);
}

std::string InvestigationScreen::next_season_label(const std::string& season_name) {
    return format("Begin %s", season_name);
}

std::string InvestigationScreen::struck_on_leave_line(const std::string& card_name, const std::string& cost) {
    return format("As you left: %s struck (%s).", card_name, cost);
}

// The reward line exists only for a curious choice made during an expedition. Any other case gives
// an empty string, which show_whisper_result and show_lines treat as no reward. The amount is
// whatever last_curious_gold holds on the given runner at the time of the call.
std::string InvestigationScreen::whisper_reward_text(const WhisperChoiceData& choice, const StoryRunner& shown) {
    if (!choice.curious || !shown.has_expedition()) {
        return "";
    }
    return shown.curious_line(shown.last_curious_gold);
}

// Every line but the last takes the style's full line step, and the last takes only the font's own
// height. With a step of 30 and a font height of 24, three lines give 2 * 30 + 24 = 84. Zero lines
// still give one font height, since the count of steps is held at zero.
float InvestigationScreen::line_height(std::string_view style, int lines) {
    ThemeTokens* tokens = ThemeTokens::shared();
    if (tokens == nullptr) {
        return 0.0f;
    }
    const TypeStyle& record = tokens->type_style(style);
    float font_height = record.font ? record.font->with_size(record.size)->height() : static_cast<float>(record.size);
    return static_cast<float>(std::max(lines - 1, 0) * record.line) + font_height;
}

// Estimates the lines by dividing each paragraph's unwrapped width by the space, without looking
// at word breaks. With a width of 400, paragraphs 900 and 100 wide give 3 + 1 = 4 lines.
// fit_journal uses the result only to choose the preferred style.
int InvestigationScreen::hand_lines(const std::string& text, float width) {
    ThemeTokens* tokens = ThemeTokens::shared();
    const TypeStyle* record = tokens ? &tokens->type_style("hand") : nullptr;
    auto font = record && record->font ? record->font->with_size(record->size) : nullptr;
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        float paragraph_width = font ? font->string_width(paragraph) : 0.0f;
        // An empty paragraph still counts as one line, and so does every paragraph when no font is
        // loaded. The floor of 1 under the width keeps the division defined before layout has
        // given a size.
        lines += std::max(1, static_cast<int>(std::ceil(paragraph_width / std::max(width, 1.0f))));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

// --- the three lines

void InvestigationScreen::show_message(std::string text) {
    show_message(std::move(text), Palette::TEXT_LIGHT());
}

void InvestigationScreen::show_warning(const std::string& text) {
    show_message(text, Palette::WARNING());
}

// The other overloads end here. A message is "unseen" while the journal or reward line covers it,
// and this method keeps such a message from being lost when further text arrives.
void InvestigationScreen::show_message(std::string text, engine::Color colour) {
    if (_message == nullptr) {
        return;
    }
    // Clearing is refused while a message is still waiting behind the journal, so the player gets
    // to read it once the journal goes.
    if (text.empty() && _unseen_message) {
        return;
    }
    const std::string waiting = _message->text();
    // New text is joined to the waiting text unless it already starts with it. With "A." waiting,
    // "B." becomes "A. B.", while "A. B." is left as it is. Callers that build on the current
    // message therefore don't get it twice.
    if (!text.empty() && _unseen_message && text.rfind(waiting, 0) != 0) {
        text = waiting + " " + text;
    }
    _message->set_text(text);
    _message->add_theme_color_override("font_color", colour);
    // show_lines hides the message as long as the journal or reward has text, so a real message
    // has to empty both first. An empty message leaves the journal standing.
    if (!text.empty()) {
        clear_journal();
    }
    show_lines();
}

// The fade is killed before the texts are emptied, because its closing callback would otherwise
// run later and wipe whatever had been shown since. Full alpha is restored because a fade stopped
// halfway leaves the labels partly transparent. Callers run show_lines afterwards to update
// visibility.
void InvestigationScreen::clear_journal() {
    if (_journal_fade) {
        _journal_fade->kill();
        _journal_fade.reset();
    }
    _journal->set_text("");
    _reward->set_text("");
    _journal->set_modulate(engine::Color(1, 1, 1, 1));
    _reward->set_modulate(engine::Color(1, 1, 1, 1));
}

void InvestigationScreen::show_lines() {
    bool journal = !_journal->text().empty();
    bool reward = !_reward->text().empty();
    bool message = !_message->text().empty();
    _journal->set_visible(journal);
    _reward->set_visible(reward);
    // The journal and reward take precedence over the message. The message keeps its text while
    // hidden, and the flag set next records that it is still owed to the player.
    _message->set_visible(message && !journal && !reward);
    _unseen_message = message && !_message->is_visible();
    float width = std::max(size().x - 2.0f * SCREEN_MARGIN, 1.0f);
    for (engine::Label* line : {_message, _journal, _reward}) {
        line->set_size({width, line->combined_minimum_size().y});
    }
    fit_journal();
}

// A message on screen is not erased by the journal: show_lines hides it and marks it unseen, and
// it returns when the journal is dismissed.
void InvestigationScreen::show_journal(const std::string& text, const std::string& reward) {
    if (_journal_fade) {
        _journal_fade->kill();
        _journal_fade.reset();
    }
    _journal->set_text(text);
    _reward->set_text(reward);
    _journal->set_modulate(engine::Color(1, 1, 1, 1));
    _reward->set_modulate(engine::Color(1, 1, 1, 1));
    show_lines();
}

// Picks the first text style whose wrapped height fits between the journal's top and the controls
// below it, then places the reward line under the text. It runs at the end of each show_lines,
// after texts and visibility are set.
void InvestigationScreen::fit_journal() {
    if (_journal == nullptr) {
        return;
    }
    // Before layout the screen has no width, so the canvas width stands in, or 1280 outside the
    // tree.
    float screen_width = size().x > 0.0f ? size().x : (is_inside_tree() ? tree()->canvas_size().x : 1280.0f);
    float width = screen_width - 2.0f * SCREEN_MARGIN;
    const std::string text = _journal->text();
    // Zero means there is no usable measurement. The fitting below is then skipped and the
    // preferred style is kept.
    float room = 0.0f;
    if (_lower != nullptr && _lower->size().y > 0.0f) {
        float top = _journal->global_rect().position.y;
        float floor = _hint_slot->global_rect().position.y;
        // The highest visible button sets the lower limit when it sits above the hint slot. With
        // the journal's top at 400, the hint at 600 and a button at 560, the room is 160.
        for (CaptionButton* button : _action_buttons) {
            if (button->is_visible()) {
                floor = std::min(floor, button->global_rect().position.y);
            }
        }
        room = std::max(floor - top, 0.0f);
    }
    float gap = kit::spacing("space-2");
    // The reward and its gap share the same space, so they are taken off before the journal is
    // measured. If this leaves nothing, the preferred style is kept as in the unmeasured case.
    if (room > 0.0f && !_reward->text().empty()) {
        room -= gap + line_height("body", UiTheme::text_lines(_reward->text(), "body", width));
    }
    // The hand style is preferred only for text estimated at two lines or fewer; longer text
    // starts from "body-l".
    std::string preferred = hand_lines(text, width) <= 2 ? "hand" : "body-l";
    std::string style = preferred;
    if (room > 0.0f) {
        std::vector<std::string> candidates = preferred == "hand" ? std::vector<std::string>{"hand", "body-l", "body"}
                                                                  : std::vector<std::string>{"body-l", "body"};
        // If no candidate fits, "body" is used even though the text is taller than the room.
        style = "body";
        for (const auto& candidate : candidates) {
            if (line_height(candidate, UiTheme::text_lines(text, candidate, width)) <= room) {
                style = candidate;
                break;
            }
        }
    }
    if (style != _journal_style) {
        _journal_style = style;
        _journal->set_theme_type_variation(ThemeBuilder::variation_name(style));
        ThemeTokens* tokens = ThemeTokens::shared();
        if (tokens != nullptr && tokens->type_style(style).size > 0) {
            _journal->add_theme_font_size_override("font_size", tokens->type_style(style).size);
        }
    }
    // The reward has to follow the style just chosen, so its position is worked out from the
    // journal's final line count and not from the label's size.
    int lines = text.empty() ? 0 : UiTheme::text_lines(text, _journal_style, width);
    float journal_top = _journal->position().y;
    _reward->set_position({_reward->position().x, journal_top + line_height(_journal_style, lines) + gap});
}

void InvestigationScreen::dismiss_journal() {
    if (_journal == nullptr || (_journal->text().empty() && _reward->text().empty())) {
        return;
    }
    if (_journal_fade) {
        _journal_fade->kill();
        _journal_fade.reset();
    }
    // Without a tree there is nothing to create a tween from, so that case takes the same
    // immediate path as reduced motion.
    if (AccentMaterial::reduced_motion || !is_inside_tree()) {
        clear_journal();
        show_lines();
        return;
    }
    _journal_fade = tree()->create_tween();
    _journal_fade->set_parallel(true);
    for (engine::Label* line : {_journal, _reward}) {
        _journal_fade->tween_method<float>([line](float alpha) { line->set_modulate(engine::Color(1, 1, 1, alpha)); },
                                           1.0f, 0.0f, JOURNAL_FADE_SECONDS, line);
    }
    // Both labels fade side by side. Leaving parallel mode here makes the callback wait for the
    // fades; inside the parallel group it would clear the texts at once.
    _journal_fade->set_parallel(false);
    _journal_fade->tween_callback(
        [this] {
            // The handle is dropped first so that clear_journal does not kill the tween whose
            // callback is running. show_lines then brings back any message that was waiting.
            _journal_fade.reset();
            clear_journal();
            show_lines();
        },
        this);
}

// --- signal handlers

void InvestigationScreen::on_struck(const Card& card) {
    AudioPlayer::effect("sting_horror_strike");
    LocationCostData damage;
    if (const auto* horror = dynamic_cast<const LocationHorrorData*>(card.get())) {
        damage = horror->horror_damage;
    } else if (const auto* illusion = dynamic_cast<const LocationIllusionData*>(card.get())) {
        damage = illusion->horror_damage;
    }
    std::string line = format("%s strikes: you lose %s.", card->name, LocationCardText::cost(damage));
    // Several cards can strike during one departure, so their lines are gathered into a single
    // message. At other times a strike replaces a message that is already visible.
    if (_leaving && !_message->text().empty()) {
        line = _message->text() + " " + line;
    }
    show_warning(line);
}

// Rewrites one growing line instead of adding a line for each card. After cards A and B the
// message is the text from before the batch, followed by "The trail goes cold: A, B."
void InvestigationScreen::on_cold(const Card& card) {
    // The message is remembered only at the first card of a batch; later it would already contain
    // the cold line itself.
    if (_cold_names.empty()) {
        _before_cold = _message->text();
    }
    _cold_names.push_back(card->name);
    std::string names;
    for (const auto& name : _cold_names) {
        names += (names.empty() ? "" : ", ") + name;
    }
    std::string line = cold_line(names);
    // The waiting-message rule would put the earlier cold line in front; the remembered text already holds it.
    bool unseen = _unseen_message;
    _unseen_message = false;
    show_warning(_before_cold.empty() ? line : _before_cold + " " + line);
    _unseen_message = unseen && !_message->is_visible();
}

// Starts a new cold batch and reports strikes first, so that on_cold remembers the strike text and
// keeps it in front of its own line. Null entries are skipped.
void InvestigationScreen::show_refill(const std::vector<Card>& struck, const std::vector<Card>& cold) {
    _cold_names.clear();
    _before_cold.clear();
    for (const Card& card : struck) {
        if (card)
            on_struck(card);
    }
    for (const Card& card : cold) {
        if (card)
            on_cold(card);
    }
}

void InvestigationScreen::show_whisper_result(const std::string& text, const std::string& reward) {
    if (text.empty() && reward.empty()) {
        return;
    }
    // When the whisper ended the scene but not the run, the results page takes over and the text
    // is shown there. Both strings must be stored before the call, because show_scene_results
    // reads them from the fields.
    if (scene() != nullptr && scene()->is_ended() && !run()->is_over()) {
        _whisper_result = text;
        _whisper_reward = reward;
        show_scene_results();
        return;
    }
    show_journal(text, reward);
}

// Only runs without an expedition show the location's arrival text, and only when its deck has
// one.
void InvestigationScreen::show_arrival() {
    if (!runner || runner->has_expedition() || scene() == nullptr) {
        return;
    }
    auto deck = _data->locations ? _data->locations->get_deck(scene()->location_id()) : nullptr;
    if (deck && !deck->arrival_text.empty()) {
        show_journal(deck->arrival_text);
    }
}

// --- pages

std::vector<std::string> InvestigationScreen::result_lines() const {
    std::map<std::string, int> start = scene() != nullptr ? scene()->start_values() : std::map<std::string, int>{};
    auto from = [&start](const char* key) { return start.count(key) ? start.at(key) : 0; };
    const RunState& now = *run();
    std::string madness = "none";
    if (scene() != nullptr && !scene()->madness_added().empty()) {
        madness.clear();
        for (const auto& id : scene()->madness_added()) {
            auto data = _data->cards ? _data->cards->get_card(id) : nullptr;
            // A madness card that the database doesn't know is listed by its id.
            madness += (madness.empty() ? "" : ", ") + (data ? data->name() : id);
        }
    }
    return {format("Health: %d → %d", from("health"), now.health()),
            format("Sanity: %d → %d", from("sanity"), now.sanity()),
            format("Clues: %d → %d", from("clues"), now.clues()),
            format("Gold: %d → %d", from("gold"), now.gold()),
            format("Curiosity: %d → %d", from("curiosity"), now.curiosity()),
            "Madness added: " + madness,
            format("Seed: %d", _run_seed)};
}

// The button's caption is chosen from the same next_step that on_results_action later acts on, so
// a change to one switch has to be matched in the other.
void InvestigationScreen::show_scene_results() {
    InvestigationSceneState* shown = scene();
    if (shown == nullptr) {
        return;
    }
    const std::string& name = shown->location().name;
    std::string title = shown->outcome() == InvestigationSceneState::Outcome::EXHAUSTED
                            ? format("Nothing more to find at %s.", name)
                            : format("You leave %s.", name);
    std::vector<std::string> lines = result_lines();
    std::vector<std::string> before_seed;
    if (shown->forfeited_clues() > 0) {
        before_seed.push_back(format("Clues left behind: %d", shown->forfeited_clues()));
    }
    if (shown->clues_lost() > 0) {
        before_seed.push_back(cold_loss_line(LocationCardText::clues(shown->clues_lost())));
    }
    for (const Card& card : shown->struck_on_leave()) {
        LocationCostData damage;
        if (const auto* horror = dynamic_cast<const LocationHorrorData*>(card.get())) {
            damage = horror->horror_damage;
        } else if (const auto* illusion = dynamic_cast<const LocationIllusionData*>(card.get())) {
            damage = illusion->horror_damage;
        }
        before_seed.push_back(struck_on_leave_line(card->name, LocationCardText::loss(damage)));
    }
    // Forfeited clues, lost clues and parting strikes go between the standard lines and the seed.
    lines.insert(lines.end() - 1, before_seed.begin(), before_seed.end());
    std::string action(TITLE_LABEL);
    const StorySeasonData* season = runner->current_season();
    switch (runner->next_step()) {
        case Step::NEXT_LOCATION: {
            auto next = runner->next_location();
            action = format("Continue to %s", next ? next->name : std::string());
            break;
        }
        case Step::MAP:
            action = std::string(MAP_LABEL);
            break;
        case Step::NEXT_SEASON: {
            lines.insert(lines.begin(), season_end_line(season ? season->name : std::string()));
            const StoryData* story = runner->story();
            int next = runner->season_index() + 1;
            // With two seasons, index 0 gives next = 1 and the second season's name. Index 1 gives
            // next = 2, which is out of range, so the name is left empty.
            bool has_next = story != nullptr && next < static_cast<int>(story->seasons.size());
            action = next_season_label(has_next ? story->seasons[static_cast<std::size_t>(next)].name : std::string());
            break;
        }
        // Without a story the caption stays the title label, which matches the button's return to
        // the title in that case.
        case Step::END:
            if (runner->story() != nullptr) {
                lines.insert(lines.begin(), season_end_line(season ? season->name : std::string()));
                action = std::string(LAST_PAGE_LABEL);
            }
            break;
        default:
            break;
    }
    // Each insertion goes to the very front, so the order here is the reverse of the order on the
    // page: whisper result, whisper reward, season end, then the values.
    if (!_whisper_reward.empty()) {
        lines.insert(lines.begin(), _whisper_reward);
    }
    if (!_whisper_result.empty()) {
        lines.insert(lines.begin(), _whisper_result);
    }
    _results->show_results(title, lines, action);
}

void InvestigationScreen::on_results_action() {
    // Presses are ignored while a cutscene plays, since its continuation may already be due to
    // advance the runner.
    if (_player->is_playing() || !runner) {
        return;
    }
    switch (runner->next_step()) {
        case Step::NEXT_SEASON: {
            const StorySeasonData* season = runner->current_season();
            // The runner is advanced by move_on, after the cutscene, so current_season is still
            // the season that is ending when its id is read. With no cutscene for it,
            // play_cutscene calls move_on directly.
            play_cutscene(Trigger::SEASON_END, season ? season->id : std::string(), [this] { move_on(); });
            return;
        }
        case Step::NEXT_LOCATION:
            move_on();
            return;
        case Step::MAP:
            (void)RunActions::apply(runner.get(), RunActions::advance());
            save();
            return;
        case Step::END:
            if (runner->story() != nullptr) {
                (void)RunActions::apply(runner.get(), RunActions::advance());
                _results->hide();
                const StoryEndingData* ending = runner->ending();
                // The ending is recorded before its cutscene starts, so the record doesn't depend
                // on the cutscene being watched to the end.
                PlayerProfile::record_ending(ending, profile_path, profile);
                play_cutscene(Trigger::ENDING, ending ? ending->id : std::string(), [this] {
                    if (runner)
                        _ending->show_story_end(*runner);
                });
                return;
            }
            break;
        default:
            break;
    }
    (void)RunActions::apply(runner.get(), RunActions::advance());
    // Reached by an END step without a story and by steps with no case of their own; the save is
    // deleted on the way out.
    back_to_title();
}

// Advancing leads either to a rest or to the next scene. Saving comes last, so the file holds the
// state after the step.
void InvestigationScreen::move_on() {
    (void)RunActions::apply(runner.get(), RunActions::advance());
    if (runner->rest()) {
        show_rest();
    } else if (scene() != nullptr) {
        show_scene();
        show_arrival();
    }
    save();
}

void InvestigationScreen::show_rest() {
    _results->hide();
    _details->dismiss();
    std::string greyed = greyed_text(runner->rest_greyed());
    const ExpeditionState* expedition = runner->expedition();
    // An expedition brings its own rest text and recovery amounts. A season supplies only the
    // text, and the panel's default amounts apply.
    if (expedition != nullptr && expedition->expedition != nullptr) {
        const ExpeditionData& data = *expedition->expedition;
        _rest->show_rest(*run(), *_data, data.rest_text, greyed, data.rest_health_percent, data.rest_sanity);
    } else {
        const StorySeasonData* season = runner->current_season();
        _rest->show_rest(*run(), *_data, season ? season->rest_text : std::string(), greyed);
    }
}

void InvestigationScreen::on_rest_chosen(SeasonRest::Choice choice, const CardRef& card) {
    // Read before the rest is applied, so the line names the cards as they stood while the rest
    // page was open.
    std::string greyed = greyed_text(runner->rest_greyed());
    RunActionResult rested = RunActions::apply(runner.get(), RunActions::rest(choice, card));
    // A refused choice changes nothing on screen and saves nothing, so the player can choose
    // again.
    if (!rested.ok) {
        return;
    }
    if (runner->has_expedition()) {
        // Saved once after the rest and again after the advance. If advancing fails, the rest
        // already taken is kept and its page stays open under the warning.
        save();
        RunActionResult back = RunActions::apply(runner.get(), RunActions::advance());
        if (!back.ok) {
            show_warning(back.message.empty() ? std::string(MAP_FAILED) : back.message);
            return;
        }
        _rest->hide();
        save();
        return;
    }
    _rest->hide();
    if (scene() != nullptr) {
        show_scene();
    }
    if (!greyed.empty()) {
        // This has to come before show_arrival. The arrival text then covers the message, which
        // waits and appears once the journal is dismissed; in the opposite order the message would
        // clear the arrival text.
        show_message(RestPanel::greyed_line(greyed), Palette::GREY());
    }
    show_arrival();
    save();
}

// Turns grey card ids into a readable list, preferring the name of the first card whose grey
// variant matches, then the grey card's own name, then the id. Ids g1, g2, g1 standing for Lantern
// and Rope give "Lantern ×2, Rope".
std::string InvestigationScreen::greyed_text(const std::vector<std::string>& grey_ids) const {
    // A vector keeps the names in order of first appearance, which a sorted map would not.
    // Counting goes by name, so different ids with the same name are merged.
    std::vector<std::pair<std::string, int>> counted;
    for (const auto& id : grey_ids) {
        std::string name;
        if (_data->cards) {
            for (const auto& card : _data->cards->get_all()) {
                if (card->grey_variant() == id) {
                    name = card->name();
                    break;
                }
            }
            if (name.empty()) {
                auto grey = _data->cards->get_card(id);
                name = grey ? grey->name() : std::string();
            }
        }
        if (name.empty()) {
            name = id;
        }
        auto found = std::find_if(counted.begin(), counted.end(), [&name](const auto& e) { return e.first == name; });
        if (found == counted.end()) {
            counted.emplace_back(name, 1);
        } else {
            ++found->second;
        }
    }
    std::string text;
    for (const auto& [name, count] : counted) {
        text += (text.empty() ? "" : ", ") + (count > 1 ? format("%s ×%d", name, count) : name);
    }
    return text;
}

// An expedition is checked before a story, and a run with neither gets the plain results page.
// with_cutscene matters only for a story run.
void InvestigationScreen::show_run_results(bool with_cutscene) {
    if (runner->has_expedition()) {
        _results->hide();
        _rest->hide();
        _ending->show_expedition_end(*runner);
        return;
    }
    if (runner->story() != nullptr) {
        _results->hide();
        _rest->hide();
        if (!with_cutscene) {
            _ending->show_story_end(*runner);
            return;
        }
        // Every outcome other than DEATH uses the "insanity" key.
        const char* key = run()->outcome() == RunState::Outcome::DEATH ? "death" : "insanity";
        play_cutscene(Trigger::CUT_SHORT, key, [this] {
            if (runner)
                _ending->show_story_end(*runner);
        });
        return;
    }
    _results->show_results(EndingPanel::run_end_title(run()->outcome()), result_lines(), std::string(TITLE_LABEL));
}

void InvestigationScreen::back_to_title() {
    // The save is deleted before the signal goes out, so whoever handles it already finds the
    // run's save removed.
    SaveManager::delete_save(save_path);
    back_to_title_requested.emit();
}

// --- cutscenes

void InvestigationScreen::play_cutscene(Trigger trigger, const std::string& key, std::function<void()> then) {
    const StoryData* story = runner ? runner->story() : nullptr;
    std::string id = story != nullptr ? story->cutscene_for(trigger, key) : std::string();
    const CutsceneData* cutscene = !id.empty() && _data->cutscenes ? _data->cutscenes->get_cutscene(id) : nullptr;
    if (cutscene == nullptr) {
        if (then)
            then();
        return;
    }
    std::string wait_key = format("%d:%s", static_cast<int>(trigger), key);
    // Only one cutscene plays at a time. A request made meanwhile does not play its own; its
    // continuation joins the queue and runs when the current one ends. A repeat with the same
    // trigger and key is dropped, so a step such as move_on isn't queued twice.
    if (_player->is_playing()) {
        bool waiting = std::any_of(_continuations.begin(), _continuations.end(),
                                   [&wait_key](const Continuation& c) { return c.key == wait_key; });
        if (!waiting && then) {
            _continuations.push_back({wait_key, std::move(then)});
        }
        return;
    }
    _details->dismiss();
    _ending_cutscene = trigger == Trigger::ENDING || trigger == Trigger::CUT_SHORT ? cutscene : nullptr;
    // Queued before play is called, so the continuation is in place however soon the cutscene
    // finishes.
    if (then) {
        _continuations.push_back({wait_key, std::move(then)});
    }
    _player->play(cutscene, events_of(run()), profile_path, profile);
}

void InvestigationScreen::on_cutscene_finished() {
    if (_ending_cutscene != nullptr) {
        AudioPlayer::ending(_ending_cutscene);
        _ending_cutscene = nullptr;
    }
    // The list is moved out before it is run, because a continuation may start another cutscene
    // and add to _continuations, which would upset a loop over that same list.
    auto waiting = std::move(_continuations);
    _continuations.clear();
    for (auto& continuation : waiting) {
        continuation.then();
    }
}

// --- the dead end

void InvestigationScreen::show_dead_end(bool recorded) {
    if (!_data || !_data->recording || !_built) {
        return;
    }
    _details->dismiss();
    end_choosing();
    const RecordingConfig& config = *_data->recording;
    _dead_end->show_dead_end(config.text(recorded ? "dead_end_text" : "dead_end_text_unrecorded"),
                             config.text("dead_end_button"));
    hold_for_dead_end();
    _dead_end->leave_button->grab_focus();
}

void InvestigationScreen::hold_for_dead_end() {
    // A second hold would store DISABLED as each child's earlier mode, and closing the panel would
    // then leave the screen frozen.
    if (_held) {
        return;
    }
    _held = true;
    for (int i = 0; i < child_count(); ++i) {
        engine::Node* node = child(i);
        // The panel itself and the cutscene player must keep running; all other direct children
        // are paused.
        if (node == _dead_end || node == _player) {
            continue;
        }
        // A handle is stored instead of a raw pointer because a child may be gone by the time the
        // panel closes; close_dead_end tests each one before restoring it.
        _held_modes.emplace_back(node->handle(), node->process_mode());
        node->set_process_mode(engine::ProcessMode::DISABLED);
    }
    if (is_inside_tree()) {
        // Disabled children can still be given focus, so focus that lands elsewhere on this screen
        // is sent back to the leave button. Focus outside the screen, in the panel or in the
        // player is left alone.
        _focus_watch = tree()->focus_changed.connect(*this, [this](engine::CanvasNode* focused) {
            if (focused == nullptr || !is_ancestor_of(focused) || _dead_end->is_ancestor_of(focused) ||
                _player->is_ancestor_of(focused) || focused == _dead_end->leave_button) {
                return;
            }
            // The focus is moved after the current change has finished, not from within its
            // signal. The panel may have closed in between, so its state is checked again.
            call_deferred([this] {
                if (_held && _dead_end->is_visible()) {
                    _dead_end->leave_button->grab_focus();
                }
            });
        });
    }
}

// Undoes hold_for_dead_end by restoring each surviving child's earlier mode, which need not have
// been the default, and by ending the focus watch. If nothing was held, it only hides the panel.
void InvestigationScreen::close_dead_end() {
    if (_dead_end == nullptr) {
        return;
    }
    _dead_end->hide();
    if (!_held) {
        return;
    }
    _held = false;
    for (auto& [node, mode] : _held_modes) {
        if (node) {
            node->set_process_mode(mode);
        }
    }
    _held_modes.clear();
    _focus_watch.disconnect();
}

}  // namespace quennor
