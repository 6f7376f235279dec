/*
 * Turns an expedition's state into short display phrases, reading ExpeditionState afresh on each
 * call and keeping nothing, with a fallback where the act's record is missing.
 */
#include "scenes/expedition/expedition_words.h"

#include <algorithm>

#include "core/expedition/expedition_act.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_state.h"
#include "core/expedition/placeholder_text.h"
#include "scenes/shell/archive_screen.h"

namespace quennor {

std::string MapScreen::act_of_total(const ExpeditionState& state) {
    const ExpeditionAct* record = state.act_data();
    std::string words = record && !record->act.empty() ? record->act : "Act " + ArchiveScreen::roman(state.act + 1);
    int total = state.act_total();
    if (total <= 1) {
        return words;
    }
    return words + " of " + ArchiveScreen::roman(total);
}

int MapScreen::row_of(const ExpeditionState& state) {
    const ExpeditionNode* station = state.current();
    if (!station) {
        return 1;
    }
    int row = station->row + 1;
    // Stored rows count from 0, so row 2 reads as 3. Once that station is done or the map is
    // showing, it reads 4, and the cap below stops it passing the last row.
    if (state.node_done || state.at_map) {
        ++row;
    }
    return std::min(row, state.map.row_count());
}

std::string BetweenActsPage::title_for(const ExpeditionState& state) {
    if (!state.expedition) {
        return {};
    }
    const ExpeditionAct* record = state.act_data();
    return placeholder_text::filled(state.expedition->between_acts.title, "{act}", record ? record->act : "");
}

}  // namespace quennor
