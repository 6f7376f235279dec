/*
 * Keeps a keyed set of stat plaques in a grid and the sentence each one's tooltip shows. A key
 * must go through add_stat before show_stat or show_meter can use it; until then those calls log
 * an error and change nothing. The grid holds the plaques, while the map keeps plain pointers to
 * them beside their captions, icons and words.
 */
#include "scenes/common/hud.h"

#include "core/run_state.h"
#include "engine/grid_container.h"
#include "engine/label.h"
#include "engine/text_case.h"
#include "platform/format.h"
#include "platform/log.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/stat_plaque.h"
#include "scenes/common/tooltip.h"

namespace quennor {

using engine::Side;

namespace {

constexpr std::string_view HUD_OWNER = "hud";

}  // namespace

Hud::Hud(int columns, bool blotter) : PaperPanel(Kind::BLOTTER), _columns(columns), _blotter(blotter) {
    set_name("Hud");
    int gap = blotter ? static_cast<int>(kit::spacing("space-2")) : ROW_GAP;
    if (!blotter) {
        // The panel kind is the same either way; a bare HUD just covers its panel style with an
        // empty one.
        add_theme_stylebox_override("panel", std::make_shared<engine::StyleBoxEmpty>());
    }
    _grid = make_child<engine::GridContainer>(columns <= 0 ? 1 : std::max(columns, 1), "Grid");
    _grid->add_theme_constant_override("h_separation", gap);
    _grid->add_theme_constant_override("v_separation", gap);
}

// Splits at underscores and skips empty words, so "max_sanity" becomes "Max" + "Sanity" +
// "Plaque", and a leading, doubled or trailing underscore adds nothing.
std::string Hud::plaque_name(std::string_view key) {
    std::string name;
    std::size_t from = 0;
    while (from <= key.size()) {
        std::size_t cut = key.find('_', from);
        std::string_view word = key.substr(from, cut == std::string_view::npos ? key.size() - from : cut - from);
        if (!word.empty()) {
            // Only the word's first letter (one UTF-8 sequence) changes case.
            std::size_t first = 1;
            // Bytes of the form 10xxxxxx continue a UTF-8 character, so a multi-byte first letter
            // is passed to to_upper whole.
            while (first < word.size() && (static_cast<unsigned char>(word[first]) & 0xC0) == 0x80) {
                ++first;
            }
            name += engine::text_case::to_upper(word.substr(0, first));
            name += word.substr(first);
        }
        if (cut == std::string_view::npos) {
            break;
        }
        from = cut + 1;
    }
    return name + "Plaque";
}

// The width each plaque is held to. A blotter's side margins come out of the HUD's limit: 300 with
// margins of 12 leaves 276. Zero or less is passed on as 0.
float Hud::plaque_limit() const {
    if (_limit <= 0.0f) {
        return 0.0f;
    }
    if (!_blotter) {
        return _limit;
    }
    return _limit - style()->content_margin(Side::LEFT) - style()->content_margin(Side::RIGHT);
}

// A key added twice logs an error and returns the first plaque, with its caption, icon and low
// setting unchanged.
StatPlaque* Hud::add_stat(const std::string& key, const std::string& caption, const std::string& icon,
                          bool can_be_low) {
    if (_stats.contains(key)) {
        log::error(HUD_OWNER, format("stat %s is there already", key));
        return _stats.find(key)->second.plaque;
    }
    auto made = std::make_unique<StatPlaque>();
    made->can_be_low = can_be_low;
    made->limit_width(plaque_limit());
    made->set_name(plaque_name(key));
    made->set_h_size_flags(engine::size_flags::FILL);
    StatPlaque* plaque = _grid->add(std::move(made));
    _stats[key] = Stat{plaque, caption, icon, "", 0};
    // One row means the column count has to grow with each new plaque.
    if (_columns <= 0) {
        _grid->set_columns(static_cast<int>(_stats.size()));
    }
    // The builder looks the words up by key when it runs, so the tooltip gives what show_stat
    // stored last. The key is captured by copy because the builder outlives this call.
    Tooltip::attach(*plaque, Tooltip::Builder(
                                 [this, key] { return std::unique_ptr<engine::Control>(Tooltip::words(words(key))); }));
    return plaque;
}

const Hud::Stat* Hud::find(std::string_view key) const {
    auto found = _stats.find(key);
    if (found == _stats.end()) {
        log::error(HUD_OWNER, format("no stat %s", key));
        return nullptr;
    }
    return &found->second;
}

// Words given by the caller win. Otherwise a maximum of 0 or more gives "Sanity 7/12", and a
// negative one means there is no maximum and gives "Sanity 7". The lookup is done here because
// find returns a const entry and this one is written to.
void Hud::show_stat(const std::string& key, int value, int maximum, bool low, const std::string& words) {
    auto found = _stats.find(key);
    if (found == _stats.end()) {
        log::error(HUD_OWNER, format("no stat %s", key));
        return;
    }
    Stat& stat = found->second;
    stat.plaque->show_stat(value, maximum, stat.caption, stat.icon, low);
    stat.value = value;
    if (!words.empty()) {
        stat.words = words;
    } else if (maximum >= 0) {
        stat.words = format("%s %d/%d", stat.caption, value, maximum);
    } else {
        stat.words = format("%s %d", stat.caption, value);
    }
}

// The limit is kept as well as applied, so plaques added later get it too.
void Hud::limit_width(float width) {
    _limit = width;
    for (auto& [key, stat] : _stats) {
        stat.plaque->limit_width(plaque_limit());
    }
}

void Hud::show_meter(const std::string& key, const RunState& run) {
    if (const Stat* stat = find(key)) {
        stat->plaque->show_track(run.madness_threshold_percents(), run.madness_cards());
    }
}

StatPlaque* Hud::plaque(std::string_view key) const {
    const Stat* stat = find(key);
    return stat ? stat->plaque : nullptr;
}

// Unlike plaque, this and has_stat stay silent about an unknown key; here the answer is an empty
// string.
std::string Hud::words(std::string_view key) const {
    auto found = _stats.find(key);
    return found == _stats.end() ? std::string() : found->second.words;
}

bool Hud::has_stat(std::string_view key) const {
    return _stats.contains(key);
}

}  // namespace quennor
