#pragma once
// What the player keeps across runs: cards unlocked, cutscenes and cutscene events seen, achievements
// earned, lore found, tips met and tip notes seen, story locations opened. Kept in profile.json in the user
// data folder (document version 5, read through step-by-step migrations and the profile schema). Main owns
// the one profile of the process and hands it to the screens and trackers; whoever changes it saves it at
// once, whole. A file this version cannot use is never lost: one from a newer version is left alone (and
// the profile refuses to save over it), an unreadable or invalid one is moved aside.

#include <array>
#include <string>
#include <vector>

#include "core/profile/id_list.h"
#include "platform/json.h"
#include "platform/write_error.h"

namespace quennor {

class AchievementData;
class GameData;
class StoryEndingData;

class PlayerProfile {
public:
    static constexpr const char* DEFAULT_PATH = "user://profile.json";
    // The profile path that main and the screens start from; one assignment before they exist redirects the
    // profile of the whole process.
    static inline std::string default_path = DEFAULT_PATH;
    static constexpr const char* SCHEMA_PATH = "data/schemas/profile.schema.json";
    static constexpr int VERSION = 5;
    static constexpr const char* CORRUPT_SUFFIX = ".corrupt.json";
    // The line of a damaged profile moved aside (its new path), and of one that can't be read (path, reason).
    static constexpr const char* SET_ASIDE_LINE = "The profile couldn't be loaded; it was kept as %s";
    static constexpr const char* UNREADABLE_LINE = "The profile at %s can't be read (%s); it is left as it is";
    // The lists' keys in the file, in the order of the lists.
    static constexpr std::array<const char*, 8> LIST_KEYS{"unlocks",      "cutscenes", "cutscene_events",
                                                          "achievements", "lore",      "tips_met",
                                                          "tips_seen",    "locations"};

    // Never fails. No file: an empty profile. A file from a newer version, one that can't be read, or one that
    // cannot be judged because the packaged schema is unreadable: an empty profile that refuses to save, the
    // file untouched. A damaged, versionless or invalid file: moved aside (SET_ASIDE_LINE names where), an
    // empty profile; one that can't be moved refuses to save.
    [[nodiscard]] static PlayerProfile load_from(const std::string& path = DEFAULT_PATH);
    // The document brought up to VERSION, one step at a time; a copy, the input is not changed.
    [[nodiscard]] static Json migrate(const Json& document);

    // The refusal's reason for a profile that refuses to save; OK without writing for an empty path; else the
    // atomic write's answer.
    [[nodiscard]] WriteError save(const std::string& path = DEFAULT_PATH) const;
    [[nodiscard]] Json to_document() const;

    // Copies of the lists.
    [[nodiscard]] std::vector<std::string> unlocks() const { return _unlocks.items(); }
    [[nodiscard]] std::vector<std::string> cutscenes() const { return _cutscenes.items(); }
    [[nodiscard]] std::vector<std::string> cutscene_events() const { return _cutscene_events.items(); }
    [[nodiscard]] std::vector<std::string> achievements() const { return _achievements.items(); }
    [[nodiscard]] std::vector<std::string> lore() const { return _lore.items(); }
    [[nodiscard]] std::vector<std::string> tips_met() const { return _tips_met.items(); }
    [[nodiscard]] std::vector<std::string> tips_seen() const { return _tips_seen.items(); }
    [[nodiscard]] std::vector<std::string> locations() const { return _locations.items(); }

    // Each answers whether anything was added; a caller that gets true saves the profile.
    bool unlock(const std::string& card_id);
    // The ids newly added, in the order given.
    std::vector<std::string> unlock(const std::vector<std::string>& card_ids);
    bool find_lore(const std::string& id);
    bool meet_tip(const std::string& id);
    bool see_tip(const std::string& id);
    bool open_location(const std::string& id);
    bool add_cutscene(const std::string& id, const std::vector<std::string>& events_shown);
    // False for no achievement or one already earned; else adds its id, then its lore and its card unlocks.
    bool earn(const AchievementData* achievement);
    // Tip notes show again; the tips met stay.
    void forget_seen_tips();

    // The ending's card unlocks added to `into`, or to the profile at `path` when `into` is null, saved to
    // `path` when anything was added (that save's answer is dropped); the ids newly unlocked.
    static std::vector<std::string> record_ending(const StoryEndingData* ending,
                                                  const std::string& path = DEFAULT_PATH,
                                                  PlayerProfile* into = nullptr);
    // add_cutscene on `into`, or on the profile at `path`; true only when something was added and saved.
    static bool record_cutscene(const std::string& id, const std::vector<std::string>& events_shown,
                                const std::string& path = DEFAULT_PATH, PlayerProfile* into = nullptr);

    [[nodiscard]] bool has_seen(const std::string& cutscene_id) const { return _cutscenes.contains(cutscene_id); }
    [[nodiscard]] bool has_achievement(const std::string& id) const { return _achievements.contains(id); }
    [[nodiscard]] bool has_lore(const std::string& id) const { return _lore.contains(id); }
    [[nodiscard]] bool has_met_tip(const std::string& id) const { return _tips_met.contains(id); }
    [[nodiscard]] bool has_seen_tip(const std::string& id) const { return _tips_seen.contains(id); }

    // Earns every ending achievement of the content, in database order, whose ending cutscene the player has
    // already seen (an achievement added after the ending was reached); the ids earned.
    std::vector<std::string> backfill(const GameData& data);
    // The stories of the content the player has finished, in story-id order: an ending cutscene of the story
    // was seen, or an ending achievement of the story was earned.
    [[nodiscard]] std::vector<std::string> completed_stories(const GameData& data) const;
    // The locations an Expedition may draw from: those of the finished stories, in story, season and location
    // order, each once, that have a deck without a finale card.
    [[nodiscard]] std::vector<std::string> expedition_locations(const GameData& data) const;

private:
    // The list under each of LIST_KEYS, in that order.
    [[nodiscard]] std::array<IdList*, LIST_KEYS.size()> lists();
    [[nodiscard]] std::array<const IdList*, LIST_KEYS.size()> lists() const;

    IdList _unlocks;
    IdList _cutscenes;
    IdList _cutscene_events;
    IdList _achievements;
    IdList _lore;
    IdList _tips_met;
    IdList _tips_seen;
    IdList _locations;
    // Set by load_from when the file must not be written over, to the reason every save then answers: it is
    // from a newer version (UNAVAILABLE), can't be read (CANT_READ), couldn't be moved aside (CANT_SET_ASIDE),
    // or its schema couldn't be read (CANT_CHECK).
    WriteError _refusal = WriteError::OK;
};

}  // namespace quennor
