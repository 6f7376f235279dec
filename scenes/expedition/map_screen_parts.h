#pragma once
// The map screen's pieces, kept apart from its declaration: the top bar, the sheet's frame, drawing,
// layers, holders and views, and the scroll state.

#include <memory>
#include <optional>
#include <vector>

#include "engine/vec2.h"
#include "scenes/expedition/expedition_screens.h"
#include "scenes/expedition/map_views.h"
#include "scenes/expedition/sheet_scroll.h"
#include "scenes/expedition/survey_layer.h"
#include "scenes/expedition/survey_terrain.h"
#include "scenes/expedition/survey_tokens.h"

namespace quennor {

class CaptionButton;
class Hud;
class InkSeal;
class StatPlaque;

namespace engine {
class Label;
class Texture;
class Tween;
}  // namespace engine

struct MapScreen::Parts {
    std::shared_ptr<const GameData> data;
    bool map_shown_connected = false;
    bool pointer_last = false;
    // Set once the constructor has made every piece: placement waits for it.
    bool built = false;

    // The top bar.
    CaptionButton* title = nullptr;
    InkSeal* title_seal = nullptr;
    engine::Label* heading = nullptr;
    engine::Label* subtitle = nullptr;
    CaptionButton* journal = nullptr;
    Hud* hud = nullptr;
    StatPlaque* deck = nullptr;

    // The sheet.
    engine::Control* lift = nullptr;
    engine::Control* frame = nullptr;
    engine::Control* drawing = nullptr;
    std::unique_ptr<SurveyTerrain> terrain_owner;
    SurveyTerrain* terrain = nullptr;
    engine::Control* discs = nullptr;
    engine::Control* stations = nullptr;
    engine::Control* fade_left = nullptr;
    engine::Control* fade_right = nullptr;
    engine::Control* neat_line = nullptr;
    CaptionButton* back_ticket = nullptr;
    CaptionButton* ahead_ticket = nullptr;
    SurveyRuler* ruler = nullptr;
    std::shared_ptr<engine::Texture> fade_picture;

    SurveyLayer* wash_layer = nullptr;
    SurveyLayer* graphite_layer = nullptr;
    SurveyLayer* ink_layer = nullptr;
    // The holders while they are in no layer; in a layer, the layer's canvas owns them.
    std::unique_ptr<engine::Control> graphite_routes;
    std::unique_ptr<engine::Control> graphite_marks;
    std::unique_ptr<engine::Control> ink_routes;
    std::unique_ptr<engine::Control> ink_marks;
    engine::Control* holder_graphite_routes = nullptr;
    engine::Control* holder_graphite_marks = nullptr;
    engine::Control* holder_ink_routes = nullptr;
    engine::Control* holder_ink_marks = nullptr;

    std::vector<MapNodeView*> views;
    std::vector<StationMark*> marks;
    std::vector<MapPath*> routes;
    std::vector<engine::Vec2> centres;
    SheetScroll scroll;
    DragTracker drag;
    std::optional<engine::Vec2> laid_out_frame;
    std::optional<double> laid_out_scale;
    std::shared_ptr<engine::Tween> glide;
    double glide_target = 0.0;
};

}  // namespace quennor
