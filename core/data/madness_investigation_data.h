#pragma once
// What one Madness card does during an investigation: bring its illusion card into the location deck, or,
// without one, misread the next clue studied and show its text. Built from a validated entry; read-only.

#include <memory>
#include <string>

#include "core/data/location_card_data.h"
#include "platform/json.h"

namespace quennor {

class MadnessInvestigationData {
public:
    std::string card_id;
    std::shared_ptr<const LocationIllusionData> illusion;  // null for a misread entry
    std::string misread_text;

    [[nodiscard]] static MadnessInvestigationData from_dict(const Json& data);

    [[nodiscard]] bool is_misread() const { return illusion == nullptr; }
};

}  // namespace quennor
