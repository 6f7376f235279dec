/*
 * Builds one Madness entry from JSON, with either an illusion card or a text for a misread clue.
 */
#include "core/data/madness_investigation_data.h"

#include "core/data/document_field.h"
#include "platform/log.h"

namespace quennor {

MadnessInvestigationData MadnessInvestigationData::from_dict(const Json& data) {
    MadnessInvestigationData entry;
    entry.card_id = json::string_or(data, "card_id");
    const Json& illusion = document_field(data, "illusion");
    if (illusion.is_object()) {
        // The card factory returns a general location card, and the cast gives null if it is not
        // an illusion. The entry then counts as a misread one, because is_misread looks only at
        // this pointer; hence the log message.
        entry.illusion = std::dynamic_pointer_cast<const LocationIllusionData>(LocationCardData::from_dict(illusion));
        if (!entry.illusion) {
            log::error("MadnessInvestigationData", "the illusion of \"" + entry.card_id + "\" is not an illusion card");
        }
    }
    entry.misread_text = json::string_or(data, "misread_text");
    return entry;
}

}  // namespace quennor
