/*
 * Builds location cards of every kind from JSON and answers questions about them. The "type" text
 * selects the class, the common fields are read next, and the kind's own _read_type_fields does
 * the rest. Hidden cards and whisper choices call the same factory again for the cards they hold,
 * so nesting can go to any depth. inner_cards exposes that nesting one level at a time, and
 * visit_all walks it.
 */
#include "core/data/location_card_data.h"

#include "core/data/document_field.h"
#include "core/data/enum_text.h"
#include "core/run_view.h"
#include "platform/log.h"

namespace quennor {

namespace {

// Without a default case a compiler can warn when a new kind is not handled; a value outside the
// enum falls through to null.
std::shared_ptr<LocationCardData> make_kind(LocationCardData::Type type) {
    switch (type) {
        case LocationCardData::Type::CLUE: return std::make_shared<LocationClueData>();
        case LocationCardData::Type::ITEM: return std::make_shared<LocationItemData>();
        case LocationCardData::Type::WHISPER: return std::make_shared<LocationWhisperData>();
        case LocationCardData::Type::HORROR: return std::make_shared<LocationHorrorData>();
        case LocationCardData::Type::HIDDEN: return std::make_shared<LocationHiddenData>();
        case LocationCardData::Type::ILLUSION: return std::make_shared<LocationIllusionData>();
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<LocationCardData> LocationCardData::from_dict(const Json& data) {
    std::string type_text = json::string_or(data, "type");
    // The index is cast straight to Type, so TYPE_NAMES and the enum must keep the same order:
    // "horror" is at index 3 and HORROR has the value 3.
    int index = enum_text::index_of(TYPE_NAMES, type_text);
    std::shared_ptr<LocationCardData> card = index < 0 ? nullptr : make_kind(static_cast<Type>(index));
    if (!card) {
        log::error("LocationCardData", "unknown card type \"" + type_text + "\"");
        return nullptr;
    }
    // Set for every kind, because the derived classes do not set it and the base default is CLUE.
    card->type = static_cast<Type>(index);
    card->id = json::string_or(data, "id");
    card->name = json::string_or(data, "name");
    card->text = json::string_or(data, "text");
    card->art_id = json::string_or(data, "art_id");
    card->copies = json::int_or(data, "copies", 1);
    // A virtual call, made on the finished object so that it reaches the kind's own version; from
    // a base constructor it would not.
    card->_read_type_fields(data);
    return card;
}

std::string LocationCardData::type_name(Type type) {
    return enum_text::to_text(TYPE_NAMES, type);
}

void LocationClueData::_read_type_fields(const Json& data) {
    skim_clues = json::int_or(data, "skim_clues");
    study_clues = json::int_or(data, "study_clues");
    study_sanity = json::int_or(data, "study_sanity");
    study_text = json::string_or(data, "study_text");
    lore_id = json::string_or(data, "lore_id");
}

void LocationHiddenData::_read_type_fields(const Json& data) {
    reveal_clues = json::int_or(data, "reveal_clues");
    // Recurses into the factory. When the inner card cannot be built this stays null, so users of
    // the field must test it.
    contains = LocationCardData::from_dict(document_field(data, "contains"));
}

void LocationHorrorData::_read_type_fields(const Json& data) {
    enemies = document_strings(document_field(data, "enemies"));
    horror_damage = LocationCostData::from_dict(document_field(data, "horror_damage"));
    evade = LocationCostData::from_dict(document_field(data, "evade"));
    avoid_clues = json::int_or(data, "avoid_clues");
    survive_turns = json::int_or(data, "survive_turns");
    fight_ambience = json::string_or(data, "fight_ambience");
    turn_lines = document_strings(document_field(data, "turn_lines"));
    survived_text = json::string_or(data, "survived_text");
}

std::string LocationHorrorData::turn_line(int turn) const {
    // The lower bound is tested first, so a negative turn never reaches the unsigned cast, where
    // it would become huge. With three lines, turns 1 to 3 read indices 0 to 2 and turn 4 gives an
    // empty text.
    if (turn < 1 || static_cast<std::size_t>(turn) > turn_lines.size()) {
        return "";
    }
    return turn_lines[static_cast<std::size_t>(turn - 1)];
}

void LocationIllusionData::_read_type_fields(const Json& data) {
    // Anything other than "horror", a missing key included, makes the illusion look like a clue.
    looks_like = json::string_or(data, "looks_like") == LOOKS_LIKE_KEYS[1] ? LooksLike::HORROR : LooksLike::CLUE;
    met_text = json::string_or(data, "met_text");
    skim_clues = json::int_or(data, "skim_clues");
    study_clues = json::int_or(data, "study_clues");
    study_sanity = json::int_or(data, "study_sanity");
    marked_text = json::string_or(data, "marked_text");
    face_sanity = json::int_or(data, "face_sanity");
    horror_damage = LocationCostData::from_dict(document_field(data, "horror_damage"));
}

// Doubling the Sanity avoids the rounding of a halved maximum: 4 of 9 is marked since 8 < 9,
// though 9 / 2 would give 4. Exactly half, such as 5 of 10, is not marked.
bool LocationIllusionData::marked(const RunView& run) const {
    // Widened so that no sanity value can overflow the doubling.
    return looks_like == LooksLike::CLUE &&
           static_cast<long long>(run.sanity()) * 2 < static_cast<long long>(run.max_sanity());
}

void LocationItemData::_read_type_fields(const Json& data) {
    const Json& grants = document_field(data, "grants");
    grant_card_id = json::string_or(grants, "card_id");
    grant_gold = json::int_or(grants, "gold");
    note_text = json::string_or(data, "note_text");
    const Json& use = document_field(data, "use");
    // This text alone decides is_consumable; an amount without a kind leaves the item a granting
    // one.
    use_kind = json::string_or(use, "kind");
    use_amount = json::int_or(use, "amount");
}

WhisperChoiceData WhisperChoiceData::from_dict(const Json& data) {
    WhisperChoiceData choice;
    choice.label = json::string_or(data, "label");
    choice.curious = json::bool_or(data, "curious");
    choice.effects = EffectData::list_from_array(document_field(data, "effects"));
    const Json& summons = document_field(data, "summons");
    // A choice without a summons is normal, so the factory, which would log an error for it, is
    // called only for an object.
    if (summons.is_object()) {
        // The cast gives null both for another kind of card and for a card that was not built.
        // Either way the choice is kept, without its summons.
        auto horror = std::dynamic_pointer_cast<LocationHorrorData>(LocationCardData::from_dict(summons));
        if (horror) {
            // Must be set before the horror is stored, since choice.summons points to a const
            // card.
            horror->summoned = true;
            choice.summons = horror;
        } else {
            log::error("WhisperChoiceData", "\"summons\" of choice \"" + choice.label + "\" is not a horror card");
        }
    }
    choice.story_event = json::string_or(data, "story_event");
    choice.result = json::string_or(data, "result");
    return choice;
}

void LocationWhisperData::_read_type_fields(const Json& data) {
    const Json& values = document_field(data, "choices");
    if (values.is_array()) {
        for (const auto& value : values) {
            choices.push_back(WhisperChoiceData::from_dict(value));
        }
    }
}

// A hidden card holding a whisper whose choice summons a horror is visited as hidden, whisper,
// horror. Every nested card is reached through its holder, so the recursion ends with the
// document's own nesting.
void LocationCardData::visit_all(const LocationCardData& card,
                                 const std::function<void(const LocationCardData&)>& visit) {
    visit(card);
    for (const auto& inner : card.inner_cards()) {
        if (inner) {
            visit_all(*inner, visit);
        }
    }
}

std::vector<std::shared_ptr<const LocationCardData>> LocationHiddenData::inner_cards() const {
    // Returning the null pointer inside a list would make the card seem to hold something.
    if (!contains) {
        return {};
    }
    return {contains};
}

std::vector<std::shared_ptr<const LocationCardData>> LocationWhisperData::inner_cards() const {
    std::vector<std::shared_ptr<const LocationCardData>> inner;
    for (const auto& choice : choices) {
        // Choices that summon nothing leave no gap, so positions in this list do not match
        // positions in choices.
        if (choice.summons) {
            inner.push_back(choice.summons);
        }
    }
    return inner;
}

}  // namespace quennor
