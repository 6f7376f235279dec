/*
 * Opens the licences page from the packaged game data in a headless viewport and checks its
 * entries, its folding texts and its two ways of closing. The first test keeps one page through
 * two openings, so its later checks depend on the state the earlier ones left behind. The second
 * hands a freshly opened page to the golden comparison.
 */
#include "scenes/shell/licences_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/data/game_data.h"
#include "core/data/licences_data.h"
#include "core/version/game_version.h"
#include "engine/key.h"
#include "engine/label.h"
#include "engine/scroll_container.h"
#include "platform/os.h"
#include "scenes/common/caption_button.h"
#include "tests/scenes/shell/shell_golden.h"
#include "tests/support/headless_viewport.h"

namespace quennor {

namespace {

// The static loads the game data on the first call and keeps it for the rest of the process, so
// both tests read the same record.
std::shared_ptr<const LicencesData> licences() {
    static std::shared_ptr<const GameData> data = GameData::load_all();
    return data->licences;
}

}  // namespace

TEST(LicencesScreenTest, BuiltOnceFoldedAndClosedByCancel) {
    auto record = licences();
    ASSERT_TRUE(record);
    testing::HeadlessViewport viewport(false);
    auto* page = viewport.root().make_child<LicencesScreen>();
    int closed = 0;
    page->closed.connect([&closed] { ++closed; });
    EXPECT_FALSE(page->is_visible());

    page->open(*record);
    viewport.step();
    EXPECT_TRUE(page->is_visible());
    EXPECT_TRUE(page->close_button->has_focus());
    EXPECT_EQ(page->title_label()->text(), record->title());
    EXPECT_EQ(page->version_label()->text(), std::string(os::app_name()) + " " + GameVersion::display());
    // One entry for a font, two for the engine (its own licence, then its third-party components),
    // one for a credit. With 3 fonts and 4 credits that makes 9, the engine's entries standing at
    // indexes 3 and 4, straight after the fonts.
    const std::size_t expected = record->fonts().size() + 2 + record->credits().size();
    ASSERT_EQ(page->entries().size(), expected);

    const LicencesScreen::Entry& font = page->entries().front();
    ASSERT_NE(font.fold, nullptr);
    EXPECT_EQ(font.fold->text(), LicencesScreen::SHOW_TEXT);
    EXPECT_FALSE(font.text->is_visible());
    EXPECT_EQ(font.text->text(), LicencesData::font_licence_text(record->fonts().front()));
    // Emitting the signal stands in for a click, so the fold is tested without depending on the
    // layout.
    font.fold->pressed.emit();
    EXPECT_TRUE(font.text->is_visible());
    EXPECT_EQ(font.fold->text(), LicencesScreen::HIDE_TEXT);

    const LicencesScreen::Entry& engine_entry = page->entries()[record->fonts().size()];
    EXPECT_EQ(engine_entry.name->text(), record->engine().name());
    EXPECT_FALSE(engine_entry.text->text().empty()) << "our engine layer's own licence";
    const LicencesScreen::Entry& components = page->entries()[record->fonts().size() + 1];
    EXPECT_EQ(components.name->text(), LicencesScreen::ENGINE_THIRD_PARTY);
    EXPECT_NE(components.text->text().find("GLib"), std::string::npos);
    EXPECT_NE(components.text->text().find("GNU LESSER GENERAL PUBLIC LICENSE"), std::string::npos);

    // Escape must raise the signal exactly once; the close button later brings the count to 2.
    viewport.tap_key(engine::keys::ESCAPE);
    viewport.step();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(page->is_visible());

    // Opening again builds nothing new; the unfolded text stays unfolded, the list is back at its top.
    page->scroll_area()->set_scroll_vertical(200.0f);
    page->open(*record);
    viewport.step();
    EXPECT_EQ(page->entries().size(), expected);
    EXPECT_TRUE(page->entries().front().text->is_visible());
    EXPECT_FLOAT_EQ(page->scroll_area()->scroll_vertical(), 0.0f);
    page->close_button->pressed.emit();
    EXPECT_EQ(closed, 2);
}

TEST(LicencesScreenTest, ThePageLooksLikeTheGoldens) {
    auto record = licences();
    testing::check_screen_goldens("licences", [&record](testing::HeadlessViewport& viewport) {
        auto* page = viewport.root().make_child<LicencesScreen>();
        page->open(*record);
    });
}

}  // namespace quennor
