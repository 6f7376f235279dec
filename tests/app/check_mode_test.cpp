// End-to-end runs of `quennor --check-data` on copies of the packaged tree.

#include "app/check_mode.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "core/data/game_data.h"
#include "core/version/game_version.h"
#include "tests/support/content_tree.h"
#include "tests/support/packaged_root.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

// One finished run; the status stays -1 when the process could not be started or did not exit
// normally.
struct Outcome {
    int status = -1;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

// A line end closes a line and opens no new one, so "a\n" gives one line and a text without
// characters gives none.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Makes one shell word of any text. Inside single quotes only the quote itself is special, so it's
// becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) {
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

// Runs the game executable with the packaged root pointed at `root`, capturing both streams.
// Names in `unset` are taken out of its environment.
Outcome run_quennor(const std::filesystem::path& root, const std::vector<std::string>& args,
                    const std::vector<std::string>& unset = {}) {
    // Serves as both working folder and home of the user files, so the run finds its data through
    // the given root alone. It goes when this function returns, hence stderr is read before that.
    testing::TempDir scratch;
    std::string removed;
    for (const std::string& name : unset) {
        // The -u options have to stand before the assignments, as env reads its options first.
        removed += "-u " + quoted(name) + " ";
    }
    std::string command = "cd " + quoted(scratch.path().string()) + " && env " + removed + "QUENNOR_DATA_ROOT=" +
                          quoted(root.string()) + " QUENNOR_USER_DIR=" + quoted(scratch.file("user")) + " " +
                          quoted(QUENNOR_EXECUTABLE);
    for (const auto& arg : args) {
        command += " " + quoted(arg);
    }
    // The pipe carries only stdout, so stderr goes through a file and the two streams stay apart.
    command += " 2>" + quoted(scratch.file("stderr.txt"));
    Outcome run;
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        // Reads until the program closes its output; a pipe left full would block it, and pclose()
        // would then wait for ever.
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
            out.append(buffer.data(), n);
        }
        int status = pclose(pipe);
        // pclose() gives a wait status, not the exit code: on Linux an exit with 1 arrives as 256
        // and is unpacked to 1 here.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::ifstream err(scratch.file("stderr.txt"));
    std::stringstream err_text;
    err_text << err.rdbuf();
    run.out = lines_of(out);
    run.err = lines_of(err_text.str());
    return run;
}

std::string title_line(const std::filesystem::path& root) {
    // Points this process at the same tree for as long as it lives, so the version is read where
    // the run reads it. The object looks idle but must stay in scope.
    testing::PackagedRoot packaged(root);
    return "Quennor " + GameVersion::display();
}

std::string summary_of(const std::filesystem::path& root) {
    testing::PackagedRoot packaged(root);
    return GameData::load_all()->summary();
}

// Without a display and without a video driver named, the game says so in one line, with the way to run
// off-screen, and exits with status 1 at once instead of drawing where nobody sees.
TEST(CheckModeRunTest, WithoutADisplayTheGameSaysSoAndExitsOne) {
    const auto started = std::chrono::steady_clock::now();
    // All three names are removed, since any of them left over from the tester's session could
    // give the game a way to draw.
    Outcome run = run_quennor(testing::source_root(), {}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(run.status, 1);
    // Stops the test here on a wrong count, because the lines below index the first entry.
    ASSERT_EQ(run.err.size(), 1u);
    EXPECT_NE(run.err[0].find("no display"), std::string::npos) << run.err[0];
    EXPECT_NE(run.err[0].find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << run.err[0];
    EXPECT_TRUE(run.out.empty());
    EXPECT_LT(seconds, 2.0);
}

TEST(CheckModeRunTest, CleanTreeExitsZeroWithTitleAndSummary) {
    testing::ContentTree tree;
    Outcome run = run_quennor(tree.root(), {"--check-data"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, (std::vector<std::string>{title_line(tree.root()), summary_of(tree.root())}));
    // The message is put together only when the check fails, so err[0] is not touched while the
    // list is empty.
    EXPECT_TRUE(run.err.empty()) << run.err[0];
    EXPECT_TRUE(run.out.back().starts_with("Data: 0 error(s), 0 warning(s) in "));
}

TEST(CheckModeRunTest, BrokenTreeExitsOneWithTheExactLines) {
    testing::ContentTree tree;
    // Two separate faults, a file that is gone and a card whose id is a number, so the run has to
    // go on after the first.
    tree.remove("data/audio.json");
    tree.write("data/cards/zz_broken.json", "{\n  \"cards\": [\n    {\"id\": 7}\n  ]\n}\n");
    Outcome run = run_quennor(tree.root(), {"--check-data"});
    EXPECT_EQ(run.status, 1);
    testing::PackagedRoot packaged(tree.root());
    // The expected lines come from loading the same broken tree in this process, which ties the
    // order and wording of the output to issue_lines().
    auto data = GameData::load_all();
    std::vector<std::string> errors;
    for (const auto& line : data->issue_lines()) {
        errors.push_back(line);
    }
    EXPECT_EQ(run.err, errors);
    // One line is spelled out in full, because a change of format would alter both sides of the
    // comparison above and go unseen.
    EXPECT_NE(std::find(run.err.begin(), run.err.end(), "ERROR   data/audio.json: file not found"), run.err.end());
    EXPECT_EQ(run.out, (std::vector<std::string>{title_line(tree.root()), data->summary()}));
}

TEST(CheckModeRunTest, ExpectedAndAbsentFileLists) {
    testing::ContentTree tree;
    testing::TempDir lists;
    // Blank lines, spaces around a name and a carriage return do not count, so this list holds two
    // files.
    auto present = lists.write("present.txt", "data/balance.json\n\n  data/stories/quennor_mere.json \r\n");
    auto missing = lists.write("missing.txt", "data/balance.json\ndata/nothing.json\n");
    auto empty = lists.write("empty.txt", "");
    // Nothing but blanks: the list can be read and names no file, which gives 0 of 0 and no error.
    auto blank = lists.write("blank.txt", "\n \t\r\n\n");
    auto absent = lists.write("absent.txt", "data/never.json\nassets/art/secret.png\n");
    // Only the import file is written, not the picture. That is enough for the picture to count as
    // in the build, hence 1 of 2 absent below.
    tree.write("assets/art/secret.png.import", "[remap]");
    const std::string title = title_line(tree.root());
    const std::string summary = summary_of(tree.root());

    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> out;
        std::vector<std::string> err;
    };
    // An --expect that ends the command line names no list and is passed over, with no extra line
    // and status 0.
    const Case cases[] = {
        {{"--check-data", "--expect", present}, 0, {title, summary, "Expected files: 2 of 2 present."}, {}},
        {{"--check-data", "--expect", missing},
         1,
         {title, summary, "Expected files: 1 of 2 present."},
         {"ERROR   missing from this build: data/nothing.json"}},
        {{"--check-data", "--expect", empty, "--absent", absent},
         1,
         {title, summary, "Absent files: 1 of 2 absent."},
         {"ERROR   cannot read the expected file list " + empty, "ERROR   must not be in this build: assets/art/secret.png"}},
        {{"--check-data", "--expect"}, 0, {title, summary}, {}},
        {{"--check-data", "--expect", blank}, 0, {title, summary, "Expected files: 0 of 0 present."}, {}},
        {{"--check-data", "--absent", ""}, 1, {title, summary}, {"ERROR   cannot read the absent file list "}},
    };
    for (const auto& c : cases) {
        Outcome run = run_quennor(tree.root(), c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back();
        EXPECT_EQ(run.out, c.out) << c.args.back();
        EXPECT_EQ(run.err, c.err) << c.args.back();
    }
}

// The shared libraries a process of the executable would load, as the dynamic loader lists them.
std::string loaded_libraries(const char* executable) {
    std::string listed;
    // With this variable set the loader prints the libraries and leaves without running the
    // program, so no window opens.
    const std::string command = "env LD_TRACE_LOADED_OBJECTS=1 " + quoted(executable);
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
            listed.append(buffer.data(), n);
        }
        pclose(pipe);
    }
    return listed;
}

// Check mode pays only for what it uses: the window, audio, GPU, font and SVG stacks load only with the game.
TEST(CheckModeRunTest, TheCheckModeProcessLoadsNoWindowAudioOrSvgLibrary) {
    const std::string check = loaded_libraries(QUENNOR_EXECUTABLE);
    const std::string game = loaded_libraries(QUENNOR_GAME_EXECUTABLE);
    // Proves that the listing worked; an empty text would pass all the searches below.
    ASSERT_NE(check.find("libc.so"), std::string::npos) << check;
    for (const char* library : {"libSDL2", "libSDL2_mixer", "librsvg", "libGL", "libfreetype", "libharfbuzz"}) {
        EXPECT_EQ(check.find(library), std::string::npos) << library << " in\n" << check;
    }
    // The counterpart: the same search does find the library in the game's own executable.
    EXPECT_NE(game.find("libSDL2"), std::string::npos) << game;
}

TEST(CheckModeTest, ArgumentsAndListPaths) {
    std::vector<std::string> args{"--check-data", "--absent", "list.txt", "--expect"};
    EXPECT_TRUE(CheckMode::requested(args));
    EXPECT_FALSE(CheckMode::requested({"--checkdata"}));
    EXPECT_EQ(CheckMode::argument_after(args, "--absent"), "list.txt");
    // The option is there but is the last word, so it has no value to return.
    EXPECT_EQ(CheckMode::argument_after(args, "--expect"), std::nullopt);
    EXPECT_EQ(CheckMode::argument_after({"--expect", ""}, "--expect"), "");
    // A path that climbs out of the tree with ".." does not count as part of the build, whatever
    // lies at its end.
    EXPECT_FALSE(CheckMode::in_build("data/../../etc/passwd"));
}

}  // namespace
}  // namespace quennor
