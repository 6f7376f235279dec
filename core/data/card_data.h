#pragma once
// One player card kind, read from the card files. Shared and never changed after loading: run rules name a
// card by id and read this record through the card database. Built only by from_dict (and with_upgrade).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data/card_tag.h"
#include "core/data/card_upgrade_data.h"
#include "core/data/condition_data.h"
#include "core/data/effect_data.h"
#include "platform/json.h"

namespace quennor {

class CardData : public std::enable_shared_from_this<CardData> {
public:
    // Compared with an investigator's archetype by lower-case member name.
    enum class CardClass { SURVEYOR, SCHOLAR, DOCTOR, DREAMER, HEIR, DETECTIVE, NEUTRAL, MADNESS };
    enum class CardType { ATTACK, SKILL, POWER, MADNESS };
    // Looked up by lower-case name in the reward weights and shop prices.
    enum class Rarity { STARTER, COMMON, UNCOMMON, RARE, SPECIAL };
    // ENEMY: the player must choose an enemy to play the card.
    enum class Target { NONE, ENEMY };
    using Tag = CardTag;

    // Builds a card from one validated card object; anything but an object is a programming error (null).
    [[nodiscard]] static std::shared_ptr<const CardData> from_dict(const Json& data);
    // Tag strings to tags, in order; strings that name no tag are left out.
    [[nodiscard]] static std::vector<Tag> tags_from_array(const Json& values);

    // Lower-case JSON names of the enum members ("surveyor", "attack", "common", "enemy", "grey").
    [[nodiscard]] static std::string class_name(CardClass value);
    [[nodiscard]] static std::string type_name(CardType value);
    [[nodiscard]] static std::string rarity_name(Rarity value);
    [[nodiscard]] static std::string tag_name(Tag value);

    // The card as an upgraded copy reads it: this very record when it has no upgrade, else a new deep copy
    // with the overridden fields replaced and no upgrade of its own.
    [[nodiscard]] std::shared_ptr<const CardData> with_upgrade() const;

    [[nodiscard]] const std::string& id() const { return _id; }
    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] CardClass card_class() const { return _card_class; }
    [[nodiscard]] CardType card_type() const { return _card_type; }
    [[nodiscard]] Rarity rarity() const { return _rarity; }
    [[nodiscard]] int cost() const { return _cost; }
    [[nodiscard]] int sanity_cost() const { return _sanity_cost; }
    [[nodiscard]] int clue_cost() const { return _clue_cost; }
    [[nodiscard]] Target target() const { return _target; }
    [[nodiscard]] const std::vector<Tag>& tags() const { return _tags; }
    [[nodiscard]] bool has_tag(Tag tag) const;
    [[nodiscard]] const std::optional<ConditionData>& playable_when() const { return _playable_when; }
    [[nodiscard]] const std::vector<EffectData>& effects() const { return _effects; }
    [[nodiscard]] const std::vector<EffectData>& held_effects() const { return _held_effects; }
    [[nodiscard]] const std::string& text() const { return _text; }
    [[nodiscard]] const std::optional<CardUpgradeData>& upgrade() const { return _upgrade; }
    [[nodiscard]] const std::vector<std::string>& reveals_as() const { return _reveals_as; }
    [[nodiscard]] const std::string& corrupted_variant() const { return _corrupted_variant; }
    [[nodiscard]] const std::string& grey_variant() const { return _grey_variant; }
    [[nodiscard]] const std::string& variant_of() const { return _variant_of; }
    [[nodiscard]] const std::string& unlock_source() const { return _unlock_source; }
    [[nodiscard]] const std::string& art_id() const { return _art_id; }

private:
    struct Token {};

public:
    // Only from_dict and with_upgrade make cards; the token keeps the constructor theirs.
    explicit CardData(Token) {}

private:
    std::string _id;
    std::string _name;
    CardClass _card_class = CardClass::NEUTRAL;
    CardType _card_type = CardType::SKILL;
    Rarity _rarity = Rarity::COMMON;
    int _cost = 0;
    int _sanity_cost = 0;
    int _clue_cost = 0;
    Target _target = Target::NONE;
    std::vector<Tag> _tags;
    std::optional<ConditionData> _playable_when;
    std::vector<EffectData> _effects;
    std::vector<EffectData> _held_effects;
    std::string _text;
    std::optional<CardUpgradeData> _upgrade;
    std::vector<std::string> _reveals_as;
    std::string _corrupted_variant;
    std::string _grey_variant;
    std::string _variant_of;
    std::string _unlock_source;
    std::string _art_id;
};

}  // namespace quennor
