// The map screen's survey sheet: stations and routes placed on the drawing, the terrain's inputs, the
// off-screen layers, and the sideways scroll by wheel, drag, keys, tickets and focus.

#include <algorithm>
#include <cmath>
#include <map>

#include "core/data/enemy_data.h"
#include "core/data/enemy_database.h"
#include "core/data/game_data.h"
#include "core/expedition/expedition_content.h"
#include "core/expedition/expedition_state.h"
#include "core/story/story_runner.h"
#include "engine/input_event.h"
#include "engine/scene_tree.h"
#include "engine/tween.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/caption_button.h"
#include "scenes/expedition/map_screen_parts.h"

namespace quennor {

using engine::Rect2;
using engine::Vec2;

namespace {

double number(std::string_view path) { return survey_tokens::number(path); }

// Rounds to one decimal place: 3.27 becomes 3.3 and -3.27 becomes -3.3.
float snapped(double value) { return static_cast<float>(std::round(value * 10.0) / 10.0); }

// Makes the item the last child of the holder. Coming from another parent, it changes owner in one
// step: remove_child gives up the pointer and add_child takes it. An item with no parent stays
// where it is, as there is nobody here to take ownership from.
void move_to_end(engine::Control* item, engine::Control* holder) {
    if (item->parent() == holder) {
        holder->move_child(item, holder->child_count() - 1);
    } else if (item->parent() != nullptr) {
        holder->add_child(item->parent()->remove_child(item));
    } else {
        return;
    }
}

}  // namespace

// Throws away the stations, marks and routes and makes new ones from the runner's expedition.
// Nothing gets a place here; lay_out does that later. Without an expedition the sheet ends up with
// fresh layers and empty lists.
void MapScreen::build_sheet() {
    Parts& p = *_parts;
    for (MapNodeView* view : p.views) {
        view->free_later();
    }
    for (StationMark* mark : p.marks) {
        mark->free_later();
    }
    for (MapPath* route : p.routes) {
        route->free_later();
    }
    p.views.clear();
    p.marks.clear();
    p.routes.clear();
    p.centres.clear();
    // Forgetting the last frame and scale forces the next lay_out through. With an unchanged
    // window it would otherwise return early and leave the new stations unplaced.
    p.laid_out_frame.reset();
    p.laid_out_scale.reset();
    // Has to come before the loops below, which add routes and marks to the holders set up here.
    make_layers();
    const ExpeditionState* state = runner ? runner->expedition() : nullptr;
    if (!state) {
        return;
    }
    const ExpeditionBoss* boss = p.data ? ExpeditionContent::find_boss(*p.data, state->region, state->boss) : nullptr;
    for (const ExpeditionNode& node : state->map.nodes) {
        // One route for each link, named by node indexes. Routes start out in the graphite holder
        // whatever their state; sort_into_layers moves them later.
        for (int next : node.next) {
            p.routes.push_back(p.holder_graphite_routes->add(std::make_unique<MapPath>(node.index, next)));
        }
    }
    double pitch = number("scroll/row_pitch");
    for (const ExpeditionNode& node : state->map.nodes) {
        // Views and marks are pushed in node order, and lay_out pairs views[i], marks[i] and
        // centres[i]. A node's index therefore has to equal its position in the map's node list.
        auto* view = p.stations->add(std::make_unique<MapNodeView>(node.index, node.kind));
        if (node.kind == "boss" && boss != nullptr) {
            std::string name;
            if (!boss->enemies.empty() && p.data && p.data->enemies) {
                // A key outside the list picks the nearest end: with three enemies, 5 reads entry
                // 2 and -1 reads entry 0. The emptiness check above matters, because clamp needs
                // an upper bound of at least 0.
                int key = std::clamp(boss->key, 0, static_cast<int>(boss->enemies.size()) - 1);
                if (const EnemyData* enemy = p.data->enemies->get_enemy(boss->enemies[static_cast<std::size_t>(key)])) {
                    name = enemy->name;
                }
            }
            view->set_boss(boss->station_place, name, MapNodeView::boss_icon(boss->station_icon));
        }
        // The handlers outlive this loop, so they capture a copy of the index and not the node
        // reference.
        int index = node.index;
        view->pressed.connect(*this, [this, index] { station_pressed(index); });
        // The offset runs against the pointer: a drag of 12 to the right lowers it by 12, and the
        // drawing moves right with the hand. No glide here, or the sheet would lag behind the
        // drag.
        view->drag_moved.connect(*this, [this](double moved) { scroll_by(-moved, false); });
        view->wheel_turned.connect(*this, [this, pitch](int direction) { scroll_by(direction * pitch, true); });
        // Focus scrolls the sheet unless the pointer was used last. Otherwise pressing a
        // half-hidden station could shift the sheet under the press.
        view->focus_entered.connect(*this, [this, index] {
            if (!_parts->pointer_last) {
                scroll_into_view(index, true);
            }
        });
        view->gui_input_received.connect(*this, [this](engine::InputEvent& event) {
            if (event.type() == engine::InputEvent::Type::KEY) {
                _parts->pointer_last = false;
            }
        });
        p.views.push_back(view);
        // The mark takes its place and look from the view, so it is made after it. Like the
        // routes, it begins in graphite.
        p.marks.push_back(p.holder_graphite_marks->add(std::make_unique<StationMark>(view)));
    }
}

// Replaces the three layers but keeps the terrain and the four holders, so routes and marks
// already in the holders survive the change. A null wash layer means a first call, when the
// holders are still in their spare pointers.
void MapScreen::make_layers() {
    Parts& p = *_parts;
    SurveyTerrain& terrain = *p.terrain;
    // The old layers give back what they hold before they go.
    if (p.wash_layer != nullptr) {
        terrain.release(terrain.wash_layer());
        terrain.release(terrain.pencil_layer());
        // Moves a holder out of its canvas and back into its spare pointer, which owns it until
        // put hands it on. remove_child returns a plain node, hence the cast; what comes out is
        // the same control that went in.
        auto take = [](engine::Control*& holder, std::unique_ptr<engine::Control>& spare) {
            if (holder != nullptr && holder->parent() != nullptr) {
                std::unique_ptr<engine::Node> node = holder->parent()->remove_child(holder);
                spare.reset(static_cast<engine::Control*>(node.release()));
            }
            holder = nullptr;
        };
        take(p.holder_graphite_routes, p.graphite_routes);
        take(p.holder_graphite_marks, p.graphite_marks);
        take(p.holder_ink_routes, p.ink_routes);
        take(p.holder_ink_marks, p.ink_marks);
        // Freed after the holders have been taken out, since a canvas owns its children and would
        // take them along.
        for (SurveyLayer* layer : {p.wash_layer, p.graphite_layer, p.ink_layer}) {
            layer->free_later();
        }
    }
    std::int64_t seed = sheet_seed();
    p.wash_layer = p.drawing->add(std::make_unique<SurveyLayer>(SurveyLayer::INK, seed));
    p.wash_layer->set_name("WashLayer");
    p.graphite_layer = p.drawing->add(std::make_unique<SurveyLayer>(SurveyLayer::GRAPHITE, seed));
    p.ink_layer = p.drawing->add(std::make_unique<SurveyLayer>(SurveyLayer::INK, seed));
    terrain.attach(terrain.wash_layer(), *p.wash_layer->canvas());
    terrain.attach(terrain.pencil_layer(), *p.graphite_layer->canvas());
    // The canvas becomes the owner, and the raw pointer remains as the way to reach the holder.
    // The spare stays empty until the next take.
    auto put = [](std::unique_ptr<engine::Control>& spare, engine::Control*& holder, engine::Control& canvas) {
        holder = canvas.add(std::move(spare));
    };
    // In both canvases the routes go in before the marks, which puts the marks later in child
    // order.
    put(p.graphite_routes, p.holder_graphite_routes, *p.graphite_layer->canvas());
    put(p.graphite_marks, p.holder_graphite_marks, *p.graphite_layer->canvas());
    put(p.ink_routes, p.holder_ink_routes, *p.ink_layer->canvas());
    put(p.ink_marks, p.holder_ink_marks, *p.ink_layer->canvas());
    // In the drawing: terrain, wash layer, discs, graphite layer, ink layer, stations.
    int at = p.terrain->index_in_parent();
    // Places are counted up from the terrain, one piece at a time: with the terrain at 0, the wash
    // layer goes to 1 and the stations end at 5.
    p.drawing->move_child(p.wash_layer, at + 1);
    p.drawing->move_child(p.discs, at + 2);
    p.drawing->move_child(p.graphite_layer, at + 3);
    p.drawing->move_child(p.ink_layer, at + 4);
    p.drawing->move_child(p.stations, at + 5);
}

// Works out the geometry of the whole sheet in the drawing's coordinates. The steps depend on each
// other: centres first, then rings and label room, then routes that stop short of the rings, then
// the terrain, which takes all of these as input. The pass ends by setting the scroll position.
void MapScreen::lay_out() {
    Parts& p = *_parts;
    const ExpeditionState* state = runner ? runner->expedition() : nullptr;
    Vec2 frame = p.frame->size();
    if (!state || p.views.empty() || frame.x <= 0.0f || frame.y <= 0.0f) {
        return;
    }
    double scale = SurveyLayer::content_scale(this);
    // Besides saving work, this early return keeps the player's scroll position, because a full
    // pass ends by scrolling back to the current station.
    if (p.laid_out_frame == frame && p.laid_out_scale == scale) {
        return;
    }
    p.laid_out_frame = frame;
    p.laid_out_scale = scale;

    int rows = state->map.row_count();
    // Counts the columns before the boss, who stands apart by the boss gap instead of a full
    // pitch. Six rows give five columns; a map of one row still gets one.
    int columns = std::max(rows - 1, 1);
    double pitch = number("scroll/row_pitch");
    double left = number("station/placement/left");
    double jitter = number("station/placement/jitter");
    double radius = number("station/radius");
    // The least distance between two centres that keeps the clearance between rings: radius 20 and
    // clearance 6 give 46.
    double apart = 2.0 * radius + number("station/placement/clearance");
    double boss_x = left + (columns - 1) * pitch + number("scroll/boss_gap");
    // A short map is widened to the frame, so the drawing covers it from edge to edge.
    double content_width = std::max<double>(frame.x, boss_x + number("scroll/end_margin"));
    Vec2 content{static_cast<float>(content_width), frame.y};
    p.drawing->set_size(content);
    p.drawing->set_position({0, 0});
    p.terrain->set_size(content);
    p.scroll.resize(frame.x, content_width);

    // A new sketch from the seed on each pass makes a resize start the draws over and not carry on
    // from the last ones. The order of the sketch calls below therefore affects how the sheet
    // looks.
    SurveySketch sketch(sheet_seed());

    // Station centres.
    double reach_x = std::clamp((pitch - apart) / 2.0 - 0.5, 0.0, jitter);
    double drop = radius + number("label/top_gap") + number("label/line") + 8.0;
    double band_top = number("station/placement/top");
    // Keeps stations, their labels and the jitter above the cartouche. In a very low frame the
    // band shrinks to zero height at its top and does not turn over.
    double band_bottom = std::max(SurveyTerrain::cartouche_box(content).position.y - drop - jitter, band_top);
    double middle = (band_top + band_bottom) / 2.0;
    std::map<int, std::vector<int>> by_row;
    for (const ExpeditionNode& node : state->map.nodes) {
        by_row[node.row].push_back(node.index);
    }
    std::size_t count = state->map.nodes.size();
    p.centres.assign(count, Vec2{});
    std::vector<double> steps(count, 0.0);
    std::vector<int> row_sizes(count, 1);
    for (const auto& [row, members] : by_row) {
        int n = static_cast<int>(members.size());
        // Three stations in a band 200 high with a wished step of 120 get min(120, 100) = 100. A
        // lone station gets 0, which also avoids dividing by zero.
        double step = n > 1 ? std::min(number("station/placement/row_step"), (band_bottom - band_top) / (n - 1)) : 0.0;
        for (int slot = 0; slot < n; ++slot) {
            auto index = static_cast<std::size_t>(members[static_cast<std::size_t>(slot)]);
            // A negative index has become a huge unsigned number by now, so this one test catches
            // both ends.
            if (index >= count) {
                continue;
            }
            steps[index] = step;
            row_sizes[index] = n;
            if (state->map.nodes[index].kind == "boss") {
                p.centres[index] = {static_cast<float>(boss_x), content.y / 2.0f};
            } else {
                // Slots spread evenly about the middle: four stations sit at -1.5, -0.5, 0.5 and
                // 1.5 steps.
                p.centres[index] = {static_cast<float>(left + row * pitch),
                                    static_cast<float>(middle + (slot - (n - 1) / 2.0) * step)};
            }
        }
    }
    // A value equal to count stands for "no boss found" and is tested again before the terrain is
    // built.
    std::size_t boss_index = count;
    for (std::size_t i = 0; i < count; ++i) {
        if (state->map.nodes[i].kind == "boss") {
            boss_index = i;
            continue;
        }
        // Like the sideways reach, but measured against the row's own step. A station alone in its
        // row has no neighbour above or below and may use the full jitter.
        double reach_y = row_sizes[i] > 1 ? std::clamp((steps[i] - apart) / 2.0 - 0.5, 0.0, jitter) : jitter;
        double dx = std::clamp(sketch.jitter(jitter), -reach_x, reach_x);
        double dy = std::clamp(sketch.jitter(jitter), -reach_y, reach_y);
        // Rounding can add up to 0.05 beyond the clamp, which the 0.5 taken off the reach absorbs.
        p.centres[i] += Vec2{snapped(dx), snapped(dy)};
    }

    // Rings, and the room kept for the labels.
    std::vector<float> radii;
    std::vector<Rect2> reserves;
    double overshoot = number("station/ring_overshoot");
    double wobble = number("station/ring_wobble");
    float inset = static_cast<float>(number("station/inner_ring_inset"));
    for (std::size_t i = 0; i < p.views.size() && i < count; ++i) {
        MapNodeView& view = *p.views[i];
        float r = view.radius();
        view.place_at(p.centres[i]);
        // The inner ring overshoots and wobbles less on weightier stations: 0.2 for the boss, 0.25
        // for an elite, 0.3 for the rest.
        double o = view.is_boss() ? 0.2 : view.kind() == "elite" ? 0.25 : 0.3;
        double w = view.is_boss() ? 0.02 : 0.03;
        auto ring = sketch.ring(view.ring_centre(), r, overshoot, wobble);
        auto inner = sketch.ring(view.ring_centre(), r - inset, o, w);
        p.marks[i]->set_rings(std::move(ring), std::move(inner));
        radii.push_back(r);
        // The reserve comes in the view's own coordinates and is shifted into the drawing's, so
        // place_at must have run first.
        Rect2 reserve = view.label_reserve();
        reserves.emplace_back(reserve.position + view.position(), reserve.size);
    }

    // Routes.
    std::vector<SurveySketch::Points> route_points;
    double gap = number("station/route_gap");
    double bend = number("route/bend");
    for (MapPath* route : p.routes) {
        auto from = static_cast<std::size_t>(route->from_index());
        auto to = static_cast<std::size_t>(route->to_index());
        // A route with an unknown end gets no points, but still adds an empty entry so that
        // route_points stays in step with the routes.
        if (from >= radii.size() || to >= radii.size()) {
            route->set_points({});
            route_points.emplace_back();
            continue;
        }
        Vec2 a = p.centres[from];
        Vec2 b = p.centres[to];
        Vec2 u = (b - a).normalized();
        // Both ends stop outside the rings: for centres 100 apart, radii of 20 and a gap of 4, the
        // line runs from 24 to 76.
        Vec2 start = a + u * static_cast<float>(radii[from] + gap);
        Vec2 end = b - u * static_cast<float>(radii[to] + gap);
        double curve_bend = sketch.jitter(bend);
        auto points = sketch.curve(start, end, curve_bend);
        route->set_points(points);
        route_points.push_back(std::move(points));
    }

    // The brook between the two middle columns.
    auto mean_x = [&](int row) {
        auto found = by_row.find(row);
        if (found == by_row.end() || found->second.empty()) {
            return 0.0;
        }
        double sum = 0.0;
        for (int index : found->second) {
            sum += p.centres[static_cast<std::size_t>(index)].x;
        }
        return sum / static_cast<double>(found->second.size());
    };
    // Picks the left one of the two columns: four columns give 1, so the brook runs between 1 and
    // 2. The clamps keep a single column at 0.
    int k = std::clamp((columns - 1) / 2, 0, std::max(columns - 2, 0));
    double a = mean_x(k);
    double b = mean_x(std::min(k + 1, columns - 1));
    // With one column both means are the same and b > a fails, so the brook is put 74 to its
    // right.
    double brook_x = b > a ? (a + b) / 2.0 : a + 74.0;

    std::optional<RegionLeg> made_leg;
    const RegionLeg* leg = state->leg();
    if (leg == nullptr && p.data) {
        if (const RegionData* region = ExpeditionContent::region_named(*p.data, state->region)) {
            // made_leg lives in this function so that the pointer stays good through the terrain's
            // build. If no region is found either, leg goes in as null.
            made_leg = SurveyTerrain::leg_of_region(*region);
            leg = &*made_leg;
        }
    }
    Vec2 boss = boss_index < count ? p.centres[boss_index] : Vec2{static_cast<float>(boss_x), content.y / 2.0f};
    p.terrain->build(sketch, content, p.centres, radii, reserves, route_points, boss, brook_x, leg);

    for (engine::Control* holder : {p.holder_graphite_routes, p.holder_graphite_marks, p.holder_ink_routes,
                                    p.holder_ink_marks, p.stations}) {
        holder->set_position({0, 0});
        holder->set_size(content);
    }
    for (MapPath* route : p.routes) {
        route->set_position({0, 0});
        route->set_size(content);
    }
    for (StationMark* mark : p.marks) {
        mark->restyle();
    }
    p.discs->set_size(content);
    p.discs->redraw();
    p.graphite_layer->set_content_size(content, scale);
    p.ink_layer->set_content_size(content, scale);
    Rect2 wash = p.terrain->wash_rect();
    p.wash_layer->set_position(wash.position);
    // The wash layer covers just the wash rectangle, so its content is shifted back by the same
    // amount. With the rectangle at (30, 50), the sheet's point (100, 80) falls on (70, 30) in the
    // layer.
    p.terrain->wash_layer()->set_position(-wash.position);
    p.terrain->wash_layer()->set_size(content);
    p.wash_layer->set_content_size(wash.size, scale);

    const ExpeditionNode* current = state->current();
    double x = current && static_cast<std::size_t>(current->index) < count ? p.centres[static_cast<std::size_t>(current->index)].x : 0.0;
    scroll_to(p.scroll.opening_offset(x, number("scroll/open_at")), false);
}

// Moves marks and routes to the layer that fits their state; the boss goes to ink whatever its
// state. Since each item moves to the end in list order, the children of a holder end up in that
// order too.
void MapScreen::sort_into_layers() {
    Parts& p = *_parts;
    if (p.ink_layer == nullptr) {
        return;
    }
    for (StationMark* mark : p.marks) {
        MapNodeView* view = mark->view();
        bool graphite = view && view->is_graphite() && !view->is_boss();
        move_to_end(mark, graphite ? p.holder_graphite_marks : p.holder_ink_marks);
        mark->restyle();
    }
    for (MapPath* route : p.routes) {
        move_to_end(route, route->is_graphite() ? p.holder_graphite_routes : p.holder_ink_routes);
    }
    // Both layers are redrawn, because an item that changes sides alters the one it leaves as well
    // as the one it joins.
    p.ink_layer->redraw();
    p.graphite_layer->redraw();
}

// ---- Scrolling ----

void MapScreen::scroll_by(double dx, bool glide) {
    Parts& p = *_parts;
    // A running glide is extended from its target, not from where the sheet is now. Two quick
    // wheel steps of 90 from 0 thus lead to 180, even if the second comes halfway through the
    // first.
    double from = p.glide && p.glide->is_valid() ? p.glide_target : p.scroll.offset;
    scroll_to(from + dx, glide);
}

void MapScreen::scroll_to(double x, bool glide) {
    Parts& p = *_parts;
    double target = std::clamp(x, 0.0, p.scroll.max_offset());
    // The old glide must stop first, or two tweens would pull the offset in different directions.
    if (p.glide) {
        p.glide->kill();
        p.glide.reset();
    }
    // Without a glide the offset is still applied, even if it is unchanged, so the tickets and
    // listeners are brought up to date.
    if (!glide || AccentMaterial::reduced_motion || tree() == nullptr || std::abs(target - p.scroll.offset) < 1e-6) {
        apply_offset(target);
        return;
    }
    p.glide_target = target;
    p.glide = tree()->create_tween();
    p.glide->tween_method<double>([this](double value) { apply_offset(value); }, p.scroll.offset, target,
                                  number("scroll/glide_ms") / 1000.0, this)
        .set_transition(engine::Transition::QUAD)
        .set_ease(engine::Ease::OUT);
}

// Both jumps and glide steps end here, which keeps drawing, tickets and the scrolled signal in
// agreement. The position is read back from the scroll state, not taken from x.
void MapScreen::apply_offset(double x) {
    Parts& p = *_parts;
    p.scroll.scroll_to(x);
    p.drawing->set_position({static_cast<float>(-p.scroll.offset), 0.0f});
    p.back_ticket->set_visible(!p.scroll.at_start());
    p.ahead_ticket->set_visible(!p.scroll.at_end());
    scrolled.emit(p.scroll.offset);
}

void MapScreen::scroll_into_view(int index, bool glide) {
    Parts& p = *_parts;
    if (index < 0 || static_cast<std::size_t>(index) >= p.views.size() || static_cast<std::size_t>(index) >= p.centres.size()) {
        return;
    }
    MapNodeView& view = *p.views[static_cast<std::size_t>(index)];
    float fade = static_cast<float>(number("scroll/fade"));
    float left = view.position().x - static_cast<float>(p.scroll.offset);
    float right = left + view.size().x;
    // A station counts as in view when its whole box lies between the two fades. With offset 200
    // and fade 40, a view at x 230 has its left edge at 30 and makes the sheet scroll.
    if (left >= fade && right <= p.frame->size().x - fade) {
        return;
    }
    scroll_to(p.scroll.opening_offset(p.centres[static_cast<std::size_t>(index)].x, number("scroll/open_at")), glide);
}

void MapScreen::sheet_input(engine::InputEvent& event) {
    Parts& p = *_parts;
    if (int direction = engine::wheel_direction(event); direction != 0) {
        if (event.is_pressed()) {
            scroll_by(direction * number("scroll/row_pitch"), true);
        }
        // The release of a wheel step is accepted too, though it scrolls nothing, so it goes no
        // further.
        engine::Control::accept_event(event);
        return;
    }
    float change = p.drag.feed(*p.frame, event);
    if (change != 0.0f) {
        scroll_by(-change, false);
    }
}

}  // namespace quennor
