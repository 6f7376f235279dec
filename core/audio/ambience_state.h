#pragma once
// What is on screen as far as the background bed is concerned: the kind of screen, and the records that
// choose its bed. Filled in by whoever builds it; the audio player keeps it and asks the rules for the id.

#include <memory>

namespace quennor {

class AudioData;
class CutsceneData;
class LocationDeckData;
class LocationHorrorData;
class StorySeasonData;

struct AmbienceState {
    enum class Screen { START, JOURNAL, INVESTIGATION, COMBAT, REST, CUTSCENE, ENDING };

    Screen screen = Screen::START;
    // The audio configuration (the four default beds); null: none.
    std::shared_ptr<const AudioData> audio;
    // The location being investigated.
    std::shared_ptr<const LocationDeckData> deck;
    // The story's current season; owned by the story content.
    const StorySeasonData* season = nullptr;
    // The horror card being fought.
    std::shared_ptr<const LocationHorrorData> horror;
    // The cutscene shown or just ended; owned by the cutscene content.
    const CutsceneData* cutscene = nullptr;
    int panel = 0;
    // For a cutscene: the screen state under it.
    std::shared_ptr<AmbienceState> underneath;
};

}  // namespace quennor
