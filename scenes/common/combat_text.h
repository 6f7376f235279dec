/*
 * Callers use the static functions, which read the tables declared beside them, so most wording
 * can be changed here without touching the logic. Rows are matched by exact type, id or title, and
 * their order matters only if a key occurs twice, when the first row wins. Where a key has no row,
 * the function falls back to a general icon or word, or to an empty string.
 */
#pragma once
// The words of the fight and of card tooltips: intents, enemy patterns and heat, statuses, card keywords,
// costs, the type word and the hints while a card is chosen or dragged. Stateless: constant tables and pure
// functions. A card's own rules text is authored content and is shown as written, never built here.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/cards/deck_state.h"
#include "core/data/intent_data.h"
#include "scenes/common/tooltip.h"

namespace quennor {

class CardData;
class CardDatabase;
class Enemy;
class StatusSet;

class CombatText {
public:
    struct IntentIcon {
        IntentData::Type type;
        std::string_view icon;
    };
    // Has a row for each type that intent_words handles. A type added without a row here gets
    // UNKNOWN_STATUS_ICON from intent_icon.
    static constexpr std::array<IntentIcon, 6> INTENT_ICONS{{
        {IntentData::Type::ATTACK, "icon_atk_physical"},
        {IntentData::Type::HORROR, "icon_atk_horror"},
        {IntentData::Type::BLOCK, "icon_block"},
        {IntentData::Type::APPLY_STATUS, "intent_afflict"},
        {IntentData::Type::ADD_CARD, "icon_madness"},
        {IntentData::Type::SUMMON, "mark_summoned"},
    }};
    struct IntentWord {
        IntentData::Type type;
        std::string_view word;
    };
    // APPLY_STATUS and ADD_CARD have no row because intent_word names them after their status or
    // card. A row for either would hide that name.
    static constexpr std::array<IntentWord, 4> INTENT_WORDS{{
        {IntentData::Type::ATTACK, "Attack"},
        {IntentData::Type::HORROR, "Horror"},
        {IntentData::Type::BLOCK, "Block"},
        {IntentData::Type::SUMMON, "Summon"},
    }};
    static constexpr std::string_view KEY_WORD = "Heart";
    static constexpr std::string_view KEY_RULE = "Kill it and the fight is won: the rest go with it.";

    using Row = std::pair<std::string_view, std::string_view>;
    static constexpr std::array<Row, 1> STATUS_ICONS{{{"exposed", "status_exposed"}}};
    // Serves both lookups: status_icon for an id without a row and intent_icon for a type without
    // one.
    static constexpr std::string_view UNKNOWN_STATUS_ICON = "intent_unknown";
    // An id missing from this list counts as no debuff, so a new harmful status must be added here
    // as well as to the icon and rule tables.
    static constexpr std::array<std::string_view, 1> DEBUFFS{"exposed"};
    // Display text only, without the duration, which status_rule appends.
    static constexpr std::array<Row, 1> STATUS_RULES{
        {{"exposed", "Takes 50% more damage, rounded down, from attacks and horror."}}};
    // The first column is both the heading shown and the lookup key. card_keywords repeats these
    // titles as literals, so one renamed in a single place loses its rule text without an error.
    static constexpr std::array<Row, 8> KEYWORD_RULES{{
        {"Forbidden Knowledge", "Costs Sanity as well as Energy."},
        {"Clue cost", "Costs Clues as well as Energy."},
        {"Madness", "Added when Sanity falls past a threshold, and by some enemies. Madness in your deck acts while "
                    "you investigate too."},
        {"Unknowable", "Played face down: what it does is revealed when it is played."},
        {"Exhaust", "Once played, it goes to the exhaust pile for the rest of the fight."},
        {"Retain", "Stays in your hand at the end of your turn."},
        {"Innate", "Starts in your opening hand in every fight."},
        {"Unplayable", "It can't be played."},
    }};
    struct PileName {
        DeckState::Pile pile;
        std::string_view words;
    };
    static constexpr std::array<PileName, 3> PILE_NAMES{{
        {DeckState::Pile::DRAW, "draw pile"},
        {DeckState::Pile::HAND, "hand"},
        {DeckState::Pile::DISCARD, "discard pile"},
    }};
    // Used for a pile that has no row in PILE_NAMES, as in "Adds a card to your deck".
    static constexpr std::string_view OTHER_PILE = "deck";

    // Everything is static, so no object is ever made.
    CombatText() = delete;

    // Intents and enemies.
    [[nodiscard]] static std::string intent_words(const IntentData& intent, const CardDatabase& db);
    // Unlike intent_words this accepts a null database; an added card is then called "Card" unless
    // the intent has its own word.
    [[nodiscard]] static std::string intent_word(const IntentData& intent, const CardDatabase* db);
    // Empty for ADD_CARD and SUMMON, so callers must allow for an intent without a number.
    [[nodiscard]] static std::string intent_number(const IntentData& intent);
    // Empty for an enemy that is not weighted.
    [[nodiscard]] static std::string intent_odds(const Enemy& enemy, const IntentData& intent);
    [[nodiscard]] static std::string pattern_words(const Enemy& enemy, const CardDatabase& db);
    [[nodiscard]] static std::string intent_icon(IntentData::Type type);
    [[nodiscard]] static std::string heat_words(int heat);
    [[nodiscard]] static std::string heat_rule(const Enemy& enemy);
    // The name before the first ", " and the epithet after it.
    [[nodiscard]] static std::pair<std::string, std::string> name_parts(std::string_view name);

    // Statuses.
    [[nodiscard]] static std::string status_name(std::string_view id);
    [[nodiscard]] static std::string status_icon(std::string_view id);
    [[nodiscard]] static bool is_debuff(std::string_view id);
    // turns is the stack count when called through status_section, and the effect's amount when
    // called for a card.
    [[nodiscard]] static std::string status_rule(std::string_view id, int turns);
    [[nodiscard]] static TooltipSection status_section(std::string_view id, int stacks);
    [[nodiscard]] static std::string more_chip(int count);
    [[nodiscard]] static std::string more_title(int count);
    [[nodiscard]] static std::string statuses(const StatusSet& set);

    // Cards.
    [[nodiscard]] static std::vector<TooltipSection> card_keywords(const CardData& card);
    [[nodiscard]] static std::string cost_line(const CardData& card);
    [[nodiscard]] static std::string card_details(const CardData& card);
    [[nodiscard]] static std::string card_type_name(const CardData& card);
    // The view points into KEYWORD_RULES and needs no copy to stay valid; it is empty for an
    // unknown title.
    [[nodiscard]] static std::string_view keyword_rule(std::string_view title);

    // Hints while a card is chosen or dragged; pairs are a caption's heading and its smaller line.
    [[nodiscard]] static std::string choose_hint(const CardData& card, bool deals_damage, int targets);
    [[nodiscard]] static std::pair<std::string, std::string> release_on(std::string_view enemy_name);
    [[nodiscard]] static std::pair<std::string, std::string> release_above_line(std::string_view card_name);
};

}  // namespace quennor
