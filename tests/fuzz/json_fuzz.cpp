// The JSON reader: any text either parses or is refused with a line; a parsed value printed sorted or compact
// reads back as the same value.

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/json.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using quennor::Json;
namespace fuzzing = quennor::fuzzing;

// Equal kinds and contents; with `any_order`, objects compare as sets of members.
bool same(const Json& a, const Json& b, bool any_order) {
    if (a.is_number_integer() && b.is_number_integer()) {
        return a == b;  // "-0" reads as a signed zero and prints as "0", which reads as an unsigned one
    }
    // Comes after the integer case, so signed and unsigned may mix, but 1 and 1.0 still differ,
    // which the library's own == would call equal.
    if (a.type() != b.type()) {
        return false;
    }
    if (a.is_number_float()) {
        double x = a.get<double>();
        double y = b.get<double>();
        // 0.0 == -0.0 is true, so the sign bit is compared too, or a lost minus would go
        // unnoticed.
        return x == y && std::signbit(x) == std::signbit(y);
    }
    if (a.is_array()) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!same(a[i], b[i], any_order)) {
                return false;
            }
        }
        return true;
    }
    if (a.is_object()) {
        // With equal sizes and unique keys, finding each member of `a` in `b` is enough; nothing
        // in `b` can be left over. It also keeps `other` from running past the end.
        if (a.size() != b.size()) {
            return false;
        }
        auto other = b.begin();
        for (auto it = a.begin(); it != a.end(); ++it, ++other) {
            // {"a":1,"b":2} and {"b":2,"a":1} match when looked up by key, but differ when both
            // are walked in step. Arrays keep their order in either mode.
            auto found = any_order ? b.find(it.key()) : other;
            if (found == b.end() || found.key() != it.key() || !same(it.value(), *found, any_order)) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

// Parses the printed text and compares it with the value it came from; `form` only names the
// printer in the failure message.
void reads_back(const Json& value, const std::string& printed, bool any_order, const char* form) {
    quennor::json::ParseError error;
    auto again = quennor::json::parse(printed, &error);
    if (!again) {
        fuzzing::fail(std::string(form) + " print does not parse: " + error.message);
    }
    if (!same(value, *again, any_order)) {
        fuzzing::fail(std::string(form) + " print reads back as another value: " + printed);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quiet_log();
    std::vector<std::pair<std::string, std::string>> seeds;
    for (const auto& path : fuzzing::json_files(fuzzing::source_root(), "data")) {
        // The size before the insertion is the file's index in the sorted list, so the names run
        // from packaged-0 upwards.
        seeds.emplace_back("packaged-" + std::to_string(seeds.size()),
                           fuzzing::read_file(fuzzing::source_root() / path));
    }
    fuzzing::write_seeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quennor::json::ParseError error;
    auto value = quennor::json::parse(fuzzing::text_of(data, size), &error);
    if (!value) {
        if (error.line < 1 || error.message.empty()) {
            fuzzing::fail("a refused text has no line or no message");
        }
        return 0;
    }
    // The sorted print may move members, so order is ignored for it; the compact print has to keep
    // them where they were.
    reads_back(*value, quennor::json::print_sorted(*value), true, "sorted");
    reads_back(*value, quennor::json::print_compact(*value), false, "compact");
    return 0;
}
