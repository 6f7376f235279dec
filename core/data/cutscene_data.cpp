/*
 * Builds cutscene records from JSON, from the cutscene down through its panels to their lines, and
 * picks the lines of a panel that a run may show. The builders don't report a wrong shape, apart
 * from an unknown motion, so they count on a document that was checked before.
 */
#include "core/data/cutscene_data.h"

#include <algorithm>
#include <array>

#include "platform/log.h"

namespace quennor {

namespace {

// In the order of the Motion enum, because motion_from casts the index: "zoom" is at 1, which is
// ZOOM. A new motion needs the same place in both.
constexpr std::array<const char*, 5> MOTION_NAMES = {"pan", "zoom", "fade", "ink", "shimmer"};

CutscenePanelData::Motion motion_from(const std::string& name) {
    for (std::size_t i = 0; i < MOTION_NAMES.size(); ++i) {
        if (name == MOTION_NAMES[i]) {
            return static_cast<CutscenePanelData::Motion>(i);
        }
    }
    log::error("CutscenePanelData", "unknown motion " + name);
    return CutscenePanelData::Motion::FADE;
}

}  // namespace

CutsceneLineData CutsceneLineData::from_dict(const Json& data) {
    CutsceneLineData line;
    line.text = json::string_or(data, "text");
    line.story_event = json::string_or(data, "story_event");
    return line;
}

CutscenePanelData CutscenePanelData::from_dict(const Json& data) {
    CutscenePanelData panel;
    panel.art_id = json::string_or(data, "art_id");
    panel.art_note = json::string_or(data, "art_note");
    // A panel without a motion gets "fade", which is found in the list, so nothing is logged.
    panel.motion = motion_from(json::string_or(data, "motion", "fade"));
    panel.duration = json::number_or(data, "duration", 6.0);
    panel.ambience = json::string_or(data, "ambience");
    if (data.is_object() && data.contains("lines") && data["lines"].is_array()) {
        for (const auto& line : data["lines"]) {
            panel.lines.push_back(CutsceneLineData::from_dict(line));
        }
    }
    return panel;
}

CutsceneData CutsceneData::from_dict(const Json& data) {
    CutsceneData cutscene;
    cutscene.id = json::string_or(data, "id");
    cutscene.title = json::string_or(data, "title");
    cutscene.ambience = json::string_or(data, "ambience");
    if (data.is_object() && data.contains("panels") && data["panels"].is_array()) {
        for (const auto& panel : data["panels"]) {
            cutscene.panels.push_back(CutscenePanelData::from_dict(panel));
        }
    }
    return cutscene;
}

std::vector<std::string> CutsceneData::panel_lines(int index, const std::vector<std::string>& events) const {
    std::vector<std::string> texts;
    // With 3 panels, 0 to 2 are valid; -1 and 3 both give an empty list.
    if (index < 0 || static_cast<std::size_t>(index) >= panels.size()) {
        return texts;
    }
    for (const auto& line : panels[static_cast<std::size_t>(index)].lines) {
        // Lines keep their file order, whatever the order of the events.
        if (line.story_event.empty() || std::find(events.begin(), events.end(), line.story_event) != events.end()) {
            texts.push_back(line.text);
        }
    }
    return texts;
}

}  // namespace quennor
