/*
 * Turns a ReportInput into a JSON report and turns such a report back into short lines for a
 * reader. build assembles the sections, passes them through one cleaning walk, then adds the
 * screenshot. The text helpers share decode_at, which steps over UTF-8 one code point at a time,
 * so cleaning, trimming and cutting agree on what a character is. summary_lines reads nothing but
 * the finished JSON, through member_of and text_of, which put null or "" in place of whatever is
 * absent. Nothing here keeps state between calls.
 */
#include "core/feedback/report_builder.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/achievements/achievement_data.h"
#include "core/achievements/achievement_database.h"
#include "core/cards/deck_state.h"
#include "core/combat/combat.h"
#include "core/data/card_database.h"
#include "core/data/game_data.h"
#include "core/data/location_card_data.h"
#include "core/data/location_deck_data.h"
#include "core/data/lore_database.h"
#include "core/data/story_data.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_state.h"
#include "core/feedback/report_input.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/run_state.h"
#include "core/save/save_manager.h"
#include "core/story/story_runner.h"
#include "core/version/game_version.h"
#include "platform/base64.h"
#include "platform/format.h"
#include "platform/regex.h"
#include "platform/user_file.h"

namespace quennor {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// The code point at `i` and its length in bytes; an invalid byte is U+FFFD of length 1.
std::pair<char32_t, std::size_t> decode_at(std::string_view text, std::size_t i) {
    // Goes through unsigned char because plain char may be signed, and bytes from 0x80 up would
    // then compare as negative numbers.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t code = 0;
    // Bounds for the second byte alone; later bytes may span 0x80 to 0xBF. The narrower bounds
    // below reject overlong forms (after 0xE0 and 0xF0), surrogates (after 0xED) and values above
    // U+10FFFF (after 0xF4).
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // Continuation bytes without a lead, 0xC0, 0xC1 and everything from 0xF5 up cannot start a
        // sequence.
        return {REPLACEMENT, 1};
    }
    // A sequence cut off by the end of the text fails here, before the loop could read past it.
    // Its remaining bytes are then decoded one by one, each giving its own U+FFFD.
    if (i + length > text.size()) {
        return {REPLACEMENT, 1};
    }
    for (std::size_t k = 1; k < length; ++k) {
        unsigned char next = byte(i + k);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
            // Length 1, not the length the lead promised: the byte that broke the sequence may
            // start a valid character. C3 41 gives U+FFFD and then "A".
            return {REPLACEMENT, 1};
        }
        // Each continuation byte adds six bits. For E2 82 AC the code goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length};
}

std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> codes;
    // The byte count is an upper bound, since each code point uses up at least one byte.
    codes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto [code, length] = decode_at(text, i);
        codes.push_back(code);
        i += length;
    }
    return codes;
}

// The reverse of decode_at for the codes it returns. U+00E9 takes the two-byte branch: 0xC0 | 3 is
// C3, 0x80 | 0x29 is A9. The code is not checked, so callers must pass a valid code point.
void append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool is_space(char32_t code) {
    // 9 to 13 are tab, line feed, vertical tab, form feed and carriage return; the table holds the
    // plain space and the wider Unicode ones.
    return (code >= 9 && code <= 13) ||
           std::find(ReportBuilder::UNICODE_SPACES.begin(), ReportBuilder::UNICODE_SPACES.end(), code) !=
               ReportBuilder::UNICODE_SPACES.end();
}

std::string clean_cut(const std::string& text, int count) {
    // Cleaning goes first, so that removed escape sequences don't use up the limit and cut gets
    // the valid UTF-8 it expects.
    return ReportBuilder::cut(ReportBuilder::clean_text(text), count);
}

// A two-element array, read back by position in size_text and pair_text: width and height, or
// current value and maximum.
Json pair_of(int first, int second) {
    return Json::array({first, second});
}

// Every string and every key, at every depth, through clean_text. Builds a new value, so that keys that
// clean to the same text merge rather than clash.
Json cleaned(const Json& value) {
    if (value.is_string()) {
        return ReportBuilder::clean_text(value.get_ref<const std::string&>());
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& item : value) {
            out.push_back(cleaned(item));
        }
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (const auto& [key, item] : value.items()) {
            // When two keys clean to the same text, the one visited later replaces the value of
            // the earlier.
            out[ReportBuilder::clean_text(key)] = cleaned(item);
        }
        return out;
    }
    // Numbers, booleans and null hold no text and pass through as they are.
    return value;
}

// Text of a value for the summary. Strings come out without quotes, all other types as compact
// JSON, so an absent member, which member_of hands over as null, shows as "null".
std::string whole(const Json& value) {
    if (value.is_number()) {
        return json::print_compact(json::is_whole(value) ? Json(json::whole_number(value).value_or(0)) : value);
    }
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return json::print_compact(value);
}

// [1920, 1080] becomes "1920x1080"; a value that is not an array of two becomes "0x0".
std::string size_text(const Json& pair) {
    if (!pair.is_array() || pair.size() != 2) {
        return "0x0";
    }
    return whole(pair[0]) + "x" + whole(pair[1]);
}

std::string capitalised(std::string text) {
    // Changes ASCII letters only, so a first character of several bytes is never damaged.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

// Every part counts, an empty one too (a card without a name still stands in the row).
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text.append(i > 0 ? separator : "").append(parts[i]);
    }
    return text;
}

// Lookup that can be chained: a missing key, or a parent that is no object, gives a shared null
// instead of an exception. The result is a reference into `object`, so that must outlive it.
const Json& member_of(const Json& object, const char* key) {
    static const Json NONE;
    if (!object.is_object()) {
        return NONE;
    }
    auto it = object.find(key);
    return it == object.end() ? NONE : *it;
}

// A member of another type counts as absent too: the null "expedition" of a story run ends up as
// "" here.
std::string text_of(const Json& object, const char* key) {
    const Json& value = member_of(object, key);
    return value.is_string() ? value.get<std::string>() : "";
}

}  // namespace

std::string ReportBuilder::valid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto [code, length] = decode_at(text, i);
        // The length tells an invalid byte from a U+FFFD that is really in the text: the latter
        // takes three bytes and is copied like other valid characters.
        if (code == REPLACEMENT && length == 1) {
            append_utf8(out, REPLACEMENT);
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

// Works on code points, so the bytes inside a longer character are never mistaken for control
// codes. A second pass changes nothing, which lets build clean fields first and the whole report
// again.
std::string ReportBuilder::clean_text(std::string_view text) {
    std::vector<char32_t> codes = code_points(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        char32_t code = codes[i];
        // An escape character followed by "[" drops the whole sequence; otherwise only the escape
        // character goes and the next character stays.
        if (code == 27) {
            if (i + 1 < codes.size() && codes[i + 1] == '[') {
                i += 2;
                // A sequence ends at the first character from 64 ("@") to 126 ("~"). In
                // "ESC[31mred" the digits are below 64 and "m" ends it, leaving "red". Without
                // such an end, the rest of the text is dropped.
                while (i < codes.size() && (codes[i] < 64 || codes[i] > 126)) {
                    ++i;
                }
                // `i` is now the final character of the sequence (or past the end); the loop steps over it.
            }
            continue;
        }
        // Carriage returns fall out here, so a CR LF line end becomes a plain line feed.
        if ((code >= 32 && code != 127) || code == '\n' || code == '\t') {
            append_utf8(out, code);
        }
    }
    return out;
}

// Counts code points, not bytes, so a character is never split: a limit of 1 on "é1" returns the
// two bytes of "é". A count of zero or less gives "".
std::string ReportBuilder::cut(std::string_view text, int count) {
    std::size_t i = 0;
    for (int taken = 0; i < text.size() && taken < count; ++taken) {
        i += decode_at(text, i).second;
    }
    return std::string(text.substr(0, i));
}

// Decodes the text first because many of the spaces take several bytes. It is encoded anew
// afterwards, so invalid bytes in the middle come out as U+FFFD as well.
std::string ReportBuilder::trimmed(std::string_view text) {
    std::vector<char32_t> codes = code_points(text);
    std::size_t first = 0;
    std::size_t last = codes.size();
    while (first < last && is_space(codes[first])) {
        ++first;
    }
    // Stopping at `first` keeps the two ends from crossing when the text is all spaces; the result
    // is then "".
    while (last > first && is_space(codes[last - 1])) {
        --last;
    }
    std::string out;
    for (std::size_t i = first; i < last; ++i) {
        append_utf8(out, codes[i]);
    }
    return out;
}

bool ReportBuilder::is_blank(std::string_view text) {
    return trimmed(text).empty();
}

// The section build uses when the input brings no prepared one.
Json ReportBuilder::game_section() {
    std::int64_t build = GameVersion::build();
    std::int64_t base = GameVersion::base_build();
    Json game = Json::object();
    game["version"] = GameVersion::semver();
    game["build"] = build;
    game["tag"] = GameVersion::tag();
    game["build_type"] = GameVersion::build_type_name(GameVersion::build_type());
    game["base_build"] = base;
    // Null means the base build itself is running, and summary_lines goes by that. With build 120
    // on base 100 this is 120, and the summary adds "update on base build 100".
    game["update_build"] = build != base ? Json(build) : Json(nullptr);
    return game;
}

// Counts the cards of the deck by id. Empty handles are left out, so "total" equals the sum of the
// "by_card" counts. Without a card database the tags can't be looked up and "grey" stays 0.
Json ReportBuilder::deck_section(const DeckState& deck, const GameData* data) {
    const CardDatabase* db = data != nullptr && data->cards ? data->cards.get() : nullptr;
    Json by_card = Json::object();
    int total = 0;
    int grey = 0;
    for (const CardRef& card : deck.all_cards()) {
        if (!card) {
            continue;
        }
        ++total;
        // operator[] creates a null entry for an id met for the first time; the next line turns
        // that into 1 and any later copy into one more.
        Json& count = by_card[card->card_id()];
        count = count.is_null() ? 1 : count.get<int>() + 1;
        if (db != nullptr && card->has_tag(CardTag::GREY, *db)) {
            ++grey;
        }
    }
    Json section = Json::object();
    section["total"] = total;
    section["by_card"] = std::move(by_card);
    // Taken from the deck's own count, not from the loop above, so it needs no card database.
    section["madness"] = deck.count_type(CardData::CardType::MADNESS);
    section["grey"] = grey;
    return section;
}

// Every key is written whatever the state of the run: null, "" or an empty array stands for what
// does not exist right now. Readers can therefore tell "no scene" from a lost field.
Json ReportBuilder::run_section(const StoryRunner* runner, const GameData* data) {
    if (runner == nullptr) {
        return nullptr;
    }
    const RunState& run = runner->run();
    const ExpeditionState* expedition = runner->expedition();
    Json section = Json::object();
    // The presence of the expedition state decides the mode; the code below still tests its data
    // pointer separately, so "expedition" can be null in either mode.
    section["mode"] = expedition != nullptr ? "expedition" : "story";
    section["story"] = runner->story() != nullptr ? runner->story()->id : "";
    if (expedition != nullptr && expedition->expedition != nullptr) {
        section["expedition"] = {{"id", expedition->expedition->id},
                                 {"name", clean_cut(expedition->expedition->name, MAX_NAME)}};
    } else {
        section["expedition"] = nullptr;
    }
    const StorySeasonData* season = runner->current_season();
    section["season"] = season != nullptr ? season->id : "";
    const InvestigationSceneState* scene = runner->scene();
    section["location"] = scene != nullptr ? scene->location().id : "";
    // An expedition may have no current node, and then "node" is null and the summary leaves out
    // act, row and kind.
    const ExpeditionNode* node = expedition != nullptr ? expedition->current() : nullptr;
    if (node != nullptr) {
        section["node"] = {{"index", node->index}, {"row", node->row}, {"kind", node->kind}, {"act", expedition->act}};
    } else {
        section["node"] = nullptr;
    }
    Json row = Json::array();
    if (scene != nullptr) {
        for (const auto& card : scene->row()) {
            if (card) {
                // Names go in as they are, here and in the hand; the cleaning walk in build takes
                // care of them.
                row.push_back({{"id", card->id}, {"name", card->name}});
            }
        }
    }
    section["row"] = std::move(row);
    Json hand = Json::array();
    const Combat* combat = runner->combat();
    // The hand counts only while the fight is undecided; before and after it the array stays
    // empty, whatever the pile holds.
    if (combat != nullptr && combat->outcome() == Combat::Outcome::IN_PROGRESS) {
        const CardDatabase* db = data != nullptr && data->cards ? data->cards.get() : nullptr;
        for (const CardRef& card : run.deck().get_pile(DeckState::Pile::HAND)) {
            if (!card) {
                continue;
            }
            // Without a database, or without data for the card, its id takes the place of the
            // name.
            auto current = db != nullptr ? card->current_data(*db) : nullptr;
            hand.push_back({{"id", card->card_id()},
                            {"name", current ? current->name() : card->card_id()},
                            {"upgraded", card->upgraded()}});
        }
    }
    section["hand"] = std::move(hand);
    section["deck"] = deck_section(run.deck(), data);
    section["health"] = pair_of(run.health(), run.max_health());
    section["sanity"] = pair_of(run.sanity(), run.max_sanity());
    section["clues"] = run.clues();
    section["curiosity"] = run.curiosity();
    return section;
}

std::vector<std::string> ReportBuilder::profile_ids(const std::vector<std::string>& ids, std::string_view pattern) {
    std::vector<std::string> kept;
    auto regex = Regex::compile(pattern);
    // A pattern that does not compile gives an empty list, not an unfiltered one.
    if (!regex) {
        return kept;
    }
    for (const auto& id : ids) {
        // The limit counts kept ids, so ids that don't match use up no room.
        if (static_cast<int>(kept.size()) >= MAX_PROFILE_IDS) {
            break;
        }
        // The whole id must match, so an id with a valid beginning and extra characters after it
        // is left out.
        if (regex->full_match(id)) {
            kept.push_back(id);
        }
    }
    return kept;
}

// The id lists are filtered by pattern, the totals are not derived from them. A total of 0 or more
// is taken as given; only a negative one is worked out from the game data, and becomes 0 when that
// is absent.
Json ReportBuilder::profile_section(const ReportInput& input) {
    const GameData* data = input.data.get();
    int achievements_total = input.achievements_total;
    if (achievements_total < 0) {
        achievements_total = 0;
        if (data != nullptr && data->achievements) {
            for (const AchievementData* achievement : data->achievements->get_all()) {
                // Only available achievements count, so the total can be smaller than the
                // database.
                achievements_total += achievement != nullptr && achievement->is_available() ? 1 : 0;
            }
        }
    }
    int lore_total = input.lore_total;
    if (lore_total < 0) {
        lore_total = data != nullptr && data->lore ? static_cast<int>(data->lore->size()) : 0;
    }
    Json section = Json::object();
    section["achievements"] = profile_ids(input.achievements, ACHIEVEMENT_PATTERN);
    section["lore"] = profile_ids(input.lore, LORE_PATTERN);
    section["achievements_total"] = achievements_total;
    section["lore_total"] = lore_total;
    return section;
}

// Looks at the container header only: "RIFF", four length bytes that are skipped, "WEBP". The
// image itself is not decoded.
bool ReportBuilder::is_webp(const std::vector<std::uint8_t>& bytes) {
    auto reads = [&](std::size_t at, const char* word) { return std::equal(word, word + 4, bytes.begin() + at); };
    // The size test must come first: `reads` has no bounds check of its own and touches bytes 0 to
    // 11.
    return bytes.size() >= 12 && reads(0, "RIFF") && reads(8, "WEBP");
}

// Free text is cut to its limit here, field by field; the later cleaning walk shortens nothing to
// a limit. A new free text field therefore needs its own clean_cut.
Json ReportBuilder::build(const ReportInput& input) {
    Json log = Json::array();
    // Keeps the newest lines: of 130 lines, index 30 to 129 remain, in their order.
    std::size_t first = input.log_lines.size() > MAX_LOG_LINES ? input.log_lines.size() - MAX_LOG_LINES : 0;
    for (std::size_t i = first; i < input.log_lines.size(); ++i) {
        log.push_back(clean_cut(input.log_lines[i], MAX_LOG_LINE));
    }
    Json report = Json::object();
    report["format"] = FORMAT;
    report["id"] = input.id;
    report["kind"] = input.kind;
    report["description"] = clean_cut(input.description, MAX_DESCRIPTION);
    report["created"] = input.created;
    // A prepared section is used only if it is an object with members; otherwise the running build
    // is asked.
    report["game"] = input.game.is_object() && !input.game.empty() ? input.game : game_section();
    Json device = Json::object();
    device["platform"] = input.platform;
    device["os_version"] = clean_cut(input.os_version, MAX_DEVICE_TEXT);
    device["model"] = clean_cut(input.model, MAX_DEVICE_TEXT);
    device["renderer"] = clean_cut(input.renderer, MAX_DEVICE_TEXT);
    device["gpu"] = clean_cut(input.gpu, MAX_GPU_TEXT);
    device["screen"] = pair_of(input.screen_size.first, input.screen_size.second);
    device["window"] = pair_of(input.window_size.first, input.window_size.second);
    device["touch"] = input.touch;
    report["device"] = std::move(device);
    report["screen"] = {{"id", input.screen_id}, {"detail", clean_cut(input.screen_detail, MAX_DETAIL)}};
    report["run"] = run_section(input.runner, input.data.get());
    report["log"] = std::move(log);
    report["save"] = input.runner != nullptr ? SaveManager::to_save(*input.runner) : Json(nullptr);
    report["profile"] = profile_section(input);
    // Covers all that was put in without cleaning, such as the id, the card names and the strings
    // within the save.
    report = cleaned(report);
    // Added after the cleaning walk, which would otherwise decode the long Base64 text for
    // nothing, as that is plain ASCII. Bytes that don't start as WebP give null.
    report["screenshot"] = is_webp(input.screenshot) ? Json(base64::encode(input.screenshot)) : Json(nullptr);
    return report;
}

std::string ReportBuilder::to_json(const Json& report) {
    return UserFile::document_text(report);
}

std::string ReportBuilder::act_numeral(int act_index) {
    // Index 3 gives "IV". Index 10 is past the table and gives "11", because indices start at 0
    // and act numbers at 1.
    static constexpr const char* NUMERALS[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
    if (act_index >= 0 && act_index < 10) {
        return NUMERALS[act_index];
    }
    return std::to_string(act_index + 1);
}

// Tolerates incomplete reports: absent parts turn into "", "0x0", "0/0" or "null" in the text.
// Without a run, the list ends after "Not in a run".
std::vector<std::string> ReportBuilder::summary_lines(const Json& report) {
    std::vector<std::string> lines;
    // Any kind other than "bug", a missing one included, is titled as feedback.
    lines.push_back(text_of(report, "kind") == "bug" ? "Bug report" : "Feedback");

    const Json& game = member_of(report, "game");
    std::string version = format("Version %s (build %s), %s", text_of(game, "version"), whole(member_of(game, "build")),
                                 text_of(game, "build_type"));
    if (!member_of(game, "update_build").is_null()) {
        version += format(", update on base build %s", whole(member_of(game, "base_build")));
    }
    lines.push_back(version);

    const Json& device = member_of(report, "device");
    std::string platform = text_of(device, "platform");
    // An id that is not in PLATFORMS is shown as it stands.
    std::string platform_line = platform;
    for (const auto& [id, name] : PLATFORMS) {
        if (platform == id) {
            platform_line = name;
        }
    }
    if (std::string os = text_of(device, "os_version"); !os.empty()) {
        platform_line += " " + os;
    }
    lines.push_back(platform_line + ", " + size_text(member_of(device, "screen")));
    std::string window = "Window " + size_text(member_of(device, "window"));
    // Comparing with true is false for a missing or non-boolean member, where reading it as a bool
    // would throw.
    if (member_of(device, "touch") == true) {
        window += ", touch";
    }
    lines.push_back(window);
    std::vector<std::string> facts;
    for (const char* key : {"model", "gpu", "renderer"}) {
        if (std::string fact = text_of(device, key); !fact.empty()) {
            facts.push_back(fact);
        }
    }
    if (!facts.empty()) {
        lines.push_back("Device: " + joined(facts, " · "));
    }

    const Json& screen = member_of(report, "screen");
    std::string screen_line = "Screen: " + text_of(screen, "id");
    if (std::string detail = text_of(screen, "detail"); !detail.empty()) {
        screen_line += " · " + detail;
    }
    lines.push_back(screen_line);

    const Json& profile = member_of(report, "profile");
    // Gives "3 of 40" when a positive total is known and plain "3" otherwise.
    auto count_of = [&](const char* ids, const char* total) {
        const Json& list = member_of(profile, ids);
        std::string count = std::to_string(list.is_array() ? list.size() : 0);
        const Json& sum = member_of(profile, total);
        // The type test protects the conversion, which throws on a value that is no number.
        return sum.is_number() && sum.get<double>() > 0 ? count + " of " + whole(sum) : count;
    };
    lines.push_back("Achievements " + count_of("achievements", "achievements_total") + " · Lore " +
                    count_of("lore", "lore_total"));

    const Json& run = member_of(report, "run");
    // Null for a report made outside a run; everything below describes a run.
    if (!run.is_object()) {
        lines.push_back("Not in a run");
        return lines;
    }
    std::vector<std::string> place;
    std::string location = text_of(run, "location");
    if (text_of(run, "mode") == "expedition") {
        place.push_back("Expedition " + text_of(member_of(run, "expedition"), "name"));
        const Json& node = member_of(run, "node");
        if (node.is_object()) {
            const Json& act = member_of(node, "act");
            const Json& row = member_of(node, "row");
            // If whole_number yields nothing, 0 takes its place and the text reads "Act I"; the
            // row below falls back to "Row 1" in the same way.
            place.push_back("Act " + act_numeral(static_cast<int>(json::whole_number(act, 0, 1'000'000).value_or(0))));
            // Rows are stored from 0 and shown from 1, so row 4 reads "Row 5".
            place.push_back(format("Row %d", static_cast<int>(json::whole_number(row, 0, 1'000'000).value_or(0)) + 1));
            place.push_back(capitalised(text_of(node, "kind")));
        }
        // An expedition without a location leaves this part out, while the story branch writes it
        // even when empty.
        if (!location.empty()) {
            place.push_back("Location " + location);
        }
    } else {
        if (std::string story = text_of(run, "story"); !story.empty()) {
            place.push_back("Story " + story);
        }
        if (std::string season = text_of(run, "season"); !season.empty()) {
            place.push_back("Season " + season);
        }
        place.push_back("Location " + location);
    }
    lines.push_back(joined(place, " · "));

    auto pair_text = [&](const char* key) {
        const Json& pair = member_of(run, key);
        if (!pair.is_array() || pair.size() != 2) {
            return std::string("0/0");
        }
        return whole(pair[0]) + "/" + whole(pair[1]);
    };
    lines.push_back("Health " + pair_text("health") + " · Sanity " + pair_text("sanity") + " · Clues " +
                    whole(member_of(run, "clues")) + " · Curiosity " + whole(member_of(run, "curiosity")));

    std::vector<std::string> row_names;
    // A missing row is null, and looping over a null value runs zero times.
    for (const auto& card : member_of(run, "row")) {
        row_names.push_back(text_of(card, "name"));
    }
    // The row line is written even when there are no cards; the hand line below appears only with
    // cards in hand.
    lines.push_back("Row: " + (row_names.empty() ? std::string("empty") : joined(row_names, ", ")));
    std::vector<std::string> hand_names;
    for (const auto& card : member_of(run, "hand")) {
        // An upgraded card gets a plus after its name.
        hand_names.push_back(text_of(card, "name") + (member_of(card, "upgraded") == true ? "+" : ""));
    }
    if (!hand_names.empty()) {
        lines.push_back("Hand: " + joined(hand_names, ", "));
    }
    const Json& deck = member_of(run, "deck");
    lines.push_back("Deck: " + whole(member_of(deck, "total")) + " cards (" + whole(member_of(deck, "madness")) +
                    " Madness, " + whole(member_of(deck, "grey")) + " grey)");
    return lines;
}

}  // namespace quennor
