#pragma once
// One copy of a card in a run, named everywhere by its instance id. The id never changes; the card id
// changes only through the card transformer (transformation, revelation, decay) and the upgraded flag only
// through its upgrade. Copies are shared between the deck's piles and whoever shows or plays them.

#include <memory>
#include <string>

#include "core/data/card_data.h"
#include "platform/json.h"

namespace quennor {

class CardDatabase;

class CardInstance {
public:
    CardInstance(int instance_id, std::string card_id, bool upgraded = false)
        : _instance_id(instance_id), _card_id(std::move(card_id)), _upgraded(upgraded) {}

    [[nodiscard]] int instance_id() const { return _instance_id; }
    [[nodiscard]] const std::string& card_id() const { return _card_id; }
    [[nodiscard]] bool upgraded() const { return _upgraded; }

    // The card as it plays now (upgrade applied); null for an unknown card id.
    [[nodiscard]] std::shared_ptr<const CardData> current_data(const CardDatabase& db) const;
    [[nodiscard]] bool has_tag(CardTag tag, const CardDatabase& db) const;

    // "card#id", with "+" when upgraded: the form used in error lines.
    [[nodiscard]] std::string text() const;
    // {"id", "card", "upgraded"}
    [[nodiscard]] Json to_save() const;

private:
    friend class CardTransformer;

    int _instance_id;
    std::string _card_id;
    bool _upgraded;
};

using CardRef = std::shared_ptr<CardInstance>;

}  // namespace quennor
