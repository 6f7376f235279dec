#pragma once
// The strip of stat plaques a screen shows for the run: a grid of plaques registered by key ("health",
// "sanity"), each explaining itself in a tooltip ("Sanity 7/12"), on a blotter panel or bare.

#include <map>
#include <string>
#include <string_view>

#include "scenes/common/paper_panel.h"

namespace quennor::engine {
class GridContainer;
}

namespace quennor {

class RunState;
class StatPlaque;

class Hud : public PaperPanel {
public:
    // The gap of a HUD without its blotter, in pixels.
    static constexpr int ROW_GAP = 10;

    // columns 0 or fewer: one row, as many columns as plaques.
    explicit Hud(int columns = 0, bool blotter = true);

    StatPlaque* add_stat(const std::string& key, const std::string& caption, const std::string& icon,
                         bool can_be_low = false);
    void show_stat(const std::string& key, int value, int maximum = -1, bool low = false,
                   const std::string& words = "");
    void limit_width(float width);
    void show_meter(const std::string& key, const RunState& run);

    // Null (with an error line) for a key never added.
    [[nodiscard]] StatPlaque* plaque(std::string_view key) const;
    [[nodiscard]] std::string words(std::string_view key) const;
    [[nodiscard]] bool has_stat(std::string_view key) const;
    [[nodiscard]] engine::GridContainer* grid() const { return _grid; }
    [[nodiscard]] bool is_blotter() const { return _blotter; }
    // The plaque name of a key: "health" gives "HealthPlaque", "max_sanity" "MaxSanityPlaque".
    [[nodiscard]] static std::string plaque_name(std::string_view key);

private:
    struct Stat {
        StatPlaque* plaque = nullptr;
        std::string caption;
        std::string icon;
        std::string words;
        int value = 0;
    };
    [[nodiscard]] float plaque_limit() const;
    [[nodiscard]] const Stat* find(std::string_view key) const;

    engine::GridContainer* _grid = nullptr;
    std::map<std::string, Stat, std::less<>> _stats;
    int _columns;
    bool _blotter;
    float _limit = 0.0f;
};

}  // namespace quennor
