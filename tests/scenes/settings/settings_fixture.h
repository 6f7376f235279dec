#pragma once
// The settings page in a test tree: a user data folder of its own, the packaged recording configuration and
// tip words, a fake recording store that records what it was asked, and reads and writes of the settings
// file as another writer would.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/playtest/recording_control.h"
#include "core/version/game_version.h"
#include "platform/json.h"
#include "scenes/settings/settings_screen.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/user_root.h"

namespace quennor {
class TipDatabase;
class RecordingConfig;
}  // namespace quennor

namespace quennor::testing {

class FakeRecordingStore final : public RecordingControl {
public:
    [[nodiscard]] Settings with_held(const Settings& settings) const override;
    void hold(const Settings& settings) override;
    void release() override;
    void use_settings(const Settings& settings) override;
    void forget_all() override;

    std::optional<Settings> held;
    std::optional<Settings> used;
    // The calls in order: "hold", "release", "use_settings", "forget_all".
    std::vector<std::string> calls;
};

[[nodiscard]] std::shared_ptr<const RecordingConfig> packaged_recording_config();
[[nodiscard]] std::shared_ptr<const TipDatabase> packaged_tips();

// A valid install id that tests write into settings files.
inline constexpr const char* KNOWN_INSTALL_ID = "0123456789abcdef0123456789abcdef";

struct SettingsPage {
    struct Options {
        GameVersion::BuildType build = GameVersion::BuildType::DEVELOPMENT;
        bool ios = false;
        bool notes = true;
    };

    SettingsPage() : SettingsPage(Options{}) {}
    // In a window-less tree of its own, or in the given viewport.
    explicit SettingsPage(Options options, HeadlessViewport* in = nullptr);

    // The file as another writer left it, or null when there is none.
    [[nodiscard]] Json file() const;
    [[nodiscard]] std::string file_text() const;
    // Writes the document as the whole settings file.
    void write(const Json& document) const;
    // Sets keys in the file as another writer would, keeping the rest.
    void change_file(const Json& keys) const;

    UserRoot user;
    std::unique_ptr<HeadlessViewport> own_viewport;
    HeadlessViewport& viewport;
    FakeRecordingStore store;
    std::shared_ptr<const RecordingConfig> config;
    std::shared_ptr<const TipDatabase> tips;
    SettingsScreen* page = nullptr;
    std::string path;
};

}  // namespace quennor::testing
