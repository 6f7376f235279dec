#pragma once
// The consistency checks of a run save that passed the schema: every value that contradicts the content or
// another value of the save is an error with its dotted field path, so that the rebuilt runner never meets a
// state play cannot reach. Two phases, each run whole; the save pipeline stops after a phase that found an
// error. Inside a group a check marked as ending it skips the rest of that group only.

#include "core/data/validation_issue.h"
#include "platform/json.h"

namespace quennor {

class GameData;

class SaveChecks {
public:
    static constexpr const char* NOT_REBUILT = "the save passed its checks but the run could not be rebuilt from it";

    SaveChecks() = delete;

    // An Expedition document: the region fill (the one change to `document`) and the Expedition group. A story
    // document: its scene must be saved.
    static void phase_one(Json& document, const GameData& data, Issues& issues);
    // Run, scene, scene Madness with the cards struck on leaving, story position, fight and rest.
    static void phase_two(const Json& document, const GameData& data, Issues& issues);
};

}  // namespace quennor
