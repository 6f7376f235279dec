#pragma once
// The whole loaded content of the game: every database, the single-file records and configurations, the
// sound manifest, every issue found while loading and the number of data files. Built only by load_all(),
// which reads every packaged data file in one fixed order; read-only afterwards.

#include <memory>
#include <string>
#include <vector>

#include "core/data/validation_issue.h"

namespace quennor {

class AchievementDatabase;
class ArchiveData;
class AudioData;
class BalanceData;
class CardDatabase;
class ContentWarningData;
class CutsceneDatabase;
class EnemyDatabase;
class ExpeditionDatabase;
class FeedbackConfig;
class InvestigatorDatabase;
class LicencesData;
class LocationDatabase;
class LoreDatabase;
class MadnessInvestigationDatabase;
class RecordingConfig;
class SoundManifest;
class StoryDatabase;
class TipDatabase;
class UpdateConfig;

class GameData {
public:
    static constexpr const char* CARD_DIRECTORY = "data/cards";
    static constexpr const char* BALANCE_PATH = "data/balance.json";
    static constexpr const char* ENEMY_DIRECTORY = "data/enemies";
    static constexpr const char* LOCATION_DIRECTORY = "data/locations";
    static constexpr const char* MADNESS_PATH = "data/madness/madness_investigation.json";
    static constexpr const char* INVESTIGATOR_DIRECTORY = "data/investigators";
    static constexpr const char* CUTSCENE_DIRECTORY = "data/cutscenes/";
    static constexpr const char* LORE_DIRECTORY = "data/lore/";
    static constexpr const char* CONTENT_WARNING_PATH = "data/content_warning.json";
    static constexpr const char* LICENCES_PATH = "data/licences.json";
    static constexpr const char* ARCHIVE_PATH = "data/archive.json";
    static constexpr const char* UPDATE_CONFIG_PATH = "data/update/update_config.json";
    static constexpr const char* FEEDBACK_PATH = "data/feedback/feedback.json";
    static constexpr const char* RECORDING_PATH = "data/playtest/recording.json";
    static constexpr const char* AUDIO_PATH = "data/audio.json";
    static constexpr const char* STORY_DIRECTORY = "data/stories";
    static constexpr const char* ACHIEVEMENT_DIRECTORY = "data/achievements/";
    static constexpr const char* TIPS_DIRECTORY = "data/tips/";
    static constexpr const char* EXPEDITION_DIRECTORY = "data/expeditions";

    static constexpr const char* ERROR_PREFIX = "ERROR   ";
    static constexpr const char* WARNING_PREFIX = "WARNING ";
    static constexpr const char* SUMMARY = "Data: %d error(s), %d warning(s) in %d file(s).";
    static constexpr const char* NO_SUCH_STORY = "\"%s\" does not match any story";
    static constexpr const char* ACHIEVEMENT_CARD_USED = "\"%s\" is an achievement card, for Expedition only";

    std::shared_ptr<const CardDatabase> cards;
    std::shared_ptr<const BalanceData> balance;
    std::shared_ptr<const LocationDatabase> locations;
    std::shared_ptr<const InvestigatorDatabase> investigators;
    std::shared_ptr<const StoryDatabase> stories;
    std::shared_ptr<const EnemyDatabase> enemies;
    std::shared_ptr<const CutsceneDatabase> cutscenes;
    std::shared_ptr<const LoreDatabase> lore;
    std::shared_ptr<const AchievementDatabase> achievements;
    std::shared_ptr<const TipDatabase> tips;
    std::shared_ptr<const ExpeditionDatabase> expeditions;
    std::shared_ptr<const MadnessInvestigationDatabase> madness;
    std::shared_ptr<const ArchiveData> archive;
    std::shared_ptr<const ContentWarningData> content_warning;
    std::shared_ptr<const LicencesData> licences;
    std::shared_ptr<const AudioData> audio;
    std::shared_ptr<const UpdateConfig> update_config;
    std::shared_ptr<const FeedbackConfig> feedback;
    std::shared_ptr<const RecordingConfig> recording;
    std::shared_ptr<const SoundManifest> sounds;
    Issues issues;
    int file_count = 0;

    // Reads every packaged data file; never fails: whatever is wrong is in `issues`.
    [[nodiscard]] static std::shared_ptr<const GameData> load_all();

    [[nodiscard]] bool has_errors() const;
    // Errors first ("ERROR   " + text), then warnings ("WARNING " + text), each in the order found.
    [[nodiscard]] std::vector<std::string> issue_lines() const;
    [[nodiscard]] std::string summary() const;

    [[nodiscard]] static Issues check_story_ids(const LocationDatabase& locations, const StoryDatabase& stories);
    [[nodiscard]] static Issues check_achievement_cards(const GameData& data);

    // Empty databases and no records, as before loading; tests fill one with fixture content.
    GameData();
};

}  // namespace quennor
