/*
 * Plays the game's real main scene in a headless viewport with random input drawn from one seed,
 * and stops at the first thing that goes wrong. run() sets up the seeded ids, the user folder and
 * the viewport, then alternates play_step(), which sends one action and lets frames pass, with
 * check_step(), which compares the screen with the state behind it. Time passes through run_for(),
 * which steps the tree on a fake clock and compares the picture at every long rest. The random
 * generator, the result and the handle to the running game are shared by all of these, so the
 * order of random draws is part of what a seed replays. A failure is kept in the result with the
 * command that plays the run again.
 */
#include "tests/support/screen_monkey.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <random>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include "core/data/game_data.h"
#include "core/data/story_data.h"
#include "core/profile/player_profile.h"
#include "core/run_state.h"
#include "core/save/save_manager.h"
#include "core/settings/settings.h"
#include "core/story/story_runner.h"
#include "core/update/update_store.h"
#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/canvas_collector.h"
#include "engine/material.h"
#include "engine/image.h"
#include "engine/input_map.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "engine/window.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/metadata.h"
#include "platform/os.h"
#include "scenes/combat/combat_screen.h"
#include "scenes/combat/enemy_view.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/reserved_slot.h"
#include "scenes/common/tooltip.h"
#include "scenes/expedition/expedition_screens.h"
#include "scenes/feedback/report_sender.h"
#include "scenes/investigation/investigation_screen.h"
#include "scenes/investigation/location_card_view.h"
#include "scenes/investigation/pocket_slot.h"
#include "scenes/investigation/results_panel.h"
#include "scenes/shell/main_scene.h"
#include "scenes/start/start_pieces.h"
#include "scenes/start/start_screen.h"
#include "tests/support/fake_transport.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"
#include "core/feedback/report_transport.h"

namespace quennor::testing {

using engine::CanvasNode;
using engine::Control;
using engine::Node;
using engine::Vec2;

namespace {

// The pause after a drag's press and the shortest one between its moves. run_for() runs at least
// one frame for it, so the game sees the press before the pointer moves off.
constexpr double FRAME = 1.0 / 60.0;
// A wait longer than one refresh interval is the loop resting: the picture on screen must be the screen's.
constexpr std::int64_t REST_USEC = 17'000;
// The most a busy frame comes late (the loop's own pacing aside).
constexpr std::int64_t SLOW_FRAME_USEC = 150'000;
// Steps off every in-run screen after which the game is started again (a player who quits to play).
constexpr int STEPS_OFF_RUN = 60;
// Steps on one screen after which buttons are pressed far more often than anything else.
constexpr int STEPS_ON_SCREEN = 25;

// printf into a string, for the monkey's own lines.
__attribute__((format(printf, 1, 2))) std::string said(const char* pattern, ...) {
    // The text is cut at 1023 characters, since vsnprintf keeps the last byte of the buffer for
    // the terminator. Long failure messages go through here too.
    va_list args;
    va_start(args, pattern);
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// Refuses every report and recording: nothing leaves the machine.
struct NoReports : ReportTransport {
    // The answer is given inside the call, before post() returns, so a report fails at once and
    // needs no thread or later frame that could disturb a replay.
    void post(const std::string&, std::vector<std::uint8_t>, double, Done done) override {
        done(ReportAnswer{503, {}});
    }
};

// FNV-1a over the bytes of plain values.
struct Sum {
    // Each byte is mixed into the value left by the one before, so the order of the add() calls
    // counts: the same items summed in another order give another sum.
    std::uint64_t value = 1469598103934665603ULL;
    template <typename T>
    void add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (unsigned char byte : bytes) {
            value = (value ^ byte) * 1099511628211ULL;
        }
    }
};

// Where and how a drawn node is placed: its layer, order, transform, tint, clip and size.
void add_placing(Sum& sum, const engine::CanvasItem& item) {
    sum.add(item.layer);
    sum.add(item.z);
    sum.add(item.transform);
    sum.add(item.modulate);
    // The flag goes in before the clip, so an item without a clip and one with a clip add
    // different bytes, whatever the clip holds.
    sum.add(item.clip.has_value());
    if (item.clip) {
        sum.add(*item.clip);
    }
    sum.add(item.node->size());
}

// What the picture shows, summed as the tree sums it: every drawn node with its commands and placing.
std::uint64_t picture_of(Node& root) {
    Sum sum;
    // Commands may stay the same while a texture they use gets new content. The serial goes into
    // the sum so that such a change counts as a changed picture.
    sum.add(engine::Texture::content_serial());
    for (const engine::CanvasItem& item : engine::CanvasCollector::collect(root)) {
        CanvasNode* node = item.node;
        // A node without commands or with no opacity leaves nothing on screen, so its changes must
        // not count as a picture that was missed.
        if (node->commands().empty() || item.modulate.a <= 0.0f) {
            continue;
        }
        // The address and the serial tell nodes and recordings apart without reading the commands
        // themselves. That keeps this cheap enough for each drawn frame, but the sum means
        // something only within this process.
        sum.add(node);
        sum.add(node->commands_serial());
        add_placing(sum, item);
    }
    return sum.value;
}

// What recorded commands draw. With addresses, each texture and font face is told by its own; without, by what
// stays the same from one process to the next (a texture's size, a glyph's id).
void add_commands(Sum& sum, const std::vector<engine::DrawCommand>& commands, bool with_addresses) {
    for (const engine::DrawCommand& command : commands) {
        if (with_addresses) {
            sum.add(command.texture.get());
        } else if (command.texture) {
            // Without addresses, a command that has no texture adds nothing here, while with
            // addresses it adds the null pointer. The two kinds of sum must not be compared with
            // each other.
            sum.add(command.texture->size());
        }
        for (const engine::Vertex& vertex : command.vertices) {
            sum.add(vertex);
        }
        if (command.text) {
            sum.add(command.text->color);
            sum.add(command.text->basis);
            for (const engine::TextRun::Glyph& glyph : command.text->glyphs) {
                if (with_addresses) {
                    sum.add(glyph.face);
                }
                sum.add(glyph.id);
                sum.add(glyph.pen);
            }
        }
    }
}

// What a node's recorded commands draw, summed.
std::uint64_t commands_sum(const std::vector<engine::DrawCommand>& commands) {
    Sum sum;
    // Addresses are fine here: check_picture() compares two sums of one node taken within the same
    // step.
    add_commands(sum, commands, true);
    return sum.value;
}

// Visits a node before its children, depth first. The child count is read again on each turn and a
// null child is skipped. The tree order fixes the order of the lists that pick() draws from, and
// so what a seed plays.
template <typename F>
void each_node(Node& node, const F& visit) {
    visit(node);
    for (int i = 0; i < node.child_count(); ++i) {
        if (Node* child = node.child(i)) {
            each_node(*child, visit);
        }
    }
}

// A node that is no CanvasNode, or that is waiting to be freed, does not count as shown, so such
// nodes are neither aimed at nor checked.
bool shown(const Node& node) {
    const auto* drawn = dynamic_cast<const CanvasNode*>(&node);
    return drawn != nullptr && !node.is_freeing() && drawn->is_visible_in_tree();
}

// A node lies within itself. A null node lies within nothing, so a check against the hovered node
// simply fails when the pointer is over none.
bool within(const Node* node, const Node* subtree) {
    for (; node != nullptr; node = node->parent()) {
        if (node == subtree) {
            return true;
        }
    }
    return false;
}

// Keeps the last name found in the mangled type name. For N7quennor12CombatScreenE it skips N,
// reads 7 and takes quennor, reads 12 and takes CombatScreen, then skips E. A name without digits
// is given back whole, and a null node gives "none".
std::string class_of(const Node* node) {
    if (node == nullptr) {
        return "none";
    }
    std::string name = typeid(*node).name();
    // Itanium names: digits then the name, nested names inside N…E.
    std::string out;
    std::size_t i = 0;
    while (i < name.size()) {
        if (std::isdigit(static_cast<unsigned char>(name[i])) != 0) {
            std::size_t length = 0;
            while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) != 0) {
                length = length * 10 + static_cast<std::size_t>(name[i] - '0');
                ++i;
            }
            out = name.substr(i, length);
            i += length;
        } else {
            ++i;
        }
    }
    return out.empty() ? name : out;
}

// A null screen is not in a run, as a dynamic_cast of null gives null. Derived screens count as
// well, which SeededInvestigation needs.
bool in_run(const Control* screen) {
    return dynamic_cast<const InvestigationScreen*>(screen) != nullptr ||
           dynamic_cast<const CombatScreen*>(screen) != nullptr || dynamic_cast<const MapScreen*>(screen) != nullptr ||
           dynamic_cast<const ShopScreen*>(screen) != nullptr ||
           dynamic_cast<const BetweenActsPage*>(screen) != nullptr || dynamic_cast<const DeckPage*>(screen) != nullptr;
}

// A runner can stop in two ways, by its run being over or by its story being finished. Either one
// means that its save need no longer be offered.
bool live(const StoryRunner* runner) {
    return runner != nullptr && !runner->run().is_over() && !runner->is_finished();
}

// The investigation screen with its new stories' seeds drawn from the monkey's own.
struct SeededInvestigation : InvestigationScreen {
    explicit SeededInvestigation(std::function<std::int64_t()> seeds) : seeds(std::move(seeds)) {}
    void start_story(std::shared_ptr<const GameData> content, const std::string& story_id, std::int64_t seed) override {
        // A negative seed asks for one to be chosen: -1 is replaced by a draw from the monkey,
        // while 7 is passed on as 7. Draws are not negative, so the base class gets a definite
        // seed either way.
        InvestigationScreen::start_story(std::move(content), story_id, seed >= 0 ? seed : seeds());
    }
    // start_game() fills this with a function that holds a pointer to the Impl, so the screen must
    // be gone before the Impl is. run() sees to that by resetting the viewport.
    std::function<std::int64_t()> seeds;
};

// The user folder of a run: the game shows its path (the settings name where recordings are kept), so every play
// of a seed, in any process, uses the same one. Plays of one seed and input at once take turns on a lock beside it.
class SeedFolder {
public:
    // The old user root is read in the initializer list, before the body puts the new one in
    // place, so the destructor can restore it. The lock belongs to the opened file, so a second
    // SeedFolder for the same seed and input in one process would wait for the first one to be
    // destroyed.
    SeedFolder(std::int64_t seed, const std::string& input)
        : _path("/tmp/quennor-monkey-" + input + "-" + std::to_string(seed)), _previous(files::user_root()) {
        const std::string lock = _path.string() + ".lock";
        _lock = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // flock waits until the other play lets go. A signal may interrupt the wait, which is then
        // taken up again; any other error ends the loop and the play goes on without the lock.
        while (_lock >= 0 && ::flock(_lock, LOCK_EX) != 0 && errno == EINTR) {
        }
        std::error_code ignored;
        // A play that was killed leaves its folder behind. It is removed only once the wait for
        // the lock is over, so that a play still using it keeps its files, and each play starts
        // from an empty folder.
        std::filesystem::remove_all(_path, ignored);
        std::filesystem::create_directories(_path, ignored);
        files::set_user_root(_path);
    }
    ~SeedFolder() {
        files::set_user_root(_previous);
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
        // The lock is let go last. Released any earlier, a waiting play could fill the folder
        // while it is still being removed here.
        if (_lock >= 0) {
            ::close(_lock);
        }
    }
    // A copy would close the same descriptor and remove the same folder a second time.
    SeedFolder(const SeedFolder&) = delete;
    SeedFolder& operator=(const SeedFolder&) = delete;

private:
    std::filesystem::path _path;
    std::filesystem::path _previous;
    // Stays negative when the lock file could not be opened; the wait and the close are then
    // skipped.
    int _lock = -1;
};

// Said when a sanitizer or a fatal signal ends the process during a step (a plain buffer: a leak report comes after
// exit, a signal handler may only write).
char g_dying_line[1200];
// An empty line means that no step is under way, so an ordinary exit after run() prints nothing.
void on_death() {
    if (g_dying_line[0] != '\0') {
        std::size_t length = std::strlen(g_dying_line);
        // The newline takes the place of the terminator for the write, so the line goes out in one
        // call, and the terminator is put back in case this is called again. snprintf leaves at
        // most 1199 characters, so the index stays inside the buffer.
        g_dying_line[length] = '\n';
        (void)!write(STDERR_FILENO, g_dying_line, length + 1);
        g_dying_line[length] = '\0';
    }
}
// The default action is put back before the signal is raised again, so the process still ends by
// that signal and its parent sees the true cause.
[[maybe_unused]] void on_fatal_signal(int number) {
    on_death();
    std::signal(number, SIG_DFL);
    std::raise(number);
}
// The line is formatted ahead of each step, because a signal handler must not do the formatting
// itself.
void dying(const char* what, int step, const std::string& again) {
    std::snprintf(g_dying_line, sizeof g_dying_line, "monkey: died %s %d; again: %s", what, step, again.c_str());
}

}  // namespace

// One play of one seed. The order of the members matters: the options come before what is built
// from them, and the user folder comes before the viewport, so that it outlives the game if the
// Impl is destroyed early.
class ScreenMonkey::Impl {
public:
    Impl(ScreenMonkey& owner, MonkeyOptions options)
        : owner(owner), options(options), random(static_cast<std::uint64_t>(options.seed)) {}

    MonkeyResult run() {
        // The quit flag outlives a play within one process. Left set by an earlier one, it would
        // end the first frame loop here at once.
        os::reset_quit();
        metadata::remove(UpdateStore::TRIAL_META);
        // Report, run and install ids from the seed: the report page shows them, so a run plays the same again.
        crypto::replace_random_source([ids = std::mt19937_64(static_cast<std::uint64_t>(options.seed))](
                                          std::uint8_t* out, std::size_t count) mutable {
            // Each byte is the low eight bits of a fresh draw. The generator is the source's own,
            // so the number of ids the game asks for does not shift the monkey's choice of input.
            for (std::size_t i = 0; i < count; ++i) {
                out[i] = static_cast<std::uint8_t>(ids());
            }
        });
        // The profile and settings must be on disk before the game is started on them.
        prepare_folder();
        viewport = std::make_unique<HeadlessViewport>(true, options.width, options.height);
        // Connected before the game is started, so that its first frames are recorded for the
        // comparison at rest as well.
        viewport->tree().frame_drawn.connect(*viewport->tree().root(), [this] { on_drawn(); });
        start_game();
        // Printed and flushed before the first step, so that the command is known even if the
        // process hangs or is killed.
        std::printf("monkey: %s\n", rerun_line(options).c_str());
        std::fflush(stdout);
        // A failure during the game's first half second, inside start_game(), is already in the
        // result here, and then no step is taken.
        for (step = 1; step <= options.steps && result.failure.empty(); ++step) {
            dying("in step", step, rerun_line(options));
            if (step % 1000 == 0) {
                std::printf("monkey: step %d\n", step);
                std::fflush(stdout);
            }
            try {
                play_step();
                // A step that failed is not checked as well; its state may be half changed and the
                // first failure is the one worth reading.
                if (result.failure.empty()) {
                    check_step();
                }
            } catch (const std::exception& error) {
                fail(said("exception: %s", error.what()));
            } catch (...) {
                fail("an exception of unknown type");
            }
            result.steps_run = step;
            // Looked up anew after the step, since the step may have replaced the screen or the
            // whole main scene.
            Control* shown_now = main_scene() ? main_scene()->current_screen() : nullptr;
            result.screens[class_of(shown_now)]++;
            if (auto* investigation = dynamic_cast<InvestigationScreen*>(shown_now);
                investigation != nullptr && investigation->results_page().is_visible_in_tree()) {
                ++result.results_steps;
            }
            if (options.trace) {
                trace_step(shown_now);
            }
        }
        // The frame counts are taken before the closing step below, so they cover the play alone.
        result.frames = tree().frame_count();
        result.frames_drawn = tree().drawn_frame_count();
        dying("closing the game after step", result.steps_run, rerun_line(options));
        // The scene is freed by a step of the tree while the viewport still exists; only then is
        // the viewport taken down.
        if (MainScene* scene = main_scene()) {
            scene->free_later();
            viewport->step();
        }
        viewport.reset();
        // From here on a leak report or a signal has no step to name, so on_death() must stay
        // silent.
        g_dying_line[0] = '\0';
        os::reset_quit();
        // The random source belongs to the whole process. The seeded one is taken away so that it
        // does not serve whatever runs next.
        crypto::replace_random_source({});
        return result;
    }

    ScreenMonkey& owner;
    MonkeyOptions options;
    // The one source of the monkey's choices. A draw added, removed or moved changes everything a
    // seed plays after it. The standard does not fix how its distributions turn draws into
    // numbers, so a seed may play differently with another standard library.
    std::mt19937_64 random;
    MonkeyResult result;
    // Held from the construction of the monkey to its destruction, not only during run(). The
    // files root is changed and the lock taken for that whole time.
    SeedFolder user{options.seed, ScreenMonkey::input_name(options.input)};
    std::unique_ptr<HeadlessViewport> viewport;
    // May dangle once the scene is freed. main_scene() gives it out only while the handle below
    // still finds the node.
    MainScene* main = nullptr;
    engine::NodeHandle<Node> main_handle;
    int step = 0;
    std::string last_action;
    // Counted in play_step() and set back to 0 by any in-run screen or by a new start of the game.
    int steps_off_run = 0;
    int steps_on_screen = 0;
    // A handle rather than a pointer: a new screen at the address of a freed one must not pass for
    // the same screen.
    engine::NodeHandle<Control> last_screen;
    // Set by the signals that watch_screen() connects and cleared at the start of each step, so
    // check_title() sees the requests of this step alone.
    bool asked_for_title = false;
    // The screen whose signals are already connected. Without it each frame would connect them
    // again and one finished fight would be counted many times.
    engine::NodeHandle<Control> watched_screen;
    // The sum of the picture at the last drawn frame, taken in on_drawn(). While the count of
    // drawn frames is 0 there is no such picture, and the comparisons are left out.
    std::uint64_t drawn_picture = 0;
    std::int64_t drawn_frames = 0;
    // The clock of the last frame drawn: ambient motion is drawn only as often as it moves, so the picture on
    // screen shows it as it stood then.
    double drawn_time = 0.0;
    bool pointer_down = false;
    // Both transports are shared by every game the monkey starts, so a restart goes on with the
    // same ones.
    std::shared_ptr<FakeTransport> updates = std::make_shared<FakeTransport>();
    std::shared_ptr<NoReports> reports = std::make_shared<NoReports>();

    MainScene* main_scene() const { return main_handle.get() != nullptr ? main : nullptr; }
    engine::SceneTree& tree() const { return viewport->tree(); }
    engine::FakeClock& clock() const { return viewport->clock(); }

    // ---- the run

    void trace_step(const Control* shown_now) {
        // A line of the trace holds only values that are the same in every process, so two plays
        // of one seed can be compared line by line to find where they part.
        result.trace.push_back(said("%d %s | %s | frames %lld drawn %lld | %lld us | tree %016llx", step,
                                    last_action.c_str(), class_of(shown_now).c_str(),
                                    static_cast<long long>(tree().frame_count()),
                                    static_cast<long long>(tree().drawn_frame_count()),
                                    static_cast<long long>(clock().now_usec()),
                                    static_cast<unsigned long long>(drawn_tree_sum())));
    }

    // What every drawn node draws and where, by its class, commands and placing: no addresses, so that two
    // plays of one seed give one sum.
    std::uint64_t drawn_tree_sum() {
        Sum sum;
        for (const engine::CanvasItem& item : engine::CanvasCollector::collect(*tree().root())) {
            CanvasNode* node = item.node;
            if (node->commands().empty() || item.modulate.a <= 0.0f) {
                continue;
            }
            // The characters go in one by one, because Sum takes the bytes of plain values and a
            // string's own bytes hold a pointer.
            for (char c : class_of(node)) {
                sum.add(c);
            }
            add_commands(sum, node->commands(), false);
            add_placing(sum, item);
        }
        return sum.value;
    }

    // Without the option the folder stays empty, as for a new player. With it, the profile holds
    // the cutscene of the first story's first ENDING trigger, and the content warning is already
    // marked as seen. If the story has no such trigger, the profile is saved without a cutscene.
    void prepare_folder() {
        if (!options.finished_story) {
            return;
        }
        PlayerProfile profile;
        for (const StoryCutsceneData& trigger : first_story().cutscenes) {
            if (trigger.on == StoryCutsceneData::Trigger::ENDING) {
                profile.add_cutscene(trigger.cutscene, {});
                break;
            }
        }
        (void)profile.save(PlayerProfile::DEFAULT_PATH);
        Settings settings = Settings::load_from(Settings::DEFAULT_PATH);
        settings.content_warning_seen = true;
        (void)settings.save(Settings::DEFAULT_PATH);
    }

    void start_game() {
        // The old scene is only marked here; it goes away during the frames that run_for() steps
        // below.
        if (MainScene* old = main_scene()) {
            old->free_later();
        }
        auto made = std::make_unique<MainScene>();
        made->game_data = packaged_content();
        made->user_args = {};
        made->debug_build = false;
        made->update_transport = updates;
        made->report_transport = reports;
        made->recording_transport = reports;
        // New runs take their seeds from the monkey's, so that a run plays the same again.
        made->expedition_seed = next_seed();
        // The inner function draws its seed when a story starts, not when the screen is made, so a
        // screen that starts no story leaves the sequence of draws alone.
        made->screens.investigation = [this] { return std::make_unique<SeededInvestigation>([this] { return next_seed(); }); };
        // Called after the defaults are set and before the scene enters the tree, so the owner can
        // replace any of them.
        if (owner.configure) {
            owner.configure(*made);
        }
        main = viewport->root().add(std::move(made));
        main_handle = main->handle();
        // Forgets the old game's screen, so that the first one of the new game gets its signals
        // connected.
        watched_screen = {};
        pointer_down = false;
        // Lets the new game come up before any input reaches it. The draws for late frames happen
        // here too.
        run_for(0.5);
    }

    // Keeps the first failure, as later ones may only follow from it. A failure that is set also
    // ends run_for() and the loop in run(), so this is how the whole play is stopped.
    void fail(const std::string& what) {
        if (!result.failure.empty()) {
            return;
        }
        result.failure = said("step %d (%s) on %s: %s\n  again: %s", step, last_action.c_str(),
                                class_of(main_scene() ? main_scene()->current_screen() : nullptr).c_str(),
                                what.c_str(), rerun_line(options).c_str());
    }

    // The frame loop as the game runs it: a frame, then the rest the tree asks for; at every rest the picture
    // on screen must be the one the screen shows.
    void run_for(double seconds) {
        // The loop tests its condition at the end, so even run_for(0.0) steps one frame. The last
        // wait may carry the clock past the end time.
        const std::int64_t until = clock().now_usec() + static_cast<std::int64_t>(seconds * 1e6);
        do {
            if (!tree().iteration()) {
                // The game was quit: a player starts it again.
                os::reset_quit();
                ++result.restarts;
                // The new game is not started here, since this may be in the middle of a click or
                // a drag. The flag leaves it to the next play_step().
                start_game_later = true;
                return;
            }
            // Done right after the frame, so that a screen which has just appeared is connected
            // before the next input can make it ask for the title.
            watch_screen();
            std::int64_t before = clock().now_usec();
            tree().wait_for_next_frame();
            // A wait of 16,667 microseconds is a busy frame, and the clock then jumps on by 0 to
            // 150,000 more. A wait of 500,000 is a rest: nothing was to be drawn for half a
            // second, so the picture must equal the last one drawn.
            if (clock().now_usec() - before <= REST_USEC) {
                // A machine slower than the display: frames come late by up to a tenth of a second and more.
                clock().advance_usec(std::uniform_int_distribution<std::int64_t>(0, SLOW_FRAME_USEC)(random));
            } else if (drawn_frames > 0 && result.failure.empty()) {
                if (picture_of(*tree().root()) != drawn_picture) {
                    fail(said("the screen changed after its last frame was drawn, and the loop rested %.2f s "
                                "without drawing it",
                                static_cast<double>(clock().now_usec() - before) / 1e6));
                }
            }
        } while (clock().now_usec() < until && result.failure.empty());
    }
    // Also makes check_step() stand back, since a game that was quit has no state worth checking.
    bool start_game_later = false;

    void on_drawn() {
        // The signal alone does not say that a new picture was made. The sum and the time are
        // taken when the count has moved, so that both belong to the same drawn frame.
        if (tree().drawn_frame_count() != drawn_frames) {
            drawn_frames = tree().drawn_frame_count();
            drawn_picture = picture_of(*tree().root());
            drawn_time = tree().time_seconds();
        }
    }

    // Every new screen's requests for the title are the player's.
    void watch_screen() {
        MainScene* scene = main_scene();
        Control* screen = scene ? scene->current_screen() : nullptr;
        if (screen == nullptr || screen == watched_screen.get()) {
            return;
        }
        watched_screen = screen->handle_as<Control>();
        // The screens that can send the player back to the title each have this signal. Reaching
        // the title from a live run without it is what check_title() reports.
        auto asked = [this] { asked_for_title = true; };
        if (auto* investigation = dynamic_cast<InvestigationScreen*>(screen)) {
            investigation->back_to_title_requested.connect(*screen, asked);
        } else if (auto* combat = dynamic_cast<CombatScreen*>(screen)) {
            combat->back_to_title_requested.connect(*screen, asked);
            combat->fight_finished.connect(*screen, [this] { ++result.fights_finished; });
        } else if (auto* map = dynamic_cast<MapScreen*>(screen)) {
            map->back_to_title_requested.connect(*screen, asked);
        }
    }

    // ---- input

    std::int64_t next_seed() { return std::uniform_int_distribution<std::int64_t>(0, 0x7FFFFFFF)(random); }
    // Gives 0 to below - 1. For 0 it gives 0 as well, which is no valid index into an empty list,
    // so callers look for emptiness first.
    int roll(int below) { return std::uniform_int_distribution<int>(0, std::max(0, below - 1))(random); }
    double between(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; }

    Vec2 canvas() const { return tree().canvas_size(); }
    Vec2 anywhere() {
        Vec2 size = canvas();
        // The braces make x be drawn before y. As arguments of an ordinary function call the two
        // draws could come in either order, and a seed could then play differently.
        return {static_cast<float>(between(0.0, size.x - 1.0)), static_cast<float>(between(0.0, size.y - 1.0))};
    }
    // Aims at the middle three fifths of the control, away from its edges, and pulls the point
    // onto the canvas. A control at x = -100 with a width of 200 gives x from -60 to 60, and the
    // negative part becomes 0.
    Vec2 inside(const Control& control) {
        engine::Rect2 rect = control.global_rect();
        Vec2 size = canvas();
        float x = rect.position.x + rect.size.x * static_cast<float>(between(0.2, 0.8));
        float y = rect.position.y + rect.size.y * static_cast<float>(between(0.2, 0.8));
        return {std::clamp(x, 0.0f, size.x - 1.0f), std::clamp(y, 0.0f, size.y - 1.0f)};
    }
    // A control that merely touches the border of the canvas does not count, nor does one that is
    // a pixel or less wide or high, such as one folded away by its layout.
    bool on_canvas(const Control& control) const {
        engine::Rect2 rect = control.global_rect();
        Vec2 size = canvas();
        return rect.size.x > 1.0f && rect.size.y > 1.0f && rect.position.x < size.x && rect.position.y < size.y &&
               rect.position.x + rect.size.x > 0.0f && rect.position.y + rect.size.y > 0.0f;
    }

    // Gives the shown controls of one kind in tree order. T is tested apart from Control, and the
    // result is a list of Control pointers, so lists of different kinds can be joined.
    template <typename T>
    std::vector<Control*> shown_of() {
        std::vector<Control*> found;
        each_node(*tree().root(), [&](Node& node) {
            if (auto* control = dynamic_cast<Control*>(&node);
                control != nullptr && dynamic_cast<T*>(&node) != nullptr && shown(node) && on_canvas(*control)) {
                found.push_back(control);
            }
        });
        return found;
    }
    // Any control that takes the pointer, not just buttons. Disabled buttons are left out, as a
    // press on them would mostly waste the step.
    std::vector<Control*> pressable() {
        std::vector<Control*> found;
        each_node(*tree().root(), [&](Node& node) {
            auto* control = dynamic_cast<Control*>(&node);
            if (control == nullptr || !shown(node) || !on_canvas(*control) ||
                control->mouse_filter() == engine::PointerFilter::IGNORE) {
                return;
            }
            if (auto* button = dynamic_cast<engine::Button*>(control); button != nullptr && button->is_disabled()) {
                return;
            }
            found.push_back(control);
        });
        return found;
    }
    // Null for an empty list, and then no number is drawn.
    Control* pick(const std::vector<Control*>& from) { return from.empty() ? nullptr : from[roll(static_cast<int>(from.size()))]; }

    // A point on something worth pressing: a button most often, on the title one that leads into a run.
    Vec2 target_point() {
        if (auto* start = dynamic_cast<StartScreen*>(main_scene() ? main_scene()->current_screen() : nullptr);
            start != nullptr && chance(0.6)) {
            std::vector<Control*> ways;
            for (Control* way : {static_cast<Control*>(start->story_button()),
                                 static_cast<Control*>(start->expedition_button()),
                                 static_cast<Control*>(start->new_expedition_button()),
                                 static_cast<Control*>(start->archive_button())}) {
                // Buttons that are absent or hidden on this title are left out. If none remain,
                // the choice falls through to the general one below.
                if (way != nullptr && shown(*way)) {
                    ways.push_back(way);
                }
            }
            if (Control* way = pick(ways)) {
                return inside(*way);
            }
        }
        // Long on one screen, a player looks for a way on.
        if (chance(steps_on_screen > STEPS_ON_SCREEN ? 0.9 : 0.5)) {
            if (Control* button = pick(shown_of<engine::Button>())) {
                if (auto* b = dynamic_cast<engine::Button*>(button); b != nullptr && !b->is_disabled()) {
                    return inside(*button);
                }
            }
        }
        // If controls of each kind are found, a new screen gives an enabled button in 50 of 100
        // cases, any control in 40 (0.5 × 0.8) and any point in 10. After more than 25 steps on
        // one screen these are 90, 8 and 2. A disabled button that was picked falls through to
        // here.
        if (chance(0.8)) {
            if (Control* control = pick(pressable())) {
                return inside(*control);
            }
        }
        return anywhere();
    }

    // The mask tells which buttons are down during the move. drag() passes 1, since a move without
    // it would not look like a drag.
    void move_to(Vec2 to, int mask = 0) { viewport->mouse_move(to, mask); }

    // The pointer arrives first and frames run before the press, so the control is hovered as it
    // would be for a player. The screen may change in between; the press then lands on whatever is
    // at that point by then.
    void click(Vec2 at) {
        move_to(at);
        run_for(between(0.0, 0.1));
        viewport->mouse_button(at, true);
        run_for(between(0.03, 0.15));
        viewport->mouse_button(at, false);
    }

    void drag(Vec2 from, Vec2 to) {
        move_to(from);
        run_for(between(0.02, 0.1));
        viewport->mouse_button(from, true);
        run_for(FRAME);
        // Two to nine moves. With four, t is 0.25, 0.5, 0.75 and 1, so the last move ends exactly
        // on the target before the button is let go.
        const int moves = 2 + roll(8);
        for (int i = 1; i <= moves; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(moves);
            move_to(from + (to - from) * t, 1);
            run_for(between(FRAME, 0.08));
        }
        // Sometimes the card is held over the target for a while, so that the drop also meets
        // whatever the hover has started.
        run_for(between(0.0, 0.4));
        viewport->mouse_button(to, false);
    }

    // Cards of the hand and of the location row are dragged onto enemies, pocket slots and
    // reserved slots in any pairing, so drops that the game must refuse are tried as well.
    void drag_card() {
        std::vector<Control*> sources = shown_of<HandCardView>();
        for (Control* card : shown_of<LocationCardView>()) {
            sources.push_back(card);
        }
        std::vector<Control*> targets = shown_of<EnemyView>();
        for (Control* slot : shown_of<PocketSlot>()) {
            targets.push_back(slot);
        }
        for (Control* slot : shown_of<ReservedSlot>()) {
            targets.push_back(slot);
        }
        Control* source = pick(sources);
        Control* target = pick(targets);
        // Both points are worked out before the drag runs a frame. The views may be freed while it
        // runs, so the pointers must not be used after it. Without a source the drag starts at any
        // target point, and one drop in five misses its target on purpose.
        Vec2 from = source ? inside(*source) : target_point();
        Vec2 to = target && chance(0.8) ? inside(*target) : anywhere();
        last_action = said("drag %s to %s", class_of(source).c_str(), class_of(target).c_str());
        drag(from, to);
    }

    void key(engine::KeyCode code, bool shift = false) {
        viewport->tap_key(code, {shift, false, false});
    }

    // Read from the input map on each call, so changed bindings are followed. A key bound to two
    // actions is in the list twice and is picked twice as often.
    std::vector<engine::KeyCode> map_keys() {
        std::vector<engine::KeyCode> found;
        for (std::string_view action :
             {engine::InputMap::UI_ACCEPT, engine::InputMap::UI_CANCEL, engine::InputMap::UI_LEFT,
              engine::InputMap::UI_RIGHT, engine::InputMap::UI_UP, engine::InputMap::UI_DOWN,
              engine::InputMap::UI_PAGE_UP, engine::InputMap::UI_PAGE_DOWN, engine::InputMap::UI_HOME,
              engine::InputMap::UI_END, engine::InputMap::UI_FOCUS_NEXT}) {
            for (const engine::InputBinding& binding : engine::InputMap::shared().bindings(action)) {
                if (binding.kind == engine::InputBinding::Kind::KEY) {
                    found.push_back(binding.keycode);
                }
            }
        }
        return found;
    }

    // Out of 20 rolls, 3 give tab, 4 an arrow, 4 enter, 2 space, 2 space held down, 1 escape and 4
    // a key from the input map. Escape is rare because it tends to lead away from what is being
    // played.
    void key_step() {
        int kind = roll(20);
        if (kind < 3) {
            last_action = "tab";
            key(engine::keys::TAB, chance(0.3));
        } else if (kind < 7) {
            static const engine::KeyCode arrows[] = {engine::keys::LEFT, engine::keys::RIGHT, engine::keys::UP,
                                                     engine::keys::DOWN};
            engine::KeyCode code = arrows[roll(4)];
            last_action = "arrow " + engine::key_name(code);
            key(code);
        } else if (kind < 11) {
            last_action = "enter";
            key(engine::keys::ENTER);
        } else if (kind < 13) {
            last_action = "space";
            key(engine::keys::SPACE);
        } else if (kind < 15) {
            double held = between(0.3, 3.0);
            last_action = said("space held %.1f s", held);
            // Pressed and released by hand, unlike the taps, so that frames run while the key is
            // down. The release is sent even when run_for() came back early, so the key does not
            // stay down for the next step.
            viewport->key(engine::keys::SPACE, true);
            run_for(held);
            viewport->key(engine::keys::SPACE, false);
        } else if (kind < 16) {
            last_action = "escape";
            key(engine::keys::ESCAPE);
        } else {
            std::vector<engine::KeyCode> keys = map_keys();
            engine::KeyCode code = keys.empty() ? engine::keys::ENTER : keys[roll(static_cast<int>(keys.size()))];
            last_action = "key " + engine::key_name(code);
            key(code);
        }
        run_for(between(0.05, 0.6));
    }

    // The limits add up, so each share is the gap to the one before: 34 in 100 are clicks on a
    // target, 8 clicks anywhere, 6 long presses, 12 card drags, and so on down to 2 long waits.
    // Each branch sets last_action before it runs a frame, since a failure inside run_for() puts
    // it in the message.
    void pointer_step() {
        int kind = roll(100);
        if (kind < 34) {
            Vec2 at = target_point();
            last_action = said("click %.0f,%.0f", at.x, at.y);
            click(at);
            run_for(between(0.05, 0.8));
        } else if (kind < 42) {
            Vec2 at = anywhere();
            last_action = said("click anywhere %.0f,%.0f", at.x, at.y);
            click(at);
            run_for(between(0.05, 0.5));
        } else if (kind < 48) {
            Vec2 at = target_point();
            double held = between(0.3, 1.6);
            last_action = said("press held %.1f s at %.0f,%.0f", held, at.x, at.y);
            move_to(at);
            viewport->mouse_button(at, true);
            run_for(held);
            viewport->mouse_button(at, false);
            run_for(between(0.05, 0.5));
        } else if (kind < 60) {
            drag_card();
            run_for(between(0.1, 0.8));
        } else if (kind < 64) {
            Vec2 from = target_point();
            Vec2 to = anywhere();
            last_action = said("drag %.0f,%.0f to %.0f,%.0f", from.x, from.y, to.x, to.y);
            drag(from, to);
            run_for(between(0.05, 0.5));
        } else if (kind < 72) {
            // A rest on a control (its tooltip opens), then a jump far off in one move.
            Vec2 at = target_point();
            last_action = said("hover %.0f,%.0f then jump", at.x, at.y);
            move_to(at);
            run_for(between(0.2, 1.5));
            move_to(anywhere());
            run_for(between(0.05, 0.6));
        } else if (kind < 78) {
            Vec2 at = target_point();
            last_action = said("move %.0f,%.0f", at.x, at.y);
            move_to(at);
            run_for(between(0.05, 0.5));
        } else if (kind < 82) {
            Vec2 at = chance(0.5) ? target_point() : anywhere();
            bool up = chance(0.5);
            last_action = said("wheel %s at %.0f,%.0f", up ? "up" : "down", at.x, at.y);
            move_to(at);
            viewport->wheel(at, up ? engine::MouseButton::WHEEL_UP : engine::MouseButton::WHEEL_DOWN);
            run_for(between(0.05, 0.4));
        } else if (kind < 90) {
            Vec2 at = target_point();
            // Seven touches in ten are short taps. The others last at least half a second, to
            // reach what a held finger opens.
            double held = chance(0.7) ? between(0.03, 0.2) : between(0.5, 1.5);
            last_action = said("touch %.1f s at %.0f,%.0f", held, at.x, at.y);
            viewport->touch(0, at, true);
            run_for(held);
            viewport->touch(0, at, false);
            run_for(between(0.05, 0.6));
        } else if (kind < 98) {
            key_step();
        } else {
            // Long enough for the loop to come to rest, which is when run_for() compares the
            // picture.
            double wait = between(2.0, 6.0);
            last_action = said("wait %.1f s", wait);
            run_for(wait);
        }
    }

    void play_step() {
        MainScene* scene = main_scene();
        Control* screen = scene ? scene->current_screen() : nullptr;
        // A null screen counts as off the run too, so a game stuck without a screen is started
        // again in the end.
        steps_off_run = in_run(screen) ? 0 : steps_off_run + 1;
        steps_on_screen = screen != nullptr && screen == last_screen.get() ? steps_on_screen + 1 : 0;
        last_screen = screen != nullptr ? screen->handle_as<Control>() : engine::NodeHandle<Control>{};
        asked_for_title = false;
        before = {};
        // What the game holds before the input. The shared pointer keeps the runner alive even if
        // the step makes the main scene drop it, so check_title() can still ask whether it is
        // live.
        if (scene != nullptr && in_run(screen)) {
            before.runner = scene->current_runner();
            before.saved = live(before.runner.get()) &&
                           SaveManager::has_save(scene->save_path_for(before.runner.get()));
        }
        // The last chance comes to about one new start in 250 steps. It is drawn only when the
        // first two conditions are false, which is part of the order of draws.
        if (start_game_later || steps_off_run > STEPS_OFF_RUN || chance(0.004)) {
            last_action = "start the game again";
            start_game_later = false;
            steps_off_run = 0;
            ++result.restarts;
            start_game();
            // Leaving a run by starting the game again is no lost run, so there is nothing for
            // check_title() to compare.
            before = {};
            return;
        }
        if (scene != nullptr) {
            // An expedition may begin in any step, so a fresh seed lies ready before each one; two
            // expeditions in one game then differ and still replay.
            scene->expedition_seed = next_seed();
        }
        if (options.input == MonkeyOptions::Input::KEYS) {
            key_step();
        } else {
            pointer_step();
        }
        // The step's changes settle: lapses and tooltips run their course, deferred calls run.
        run_for(between(0.05, 0.3));
    }

    // Filled by play_step() before the input and read by check_title() after it. It stays empty
    // when the step began outside a run.
    struct Before {
        std::shared_ptr<StoryRunner> runner;
        bool saved = false;
    } before;

    // ---- the checks after each step

    static bool skipped(const char* check) {
        const char* skip = std::getenv("QUENNOR_MONKEY_SKIP");
        // Searches for the name anywhere in the variable, so the value "picture,tooltips" leaves
        // out both checks.
        return skip != nullptr && std::strstr(skip, check) != nullptr;
    }

    void check_step() {
        MainScene* scene = main_scene();
        if (scene == nullptr || start_game_later) {
            return;
        }
        Control* screen = scene->current_screen();
        if (screen == nullptr || screen->is_freeing()) {
            return;
        }
        // The picture check comes last because it asks every shown node to be drawn again; the
        // others look at the state the step itself has left.
        check_title(*scene, screen);
        check_runner(*scene, screen);
        check_leave(screen);
        check_tooltips();
        check_picture();
    }

    // Every node drawn afresh must give the picture on screen: a node whose words or looks changed without
    // asking to be drawn again shows its old state.
    void check_picture() {
        if (skipped("picture")) {
            return;
        }
        engine::Window* window = tree().window();
        if (window == nullptr || drawn_frames == 0 || !result.failure.empty()) {
            return;
        }
        // Captured before anything is drawn below, since the fresh pass takes the place of this
        // picture in the window.
        engine::Image on_screen = window->capture();
        std::vector<std::pair<CanvasNode*, std::uint64_t>> recorded;
        each_node(*tree().root(), [&](Node& node) {
            if (auto* drawn = dynamic_cast<CanvasNode*>(&node); drawn != nullptr && shown(node)) {
                // The sum is taken before redraw() asks for new commands. It is compared later to
                // name the nodes that had gone stale.
                recorded.emplace_back(drawn, commands_sum(drawn->commands()));
                drawn->redraw();
            }
        });
        std::vector<engine::CanvasItem> items = engine::CanvasCollector::collect(*tree().root());
        engine::Renderer& renderer = window->renderer();
        // The clock has gone on since the last frame. Drawn at the present time, everything that
        // moves with the time would differ without being stale.
        renderer.set_time_seconds(drawn_time);
        unsigned frame = window->begin_frame();
        renderer.begin_pass(frame, window->frame_width_px(), window->frame_height_px(), window->canvas_to_pixels(),
                            engine::Color{0, 0, 0, 1});
        engine::CanvasCollector::draw(items, renderer);
        renderer.end_pass();
        engine::Image fresh = window->capture();
        ++result.pictures_checked;
        // The sizes are compared first, because only_ambient_differs() walks both pixel arrays
        // with the measures of one.
        if (fresh.width() == on_screen.width() && fresh.height() == on_screen.height() &&
            (fresh.pixels() == on_screen.pixels() || only_ambient_differs(items, on_screen, fresh))) {
            return;
        }
        // The nodes whose drawing afresh differs from what they had recorded.
        std::string stale;
        for (const auto& [node, sum] : recorded) {
            // The list stops growing at about 200 characters, so that the file names after it
            // still fit in the message.
            if (commands_sum(node->commands()) != sum && stale.size() < 200) {
                stale += " " + class_of(node);
                if (const auto* button = dynamic_cast<const engine::Button*>(node)) {
                    stale += " \"" + button->text() + "\"";
                }
                if (const Node* parent = node->parent()) {
                    stale += " in " + class_of(parent);
                }
                stale += ";";
            }
        }
        // The seed and the step go into the names, so a failure at another step keeps its own
        // pair: seed 7 at step 120 gives quennor-monkey-7-120-shown.png and the matching fresh
        // one.
        const std::string stem = said("%s/quennor-monkey-%lld-%d", std::filesystem::temp_directory_path().c_str(),
                                        static_cast<long long>(options.seed), step);
        (void)on_screen.save_png(stem + "-shown.png");
        (void)fresh.save_png(stem + "-fresh.png");
        fail(said("the picture on screen is not what the screen draws afresh (drawn otherwise now:%s %s-shown.png, "
                  "%s-fresh.png)",
                  stale.c_str(), stem.c_str(), stem.c_str()));
    }

    // Ambient motion is drawn as often as it moves, each piece on its own beat: the picture on screen may show
    // it at another moment than a drawing afresh does. Pixels that differ only inside such pieces are not stale.
    bool only_ambient_differs(const std::vector<engine::CanvasItem>& items, const engine::Image& a,
                              const engine::Image& b) {
        engine::Renderer& renderer = tree().window()->renderer();
        std::vector<engine::Rect2> moving;
        for (const engine::CanvasItem& item : items) {
            const engine::Material* material = item.node->material().get();
            if (item.node->ambient_rate() > 0.0f || (material != nullptr && material->is_ambient())) {
                // Each area is grown by one on its sides, so that pixels blended along the edge of
                // a moving piece count as part of it.
                moving.push_back(renderer.measure(item.node->commands(), item.transform, item.clip).grown(1.0f));
            }
        }
        const int width = a.width();
        const std::vector<std::uint8_t>& pa = a.pixels();
        const std::vector<std::uint8_t>& pb = b.pixels();
        // Bytes per pixel: an image of 100 by 50 with 20,000 bytes gives 4. The lower bound of 1
        // keeps an empty image from dividing by zero.
        const std::size_t stride = pa.size() / static_cast<std::size_t>(std::max(1, width * a.height()));
        for (std::size_t i = 0; i + stride <= pa.size(); i += stride) {
            if (std::equal(pa.begin() + static_cast<std::ptrdiff_t>(i),
                           pa.begin() + static_cast<std::ptrdiff_t>(i + stride), pb.begin() + static_cast<std::ptrdiff_t>(i))) {
                continue;
            }
            const auto pixel = static_cast<int>(i / stride);
            // Pixels lie row by row, and the test uses the centre of each. With a width of 100,
            // pixel 250 is in column 50 of row 2, so the point is (50.5, 2.5).
            engine::Vec2 at{static_cast<float>(pixel % width) + 0.5f, static_cast<float>(pixel / width) + 0.5f};
            // One differing pixel outside all moving pieces settles it. With no such pieces on
            // screen, any difference counts as stale.
            if (std::none_of(moving.begin(), moving.end(), [&](const engine::Rect2& r) { return r.has_point(at); })) {
                return false;
            }
        }
        return true;
    }

    void check_title(MainScene& scene, Control* screen) {
        auto* start = dynamic_cast<StartScreen*>(screen);
        if (start == nullptr) {
            return;
        }
        // The run must have been live with a save before the step and be so still. A run that
        // ended during the step leads to the title rightly.
        if (before.saved && !asked_for_title && before.runner && live(before.runner.get()) &&
            SaveManager::has_save(scene.save_path_for(before.runner.get()))) {
            fail("a live run with its save was left for the title, though no one asked for the title");
            return;
        }
        // The choices are up (no page, no question over them): a save on disk is offered.
        if (!shown(*start->archive_button())) {
            return;
        }
        // Here is_visible() is asked of the button alone; that the choices as a whole are up was
        // settled just above.
        if (SaveManager::has_save(scene.save_path) && !start->story_button()->is_visible()) {
            fail("the title offers no Continue though a story save is on disk");
        } else if (SaveManager::has_save(scene.expedition_save_path) && !start->expedition_button()->is_visible()) {
            fail("the title offers no Continue though an Expedition save is on disk");
        }
    }

    // Compares the runners by address. A screen that has no runner yet passes, and screens of
    // other kinds hold none to compare.
    void check_runner(MainScene& scene, Control* screen) {
        const StoryRunner* followed = scene.current_runner().get();
        const StoryRunner* shown_runner = nullptr;
        if (auto* investigation = dynamic_cast<InvestigationScreen*>(screen)) {
            shown_runner = investigation->runner.get();
        } else if (auto* combat = dynamic_cast<CombatScreen*>(screen)) {
            shown_runner = combat->runner();
        } else if (auto* map = dynamic_cast<MapScreen*>(screen)) {
            shown_runner = map->runner.get();
        } else {
            return;
        }
        // Two runners at once would mean that the player acts on one while the main scene follows
        // and saves another.
        if (shown_runner != nullptr && shown_runner != followed) {
            fail(said("the %s shows another runner than main follows", class_of(screen).c_str()));
        }
    }

    void check_leave(Control* screen) {
        auto* investigation = dynamic_cast<InvestigationScreen*>(screen);
        if (investigation == nullptr || investigation->leave_button == nullptr ||
            !shown(*investigation->leave_button)) {
            return;
        }
        bool reads_armed = investigation->leave_button->text() == InvestigationScreen::LEAVE_ARMED_TEXT;
        // Checked both ways: the armed words on an unarmed button are as wrong as an armed button
        // that still shows its usual words.
        if (reads_armed != investigation->leave_armed()) {
            fail(said("the Leave button reads \"%s\" though it is %sarmed",
                        investigation->leave_button->text().c_str(), investigation->leave_armed() ? "" : "not "));
        }
    }

    // A tooltip attached to a control is open only while the pointer rests on that control, a finger holds it
    // or it has the focus.
    void check_tooltips() {
        if (skipped("tooltips")) {
            return;
        }
        // Either may be null, and within() then answers false, so with neither pointer nor focus
        // on a control its tooltip counts as left open.
        const CanvasNode* hovered = tree().hovered();
        const CanvasNode* focused = tree().focus_owner();
        each_node(*tree().root(), [&](Node& node) {
            auto* tooltip = dynamic_cast<Tooltip*>(&node);
            // Tooltips without a detector are not tied to a control and may stay open. The test of
            // the failure keeps the walk from building more messages after the first one.
            if (tooltip == nullptr || tooltip->detector() == nullptr || !tooltip->is_open() || !shown(*tooltip) ||
                !result.failure.empty()) {
                return;
            }
            // A tooltip sits in a layer of its own below the control it explains, so the control
            // is two steps up. The pointer may rest on a child of that control, which within()
            // accepts.
            const Node* layer = tooltip->parent();
            const Node* target = layer != nullptr ? layer->parent() : nullptr;
            if (target == nullptr || within(hovered, target) || within(focused, target)) {
                return;
            }
            auto* control = dynamic_cast<const Control*>(target);
            std::string words = control ? class_of(control) : "?";
            if (const auto* button = dynamic_cast<const engine::Button*>(target)) {
                words += " \"" + button->text() + "\"";
            }
            fail(said("a tooltip stays open on %s (%s) while the pointer is on %s", words.c_str(),
                        control != nullptr && shown(*control) ? "shown" : "no longer shown",
                        class_of(hovered).c_str()));
        });
    }
};

// The Impl keeps a reference to this object and reads configure from it when a game starts, so the
// monkey must stay where it is, and configure must be set before run().
ScreenMonkey::ScreenMonkey(MonkeyOptions options) : _impl(std::make_unique<Impl>(*this, options)) {}

// Defined here because destroying the unique_ptr needs the complete Impl.
ScreenMonkey::~ScreenMonkey() = default;

// Both ways of hooking a death end in on_death(). The hooks stay in place after the play, which is
// harmless to later output because run() empties the line.
MonkeyResult ScreenMonkey::run() {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's own report of a fatal signal comes first, then the line.
    __sanitizer_set_death_callback(&on_death);
#else
    for (int number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        std::signal(number, &on_fatal_signal);
    }
#endif
    return _impl->run();
}

// The name is used both in the path of the user folder and in the command that plays the run
// again, so plays with keys and with the pointer do not share a folder.
std::string ScreenMonkey::input_name(MonkeyOptions::Input input) {
    return input == MonkeyOptions::Input::KEYS ? "keys" : "pointer";
}

std::string ScreenMonkey::rerun_line(const MonkeyOptions& options) {
    // Leaving the picture check out changes what is drawn and so the run: the skipped checks are part of it.
    const char* skip = std::getenv("QUENNOR_MONKEY_SKIP");
    // Seed 7 with 500 steps of keys in a new folder at 1280 by 720 gives "make monkey SEED=7
    // STEPS=500 INPUT=keys FOLDER=new SIZE=1280x720". An unset variable is passed as an empty
    // string, since %s must not get a null pointer.
    return said("make monkey SEED=%lld STEPS=%d INPUT=%s FOLDER=%s SIZE=%dx%d%s%s", static_cast<long long>(options.seed),
                options.steps, input_name(options.input).c_str(), options.finished_story ? "finished" : "new",
                options.width, options.height, skip != nullptr && *skip != '\0' ? " SKIP=" : "",
                skip != nullptr ? skip : "");
}

}  // namespace quennor::testing
