/*
 * Works out which rest choices the deck allows and carries one of them out. The two card filters
 * serve twice: a non-empty result puts their choice on offer, and the same filter then checks the
 * card handed in. Applying works the offer out again from the run as it is at that moment, so a
 * choice listed earlier is refused once its last card is gone.
 */
#include "core/story/season_rest.h"

#include <algorithm>
#include <iterator>

#include "core/data/balance_data.h"
#include "core/data/card_database.h"
#include "core/run_state.h"

namespace quennor {

namespace {

// The null test makes a choice that needs a card refuse the default argument.
bool holds_card(const std::vector<CardRef>& cards, const CardRef& card) {
    return card && std::find(cards.begin(), cards.end(), card) != cards.end();
}

}  // namespace

std::string SeasonRest::choice_name(Choice choice) {
    // The enum value is the index into the names, so both lists must keep the same order:
    // REMOVE_MADNESS is 2 and gives "remove_madness".
    return CHOICE_NAMES[static_cast<std::size_t>(choice)];
}

std::optional<SeasonRest::Choice> SeasonRest::choice_named(std::string_view name) {
    for (std::size_t i = 0; i < std::size(CHOICE_NAMES); ++i) {
        if (name == CHOICE_NAMES[i]) {
            return static_cast<Choice>(i);
        }
    }
    return std::nullopt;
}

std::vector<SeasonRest::Choice> SeasonRest::available(const RunState& run, const CardDatabase& db) {
    std::vector<Choice> choices = {Choice::HEALTH, Choice::SANITY};
    if (!removable(run, db).empty()) {
        choices.push_back(Choice::REMOVE_MADNESS);
    }
    if (!upgradable(run, db).empty()) {
        choices.push_back(Choice::UPGRADE);
    }
    return choices;
}

int SeasonRest::health_amount(const RunState& run, const BalanceData& balance, int health_percent) {
    const int percent = health_percent >= 0 ? health_percent : balance.rest_health_percent;
    // Widened before multiplying, so a large maximum can't overflow int: 75 at 30 percent is 2250
    // / 100 = 22.
    return static_cast<int>(static_cast<long long>(run.max_health()) * percent / 100);
}

std::vector<CardRef> SeasonRest::removable(const RunState& run, const CardDatabase& db) {
    std::vector<CardRef> found;
    for (const CardRef& card : run.deck().all_cards()) {
        auto data = card->current_data(db);
        if (data && data->card_type() == CardData::CardType::MADNESS) {
            found.push_back(card);
        }
    }
    return found;
}

std::vector<CardRef> SeasonRest::upgradable(const RunState& run, const CardDatabase& db) {
    std::vector<CardRef> found;
    for (const CardRef& card : run.deck().all_cards()) {
        const CardData* record = db.get_card(card->card_id());
        if (!card->upgraded() && record && record->upgrade()) {
            found.push_back(card);
        }
    }
    return found;
}

bool SeasonRest::apply(RunState& run, const CardDatabase& db, const BalanceData& balance, Choice choice,
                       const CardRef& card, int health_percent, int sanity) {
    if (run.is_over()) {
        return false;
    }
    const std::vector<Choice> offered = available(run, db);
    // HEALTH and SANITY pass every time; this turns away a card choice with nothing to act on.
    if (std::find(offered.begin(), offered.end(), choice) == offered.end()) {
        return false;
    }
    switch (choice) {
        case Choice::HEALTH:
            run.gain_health(health_amount(run, balance, health_percent));
            return true;
        case Choice::SANITY:
            run.gain_sanity(sanity >= 0 ? sanity : balance.rest_sanity);
            return true;
        case Choice::REMOVE_MADNESS:
            // The card must pass the filter before the transformer sees it, or a rest could remove
            // a card of another type.
            return holds_card(removable(run, db), card) &&
                   run.transformer().remove(card, CardTransformer::Reason::REST);
        case Choice::UPGRADE:
            return holds_card(upgradable(run, db), card) &&
                   run.transformer().upgrade(card, CardTransformer::Reason::REST);
    }
    return false;
}

}  // namespace quennor
