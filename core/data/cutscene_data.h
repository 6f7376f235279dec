#pragma once
// A cutscene: panels of a picture, a motion, a duration, an optional ambience and text lines, some of which
// show only in a run that recorded a given story event. Built once from a validated file; read-only after.

#include <string>
#include <vector>

#include "platform/json.h"

namespace quennor {

class CutsceneLineData {
public:
    std::string text;
    std::string story_event;  // empty: the line always shows

    [[nodiscard]] static CutsceneLineData from_dict(const Json& data);
};

class CutscenePanelData {
public:
    enum class Motion { PAN, ZOOM, FADE, INK, SHIMMER };

    std::string art_id;
    std::string art_note;
    Motion motion = Motion::FADE;
    double duration = 6.0;
    std::string ambience;
    std::vector<CutsceneLineData> lines;

    [[nodiscard]] static CutscenePanelData from_dict(const Json& data);
};

class CutsceneData {
public:
    std::string id;
    std::string title;
    std::string ambience;
    std::vector<CutscenePanelData> panels;

    [[nodiscard]] static CutsceneData from_dict(const Json& data);

    // The texts of one panel that show in a run with these recorded events; empty outside the panels.
    [[nodiscard]] std::vector<std::string> panel_lines(int index, const std::vector<std::string>& events) const;
};

}  // namespace quennor
