/*
 * Checks a batch of location documents and returns the issues found as one list.
 * validate_documents runs the schema on a document first and notes in a Run the paths it complains
 * of; the rule checks look paths up there, so that a rejected field need not be reported twice.
 * check_deck goes before the cards of the same document, and check_card works its way down through
 * contained and summoned cards, handing on a longer prefix at each step. The Run carries the ids
 * seen from one document to the next, so duplicates are found only among documents given in the
 * same call.
 */
#include "core/data/location_validator.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

#include "core/data/card_database.h"
#include "core/data/card_validator.h"
#include "core/data/document_field.h"
#include "core/data/enemy_database.h"
#include "core/data/flagged_paths.h"
#include "core/data/json_schema_validator.h"
#include "core/data/location_deck_data.h"
#include "platform/format.h"

namespace quennor {

namespace {

constexpr const char* CARDS_PREFIX = "cards[";
// check_choices ends a summoned card's prefix with this text and check_escape recognises a
// summoned Horror by it, so both have to go on using the same constant.
constexpr const char* SUMMONS_SUFFIX = "summons.";

template <std::size_t N>
bool is_one_of(const Json& value, const char* const (&names)[N]) {
    if (!value.is_string()) {
        return false;
    }
    const auto& text = value.get_ref<const std::string&>();
    return std::any_of(std::begin(names), std::end(names), [&](const char* name) { return text == name; });
}

// "cards[3]" or "cards[3].rest" -> 3 and "rest"; nullopt for any other path.
std::optional<std::pair<std::size_t, std::string>> split_location_card_path(const std::string& path) {
    const std::string prefix = CARDS_PREFIX;
    if (path.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    auto close = path.find(']', prefix.size());
    if (close == std::string::npos || close == prefix.size()) {
        return std::nullopt;
    }
    std::size_t index = 0;
    const char* first = path.data() + prefix.size();
    const char* last = path.data() + close;
    // The number must fill the brackets exactly: "cards[3x]" stops short of the bracket, while a
    // minus sign or a value too large for size_t makes from_chars report an error.
    auto [end, error] = std::from_chars(first, last, index);
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    if (close + 1 == path.size()) {
        return std::make_pair(index, std::string());
    }
    if (path[close + 1] != '.') {
        return std::nullopt;
    }
    return std::make_pair(index, path.substr(close + 2));
}

// The reverse of split_location_card_path: 3 and "contains.id" give "cards[3].contains.id", and an
// empty rest gives the card itself, "cards[3]". Card paths are both flagged and looked up through
// here, so the two sides spell them alike.
std::string card_path(std::size_t index, const std::string& rest) {
    return rest.empty() ? format("cards[%d]", index) : format("cards[%d].%s", index, rest);
}

std::string without_trailing_point(const std::string& prefix) {
    return !prefix.empty() && prefix.back() == '.' ? prefix.substr(0, prefix.size() - 1) : prefix;
}

std::string card_label(const Json& card, std::size_t index) {
    const Json& id = document_field(card, "id");
    if (id.is_string() && !id.get_ref<const std::string&>().empty()) {
        return id.get<std::string>();
    }
    return format("cards[%d]", index);
}

bool is_type(const Json& card, const char* type) {
    return json::string_or(card, "type") == type;
}

}  // namespace

// The working state of one validate_documents call. The file, the flagged paths and has_finale
// belong to the document being checked and are replaced for the next; the issues and the two id
// maps build up over the whole call.
struct LocationValidator::Run {
    Issues issues;
    const CardDatabase* card_db = nullptr;
    const EnemyDatabase* enemy_db = nullptr;
    std::string file;
    FlaggedPaths flagged;
    bool has_finale = false;
    std::map<std::string, std::string> deck_ids;  // deck id -> file that defined it
    std::map<std::string, std::string> card_ids;  // card id -> the place that defined it
};

// One card under check, at any depth. It only refers to the JSON, so it must not outlive the
// document. A nested card keeps the index and label of its deck card and differs in data and
// prefix: the card inside the Hidden card at index 2 has the prefix "contains.".
struct LocationValidator::Card {
    const Json& data;
    std::size_t index;   // of the deck card it stands in
    std::string prefix;  // empty for a deck card, else ending in "."
    std::string label;

    // Takes the field without the prefix, unlike error(), which wants the full path within the
    // deck card. With index 2 and prefix "contains.", the field "id" is looked up as
    // "cards[2].contains.id".
    [[nodiscard]] bool flagged(const Run& run, const std::string& field) const {
        return run.flagged.has(card_path(index, prefix + field));
    }
    [[nodiscard]] std::string own_path() const { return without_trailing_point(prefix); }
    void error(Run& run, const std::string& path, const std::string& message) const {
        run.issues.push_back(ValidationIssue::make_error(run.file, label, path, message));
    }
    void add(Run& run, std::optional<ValidationIssue> issue) const {
        if (issue) {
            run.issues.push_back(std::move(*issue));
        }
    }
};

// Loads what the checks need once, for any number of calls. Schema loading and the art manifest
// are handed _setup_issues to report into; the sound manifest gets the same path as the art
// manifest but not the list.
LocationValidator::LocationValidator(const std::string& schema_path, const std::string& manifest_path,
                                     UsesAmount uses_amount)
    : _schema(DataFiles::load_schema(schema_path, _setup_issues,
                                     {files::packaged(CardValidator::SCHEMA_PATH)})),
      _art(manifest_path, &_setup_issues),
      _sounds(manifest_path),
      _uses_amount(std::move(uses_amount)) {}

LocationValidator::~LocationValidator() = default;

Issues LocationValidator::validate_documents(const DataFiles::Documents& documents, const CardDatabase* card_db,
                                             const EnemyDatabase* enemy_db) const {
    Run run;
    // Every result starts with the set-up issues, so they come back from each call. Without a
    // schema they are the whole result, since the rules below count on the schema having seen the
    // document first.
    run.issues = _setup_issues;
    if (!_schema) {
        return run.issues;
    }
    run.card_db = card_db;
    run.enemy_db = enemy_db;
    for (const auto& [file, document] : documents) {
        run.file = file;
        run.flagged = FlaggedPaths();
        for (auto& issue : _schema->validate(document)) {
            // An issue that names a file already is about the schema itself (its work limit), not this file.
            if (issue.file.empty()) {
                issue.file = file;
            }
            // A schema path such as "cards[2].contains.id" is split in two: the issue gets the
            // label of card 2 and the path "contains.id", while the flagged set keeps the full
            // path.
            if (auto split = split_location_card_path(issue.path)) {
                const Json& cards = document_field(document, "cards");
                const bool is_card = cards.is_array() && split->first < cards.size() && cards[split->first].is_object();
                issue.card = is_card ? card_label(cards[split->first], split->first) : format("cards[%d]", split->first);
                run.flagged.add(card_path(split->first, split->second));
                issue.path = split->second;
            } else {
                run.flagged.add(issue.path);
            }
            run.issues.push_back(std::move(issue));
        }
        if (!document.is_object()) {
            continue;
        }
        check_deck(run, document);
        // Has to be set before the card loop, since check_item reads it to refuse consumables in a
        // deck with a finale.
        run.has_finale = has_field(document, "finale");
        const Json& cards = document_field(document, "cards");
        if (cards.is_array()) {
            for (std::size_t i = 0; i < cards.size(); ++i) {
                if (cards[i].is_object()) {
                    check_card(run, Card{cards[i], i, "", card_label(cards[i], i)});
                }
            }
        }
    }
    return run.issues;
}

void LocationValidator::check_deck(Run& run, const Json& deck) const {
    auto error = [&run](const std::string& path, const std::string& message) {
        run.issues.push_back(ValidationIssue::make_error(run.file, "", path, message));
    };
    const Json& id = document_field(deck, "id");
    if (id.is_string() && !run.flagged.has("id")) {
        // emplace leaves an id that is already there untouched, so each later duplicate is
        // reported against the file that defined it first.
        auto [first, inserted] = run.deck_ids.emplace(id.get<std::string>(), run.file);
        if (!inserted) {
            error("id", format(DUPLICATE_ID, files::without_packaged_prefix(first->second)));
        }
    }
    const Json& deal = document_field(deck, "deal_size");
    const Json& resolves = document_field(deck, "resolves_per_deal");
    // A null field counts with the default that LocationDeckData uses, so a deck that sets
    // deal_size to 2 and leaves resolves_per_deal out is compared as 3 over 2 and fails, with the
    // error on the field that was left out. Equal numbers pass.
    const double deal_size = deal.is_null() ? LocationDeckData::DEFAULT_DEAL_SIZE : json::number_or(deck, "deal_size");
    const double resolves_per_deal =
        resolves.is_null() ? LocationDeckData::DEFAULT_RESOLVES_PER_DEAL : json::number_or(deck, "resolves_per_deal");
    if ((deal.is_null() || deal.is_number()) && (resolves.is_null() || resolves.is_number()) &&
        !run.flagged.has("deal_size") && !run.flagged.has("resolves_per_deal") && resolves_per_deal > deal_size) {
        error("resolves_per_deal", format(RESOLVES_OVER_DEAL, JsonSchemaValidator::format_value(Json(deal_size))));
    }
    auto add = [&run](std::optional<ValidationIssue> issue) {
        if (issue) {
            run.issues.push_back(std::move(*issue));
        }
    };
    if (!run.flagged.has("art_id")) {
        add(_art.check(document_field(deck, "art_id"), run.file, "", "art_id"));
    }
    if (!run.flagged.has("ambience")) {
        add(_sounds.check(document_field(deck, "ambience"), run.file, "", "ambience"));
    }
    if (has_field(deck, "finale_text") && !has_field(deck, "finale")) {
        error("finale_text", FINALE_TEXT_WITHOUT_FINALE);
    }
    const Json& cards = document_field(deck, "cards");
    const Json& finale = document_field(deck, "finale");
    if (finale.is_string() && cards.is_array() && !run.flagged.has("finale")) {
        const std::string& finale_id = finale.get_ref<const std::string&>();
        const Json* found = nullptr;
        // Only the deck's own cards are searched, so a Horror that is contained or summoned can't
        // be the finale. The tests after the loop go from existence to kind to copies and report
        // the first that fails; an absent copies counts as one.
        for (const auto& card : cards) {
            if (json::string_or(card, "id") == finale_id && card.is_object()) {
                found = &card;
            }
        }
        if (!found) {
            error("finale", format(NOT_IN_DECK, finale_id));
        } else if (!is_type(*found, "horror") || !has_field(*found, "survive_turns")) {
            error("finale", format(FINALE_NOT_ENDURED, finale_id));
        } else if (json::number_or(*found, "copies", 1) != 1) {
            error("finale", format(NEEDS_ONE_COPY, finale_id));
        }
    }
    const Json& key_cards = document_field(deck, "key_cards");
    if (key_cards.is_array() && cards.is_array() && !run.flagged.has("key_cards")) {
        std::map<std::string, const Json*> by_id;
        std::set<std::string> hidden_contents;
        for (const auto& card : cards) {
            if (!card.is_object()) {
                continue;
            }
            const Json& card_id = document_field(card, "id");
            if (card_id.is_string()) {
                by_id[card_id.get<std::string>()] = &card;
            }
            if (is_type(card, "hidden")) {
                const Json& inner_id = document_field(document_field(card, "contains"), "id");
                if (inner_id.is_string()) {
                    hidden_contents.insert(inner_id.get<std::string>());
                }
            }
        }
        std::set<std::string> listed;
        for (std::size_t k = 0; k < key_cards.size(); ++k) {
            const std::string path = format("key_cards[%d]", k);
            if (!key_cards[k].is_string() || run.flagged.has(path)) {
                continue;
            }
            const std::string key = key_cards[k].get<std::string>();
            auto card = by_id.find(key);
            // Order matters in this chain, as an entry gets at most one error from it. A card
            // inside a Hidden card is normally missing from by_id, so the hidden test has to come
            // before the not-in-deck test, or the less exact message would be given; and that one
            // has to come before the iterator is dereferenced.
            if (!listed.insert(key).second) {
                error(path, format(LISTED_TWICE, key));
            } else if (hidden_contents.count(key) > 0) {
                error(path, format(KEY_INSIDE_HIDDEN, key));
            } else if (card == by_id.end()) {
                error(path, format(NOT_IN_DECK, key));
            } else if (is_type(*card->second, "hidden")) {
                error(path, format(KEY_IS_HIDDEN, key));
            } else if (document_field(*card->second, "copies").is_number() &&
                       json::number_or(*card->second, "copies", 1) != 1) {
                error(path, format(NEEDS_ONE_COPY, key));
            }
        }
    }
}

// Checks one card and then, through contains here and summons in check_choices, the cards nested
// in it. Depth shows only in the prefix, which goes in front of the paths reported for a nested
// card.
void LocationValidator::check_card(Run& run, const Card& card) const {
    const Json& data = card.data;
    const std::string& prefix = card.prefix;
    const bool nested = !prefix.empty();
    const Json& id = document_field(data, "id");
    if (id.is_string() && !card.flagged(run, "id")) {
        // The place names the file, the deck card and the path within it, such as
        // "cards[2].contains" after the file name. Ids at all depths go into the same map, so a
        // nested card can also clash with a deck card in another file.
        std::string place = format(CARD_PLACE, files::without_packaged_prefix(run.file), card.index);
        if (nested) {
            place += "." + card.own_path();
        }
        auto [first, inserted] = run.card_ids.emplace(id.get<std::string>(), place);
        if (!inserted) {
            card.error(run, prefix + "id", format(DUPLICATE_ID, first->second));
        }
    }
    if (!nested && is_type(data, "illusion") && !card.flagged(run, "type")) {
        card.error(run, "type", ILLUSION_IN_DECK);
    }
    if (nested && has_field(data, "copies")) {
        card.error(run, prefix + "copies", COPIES_ON_NESTED);
    }
    for (const char* field : {"text", "study_text"}) {
        const Json& text = document_field(data, field);
        if (text.is_string() && !card.flagged(run, field)) {
            auto length = json::text_length(text.get_ref<const std::string&>());
            if (length > static_cast<std::size_t>(CardValidator::READABLE_TEXT_LENGTH)) {
                run.issues.push_back(ValidationIssue::make_warning(
                    run.file, card.label, prefix + field,
                    format(CardValidator::TEXT_TOO_LONG, length, CardValidator::READABLE_TEXT_LENGTH)));
            }
        }
    }
    const Json& skim = document_field(data, "skim_clues");
    const Json& study = document_field(data, "study_clues");
    // Applies only when both counts are numbers that haven't been flagged. Equal counts pass,
    // while study 2 with skim 3 is an error. Comparing as double handles whole and fractional JSON
    // numbers alike.
    if (is_type(data, "clue") && skim.is_number() && study.is_number() && !card.flagged(run, "skim_clues") &&
        !card.flagged(run, "study_clues") && study.get<double>() < skim.get<double>()) {
        card.error(run, prefix + "study_clues",
                   format(STUDY_BELOW_SKIM, JsonSchemaValidator::format_value(study),
                          JsonSchemaValidator::format_value(skim)));
    }
    if (!card.flagged(run, "art_id")) {
        card.add(run, _art.check(document_field(data, "art_id"), run.file, card.label, prefix + "art_id"));
    }
    if (is_type(data, "horror")) {
        if (!card.flagged(run, "fight_ambience")) {
            card.add(run, _sounds.check(document_field(data, "fight_ambience"), run.file, card.label,
                                        prefix + "fight_ambience"));
        }
        check_escape(run, card);
        check_narration(run, card);
    }
    check_enemies(run, card);
    const Json& grant = document_field(document_field(data, "grants"), "card_id");
    if (grant.is_string() && !card.flagged(run, "grants.card_id")) {
        check_card_reference(run, card, prefix + "grants.card_id", grant.get<std::string>());
    }
    if (is_type(data, "item") && !card.flagged(run, "type")) {
        check_item(run, card);
    }
    check_choices(run, card);
    const Json& contains = document_field(data, "contains");
    if (contains.is_object()) {
        check_card(run, Card{contains, card.index, prefix + "contains.", card.label});
    }
}

// Decides whether evade and avoid_clues may, must or must not be there. An endured Horror has
// neither; one that isn't endured needs evade, and needs avoid_clues too unless it was summoned,
// in which case it must not have it.
void LocationValidator::check_escape(Run& run, const Card& card) const {
    const bool endured = has_field(card.data, "survive_turns");
    const std::string& prefix = card.prefix;
    // Only the end of the prefix counts: "choices[0].summons." is summoned, but
    // "choices[0].summons.contains." is a card inside another card and follows the ordinary rules.
    // The length test comes first because the subtraction would wrap round for a shorter prefix.
    const bool summoned = prefix.size() >= std::char_traits<char>::length(SUMMONS_SUFFIX) &&
                          prefix.compare(prefix.size() - std::char_traits<char>::length(SUMMONS_SUFFIX),
                                         std::string::npos, SUMMONS_SUFFIX) == 0;
    for (const char* field : {"evade", "avoid_clues"}) {
        if (card.flagged(run, field)) {
            continue;
        }
        const bool present = has_field(card.data, field);
        const bool avoid = std::string(field) == "avoid_clues";
        if (summoned && !endured && avoid && present) {
            card.error(run, prefix + field, SUMMONED_AVOIDED);
        } else if (endured && present) {
            card.error(run, prefix + field, format(ENDURED_ESCAPE, avoid ? "avoided" : "evaded"));
        } else if (!endured && !present && !(summoned && avoid)) {
            card.error(run, card.own_path(), format(MISSING_FIELD, field));
        }
    }
}

void LocationValidator::check_narration(Run& run, const Card& card) const {
    const Json& data = card.data;
    const std::string& prefix = card.prefix;
    if (!has_field(data, "survive_turns")) {
        if (has_field(data, "turn_lines") && !card.flagged(run, "turn_lines")) {
            card.error(run, prefix + "turn_lines", TURN_LINES_NOT_ENDURED);
        }
        if (has_field(data, "survived_text") && !card.flagged(run, "survived_text")) {
            card.error(run, prefix + "survived_text", SURVIVED_TEXT_NOT_ENDURED);
        }
        return;
    }
    const Json& lines = document_field(data, "turn_lines");
    const Json& turns = document_field(data, "survive_turns");
    // Having fewer lines than turns is allowed: with survive_turns 3, three lines pass and four
    // are an error. The size is cast so that both sides are compared as double.
    if (lines.is_array() && turns.is_number() && !card.flagged(run, "turn_lines") &&
        !card.flagged(run, "survive_turns") && static_cast<double>(lines.size()) > turns.get<double>()) {
        card.error(run, prefix + "turn_lines",
                   format(TOO_MANY_TURN_LINES, lines.size(), JsonSchemaValidator::format_value(turns)));
    }
}

void LocationValidator::check_enemies(Run& run, const Card& card) const {
    const Json& enemies = document_field(card.data, "enemies");
    if (!enemies.is_array() || !run.enemy_db) {
        return;
    }
    // Both flags start true and are only ever cleared. An unknown enemy clears all_known, because
    // nothing can be said about whether it is targetable.
    bool all_known = true;
    bool all_untargetable = true;
    for (std::size_t e = 0; e < enemies.size(); ++e) {
        const std::string field = format("enemies[%d]", e);
        const EnemyData* enemy = enemies[e].is_string() ? run.enemy_db->get_enemy(enemies[e].get<std::string>()) : nullptr;
        if (!enemy) {
            all_known = false;
            if (enemies[e].is_string() && !card.flagged(run, field)) {
                card.error(run, card.prefix + field, format(NO_SUCH_ENEMY, enemies[e].get<std::string>()));
            }
            continue;
        }
        all_untargetable = all_untargetable && enemy->untargetable;
        // A saved horror fight is checked against the card's enemy list as a whole, which a summoned enemy
        // would change; summoning enemies therefore fight only in region boss fights.
        const bool summons = std::any_of(enemy->intents.begin(), enemy->intents.end(),
                                         [](const IntentData& intent) { return intent.type == IntentData::Type::SUMMON; });
        if (summons && !card.flagged(run, field)) {
            card.error(run, card.prefix + field, format(SUMMONER_IN_HORROR, enemy->id));
        }
    }
    // Reported only when each enemy in the list is known. An empty list would leave both flags
    // true, so it is ruled out separately, and an endured Horror may consist of untargetable
    // enemies alone.
    if (!has_field(card.data, "survive_turns") && all_known && !enemies.empty() && all_untargetable) {
        card.error(run, card.prefix + "enemies", NO_TARGETABLE_ENEMY);
    }
}

// Exactly one of grants and use has to be present. The finale rule is tested independently, so an
// Item with both fields in a deck with a finale gets two errors on the same path.
void LocationValidator::check_item(Run& run, const Card& card) const {
    const Json& data = card.data;
    const std::string& prefix = card.prefix;
    const bool grants = has_field(data, "grants");
    const bool use = has_field(data, "use");
    if (grants && use) {
        card.error(run, prefix + "use", GRANTS_AND_USE);
    } else if (!grants && !use) {
        card.error(run, card.own_path(), NO_GRANTS_OR_USE);
    }
    if (run.has_finale && use) {
        card.error(run, prefix + "use", CONSUMABLE_WITH_FINALE);
    }
    const Json& grant = document_field(data, "grants");
    if (has_field(data, "note_text") && !card.flagged(run, "note_text") &&
        !(grant.is_object() && has_field(grant, "gold"))) {
        card.error(run, prefix + "note_text", NOTE_WITHOUT_GOLD);
    }
    const Json& use_object = document_field(data, "use");
    if (_uses_amount && use_object.is_object() && has_field(use_object, "amount") && !card.flagged(run, "use.kind") &&
        !card.flagged(run, "use.amount")) {
        const std::string kind = json::string_or(use_object, "kind");
        auto takes_amount = _uses_amount(kind);
        // The answer has three states: an unknown kind gives nullopt and is passed over, true
        // allows the amount, and only false is an error.
        if (takes_amount && !*takes_amount) {
            card.error(run, prefix + "use.amount", format(TAKES_NO_AMOUNT, kind));
        }
    }
}

void LocationValidator::check_choices(Run& run, const Card& card) const {
    const Json& choices = document_field(card.data, "choices");
    if (!choices.is_array()) {
        return;
    }
    const std::string& prefix = card.prefix;
    for (std::size_t j = 0; j < choices.size(); ++j) {
        const Json& choice = choices[j];
        if (!choice.is_object()) {
            continue;
        }
        const std::string choice_path = format("choices[%d]", j);
        const Json& result = document_field(choice, "result");
        if (result.is_string() && !card.flagged(run, choice_path + ".result")) {
            check_result(run, card, prefix + choice_path + ".result", result.get<std::string>());
        }
        const Json& effects = document_field(choice, "effects");
        for (std::size_t k = 0; effects.is_array() && k < effects.size(); ++k) {
            const Json& effect = effects[k];
            if (!effect.is_object()) {
                continue;
            }
            const std::string effect_path = format("%s.effects[%d]", choice_path, k);
            // Builds the path without the card's prefix, as in "choices[0].effects[2].op";
            // flagged() adds the prefix itself, and the error calls have to add it by hand.
            auto at = [&](const char* field) { return effect_path + "." + field; };
            const Json& op = document_field(effect, "op");
            if (is_one_of(op, CARD_PLAY_ONLY_OPS) && !card.flagged(run, at("op"))) {
                card.error(run, prefix + at("op"), format(CARD_PLAY_ONLY, op.get<std::string>()));
            }
            if (has_field(effect, "if_intent") && !card.flagged(run, at("if_intent"))) {
                card.error(run, prefix + at("if_intent"), IF_INTENT_IN_WHISPER);
            }
            const Json& target = document_field(effect, "target");
            if (is_one_of(target, ENEMY_TARGETS) && !card.flagged(run, at("target"))) {
                card.error(run, prefix + at("target"), format(ENEMY_TARGET_IN_WHISPER, target.get<std::string>()));
            }
            const Json& card_id = document_field(effect, "card_id");
            if (is_one_of(op, CardValidator::CARD_REFERENCE_OPS) && card_id.is_string() &&
                !card.flagged(run, at("card_id"))) {
                check_card_reference(run, card, prefix + at("card_id"), card_id.get<std::string>());
            }
        }
        const Json& summons = document_field(choice, "summons");
        if (summons.is_object()) {
            // What is summoned goes through the card rules again with the deck card's index and
            // label. The prefix must end in SUMMONS_SUFFIX, or check_escape would demand
            // avoid_clues of a summoned Horror.
            check_card(run, Card{summons, card.index, prefix + choice_path + "." + SUMMONS_SUFFIX, card.label});
        }
    }
}

void LocationValidator::check_result(Run& run, const Card& card, const std::string& path,
                                      const std::string& result) const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        auto end = result.find('\n', start);
        lines.push_back(result.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    if (lines.size() > static_cast<std::size_t>(RESULT_MAX_LINES)) {
        card.error(run, path, format(RESULT_TOO_MANY_LINES, lines.size(), RESULT_MAX_LINES));
    }
    for (std::size_t n = 0; n < lines.size(); ++n) {
        auto length = json::text_length(lines[n]);
        if (lines[n].empty()) {
            card.error(run, path, format(RESULT_LINE_EMPTY, n + 1));
        } else if (length > static_cast<std::size_t>(RESULT_LINE_LENGTH)) {
            card.error(run, path, format(RESULT_LINE_TOO_LONG, n + 1, length, RESULT_LINE_LENGTH));
        }
    }
}

// Without a card database the reference passes unchecked. There is no flagged test here, so
// callers have to make it before they call.
void LocationValidator::check_card_reference(Run& run, const Card& card, const std::string& path,
                                             const std::string& id) const {
    if (run.card_db && !run.card_db->has_card(id)) {
        card.error(run, path, format(NO_SUCH_CARD, id));
    }
}

}  // namespace quennor
