#pragma once
// Checks the Expedition documents before any record is built: the schema first, then what a schema cannot
// say: the map rules must be able to make a map, the difficulty list must cover every row, pairs must be
// ordered, weights tables may name only known rarities, boss rewards stand exactly on the acts before the
// last, the page texts hold their placeholders and fit, and every story region gives each leg what its
// stations deal. Never stops at the first problem.

#include <memory>
#include <string>

#include "core/data/data_files.h"
#include "core/data/validation_issue.h"
#include "core/expedition/expedition_row_rule.h"
#include "platform/files.h"
#include "platform/json.h"

namespace quennor {

class InvestigatorDatabase;
class JsonSchemaValidator;
class LocationDatabase;
class StoryDatabase;

class ExpeditionValidator {
public:
    static constexpr const char* SCHEMA_PATH = "data/schemas/expedition.schema.json";
    static constexpr const char* DEFAULT_DIRECTORY = "data/expeditions";
    static constexpr int MAX_TEXT = 80;

    static constexpr const char* DUPLICATE_ID = "duplicate id, first defined in %s";
    static constexpr const char* NO_INVESTIGATOR = "\"%s\" does not match any investigator";
    static constexpr const char* NOT_A_KIND = "\"%s\" is not a node kind (%s)";
    static constexpr const char* MIN_OVER_MAX = "min %d is over max %d";
    static constexpr const char* ROW_AT_BOSS = "%d is at or past the boss row (row %d on the shortest map)";
    static constexpr const char* MINIMUMS_OVER = "the minimums add up to %d, over the fewest non-boss nodes (%d)";
    static constexpr const char* MAXIMUMS_UNDER = "the maximums add up to %d, under the most non-boss nodes (%d)";
    static constexpr const char* NEEDS_REST = "needs rest nodes, but rest max is 0";
    static constexpr const char* PAIR_REVERSED = "the fewest (%d) is over the most (%d)";
    static constexpr const char* SHORT_DIFFICULTY = "%d rows, but the map can have %d rows besides the boss's";
    static constexpr const char* NAMED_PAIR_REVERSED = "the fewest %s (%d) is over the most (%d)";
    static constexpr const char* NOT_A_RARITY = "\"%s\" is not a rarity (%s)";
    static constexpr const char* LAST_ACT_REWARD = "the last act's boss ends the Expedition, so it has no reward";
    static constexpr const char* ACT_NEEDS_REWARD = "an act before the last needs its boss's reward";
    static constexpr const char* BURN_NEEDS_CARD = "needs {card}, the card that burns";
    static constexpr const char* NEEDS_STEADY_RECOVERY = "needs one recovery that is always available (not only %s)";
    static constexpr const char* DUPLICATE_RECOVERY = "duplicate recovery id \"%s\"";
    static constexpr const char* TEXT_TOO_LONG = "%d characters, over %d";
    static constexpr const char* NEEDS_AMOUNT = "needs {amount}, the Sanity restored";
    static constexpr const char* FEWER_LEGS = "%s's region has %d legs, fewer than the %d acts";
    static constexpr const char* LEG_NAME = "%s's leg %s";
    static constexpr const char* NO_WHISPER_TO_DEAL = "%s: %s has no Whisper card to deal";
    static constexpr const char* NO_CLUE_TO_DEAL = "%s: %s has no Clue card to deal";
    static constexpr const char* NO_SPRING_LOCATION = "%s has no spring location (the story's first season)";
    static constexpr const char* NO_SPRING_HORROR =
        "%s's spring locations have no Horror to fight (one without survive_turns)";
    static constexpr const char* NO_SPRING_WHISPER = "%s's spring locations have no Whisper card";

    explicit ExpeditionValidator(const std::string& schema_path = files::packaged(SCHEMA_PATH));

    // Documents in path order. Without the story or the location database the region checks are skipped;
    // without the investigator database the investigator check is.
    [[nodiscard]] Issues validate_documents(const DataFiles::Documents& documents,
                                            const StoryDatabase* stories = nullptr,
                                            const InvestigatorDatabase* investigators = nullptr,
                                            const LocationDatabase* locations = nullptr) const;

private:
    struct Context;

    static void check_map(const Context& context);
    static void check_content(const Context& context);
    static void check_between_acts(const Context& context);
    static void check_steady(const Context& context);
    static void check_regions(const Context& context, int act_count, const StoryDatabase& stories,
                              const LocationDatabase& locations);
    static void check_pair(const Context& context, const WholePair& pair, const std::string& path);
    static void check_named_pair(const Context& context, const WholePair& pair, const char* noun,
                                 const std::string& path);
    static void check_rarities(const Context& context, const Json& table, const std::string& path);
    static void check_length(const Context& context, const std::string& text, const std::string& path);

    Issues _setup_issues;  // first: the schema below reports into it as it is built
    std::shared_ptr<const JsonSchemaValidator> _schema;
};

}  // namespace quennor
