/*
 * Checks how LocationCardView lays out a card and which signals it sends. The layout tests build a
 * bare view, call setup() and read rects, labels and markers straight back; the input tests hang a
 * view in a HeadlessViewport through Row, feed it pointer events and compare the words Row wrote
 * down, in order. Card data comes from short JSON literals passed through
 * LocationCardData::from_dict, except in the test that walks the packaged decks. Expected places
 * are read from the kit tokens and the view's own constants, so a changed token moves both sides
 * of a comparison. Input needs a viewport step before its signals are read.
 */
#include "scenes/investigation/location_card_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/data/horror_study_data.h"
#include "core/data/card_database.h"
#include "core/data/game_data.h"
#include "core/data/location_card_data.h"
#include "core/data/location_database.h"
#include "core/data/location_deck_data.h"
#include "engine/label.h"
#include "engine/texture_rect.h"
#include "platform/json.h"
#include "scenes/common/card_art.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/press_detector.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/tooltip.h"
#include "tests/scenes/common/card_fixture.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"

namespace quennor {
namespace {

using engine::Rect2;
using engine::Vec2;
using Marker = LocationCardView::Marker;
using Words = std::vector<std::string>;

// Builds a card from a JSON object. emplace() adds a key only when it is absent, so an "id" or
// "name" already among the fields wins over the defaults given here.
std::shared_ptr<const LocationCardData> card(const std::string& name, const std::string& fields) {
    Json data = Json::parse(fields);
    data.emplace("id", "c");
    data.emplace("name", name);
    return LocationCardData::from_dict(data);
}

// A horror only becomes summoned as what a whisper choice calls up.
std::shared_ptr<const LocationCardData> summoned_horror() {
    Json whisper = Json::parse(R"({"id": "w", "type": "whisper", "choices": [{"label": "Call",
        "summons": {"id": "h", "name": "Called", "type": "horror", "horror_damage": {"sanity": 1}}}]})");
    // dynamic_pointer_cast takes a shared_ptr, so the parsed card is first held as one of the base
    // type and then narrowed to reach its choices.
    auto made = std::dynamic_pointer_cast<const LocationWhisperData>(
        std::shared_ptr<const LocationCardData>(LocationCardData::from_dict(whisper)));
    // A failed cast gives null instead of a crash here; at(0) throws if the whisper was parsed
    // without choices.
    return made ? made->choices.at(0).summons : nullptr;
}

const char* const CLUE = R"({"type": "clue", "skim_clues": 2, "study_clues": 3, "study_sanity": 1})";
// Carries both health and sanity damage, so that both value rows are in use; ValueRows depends on
// that.
const char* const HORROR = R"({"type": "horror", "enemies": ["a"], "horror_damage": {"health": 2, "sanity": 1}})";
// Has to need at least TITLE_MAX_LINES lines in the title's width, or TitleFitting no longer
// reaches the case it is meant for.
const std::string LONG_NAME = "The Long Drowned Reliquary of the Bell Warden Under the Causeway";

int text_floor() { return ThemeTokens::shared()->text_floor(); }

// A view at (100, 100) whose signals are written down as words.
struct Row {
    // The handlers capture this, so a Row must stay where it was built. The index 2 given to
    // setup() is the one the drag test expects back as "row_index".
    explicit Row(engine::Node& parent, std::shared_ptr<const LocationCardData> shown = card("Ink", CLUE)) {
        view = parent.make_child<LocationCardView>();
        view->set_position({100, 100});
        view->setup(std::move(shown), 2, testing::kit_cards());
        view->tapped.connect(listener, [this](LocationCardView*) { heard.push_back("tap"); });
        // One signal serves two gestures: modal true is written down as "long" for a long press,
        // false as "hover" for a resting mouse.
        view->details_requested.connect(
            listener, [this](LocationCardView*, bool modal) { heard.push_back(modal ? "long" : "hover"); });
        view->details_dismissed.connect(listener, [this](LocationCardView*) { heard.push_back("dismiss"); });
    }
    ConnectionOwner listener;
    // Owned by the parent node, not by Row. The tests declare the viewport before the Row, so the
    // view is still alive for as long as the Row is.
    LocationCardView* view;
    Words heard;
};

// Number of steps that surely covers the given time: rounded up, plus two spare frames. Were a
// frame 0.1 s, 0.25 s would give ceil(2.5) + 2 = 5 steps.
int frames_for(double seconds) {
    return static_cast<int>(std::ceil(seconds / testing::HeadlessViewport::FRAME_SECONDS)) + 2;
}

// One view is set up again and again on purpose: each setup() has to work out the title's size and
// line count afresh, with nothing left over from the name before.
TEST(LocationCardViewTest, TitleFitting) {
    LocationCardView view;
    view.setup(card("Ink", CLUE), 0, testing::kit_cards());
    EXPECT_EQ(view.title_lines(), 1);
    EXPECT_EQ(view.title_font_size(), LocationCardView::TITLE_SIZE);

    view.setup(card("Drowned Reliquary", CLUE), 0, testing::kit_cards());
    EXPECT_EQ(view.title_font_size(), text_floor()) << "two lines at 24 set it at the floor";
    EXPECT_LE(view.title_lines(), 2);
    // The half pixel allows for rounding in the text's measured height; beyond that the title may
    // not reach below the foot of the badge.
    EXPECT_LE(view.title_label().rect().end().y, kit::rect("location_card/badge").end().y + 0.5f);

    // A name of three lines takes the room above the art window; the value box and the key ribbon keep their
    // places in the header, off the art, on a clue and on a key card alike.
    Rect2 header_values;
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "key card" : "clue");
        view.set_key_card(key);
        view.setup(card("Ink", CLUE), 0, testing::kit_cards());
        // Taken from the short name with the same key flag, as the reference the long name's value
        // box is held against below.
        header_values = view.value_box();
        view.setup(card(LONG_NAME, CLUE), 0, testing::kit_cards());
        // The name may need more lines than the limit, hence the lower bound, while the label
        // itself must be capped at exactly the limit.
        EXPECT_GE(view.title_lines(), LocationCardView::TITLE_MAX_LINES);
        EXPECT_EQ(view.title_label().max_lines_visible(), LocationCardView::TITLE_MAX_LINES);
        Rect2 art = view.art_rect();
        Rect2 key_marker{view.marker(Marker::KEY).position(), view.marker(Marker::KEY).size()};
        const std::pair<const char*, Rect2> pieces[] = {
            {"title", view.title_label().rect()}, {"value box", view.value_box()}, {"key ribbon", key_marker}};
        for (const auto& [piece, rect] : pieces) {
            EXPECT_LE(rect.end().y, art.position.y) << piece << " stands on the art";
        }
        EXPECT_EQ(view.value_box(), header_values) << "the value box moved";
        EXPECT_EQ(view.marker(Marker::KEY).position(), kit::rect("location_card/markers/key").position);
        EXPECT_FALSE(view.title_label().rect().intersects(view.value_box()));
        // Overlap with the ribbon's place is ruled out just for a key card; on a clue the title
        // may use that room.
        if (key) {
            EXPECT_FALSE(view.title_label().rect().intersects(key_marker)) << "the title runs under the ribbon";
        }
    }
}

// Every packaged card's name shows whole beside its badges, also as a key card, and nothing of the header
// stands on the art window.
TEST(LocationCardViewTest, EveryPackagedNameShowsWholeBesideItsBadges) {
    // The same view goes through all cards, each first as a plain card and then as a key card, so
    // state carried over from one card to the next would show up as a failure too.
    LocationCardView view;
    int long_names = 0;
    for (const auto& deck : testing::packaged_data().locations->get_all()) {
        for (const auto& shown : deck->cards) {
            for (bool key : {false, true}) {
                view.set_key_card(key);
                view.setup(shown, 0, *testing::packaged_data().cards);
                SCOPED_TRACE(shown->name + (key ? " (key)" : ""));
                EXPECT_LE(view.title_lines(), LocationCardView::TITLE_MAX_LINES);
                // Counts set-ups rather than names: a name that needs three lines both with and
                // without the key adds 2. The total guards the test itself, since without a
                // three-line name the limit above would be met trivially.
                long_names += view.title_lines() > 2 ? 1 : 0;
                Rect2 art = view.art_rect();
                Rect2 key_marker{view.marker(Marker::KEY).position(), view.marker(Marker::KEY).size()};
                // A hidden title label has no place worth checking, so its bounds are tested just
                // when it shows.
                if (view.title_label().is_visible()) {
                    EXPECT_LE(view.title_label().rect().end().y, art.position.y);
                    EXPECT_GE(view.title_label().rect().position.y, 0.0f);
                }
                EXPECT_LE(view.value_box().end().y, art.position.y);
                // Reads as "if this is a key card, the ribbon ends above the art"; for other cards
                // the check passes at once.
                EXPECT_TRUE(!key || key_marker.end().y <= art.position.y);
            }
        }
    }
    EXPECT_GT(long_names, 0) << "no packaged name needs the third line";
}

// Two damage values share the box, so text and icons shrink; a single value gets the full sizes; a
// card without values has a box of zero width. The order matters: the second row shown by the
// first card must be hidden again by the second.
TEST(LocationCardViewTest, ValueRows) {
    LocationCardView view;
    view.setup(card("Maw", HORROR), 0, testing::kit_cards());
    EXPECT_TRUE(view.value_number(0).is_visible());
    EXPECT_TRUE(view.value_number(1).is_visible());
    EXPECT_EQ(view.value_number(0).theme_font_size(), text_floor());
    EXPECT_FLOAT_EQ(view.value_icon(0).size().x, LocationCardView::VALUE_ICON_SMALL);

    view.setup(card("Maw", R"({"type": "horror", "horror_damage": {"health": 2}})"), 0, testing::kit_cards());
    EXPECT_TRUE(view.value_number(0).is_visible());
    EXPECT_FALSE(view.value_number(1).is_visible());
    EXPECT_EQ(view.value_number(0).text(), "2");
    EXPECT_EQ(view.value_number(0).theme_font_size(), LocationCardView::VALUE_SIZE);
    EXPECT_FLOAT_EQ(view.value_icon(0).size().x, LocationCardView::VALUE_ICON);

    view.setup(card("Bag", R"({"type": "item"})"), 0, testing::kit_cards());
    EXPECT_FALSE(view.value_number(0).is_visible());
    EXPECT_EQ(view.value_box().size.x, 0.0f);
}

TEST(LocationCardViewTest, MarkersFollowTheShownType) {
    // stamp is whether the SUMMONED marker is expected, note whether the STUDIED marker and the
    // paper clip are, which come and go together.
    struct Case {
        const char* what;
        const char* fields;
        bool stamp;
        bool note;
    };
    // An illusion is judged by what it looks like: with "looks_like" horror it takes the studied
    // note as a real horror does, with "looks_like" clue it goes without, as a real clue does.
    const Case cases[] = {
        {"summoned horror", "", true, true},
        {"horror", R"({"type": "horror"})", false, true},
        {"horror-looking illusion", R"({"type": "illusion", "looks_like": "horror", "face_sanity": 1})", false, true},
        {"clue", CLUE, false, false},
        {"clue-looking illusion", R"({"type": "illusion", "looks_like": "clue"})", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocationCardView view;
        view.setup(*c.fields == '\0' ? summoned_horror() : card("X", c.fields), 0, testing::kit_cards());
        // Both states are switched on for each case, so a marker that stays away does so because
        // of the card's type and not because its state was off.
        view.set_going_cold(true);
        view.set_studied(true);
        EXPECT_EQ(view.marker(Marker::SUMMONED).is_visible(), c.stamp);
        EXPECT_EQ(view.marker(Marker::STUDIED).is_visible(), c.note);
        EXPECT_EQ(view.paper_clip().is_visible(), c.note);
        EXPECT_TRUE(view.marker(Marker::COLD).is_visible()) << "the cold slip shows beside the others";
        EXPECT_TRUE(view.fade().is_visible());
    }
    LocationCardView hidden;
    hidden.setup(card("X", R"({"type": "hidden", "reveal_clues": 1, "contains": {"id": "in", "type": "clue"}})"), 0, testing::kit_cards());
    hidden.set_going_cold(true);
    EXPECT_FALSE(hidden.fade().is_visible()) << "a hidden card has no art to fade";
    EXPECT_FALSE(hidden.art().is_visible());

    LocationCardView target;
    target.setup(card("X", CLUE), 0, testing::kit_cards());
    target.set_targetable(true);
    EXPECT_TRUE(target.target_slip().is_visible());
    target.set_targetable(false);
    EXPECT_FALSE(target.target_slip().is_visible());
}

// The last argument of setup() marks the card: it lights the accent edge and puts the given words
// on a line of their own in the text. The type label still names what the card looks like, not
// that it is an illusion. A later setup() without those words has to take the mark away.
TEST(LocationCardViewTest, MarkedIllusionAndSelection) {
    LocationCardView view;
    view.setup(card("Page", R"({"type": "illusion", "looks_like": "clue", "skim_clues": 1})"), 0,
               testing::kit_cards(), "The ink moves.");
    EXPECT_TRUE(view.accent_edge().is_visible());
    EXPECT_NE(view.text_label().text().find("\nThe ink moves."), std::string::npos);
    EXPECT_EQ(view.type_label().text(), "Clue");
    view.setup(card("Page", R"({"type": "illusion", "looks_like": "clue", "skim_clues": 1})"), 0,
               testing::kit_cards());
    EXPECT_FALSE(view.accent_edge().is_visible());

    view.set_selected(true);
    int lift = static_cast<int>(kit::measure("selected_lift/location_card"));
    EXPECT_EQ(view.lift(), lift);
    // Y grows downwards, so a raised body has a negative offset; the view itself keeps its
    // position.
    EXPECT_FLOAT_EQ(view.body().position().y, -static_cast<float>(lift));
    view.set_card_scale(0.5f);
    // The offset scales with the card: a lift of 20 at scale 0.5 puts the body at -10.
    EXPECT_FLOAT_EQ(view.body().position().y, -0.5f * static_cast<float>(lift));
    EXPECT_EQ(view.size(), LocationCardView::card_size() * 0.5f);
    // Offset and width are added before the fraction is cut: 2.5 and 1.5 add 4 to the lift, where
    // cutting each first would add 3.
    EXPECT_EQ(LocationCardView::lift_room(),
              lift + static_cast<int>(kit::measure("player_card/bracket/offset") +
                                      kit::measure("player_card/bracket/width")));
}

TEST(LocationCardViewTest, TheTargetSlipLeavesTheCardsWordsShowing) {
    // The two lengths cover a text that leaves most of its room free and one that runs down to the
    // last line.
    const char* const texts[] = {"Short.", "A long rule for the card that runs on over every line there is, and "
                                           "then on a little more, so that it reaches the foot of the card's words."};
    for (const char* text : texts) {
        LocationCardView view;
        // Starts from a fresh copy of the clue's fields and goes back to a string through dump(),
        // because card() parses text.
        Json fields = Json::parse(CLUE);
        fields["text"] = text;
        view.setup(card("Ink", fields.dump()), 0, testing::kit_cards());
        view.set_targetable(true);
        // Lower edge of the words as drawn: text starting at 300 with three lines at a pitch of 20
        // ends at 360, and the slip may not begin above that.
        float foot = view.text_label().position().y + static_cast<float>(view.text_lines()) * view.text_pitch();
        EXPECT_GE(view.target_slip().position().y, foot) << text;
        // The slip may hang below the card, but by no more than its own height.
        EXPECT_LE(view.target_slip().rect().end().y, LocationCardView::card_size().y + view.target_slip().size().y)
            << text;
    }
}

TEST(LocationCardViewTest, TapsPressesAndRests) {
    testing::HeadlessViewport viewport(false);
    Row row(viewport.root());
    // The view stands at (100, 100), so this is the point (50, 150) within the card.
    viewport.click({150, 250});
    viewport.step();
    EXPECT_EQ(row.heard, Words{"tap"});

    row.heard.clear();
    viewport.mouse_button({150, 250}, true);
    // Held beyond the long press time; the release that follows must not add a tap.
    viewport.step(frames_for(PressDetector::LONG_PRESS_SECONDS));
    viewport.mouse_button({150, 250}, false);
    viewport.step();
    EXPECT_EQ(row.heard, Words{"long"});

    row.heard.clear();
    // The pointer leaves the card first, so that the move back onto it starts a new rest.
    viewport.mouse_move({700, 600});
    viewport.step();
    viewport.mouse_move({160, 260});
    viewport.step(frames_for(PressDetector::HOVER_SECONDS));
    EXPECT_EQ(row.heard, Words{"hover"});
    viewport.mouse_move({700, 600});
    viewport.step(2);
    // The extra brackets keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(row.heard, (Words{"hover", "dismiss"}));

    row.heard.clear();
    viewport.touch(0, {150, 250}, true);
    viewport.step();
    viewport.touch(0, {150, 250}, false);
    // Waits out the hover time after the finger lifts, so that a late "hover" would be caught.
    viewport.step(frames_for(PressDetector::HOVER_SECONDS));
    EXPECT_EQ(row.heard, Words{"tap"}) << "a finger never rests";
}

TEST(LocationCardViewTest, AMarkerExplanationCancelsTheCardsPress) {
    testing::HeadlessViewport viewport(false);
    Row row(viewport.root());
    row.view->set_going_cold(true);
    // Lets the newly shown marker settle before its place on the screen is read below.
    viewport.step();
    Tooltip& tooltip = row.view->marker_tooltip(Marker::COLD);
    ASSERT_NE(tooltip.detector(), nullptr);
    // Makes the marker's long press fire well before the card's own. The hold below lasts long
    // enough for both, so the card would add "long" if the marker had not cancelled its press.
    tooltip.detector()->set_long_press_seconds(0.2);
    // Input is given in viewport coordinates, so the marker's global rect is needed, not its place
    // within the card.
    Vec2 on_marker = row.view->marker(Marker::COLD).global_rect().center();
    viewport.mouse_button(on_marker, true);
    viewport.step(frames_for(PressDetector::LONG_PRESS_SECONDS));
    EXPECT_TRUE(tooltip.is_open());
    viewport.mouse_button(on_marker, false);
    viewport.step();
    EXPECT_EQ(row.heard, Words{"dismiss"}) << "no details and no tap";

    // A tap on a marker still selects the card.
    row.heard.clear();
    viewport.click(on_marker);
    viewport.step();
    EXPECT_EQ(row.heard, Words{"tap"});
}

TEST(LocationCardViewTest, ALiftedCardAnswersWhereItIsDrawn) {
    testing::HeadlessViewport viewport(false);
    Row row(viewport.root());
    row.view->set_selected(true);
    viewport.step();
    float lift = static_cast<float>(row.view->lift());
    float bottom = 100 + LocationCardView::card_size().y;
    // With a lift of 20, the raised card ends 20 above its old foot; this click lands 10 above
    // that old foot, in the strip it has left.
    viewport.click({150, bottom - lift / 2});
    viewport.step();
    EXPECT_TRUE(row.heard.empty()) << "the strip left below is no longer the card";
    // The mirror case: with the same lift this is y = 90, above the view's own top edge at 100 but
    // on the raised body.
    viewport.click({150, 100 - lift / 2});
    viewport.step();
    EXPECT_EQ(row.heard, Words{"tap"});
}

TEST(LocationCardViewTest, OnlyADraggableCardDrags) {
    for (bool draggable : {false, true}) {
        SCOPED_TRACE(draggable);
        testing::HeadlessViewport viewport(false);
        Row row(viewport.root(), card("Salts", R"({"type": "item", "use": {"kind": "restore_sanity"}})"));
        row.view->draggable = draggable;
        viewport.mouse_button({150, 250}, true);
        viewport.step();
        viewport.mouse_move({260, 300}, 1);
        viewport.step();
        // Asked while the button is still down, since the release further on ends the drag.
        EXPECT_EQ(viewport.tree().is_dragging(), draggable);
        if (draggable) {
            // The pointer form of any_cast gives null for another type instead of throwing, which
            // the assertion turns into a plain failure.
            const auto* payload = std::any_cast<Json>(&viewport.tree().drag_data());
            ASSERT_NE(payload, nullptr);
            EXPECT_EQ(*payload, (Json{{"row_index", 2}}));
            auto* preview = dynamic_cast<CardArt*>(viewport.tree().drag_preview());
            ASSERT_NE(preview, nullptr);
            EXPECT_EQ(preview->size(), (Vec2{140, 140}));
            EXPECT_FLOAT_EQ(preview->modulate().a, 0.85f);
            EXPECT_EQ(preview->window_shape(), CardArt::WindowShape::NONE);
            EXPECT_EQ(preview->title(), "Salts");
        }
        viewport.mouse_button({260, 300}, false);
        // Waits past the long press time after the release, so that a press left running by the
        // drag would still be heard.
        viewport.step(frames_for(PressDetector::LONG_PRESS_SECONDS));
        EXPECT_EQ(row.heard, Words{}) << "no tap and no long press after a drag";
    }
}

}  // namespace
}  // namespace quennor
