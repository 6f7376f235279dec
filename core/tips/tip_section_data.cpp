/*
 * Reads a section's texts from JSON without reporting problems; TipDatabase calls it only after
 * validation found no errors.
 */
#include "core/tips/tip_section_data.h"

namespace quennor {

TipSectionData TipSectionData::from_dict(const Json& data) {
    TipSectionData section;
    section.id = json::string_or(data, "id");
    section.title = json::string_or(data, "title");
    section.icon = json::string_or(data, "icon");
    return section;
}

}  // namespace quennor
