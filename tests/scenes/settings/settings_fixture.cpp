/*
 * Builds a settings screen inside a headless tree and gives it a fake recording store that tests
 * can question afterwards. The store keeps the last settings passed to hold and to use_settings
 * and appends each call's name, so both values and order can be checked. The file helpers work on
 * the same settings.json as the page but never tell it, which is how tests play a second writer.
 */
#include "tests/scenes/settings/settings_fixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/data/validation_issue.h"
#include "core/playtest/recording_config.h"
#include "core/tips/tip_database.h"
#include "platform/files.h"

namespace quennor::testing {

// Only the consent and the install id come from the held answer; the other fields pass through as
// given.
Settings FakeRecordingStore::with_held(const Settings& settings) const {
    Settings result = settings;
    if (held) {
        result.recording_consent = held->recording_consent;
        result.install_id = held->install_id;
    }
    return result;
}

void FakeRecordingStore::hold(const Settings& settings) {
    held = settings;
    calls.emplace_back("hold");
}

void FakeRecordingStore::release() {
    held.reset();
    calls.emplace_back("release");
}

void FakeRecordingStore::use_settings(const Settings& settings) {
    used = settings;
    calls.emplace_back("use_settings");
}

void FakeRecordingStore::forget_all() {
    calls.emplace_back("forget_all");
}

std::shared_ptr<const RecordingConfig> packaged_recording_config() {
    Issues issues;
    auto config = RecordingConfig::load_from_file(files::packaged(RecordingConfig::PATH), issues);
    EXPECT_TRUE(issues.empty());
    return config;
}

std::shared_ptr<const TipDatabase> packaged_tips() {
    auto tips = std::make_shared<TipDatabase>();
    EXPECT_TRUE(tips->load_directory().empty());
    return tips;
}

SettingsPage::SettingsPage(Options options, HeadlessViewport* in)
    : own_viewport(in != nullptr ? nullptr : std::make_unique<HeadlessViewport>(false)),
      viewport(in != nullptr ? *in : *own_viewport),
      config(packaged_recording_config()),
      tips(packaged_tips()),
      path(user.dir().file("settings.json")) {
    // A copy, so the tag check kept by the screen does not refer to the options parameter after
    // the constructor returns.
    bool ios = options.ios;
    page = viewport.root().add(
        std::make_unique<SettingsScreen>([ios](std::string_view tag) { return ios && tag == "ios"; }));
    page->settings_path = path;
    page->profile_path = user.dir().file("profile.json");
    page->setup_playtest(config, options.build);
    page->setup_notes(options.notes ? tips.get() : nullptr);
    page->recording_store = &store;
}

Json SettingsPage::file() const {
    // A missing file and text that does not parse both give null; file_text shows the raw text.
    auto text = files::read_text(path);
    return text ? json::parse(*text).value_or(Json()) : Json();
}

std::string SettingsPage::file_text() const {
    return files::read_text(path).value_or("");
}

void SettingsPage::write(const Json& document) const {
    user.dir().write("settings.json", json::print_compact(document));
}

void SettingsPage::change_file(const Json& keys) const {
    Json document = file();
    // Starting from no file, setting show_tips to false leaves a document with version 1 and
    // show_tips false.
    if (!document.is_object()) {
        document = Json{{"version", 1}};
    }
    for (const auto& [key, value] : keys.items()) {
        document[key] = value;
    }
    write(document);
}

}  // namespace quennor::testing
