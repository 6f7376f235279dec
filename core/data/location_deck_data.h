#pragma once
// One location: its deck of cards and the texts and numbers of its scene. Built once from a validated
// document; the Expedition content builds trimmed copies from an empty record.

#include <memory>
#include <string>
#include <vector>

#include "core/data/location_card_data.h"
#include "platform/json.h"

namespace quennor {

class LocationDeckData {
public:
    static constexpr int DEFAULT_DEAL_SIZE = 4;
    static constexpr int DEFAULT_RESOLVES_PER_DEAL = 3;

    std::string id;
    std::string name;
    std::string story_id;
    int deal_size = DEFAULT_DEAL_SIZE;
    int resolves_per_deal = DEFAULT_RESOLVES_PER_DEAL;
    std::string art_id;
    std::string ambience;
    std::vector<std::shared_ptr<const LocationCardData>> cards;
    std::string finale;  // an endured horror with one copy; empty for none
    std::string finale_text;
    std::string arrival_text;
    std::vector<std::string> key_cards;

    [[nodiscard]] static LocationDeckData from_dict(const Json& data);
};

}  // namespace quennor
