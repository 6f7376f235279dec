/*
 * Follows a feedback report from the button or key through the form and the preview to the sender.
 * Static tests cover screen ids, button places, screenshot sizes and device facts without a
 * running overlay. The fixture builds a screen, a sender with a transport that answers at once,
 * and an overlay; a test may change these before set_up_overlay joins them. The form then keeps
 * one report id while previews are opened and closed over it. The consent page and golden pictures
 * are checked at the end.
 */
#include "scenes/feedback/feedback_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/data/game_data.h"
#include "core/feedback/feedback_config.h"
#include "core/feedback/report_builder.h"
#include "core/feedback/report_log.h"
#include "core/feedback/report_queue.h"
#include "core/feedback/report_transport.h"
#include "core/profile/player_profile.h"
#include "core/playtest/recording_config.h"
#include "engine/input_map.h"
#include "engine/key.h"
#include "engine/label.h"
#include "engine/margin_container.h"
#include "engine/scene_tree.h"
#include "engine/text_field.h"
#include "engine/texture.h"
#include "engine/texture_rect.h"
#include "engine/webp_codec.h"
#include "engine/window.h"
#include "platform/base64.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/os.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/choice_list.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/toggle.h"
#include "scenes/common/ui_theme.h"
#include "scenes/expedition/expedition_screens.h"
#include "scenes/feedback/feedback_form.h"
#include "scenes/feedback/report_preview.h"
#include "scenes/feedback/report_sender.h"
#include "scenes/playtest/consent_screen.h"
#include "scenes/shell/how_to_play_screen.h"
#include "scenes/start/content_warning_screen.h"
#include "tests/scenes/shell/shell_golden.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

using Outcome = ReportSend::Outcome;

// Loads the shipped configuration and marks the test as failed if it has issues. An ASSERT is not
// possible here because gtest's fatal checks need a function that returns void.
std::shared_ptr<const FeedbackConfig> packaged_config() {
    Issues issues;
    auto config = FeedbackConfig::load_from_file(files::packaged(FeedbackConfig::PATH), issues);
    EXPECT_TRUE(issues.empty());
    return config;
}

// Answers every post with one status, at once.
struct FixedTransport : ReportTransport {
    int code = 200;
    int posts = 0;
    void post(const std::string&, std::vector<std::uint8_t>, double, Done done) override {
        ++posts;
        // Answers inside post itself, so the outcome is known as soon as the sender has posted,
        // without a thread or a wait.
        done(ReportAnswer{code, {}});
    }
};

struct FakeMap : MapScreen {
    void setup(std::shared_ptr<const GameData>, std::shared_ptr<StoryRunner>) override {}
    const engine::Control* journal_button() const override { return journal; }
    engine::Control* journal = nullptr;
};
struct FakeShop : ShopScreen {
    void setup(std::shared_ptr<const GameData>, std::shared_ptr<StoryRunner>) override {}
    const engine::Control* hud() const override { return bar; }
    engine::Control* bar = nullptr;
};
struct FakeBetweenActs : BetweenActsPage {
    void setup(std::shared_ptr<const GameData>, std::shared_ptr<StoryRunner>) override {}
};
struct FakeDeck : DeckPage {
    void open(const std::vector<CardRef>&, const CardDatabase*, const std::string&, const std::string&) override {}
    // The text a screen adds to the report about its own state; screen_detail has to pass it on
    // unchanged.
    std::string report_detail() const override { return "pile"; }
};

engine::Image flat(int width, int height, engine::Color colour) {
    return engine::Image(width, height, colour);
}

TEST(FeedbackOverlayStaticsTest, ScreenIdsAndDetails) {
    engine::Control plain("Plain");
    ConsentScreen consent;
    ContentWarningScreen warning;
    FakeMap map;
    FakeShop shop;
    FakeBetweenActs between;
    FakeDeck deck;
    // No screen and a screen of an unknown type both count as "error".
    const std::pair<const engine::Node*, const char*> cases[] = {
        {nullptr, "error"}, {&plain, "error"}, {&consent, "consent"}, {&warning, "warning"},
        {&map, "map"},      {&shop, "shop"},   {&between, "between_acts"}, {&deck, "deck"},
    };
    for (auto [screen, id] : cases) {
        EXPECT_EQ(FeedbackOverlay::screen_id(screen), id);
    }
    EXPECT_EQ(FeedbackOverlay::screen_detail(&deck), "pile");
    EXPECT_EQ(FeedbackOverlay::screen_detail(&plain), "");
    // Without a screen, or on a screen with nothing to stand beside, the button takes the top-right corner.
    engine::Vec2 corner = FeedbackOverlay::spot_for(nullptr, {1280, 720});
    // Margin 32 and side 44: x = 1280 - 32 - 44 = 1204. The y is the margin alone.
    EXPECT_EQ(corner, engine::Vec2(1280 - 32 - 44, 32));
    EXPECT_EQ(FeedbackOverlay::spot_for(&deck, {1280, 720}), corner);
    // The corner follows the width of the canvas: 1920 - 32 - 44 = 1844.
    EXPECT_EQ(FeedbackOverlay::button_rect(&between, {1920, 1080}).position, engine::Vec2(1920 - 32 - 44, 32));
}

TEST(FeedbackOverlayStaticsTest, TheButtonStandsLeftOfTheMapsJournalButtonAndTheShopsHud) {
    // The map and the shop register these anchors for their own types; the stand-ins do it here.
    static const bool registered = [] {
        using Side = FeedbackOverlay::AnchorSide;
        // A missing or hidden control gives null, which sends the button back to the corner. This
        // is asked at each lookup, so hiding the bar later takes effect.
        auto shown = [](const engine::Control* control) -> const engine::Control* {
            return control != nullptr && control->is_visible_in_tree() ? control : nullptr;
        };
        FeedbackOverlay::register_anchor(typeid(FakeMap), Side::BESIDE, [shown](const engine::Node& screen) {
            return shown(static_cast<const FakeMap&>(screen).journal_button());
        });
        FeedbackOverlay::register_anchor(typeid(FakeShop), Side::BESIDE, [shown](const engine::Node& screen) {
            return shown(static_cast<const FakeShop&>(screen).hud());
        });
        return true;
    }();
    ASSERT_TRUE(registered);
    testing::HeadlessViewport viewport(false);
    auto* map = viewport.root().add(std::make_unique<FakeMap>());
    map->journal = map->add(std::make_unique<engine::Control>("Journal"));
    map->journal->set_position({1100, 40});
    map->journal->set_size({60, 30});
    auto* shop = viewport.root().add(std::make_unique<FakeShop>());
    shop->bar = shop->add(std::make_unique<engine::Control>("Hud"));
    shop->bar->set_position({900, 20});
    shop->bar->set_size({300, 50});
    viewport.step();
    // Left of it by the gap (8), centred on it; the side is 44.
    EXPECT_EQ(FeedbackOverlay::spot_for(map, {1280, 720}), engine::Vec2(1100 - 8 - 44, 55 - 22));
    EXPECT_EQ(FeedbackOverlay::spot_for(shop, {1280, 720}), engine::Vec2(900 - 8 - 44, 45 - 22));
    shop->bar->hide();
    // The bar still exists but is hidden, so the corner rule takes over.
    EXPECT_EQ(FeedbackOverlay::spot_for(shop, {1280, 720}), engine::Vec2(1280 - 32 - 44, 32));
}

TEST(FeedbackOverlayStaticsTest, ScreenshotsAreScaledToTheirLimitsAndThumbnails) {
    auto big = FeedbackOverlay::encode_screenshot(flat(2560, 1440, engine::Color(0.2f, 0.4f, 0.6f, 1.0f)));
    ASSERT_TRUE(ReportBuilder::is_webp(big));
    auto decoded = engine::decode_webp(big);
    ASSERT_TRUE(decoded);
    // 2560 by 1440 is scaled by 0.625 to a width of 1600, and the height keeps the ratio: 1440 *
    // 0.625 = 900.
    EXPECT_EQ(decoded->width(), 1600);
    EXPECT_EQ(decoded->height(), 900);
    engine::Image thumbnail = FeedbackOverlay::thumbnail_of(big);
    // The thumbnail is made from the encoded bytes, not from the first image, and keeps the ratio
    // as well: 1600 by 900 becomes 320 by 180.
    EXPECT_EQ(thumbnail.width(), 320);
    EXPECT_EQ(thumbnail.height(), 180);
    auto kept = engine::decode_webp(FeedbackOverlay::encode_screenshot(flat(1280, 720, engine::Color::white())));
    ASSERT_TRUE(kept);
    // An image below the limit keeps its size; it is not scaled up.
    EXPECT_EQ(kept->width(), 1280);
    EXPECT_EQ(kept->height(), 720);
    // An empty image gives empty bytes, which is how a report without a screenshot looks to the
    // form.
    EXPECT_TRUE(FeedbackOverlay::encode_screenshot(engine::Image()).empty());
}

TEST(FeedbackOverlayStaticsTest, TheDeviceIsReadFromTheSystemTheWindowAndTheLog) {
    // Must come before the print below, or the line would not be kept for the report.
    ReportLog::register_();
    ReportInput input;
    {
        testing::HeadlessViewport viewport;
        ASSERT_TRUE(viewport.has_window());
        viewport.step();
        // Takes the printed line off the test's output; the report's log still receives it.
        log::Capture quiet;
        log::print("device check");
        FeedbackOverlay::read_device(input);
        engine::Vec2 size = viewport.tree().window()->physical_size();
        EXPECT_EQ(input.window_size, std::make_pair(static_cast<int>(size.x), static_cast<int>(size.y)));
    }
    EXPECT_EQ(input.platform, "linux");
    EXPECT_FALSE(input.os_version.empty());
    EXPECT_EQ(input.os_version, os::system_version());
    EXPECT_EQ(input.model, os::device_model());
    EXPECT_TRUE(input.renderer == "opengl3" || input.renderer == "gles3") << input.renderer;
    EXPECT_FALSE(input.gpu.empty());
    EXPECT_GT(input.screen_size.first, 0);
    EXPECT_GT(input.screen_size.second, 0);
    ASSERT_FALSE(input.log_lines.empty());
    // The newest line stands last, so nothing else may be logged between the print and the
    // reading.
    EXPECT_EQ(input.log_lines.back(), "device check");

    // With no window left: the system's facts, no renderer, adapter or sizes.
    ReportInput bare;
    FeedbackOverlay::read_device(bare);
    EXPECT_EQ(bare.os_version, input.os_version);
    EXPECT_EQ(bare.renderer, "");
    EXPECT_EQ(bare.gpu, "");
    EXPECT_EQ(bare.window_size, std::make_pair(0, 0));
}

// Builds the tree but leaves the overlay without its setup, so that a test can first take a
// picture without the button, move the field or drop the configuration.
class FeedbackOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen = viewport.root().add(std::make_unique<ContentWarningScreen>());
        field = screen->add(std::make_unique<engine::LineEdit>("Field"));
        field->set_position({40, 600});
        field->set_size({200, 40});
        // The transport and the temporary directory are members already made when SetUp runs.
        // Reports go to a queue in that directory and posts to the fake, so no network is used.
        sender = viewport.root().add(std::make_unique<ReportSender>());
        sender->setup("https://relay.example/report", transport, std::make_shared<ReportQueue>(dir.file("reports")));
        overlay = viewport.root().add(std::make_unique<FeedbackOverlay>());
    }
    void set_up_overlay() {
        // The screen is passed as a function, so the overlay asks for the current one when it
        // needs it.
        overlay->setup(nullptr, config, sender, [this]() -> engine::Node* { return screen; }, [] { return nullptr; });
        // Replaces the reading of the real device, which has a test of its own, with one fixed
        // value.
        overlay->describe_device = [](ReportInput& input) { input.platform = "linux"; };
    }
    // Presses the report key and gives two frames for the form to appear. Returns null if the
    // overlay did not open one, which a test may expect.
    FeedbackForm* open() {
        viewport.tap_key(engine::keys::F8);
        viewport.step(2);
        return overlay->form();
    }

    // The tree owns the nodes added to it; the raw pointers below only refer to them and are valid
    // while the viewport lives.
    testing::HeadlessViewport viewport;
    testing::TempDir dir;
    std::shared_ptr<FixedTransport> transport = std::make_shared<FixedTransport>();
    std::shared_ptr<const FeedbackConfig> config = packaged_config();
    ContentWarningScreen* screen = nullptr;
    engine::TextField* field = nullptr;
    ReportSender* sender = nullptr;
    FeedbackOverlay* overlay = nullptr;
};

TEST_F(FeedbackOverlayTest, TheReportKeyOpensTheFormWithTheButtonLeftOutOfThePicture) {
    ASSERT_TRUE(viewport.has_window());
    viewport.step(2);
    // The reference picture, taken before the overlay is set up and so without its button.
    engine::Image without_button = viewport.capture();
    set_up_overlay();
    viewport.step(2);
    ASSERT_TRUE(overlay->button()->is_visible());
    engine::Rect2 spot = overlay->button()->global_rect();
    engine::Image with_button = viewport.capture();
    engine::Image captured;
    // Wraps the usual capture to keep a copy of the picture that the overlay takes for the report.
    overlay->capture = [&] {
        captured = viewport.tree().capture_screen();
        return captured;
    };
    FeedbackForm* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(overlay->report_open());
    auto centre = spot.center();
    int x = static_cast<int>(centre.x);
    int y = static_cast<int>(centre.y);
    // First shows that the button changes the pixel at its centre; without that, the equality on
    // the next line would prove nothing.
    EXPECT_NE(with_button.pixel(x, y), without_button.pixel(x, y));
    EXPECT_EQ(captured.pixel(x, y), without_button.pixel(x, y));
    EXPECT_EQ(form->input().screen_id, "warning");
    EXPECT_TRUE(form->thumbnail_rect->is_visible());

    // The key inside the description types and opens nothing more; Cancel closes and the button returns.
    form->description->grab_focus();
    viewport.tap_key(engine::keys::F8);
    viewport.step(2);
    // The same pointer: the key neither closed the form nor put a new one in its place.
    EXPECT_EQ(overlay->form(), form);
    viewport.tap_key(engine::keys::ESCAPE);
    viewport.step(2);
    EXPECT_EQ(overlay->form(), nullptr);
    EXPECT_FALSE(overlay->report_open());
    EXPECT_TRUE(overlay->button()->is_visible());

    // In a text field of the screen the key belongs to the field.
    field->grab_focus();
    // The form is closed here, so nothing but the focused field can hold the key back.
    viewport.tap_key(engine::keys::F8);
    viewport.step(2);
    EXPECT_FALSE(overlay->report_open());
}

TEST_F(FeedbackOverlayTest, ByTouchAReportIsWrittenPreviewedAndSentWhileTheSheetShieldsTheScreen) {
    // A control of the screen in the sheet's margin, where only the dim cover lies over it once the form is open.
    field->set_position({4, 4});
    field->set_size({20, 20});
    set_up_overlay();
    viewport.step(2);
    // Press and release fall in separate frames, as with a finger, and two more frames let a form
    // or preview that was opened be laid out. The place is read at the tap, so it follows controls
    // that have moved.
    auto tap = [this](const engine::Control& control) {
        engine::Vec2 at = control.global_rect().center();
        viewport.touch(0, at, true);
        viewport.step();
        viewport.touch(0, at, false);
        viewport.step(2);
    };
    tap(*overlay->button());
    FeedbackForm* form = overlay->form();
    ASSERT_NE(form, nullptr);
    // The field's centre is (14, 14), outside the form. If the cover let touches through, the
    // field would take the focus.
    tap(*field);
    EXPECT_FALSE(field->has_focus());
    // The second kind is chosen because its name has to turn up in the report below.
    tap(*form->kinds->buttons()[1]);
    EXPECT_EQ(form->kinds->selected(), 1);
    tap(*form->description);
    EXPECT_TRUE(form->description->has_focus());
    // Typed text goes to the control with the focus, so the tap on the description has to come
    // first.
    viewport.text("Touched the lamp.");
    viewport.step();
    tap(*form->preview_button);
    ReportPreview* preview = form->preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->report()["kind"], "feedback");
    EXPECT_EQ(preview->report()["description"], "Touched the lamp.");
    // Sending needs the agreement, so this tap must come before the one on Send.
    tap(*preview->agree_toggle);
    EXPECT_TRUE(preview->agree_toggle->is_on());
    tap(*preview->send_button);
    EXPECT_EQ(transport->posts, 1);
    // The transport's status 200 counts as sent, and the line with the outcome comes from the
    // configuration's texts.
    EXPECT_EQ(preview->outcome_line(), config->text("sent_text"));
    tap(*preview->close_button);
    // Closing the preview after a report was sent also closes the form beneath it.
    EXPECT_EQ(overlay->form(), nullptr);
    EXPECT_TRUE(overlay->button()->is_visible());
}

TEST_F(FeedbackOverlayTest, UnderTheHowToPlayPageTheButtonStandsBesideItsBackAndTheDetailSaysSo) {
    auto* page = viewport.root().add(std::make_unique<HowToPlayScreen>());
    // The packaged data is not owned here, so the shared pointer gets a deleter that does nothing.
    page->open(std::shared_ptr<const GameData>(&testing::packaged_data(), [](const GameData*) {}),
               std::make_shared<PlayerProfile>());
    set_up_overlay();
    // Tells the overlay which page lies over the screen; both the button's place and the report's
    // detail follow from it.
    overlay->cover_of = [page]() -> engine::Control* { return page; };
    viewport.step(3);
    engine::Rect2 back = page->back_button->global_rect();
    EXPECT_EQ(overlay->button()->position(),
              engine::Vec2(back.position.x - 8 - 44, back.position.y + back.size.y / 2 - 22));
    FeedbackForm* form = open();
    ASSERT_NE(form, nullptr);
    // The id still names the screen underneath, while the page over it appears in the detail.
    EXPECT_EQ(form->input().screen_id, "warning");
    EXPECT_EQ(form->input().screen_detail, "how_to_play");
}

TEST_F(FeedbackOverlayTest, WithoutAConfigurationThereIsNoButtonAndTheKeyDoesNothing) {
    // Has to happen before set_up_overlay, which hands the member over as it is at that moment.
    config = nullptr;
    set_up_overlay();
    viewport.step(2);
    EXPECT_FALSE(overlay->button()->is_visible());
    EXPECT_EQ(open(), nullptr);
}

TEST_F(FeedbackOverlayTest, PreviewRulesAndSending) {
    set_up_overlay();
    viewport.step(2);
    FeedbackForm* form = open();
    ASSERT_NE(form, nullptr);

    // Only spaces and line feeds: blank, the hint shows, Send stays off even when agreed.
    form->description->set_text("  \n \n ");
    form->show_preview();
    viewport.step(2);
    ReportPreview* preview = form->preview();
    ASSERT_NE(preview, nullptr);
    // Agreeing first shows that the blank description alone keeps Send off.
    preview->agree_toggle->set_pressed(true);
    viewport.step();
    EXPECT_EQ(preview->outcome_line(), config->text("empty_hint"));
    EXPECT_TRUE(preview->send_button->is_disabled());
    // Kept to compare with the second preview: the id belongs to the form's report and must not
    // change when the preview is opened again.
    std::string id = preview->report()["id"];
    EXPECT_TRUE(ReportQueue::is_item_id(id));
    // Stamped by the tree's clock (the fake one's start here), not the system's.
    EXPECT_EQ(preview->report()["created"], "2026-01-01T00:00:00Z");
    // The text on show leaves the screenshot out, although report() has the field; screenshot_line
    // describes it separately.
    EXPECT_EQ(preview->json_text().find("\"screenshot\""), std::string::npos);
    // The JSON slip: a stop per tab level, every line of the text a line of the slip.
    auto* json = dynamic_cast<engine::Label*>(preview->find("Columns/JsonColumn/JsonSlip/JsonScroll/JsonLines/Json"));
    ASSERT_NE(json, nullptr);
    EXPECT_EQ(json->tab_stop(), kit::spacing("space-5"));
    // n line feeds separate n + 1 lines. A larger count from the label would mean that it wraps
    // long lines.
    EXPECT_EQ(json->line_count(), std::count(preview->json_text().begin(), preview->json_text().end(), '\n') + 1);

    // Back, words and no screenshot: the same id, "screenshot": null.
    preview->back();
    viewport.step();
    EXPECT_EQ(form->preview(), nullptr);
    form->description->set_text("The door would not open.");
    form->screenshot_toggle->set_pressed(false);
    viewport.step();
    EXPECT_FALSE(form->thumbnail_rect->is_visible());
    form->show_preview();
    viewport.step(2);
    preview = form->preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->report()["id"], id);
    EXPECT_TRUE(preview->report()["screenshot"].is_null());
    EXPECT_EQ(ReportPreview::screenshot_line(preview->report(), *config), "\"screenshot\": null");
    // The agreement given in the first preview does not carry over: the new one starts with Send
    // off although the description now has words.
    EXPECT_TRUE(preview->send_button->is_disabled());
    preview->agree_toggle->set_pressed(true);
    viewport.step();
    EXPECT_FALSE(preview->send_button->is_disabled());
    preview->send();
    viewport.step();
    EXPECT_EQ(transport->posts, 1);
    EXPECT_EQ(preview->outcome_line(), config->text("sent_text"));
    // Once the report is sent, there is no way back to edit it and no second sending; closing is
    // what remains.
    EXPECT_TRUE(preview->back_button->is_disabled());
    EXPECT_TRUE(preview->send_button->is_disabled());
    EXPECT_FALSE(preview->close_button->is_disabled());
    EXPECT_EQ(preview->close_button->text(), config->text("close_label"));
    // Called directly, past the disabled button, and still without effect: the form keeps the same
    // preview.
    preview->back();
    EXPECT_EQ(form->preview(), preview);
}

TEST(ReportPreviewStaticsTest, OutcomeTextsAndTheScreenshotLine) {
    auto config = packaged_config();
    const std::pair<Outcome, const char*> cases[] = {{Outcome::SENT, "sent_text"},
                                                     {Outcome::KEPT, "queued_text"},
                                                     {Outcome::REFUSED, "refused_text"},
                                                     {Outcome::LOST, "lost_text"}};
    for (auto [outcome, key] : cases) {
        EXPECT_EQ(ReportPreview::outcome_text(outcome, *config), config->text(key));
    }
    // The size is that of the decoded bytes: 150000 / 1024 = 146.48, taken up to 147. Counting the
    // 200000 characters of base64 would give a larger number.
    Json report{{"screenshot", base64::encode(std::vector<std::uint8_t>(150'000, 7))}};
    std::string note = config->text("screenshot_note");
    // Relies on the note having a %s; without one, find gives npos and replace throws.
    note.replace(note.find("%s"), 2, "147");
    EXPECT_EQ(ReportPreview::screenshot_line(report, *config), "\"screenshot\": " + note);
}

TEST(FeedbackFormTest, ThePastedDescriptionIsCutToTheLimit) {
    testing::HeadlessViewport viewport(false);
    auto config = packaged_config();
    auto* form = viewport.root().add(std::make_unique<FeedbackForm>(config, ReportInput{}, std::vector<std::uint8_t>{},
                                                                    nullptr, nullptr));
    viewport.step();
    form->description->grab_focus();
    // Goes in as one piece, as a paste does, so the limit has to cut the text and not just refuse
    // further keys. The letter takes one byte, so size() counts characters here.
    form->description->insert_text_at_caret(std::string(3000, 'w'));
    viewport.step();
    EXPECT_EQ(form->description->text().size(), 2000u);
    // The form was given empty screenshot bytes, so there is no thumbnail to show.
    EXPECT_FALSE(form->thumbnail_rect->is_visible());
}

// Does for the recording configuration what packaged_config does for the feedback one.
std::shared_ptr<const RecordingConfig> packaged_recording() {
    Issues issues;
    auto config = RecordingConfig::load_from_file(files::packaged(RecordingConfig::PATH), issues);
    EXPECT_TRUE(issues.empty());
    return config;
}

TEST(ConsentScreenTest, SetupTwiceKeepsOnlyTheSecondParagraphsAndTheButtonsAnswer) {
    testing::HeadlessViewport viewport(false);
    auto* page = viewport.root().add(std::make_unique<ConsentScreen>());
    auto config = packaged_recording();
    page->setup(config);
    // The second call must clear the paragraphs of the first, or the body below would hold the
    // text twice.
    page->setup(config);
    viewport.step(2);
    std::string body;
    for (const auto& paragraph : config->body()) {
        // Paragraphs are joined by an empty line, with nothing before the first or after the last.
        body += (body.empty() ? "" : "\n\n") + paragraph;
    }
    EXPECT_EQ(page->body_text(), body);
    EXPECT_EQ(page->title_text(), config->text("title"));
    EXPECT_GE(page->page()->size().x, ConsentScreen::PAGE_WIDTH);
    int agreed = 0;
    int declined = 0;
    page->agreed.connect(*page, [&] { ++agreed; });
    page->declined.connect(*page, [&] { ++declined; });
    viewport.click(page->agree_button->global_rect().center());
    // The decline button is clicked on the same page right after agreeing. Each signal has to fire
    // once, and the page itself neither closes nor locks after an answer.
    viewport.click(page->decline_button->global_rect().center());
    viewport.step();
    EXPECT_EQ(agreed, 1);
    EXPECT_EQ(declined, 1);
}

TEST(FeedbackGoldensTest, ConsentFormAndPreviewMatchTheirGoldens) {
    testing::check_screen_goldens("consent_page", [](testing::HeadlessViewport& viewport) {
        viewport.root().add(std::make_unique<ConsentScreen>())->setup(packaged_recording());
    });
    // The form as the overlay shows it, over a screen, with a fixed id and time.
    auto build_form = [](testing::HeadlessViewport& viewport) {
        viewport.root().add(std::make_unique<ContentWarningScreen>())->setup(*testing::packaged_data().content_warning);
        ReportInput input;
        // A random id would change the preview's picture on each run, so a fixed one of the right
        // length stands here.
        input.id = std::string(32, 'a');
        input.platform = "linux";
        input.screen_id = "warning";
        input.screen_size = {1920, 1080};
        input.window_size = {1280, 720};
        auto* sheet = viewport.root().add(std::make_unique<engine::MarginContainer>("Sheet"));
        sheet->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        // The same 32 on each edge as the margin used in the button's corner places.
        for (const char* edge : {"margin_left", "margin_top", "margin_right", "margin_bottom"}) {
            sheet->add_theme_constant_override(edge, 32);
        }
        sheet->set_theme(UiTheme::build());
        auto* form = sheet->add(std::make_unique<FeedbackForm>(packaged_config(), input, std::vector<std::uint8_t>{},
                                                               nullptr, nullptr));
        // Set before the preview is built, because the time ends up in the JSON that the golden
        // picture shows.
        form->now = [] { return std::string("2026-01-31T09:05:00Z"); };
    };
    testing::check_screen_goldens("feedback_form", build_form);
    // Builds the same form, and the extra step then fills in the description and opens the preview
    // over it. The words come first, since a blank description would show the hint instead.
    testing::check_screen_goldens("report_preview", build_form, [](testing::HeadlessViewport& viewport) {
        auto* form = dynamic_cast<FeedbackForm*>(viewport.root().find("Sheet/FeedbackForm"));
        ASSERT_NE(form, nullptr);
        form->description->set_text("The lamp went out in the cellar.");
        form->show_preview();
    });
}

}  // namespace
}  // namespace quennor
