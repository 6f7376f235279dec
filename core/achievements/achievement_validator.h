#pragma once
// Checks the achievement files: the achievement schema first, then ids unique over all files, the rules of
// each entry (what only story achievements may have, the story, the cards and choices that conditions name,
// the unlocked lore and cards), and last that every achievement card is unlocked by the achievement its
// unlock source names and by no other. Never stops at the first problem; an entry with a schema issue is
// passed over by the rules.

#include <map>
#include <memory>
#include <string>

#include "core/data/data_files.h"
#include "core/data/validation_issue.h"
#include "platform/files.h"
#include "platform/json.h"

namespace quennor {

class CardDatabase;
class JsonSchemaValidator;
class LocationDatabase;
class LoreDatabase;
class StoryData;
class StoryDatabase;

class AchievementValidator {
public:
    static constexpr const char* SCHEMA_PATH = "data/schemas/achievement.schema.json";
    static constexpr const char* DEFAULT_DIRECTORY = "data/achievements/";

    static constexpr const char* DUPLICATE_ID = "duplicate id, first defined in %s";
    static constexpr const char* SECRET_NEEDS_STORY = "only a story achievement can be secret";
    static constexpr const char* EXPEDITION_HAS_STORY = "an Expedition achievement belongs to no story";
    static constexpr const char* EXPEDITION_HAS_UNLOCKS = "an Expedition achievement has no unlocks yet";
    static constexpr const char* NO_SUCH_STORY = "\"%s\" does not match any story";
    static constexpr const char* NOT_AN_ENDING = "\"%s\" is not an ending of %s";
    static constexpr const char* NOT_A_CLUE = "\"%s\" is not a Clue card";
    static constexpr const char* NOT_A_WHISPER = "\"%s\" is not a Whisper card";
    static constexpr const char* NO_SUCH_CHOICE = "\"%s\" has no choice labelled \"%s\"";
    static constexpr const char* IN_NO_DECK = "\"%s\" is in no deck of %s";
    static constexpr const char* NOT_A_LORE_ENTRY = "\"%s\" is not a lore entry";
    static constexpr const char* ALREADY_UNLOCKED = "\"%s\" is already unlocked by %s";
    static constexpr const char* NOT_A_CARD = "\"%s\" is not a card";
    static constexpr const char* WRONG_UNLOCK_SOURCE = "\"%s\" has unlock_source \"%s\", not \"%s%s\"";
    static constexpr const char* NOBODY_UNLOCKS = "no achievement unlocks it (\"%s\" must list it under unlocks.cards)";
    static constexpr const char* OTHER_UNLOCKER = "unlock_source names \"%s\" but %s unlocks it";

    explicit AchievementValidator(const std::string& schema_path = files::packaged(SCHEMA_PATH));

    // `documents` holds each file's path and parsed JSON, in path order. A null database skips the checks
    // that need it.
    [[nodiscard]] Issues validate_documents(const DataFiles::Documents& documents,
                                            const StoryDatabase* stories = nullptr,
                                            const LocationDatabase* locations = nullptr,
                                            const CardDatabase* cards = nullptr,
                                            const LoreDatabase* lore = nullptr) const;

private:
    class Run;

    std::shared_ptr<const JsonSchemaValidator> _schema;
    Issues _setup_issues;
};

}  // namespace quennor
