/*
 * Stocks a shop from the rules and the run's random source, answers whether a purchase may go
 * ahead, and turns the shop into JSON and back. stock draws cards first and Pocket items second
 * from the same source, so that order affects what is offered. refusal only reads: marking an
 * offer sold or the removal used is left to the caller. Prices are copied in at stocking time and
 * saved with the offers, so a restored shop keeps them even if the rules change.
 */
#include "core/expedition/shop_state.h"

#include <nlohmann/json.hpp>

#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "core/data/document_field.h"
#include "core/data/game_data.h"
#include "core/data/investigator_database.h"
#include "core/data/location_card_data.h"
#include "core/expedition/expedition_content.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_shop_rules.h"
#include "core/rewards/card_reward.h"
#include "core/rng.h"
#include "core/run_state.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor {
namespace {

constexpr const char* SHOP_STATE_OWNER = "ShopState";
constexpr const char* NO_ARCHETYPE = "no investigator \"%s\" to stock for; only neutral cards are offered";

// Without a record the empty archetype is returned and stocking goes on, so an unknown
// investigator costs an error line, not the shop.
std::string archetype_of(const GameData& data, const std::string& investigator) {
    const InvestigatorData* record = data.investigators ? data.investigators->get_investigator(investigator) : nullptr;
    if (!record) {
        log::error(SHOP_STATE_OWNER, format(NO_ARCHETYPE, investigator));
        return "";
    }
    return record->archetype;
}

Json offers_to_save(const std::vector<ShopState::Offer>& offers) {
    Json list = Json::array();
    for (const auto& offer : offers) {
        list.push_back({{"card_id", offer.card_id}, {"price", offer.price}, {"sold", offer.sold}});
    }
    return list;
}

// A missing or misshapen list logs an error and gives no offers, but does not stop the other list
// from being read. Within an entry the fallbacks are a price of 0 and unsold.
std::vector<ShopState::Offer> restored_offers(const Json& saved, const char* key) {
    std::vector<ShopState::Offer> offers;
    const Json& list = document_field(saved, key);
    if (!list.is_array()) {
        log::error(SHOP_STATE_OWNER, std::string("a saved shop needs a \"") + key + "\" list");
        return offers;
    }
    for (const auto& entry : list) {
        ShopState::Offer offer;
        offer.card_id = json::string_or(entry, "card_id");
        offer.price = json::int_or(entry, "price", 0);
        offer.sold = json::bool_or(entry, "sold", false);
        offers.push_back(std::move(offer));
    }
    return offers;
}

}  // namespace

ShopState ShopState::stock(const ExpeditionData& expedition, const std::vector<std::string>& pool,
                           const std::vector<std::string>& locations, const GameData& data, RunState& run) {
    const ExpeditionShopRules& rules = expedition.shop;
    ShopState shop;
    const CardDatabase& cards = run.card_db();
    const std::string archetype = archetype_of(data, run.investigator_id());
    const CardReward::Pool candidates = CardReward::pool(cards, run.balance(), archetype, pool);
    for (const auto& id : CardReward::draw(candidates, rules.cards, run.rng())) {
        const CardData* card = cards.get_card(id);
        shop.cards.push_back({id, card ? card_price(rules, *card) : 0, false});
    }
    auto items = ExpeditionContent::consumables(locations, data);
    // Stops early when the consumables run out: with pocket_items 3 and two consumables, two are
    // offered. Erasing the drawn entry keeps it from being drawn again.
    while (static_cast<long long>(shop.pocket.size()) < rules.pocket_items && !items.empty()) {
        const auto at =
            static_cast<std::size_t>(run.rng().draw(std::int64_t{0}, static_cast<std::int64_t>(items.size()) - 1));
        shop.pocket.push_back({items[at]->id, rules.pocket_price, false});
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
    }
    shop.removal_price = rules.remove_price;
    shop.removal_used = false;
    return shop;
}

int ShopState::card_price(const ExpeditionShopRules& rules, const CardData& card) {
    auto it = rules.card_prices.find(CardData::rarity_name(card.rarity()));
    return it == rules.card_prices.end() ? 0 : it->second;
}

// The checks run from the offer to the purse, and the first reason found is the one reported: a
// sold card at 50 with 10 gold gives SOLD, not NOT_ENOUGH_GOLD. index is used for cards and Pocket
// items and ignored for a removal.
std::string ShopState::refusal(const std::string& kind, int index, int gold, bool pocket_full) const {
    int price = 0;
    if (kind == CARD || kind == POCKET) {
        const std::vector<Offer>& offers = kind == CARD ? cards : pocket;
        if (index < 0 || static_cast<std::size_t>(index) >= offers.size()) {
            return NOT_FOR_SALE;
        }
        const Offer& offer = offers[static_cast<std::size_t>(index)];
        if (offer.sold) {
            return SOLD;
        }
        // Only Pocket purchases need room, so a full pocket never refuses a card.
        if (kind == POCKET && pocket_full) {
            return POCKET_FULL;
        }
        price = offer.price;
    } else if (kind == REMOVE) {
        if (removal_used) {
            return REMOVAL_USED;
        }
        price = removal_price;
    } else {
        return NOT_FOR_SALE;
    }
    return price > gold ? NOT_ENOUGH_GOLD : "";
}

// restored reads these same keys; renaming one here alone would lose its value on loading.
Json ShopState::to_save() const {
    return {{"cards", offers_to_save(cards)},
            {"pocket", offers_to_save(pocket)},
            {"removal_price", removal_price},
            {"removal_used", removal_used}};
}

ShopState ShopState::restored(const Json& saved) {
    ShopState shop;
    if (!saved.is_object()) {
        log::error(SHOP_STATE_OWNER, "a saved shop is not an object");
        return shop;
    }
    shop.cards = restored_offers(saved, "cards");
    shop.pocket = restored_offers(saved, "pocket");
    shop.removal_price = json::int_or(saved, "removal_price", 0);
    shop.removal_used = json::bool_or(saved, "removal_used", false);
    return shop;
}

}  // namespace quennor
