#pragma once
// The answer of every scene operation: success with what the scene must do next (a fight to start, a card
// revealed, a horror summoned, a misread, a note), or a refusal code with the words the player sees. The
// action protocol passes the code on as its number, so the numbers are fixed.

#include <memory>
#include <string>
#include <vector>

namespace quennor {

class LocationCardData;

class InvestigationResult {
public:
    enum class Refusal {
        NONE = 0,
        FINALE_AHEAD = 1,
        SCENE_OVER = 2,
        RUN_OVER = 3,
        NO_SUCH_CARD = 4,
        NOT_POCKETABLE = 5,
        POCKET_FULL = 6,  // never returned: pocketing swaps the old item out
        POCKET_EMPTY = 7,
        WRONG_ACTION = 8,
        NOT_ENOUGH_CLUES = 9,
        CHOOSE_PAYMENT = 10,
        INVALID_PAYMENT = 11,
        WOULD_END_RUN = 12,
        NO_SUCH_CHOICE = 13,
        FIGHT_IN_PROGRESS = 14,
        MUST_FACE = 15,
        NO_TARGET = 16,
        NOT_HERE = 17,  // never returned: a fight refuses with its own answer
        KEY_CARDS_AHEAD = 18,
    };
    static constexpr int REFUSAL_COUNT = 19;

    static constexpr const char* SCENE_OVER_MESSAGE = "The scene has ended.";
    static constexpr const char* RUN_OVER_MESSAGE = "The run is over.";
    static constexpr const char* NO_SUCH_CARD_MESSAGE = "There is no card there.";
    static constexpr const char* NOT_POCKETABLE_MESSAGE = "This card can't be Pocketed.";
    static constexpr const char* POCKET_EMPTY_MESSAGE = "The Pocket is empty.";
    static constexpr const char* NOT_CONSUMABLE_MESSAGE = "Only a consumable Item can be used.";
    static constexpr const char* NO_CLUES_TO_REVEAL = "Not enough Clues to reveal it.";
    static constexpr const char* NO_CLUES_TO_STUDY = "Not enough Clues to study it.";
    static constexpr const char* NO_CLUES_TO_AVOID = "Not enough Clues to avoid it.";
    static constexpr const char* CHOOSE_PAYMENT_MESSAGE = "Choose Health or Sanity to evade.";
    static constexpr const char* INVALID_PAYMENT_MESSAGE = "This Horror can't be evaded that way.";
    static constexpr const char* STUDY_WOULD_END_RUN = "Studying it would cost you your mind.";
    static constexpr const char* EVADE_WOULD_END_RUN = "Evading would cost you everything.";
    static constexpr const char* NO_SUCH_CHOICE_MESSAGE = "That isn't one of the choices.";
    static constexpr const char* FIGHT_IN_PROGRESS_MESSAGE = "Finish the fight first.";
    static constexpr const char* SUMMONED_MUST_FACE = "What you summon, you must face.";
    static constexpr const char* ILLUSION_MUST_FACE = "There's no getting away from it. Face it.";

    Refusal refusal = Refusal::NONE;
    std::string message;
    std::shared_ptr<const LocationCardData> revealed;
    std::shared_ptr<const LocationCardData> summoned;
    std::vector<std::string> fight_enemies;
    int exposed_turns = 0;
    bool misread = false;
    std::string note_text;

    [[nodiscard]] static InvestigationResult success() { return {}; }
    [[nodiscard]] static InvestigationResult refused(Refusal refusal, std::string message);
    [[nodiscard]] static InvestigationResult fight(std::vector<std::string> enemies, int exposed_turns = 0);
    [[nodiscard]] static InvestigationResult revealing(std::shared_ptr<const LocationCardData> card);

    [[nodiscard]] bool succeeded() const { return refusal == Refusal::NONE; }
    // Made by fight(): a fight is asked for even when the horror names no enemy (a fight only to endure).
    [[nodiscard]] bool asks_for_fight() const { return _fight; }

private:
    bool _fight = false;
};

}  // namespace quennor
