/*
 * Applies Pocket items by a fixed sequence in the base class: list the legal targets, check the
 * given one against the list, then apply. Each kind overrides the list and the apply step, and the
 * refusal queries read the same lists, so what is reported as usable and what is accepted agree. A
 * scene target is an int whose meaning depends on the kind: a row index, an index into the acting
 * Madness, or -1. Combat targets are card references. Apart from the base class's own checks,
 * state is read from and changed through the scene or combat passed in, as handlers keep none.
 */
#include "core/investigation/pocket_use_handler.h"

#include <algorithm>

#include "core/combat/combat.h"
#include "core/data/card_database.h"
#include "core/data/location_card_data.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/investigation/location_card_handler.h"
#include "core/run_state.h"

namespace quennor {

namespace {

// Strictly below: 4 of 6 passes, 6 of 6 does not, so an item is not spent on full Sanity.
bool below_max_sanity(const RunState& run) {
    return run.sanity() < run.max_sanity();
}

// Row indices of the cards that pass the test.
template <typename Test>
std::vector<int> row_indices(const InvestigationSceneState& scene, Test test) {
    // The results are positions in the row as it stands now, so they hold only until the row
    // changes.
    std::vector<int> indices;
    const auto row = scene.row();
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (test(*row[i])) {
            indices.push_back(static_cast<int>(i));
        }
    }
    return indices;
}

}  // namespace

// --- the base -----------------------------------------------------------------------------------------------

std::vector<int> PocketUseHandler::targets_in_scene(const InvestigationSceneState&) const {
    // An empty list means refused, so a kind that does not override this can't be used in a scene.
    return {};
}

std::vector<CardRef> PocketUseHandler::targets_in_combat(const Combat&) const {
    return {};
}

std::optional<InvestigationResult> PocketUseHandler::refusal_in_scene(const InvestigationSceneState& scene,
                                                                      int target_index) const {
    // The list is built anew on each call, so an index chosen earlier is judged against the scene
    // as it is now. With targets {0, 2}, index 1 is refused, and so is -1.
    const auto targets = targets_in_scene(scene);
    if (std::find(targets.begin(), targets.end(), target_index) != targets.end()) {
        return std::nullopt;
    }
    return no_target();
}

std::optional<InvestigationResult> PocketUseHandler::scene_refusal(const InvestigationSceneState& scene) const {
    if (!targets_in_scene(scene).empty()) {
        return std::nullopt;
    }
    return no_target();
}

InvestigationResult PocketUseHandler::use_in_scene(InvestigationSceneState& scene, const LocationItemData& item,
                                                   int target_index) const {
    if (auto refused = refusal_in_scene(scene, target_index)) {
        return *refused;
    }
    // The apply step returns nothing and success is reported right after it, so whatever should
    // stop a use has to be ruled out by targets_in_scene().
    apply_in_scene(scene, item, target_index);
    return InvestigationResult::success();
}

PlayResult PocketUseHandler::use_in_combat(Combat& combat, const LocationItemData& item, const CardRef& target) const {
    // Checked before the targets: a scene-only kind has an empty combat list by default and would
    // otherwise be refused for lack of a target instead of for the place.
    if (!usable_in_combat()) {
        return PlayResult::refused(PlayResult::Refusal::NOT_HERE, PlayResult::NOT_HERE_MESSAGE);
    }
    const auto targets = targets_in_combat(combat);
    // A null target passes only when the list itself holds a null entry.
    if (std::find(targets.begin(), targets.end(), target) == targets.end()) {
        return PlayResult::refused(PlayResult::Refusal::NO_TARGET, no_target_message());
    }
    apply_in_combat(combat, item, target);
    return PlayResult::success();
}

// Does nothing by default. A kind that lists targets without overriding the matching apply step
// would report success with no effect.
void PocketUseHandler::apply_in_scene(InvestigationSceneState&, const LocationItemData&, int) const {}

void PocketUseHandler::apply_in_combat(Combat&, const LocationItemData&, const CardRef&) const {}

InvestigationResult PocketUseHandler::no_target() const {
    return InvestigationResult::refused(InvestigationResult::Refusal::NO_TARGET, no_target_message());
}

// --- restoring Sanity ---------------------------------------------------------------------------------------

std::vector<int> RestoreSanityUseHandler::targets_in_scene(const InvestigationSceneState& scene) const {
    // {-1} is a list with one entry and lets the use through when the caller passes -1; the empty
    // list refuses it.
    return below_max_sanity(scene.run()) ? std::vector<int>{-1} : std::vector<int>{};
}

std::vector<CardRef> RestoreSanityUseHandler::targets_in_combat(const Combat& combat) const {
    // The braces build a list of one null reference, not an empty list; the difference decides
    // between allowed and refused.
    return below_max_sanity(combat.context().run()) ? std::vector<CardRef>{nullptr} : std::vector<CardRef>{};
}

void RestoreSanityUseHandler::apply_in_scene(InvestigationSceneState& scene, const LocationItemData& item, int) const {
    scene.run().gain_sanity(item.use_amount);
}

void RestoreSanityUseHandler::apply_in_combat(Combat& combat, const LocationItemData& item, const CardRef&) const {
    combat.context().run().gain_sanity(item.use_amount);
}

// --- lighting a Hidden card ---------------------------------------------------------------------------------

std::vector<int> RevealHiddenUseHandler::targets_in_scene(const InvestigationSceneState& scene) const {
    return row_indices(scene, [](const LocationCardData& card) { return card.type == LocationCardData::Type::HIDDEN; });
}

void RevealHiddenUseHandler::apply_in_scene(InvestigationSceneState& scene, const LocationItemData&,
                                            int target_index) const {
    scene.apply_reveal(target_index);
}

// --- driving a Horror off -----------------------------------------------------------------------------------

std::vector<int> EvadeHorrorUseHandler::targets_in_scene(const InvestigationSceneState& scene) const {
    // Summoned horrors too; endured ones and illusions never.
    return row_indices(scene, [](const LocationCardData& card) {
        // Tests the class of the card, not its type field. The cast gives null for other cards,
        // and a Horror with survive_turns of 3, for example, is left out.
        const auto* horror = dynamic_cast<const LocationHorrorData*>(&card);
        return horror && horror->survive_turns == 0;
    });
}

void EvadeHorrorUseHandler::apply_in_scene(InvestigationSceneState& scene, const LocationItemData&,
                                           int target_index) const {
    scene.apply_evade(target_index);
}

// --- silencing Madness --------------------------------------------------------------------------------------

std::vector<int> SilenceMadnessUseHandler::targets_in_scene(const InvestigationSceneState& scene) const {
    // These index the acting Madness list, not the row. Positions are kept when entries are
    // skipped: if only the second of two can be silenced, the result is {1}.
    std::vector<int> indices;
    const auto acting = scene.acting_madness();
    for (std::size_t i = 0; i < acting.size(); ++i) {
        if (scene.has_something_to_silence(acting[i])) {
            indices.push_back(static_cast<int>(i));
        }
    }
    return indices;
}

std::vector<CardRef> SilenceMadnessUseHandler::targets_in_combat(const Combat& combat) const {
    std::vector<CardRef> madness;
    const CardDatabase* db = combat.context().db();
    // Card types can't be read without the database, so the list stays empty and the use is
    // refused.
    if (!db) {
        return madness;
    }
    for (const auto& copy : combat.context().run().deck().get_pile(DeckState::Pile::HAND)) {
        // A copy whose data can't be found is passed over, not treated as an error.
        const auto data = copy->current_data(*db);
        if (data && data->card_type() == CardData::CardType::MADNESS) {
            madness.push_back(copy);
        }
    }
    return madness;
}

void SilenceMadnessUseHandler::apply_in_scene(InvestigationSceneState& scene, const LocationItemData&,
                                              int target_index) const {
    // The list is fetched again because the target is only an index; it must come in the same
    // order as in targets_in_scene() for the index to name the same Madness.
    const auto acting = scene.acting_madness();
    if (target_index >= 0 && target_index < static_cast<int>(acting.size())) {
        scene.apply_silence(acting[static_cast<std::size_t>(target_index)]);
    }
}

void SilenceMadnessUseHandler::apply_in_combat(Combat& combat, const LocationItemData&, const CardRef& target) const {
    // use_in_combat() has just matched the target against the Madness in hand, so it is not null
    // here.
    combat.context().run().deck().exhaust(target);
}

// --- granting -----------------------------------------------------------------------------------------------

std::vector<int> GrantUseHandler::targets_in_scene(const InvestigationSceneState&) const {
    // The list is never empty, so scene_refusal() never refuses this kind. In combat it is refused
    // as not usable there, since usable_in_combat() keeps its default.
    return {-1};
}

void GrantUseHandler::apply_in_scene(InvestigationSceneState& scene, const LocationItemData& item, int) const {
    // Shares the grant of the Item card handler, so an item used from the Pocket follows the same
    // rules for its card and gold.
    ItemCardHandler::grant(item, scene.run());
}

}  // namespace quennor
