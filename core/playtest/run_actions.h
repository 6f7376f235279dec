#pragma once
// The one door by which every player action enters the game. Only the list of action kinds stands here so
// far.

#include <array>
#include <string_view>

namespace quennor {

class RunActions {
public:
    // Every action kind, in protocol order.
    static constexpr std::array<std::string_view, 20> KINDS = {
        "scene_act",     "scene_pocket",   "scene_use_now",    "scene_use_pocket", "scene_leave",
        "fight_play",    "fight_end_turn", "fight_use_pocket", "reward_take",      "reward_skip",
        "reward_steady", "rest",           "map_choose",       "shop_buy_card",    "shop_buy_pocket",
        "shop_remove",   "shop_leave",     "act_next",         "advance",          "escape"};
};

}  // namespace quennor
