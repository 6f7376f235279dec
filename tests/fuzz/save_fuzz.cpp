// A run save document through the whole save pipeline with the packaged content: read, version, kind,
// migration, schema, consistency checks and the rebuilt runner. Whatever the document holds, the pipeline
// answers with a status that agrees with its runner and its errors, and a loaded runner saves a document that
// loads again to a runner saving that same document.

#include <nlohmann/json.hpp>

#include "core/expedition/expedition_database.h"
#include "core/data/game_data.h"
#include "core/save/save_load_result.h"
#include "core/save/save_manager.h"
#include "core/story/story_runner.h"
#include "platform/files.h"
#include "platform/json.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/random_walk.h"
#include "tests/support/save_states.h"

namespace {

namespace fuzzing = quennor::fuzzing;
namespace testing = quennor::testing;
using quennor::Json;
using quennor::SaveLoadResult;
using quennor::SaveManager;
using Status = SaveLoadResult::Status;

using Seeds = std::vector<std::pair<std::string, std::string>>;

void add_seed(Seeds& seeds, const std::string& name, const Json& document) {
    seeds.emplace_back(name, quennor::json::print_compact(document));
}

// The same save as an older version wrote it: the members the later steps add taken out again.
void add_older(Seeds& seeds, const std::string& name, Json document) {
    document["version"] = 14;
    add_seed(seeds, name + "-v14", document);
    document.erase("achievements");
    document["version"] = 11;
    add_seed(seeds, name + "-v11", document);
    document.erase("build");
    document["version"] = 10;
    add_seed(seeds, name + "-v10", document);
}

// The story walk's start, its first fight, open reward and rest, a later moment and its end; the same start
// and fight as older versions; Expedition saves at their first map and along a walk.
Seeds real_saves() {
    Seeds seeds;
    const std::vector<Json> story = testing::walk_documents(1);
    if (story.empty()) {
        fuzzing::fail("the packaged story gives no save");
    }
    add_seed(seeds, "story-start", story.front());
    add_older(seeds, "story-start", story.front());
    bool fight = false;
    bool reward = false;
    bool rest = false;
    for (const Json& document : story) {
        if (!fight && document.contains("combat") && !document["combat"].is_null()) {
            fight = true;
            add_seed(seeds, "story-fight", document);
            add_older(seeds, "story-fight", document);
        }
        if (!reward && document.contains("reward") && !document["reward"].is_null()) {
            reward = true;
            add_seed(seeds, "story-reward", document);
        }
        if (!rest && document.contains("rest") && !document["rest"].is_null()) {
            rest = true;
            add_seed(seeds, "story-rest", document);
        }
    }
    add_seed(seeds, "story-middle", story[story.size() / 2]);
    add_seed(seeds, "story-end", story.back());

    add_seed(seeds, "expedition-first-map", testing::expedition_document(3));
    const quennor::GameData& data = testing::packaged_data();
    const auto start = testing::everything_unlocked(data, *data.expeditions->get_all().front());
    constexpr std::int64_t SEED = 104729;
    const auto walk = testing::random_walk(start, data, SEED, 1);
    const std::size_t count = walk.actions.size();
    for (std::size_t part = 0; part < 4; ++part) {
        const std::size_t length = count * part / 4;
        const std::vector<Json> prefix(walk.actions.begin(), walk.actions.begin() + static_cast<std::ptrdiff_t>(length));
        const auto replayed = testing::replay(start, data, SEED, prefix);
        if (!replayed.failure.empty()) {
            fuzzing::fail("a walked Expedition does not replay: " + replayed.failure);
        }
        add_seed(seeds, "expedition-walk-" + std::to_string(part), replayed.state);
    }
    add_seed(seeds, "expedition-walk-end", walk.state);
    return seeds;
}

SaveLoadResult load(const Json& document, SaveManager::Kind kind) {
    return SaveManager::load_document(document, "fuzz.json", testing::packaged_data(), kind);
}

// The status, the runner and the errors agree; the summary is there exactly when errors are.
void check_verdict(const SaveLoadResult& result) {
    const bool loaded = result.status == Status::LOADED;
    if (loaded != static_cast<bool>(result.runner)) {
        fuzzing::fail("a load whose status and runner disagree");
    }
    const bool quiet = loaded || result.status == Status::RETIRED || result.status == Status::NO_SAVE;
    if (quiet != result.issues.empty()) {
        fuzzing::fail("a load whose status and errors disagree: " + result.summary());
    }
    if (result.summary().empty() != result.issues.empty()) {
        fuzzing::fail("a summary without errors, or errors without a summary");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quiet_log();
    quennor::files::set_packaged_root(fuzzing::source_root());
    if (!testing::packaged_data().issues.empty()) {
        fuzzing::fail("the packaged content has issues");
    }
    const Seeds seeds = real_saves();
    for (const auto& [name, text] : seeds) {
        const SaveLoadResult result = load(*quennor::json::parse(text), SaveManager::Kind::ANY);
        if (result.status != Status::LOADED) {
            fuzzing::fail("the real save " + name + " does not load: " + result.summary());
        }
    }
    fuzzing::write_seeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto document = quennor::json::parse(fuzzing::text_of(data, size));
    if (!document) {
        return 0;
    }
    const SaveLoadResult result = load(*document, SaveManager::Kind::ANY);
    check_verdict(result);
    if (!result.runner) {
        return 0;
    }
    const Json saved = SaveManager::to_save(*result.runner);
    const SaveManager::Kind kind = SaveManager::kind_of(saved);
    const SaveLoadResult again = load(saved, kind);
    check_verdict(again);
    if (!again.runner) {
        fuzzing::fail("a loaded runner's save does not load: " + again.summary() + "\n" +
                      quennor::json::print_compact(saved));
    }
    if (SaveManager::to_save(*again.runner) != saved) {
        fuzzing::fail("a loaded runner's save loads as another: " + quennor::json::print_compact(saved));
    }
    return 0;
}
