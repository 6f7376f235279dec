/*
 * Each function turns game data it only reads into a finished string or tooltip section, and small
 * helpers feed larger ones: intent_words supplies pattern_words, status_name and status_rule
 * supply the status and card sections, and cost_line opens card_details. Wording comes from the
 * constant tables of CombatText, searched row by row. A lookup that finds nothing yields a
 * fallback word, a fallback icon or an empty string, so callers get no error to handle.
 */
#include "scenes/common/combat_text.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "core/combat/enemy.h"
#include "core/combat/status_set.h"
#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "core/data/enemy_data.h"
#include "platform/format.h"
#include "scenes/investigation/card_detail_panel.h"

namespace quennor {

namespace {

// Returns a pointer to the first row whose key equals the given one, or null when there is none.
// The pointer leads into the table itself, so the table must outlive it; the static constexpr
// tables passed here do.
template <typename Table, typename Key>
auto find_row(const Table& table, const Key& key) -> decltype(&table[0]) {
    for (const auto& row : table) {
        if (row.first == key) {
            return &row;
        }
    }
    return nullptr;
}

// The separator goes only between parts: no parts give an empty string, and a single part comes
// back unchanged.
std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            result += separator;
        }
        result += parts[i];
    }
    return result;
}

// The title must have a row in KEYWORD_RULES. Without one the rule is empty and the result is just
// a space followed by extra.
std::string with_rule(std::string_view title, const std::string& extra) {
    return std::string(CombatText::keyword_rule(title)) + " " + extra;
}

std::string pile_words(DeckState::Pile pile) {
    for (const auto& row : CombatText::PILE_NAMES) {
        if (row.pile == pile) {
            return std::string(row.words);
        }
    }
    return std::string(CombatText::OTHER_PILE);
}

// An intent whose summoned enemy is not resolved still gets readable text: its raw enemy id stands
// in for the name.
std::string summoned_name(const IntentData& intent) {
    return intent.summoned != nullptr ? intent.summoned->name : intent.enemy_id;
}

}  // namespace

// The full sentence for an intent. The rule is built from the type first, then the intent's own
// word, if it has one, goes in front: an ATTACK of 6 reads "Attack for 6", and with the word
// "Claw" it reads "Claw: Attack for 6". The switch has no default, so a new intent type needs its
// own case here or its rule stays empty.
std::string CombatText::intent_words(const IntentData& intent, const CardDatabase& db) {
    std::string rule;
    switch (intent.type) {
        case IntentData::Type::ATTACK:
            rule = format("Attack for %d", intent.amount);
            break;
        case IntentData::Type::HORROR:
            rule = format("Horror for %d", intent.amount);
            break;
        case IntentData::Type::BLOCK:
            rule = format("Block %d", intent.amount);
            break;
        case IntentData::Type::APPLY_STATUS:
            rule = format("%s %d on you", status_name(intent.status), intent.amount);
            break;
        case IntentData::Type::SUMMON:
            rule = format("Summons %s (at most %d at once)", summoned_name(intent), intent.max_alive);
            break;
        case IntentData::Type::ADD_CARD: {
            // A card id the database does not know is shown as it is, so the sentence never has a
            // gap where the card's name belongs.
            const CardData* card = db.get_card(intent.card_id);
            rule =
                format("Adds %s to your %s", card != nullptr ? card->name() : intent.card_id, pile_words(intent.pile));
            break;
        }
    }
    return intent.word.empty() ? rule : format("%s: %s", intent.word, rule);
}

// The short label for an intent, taken from the first source that has one: the intent's own word,
// the INTENT_WORDS row, the status name, the card name.
std::string CombatText::intent_word(const IntentData& intent, const CardDatabase* db) {
    if (!intent.word.empty()) {
        return intent.word;
    }
    for (const auto& row : INTENT_WORDS) {
        if (row.type == intent.type) {
            return std::string(row.word);
        }
    }
    if (intent.type == IntentData::Type::APPLY_STATUS) {
        return status_name(intent.status);
    }
    // Of the known types only ADD_CARD gets this far, because the table and the status branch have
    // taken the others. A null database or an unknown card id ends in the plain word "Card".
    const CardData* card = db != nullptr ? db->get_card(intent.card_id) : nullptr;
    return card != nullptr ? card->name() : "Card";
}

// Empty for the two types whose sentence in intent_words states no amount; for the rest it is the
// amount alone.
std::string CombatText::intent_number(const IntentData& intent) {
    if (intent.type == IntentData::Type::ADD_CARD || intent.type == IntentData::Type::SUMMON) {
        return {};
    }
    return std::to_string(intent.amount);
}

// Empty unless the enemy picks its intents by weight. The total runs over all intents in the
// enemy's data, not just the revealed ones, and the fraction is not reduced: weights 2, 1 and 1
// give the first intent "2 in 4".
std::string CombatText::intent_odds(const Enemy& enemy, const IntentData& intent) {
    if (!enemy.is_weighted()) {
        return {};
    }
    long long total = 0;
    for (const IntentData& each : enemy.data().intents) {
        total += each.weight;
    }
    return format("%d in %d", intent.weight, total);
}

// A weighted enemy has no fixed order, so its revealed intents are listed as alternatives with
// their odds. Any other enemy gets a sequence.
std::string CombatText::pattern_words(const Enemy& enemy, const CardDatabase& db) {
    std::vector<IntentData> pattern = enemy.revealed_pattern();
    std::vector<std::string> parts;
    if (enemy.is_weighted()) {
        for (const IntentData& intent : pattern) {
            parts.push_back(format("%s (%s)", intent_words(intent, db), intent_odds(enemy, intent)));
        }
        return "One of: " + join(parts, ", ");
    }
    // Starts at the second entry, so the text carries on from the first: a revealed pattern A, B,
    // C reads "Then: B, C". With one entry or none the loop does not run and the result is empty.
    for (std::size_t i = 1; i < pattern.size(); ++i) {
        parts.push_back(intent_words(pattern[i], db));
    }
    return parts.empty() ? std::string() : "Then: " + join(parts, ", ");
}

std::string CombatText::intent_icon(IntentData::Type type) {
    for (const auto& row : INTENT_ICONS) {
        if (row.type == type) {
            return std::string(row.icon);
        }
    }
    return std::string(UNKNOWN_STATUS_ICON);
}

std::string CombatText::heat_words(int heat) { return format("Heat %d", heat); }

// The current heat is passed twice because it is both the level shown and the amount added to
// attacks and horror.
std::string CombatText::heat_rule(const Enemy& enemy) {
    return format("Heat %d: its attacks and horror are %d stronger. It rises by %d after it acts and falls by %d for "
                  "each blow that costs it Health.",
                  enemy.heat(), enemy.heat(), enemy.data().heat_per_turn, enemy.data().heat_per_hit);
}

// Only the first separator splits: "Warden, Keeper of Keys, Twice Drowned" gives "Warden" and
// "Keeper of Keys, Twice Drowned". A name without one comes back whole, with an empty second part.
std::pair<std::string, std::string> CombatText::name_parts(std::string_view name) {
    std::size_t at = name.find(", ");
    if (at == std::string_view::npos) {
        return {std::string(name), {}};
    }
    return {std::string(name.substr(0, at)), std::string(name.substr(at + 2))};
}

// Makes a display name from an id: underscores become spaces, the first letter of each word is
// raised and the rest are lowered, so "deep_dread" becomes "Deep Dread".
std::string CombatText::status_name(std::string_view id) {
    std::string result;
    bool word_start = true;
    for (char c : id) {
        if (c == '_') {
            result += ' ';
            word_start = true;
            continue;
        }
        // The character functions are undefined for negative values, which a plain char can hold,
        // hence the cast first.
        auto letter = static_cast<unsigned char>(c);
        result += static_cast<char>(word_start ? std::toupper(letter) : std::tolower(letter));
        word_start = false;
    }
    return result;
}

std::string CombatText::status_icon(std::string_view id) {
    const Row* row = find_row(STATUS_ICONS, id);
    return std::string(row != nullptr ? row->second : UNKNOWN_STATUS_ICON);
}

bool CombatText::is_debuff(std::string_view id) {
    return std::find(DEBUFFS.begin(), DEBUFFS.end(), id) != DEBUFFS.end();
}

// A status without a row in STATUS_RULES still gets its duration sentence, so the text is not
// empty for an unknown id.
std::string CombatText::status_rule(std::string_view id, int turns) {
    std::string duration = turns == 1 ? std::string("Lasts 1 turn.") : format("Lasts %d turns.", turns);
    const Row* row = find_row(STATUS_RULES, id);
    return row != nullptr ? format("%s %s", row->second, duration) : duration;
}

// The stack count is also passed as the number of turns: "exposed" with 2 stacks is titled
// "Exposed 2" and its rule ends in "Lasts 2 turns."
TooltipSection CombatText::status_section(std::string_view id, int stacks) {
    return {format("%s %d", status_name(id), stacks), status_rule(id, stacks)};
}

std::string CombatText::more_chip(int count) { return format("+%d", count); }

std::string CombatText::more_title(int count) {
    return format("%d more %s", count, count == 1 ? "status" : "statuses");
}

std::string CombatText::statuses(const StatusSet& set) {
    std::vector<std::string> parts;
    for (const std::string& id : set.ids()) {
        parts.push_back(format("%s %d", status_name(id), set.stacks(id)));
    }
    return join(parts, ", ");
}

// Returns a view into the constant table, valid for the whole run, or an empty view for an unknown
// title.
std::string_view CombatText::keyword_rule(std::string_view title) {
    const Row* row = find_row(KEYWORD_RULES, title);
    return row != nullptr ? row->second : std::string_view();
}

// Sections follow a fixed order: costs, Madness, tags, the grey note, applied statuses and last
// the card's own name and text. That last one is added unconditionally, so the list always has at
// least one entry.
std::vector<TooltipSection> CombatText::card_keywords(const CardData& card) {
    using Tag = CardData::Tag;
    std::vector<TooltipSection> sections;
    // Either condition is enough, so a tagged card that costs no Sanity gets the section too,
    // reading "0 Sanity".
    if (card.has_tag(Tag::FORBIDDEN_KNOWLEDGE) || card.sanity_cost() > 0) {
        sections.push_back({"Forbidden Knowledge",
                            with_rule("Forbidden Knowledge",
                                      format("Here, %d Energy and %d Sanity.", card.cost(), card.sanity_cost()))});
    }
    if (card.clue_cost() > 0) {
        std::string clues = card.clue_cost() == 1 ? std::string("1 Clue") : format("%d Clues", card.clue_cost());
        sections.push_back(
            {"Clue cost", with_rule("Clue cost", format("Here, %d Energy and %s.", card.cost(), clues))});
    }
    if (card.card_type() == CardData::CardType::MADNESS) {
        sections.push_back({"Madness", std::string(keyword_rule("Madness"))});
    }
    // The order here is the order of the sections. Each title is also the lookup key for
    // keyword_rule, so it must match its KEYWORD_RULES row exactly.
    static constexpr std::array<std::pair<Tag, std::string_view>, 5> TAGGED{{
        {Tag::UNKNOWABLE, "Unknowable"},
        {Tag::EXHAUST, "Exhaust"},
        {Tag::RETAIN, "Retain"},
        {Tag::INNATE, "Innate"},
        {Tag::UNPLAYABLE, "Unplayable"},
    }};
    for (const auto& [tag, title] : TAGGED) {
        if (card.has_tag(tag)) {
            sections.push_back({std::string(title), std::string(keyword_rule(title))});
        }
    }
    if (card.has_tag(Tag::GREY)) {
        std::string_view note = CardDetailPanel::GREY_NOTE;
        // The note is cut at its first ": " into a title and a body. Without that separator the
        // whole note becomes the title and the body stays empty, which is why the first letter is
        // raised only after a check.
        std::size_t at = note.find(": ");
        std::string title(note.substr(0, at));
        std::string body(at == std::string_view::npos ? std::string_view() : note.substr(at + 2));
        if (!body.empty()) {
            body[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(body[0])));
        }
        sections.push_back({title, body});
    }
    // Each applied status once, in order of first appearance, with its longest duration.
    std::vector<std::string> order;
    // The map sorts by id, so order keeps the sequence separately.
    std::map<std::string, int> longest;
    for (const EffectData& effect : card.effects()) {
        if (effect.op() != EffectData::Op::APPLY_STATUS) {
            continue;
        }
        // try_emplace leaves an existing entry alone and reports whether it added one. Effects
        // applying "exposed" for 1 and then 3 therefore give one entry in order and a longest of
        // 3.
        auto [it, fresh] = longest.try_emplace(effect.status(), effect.amount());
        if (fresh) {
            order.push_back(effect.status());
        } else {
            it->second = std::max(it->second, effect.amount());
        }
    }
    for (const std::string& id : order) {
        sections.push_back({status_name(id), status_rule(id, longest[id])});
    }
    sections.push_back({card.name(), card.text()});
    return sections;
}

// Energy is always named, even at 0; Clues and Sanity only when they cost something. Costs of 1, 2
// and 1 give "1 Energy, 2 Clues, 1 Sanity".
std::string CombatText::cost_line(const CardData& card) {
    std::string line = format("%d Energy", card.cost());
    if (card.clue_cost() > 0) {
        line += format(card.clue_cost() == 1 ? ", %d Clue" : ", %d Clues", card.clue_cost());
    }
    if (card.sanity_cost() > 0) {
        line += format(", %d Sanity", card.sanity_cost());
    }
    return line;
}

std::string CombatText::card_details(const CardData& card) {
    std::string details = cost_line(card) + "\n" + card.text();
    if (card.target() == CardData::Target::ENEMY) {
        details += "\nPlay it on an enemy.";
    }
    return details;
}

std::string CombatText::card_type_name(const CardData& card) {
    switch (card.card_type()) {
        case CardData::CardType::ATTACK:
            return "Attack";
        case CardData::CardType::SKILL:
            return "Skill";
        case CardData::CardType::POWER:
            return "Power";
        case CardData::CardType::MADNESS:
            return "Madness";
    }
    // Reached only by a value outside the listed types, which gets an empty name.
    return {};
}

// The number of targets matters only for a damaging card aimed at an enemy, where two or more
// change "the enemy" to "an enemy".
std::string CombatText::choose_hint(const CardData& card, bool deals_damage, int targets) {
    if (card.target() != CardData::Target::ENEMY) {
        return "Tap the card again to play it, or drag it above the line.";
    }
    if (deals_damage) {
        return format("Tap %s to strike, or the card to put it back.", targets >= 2 ? "an enemy" : "the enemy");
    }
    return format("Tap the enemy to play %s, or the card to put it back.", card.name());
}

std::pair<std::string, std::string> CombatText::release_on(std::string_view enemy_name) {
    return {"Release", format("to play on %s", enemy_name)};
}

std::pair<std::string, std::string> CombatText::release_above_line(std::string_view card_name) {
    return {"Release above the line", format("to play %s", card_name)};
}

}  // namespace quennor
