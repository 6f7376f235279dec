#pragma once
// What one kind of Pocket item does, what it can aim at and why it is refused, in a scene and in a fight.
// The scene and the fight make their own checks, empty the Pocket after a successful use and announce it;
// a handler only decides and applies. Found through the Pocket use resolver by the item's use kind.

#include <optional>
#include <string>
#include <vector>

#include "core/cards/card_instance.h"
#include "core/combat/play_result.h"
#include "core/investigation/investigation_result.h"

namespace quennor {

class Combat;
class InvestigationSceneState;
class LocationItemData;

class PocketUseHandler {
public:
    enum class Target { NONE, ROW, ACTING_MADNESS };

    static constexpr const char* NOTHING_TO_USE_IT_ON = "There is nothing to use it on.";

    virtual ~PocketUseHandler() = default;

    [[nodiscard]] virtual bool usable_in_combat() const { return false; }
    // True when the item's use_amount means something.
    [[nodiscard]] virtual bool uses_amount() const { return false; }
    [[nodiscard]] virtual Target scene_target() const { return Target::NONE; }
    // -1 in the list stands for a use without a target.
    [[nodiscard]] virtual std::vector<int> targets_in_scene(const InvestigationSceneState& scene) const;
    // Null in the list stands for a use without a target.
    [[nodiscard]] virtual std::vector<CardRef> targets_in_combat(const Combat& combat) const;
    // Nullopt when the target index is one of targets_in_scene.
    [[nodiscard]] std::optional<InvestigationResult> refusal_in_scene(const InvestigationSceneState& scene,
                                                                      int target_index) const;
    // Nullopt when the use has any target in the scene.
    [[nodiscard]] std::optional<InvestigationResult> scene_refusal(const InvestigationSceneState& scene) const;
    InvestigationResult use_in_scene(InvestigationSceneState& scene, const LocationItemData& item,
                                     int target_index) const;
    PlayResult use_in_combat(Combat& combat, const LocationItemData& item, const CardRef& target) const;
    [[nodiscard]] virtual std::string no_target_message() const { return NOTHING_TO_USE_IT_ON; }

protected:
    virtual void apply_in_scene(InvestigationSceneState& scene, const LocationItemData& item, int target_index) const;
    virtual void apply_in_combat(Combat& combat, const LocationItemData& item, const CardRef& target) const;

private:
    [[nodiscard]] InvestigationResult no_target() const;
};

class RestoreSanityUseHandler : public PocketUseHandler {
public:
    static constexpr const char* KIND = "restore_sanity";
    static constexpr const char* STEADY_AS_THEY_GET = "My nerves are as steady as they will get.";

    [[nodiscard]] bool usable_in_combat() const override { return true; }
    [[nodiscard]] bool uses_amount() const override { return true; }
    [[nodiscard]] std::vector<int> targets_in_scene(const InvestigationSceneState& scene) const override;
    [[nodiscard]] std::vector<CardRef> targets_in_combat(const Combat& combat) const override;
    [[nodiscard]] std::string no_target_message() const override { return STEADY_AS_THEY_GET; }

protected:
    void apply_in_scene(InvestigationSceneState& scene, const LocationItemData& item, int target_index) const override;
    void apply_in_combat(Combat& combat, const LocationItemData& item, const CardRef& target) const override;
};

class RevealHiddenUseHandler : public PocketUseHandler {
public:
    static constexpr const char* KIND = "reveal_hidden";
    static constexpr const char* NOTHING_HIDDEN = "Nothing hidden here to light.";

    [[nodiscard]] Target scene_target() const override { return Target::ROW; }
    [[nodiscard]] std::vector<int> targets_in_scene(const InvestigationSceneState& scene) const override;
    [[nodiscard]] std::string no_target_message() const override { return NOTHING_HIDDEN; }

protected:
    void apply_in_scene(InvestigationSceneState& scene, const LocationItemData& item, int target_index) const override;
};

class EvadeHorrorUseHandler : public PocketUseHandler {
public:
    static constexpr const char* KIND = "evade_horror";
    static constexpr const char* NO_HORROR = "No Horror here to drive off.";

    [[nodiscard]] Target scene_target() const override { return Target::ROW; }
    [[nodiscard]] std::vector<int> targets_in_scene(const InvestigationSceneState& scene) const override;
    [[nodiscard]] std::string no_target_message() const override { return NO_HORROR; }

protected:
    void apply_in_scene(InvestigationSceneState& scene, const LocationItemData& item, int target_index) const override;
};

class SilenceMadnessUseHandler : public PocketUseHandler {
public:
    static constexpr const char* KIND = "silence_madness";
    static constexpr const char* NOTHING_TO_SILENCE = "Nothing here to silence.";

    [[nodiscard]] bool usable_in_combat() const override { return true; }
    [[nodiscard]] Target scene_target() const override { return Target::ACTING_MADNESS; }
    [[nodiscard]] std::vector<int> targets_in_scene(const InvestigationSceneState& scene) const override;
    [[nodiscard]] std::vector<CardRef> targets_in_combat(const Combat& combat) const override;
    [[nodiscard]] std::string no_target_message() const override { return NOTHING_TO_SILENCE; }

protected:
    void apply_in_scene(InvestigationSceneState& scene, const LocationItemData& item, int target_index) const override;
    void apply_in_combat(Combat& combat, const LocationItemData& item, const CardRef& target) const override;
};

// The fallback: an item that is not consumable, or one whose use kind has no handler, grants its card and
// gold.
class GrantUseHandler : public PocketUseHandler {
public:
    [[nodiscard]] std::vector<int> targets_in_scene(const InvestigationSceneState& scene) const override;

protected:
    void apply_in_scene(InvestigationSceneState& scene, const LocationItemData& item, int target_index) const override;
};

}  // namespace quennor
