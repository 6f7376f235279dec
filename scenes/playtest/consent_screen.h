#pragma once
// The recording consent page as the main scene drives it. The page itself joins with the playtest recording;
// until then main has none to show and asks nobody.

#include <memory>

#include "engine/control.h"
#include "platform/signal.h"

namespace quennor {

class RecordingConfig;

class ConsentScreen : public engine::Control {
public:
    virtual void setup(std::shared_ptr<const RecordingConfig> config) = 0;
    Signal<> agreed;
    Signal<> declined;
};

}  // namespace quennor
