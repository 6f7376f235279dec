/*
 * Turns location card records into the words, shapes and icon rows that stand for them on screen.
 * Where the kind of card matters, the functions recover the concrete record with dynamic_cast and
 * branch on the result, while shown_type maps an illusion to the kind it poses as. Small phrase
 * builders such as clues, cost and turns feed the larger texts in summary, details and
 * action_label, so a wording change in one spreads to faces, pages and buttons. There is no shared
 * state and no required call order; records are read, not changed, and a null enemy database or
 * study record has a fallback.
 */
#include "scenes/investigation/location_card_text.h"

#include <cctype>

#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "core/data/enemy_data.h"
#include "core/data/enemy_database.h"
#include "core/data/horror_study_data.h"
#include "core/data/location_cost_data.h"
#include "core/investigation/location_action.h"
#include "core/run_view.h"
#include "platform/format.h"

namespace quennor {

using Type = LocationCardData::Type;

namespace {

// The true minus sign. It takes three bytes in UTF-8, so it has to be joined as a string and
// cannot be held in one char.
constexpr std::string_view LOCATION_MINUS = "\u2212";

// Replaces each match from left to right. The search goes on after the inserted text, so a
// replacement that contains the searched text, as in loss where ", " becomes ", " plus a minus,
// does not loop forever. The searched text must not be empty, because an empty string is found at
// any position and the loop would not end.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Just 1 takes the singular, so 0 gives "0 turns" and 3 gives "3 turns".
std::string turns(int count) { return format("%d turn", count) + (count == 1 ? "" : "s"); }

// Moves two indexes inward over whitespace. Text made of whitespace alone ends with both indexes
// equal and gives an empty string; line breaks count as whitespace, which details relies on.
std::string trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    // The cast matters for UTF-8: isspace is undefined for negative values, and bytes above 127
    // are negative where char is signed.
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])) != 0) {
        ++first;
    }
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])) != 0) {
        --last;
    }
    return text.substr(first, last - first);
}

// Scans the table in order and gives the first match. An unknown key gives an empty view, which
// use_line and target_hint test for before they pick their fallback. The view points into the
// constant tables, so it stays valid after the call.
template <std::size_t N>
std::string_view lookup(const std::array<std::pair<std::string_view, std::string_view>, N>& table,
                        std::string_view key) {
    for (const auto& [kind, text] : table) {
        if (kind == key) {
            return text;
        }
    }
    return {};
}

// The clue form of a summary: a clue's or a clue-looking illusion's own numbers.
std::string clue_summary(int skim, int study, int sanity) {
    // With skim 1, study 3 and sanity 2 this reads "Skim: 1 Clue", then on a second line "Study: 3
    // Clues, 2 Sanity".
    return format("Skim: %s\nStudy: %s, %d Sanity", LocationCardText::clues(skim), LocationCardText::clues(study),
                  sanity);
}

// The short form for the card's face; strike_line is the full sentence for the details page. Both
// take their amounts from cost, so the two agree.
std::string strike_summary(const LocationCostData& damage) {
    return "If left on the row: lose " + LocationCardText::cost(damage);
}

std::string strike_line(const LocationCostData& damage) {
    return "If it is still here when new cards are dealt, you lose " + LocationCardText::cost(damage) + ".";
}

// Names the card before the gold, for example "the card Lantern and 5 gold". An item that grants
// neither reads "nothing", so the caller's "Gain " always has something after it.
std::string item_gains(const LocationItemData& item, const CardDatabase& cards) {
    std::vector<std::string> parts;
    if (const CardData* granted = LocationCardText::granted_card(item, cards)) {
        parts.push_back("the card " + granted->name());
    }
    if (item.grant_gold > 0) {
        parts.push_back(format("%d gold", item.grant_gold));
    }
    if (parts.empty()) {
        return "nothing";
    }
    // At most two parts can be in the list, so a plain "and" joins them without commas.
    std::string text = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) {
        text += " and " + parts[i];
    }
    return text;
}

// Null for any card that is not an illusion, so callers use the result both as the test and as the
// way to the record.
const LocationIllusionData* illusion_of(const LocationCardData& card) {
    return dynamic_cast<const LocationIllusionData*>(&card);
}

// Appends the rules of a real horror in reading order: fight, then the ways around it, then what
// it does if left. A positive survive_turns replaces study, evade and avoid with the one Endure
// line.
void horror_rules(const LocationHorrorData& horror, const EnemyDatabase* enemies, const HorrorStudyData* study,
                  int avoid_price, std::vector<std::string>& lines) {
    lines.push_back("Engage: fight " + LocationCardText::enemy_names(horror, enemies));
    if (horror.survive_turns > 0) {
        lines.push_back(format("Endure it for %d turns. It can't be escaped.", horror.survive_turns));
    } else {
        if (study != nullptr) {
            lines.push_back(LocationCardText::study_line(*study));
        }
        // cost lists both parts, but evading is paid with one of them, so "2 Health, 1 Sanity" is
        // turned into "2 Health or 1 Sanity". This depends on the exact ", " that cost puts
        // between the parts.
        lines.push_back("Evade: lose " + replaced(LocationCardText::cost(horror.evade), ", ", " or "));
        if (horror.summoned) {
            lines.emplace_back(LocationCardText::SUMMONED_LINE);
        } else {
            // A price of 0 is a real price and is shown as "0 Clues"; just a negative one gives
            // way to the record's own.
            lines.push_back("Avoid: spend " +
                            LocationCardText::clues(avoid_price >= 0 ? avoid_price : horror.avoid_clues));
        }
    }
    lines.push_back(strike_line(horror.horror_damage));
}

}  // namespace

// The cast decides before the type field does. A record typed ILLUSION that is not an illusion
// object still comes out as CLUE, so ILLUSION cannot reach type_name's table lookup.
Type LocationCardText::shown_type(const LocationCardData& card) {
    if (const LocationIllusionData* illusion = illusion_of(card)) {
        return illusion->looks_like == LocationIllusionData::LooksLike::HORROR ? Type::HORROR : Type::CLUE;
    }
    return card.type == Type::ILLUSION ? Type::CLUE : card.type;
}

std::string LocationCardText::type_name(const LocationCardData& card) {
    // The enumerator's value is the index, so TYPE_NAMES must keep the order of Type.
    return std::string(TYPE_NAMES[static_cast<std::size_t>(shown_type(card))]);
}

// Switches on the shown type, so an illusion gets the shape of what it poses as and the drawing
// does not give it away.
CardArt::Shape LocationCardText::shape(const LocationCardData& card) {
    switch (shown_type(card)) {
        case Type::ITEM:
            return CardArt::Shape::SQUARE;
        case Type::WHISPER:
            return CardArt::Shape::WAVE;
        case Type::HORROR:
            return CardArt::Shape::TRIANGLE;
        case Type::HIDDEN:
            return CardArt::Shape::DIAMOND;
        default:
            return CardArt::Shape::CIRCLE;
    }
}

std::string LocationCardText::clues(int amount) { return format("%d Clue%s", amount, amount == 1 ? "" : "s"); }

// Parts of zero or less are left out, and health comes before sanity: 2 and 1 give "2 Health, 1
// Sanity", 0 and 1 give "1 Sanity". loss and horror_rules search the result for ", ", so changing
// the separator here means changing it there too.
std::string LocationCardText::cost(const LocationCostData& value) {
    std::string text;
    if (value.health > 0) {
        text = format("%d Health", value.health);
    }
    if (value.sanity > 0) {
        text += (text.empty() ? "" : ", ") + format("%d Sanity", value.sanity);
    }
    return text.empty() ? "nothing" : text;
}

// The first minus is put in front and the next is inserted after the separator, so "2 Health, 1
// Sanity" gets a minus before the 2 and another before the 1.
std::string LocationCardText::loss(const LocationCostData& value) {
    return std::string(LOCATION_MINUS) + replaced(cost(value), ", ", ", " + std::string(LOCATION_MINUS));
}

// Gives the short text for the face, one branch for each concrete record. A card that matches none
// of them gives an empty string.
std::string LocationCardText::summary(const LocationCardData& card, const CardDatabase& cards) {
    if (const auto* clue = dynamic_cast<const LocationClueData*>(&card)) {
        return clue_summary(clue->skim_clues, clue->study_clues, clue->study_sanity);
    }
    if (const auto* item = dynamic_cast<const LocationItemData*>(&card)) {
        // A consumable shows what using it does; any other item shows what taking it grants.
        return item->is_consumable() ? use_line(*item) + "\nCan be Pocketed" : "Gain " + item_gains(*item, cards);
    }
    if (const auto* whisper = dynamic_cast<const LocationWhisperData*>(&card)) {
        return format("%d choices", whisper->choices.size());
    }
    if (const auto* horror = dynamic_cast<const LocationHorrorData*>(&card)) {
        std::string text = strike_summary(horror->horror_damage);
        return horror->summoned ? text + "\n" + std::string(SUMMONED_LINE) : text;
    }
    if (const auto* hidden = dynamic_cast<const LocationHiddenData*>(&card)) {
        return "Reveal for " + clues(hidden->reveal_clues);
    }
    // An illusion goes through the same phrase builders as the real kind, so its face has the same
    // wording and differs in nothing but its numbers.
    if (const LocationIllusionData* illusion = illusion_of(card)) {
        if (illusion->looks_like == LocationIllusionData::LooksLike::HORROR) {
            return strike_summary(illusion->horror_damage);
        }
        return clue_summary(illusion->skim_clues, illusion->study_clues, illusion->study_sanity);
    }
    return {};
}

// Joins the card's own text, a blank line and the rules for its kind. Horrors, horror-like
// illusions and whispers have rules of their own here; the other kinds reuse the face summary.
std::string LocationCardText::details(const LocationCardData& card, const CardDatabase& cards,
                                      const EnemyDatabase* enemies, const HorrorStudyData* study, int avoid_price) {
    // The empty second entry becomes the blank line between the story text and the rules when the
    // lines are joined.
    std::vector<std::string> lines{card.text, ""};
    const LocationIllusionData* illusion = illusion_of(card);
    const auto* horror = dynamic_cast<const LocationHorrorData*>(&card);
    const auto* whisper = dynamic_cast<const LocationWhisperData*>(&card);
    if (horror != nullptr) {
        horror_rules(*horror, enemies, study, avoid_price, lines);
    } else if (illusion != nullptr && illusion->looks_like == LocationIllusionData::LooksLike::HORROR) {
        // An illusion posing as a horror is not a LocationHorrorData, so it lands here and offers
        // Face it in place of Engage, Evade and Avoid.
        lines.push_back(format("Face it: lose %d Sanity.", illusion->face_sanity));
        lines.push_back(strike_line(illusion->horror_damage));
    } else if (whisper != nullptr) {
        for (const WhisperChoiceData& choice : whisper->choices) {
            lines.push_back("\u2022 " + choice.label + (choice.curious ? " (look deeper: +1 Curiosity)" : ""));
        }
    } else {
        lines.push_back(summary(card, cards));
    }
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += (i == 0 ? "" : "\n") + lines[i];
    }
    // If the card has no text, the joined string starts with line breaks; trimming removes them.
    return trimmed(text);
}

std::string LocationCardText::study_line(const HorrorStudyData& study) {
    // The doubled percent sign prints one. The 50% is part of the sentence and is not read from
    // the study record, so a change to that rule has to be made here and in studied_line.
    return format("Study it first: %s. It starts Exposed for %s, taking 50%% more damage, and you see what it "
                  "will do.",
                  clues(study.clues), turns(study.exposed_turns));
}

// Without a study record the exposure length is unknown, so the line promises nothing but the
// shown intents.
std::string LocationCardText::studied_line(const HorrorStudyData* study) {
    if (study == nullptr) {
        return "Studied: its intents are shown.";
    }
    return format("Studied: it starts Exposed for %s, taking 50%% more damage, and you see what it will do.",
                  turns(study->exposed_turns));
}

// Gives the icon and number pairs for the value box. Clues show the skim amount, horrors their
// strike damage, and illusions the same as the kind they imitate; other cards give no rows and so
// get no box.
std::vector<LocationCardText::ValueRow> LocationCardText::value_rows(const LocationCardData& card) {
    // Health comes before sanity, and a part of zero or less makes no row, so a horror can have
    // two rows, one or none.
    auto damage_rows = [](const LocationCostData& damage) {
        std::vector<ValueRow> rows;
        if (damage.health > 0) {
            rows.emplace_back("icon_health", damage.health);
        }
        if (damage.sanity > 0) {
            rows.emplace_back("icon_sanity", damage.sanity);
        }
        return rows;
    };
    if (const auto* clue = dynamic_cast<const LocationClueData*>(&card)) {
        return {{"icon_clue", clue->skim_clues}};
    }
    if (const auto* horror = dynamic_cast<const LocationHorrorData*>(&card)) {
        return damage_rows(horror->horror_damage);
    }
    if (const LocationIllusionData* illusion = illusion_of(card)) {
        if (illusion->looks_like == LocationIllusionData::LooksLike::HORROR) {
            return damage_rows(illusion->horror_damage);
        }
        return {{"icon_clue", illusion->skim_clues}};
    }
    return {};
}

std::string LocationCardText::enemy_names(const LocationHorrorData& horror, const EnemyDatabase* enemies) {
    std::vector<std::string> names;
    names.reserve(horror.enemies.size());
    for (const std::string& id : horror.enemies) {
        const EnemyData* enemy = enemies != nullptr ? enemies->get_enemy(id) : nullptr;
        // With no database, or an id it does not know, the raw id is shown in place of the name.
        names.push_back(enemy != nullptr ? enemy->name : id);
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            // The last name is joined with "and", the earlier ones with commas: "A, B and C", or
            // "A and B" for two.
            text += i + 1 == names.size() ? " and " : ", ";
        }
        text += names[i];
    }
    return text;
}

// Words the button for one action. The casts are done up front and may be null, so branches that
// need a record fall back to a default when the action does not fit the card.
std::string LocationCardText::action_label(const LocationCardData& card, const LocationAction& action,
                                           int avoid_price) {
    using Kind = LocationAction::Kind;
    const LocationIllusionData* illusion = illusion_of(card);
    const auto* clue = dynamic_cast<const LocationClueData*>(&card);
    const auto* horror = dynamic_cast<const LocationHorrorData*>(&card);
    switch (action.kind) {
        case Kind::RESOLVE:
            // Clues and illusions share the Skim wording; other cards resolved this way are simply
            // taken.
            if (clue != nullptr) {
                return "Skim: +" + clues(clue->skim_clues);
            }
            if (illusion != nullptr) {
                return "Skim: +" + clues(illusion->skim_clues);
            }
            return "Take";
        case Kind::NOTE:
            return std::string(NOTE_LABEL);
        case Kind::STUDY: {
            int study_clues = clue != nullptr ? clue->study_clues : illusion != nullptr ? illusion->study_clues : 0;
            int sanity = clue != nullptr ? clue->study_sanity : illusion != nullptr ? illusion->study_sanity : 0;
            return format("Study: +%s, %d Sanity (+1 Curiosity)", clues(study_clues), sanity);
        }
        case Kind::FACE:
            return format("Face it: %d Sanity", illusion != nullptr ? illusion->face_sanity : 0);
        case Kind::ENGAGE:
            if (horror != nullptr && horror->survive_turns > 0) {
                return format("Endure: %d turns", horror->survive_turns);
            }
            return "Engage: fight";
        case Kind::EVADE: {
            LocationCostData evade = horror != nullptr ? horror->evade : LocationCostData{};
            // The action says which part is paid, so the label shows that one amount and not the
            // whole cost.
            if (action.pay == LocationAction::Pay::HEALTH) {
                return format("Evade: %d Health", evade.health);
            }
            return format("Evade: %d Sanity", evade.sanity);
        }
        case Kind::PREPARE:
            // The price comes from the action itself, not from the card or a study record.
            return "Study it first (" + clues(action.clues) + ")";
        case Kind::AVOID:
            return "Avoid: " + clues(avoid_price >= 0 ? avoid_price : horror != nullptr ? horror->avoid_clues : 0);
        case Kind::CHOOSE: {
            const auto* whisper = dynamic_cast<const LocationWhisperData*>(&card);
            // The index comes from the action, so it is checked before it picks a choice.
            if (whisper == nullptr || action.choice < 0 ||
                action.choice >= static_cast<std::int64_t>(whisper->choices.size())) {
                return {};
            }
            const WhisperChoiceData& choice = whisper->choices[static_cast<std::size_t>(action.choice)];
            return choice.label + (choice.curious ? " (+1 Curiosity)" : "");
        }
        case Kind::REVEAL: {
            const auto* hidden = dynamic_cast<const LocationHiddenData*>(&card);
            return "Reveal: " + clues(hidden != nullptr ? hidden->reveal_clues : 0);
        }
    }
    // Reached when the kind is none of the listed values; the button text is then empty.
    return {};
}

std::string LocationCardText::use_line(const LocationItemData& item) {
    if (!item.is_consumable()) {
        return {};
    }
    std::string_view entry = lookup(USE_LINES, item.use_kind);
    // A use kind without a table entry still gets a line, made from the raw kind.
    std::string line = entry.empty() ? "Use: " + item.use_kind : std::string(entry);
    // The amount is put in by hand, at the first marker found. With an amount of 2, restore_sanity
    // reads "Use: restore 2 Sanity"; entries without a marker stay as they are.
    if (std::size_t at = line.find("%d"); at != std::string::npos) {
        line.replace(at, 2, std::to_string(item.use_amount));
    }
    return line;
}

// Kinds that need no particular card, such as restore_sanity, have no entry and get the general
// hint.
std::string LocationCardText::target_hint(const LocationItemData& item) {
    std::string_view entry = lookup(TARGET_HINTS, item.use_kind);
    return std::string(entry.empty() ? ANY_TARGET_HINT : entry);
}

// Empty for a card that is not an illusion or is not marked in this run. Emptiness carries
// meaning: LocationCardView switches on its accent look when the marked line it is given is not
// empty.
std::string LocationCardText::marked_text(const LocationCardData& card, const RunView& run) {
    const LocationIllusionData* illusion = illusion_of(card);
    return illusion != nullptr && illusion->marked(run) ? illusion->marked_text : std::string();
}

// Takes any card, so callers need not check the kind first. Null means the card is not an item,
// names no card, or the database returned null for the id.
const CardData* LocationCardText::granted_card(const LocationCardData& card, const CardDatabase& cards) {
    const auto* item = dynamic_cast<const LocationItemData*>(&card);
    if (item == nullptr || item->grant_card_id.empty()) {
        return nullptr;
    }
    return cards.get_card(item->grant_card_id);
}

// A null card counts as not eldritch, so callers can pass a failed lookup straight in; is_grey
// does the same.
bool LocationCardText::is_eldritch(const CardData* card) {
    return card != nullptr &&
           (card->card_type() == CardData::CardType::MADNESS || card->has_tag(CardData::Tag::FORBIDDEN_KNOWLEDGE));
}

bool LocationCardText::is_grey(const CardData* card) { return card != nullptr && card->has_tag(CardData::Tag::GREY); }

}  // namespace quennor
