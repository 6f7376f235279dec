/*
 * Turns one JSON card object into an immutable shared record and derives the upgraded form from
 * it. Enum fields are read through the name tables below, which also serve the way back from enum
 * to text. Fields missing from the JSON fall back to neutral defaults, so a record is always
 * complete. The upgrade is kept beside the base values and applied only when with_upgrade is
 * called, which leaves the original record untouched.
 */
#include "core/data/card_data.h"

#include <algorithm>

#include "core/data/enum_text.h"
#include "platform/log.h"

namespace quennor {

namespace {
// The tables are indexed by enum value, so their order must stay the same as that of the
// enumerators in CardData and CardTag.
constexpr const char* CLASS_NAMES[] = {"surveyor", "scholar", "doctor",    "dreamer",
                                       "heir",     "detective", "neutral", "madness"};
constexpr const char* TYPE_NAMES[] = {"attack", "skill", "power", "madness"};
constexpr const char* RARITY_NAMES[] = {"starter", "common", "uncommon", "rare", "special"};
constexpr const char* TARGET_NAMES[] = {"none", "enemy"};
constexpr const char* TAG_NAMES[] = {"forbidden_knowledge", "unknowable", "exhaust", "retain",
                                     "innate",              "unplayable", "grey"};

// A missing key or a value that is no array gives an empty list, and entries that are not strings
// are dropped.
std::vector<std::string> strings_at(const Json& data, const char* key) {
    std::vector<std::string> values;
    auto it = data.find(key);
    if (it != data.end() && it->is_array()) {
        for (const auto& value : *it) {
            if (value.is_string()) {
                values.push_back(value.get<std::string>());
            }
        }
    }
    return values;
}
}  // namespace

std::shared_ptr<const CardData> CardData::from_dict(const Json& data) {
    if (!data.is_object()) {
        log::error("CardData", "a card must be an object");
        return nullptr;
    }
    // make_shared also sets up the weak self-reference that with_upgrade relies on to return this
    // same record.
    auto card = std::make_shared<CardData>(Token{});
    card->_id = json::string_or(data, "id");
    card->_name = json::string_or(data, "name");
    card->_card_class = enum_text::from_text(CLASS_NAMES, json::string_or(data, "class"), CardClass::NEUTRAL);
    card->_card_type = enum_text::from_text(TYPE_NAMES, json::string_or(data, "type"), CardType::SKILL);
    card->_rarity = enum_text::from_text(RARITY_NAMES, json::string_or(data, "rarity"), Rarity::COMMON);
    card->_cost = json::int_or(data, "cost", 0);
    card->_sanity_cost = json::int_or(data, "sanity_cost", 0);
    card->_clue_cost = json::int_or(data, "clue_cost", 0);
    card->_target = enum_text::from_text(TARGET_NAMES, json::string_or(data, "target"), Target::NONE);
    if (auto it = data.find("tags"); it != data.end()) {
        card->_tags = tags_from_array(*it);
    }
    // Anything but an object leaves the optional empty, so the card has no condition at all rather
    // than an empty one.
    if (auto it = data.find("playable_when"); it != data.end() && it->is_object()) {
        card->_playable_when = ConditionData::from_dict(*it);
    }
    if (auto it = data.find("effects"); it != data.end()) {
        card->_effects = EffectData::list_from_array(*it);
    }
    if (auto it = data.find("held_effects"); it != data.end()) {
        card->_held_effects = EffectData::list_from_array(*it);
    }
    card->_text = json::string_or(data, "text");
    if (auto it = data.find("upgrade"); it != data.end() && it->is_object()) {
        card->_upgrade = CardUpgradeData::from_dict(*it);
    }
    card->_reveals_as = strings_at(data, "reveals_as");
    card->_corrupted_variant = json::string_or(data, "corrupted_variant");
    card->_grey_variant = json::string_or(data, "grey_variant");
    card->_variant_of = json::string_or(data, "variant_of");
    card->_unlock_source = json::string_or(data, "unlock_source");
    card->_art_id = json::string_or(data, "art_id");
    return card;
}

std::vector<CardData::Tag> CardData::tags_from_array(const Json& values) {
    std::vector<Tag> tags;
    if (!values.is_array()) {
        return tags;
    }
    for (const auto& value : values) {
        if (!value.is_string()) {
            continue;
        }
        // The position in the table is the enum value: "retain" is found at 3, which is
        // Tag::RETAIN. A negative index means the name is unknown.
        int index = enum_text::index_of(TAG_NAMES, value.get<std::string>());
        if (index >= 0) {
            tags.push_back(static_cast<Tag>(index));
        }
    }
    return tags;
}

std::string CardData::class_name(CardClass value) {
    return enum_text::to_text(CLASS_NAMES, value);
}

std::string CardData::type_name(CardType value) {
    return enum_text::to_text(TYPE_NAMES, value);
}

std::string CardData::rarity_name(Rarity value) {
    return enum_text::to_text(RARITY_NAMES, value);
}

std::string CardData::tag_name(Tag value) {
    return enum_text::to_text(TAG_NAMES, value);
}

bool CardData::has_tag(Tag tag) const {
    return std::find(_tags.begin(), _tags.end(), tag) != _tags.end();
}

std::shared_ptr<const CardData> CardData::with_upgrade() const {
    if (!_upgrade) {
        // Every card is made by from_dict and so owned by a shared pointer; the guard keeps a stray
        // stack-made record from reaching shared_from_this.
        if (auto self = weak_from_this().lock()) {
            return self;
        }
    }
    // The copy gets its own ownership; the weak self-reference is not carried over from the
    // original.
    auto copy = std::make_shared<CardData>(*this);
    // Clearing the upgrade makes a second with_upgrade on the result return that same result. The
    // values below are read from the original's upgrade, which stays in place.
    copy->_upgrade.reset();
    if (!_upgrade) {
        return copy;
    }
    const CardUpgradeData& upgrade = *_upgrade;
    if (upgrade.overrides("name")) {
        copy->_name = upgrade.name();
    }
    // With a base cost of 2, an upgrade of {"cost": 0} gives 0, while one holding only "text"
    // leaves 2; the placeholder -1 in upgrade.cost() is then not read.
    if (upgrade.overrides("cost")) {
        copy->_cost = upgrade.cost();
    }
    if (upgrade.overrides("sanity_cost")) {
        copy->_sanity_cost = upgrade.sanity_cost();
    }
    if (upgrade.overrides("clue_cost")) {
        copy->_clue_cost = upgrade.clue_cost();
    }
    // Lists are replaced whole, not merged, so an upgrade that adds a tag has to repeat the ones
    // to be kept.
    if (upgrade.overrides("tags")) {
        copy->_tags = upgrade.tags();
    }
    if (upgrade.overrides("effects")) {
        copy->_effects = upgrade.effects();
    }
    if (upgrade.overrides("text")) {
        copy->_text = upgrade.text();
    }
    return copy;
}

}  // namespace quennor
