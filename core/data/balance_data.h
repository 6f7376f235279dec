#pragma once
// The numbers that shape every run: starting values, the fight's per-turn Energy and draw, the Madness
// thresholds and pool, the card reward, resting, Madness in investigations and the default horror study.
// Read once from the balance file after it passed its checks; every run holds it, read-only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data/horror_study_data.h"
#include "core/data/validation_issue.h"
#include "platform/json.h"

namespace quennor {

class CardDatabase;

class BalanceData {
public:
    int max_health = 1;
    int max_sanity = 1;
    int starting_clues = 0;
    int starting_gold = 0;
    int energy_per_turn = 3;
    int cards_per_turn = 5;
    int card_reward_choices = 3;
    std::map<std::string, int> card_reward_weights;  // by lower-case rarity name; an absent rarity weighs 0
    std::vector<std::string> locked_unlock_prefixes;
    std::vector<int> madness_threshold_percents;  // highest first
    int low_percent = 0;
    std::vector<std::string> madness_pool;
    int madness_max_per_scene = 0;
    int rest_health_percent = 0;
    int rest_sanity = 0;
    std::optional<HorrorStudyData> horror_study;

    // Null when the file has any error; every issue is appended. Without a card database the pool's card
    // ids are not looked up.
    [[nodiscard]] static std::shared_ptr<const BalanceData> load_from_file(const std::string& path,
                                                                           const CardDatabase* card_db, Issues& issues);
    [[nodiscard]] static BalanceData from_dict(const Json& data);
};

}  // namespace quennor
