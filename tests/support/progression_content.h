#pragma once
// The fixture story (see story_content.h) with achievements and tips of a test's own, loaded through the
// real loaders and validators, and a balance whose maximum sanity is 30. Achievements are the objects of an
// "achievements" array (their story is "fixture"); tips are entries of the one section "investigating".

#include <string>

#include "core/data/game_data.h"
#include "core/data/story_data.h"
#include "core/story/story_runner.h"
#include "tests/support/story_content.h"
#include "tests/support/temp_dir.h"

namespace quennor::testing {

// Plays the first listed action, ending a fight's turn only when nothing else is listed, until the run is
// finished or over (at most 2000 actions); a refused action is a test failure.
void play_to_end(StoryRunner& runner);

class ProgressionContent {
public:
    // Each a JSON array text.
    ProgressionContent(const std::string& achievements, const std::string& tips);

    [[nodiscard]] const GameData& data() const { return _data; }
    [[nodiscard]] const StoryData& story() const { return _content.story(); }

private:
    StoryContent _content;
    TempDir _dir;
    GameData _data;
};

}  // namespace quennor::testing
