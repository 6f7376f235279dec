/*
 * Collects the problems of the Expedition documents into one list of issues. For each document
 * validate_documents runs the schema first and keeps the paths it flagged; the later checks run
 * only where the parts they read were not flagged, so they can build records from them. Each check
 * gets a Context that names the file and document and appends to the shared list. The check
 * methods are static and return nothing: their one result is what they append. The region checks
 * look at the stories and location decks rather than at the document, apart from its number of
 * acts.
 */
#include "core/expedition/expedition_validator.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "core/data/document_field.h"
#include "core/data/flagged_paths.h"
#include "core/data/investigator_database.h"
#include "core/data/json_schema_validator.h"
#include "core/data/location_database.h"
#include "core/data/story_database.h"
#include "core/expedition/deck_cards.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/placeholder_text.h"
#include "platform/format.h"

namespace quennor {

// Borrows the document and the issue list, so it must not outlive the loop pass that fills it.
// Both pointers have to be set before a check runs, since they are used without a null test. The
// methods can be const because they change the list, not the Context.
struct ExpeditionValidator::Context {
    std::string file;
    std::string card;  // the document's id, empty when it is missing or not text
    const Json* document = nullptr;
    Issues* issues = nullptr;

    void error(const std::string& path, const std::string& message) const {
        issues->push_back(ValidationIssue::make_error(file, card, path, message));
    }
    void warning(const std::string& path, const std::string& message) const {
        issues->push_back(ValidationIssue::make_warning(file, card, path, message));
    }
    [[nodiscard]] const Json& field(std::string_view key) const { return document_field(*document, key); }
};

namespace {

// Takes the array by reference so that its length N is deduced; "a" and "b" give "a, b".
template <std::size_t N>
std::string joined_names(const char* const (&names)[N]) {
    std::string text;
    for (std::size_t i = 0; i < N; ++i) {
        text += (i == 0 ? "" : ", ");
        text += names[i];
    }
    return text;
}

}  // namespace

// x is the lower bound and y the upper. Equal ends are allowed: 5 and 5 pass, 6 and 5 are
// reported.
void ExpeditionValidator::check_pair(const Context& context, const WholePair& pair, const std::string& path) {
    if (pair.x > pair.y) {
        context.error(path, format(PAIR_REVERSED, pair.x, pair.y));
    }
}

void ExpeditionValidator::check_named_pair(const Context& context, const WholePair& pair, const char* noun,
                                           const std::string& path) {
    if (pair.x > pair.y) {
        context.error(path, format(NAMED_PAIR_REVERSED, noun, pair.x, pair.y));
    }
}

// The keys of a weights table in file order; each must be a rarity name.
void ExpeditionValidator::check_rarities(const Context& context, const Json& table, const std::string& path) {
    // A table that is absent or of another kind has no keys to compare, so it passes here without
    // an issue.
    if (!table.is_object()) {
        return;
    }
    for (auto it = table.begin(); it != table.end(); ++it) {
        bool known = false;
        for (const char* rarity : ExpeditionShopRules::RARITIES) {
            // The key is a std::string, so this compares the characters and not the addresses.
            known = known || it.key() == rarity;
        }
        if (!known) {
            context.error(path, format(NOT_A_RARITY, it.key(), joined_names(ExpeditionShopRules::RARITIES)));
        }
    }
}

// Too long is a warning, not an error: with the limit at 80, a length of 80 passes and 81 is
// reported.
void ExpeditionValidator::check_length(const Context& context, const std::string& text, const std::string& path) {
    std::size_t length = json::text_length(text);
    if (length > static_cast<std::size_t>(MAX_TEXT)) {
        context.warning(path, format(TEXT_TOO_LONG, length, MAX_TEXT));
    }
}

// A schema that cannot be loaded leaves _schema null, which validate_documents tests before using
// it.
ExpeditionValidator::ExpeditionValidator(const std::string& schema_path)
    : _schema(DataFiles::load_schema(schema_path, _setup_issues)) {}

Issues ExpeditionValidator::validate_documents(const DataFiles::Documents& documents, const StoryDatabase* stories,
                                               const InvestigatorDatabase* investigators,
                                               const LocationDatabase* locations) const {
    // Starts from a copy of the loading issues, so each call reports them again and repeated calls
    // on the same validator do not pile up.
    Issues issues = _setup_issues;
    if (!_schema) {
        return issues;
    }
    std::map<std::string, std::string> first_files;  // Expedition id -> the file that defined it
    for (const auto& [file, document] : documents) {
        Context context;
        context.file = file;
        context.document = &document;
        context.issues = &issues;
        const Json& id = document_field(document, "id");
        // Set before the schema runs, because the schema's issues are filed under this id too.
        context.card = id.is_string() ? id.get<std::string>() : "";
        auto flagged = FlaggedPaths::check(*_schema, document, file, issues, context.card);
        if (!document.is_object()) {
            continue;
        }
        // An id the schema flagged is not recorded, so it cannot also count as a duplicate.
        // emplace leaves an existing entry alone, so a third file with the same id is still told
        // about the first.
        if (id.is_string() && !flagged.has("id")) {
            auto [first, inserted] = first_files.emplace(context.card, file);
            if (!inserted) {
                context.error("id", format(DUPLICATE_ID, files::without_packaged_prefix(first->second)));
            }
        }
        const Json& investigator = context.field("investigator");
        if (investigator.is_string() && !flagged.has("investigator") && investigators &&
            !investigators->has_investigator(investigator.get<std::string>())) {
            context.error("investigator", format(NO_INVESTIGATOR, investigator.get<std::string>()));
        }
        // Needs only the map part to be free of schema problems, so map rules are checked even
        // when another part is flagged.
        if (context.field("map").is_object() && !flagged.has_within("map")) {
            check_map(context);
        }
        // check_content builds the whole record and indexes the raw acts, so it needs a document
        // without a single flagged path.
        if (flagged.empty()) {
            check_content(context);
        }
        if (stories && locations) {
            const Json& acts = context.field("acts");
            // -1 stands for an unknown number of acts. It turns off the comparison with the legs
            // but not the other region checks. These run for each document, so a gap in a region
            // is reported once per Expedition file.
            int act_count = acts.is_array() && !flagged.has_within("acts") ? static_cast<int>(acts.size()) : -1;
            check_regions(context, act_count, *stories, *locations);
        }
    }
    return issues;
}

// Tests whether the per-kind minimums and maximums can fill a map of any allowed size. The totals
// are long long so that adding up int limits does not overflow.
void ExpeditionValidator::check_map(const Context& context) {
    ExpeditionMapRules rules = ExpeditionMapRules::from_dict(context.field("map"));
    long long min_total = 0;
    long long max_total = 0;
    for (const auto& [kind, rule] : rules.kinds) {
        const std::string at = "map.kinds." + kind;
        if (!ExpeditionKindRule::is_placeable(kind)) {
            context.error(at, format(NOT_A_KIND, kind, joined_names(ExpeditionKindRule::ALL)));
            // A kind that cannot be placed adds nothing to the totals, so it does not distort the
            // two sums tested below.
            continue;
        }
        if (rule.min > rule.max) {
            context.error(at, format(MIN_OVER_MAX, rule.min, rule.max));
        }
        // The shortest map is the strictest case, as its boss comes earliest. With at least 8 rows
        // the boss is in row 7, so a not_before_row of 6 passes and 7 is an error.
        const long long boss_row = static_cast<long long>(rules.rows.x) - 1;
        if (rule.not_before_row >= boss_row) {
            context.error(at + ".not_before_row", format(ROW_AT_BOSS, rule.not_before_row, boss_row));
        }
        min_total += rule.min;
        max_total += rule.max;
    }
    // One node is the boss. With 12 to 15 nodes, 11 to 14 are left for the kinds: the minimums may
    // total at most 11, and the maximums must total at least 14.
    const long long fewest_stations = static_cast<long long>(rules.nodes.x) - 1;
    const long long most_stations = static_cast<long long>(rules.nodes.y) - 1;
    if (min_total > fewest_stations) {
        context.error("map.kinds", format(MINIMUMS_OVER, min_total, fewest_stations));
    }
    if (max_total < most_stations) {
        context.error("map.kinds", format(MAXIMUMS_UNDER, max_total, most_stations));
    }
    // has_rule is asked first, so rule_for is called only for a kind that has a rule.
    if (rules.rest_before_boss &&
        (!rules.has_rule(ExpeditionKindRule::REST) || rules.rule_for(ExpeditionKindRule::REST).max < 1)) {
        context.error("map.rest_before_boss", NEEDS_REST);
    }
    // The pairs are tested last, while the sums above used their ends as written, so one reversed
    // nodes pair can give several errors.
    check_pair(context, rules.rows, "map.rows");
    check_pair(context, rules.nodes, "map.nodes");
    check_pair(context, rules.first_row_width, "map.first_row_width");
    check_pair(context, rules.row_width, "map.row_width");
}

void ExpeditionValidator::check_content(const Context& context) {
    const ExpeditionData expedition = ExpeditionData::from_dict(*context.document);
    // Measured on the longest map: with up to 10 rows, the list needs 9 entries. Extra entries are
    // accepted.
    const long long rows_besides_boss = static_cast<long long>(expedition.map.rows.y) - 1;
    if (static_cast<long long>(expedition.difficulty.size()) < rows_besides_boss) {
        context.error("difficulty", format(SHORT_DIFFICULTY, expedition.difficulty.size(), rows_besides_boss));
    }
    for (std::size_t i = 0; i < expedition.difficulty.size(); ++i) {
        const ExpeditionRowRule& rule = expedition.difficulty[i];
        check_named_pair(context, rule.seasons, "seasons", format("difficulty[%d].seasons", i));
        check_named_pair(context, rule.gold, "gold", format("difficulty[%d].gold", i));
        check_named_pair(context, rule.curious_gold, "gold", format("difficulty[%d].curious_gold", i));
    }
    check_named_pair(context, expedition.elite.gold, "gold", "elite.gold");
    // Rarity tables are read from the raw document, since it is the key names as written that are
    // tested.
    check_rarities(context, document_field(context.field("elite"), "rarity_weights"), "elite.rarity_weights");
    check_rarities(context, document_field(context.field("shop"), "card_prices"), "shop.card_prices");
    // The curious part may be missing, and then its weights are not looked at.
    if (expedition.curious) {
        check_rarities(context, document_field(context.field("curious"), "rarity_weights"), "curious.rarity_weights");
    }
    // Used beside expedition.acts with the same index, which relies on record i having been built
    // from raw entry i.
    const Json& acts = context.field("acts");
    for (std::size_t i = 0; i < expedition.acts.size(); ++i) {
        const std::string at = format("acts[%d].boss_reward", i);
        // With three acts, acts 0 and 1 must have a boss reward and act 2 must not.
        const bool last = i + 1 == expedition.acts.size();
        const auto& reward = expedition.acts[i].boss_reward;
        if (last && reward) {
            context.error(at, LAST_ACT_REWARD);
        } else if (!last && !reward) {
            context.error(at, ACT_NEEDS_REWARD);
        }
        // A reward on the last act is still checked inside, so a misplaced reward and its reversed
        // gold pair are both reported.
        if (reward) {
            check_named_pair(context, reward->gold, "gold", at + ".gold");
            check_rarities(context, document_field(document_field(acts[i], "boss_reward"), "rarity_weights"),
                           at + ".rarity_weights");
        }
    }
    check_between_acts(context);
    check_steady(context);
}

void ExpeditionValidator::check_between_acts(const Context& context) {
    const ExpeditionBetweenActs page = ExpeditionBetweenActs::from_dict(context.field("between_acts"));
    if (page.burn_rule.find("{card}") == std::string::npos) {
        context.error("between_acts.burn_rule", BURN_NEEDS_CARD);
    }
    // Removing a madness is the one kind not counted as always available. A list holding nothing
    // else fails, and so does an empty list.
    bool always_available = false;
    for (const auto& recovery : page.recoveries) {
        always_available = always_available || recovery.kind != ExpeditionRecovery::REMOVE_MADNESS;
    }
    if (!always_available) {
        context.error("between_acts.recoveries", format(NEEDS_STEADY_RECOVERY, ExpeditionRecovery::REMOVE_MADNESS));
    }
    std::set<std::string> recovery_ids;
    for (std::size_t i = 0; i < page.recoveries.size(); ++i) {
        // insert reports false when the id is already in the set, so each repeat after the first
        // is reported at its own index.
        if (!recovery_ids.insert(page.recoveries[i].id).second) {
            context.error(format("between_acts.recoveries[%d].id", i),
                          format(DUPLICATE_RECOVERY, page.recoveries[i].id));
        }
    }
    using placeholder_text::filled;
    // Filled with three-digit numbers so that the length of the shown line is measured, not that
    // of the template: "{fights} won" has 12 characters but counts as the 7 of "999 won".
    std::string numbers = page.numbers_line;
    for (const char* placeholder : {"{fights}", "{horrors}", "{avoids}", "{gold}"}) {
        numbers = filled(numbers, placeholder, "999");
    }
    // Each name is also the last part of the reported path, as in "between_acts.caption".
    // burn_rule is measured with an eight-letter card name in place of the six characters of
    // {card}.
    const std::pair<const char*, std::string> texts[] = {
        {"caption", page.caption},
        {"title", page.title},
        {"choose", page.choose},
        {"next", page.next},
        {"go_on", page.go_on},
        {"no_madness", page.no_madness},
        {"burn_prompt", page.burn_prompt},
        {"burn_rule", filled(page.burn_rule, "{card}", "Paranoia")},
        {"numbers_line", numbers},
    };
    for (const auto& [name, text] : texts) {
        check_length(context, text, std::string("between_acts.") + name);
    }
    for (std::size_t i = 0; i < page.recoveries.size(); ++i) {
        const std::string at = format("between_acts.recoveries[%d]", i);
        check_length(context, page.recoveries[i].title, at + ".title");
        check_length(context, page.recoveries[i].rule, at + ".rule");
    }
}

// The lengths are taken with a two-digit amount. A rule of 86 characters with one {amount} shrinks
// by 6 to 80 and passes.
void ExpeditionValidator::check_steady(const Context& context) {
    const ExpeditionSteady steady = ExpeditionSteady::from_dict(context.field("steady"));
    if (steady.rule.find(ExpeditionSteady::AMOUNT) == std::string::npos) {
        context.error("steady.rule", NEEDS_AMOUNT);
    }
    if (steady.caption.find(ExpeditionSteady::AMOUNT) == std::string::npos) {
        context.error("steady.caption", NEEDS_AMOUNT);
    }
    check_length(context, steady.title, "steady.title");
    check_length(context, steady.rule_for(99), "steady.rule");
    check_length(context, steady.caption_for(99), "steady.caption");
}

// Stories whose region has no id are skipped. Each leg then gets two passes: one over the decks of
// all its locations, and one over those that also belong to the story's first season.
void ExpeditionValidator::check_regions(const Context& context, int act_count, const StoryDatabase& stories,
                                        const LocationDatabase& locations) {
    using Type = LocationCardData::Type;
    for (const StoryData* story : stories.get_all()) {
        const RegionData& region = story->region;
        if (region.id.empty()) {
            continue;
        }
        // Spare legs are fine: for three acts, four legs pass and two are an error.
        if (act_count >= 0 && region.legs.size() < static_cast<std::size_t>(act_count)) {
            context.error("acts", format(FEWER_LEGS, story->id, region.legs.size(), act_count));
        }
        // The spring pass needs a first season, and front() on an empty list is undefined. The leg
        // count has already been compared by now.
        if (story->seasons.empty()) {
            continue;
        }
        const std::set<std::string> spring(story->seasons.front().locations.begin(),
                                           story->seasons.front().locations.end());
        for (const RegionLeg& leg : region.legs) {
            const std::string name = format(LEG_NAME, story->id, leg.id);
            for (const auto& location : leg.locations) {
                auto deck = locations.get_deck(location);
                // A location without a deck is passed over here without an issue.
                if (!deck) {
                    continue;
                }
                // Reset for each location, so each deck must hold both kinds itself; a Clue in one
                // deck does not make up for its lack in another.
                bool whisper = false;
                bool clue = false;
                for (const auto& card : deck_cards::playable_cards(*deck)) {
                    const Type type = deck_cards::inner_card(*card).type;
                    whisper = whisper || type == Type::WHISPER;
                    clue = clue || type == Type::CLUE;
                }
                if (!whisper) {
                    context.error("region", format(NO_WHISPER_TO_DEAL, name, location));
                }
                if (!clue) {
                    context.error("region", format(NO_CLUE_TO_DEAL, name, location));
                }
            }
            // Unlike the flags above, these are pooled over the leg: one spring location may
            // supply the Horror and another the Whisper.
            bool has_spring = false;
            bool horror = false;
            bool whisper = false;
            for (const auto& location : leg.locations) {
                if (spring.count(location) == 0) {
                    continue;
                }
                has_spring = true;
                auto deck = locations.get_deck(location);
                // The deck test sits in the loop condition, so a missing deck adds no cards, yet
                // its location still counts as a spring location.
                for (std::size_t i = 0; deck && i < deck->cards.size(); ++i) {
                    const auto* card = deck->cards[i].get();
                    const auto* fight = dynamic_cast<const LocationHorrorData*>(card);
                    // The cast gives null for a null card or another type. A Horror with
                    // survive_turns 3 does not count as one to fight; 0 does.
                    horror = horror || (fight && fight->survive_turns <= 0);
                    whisper = whisper || (card && card->type == Type::WHISPER);
                }
            }
            // With no spring location the two tests below would fail as well, so the leg gets this
            // single spring error.
            if (!has_spring) {
                context.error("region", format(NO_SPRING_LOCATION, name));
                continue;
            }
            if (!horror) {
                context.error("region", format(NO_SPRING_HORROR, name));
            }
            if (!whisper) {
                context.error("region", format(NO_SPRING_WHISPER, name));
            }
        }
    }
}

}  // namespace quennor
