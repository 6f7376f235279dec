// Writes saves that start the game on the screens whose cost at rest is measured (scripts/rest_cost): a
// location row, a fight, the Expedition map. It runs only when asked:
//   QUENNOR_REST_SAVES=/tmp/saves build/tests/scenes_tests --gtest_filter='RestCostSaves*'

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/json.h"
#include "tests/support/save_states.h"

namespace quennor {

namespace {

void write(const std::string& folder, const std::string& name, const Json& document) {
    std::filesystem::create_directories(folder + "/" + name + "/save");
    std::ofstream out(folder + "/" + name + "/save/" + (name == "map" ? "expedition.json" : "run.json"));
    out << json::print_compact(document);
}

TEST(RestCostSaves, WritesTheScreensSaves) {
    const char* out = std::getenv("QUENNOR_REST_SAVES");
    if (out == nullptr) {
        GTEST_SKIP() << "writes the rest-cost saves with QUENNOR_REST_SAVES set";
    }
    auto in_fight = [](const Json& d) {
        return d.contains("combat") && !d["combat"].is_null() && d.contains("scene") && d["scene"].is_object();
    };
    auto at_row = [&](const Json& d) { return d.contains("scene") && d["scene"].is_object() && !in_fight(d); };
    std::optional<Json> fight = testing::first_document(in_fight);
    std::optional<Json> row = testing::first_document(at_row);
    ASSERT_TRUE(fight.has_value());
    ASSERT_TRUE(row.has_value());
    write(out, "fight", *fight);
    write(out, "row", *row);
    write(out, "map", testing::expedition_document(1));
}

}  // namespace

}  // namespace quennor
