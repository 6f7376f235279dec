#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/audio/ambience_rules.h"
#include "core/data/audio_data.h"
#include "core/data/cutscene_data.h"
#include "core/data/location_card_data.h"
#include "core/data/location_deck_data.h"
#include "core/data/story_data.h"
#include "tests/support/temp_dir.h"

namespace quennor {

namespace {

using Screen = AmbienceState::Screen;

std::shared_ptr<const AudioData> default_beds() {
    testing::TempDir dir;
    Issues issues;
    auto audio = AudioData::load_from_file(
        dir.write("audio.json",
                  R"({"start_screen": "amb_title", "journal": "amb_journal", "combat": "amb_combat", "rest": "amb_rest"})"),
        issues);
    EXPECT_TRUE(issues.empty());
    return audio;
}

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
    StorySeasonData season;
    season.combat_ambience = "amb_fight_thaw";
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
    closing.panels = {panel("amb_bell"), panel(""), panel("amb_weir")};

    auto journal = std::make_shared<AmbienceState>();
    journal->screen = Screen::JOURNAL;
    journal->audio = audio;

    struct Case {
        const char* name;
        AmbienceState state;
        std::string bed;
    };
    const Case cases[] = {
        {"start", {.screen = Screen::START, .audio = audio}, "amb_title"},
        {"start without audio", {.screen = Screen::START}, ""},
        {"journal", {.screen = Screen::JOURNAL, .audio = audio}, "amb_journal"},
        {"journal without audio", {.screen = Screen::JOURNAL}, ""},
        {"rest ignores the season", {.screen = Screen::REST, .audio = audio, .season = &season}, "amb_rest"},
        {"rest without audio", {.screen = Screen::REST, .season = &season}, ""},
        {"investigation", {.screen = Screen::INVESTIGATION, .audio = audio, .deck = deck, .season = &season},
         "amb_fen"},
        {"investigation without deck", {.screen = Screen::INVESTIGATION, .audio = audio}, ""},
        {"fight bed of the horror wins",
         {.screen = Screen::COMBAT, .audio = audio, .season = &season, .horror = horror},
         "amb_fight_reckoning"},
        {"season's fight bed", {.screen = Screen::COMBAT, .audio = audio, .season = &season, .horror = plain_horror},
         "amb_fight_thaw"},
        {"empty horror and season beds",
         {.screen = Screen::COMBAT, .audio = audio, .season = &plain_season, .horror = plain_horror},
         "amb_combat"},
        {"fight with neither", {.screen = Screen::COMBAT, .audio = audio}, "amb_combat"},
        {"fight without audio", {.screen = Screen::COMBAT, .season = &plain_season}, ""},
        {"panel 0: the cutscene's own", {.screen = Screen::CUTSCENE, .cutscene = &cutscene, .panel = 0},
         "amb_cutscene_fen"},
        {"panel 1 names one", {.screen = Screen::CUTSCENE, .cutscene = &cutscene, .panel = 1}, "amb_bell"},
        {"panel 2 keeps panel 1's", {.screen = Screen::CUTSCENE, .cutscene = &cutscene, .panel = 2}, "amb_bell"},
        {"beyond the last panel", {.screen = Screen::CUTSCENE, .cutscene = &closing, .panel = 9}, "amb_weir"},
        {"panel below 0", {.screen = Screen::CUTSCENE, .cutscene = &closing, .panel = -1}, "amb_chapel"},
        {"no panels", {.screen = Screen::CUTSCENE, .cutscene = &bare, .panel = 0}, "amb_chapel"},
        {"cutscene without cutscene or underneath", {.screen = Screen::CUTSCENE}, ""},
        {"cutscene without cutscene", {.screen = Screen::CUTSCENE, .underneath = journal}, "amb_journal"},
        {"ending at its last panel", {.screen = Screen::ENDING, .cutscene = &closing}, "amb_weir"},
        {"ending keeps an earlier panel's", {.screen = Screen::ENDING, .cutscene = &cutscene}, "amb_bell"},
        {"ending without panels", {.screen = Screen::ENDING, .cutscene = &bare}, "amb_chapel"},
        {"ending without cutscene or underneath", {.screen = Screen::ENDING}, ""},
        {"ending without cutscene", {.screen = Screen::ENDING, .underneath = journal}, "amb_journal"},
        {"out of range", {.screen = static_cast<Screen>(42), .audio = audio}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AmbienceRules::for_state(c.state), c.bed) << c.name;
    }

    // An ending gives what its cutscene's last panel gives.
    AmbienceState last{.screen = Screen::CUTSCENE, .cutscene = &closing, .panel = 2};
    AmbienceState ending{.screen = Screen::ENDING, .cutscene = &closing, .panel = 0};
    EXPECT_EQ(AmbienceRules::for_state(ending), AmbienceRules::for_state(last));
}

}  // namespace quennor
