/*
 * Turns the JSON fields `clues` and `exposed_turns` into a study value comparable with ==.
 */
#include "core/data/horror_study_data.h"

namespace quennor {

HorrorStudyData HorrorStudyData::from_dict(const Json& data) {
    HorrorStudyData study;
    study.clues = json::int_or(data, "clues");
    study.exposed_turns = json::int_or(data, "exposed_turns");
    return study;
}

}  // namespace quennor
