/*
 * Runs a table of screen states through AmbienceRules::for_state and compares the name of the
 * chosen bed, where an empty string means none. Each case fills a default state, so whatever it
 * leaves out is absent for the rules too. The cases cover the fallbacks: a fight goes from horror
 * to season to the general bed, a cutscene from its panels to its own bed, and a missing cutscene
 * to the state underneath.
 */
#include "core/audio/ambience_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/data/audio_data.h"
#include "core/data/cutscene_data.h"
#include "core/data/location_card_data.h"
#include "core/data/location_deck_data.h"
#include "core/data/story_data.h"
#include "tests/support/temp_dir.h"

namespace quennor {

namespace {

using Screen = AmbienceState::Screen;

// Loads the general beds through the real file loader, so the cases use data that has been parsed.
// The check is an EXPECT because an ASSERT cannot be used in a function that returns a value; the
// caller asserts the pointer.
std::shared_ptr<const AudioData> default_beds() {
    testing::TempDir dir;
    Issues issues;
    auto audio = AudioData::load_from_file(
        dir.write(
            "audio.json",
            R"({"start_screen": "amb_title", "journal": "amb_journal", "combat": "amb_combat", "rest": "amb_rest"})"),
        issues);
    EXPECT_TRUE(issues.empty());
    return audio;
}

// Sets only the bed; an empty name means the panel brings none of its own.
CutscenePanelData panel(std::string ambience) {
    CutscenePanelData p;
    p.ambience = std::move(ambience);
    return p;
}

}  // namespace

TEST(AmbienceRulesTest, EveryScreenKindChoosesItsBed) {
    const auto audio = default_beds();
    ASSERT_TRUE(audio);
    auto deck = std::make_shared<LocationDeckData>();
    deck->ambience = "amb_fen";
    // The states take the seasons and cutscenes by address, so these locals must outlive every
    // for_state call in the test.
    StorySeasonData season;
    season.combat_ambience = "amb_fight_thaw";
    // This season and plain_horror exist but name no bed, which is a different path from having no
    // season or horror at all.
    StorySeasonData plain_season;
    auto horror = std::make_shared<LocationHorrorData>();
    horror->fight_ambience = "amb_fight_reckoning";
    auto plain_horror = std::make_shared<LocationHorrorData>();

    // Panels 0 and 2 name no bed, panel 1 names one.
    CutsceneData cutscene;
    cutscene.ambience = "amb_cutscene_fen";
    cutscene.panels = {panel(""), panel("amb_bell"), panel("")};
    CutsceneData bare;
    bare.ambience = "amb_chapel";
    CutsceneData closing;
    closing.ambience = "amb_chapel";
    // The last panel differs from the first, with a silent one between them, so a wrong panel
    // index shows in the result.
    closing.panels = {panel("amb_bell"), panel(""), panel("amb_weir")};

    // A complete state of its own, used as the screen beneath a cutscene or ending that has no
    // cutscene data.
    auto journal = std::make_shared<AmbienceState>();
    journal->screen = Screen::JOURNAL;
    journal->audio = audio;

    struct Case {
        const char* name;
        std::function<void(AmbienceState&)> fill;
        std::string bed;
    };
    // The fill functions capture the locals by reference and run only in the loop below, while
    // those are alive.
    const Case cases[] = {
        {"start",
         [&](AmbienceState& s) {
             s.screen = Screen::START;
             s.audio = audio;
         },
         "amb_title"},
        {"start without audio", [&](AmbienceState& s) { s.screen = Screen::START; }, ""},
        {"journal",
         [&](AmbienceState& s) {
             s.screen = Screen::JOURNAL;
             s.audio = audio;
         },
         "amb_journal"},
        {"journal without audio", [&](AmbienceState& s) { s.screen = Screen::JOURNAL; }, ""},
        {"rest ignores the season",
         [&](AmbienceState& s) {
             s.screen = Screen::REST;
             s.audio = audio;
             // The season names amb_fight_thaw, which must not reach the rest screen.
             s.season = &season;
         },
         "amb_rest"},
        {"rest without audio",
         [&](AmbienceState& s) {
             s.screen = Screen::REST;
             s.season = &season;
         },
         ""},
        {"investigation",
         [&](AmbienceState& s) {
             s.screen = Screen::INVESTIGATION;
             s.audio = audio;
             // The bed comes from the deck, though audio and a season are present too.
             s.deck = deck;
             s.season = &season;
         },
         "amb_fen"},
        {"investigation without deck",
         [&](AmbienceState& s) {
             s.screen = Screen::INVESTIGATION;
             // Audio has no say here: without a deck the investigation is silent and does not
             // borrow a general bed.
             s.audio = audio;
         },
         ""},
        {"fight bed of the horror wins",
         [&](AmbienceState& s) {
             s.screen = Screen::COMBAT;
             s.audio = audio;
             s.season = &season;
             // Horror, season and audio each offer a bed, and the horror's comes first.
             s.horror = horror;
         },
         "amb_fight_reckoning"},
        {"season's fight bed",
         [&](AmbienceState& s) {
             s.screen = Screen::COMBAT;
             s.audio = audio;
             s.season = &season;
             s.horror = plain_horror;
         },
         "amb_fight_thaw"},
        {"empty horror and season beds",
         [&](AmbienceState& s) {
             s.screen = Screen::COMBAT;
             s.audio = audio;
             s.season = &plain_season;
             // Empty names count as absent, so the choice passes both and reaches the general
             // combat bed.
             s.horror = plain_horror;
         },
         "amb_combat"},
        {"fight with neither",
         [&](AmbienceState& s) {
             s.screen = Screen::COMBAT;
             s.audio = audio;
         },
         "amb_combat"},
        {"fight without audio",
         [&](AmbienceState& s) {
             s.screen = Screen::COMBAT;
             // The season is there but names nothing, and without audio no general bed is left.
             s.season = &plain_season;
         },
         ""},
        {"panel 0: the cutscene's own",
         [&](AmbienceState& s) {
             s.screen = Screen::CUTSCENE;
             s.cutscene = &cutscene;
             // Panel 0 is empty and has none before it, so the cutscene's own bed is used.
             s.panel = 0;
         },
         "amb_cutscene_fen"},
        {"panel 1 names one",
         [&](AmbienceState& s) {
             s.screen = Screen::CUTSCENE;
             s.cutscene = &cutscene;
             s.panel = 1;
         },
         "amb_bell"},
        {"panel 2 keeps panel 1's",
         [&](AmbienceState& s) {
             s.screen = Screen::CUTSCENE;
             s.cutscene = &cutscene;
             // Panel 2 is empty, so the bed of panel 1 goes on; it does not return to
             // amb_cutscene_fen.
             s.panel = 2;
         },
         "amb_bell"},
        {"beyond the last panel",
         [&](AmbienceState& s) {
             s.screen = Screen::CUTSCENE;
             s.cutscene = &closing;
             // The panels are 0 to 2, so 9 counts as the last one, which names amb_weir.
             s.panel = 9;
         },
         "amb_weir"},
        {"panel below 0",
         [&](AmbienceState& s) {
             s.screen = Screen::CUTSCENE;
             s.cutscene = &closing;
             // With -1 no panel has been reached yet, so even the bed of panel 0 does not apply.
             s.panel = -1;
         },
         "amb_chapel"},
        {"panel 0 names a bed of its own",
         [&](AmbienceState& s) {
             s.screen = Screen::CUTSCENE;
             s.cutscene = &closing;
             s.panel = 0;
         },
         "amb_bell"},
        {"no panels",
         [&](AmbienceState& s) {
             s.screen = Screen::CUTSCENE;
             s.cutscene = &bare;
             s.panel = 0;
         },
         "amb_chapel"},
        {"cutscene without cutscene or underneath", [&](AmbienceState& s) { s.screen = Screen::CUTSCENE; }, ""},
        {"cutscene without cutscene",
         [&](AmbienceState& s) {
             s.screen = Screen::CUTSCENE;
             // With no cutscene to ask, the state underneath is judged by its own rules and gives
             // the journal's bed.
             s.underneath = journal;
         },
         "amb_journal"},
        {"ending at its last panel",
         [&](AmbienceState& s) {
             s.screen = Screen::ENDING;
             // No panel is set: an ending takes the last one by itself.
             s.cutscene = &closing;
         },
         "amb_weir"},
        {"ending keeps an earlier panel's",
         [&](AmbienceState& s) {
             s.screen = Screen::ENDING;
             // The last panel is empty, so the search goes back to panel 1, as it does for a
             // cutscene at panel 2.
             s.cutscene = &cutscene;
         },
         "amb_bell"},
        {"ending without panels",
         [&](AmbienceState& s) {
             s.screen = Screen::ENDING;
             s.cutscene = &bare;
         },
         "amb_chapel"},
        {"ending without cutscene or underneath", [&](AmbienceState& s) { s.screen = Screen::ENDING; }, ""},
        {"ending without cutscene",
         [&](AmbienceState& s) {
             s.screen = Screen::ENDING;
             s.underneath = journal;
         },
         "amb_journal"},
        {"out of range",
         [&](AmbienceState& s) {
             // The value is cast in to show that an unknown screen gives no bed even with audio
             // present.
             s.screen = static_cast<Screen>(42);
             s.audio = audio;
         },
         ""},
    };
    for (const Case& c : cases) {
        // A new state for each case, so no field carries over from the one before.
        AmbienceState state;
        c.fill(state);
        EXPECT_EQ(AmbienceRules::for_state(state), c.bed) << c.name;
    }

    // An ending gives what its cutscene's last panel gives.
    AmbienceState last;
    last.screen = Screen::CUTSCENE;
    last.cutscene = &closing;
    // Index 2 is the last of closing's three panels.
    last.panel = 2;
    AmbienceState ending;
    ending.screen = Screen::ENDING;
    ending.cutscene = &closing;
    EXPECT_EQ(AmbienceRules::for_state(ending), AmbienceRules::for_state(last));
}

}  // namespace quennor
