// The balance report: every simulated player over many seeds of each packaged story and Expedition, one
// table for each (an Expedition is played with every location and card unlocked).
// Usage: balance_report [runs per player, default 1000]. Prints a Markdown table per story.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/data/game_data.h"
#include "core/data/story_data.h"
#include "core/data/story_database.h"
#include "core/expedition/expedition_database.h"
#include "tests/support/story_players.h"

int main(int argc, char** argv) {
    using namespace quennor::testing;
    int runs = 1000;
    if (argc > 1) {
        char* end = nullptr;
        const long asked = std::strtol(argv[1], &end, 10);
        if (*end != '\0' || asked < 1 || asked > 1000000) {
            std::fprintf(stderr, "usage: %s [runs per player, 1 to 1000000]\n", argv[0]);
            return 2;
        }
        runs = static_cast<int>(asked);
    }
    auto data = quennor::GameData::load_all();
    if (!data->issues.empty()) {
        std::fprintf(stderr, "the packaged content has %zu issues\n", data->issues.size());
        return 1;
    }
    for (const auto& story : data->stories->get_all()) {
        std::vector<std::string> outcomes;
        for (const auto& ending : story->endings) {
            outcomes.push_back(ending.id);
        }
        outcomes.emplace_back("death");
        outcomes.emplace_back("insanity");
        std::vector<std::pair<Policy, PolicyReport>> rows;
        for (Policy policy : POLICIES) {
            PolicyReport report;
            for (int seed = 1; seed <= runs; ++seed) {
                report.add(play_story(*story, *data, policy, seed * 7919LL, seed));
            }
            report.finish();
            rows.emplace_back(policy, report);
        }
        std::printf("%s, %d runs per player\n\n%s\n", story->id.c_str(), runs, report_table(rows, outcomes).c_str());
    }
    if (data->expeditions) {
        for (const auto& expedition : data->expeditions->get_all()) {
            const ExpeditionStart start = everything_unlocked(*data, *expedition);
            std::vector<std::pair<Policy, PolicyReport>> rows;
            for (Policy policy : POLICIES) {
                PolicyReport report;
                for (int seed = 1; seed <= runs; ++seed) {
                    report.add(play_expedition(start, *data, policy, seed * 7919LL, seed));
                }
                report.finish();
                rows.emplace_back(policy, report);
            }
            std::printf("%s, %d runs per player\n\n%s\n", expedition->id.c_str(), runs,
                        expedition_table(rows).c_str());
        }
    }
    return 0;
}
