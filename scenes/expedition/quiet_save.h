#pragma once
// How the Expedition screens save the whole run after each step: a failed save is not shown to the player;
// it leaves one error line, naming the screen, for the console and the report log.

#include <string>
#include <string_view>

#include "core/save/save_manager.h"
#include "core/story/story_runner.h"
#include "platform/log.h"
#include "platform/write_error.h"

namespace quennor {

inline void save_quietly(const StoryRunner* runner, const std::string& path, std::string_view screen) {
    if (runner == nullptr) {
        return;
    }
    WriteError written = SaveManager::save(*runner, path);
    if (written != WriteError::OK) {
        log::error(screen, write_error::save_failed(written));
    }
}

}  // namespace quennor
