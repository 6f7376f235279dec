#pragma once
// A small story over the run test content: the investigator "tester" (four strikes, two guards and two
// bright cards that have a grey variant), and a story of two seasons: "first" with the plain "yard" and
// the "cellar" whose horror is fought against an imp, decaying one card at its end, then "last" with the
// "tower", whose horror is endured for one turn. Endings: "curious" for curiosity 1 and more, else "plain".

#include <memory>
#include <string>

#include "core/data/game_data.h"
#include "core/data/story_data.h"
#include "tests/support/run_content.h"
#include "tests/support/temp_dir.h"

namespace quennor::testing {

class StoryContent {
public:
    StoryContent();

    [[nodiscard]] const GameData& data() const { return _data; }
    [[nodiscard]] const StoryData& story() const { return _story; }
    [[nodiscard]] const RunContent& run_content() const { return _content; }

private:
    RunContent _content;
    TempDir _dir;
    GameData _data;
    StoryData _story;
};

}  // namespace quennor::testing
