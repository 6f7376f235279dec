#pragma once
// What an upgraded copy of a card changes. Only the keys present in the "upgrade" object override the card;
// presence decides, not the value, so "cost": 0 is an override and a missing "cost" keeps the base cost.

#include <string>
#include <vector>

#include "core/data/card_tag.h"
#include "core/data/effect_data.h"
#include "platform/json.h"

namespace quennor {

class CardUpgradeData {
public:
    CardUpgradeData() = default;

    [[nodiscard]] static CardUpgradeData from_dict(const Json& data);

    // Whether the upgrade object held that key ("cost", "tags", ...).
    [[nodiscard]] bool overrides(const std::string& field) const;

    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] int cost() const { return _cost; }
    [[nodiscard]] int sanity_cost() const { return _sanity_cost; }
    [[nodiscard]] int clue_cost() const { return _clue_cost; }
    [[nodiscard]] const std::vector<CardTag>& tags() const { return _tags; }
    [[nodiscard]] const std::vector<EffectData>& effects() const { return _effects; }
    [[nodiscard]] const std::string& text() const { return _text; }
    // Every key of the upgrade object, in document order.
    [[nodiscard]] const std::vector<std::string>& overridden() const { return _overridden; }

private:
    std::string _name;
    int _cost = -1;
    int _sanity_cost = -1;
    int _clue_cost = -1;
    std::vector<CardTag> _tags;
    std::vector<EffectData> _effects;
    std::string _text;
    std::vector<std::string> _overridden;
};

}  // namespace quennor
