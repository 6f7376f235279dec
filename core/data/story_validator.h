/*
 * Declares the class that turns parsed story documents and up to five databases into one list of
 * issues. Construction takes the paths of the schema and the sound manifest; after that
 * validate_documents is the single public step, and it borrows its databases as plain pointers
 * that no member here keeps. The private checks hand one Context from call to call. Two id maps
 * live on the object instead, because a duplicate can sit in a different document from the first
 * definition.
 */
#pragma once
// Checks the story documents before any story record is built: the schema first, then ids, the protagonist,
// the Expedition region with its bosses and legs, seasons and their locations, endings, the last pages and
// the cutscene triggers. One validator serves one load.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/data_files.h"
#include "core/data/sound_manifest.h"
#include "core/data/validation_issue.h"

namespace quennor {

// Declarations are enough here, since the header names these types only behind pointers; code that
// calls into them has to include their own headers.
class CardDatabase;
class CutsceneDatabase;
class EnemyDatabase;
class InvestigatorDatabase;
class JsonSchemaValidator;
class LocationDatabase;

class StoryValidator {
public:
    static constexpr const char* SCHEMA_PATH = "data/schemas/story.schema.json";
    static constexpr const char* DEFAULT_DIRECTORY = "data/stories";
    static constexpr const char* ICON_DIRECTORY = "assets/ui/icons";
    // PLACE_TOO_LONG says "over", so its wording allows a place of exactly 14 characters and
    // objects from 15 on.
    static constexpr int MAX_STATION_PLACE = 14;

    // These are printf-style formats whose %s and %d are filled in the order the values are
    // passed, so a reworded message must keep the number, order and kind of its placeholders.
    static constexpr const char* DUPLICATE_ID = "duplicate id, first defined in %s";
    static constexpr const char* NO_INVESTIGATOR = "\"%s\" does not match any investigator";
    static constexpr const char* DUPLICATE_REGION = "duplicate region id \"%s\", first defined in %s";
    static constexpr const char* DUPLICATE_BOSS = "duplicate boss id \"%s\", first defined in %s";
    static constexpr const char* NOT_AN_ICON = "\"%s\" is not an icon in assets/ui/icons/";
    static constexpr const char* PLACE_TOO_LONG = "\"%s\" is over %d characters";
    static constexpr const char* SURVIVE_NEEDS_TURNS = "a boss won by surviving needs turns of 1 or more";
    // The key comes first and the size of the group second: key 3 with 2 enemies reads "key 3 is
    // outside the boss's 2 enemies".
    static constexpr const char* KEY_OUTSIDE = "key %d is outside the boss's %d enemies";
    static constexpr const char* NO_ENEMY = "\"%s\" does not match any enemy";
    static constexpr const char* KEY_UNTARGETABLE = "the key enemy \"%s\" is untargetable, so the fight could never be won";
    static constexpr const char* NOT_A_BOSS = "\"%s\" is not one of the region's bosses";
    static constexpr const char* NOT_A_STORY_LOCATION = "\"%s\" is not one of %s's locations";
    static constexpr const char* FINALE_IN_LEG = "\"%s\" is a finale deck, which a leg can't draw on";
    static constexpr const char* NEEDS_REST_TEXT = "a season followed by another needs a journal entry";
    static constexpr const char* NO_DECK = "\"%s\" does not match any location deck";
    static constexpr const char* OTHER_STORY = "\"%s\" belongs to another story: its story_id is \"%s\"";
    static constexpr const char* ALREADY_LISTED = "\"%s\" is already listed";
    static constexpr const char* EVENT_NOT_RECORDED = "\"%s\" is not recorded by any Whisper choice";
    // The offending maximum goes first, then the minimum: 2 and 5 read "2 is below curiosity_min
    // 5".
    static constexpr const char* MAX_BELOW_MIN = "%d is below curiosity_min %d";
    static constexpr const char* LAST_ENDING_CONDITION = "the last ending must have no condition, so one always applies";
    static constexpr const char* NO_CARD = "\"%s\" does not match any card";
    static constexpr const char* NEEDS_ENDING_TEXT = "needs text or an ending cutscene";
    static constexpr const char* NEEDS_CUT_SHORT_LINE = "needs a %s line or a cut_short cutscene for %s";
    static constexpr const char* NO_CUTSCENE = "\"%s\" does not match any cutscene";
    static constexpr const char* NO_SEASON = "\"%s\" does not match any season";
    static constexpr const char* LAST_SEASON_END = "its end is the story's end: use an ending";
    static constexpr const char* NOT_IN_STORY_DECKS = "\"%s\" is not in this story's location decks";
    static constexpr const char* NOT_A_WHISPER = "\"%s\" is not a Whisper";
    static constexpr const char* NO_SUCH_CHOICE = "\"%s\" has no choice labelled \"%s\"";
    static constexpr const char* NOT_A_HORROR = "\"%s\" is not a Horror";
    static constexpr const char* NO_ENDING = "\"%s\" does not match any ending";
    static constexpr const char* BAD_OUTCOME = "must be \"death\" or \"insanity\"";
    // The two placeholders touch, so the second value has to bring its own separator or be empty.
    static constexpr const char* DUPLICATE_TRIGGER = "another cutscene already plays on %s%s";

    // The default paths are worked out at each construction that leaves them out, not once at
    // program start.
    explicit StoryValidator(const std::string& schema_path = files::packaged(SCHEMA_PATH),
                            const std::string& manifest_path = files::packaged(SoundManifest::PATH));

    // Documents in sorted path order; each database may be null, and the rules that need it are skipped.
    [[nodiscard]] Issues validate_documents(const DataFiles::Documents& documents,
                                            const InvestigatorDatabase* investigators,
                                            const LocationDatabase* locations, const CardDatabase* cards,
                                            const CutsceneDatabase* cutscenes, const EnemyDatabase* enemies);

private:
    struct Context;

    // This check and check_region are not const and so may write the id maps; the const checks
    // below can only read them.
    void check_document(Context& context);
    void check_region(Context& context);
    void check_legs(Context& context) const;
    void check_seasons(Context& context) const;
    void check_season_locations(Context& context) const;
    void check_endings(Context& context) const;
    void check_last_pages(Context& context) const;
    void check_triggers(Context& context) const;

    // A shared_ptr keeps the deleter it was created with, so a validator can be destroyed where
    // JsonSchemaValidator is only declared.
    std::shared_ptr<const JsonSchemaValidator> _schema;
    Issues _setup_issues;
    SoundManifest _sounds;
    // First definitions over all documents of one call, with the file that made them.
    std::map<std::string, std::string> _region_ids;
    // The mapped file name is what fills the second placeholder of DUPLICATE_BOSS. Clearing this
    // between documents of one call would hide duplicates across files.
    std::map<std::string, std::string> _boss_ids;
};

}  // namespace quennor
