#pragma once
// The Madness investigation entries by Madness card id, in the file's order, and the illusion cards they
// bring. Filled once at start-up by load_file; empty after an error, and then no illusion joins the
// location card index.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/madness_investigation_data.h"
#include "core/data/validation_issue.h"

namespace quennor {

class BalanceData;
class CardDatabase;
class LocationDatabase;
class MadnessInvestigationValidator;

class MadnessInvestigationDatabase {
public:
    [[nodiscard]] Issues load_file(const std::string& path, const CardDatabase* card_db, const BalanceData* balance,
                                   const LocationDatabase* locations, const MadnessInvestigationValidator& validator);

    [[nodiscard]] const MadnessInvestigationData* get_effect(const std::string& card_id) const;
    [[nodiscard]] bool has_effect(const std::string& card_id) const { return get_effect(card_id) != nullptr; }
    [[nodiscard]] std::size_t size() const { return _order.size(); }
    // The illusion cards of the illusion entries, in file order.
    [[nodiscard]] std::vector<std::shared_ptr<const LocationIllusionData>> illusions() const;

private:
    std::map<std::string, std::shared_ptr<const MadnessInvestigationData>> _by_card;
    std::vector<std::shared_ptr<const MadnessInvestigationData>> _order;
};

}  // namespace quennor
