// The balance report: every simulated player over many seeds of each packaged story and Expedition, one
// table for each (an Expedition is played with every location and card unlocked), then a search for the
// strongest strategies per mode and per investigator, beside the hand-written players.
// Usage: balance_report [runs per player, default 1000] [search points, default 160] [search seeds, default 100]
// [only the searches whose title holds this text] (0 search points leaves the search out). Prints Markdown tables.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/game_data.h"
#include "core/data/investigator_database.h"
#include "core/data/story_data.h"
#include "core/data/story_database.h"
#include "core/data/validation_issue.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_database.h"
#include "tests/support/story_players.h"

namespace {

using namespace quennor;
using namespace quennor::testing;

// The search shares the machine: at most this many worker processes. Each worker is a fork of the report
// (the loaded content shared), so the runners never meet in one address space.
constexpr int WORKERS = 3;

// Strategies of each family scored again on fresh seeds before the best is chosen.
constexpr int SHORTLIST = 8;

// The parts of a report the search reads, as one line of text between a worker and the report.
std::string to_line(const PolicyReport& report) {
    // The field order here is a contract with from_line, which reads by position: runs, the seven
    // numbers, then the outcome=count pairs.
    std::string line = std::to_string(report.runs);
    char cell[64];
    for (double value : {report.fights, report.horrors_met, report.horrors_fought, report.cards_studied,
                         report.cards_skimmed, report.health, report.sanity}) {
        // 17 significant digits bring a double back exactly, so a score that crossed the pipe
        // ranks the same as one computed in the report's own process.
        std::snprintf(cell, sizeof cell, " %.17g", value);
        line += cell;
    }
    for (const auto& [outcome, count] : report.outcomes) {
        std::string word = outcome;  // a failure's message has spaces
        // from_line splits on white space, so a space left inside an outcome would break its pair
        // in two. The underscores are not turned back into spaces on the other side.
        std::replace(word.begin(), word.end(), ' ', '_');
        line += " " + word + "=" + std::to_string(count);
    }
    return line + "\n";
}

PolicyReport from_line(const std::string& line) {
    PolicyReport report;
    std::istringstream in(line);
    in >> report.runs >> report.fights >> report.horrors_met >> report.horrors_fought >> report.cards_studied >>
        report.cards_skimmed >> report.health >> report.sanity;
    std::string pair;
    while (in >> pair) {
        // The last '=' is the separator, since the count after it holds only digits while the
        // outcome may itself contain one: "a=b=3" gives the outcome "a=b" with count 3.
        const auto equals = pair.rfind('=');
        if (equals != std::string::npos) {
            report.outcomes[pair.substr(0, equals)] = std::atoi(pair.c_str() + equals + 1);
        }
    }
    return report;
}

// Scores `count` jobs over the workers, job i in worker i % WORKERS; the reports come back in order.
std::vector<PolicyReport> in_parallel(int count, const std::function<PolicyReport(int)>& job) {
    // Sized up front so that each result can be stored by its job number, whichever worker it came
    // from.
    std::vector<PolicyReport> reports(static_cast<std::size_t>(count));
    std::vector<std::pair<pid_t, int>> workers;
    // With fewer jobs than WORKERS only that many processes are forked, and with no jobs none,
    // which returns an empty vector.
    for (int w = 0; w < std::min(WORKERS, count); ++w) {
        int ends[2];
        if (pipe(ends) != 0) {
            std::perror("pipe");
            std::exit(1);
        }
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            std::exit(1);
        }
        if (pid == 0) {
            close(ends[0]);
            // A worker finishes all its jobs before it writes anything, so the workers compute
            // side by side even though the report reads their pipes one after another.
            std::string out;
            for (int i = w; i < count; i += WORKERS) {
                out += to_line(job(i));
            }
            // write may accept only part of the text when the pipe is full, so the loop carries on
            // from the first byte not yet taken.
            for (std::size_t done = 0; done < out.size();) {
                const ssize_t wrote = write(ends[1], out.data() + done, out.size() - done);
                if (wrote <= 0) {
                    _exit(1);
                }
                done += static_cast<std::size_t>(wrote);
            }
            // _exit rather than exit: the child inherited a copy of whatever the report had
            // buffered on stdout, and a normal exit would flush it and print those tables twice.
            _exit(0);
        }
        // The report must drop its copy of the write end, or read would never see the end of the
        // data. Doing it before the next fork also keeps later workers from inheriting it.
        close(ends[1]);
        workers.emplace_back(pid, ends[0]);
    }
    for (int w = 0; w < static_cast<int>(workers.size()); ++w) {
        std::string text;
        char buffer[65536];
        // Each pipe is drained to its end before waitpid. The other way round, a worker with more
        // text than the pipe holds would block in write while the report waits for it to exit.
        for (ssize_t got; (got = read(workers[static_cast<std::size_t>(w)].second, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        close(workers[static_cast<std::size_t>(w)].second);
        int status = 0;
        waitpid(workers[static_cast<std::size_t>(w)].first, &status, 0);
        // A worker that failed, or was killed by a signal, ends the whole report: its missing
        // scores would otherwise stand as empty reports and be ranked as strategies that never
        // finish.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "a search worker failed\n");
            std::exit(1);
        }
        std::istringstream lines(text);
        std::string line;
        // Repeats the worker's own stride, so line k of worker w belongs to job w + k * WORKERS.
        // With 8 jobs, worker 1 returns jobs 1, 4 and 7 in that order.
        for (int i = w; i < count && std::getline(lines, line); i += WORKERS) {
            reports[static_cast<std::size_t>(i)] = from_line(line);
        }
    }
    return reports;
}

bool parse(const char* text, long low, long high, int& out) {
    char* end = nullptr;
    const long asked = std::strtol(text, &end, 10);
    // Trailing text such as "12x" is refused, and a number too large for strtol comes back as the
    // largest long, which the range check refuses. On failure out keeps its default.
    if (*end != '\0' || asked < low || asked > high) {
        return false;
    }
    out = static_cast<int>(asked);
    return true;
}

// One mode as one investigator: plays a run of either kind of player.
struct Mode {
    std::string title;
    std::vector<std::string> outcomes;  // the finishing outcomes first, then "death" and "insanity"
    // Both take a ready-made seed, already multiplied by the caller. The functions main stores
    // here hold references to its loop variables, so a Mode must not outlive the loop pass that
    // built it.
    std::function<PlayedRun(const Strategy&, std::int64_t)> searched;
    std::function<PlayedRun(Policy, std::int64_t)> hand_written;
};

double finished_share(const PolicyReport& report) {
    // A percentage, 0 to 100. A report without runs scores 0 instead of dividing by zero, so it
    // sorts last.
    return report.runs ? 100.0 * report.survived() / report.runs : 0;
}

double share(const PolicyReport& report, const std::string& outcome) {
    const auto found = report.outcomes.find(outcome);
    return report.runs && found != report.outcomes.end() ? 100.0 * found->second / report.runs : 0;
}

PolicyReport evaluate(const Mode& mode, const Strategy& strategy, int seeds, int first_seed) {
    PolicyReport report;
    for (int seed = first_seed; seed < first_seed + seeds; ++seed) {
        // The LL keeps the product in 64 bits: the rescoring can reach seed 300000, and 300000 *
        // 7919 is 2375700000, more than a 32-bit int holds.
        report.add(mode.searched(strategy, seed * 7919LL));
    }
    report.finish();
    return report;
}

// A candidate and its score on the search's seeds. The report stays empty until evaluate_all fills
// it, so points must be scored before they are sorted or ranked.
struct Point {
    Strategy strategy;
    PolicyReport report;
};

// The families the targets compare: any strategy, one that refuses every fight, one that never studies.
enum Family { ANY, NO_FIGHTS, NO_STUDY };

// Takes the strategy by value and forces the family's limits on the copy; ANY passes it through
// unchanged. Every strategy made for a restricted family goes through here, so a random draw or
// move can't leave it.
Strategy in_family(Strategy strategy, Family family) {
    if (family == NO_FIGHTS) {
        strategy.fights = false;  // and on an Expedition's map it heads for no fight or elite
        strategy.weight_fight = 0;
        strategy.weight_elite = 0;
    } else if (family == NO_STUDY) {
        strategy.studies = false;
    }
    return strategy;
}

void evaluate_all(const Mode& mode, std::vector<Point>& points, int seeds) {
    // Every point plays the same seeds, starting from 1, so differences in score come from the
    // strategies and not from luckier deals. Scores are made in forked workers, hence the copying
    // back by index below.
    const std::vector<PolicyReport> reports = in_parallel(static_cast<int>(points.size()), [&](int i) {
        return evaluate(mode, points[static_cast<std::size_t>(i)].strategy, seeds, 1);
    });
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i].report = reports[i];
    }
}

// The defaults and random points, then rounds of moves near the best of each family, each scored on the same
// seeds.
std::vector<Point> search(const Mode& mode, int count, int seeds, std::uint64_t seed) {
    std::uint64_t state = seed;
    // The defaults, near the balanced player's rules, start the search in each family.
    std::vector<Point> points{{Strategy{}, {}}, {in_family(Strategy{}, NO_FIGHTS), {}}, {in_family(Strategy{}, NO_STUDY), {}}};
    for (int i = 0; i < count; ++i) {
        // Every third draw is assigned a family in turn, relying on the enum's order: i = 0 is
        // ANY, 3 is NO_FIGHTS, 6 is NO_STUDY, 9 is ANY again. Of each nine draws seven are thus
        // unrestricted.
        points.push_back({in_family(random_strategy(state), static_cast<Family>(i % 3 == 0 ? (i / 3) % 3 : ANY)), {}});
    }
    evaluate_all(mode, points, seeds);
    // The second round moves half as far and starts from the best of all points so far, the first
    // round's included. With 160 search points this gives 163 starting points and two rounds of 84
    // moves, 331 strategies in all.
    for (double spread : {0.2, 0.1}) {
        // New points are gathered apart because members holds pointers into points, and growing
        // that vector could move its elements. They join it only after they have been scored.
        std::vector<Point> moved;
        for (Family family : {ANY, NO_FIGHTS, NO_STUDY}) {
            std::vector<const Point*> members;
            for (const Point& point : points) {
                // Membership goes by what the strategy does, not by the family it was drawn for:
                // an unrestricted draw that happens to refuse fights also counts in NO_FIGHTS.
                if ((family != NO_FIGHTS || !point.strategy.fights) && (family != NO_STUDY || !point.strategy.studies)) {
                    members.push_back(&point);
                }
            }
            std::sort(members.begin(), members.end(), [](const Point* a, const Point* b) {
                return finished_share(a->report) > finished_share(b->report);
            });
            for (std::size_t best = 0; best < std::min<std::size_t>(4, members.size()); ++best) {
                // The + 1 gives each of the best four at least one move even when count is below
                // 24; at 160 it is 7 moves each.
                for (int move = 0; move < count / 24 + 1; ++move) {
                    moved.push_back({in_family(nearby_strategy(members[best]->strategy, spread, state), family), {}});
                }
            }
        }
        evaluate_all(mode, moved, seeds);
        points.insert(points.end(), moved.begin(), moved.end());
    }
    return points;
}

std::string row(const std::string& name, const PolicyReport& report, const std::vector<std::string>& outcomes) {
    char cell[160];
    std::snprintf(cell, sizeof cell, "| %s | %d | %.1f%% |", name.c_str(), report.runs, finished_share(report));
    std::string line = cell;
    for (const std::string& outcome : outcomes) {
        std::snprintf(cell, sizeof cell, " %.1f%% |", share(report, outcome));
        line += cell;
    }
    // The difference goes in the second half of the "fought/avoided or evaded" cell: horrors met
    // but not fought.
    const double avoided = report.horrors_met - report.horrors_fought;
    std::snprintf(cell, sizeof cell, " %.1f | %.1f/%.1f | %.1f/%.1f | %.1f | %.1f |\n", report.fights,
                  report.horrors_fought, avoided, report.cards_studied, report.cards_skimmed, report.health,
                  report.sanity);
    return line + cell;
}

// Handles one mode from start to finish: search, shortlist by several rankings, rescoring on fresh
// seeds, the final choice, then the table and the chosen strategies' descriptions. Three index
// spaces meet here: found holds all strategies, shortlist holds positions in found, and rescored
// runs parallel to shortlist.
void report_mode(const Mode& mode, int points, int seeds, int final_seeds, const std::string& only) {
    if (mode.title.find(only) == std::string::npos) {
        return;
    }
    std::vector<Point> found = search(mode, points, seeds, 0x5EA2C4ULL);
    // A best score on the search's seeds is partly luck, so a shortlist is scored again on fresh seeds and the
    // choice is made there: the best of each family on the search's seeds, and for each outcome the strong
    // strategies (within 10 points of the best) that reach it most often.
    auto in = [](const Strategy& strategy, Family family) {
        return (family != NO_FIGHTS || !strategy.fights) && (family != NO_STUDY || !strategy.studies);
    };
    std::vector<std::size_t> order(found.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Sorts positions rather than points, so found stays in place and its indices remain valid.
    // The stable sort keeps equal scores in the order they were found, which makes the cut at
    // SHORTLIST repeatable.
    auto ranked = [&](const std::function<double(const PolicyReport&)>& score) {
        std::vector<std::size_t> sorted = order;
        std::stable_sort(sorted.begin(), sorted.end(), [&](std::size_t x, std::size_t y) {
            return score(found[x].report) > score(found[y].report);
        });
        return sorted;
    };
    std::vector<std::size_t> shortlist;
    // A strategy that leads several rankings is listed once, so it is scored again only once. It
    // still uses up a place in each ranking, so the three families add at most 24 entries and
    // often fewer.
    auto list = [&](std::size_t index) {
        if (std::find(shortlist.begin(), shortlist.end(), index) == shortlist.end()) {
            shortlist.push_back(index);
        }
    };
    const std::vector<std::size_t> by_finish = ranked(finished_share);
    for (Family family : {ANY, NO_FIGHTS, NO_STUDY}) {
        int taken = 0;
        for (std::size_t index : by_finish) {
            if (taken < SHORTLIST && in(found[index].strategy, family)) {
                list(index);
                ++taken;
            }
        }
    }
    // The margin is in percentage points, not a ratio: if the best finishes 62% of its runs,
    // anything from 52% up counts as strong.
    const double strong_on_search = finished_share(found[by_finish.front()].report) - 10;
    for (const std::string& outcome : mode.outcomes) {
        // Three outcomes or fewer means a single finishing one beside death and insanity. Reaching
        // it most often is then the same as finishing most often, which the family ranking already
        // covers.
        if (outcome == "death" || outcome == "insanity" || mode.outcomes.size() <= 3) {
            continue;
        }
        int taken = 0;
        for (std::size_t index : ranked([&](const PolicyReport& report) { return share(report, outcome); })) {
            // Half the family quota, so at most 4 per ending, and only strategies that reached
            // that ending at least once in the search.
            if (taken < SHORTLIST / 2 && finished_share(found[index].report) >= strong_on_search &&
                share(found[index].report, outcome) > 0) {
                list(index);
                ++taken;
            }
        }
    }
    // Seeds from 100001 on can't overlap the search's, which start at 1 and number at most 100000
    // by main's argument check. Raising that limit means moving this start too.
    const std::vector<PolicyReport> rescored = in_parallel(static_cast<int>(shortlist.size()), [&](int i) {
        return evaluate(mode, found[shortlist[static_cast<std::size_t>(i)]].strategy, final_seeds, 100001);
    });
    // Returns a position in shortlist, not in found, or nothing when no listed strategy fits the
    // family. The strict comparison lets the earlier entry win a tie.
    auto pick_best = [&](Family family) {
        std::optional<std::size_t> best;
        for (std::size_t i = 0; i < shortlist.size(); ++i) {
            if (in(found[shortlist[i]].strategy, family) &&
                (!best || finished_share(rescored[i]) > finished_share(rescored[*best]))) {
                best = i;
            }
        }
        return best;
    };
    std::vector<std::pair<std::string, std::size_t>> picked;
    // Can be dereferenced without a test: search starts from three default strategies even with
    // few points, so the shortlist is never empty, and ANY accepts each entry.
    const std::size_t best = *pick_best(ANY);
    picked.emplace_back("searched: best", best);
    if (const auto point = pick_best(NO_FIGHTS)) {
        picked.emplace_back("searched: refuses every fight", *point);
    }
    if (const auto point = pick_best(NO_STUDY)) {
        picked.emplace_back("searched: never studies", *point);
    }
    // The bar is set anew from the fresh scores, so a strategy that looked strong only on the
    // search's seeds drops out here.
    const double strong = finished_share(rescored[best]) - 10;
    for (const std::string& outcome : mode.outcomes) {
        if (outcome == "death" || outcome == "insanity" || mode.outcomes.size() <= 3) {
            continue;
        }
        std::optional<std::size_t> most;
        for (std::size_t i = 0; i < shortlist.size(); ++i) {
            if (finished_share(rescored[i]) >= strong &&
                (!most || share(rescored[i], outcome) > share(rescored[*most], outcome))) {
                most = i;
            }
        }
        if (most) {
            picked.emplace_back("searched: strong, most " + outcome, *most);
        }
    }
    // chosen and scored are filled in step, so the same index gives a table row its name and its
    // numbers. The same strategy may appear under several names.
    std::vector<std::pair<std::string, Strategy>> chosen;
    std::vector<PolicyReport> scored;
    for (const auto& [name, index] : picked) {
        chosen.emplace_back(name, found[shortlist[index]].strategy);
        scored.push_back(rescored[index]);
    }
    // The hand-written players get the very seeds the shortlist was rescored on, so the rows of
    // the table can be compared directly.
    const std::vector<PolicyReport> hand = in_parallel(static_cast<int>(std::size(POLICIES)), [&](int i) {
        PolicyReport report;
        for (int seed = 100001; seed < 100001 + final_seeds; ++seed) {
            report.add(mode.hand_written(POLICIES[i], seed * 7919LL));
        }
        report.finish();
        return report;
    });

    std::printf("### %s: %zu strategies searched on %d seeds, %zu of them and the hand-written players scored again on "
                "%d others\n\n",
                mode.title.c_str(), found.size(), seeds, shortlist.size(), final_seeds);
    std::string table = "| player | runs | finished |";
    for (const std::string& outcome : mode.outcomes) {
        table += " " + outcome + " |";
    }
    table += " fights | horrors fought/avoided or evaded | studied/skimmed | Health left | Sanity left |\n|---|";
    // The header has eight fixed columns besides the outcomes. The separator of the first is
    // already in the text above, which leaves the outcomes plus 7; a new column must change both
    // places.
    for (std::size_t i = 0; i < mode.outcomes.size() + 7; ++i) {
        table += "---|";
    }
    table += "\n";
    for (std::size_t i = 0; i < hand.size(); ++i) {
        table += row(std::string(policy_name(POLICIES[i])), hand[i], mode.outcomes);
    }
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        table += row(chosen[i].first, scored[i], mode.outcomes);
    }
    std::printf("%s\n", table.c_str());
    for (const auto& [name, strategy] : chosen) {
        std::printf("- %s: %s\n", name.c_str(), strategy.describe().c_str());
    }
    std::printf("\n");
    // Each mode takes long to search, so its result is pushed out at once, even when stdout is a
    // file or a pipe and would otherwise be buffered.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 1000;
    int points = 160;
    int seeds = 100;
    // Each argument is parsed only if it was given, so the defaults above stand for the rest. A
    // bad or surplus argument ends with status 2, content issues with status 1.
    if ((argc > 1 && !parse(argv[1], 1, 1000000, runs)) || (argc > 2 && !parse(argv[2], 0, 100000, points)) ||
        (argc > 3 && !parse(argv[3], 1, 100000, seeds)) || argc > 5) {
        std::fprintf(stderr,
                     "usage: %s [runs per player, 1 to 1000000] [search points, 0 to 100000] [search seeds] [title "
                     "text]\n",
                     argv[0]);
        return 2;
    }
    auto data = GameData::load_all();
    // Any issue at all stops the report, not just an error: figures from content that didn't
    // validate would say nothing about the balance.
    if (!data->issues.empty()) {
        std::fprintf(stderr, "the packaged content has %zu issues\n", data->issues.size());
        for (const auto& issue : data->issues) {
            std::fprintf(stderr, "%s\n", issue.describe().c_str());
        }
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
            // Every player meets the same seeds, so the rows of one table compare like with like.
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
    if (points == 0) {
        return 0;
    }
    // The search: each story and Expedition as each investigator (a copy of its record naming the other one).
    const int final_seeds = std::max(seeds, 2 * seeds);
    const std::string only = argc > 4 ? argv[4] : "";
    const GameData& content = *data;
    for (const auto& investigator : data->investigators->get_all()) {
        for (const auto& story : data->stories->get_all()) {
            // A copy, so that changing the protagonist leaves the loaded story as it is for the
            // next investigator.
            StoryData as = *story;
            as.protagonist = investigator->id;
            Mode mode;
            mode.title = story->id + " as " + investigator->name;
            for (const auto& ending : story->endings) {
                mode.outcomes.push_back(ending.id);
            }
            mode.outcomes.emplace_back("death");
            mode.outcomes.emplace_back("insanity");
            // The seed arrives already multiplied by evaluate or by the hand-written job, so it is
            // passed on as it is. The references to as stay valid because report_mode returns
            // before this loop pass ends.
            mode.searched = [&](const Strategy& s, std::int64_t seed) { return play_story(as, content, s, seed, seed); };
            mode.hand_written = [&](Policy p, std::int64_t seed) { return play_story(as, content, p, seed, seed); };
            report_mode(mode, points, seeds, final_seeds, only);
        }
        if (!data->expeditions) {
            continue;
        }
        for (const auto& expedition : data->expeditions->get_all()) {
            ExpeditionData as = *expedition;
            as.investigator = investigator->id;
            ExpeditionStart start = everything_unlocked(content, *expedition);
            // start was built from the packaged record, so it has to be pointed at the copy that
            // names this investigator. The copy lives until the end of this pass, as long as the
            // players that use it.
            start.expedition = &as;
            Mode mode;
            mode.title = expedition->id + " as " + investigator->name;
            // One finishing outcome only, so report_mode leaves out its "strong, most" picks for
            // Expeditions.
            mode.outcomes = {EXPEDITION_END, "death", "insanity"};
            mode.searched = [&](const Strategy& s, std::int64_t seed) {
                return play_expedition(start, content, s, seed, seed);
            };
            mode.hand_written = [&](Policy p, std::int64_t seed) { return play_expedition(start, content, p, seed, seed); };
            report_mode(mode, points, seeds, final_seeds, only);
        }
    }
    return 0;
}
