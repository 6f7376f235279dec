/*
 * Chooses the background sound id by falling back from the most specific record to the most
 * general one. for_state switches on the screen and hands cutscenes and endings to for_cutscene,
 * or to the state underneath when there is no cutscene record.
 */
#include "core/audio/ambience_rules.h"

#include <algorithm>

#include "core/data/audio_data.h"
#include "core/data/cutscene_data.h"
#include "core/data/location_card_data.h"
#include "core/data/location_deck_data.h"
#include "core/data/story_data.h"

namespace quennor {

std::string AmbienceRules::for_state(const AmbienceState& state) {
    using Screen = AmbienceState::Screen;
    const AudioData* audio = state.audio.get();
    switch (state.screen) {
        case Screen::START:
            return audio ? audio->start_screen() : "";
        case Screen::JOURNAL:
            return audio ? audio->journal() : "";
        case Screen::REST:
            return audio ? audio->rest() : "";
        case Screen::INVESTIGATION:
            return state.deck ? state.deck->ambience : "";
        case Screen::COMBAT:
            // An empty text counts as not set: the horror card's own bed wins, then the season's,
            // then the default.
            if (state.horror && !state.horror->fight_ambience.empty()) {
                return state.horror->fight_ambience;
            }
            if (state.season && !state.season->combat_ambience.empty()) {
                return state.season->combat_ambience;
            }
            return audio ? audio->combat() : "";
        case Screen::CUTSCENE:
        case Screen::ENDING:
            if (!state.cutscene) {
                return state.underneath ? for_state(*state.underneath) : "";
            }
            // An ending ignores state.panel and asks for the last panel. Without panels the index
            // is -1, which for_cutscene answers with the cutscene's own ambience.
            if (state.screen == Screen::ENDING) {
                return for_cutscene(*state.cutscene, static_cast<int>(state.cutscene->panels.size()) - 1);
            }
            return for_cutscene(*state.cutscene, state.panel);
    }
    return "";
}

std::string AmbienceRules::for_cutscene(const CutsceneData& cutscene, int panel) {
    std::string choice = cutscene.ambience;
    if (panel < 0 || cutscene.panels.empty()) {
        return choice;
    }
    // A panel without ambience keeps the latest one before it: with panels "", "rain", "", panel 2
    // gives "rain" and panel 0 the cutscene's own. A panel number past the end counts as the last.
    const auto last = std::min(static_cast<std::size_t>(panel), cutscene.panels.size() - 1);
    for (std::size_t i = 0; i <= last; ++i) {
        if (!cutscene.panels[i].ambience.empty()) {
            choice = cutscene.panels[i].ambience;
        }
    }
    return choice;
}

}  // namespace quennor
