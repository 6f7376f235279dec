/*
 * Pairs a refusal code with the text for the player in one value. The constructor is private, so a
 * new result is made through success() or refused(), and played() is derived from the code alone.
 * The message constants are raw material: whoever refuses picks one, fills in its placeholders and
 * passes the finished string. Codes and texts do not match one to one; the unknown-card text, for
 * instance, has no code of that name.
 */
#pragma once
// The answer of a card play and of a Pocket use in a fight: success, or a refusal code with the words the
// player sees. The action protocol passes the code on as its number, so the numbers are fixed.

#include <string>

namespace quennor {

class PlayResult {
public:
    // NONE is the value played() compares with, so it must stay the one code that means success. A
    // new reason needs a number not used here yet.
    enum class Refusal {
        NONE = 0,
        RUN_OVER = 1,
        NOT_IN_HAND = 2,
        UNPLAYABLE = 3,
        CONDITION_NOT_MET = 4,
        INVALID_TARGET = 5,
        NOT_ENOUGH_ENERGY = 6,
        NOT_ENOUGH_SANITY = 7,
        NOT_ENOUGH_CLUES = 8,
        COMBAT_OVER = 9,
        NOT_YOUR_TURN = 10,
        POCKET_EMPTY = 11,
        NO_TARGET = 12,
        NOT_HERE = 13,
    };

    static constexpr const char* RUN_OVER_MESSAGE = "The run is over.";
    static constexpr const char* NOT_IN_HAND_MESSAGE = "That card is not in your hand.";
    static constexpr const char* UNKNOWN_CARD_MESSAGE = "Unknown card.";
    static constexpr const char* UNPLAYABLE_MESSAGE = "%s is unplayable.";
    // The doubled percent sign is printf escaping: with 50 filled in, the text reads "below 50%
    // Sanity".
    static constexpr const char* BELOW_SANITY_MESSAGE = "Playable only below %d%% Sanity.";
    static constexpr const char* ABOVE_SANITY_MESSAGE = "Playable only above %d%% Sanity.";
    static constexpr const char* NEEDS_CLUES_MESSAGE = "Needs %d Clues.";
    static constexpr const char* INVALID_TARGET_MESSAGE = "Choose an enemy.";
    static constexpr const char* NOT_ENOUGH_ENERGY_MESSAGE = "Not enough Energy.";
    static constexpr const char* NOT_ENOUGH_SANITY_MESSAGE = "Not enough Sanity.";
    static constexpr const char* NOT_ENOUGH_CLUES_MESSAGE = "Not enough Clues.";
    static constexpr const char* COMBAT_OVER_MESSAGE = "The fight is over.";
    static constexpr const char* NOT_YOUR_TURN_MESSAGE = "It is not your turn.";
    static constexpr const char* POCKET_EMPTY_MESSAGE = "The Pocket is empty.";
    static constexpr const char* NOT_HERE_MESSAGE = "That is no use in a fight.";

    [[nodiscard]] static PlayResult success() { return PlayResult(Refusal::NONE, ""); }
    // The refusal must not be NONE, because played() would then report success whatever the
    // message says.
    [[nodiscard]] static PlayResult refused(Refusal refusal, std::string message) {
        return PlayResult(refusal, std::move(message));
    }

    [[nodiscard]] Refusal refusal() const { return _refusal; }
    [[nodiscard]] const std::string& message() const { return _message; }
    [[nodiscard]] bool played() const { return _refusal == Refusal::NONE; }

private:
    PlayResult(Refusal refusal, std::string message) : _refusal(refusal), _message(std::move(message)) {}

    Refusal _refusal;
    std::string _message;
};

}  // namespace quennor
