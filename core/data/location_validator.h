/*
 * Declares the validator together with its limits, name lists and message texts. The constructor
 * loads the schema and the manifests once; after that validate_documents is const and can be
 * called repeatedly, with the changing state of each call kept in a Run that is passed by
 * reference through the private checks. Among those, check_deck handles rules about the deck as a
 * whole, and check_card hands out the rules for a single card. Problems met during construction
 * are kept and returned with the results.
 */
#pragma once
// Checks every location document before any location record is built: the location schema (with the card
// schema for whisper effects), then the deck rules and the card rules at every depth (cards inside hidden
// cards, horrors summoned by whisper choices). Card issues carry the label of the deck card they stand in
// and a path relative to it.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/data/art_manifest.h"
#include "core/data/data_files.h"
#include "core/data/sound_manifest.h"
#include "core/data/validation_issue.h"
#include "platform/files.h"

namespace quennor {

// Forward declarations are enough here, as the databases appear only as pointers and the schema
// validator sits in a shared_ptr, which accepts an incomplete type.
class CardDatabase;
class EnemyDatabase;
class JsonSchemaValidator;

class LocationValidator {
public:
    static constexpr const char* SCHEMA_PATH = "data/schemas/location.schema.json";
    static constexpr const char* DEFAULT_DIRECTORY = "data/locations";
    // Matched against the whole value, case included. The length is deduced where the list is
    // searched, so a new entry takes effect just by being added here.
    static constexpr const char* ENEMY_TARGETS[] = {"enemy", "all_enemies", "random_enemy"};
    static constexpr const char* CARD_PLAY_ONLY_OPS[] = {"block",        "resolve", "draw",     "gain_energy",
                                                          "apply_status", "reveal",  "transform"};
    // Both limits are inclusive: three lines of 100 characters pass, while a fourth line or a
    // 101st character is an error.
    static constexpr int RESULT_MAX_LINES = 3;
    static constexpr int RESULT_LINE_LENGTH = 100;

    // Many of these texts are format strings whose placeholders are filled in order, so a changed
    // text must keep their number and order in step with the format calls in the checks.
    static constexpr const char* DUPLICATE_ID = "duplicate id, first defined in %s";
    // Not a message by itself: for cards it makes the place that fills DUPLICATE_ID, and a nested
    // card has its path inside the deck card added after it.
    static constexpr const char* CARD_PLACE = "%s cards[%d]";
    static constexpr const char* RESOLVES_OVER_DEAL = "must not be more than deal_size (%d)";
    static constexpr const char* FINALE_TEXT_WITHOUT_FINALE = "only a deck with a finale can have one";
    static constexpr const char* NOT_IN_DECK = "\"%s\" is not a card in this deck";
    static constexpr const char* FINALE_NOT_ENDURED = "\"%s\" is not a Horror that is endured (survive_turns)";
    static constexpr const char* NEEDS_ONE_COPY = "\"%s\" must have one copy";
    static constexpr const char* LISTED_TWICE = "\"%s\" is listed twice";
    static constexpr const char* KEY_INSIDE_HIDDEN = "\"%s\" is inside a Hidden card; a key card must be dealt face up";
    static constexpr const char* KEY_IS_HIDDEN = "\"%s\" is a Hidden card; a key card must be dealt face up";
    static constexpr const char* ILLUSION_IN_DECK =
        "an illusion can't be in a location deck; Madness cards bring them (data/madness/)";
    static constexpr const char* COPIES_ON_NESTED = "not allowed on a card inside a Hidden card or summoned by a Whisper";
    static constexpr const char* STUDY_BELOW_SKIM = "%d is below skim_clues %d";
    static constexpr const char* NO_SUCH_ENEMY = "\"%s\" does not match any enemy";
    static constexpr const char* NO_TARGETABLE_ENEMY = "needs at least one enemy that can be targeted";
    static constexpr const char* SUMMONER_IN_HORROR =
        "\"%s\" summons; an enemy that summons can only stand in a region boss fight";
    static constexpr const char* SUMMONED_AVOIDED = "a summoned Horror can't be avoided: what you summon, you must face";
    static constexpr const char* ENDURED_ESCAPE = "a Horror that is endured (survive_turns) can't be %s";
    static constexpr const char* MISSING_FIELD = "missing required field \"%s\"";
    static constexpr const char* TURN_LINES_NOT_ENDURED = "only a Horror that is endured (survive_turns) can have them";
    static constexpr const char* SURVIVED_TEXT_NOT_ENDURED = "only a Horror that is endured (survive_turns) can have one";
    static constexpr const char* TOO_MANY_TURN_LINES = "has %d lines, more than survive_turns (%d)";
    static constexpr const char* GRANTS_AND_USE = "an Item either grants something or is used, not both";
    static constexpr const char* NO_GRANTS_OR_USE = "an Item needs grants or use";
    static constexpr const char* CONSUMABLE_WITH_FINALE =
        "a consumable can't be in a deck with a finale: a full Pocket could leave no action before it";
    static constexpr const char* NOTE_WITHOUT_GOLD = "a note can only go on an Item that grants gold";
    static constexpr const char* TAKES_NO_AMOUNT = "%s doesn't take an amount";
    static constexpr const char* CARD_PLAY_ONLY = "\"%s\" can't be used in a Whisper: it only works when a card is played";
    static constexpr const char* IF_INTENT_IN_WHISPER =
        "\"if_intent\" can't be used in a Whisper: there are no enemies during investigation";
    static constexpr const char* ENEMY_TARGET_IN_WHISPER =
        "\"%s\" can't be used in a Whisper: there are no enemies during investigation";
    static constexpr const char* RESULT_TOO_MANY_LINES = "has %d lines, maximum is %d";
    static constexpr const char* RESULT_LINE_EMPTY = "line %d is empty";
    static constexpr const char* RESULT_LINE_TOO_LONG = "line %d is %d characters, maximum is %d";
    static constexpr const char* NO_SUCH_CARD = "\"%s\" does not match any card";

    // Whether the Pocket use of a kind takes an amount; nullopt for a kind the Pocket uses don't know.
    // Without one (before the Pocket uses exist) the amount rule is skipped.
    using UsesAmount = std::function<std::optional<bool>(const std::string& kind)>;

    explicit LocationValidator(const std::string& schema_path = files::packaged(SCHEMA_PATH),
                               const std::string& manifest_path = files::packaged(ArtManifest::PATH),
                               UsesAmount uses_amount = {});
    ~LocationValidator();

    // Without a card or enemy database the rules that need it are skipped.
    [[nodiscard]] Issues validate_documents(const DataFiles::Documents& documents, const CardDatabase* card_db,
                                            const EnemyDatabase* enemy_db) const;

private:
    // Both are defined beside the checks. Giving each call its own Run lets the checks stay const,
    // as what changes during a call is held outside the validator.
    struct Run;
    struct Card;

    void check_deck(Run& run, const Json& deck) const;
    void check_card(Run& run, const Card& card) const;
    // This check and check_narration are called for Horrors only, and check_item for Items only.
    // check_enemies and check_choices are called for each card and return at once when the field
    // they read isn't an array.
    void check_escape(Run& run, const Card& card) const;
    void check_narration(Run& run, const Card& card) const;
    void check_enemies(Run& run, const Card& card) const;
    void check_item(Run& run, const Card& card) const;
    void check_choices(Run& run, const Card& card) const;
    void check_result(Run& run, const Card& card, const std::string& path, const std::string& result) const;
    void check_card_reference(Run& run, const Card& card, const std::string& path, const std::string& id) const;

    Issues _setup_issues;  // first: the members below report into it as they are built
    // When this is null, validate_documents checks nothing and returns the set-up issues alone.
    std::shared_ptr<const JsonSchemaValidator> _schema;
    ArtManifest _art;
    SoundManifest _sounds;
    // May be empty, so it has to be tested before it is called; calling an empty std::function
    // throws.
    UsesAmount _uses_amount;
};

}  // namespace quennor
