#pragma once
// What the settings page asks of the recording store when the player changes the recording answer: the
// answer held in memory after a failed save, the settings the store records by, and forgetting every
// recording when consent is withdrawn. The recording store implements it; tests give a fake.

#include "core/settings/settings.h"

namespace quennor {

class RecordingControl {
public:
    virtual ~RecordingControl() = default;

    // The settings with the held consent and install id put in, when an answer is held; else as given.
    [[nodiscard]] virtual Settings with_held(const Settings& settings) const = 0;
    // Keeps the settings' consent and install id as the held answer, until release() or the game quits.
    virtual void hold(const Settings& settings) = 0;
    virtual void release() = 0;
    // The settings recordings are made by from now on (the held answer applied).
    virtual void use_settings(const Settings& settings) = 0;
    // Closes every recorder and deletes the recordings in progress and those waiting to be sent.
    virtual void forget_all() = 0;
};

}  // namespace quennor
