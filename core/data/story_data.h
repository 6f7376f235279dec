#pragma once
// One story: the protagonist, the seasons in order, the endings in the order they are tried, the page of a
// cut-short run, the cutscene triggers, the leave rules and the Expedition region. Built from a document the
// story validator passed; read-only afterwards.

#include <optional>
#include <string>
#include <vector>

#include "core/data/horror_study_data.h"
#include "core/data/leave_rules_data.h"
#include "core/data/region_data.h"
#include "core/run_view.h"
#include "platform/json.h"

namespace quennor {

class StorySeasonData {
public:
    std::string id;
    std::string name;
    std::vector<std::string> locations;
    int decay_cards = 0;
    std::string combat_ambience;
    std::string rest_text;
    std::optional<HorrorStudyData> horror_study;  // none keeps the balance's

    [[nodiscard]] static StorySeasonData from_dict(const Json& data);
};

class StoryEndingData {
public:
    std::string id;
    std::string name;
    std::string text;  // empty: the ending has a cutscene instead
    static constexpr int NO_UPPER_BOUND = -1;

    int curiosity_min = 0;
    int curiosity_max = NO_UPPER_BOUND;
    std::string story_event;
    std::vector<std::string> unlocks;

    [[nodiscard]] static StoryEndingData from_dict(const Json& data);
    [[nodiscard]] bool holds(const RunView& run) const;
};

class StoryCutShortData {
public:
    std::string name;
    std::string death;
    std::string insanity;

    [[nodiscard]] static StoryCutShortData from_dict(const Json& data);
    [[nodiscard]] const std::string& line(RunView::Outcome outcome) const;
};

class StoryCutsceneData {
public:
    enum class Trigger { STORY_START, SEASON_END, WHISPER_CHOICE, HORROR_ENGAGED, ENDING, CUT_SHORT };
    static constexpr const char* TRIGGER_NAMES[] = {"story_start", "season_end", "whisper_choice",
                                                    "horror_engaged", "ending", "cut_short"};

    std::string cutscene;
    Trigger on = Trigger::STORY_START;
    std::string key;

    [[nodiscard]] static StoryCutsceneData from_dict(const Json& data);
};

class StoryData {
public:
    std::string id;
    std::string name;
    std::string protagonist;
    std::vector<StorySeasonData> seasons;
    std::vector<StoryEndingData> endings;
    StoryCutShortData cut_short;
    std::vector<StoryCutsceneData> cutscenes;
    LeaveRulesData leave_rules;
    RegionData region;

    [[nodiscard]] static StoryData from_dict(const Json& data);
    // The key of a whisper-choice trigger: "<card id>:<choice label>".
    [[nodiscard]] static std::string trigger_key_for_choice(const std::string& card_id, const std::string& label);

    // The cutscene of the first trigger on `on` with `key`; "" when none.
    [[nodiscard]] std::string cutscene_for(StoryCutsceneData::Trigger on, const std::string& key = "") const;
    // The first ending that holds for the run; null when none does.
    [[nodiscard]] const StoryEndingData* ending_for(const RunView& run) const;
};

}  // namespace quennor
