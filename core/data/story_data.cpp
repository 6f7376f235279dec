/*
 * Builds the story records from JSON and answers two questions about them: which ending fits a run
 * and which cutscene belongs to an event. StoryData::from_dict() assembles the nested records, and
 * each trigger reduces its event to one key string. Both lookups return the first match, so the
 * order of the lists in the document decides between several candidates.
 */
#include "core/data/story_data.h"

#include <nlohmann/json.hpp>

#include "core/data/document_field.h"
#include "core/data/record_fields.h"
#include "core/data/enum_text.h"
#include "platform/format.h"

namespace quennor {

using record_fields::records_of;
using record_fields::truncated;


StorySeasonData StorySeasonData::from_dict(const Json& data) {
    StorySeasonData season;
    season.id = json::string_or(data, "id");
    season.name = json::string_or(data, "name");
    season.locations = document_strings(document_field(data, "locations"));
    season.decay_cards = truncated(data, "decay_cards", 0);
    season.combat_ambience = json::string_or(data, "combat_ambience");
    season.rest_text = json::string_or(data, "rest_text");
    // Left unset when the field is absent, so a reader can tell a season without its own block
    // from one that has it.
    if (has_field(data, "horror_study")) {
        season.horror_study = HorrorStudyData::from_dict(document_field(data, "horror_study"));
    }
    return season;
}

StoryEndingData StoryEndingData::from_dict(const Json& data) {
    StoryEndingData ending;
    ending.id = json::string_or(data, "id");
    ending.name = json::string_or(data, "name");
    ending.text = json::string_or(data, "text");
    ending.curiosity_min = truncated(data, "curiosity_min", 0);
    // An absent maximum becomes -1, which holds() takes as no limit. A maximum of 0 is a real
    // bound.
    ending.curiosity_max = truncated(data, "curiosity_max", NO_UPPER_BOUND);
    ending.story_event = json::string_or(data, "story_event");
    ending.unlocks = document_strings(document_field(data, "unlocks"));
    return ending;
}

// Both bounds are inclusive: with 2 to 5, a curiosity of 2 or 5 passes while 1 and 6 fail. A
// negative maximum sets no limit and an empty story_event asks for nothing, so an ending with
// default values holds for every curiosity from 0 up.
bool StoryEndingData::holds(const RunView& run) const {
    int curiosity = run.curiosity();
    if (curiosity < curiosity_min) {
        return false;
    }
    if (curiosity_max >= 0 && curiosity > curiosity_max) {
        return false;
    }
    return story_event.empty() || run.has_story_event(story_event);
}

StoryCutShortData StoryCutShortData::from_dict(const Json& data) {
    StoryCutShortData page;
    page.name = json::string_or(data, "name");
    page.death = json::string_or(data, "death");
    page.insanity = json::string_or(data, "insanity");
    return page;
}

// Any outcome other than INSANITY gets the death line. The reference points into this record and
// lives as long as it does.
const std::string& StoryCutShortData::line(RunView::Outcome outcome) const {
    return outcome == RunView::Outcome::INSANITY ? insanity : death;
}

StoryCutsceneData StoryCutsceneData::from_dict(const Json& data) {
    StoryCutsceneData trigger;
    trigger.cutscene = json::string_or(data, "cutscene");
    trigger.on = enum_text::from_text(TRIGGER_NAMES, json::string_or(data, "on"), Trigger::STORY_START);
    // The key comes from a different field for each trigger, so cutscene_for() can compare one
    // string whatever the event. A whisper choice with card "c1" and choice "Listen" gets the key
    // "c1:Listen".
    switch (trigger.on) {
        case Trigger::STORY_START:
            // The key stays empty, which is what cutscene_for() looks for when called without one.
            break;
        case Trigger::SEASON_END:
            trigger.key = json::string_or(data, "season");
            break;
        case Trigger::WHISPER_CHOICE:
            trigger.key = StoryData::trigger_key_for_choice(json::string_or(data, "card"), json::string_or(data, "choice"));
            break;
        case Trigger::HORROR_ENGAGED:
            trigger.key = json::string_or(data, "card");
            break;
        case Trigger::ENDING:
            trigger.key = json::string_or(data, "ending");
            break;
        case Trigger::CUT_SHORT:
            trigger.key = json::string_or(data, "outcome");
            break;
    }
    return trigger;
}

StoryData StoryData::from_dict(const Json& data) {
    StoryData story;
    story.id = json::string_or(data, "id");
    story.name = json::string_or(data, "name");
    story.protagonist = json::string_or(data, "protagonist");
    story.seasons = records_of<StorySeasonData>(document_field(data, "seasons"));
    story.endings = records_of<StoryEndingData>(document_field(data, "endings"));
    story.cut_short = StoryCutShortData::from_dict(document_field(data, "cut_short"));
    story.cutscenes = records_of<StoryCutsceneData>(document_field(data, "cutscenes"));
    story.leave_rules = LeaveRulesData::from_dict(document_field(data, "leave_rules"));
    // The region is given the story's id, so the id has to be read before this line.
    story.region = RegionData::from_dict(document_field(data, "region"), story.id);
    return story;
}

// Loading and validation both build the key here; a lookup for a whisper choice must do the same
// to match.
std::string StoryData::trigger_key_for_choice(const std::string& card_id, const std::string& label) {
    return format("%s:%s", card_id, label);
}

std::string StoryData::cutscene_for(StoryCutsceneData::Trigger on, const std::string& key) const {
    for (const auto& trigger : cutscenes) {
        if (trigger.on == on && trigger.key == key) {
            return trigger.cutscene;
        }
    }
    return "";
}

// The pointer refers into endings, so it is good only while this story exists and its list is
// unchanged. A broad ending placed early hides those after it.
const StoryEndingData* StoryData::ending_for(const RunView& run) const {
    for (const auto& ending : endings) {
        if (ending.holds(run)) {
            return &ending;
        }
    }
    return nullptr;
}

}  // namespace quennor
