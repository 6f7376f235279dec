#pragma once
// One Expedition, read from one document of the packaged folder "data/expeditions": the map rules, the
// difficulty of each row, the elite, the shop, the curious-whisper bonus, the acts, the page between acts,
// the steady answer to a card reward and the texts of its end. Built only from a document the Expedition
// validator passed; read-only afterwards.

#include <optional>
#include <string>
#include <vector>

#include "core/data/leave_rules_data.h"
#include "core/expedition/expedition_act.h"
#include "core/expedition/expedition_between_acts.h"
#include "core/expedition/expedition_map_rules.h"
#include "core/expedition/expedition_row_rule.h"
#include "core/expedition/expedition_shop_rules.h"
#include "core/expedition/expedition_steady.h"
#include "platform/json.h"

namespace quennor {

// What an elite station adds to its row: a harder fight, more gold, a better reward and maybe a Pocket item.
class ExpeditionElite {
public:
    int health_percent = 100;
    int attack_bonus = 0;
    int horror_bonus = 0;
    WholePair gold;
    RarityTable rarity_weights;
    bool pocket_item = false;

    [[nodiscard]] static ExpeditionElite from_dict(const Json& data);
};

// The curious-whisper bonus: gold after a curious choice, and keen charges that better a fight reward.
class ExpeditionCuriousRules {
public:
    std::string line;  // "{gold}"
    int max_keen = 0;
    RarityTable rarity_weights;

    [[nodiscard]] static ExpeditionCuriousRules from_dict(const Json& data);
};

class ExpeditionData {
public:
    std::string id;
    std::string name;
    std::string investigator;
    ExpeditionMapRules map;
    int short_deck_cards = 0;
    std::string rest_text;
    LeaveRulesData leave_rules;
    std::vector<ExpeditionRowRule> difficulty;  // row 0 first
    ExpeditionElite elite;
    ExpeditionShopRules shop;
    std::optional<ExpeditionCuriousRules> curious;
    int starting_gold = 0;
    int rest_health_percent = 0;
    int rest_sanity = 0;
    std::vector<ExpeditionAct> acts;  // an empty list counts as one act where a number of acts is needed
    ExpeditionBetweenActs between_acts;
    ExpeditionSteady steady;
    std::string won_title;
    std::string lost_before_boss;

    // Assumes a validated document; makes no checks of its own.
    [[nodiscard]] static ExpeditionData from_dict(const Json& data);
};

}  // namespace quennor
