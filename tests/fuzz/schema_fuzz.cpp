// The schema validator with every packaged schema. The first byte picks the schema; below 128 the rest is a
// value validated against it, from 128 on the rest replaces that schema (its siblings stay), and the new
// schema, once accepted, validates the packaged one's own text and itself.

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/data/json_schema_validator.h"
#include "platform/json.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using quennor::Json;
using quennor::JsonSchemaValidator;
namespace fuzzing = quennor::fuzzing;

// The three vectors run in parallel: index i stands for the same schema in each of them, and the
// first input byte is turned into that index. LLVMFuzzerInitialize fills them in path order; the
// fuzz entry only reads them.
struct Packaged {
    std::vector<std::string> paths;
    std::vector<Json> schemas;
    std::vector<std::unique_ptr<JsonSchemaValidator>> validators;
};

Packaged& packaged() {
    static Packaged all;
    return all;
}

// The copies leave out one schema so that a validator given a replacement doesn't also meet the
// packaged form of it among the siblings. With three schemas and skipped 1, the result holds
// schemas 0 and 2.
std::vector<Json> all_but(std::size_t skipped) {
    std::vector<Json> others;
    for (std::size_t i = 0; i < packaged().schemas.size(); ++i) {
        if (i != skipped) {
            others.push_back(packaged().schemas[i]);
        }
    }
    return others;
}

// Issues are an expected answer for fuzzed values, so their number is not judged; only an issue
// that says nothing fails the run.
void validated_soundly(const JsonSchemaValidator& validator, const Json& value) {
    for (const auto& issue : validator.validate(value)) {
        if (issue.message.empty()) {
            fuzzing::fail("an issue without a message");
        }
    }
}

// The packaged data files whose folder or name begins like the schema's, as seeds for that schema.
bool seeds_schema(const std::string& data_path, const std::string& schema_path) {
    // A path without a slash works too: rfind gives npos, and npos + 1 wraps to 0, so the whole
    // path is taken.
    std::string stem = schema_path.substr(schema_path.rfind('/') + 1);
    // A file name "cards.schema.json" gives "card", and "ui.json" gives "ui". Without a dot, find
    // returns npos and the minimum is 4.
    stem = stem.substr(0, std::min<std::size_t>(4, stem.find('.')));
    return data_path.find("/" + stem) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quiet_log();
    const auto root = fuzzing::source_root();
    auto& all = packaged();
    all.paths = fuzzing::json_files(root, "data/schemas");
    for (const auto& path : all.paths) {
        auto schema = quennor::json::parse(fuzzing::read_file(root / path));
        if (!schema) {
            fuzzing::fail("a packaged schema does not parse: " + path);
        }
        all.schemas.push_back(std::move(*schema));
    }
    std::vector<std::pair<std::string, std::string>> seeds;
    const auto data_paths = fuzzing::json_files(root, "data");
    for (std::size_t i = 0; i < all.paths.size(); ++i) {
        // Validators need a loop of their own after the loading loop, since all_but(i) has to see
        // the complete list; built while loading, each would lack the siblings that come later.
        all.validators.push_back(std::make_unique<JsonSchemaValidator>(all.schemas[i], all_but(i)));
        if (!all.validators.back()->schema_errors().empty()) {
            fuzzing::fail("a packaged schema is refused: " + all.paths[i]);
        }
        const std::string value_mode(1, static_cast<char>(i));
        // Schema 2 gets the byte 130, which the fuzz entry masks back to 2.
        const std::string schema_mode(1, static_cast<char>(128 + i));
        seeds.emplace_back("schema-" + std::to_string(i), schema_mode + fuzzing::read_file(root / all.paths[i]));
        seeds.emplace_back("empty-" + std::to_string(i), value_mode + "{}");
        for (const auto& data_path : data_paths) {
            if (seeds_schema(data_path, all.paths[i])) {
                seeds.emplace_back("value-" + std::to_string(seeds.size()),
                                   value_mode + fuzzing::read_file(root / data_path));
            }
        }
    }
    fuzzing::write_seeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const auto& all = packaged();
    // The mask drops the mode bit and the remainder folds the rest onto the list: with 10 schemas,
    // bytes 25 and 153 both choose schema 5.
    const std::size_t chosen = (data[0] & 0x7F) % all.validators.size();
    auto value = quennor::json::parse(fuzzing::text_of(data + 1, size - 1));
    if (!value) {
        return 0;
    }
    if (data[0] < 128) {
        validated_soundly(*all.validators[chosen], *value);
        return 0;
    }
    JsonSchemaValidator replaced(*value, all_but(chosen));
    // A refused replacement is a valid outcome and ends the input here.
    if (replaced.schema_errors().empty()) {
        validated_soundly(replaced, all.schemas[chosen]);
        validated_soundly(replaced, *value);
    }
    return 0;
}
