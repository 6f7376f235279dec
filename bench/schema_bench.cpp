// Validation cost of a document against a schema with a pattern, the shape every data file goes through.

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "core/data/json_schema_validator.h"

namespace {

void BM_ValidateCardList(benchmark::State& state) {
    using quennor::Json;
    Json schema = Json::parse(R"({
        "type": "object", "required": ["cards"],
        "properties": {"cards": {"type": "array", "items": {"$ref": "#/$defs/card"}}},
        "$defs": {"card": {"type": "object", "required": ["id", "cost"], "additionalProperties": false,
            "properties": {"id": {"type": "string", "pattern": "^[a-z_]+$"},
                           "cost": {"type": "integer", "minimum": 0, "maximum": 9},
                           "tags": {"type": "array", "uniqueItems": true, "items": {"enum": ["exhaust", "retain"]}}}}}
    })");
    Json document = Json::object();
    document["cards"] = Json::array();
    for (int i = 0; i < state.range(0); ++i) {
        // Each card satisfies the schema, so the full check of a valid document is timed. Ids run
        // from card_a (i = 0) to 26 a's (i = 25), then repeat, which is allowed as only tags must
        // be unique; costs cycle through 0 to 9, the whole permitted range.
        document["cards"].push_back({{"id", "card_" + std::string(static_cast<std::size_t>(i % 26 + 1), 'a')},
                                     {"cost", i % 10},
                                     {"tags", Json::array({"exhaust"})}});
    }
    // Built once outside the loop, so setting up the validator is not timed.
    quennor::JsonSchemaValidator validator(schema);
    for (auto _ : state) {
        auto issues = validator.validate(document);
        benchmark::DoNotOptimize(issues);
    }
    // Items are cards, not documents: at Arg(100) each iteration counts 100, which makes the two
    // sizes comparable per card.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ValidateCardList)->Arg(100)->Arg(1000);

}  // namespace
