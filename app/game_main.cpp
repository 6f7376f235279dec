// The game's own entry point (`quennor-game`, which `quennor` starts): hands the arguments to the platform and
// runs the check mode, or opens the window, the sound device and the scene tree and starts the game with the
// start-up scene.

#include <memory>
#include <nlohmann/json.hpp>

#include "app/boot.h"
#include "app/check_mode.h"
#include "engine/audio_bus_layout.h"
#include "engine/audio_server.h"
#include "engine/scene_tree.h"
#include "engine/sdl_audio_backend.h"
#include "engine/window.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/os.h"
#include "scenes/audio/audio_player.h"
#include "scenes/shell/main_scene.h"

namespace {

constexpr const char* NO_DISPLAY_LINE =
    "quennor: no display to open the game window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
    "to run without one, draw off-screen with SDL_VIDEODRIVER=offscreen";

}  // namespace

int main(int argc, char** argv) {
    using namespace quennor;
    os::set_user_args(argc, argv);
    if (CheckMode::requested(os::user_args())) {
        return CheckMode::run(os::user_args());
    }
    if (!engine::Window::display_available()) {
        log::print_error(NO_DISPLAY_LINE);
        return 1;
    }
    engine::WindowSettings window_settings;
    window_settings.title = std::string(os::app_name());
    auto window = engine::Window::open(window_settings);
    if (!window) {
        log::print_error("the game window could not be opened");
        return 1;
    }
    // The sound server outlives the tree whose players use it. Without a sound device the game plays silent.
    std::unique_ptr<engine::AudioServer> audio;
    auto layout = engine::AudioBusLayout::load(files::packaged(AudioPlayer::BUS_LAYOUT_PATH));
    auto backend = engine::SdlAudioBackend::open();
    if (layout && backend) {
        audio = std::make_unique<engine::AudioServer>(*layout, std::move(backend));
    }
    engine::SceneTree tree(std::move(window));
    tree.change_scene(std::make_unique<Boot>([] {
        auto main_scene = std::make_unique<MainScene>();
        main_scene->content_log = &CheckMode::print_content_log;
        return main_scene;
    }));
    return tree.run();
}
