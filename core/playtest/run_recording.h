#pragma once
// The run recording format: a file of JSON lines (a header, one line per event, at most one outcome line)
// while a run is played, and the document {"format", "header", "events", "outcome"} that reading the file
// gives and that travels through the recording queue to the relay. Format 8 is written; 1 to 8 are read.
// Static only: building and checking headers, reading a file back, picking events out, building event and
// outcome records, and the summary a tool prints.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/expedition/expedition_state.h"
#include "platform/json.h"

namespace quennor {

class ExpeditionNode;
class StoryRunner;

class RunRecording {
public:
    static constexpr int FORMAT = 8;
    static constexpr std::array<int, 8> FORMATS{1, 2, 3, 4, 5, 6, 7, 8};
    // Act events, the act of node events and of Expedition outcomes begin with this format.
    static constexpr int FIRST_ACT_FORMAT = 7;
    // Unlock, tip and node events begin with these formats.
    static constexpr int FIRST_UNLOCK_FORMAT = 2;
    static constexpr int FIRST_TIP_FORMAT = 3;
    static constexpr int FIRST_MODE_FORMAT = 4;
    static constexpr const char* STORY = "story";
    static constexpr const char* EXPEDITION = "expedition";
    static constexpr int MAX_HEADER_LOCATIONS = ExpeditionState::MAX_LOCATIONS;
    static constexpr int MAX_HEADER_CARDS = ExpeditionState::MAX_CARD_POOL;
    // Content ids as the content schemas allow them ("chapel_still_water", "fen_survey"): a check of its own
    // prefix ("location_", "card_", "expedition_") would refuse the header of every Expedition this game makes.
    static constexpr const char* LOCATION_PATTERN = "^[a-z0-9_]+$";
    static constexpr const char* CARD_PATTERN = "^[a-z0-9_]+$";
    static constexpr const char* EXPEDITION_PATTERN = "^[a-z0-9_]+$";
    static constexpr const char* BOSS_KEY = "boss";
    static constexpr const char* REGION_KEY = "region";
    // For boss and region.
    static constexpr const char* BOSS_PATTERN = "^[a-z0-9_]+$";
    static constexpr std::array<const char*, 8> EVENT_TYPES{"action", "location", "build", "dead_end",
                                                            "unlock", "tip",      "node",  "act"};
    static constexpr int MAX_TIPS = 64;
    static constexpr const char* TIP_PATTERN = "^tip_[a-z0-9_]+$";
    static constexpr const char* OUTCOME = "outcome";
    static constexpr int RUN_ID_BYTES = 16;
    // A schema of the document form for the relay's side; the game never loads it.
    static constexpr const char* SCHEMA_PATH = "data/schemas/recording.schema.json";

    static constexpr std::array<const char*, 10> HEADER_KEYS_V1{
        "format", "install_id", "run_id", "tag", "build_type", "platform", "story", "investigator", "seed", "started"};
    static constexpr std::array<const char*, 12> HEADER_KEYS_V3{
        "format", "install_id",   "run_id", "tag",     "build_type",   "platform",
        "story",  "investigator", "seed",   "started", "achievements", "lore"};
    static constexpr std::array<const char*, 16> HEADER_KEYS{
        "format", "install_id", "run_id",       "tag",  "build_type", "platform",   "story",     "investigator",
        "seed",   "started",    "achievements", "lore", "mode",       "expedition", "locations", "card_pool"};
    static constexpr std::array<const char*, 4> MODE_KEYS{"mode", "expedition", "locations", "card_pool"};

    // Outcome kinds.
    static constexpr const char* DEATH = "death";
    static constexpr const char* INSANITY = "insanity";
    static constexpr const char* EXPEDITION_FINISHED = "expedition_finished";
    static constexpr const char* ENDING = "ending";
    static constexpr const char* UNFINISHED = "unfinished";

    RunRecording() = delete;

    // A format-8 header for the run; the run id is drawn here, "platform" is this system's.
    [[nodiscard]] static Json new_header(const StoryRunner& runner, const std::string& install_id,
                                         const std::vector<std::string>& achievements = {},
                                         const std::vector<std::string>& lore = {});
    // "story" when the header has no "mode" text.
    [[nodiscard]] static std::string mode_of(const Json& header);
    // An integer, or a real without fraction, of FORMATS; nothing else (text included).
    [[nodiscard]] static bool is_known_format(const Json& value);
    // The known format as an int; 0 for anything else.
    [[nodiscard]] static int format_of(const Json& value);
    [[nodiscard]] static std::vector<std::string> header_keys(int format, std::string_view mode);
    [[nodiscard]] static bool is_valid_header(const Json& header);
    [[nodiscard]] static bool header_matches(const Json& header, const StoryRunner* runner);
    // Digits with an optional leading sign.
    [[nodiscard]] static bool is_integer_text(std::string_view text);

    // The header's tag, replaced in turn by the "to" of every build event.
    [[nodiscard]] static std::string last_tag(const Json& recording);
    // The header's tag is `tag` and the recording has no build event.
    [[nodiscard]] static bool made_on(const Json& recording, const std::string& tag);

    // The document of the file; {} when it is missing or holds no recording. A torn last line is dropped;
    // damage on any earlier line rejects the whole file.
    [[nodiscard]] static Json read_jsonl(const std::string& path);
    // The document of the file's text, read the same way.
    [[nodiscard]] static Json parse_jsonl(std::string_view text);
    // {"format", "header", "events", "outcome"}; a null outcome for none.
    [[nodiscard]] static Json document(const Json& header, const Json& events, const Json& outcome);

    [[nodiscard]] static Json actions(const Json& recording);
    [[nodiscard]] static Json events_of(const Json& recording, std::string_view type);
    [[nodiscard]] static Json tips(const Json& recording);
    [[nodiscard]] static std::vector<std::string> unlocks(const Json& recording);
    // An event's "n" (or another whole field), `fallback` when it is absent or not a whole number in range.
    [[nodiscard]] static int whole_field(const Json& object, std::string_view key, int fallback);

    // The run's outcome; {} while it has none.
    [[nodiscard]] static Json outcome_of(const StoryRunner& runner);
    [[nodiscard]] static Json unfinished(const StoryRunner& runner);
    // Without "act" below FIRST_ACT_FORMAT.
    [[nodiscard]] static Json outcome_in_format(const Json& outcome, int format);
    [[nodiscard]] static bool is_one_act_expedition(const Json& recording);

    // Event records without "n".
    [[nodiscard]] static Json node_event(const StoryRunner& runner, const ExpeditionNode& node, double seconds);
    [[nodiscard]] static Json act_event(double seconds, int act, int health, int sanity, int gold);
    // The caller guarantees a scene.
    [[nodiscard]] static Json location_event(const StoryRunner& runner, double seconds);

    // "I" to "X" for act indices 0 to 9, the decimal act number beyond.
    [[nodiscard]] static std::string act_numeral(int act);
    [[nodiscard]] static std::vector<std::string> summary_lines(const Json& recording);

    // One line of the file: compact JSON with sorted keys, no spaces.
    [[nodiscard]] static std::string line_of(const Json& value);
};

}  // namespace quennor
