/*
 * Takes one valid manifest, changes a copy of it and compares the problems UpdateManifest reports
 * word for word, order included. parse() must return a value exactly when problems() is empty, and
 * the table checks both on the same text. valid() builds a new document on each call, so a change
 * made for one case can't reach the next.
 */
#include "core/update/update_manifest.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "platform/json.h"

namespace quennor {
namespace {

// The cases lean on these values: build 5 is above min_base_build 2, linux has only a pack and
// windows has only a full build. The size of 0 and the absent signature under full are intended,
// since the rules for such entries differ from those for packs.
Json valid() {
    return Json::parse(R"({
        "format": 1, "channel": "release", "version": "1.2.3", "build": 5, "min_base_build": 2,
        "engine": "1.0.0.stable",
        "pck": {"linux": {"url": "https://u.example/5.pck", "size": 10,
                          "sha256": "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
                          "signature": "AAAA"}},
        "full": {"page": "https://u.example/download",
                 "windows": {"url": "https://u.example/full.zip", "size": 0,
                             "sha256": "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"}},
        "published": "2026-12-31T12:00:00Z"})");
}

TEST(UpdateManifestTest, AValidManifestReadsEveryField) {
    auto manifest = UpdateManifest::parse(valid().dump());
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->format, 1);
    EXPECT_EQ(manifest->channel, "release");
    EXPECT_EQ(manifest->build, 5);
    EXPECT_EQ(manifest->min_base_build, 2);
    EXPECT_EQ(manifest->full_page, "https://u.example/download");
    ASSERT_TRUE(manifest->has_pck("linux"));
    EXPECT_EQ(manifest->pck_for("linux")->size, 10);
    EXPECT_EQ(manifest->pck_for("linux")->signature, "AAAA");
    // Windows is listed under full but not under pck, and the two lookups must not be mixed up.
    EXPECT_FALSE(manifest->pck_for("windows"));
    EXPECT_EQ(manifest->full_for("windows")->size, 0);  // a file entry may be empty, a pack may not
    EXPECT_TRUE(UpdateManifest::problems(valid().dump()).empty());
}

// The order of the expected texts matters, because the vectors are compared element by element.
TEST(UpdateManifestTest, EachDeviationIsAProblemInTheOrderOfTheSteps) {
    using Change = std::function<void(Json&)>;
    struct Case {
        const char* what;
        Change change;
        std::vector<std::string> problems;
    };
    const std::string sha(64, 'a');
    // One change can give two problems. A build that isn't a usable integer also fails the
    // comparison with min_base_build, so 5.5 yields two lines although 2 is below it, while 5.0 is
    // accepted because its value is whole. The same goes for a format given as text, which is both
    // no integer and not 1. The case of 2^53 is the first integer past the range in which a double
    // tells each integer from its neighbours.
    const std::vector<Case> cases = {
        {"extra field", [](Json& m) { m["extra"] = 1; }, {"extra: unknown field"}},
        {"no published", [](Json& m) { m.erase("published"); }, {"published: missing"}},
        {"build 5.0", [](Json& m) { m["build"] = 5.0; }, {}},
        {"build 5.5",
         [](Json& m) { m["build"] = 5.5; },
         {"build: must be an integer", "min_base_build: must not be above build"}},
        {"build true",
         [](Json& m) { m["build"] = true; },
         {"build: must be an integer", "min_base_build: must not be above build"}},
        {"build 2^53",
         [](Json& m) { m["build"] = 9007199254740992; },
         {"build: must be an integer", "min_base_build: must not be above build"}},
        {"build 0",
         [](Json& m) { m["build"] = 0; },
         {"build: must be at least 1", "min_base_build: must not be above build"}},
        {"format 2", [](Json& m) { m["format"] = 2; }, {"format: must be 1"}},
        {"format \"1\"", [](Json& m) { m["format"] = "1"; }, {"format: must be an integer", "format: must be 1"}},
        {"channel beta", [](Json& m) { m["channel"] = "beta"; }, {"channel: must be one of playtest, release"}},
        {"channel empty",
         [](Json& m) { m["channel"] = ""; },
         {"channel: must be a non-empty string", "channel: must be one of playtest, release"}},
        {"min above build", [](Json& m) { m["min_base_build"] = 6; }, {"min_base_build: must not be above build"}},
        {"version form", [](Json& m) { m["version"] = "1.2"; }, {"version: has the wrong form"}},
        {"engine form", [](Json& m) { m["engine"] = "1.0.0.Stable"; }, {"engine: has the wrong form"}},
        {"published form", [](Json& m) { m["published"] = "2026-12-31 12:00:00"; }, {"published: has the wrong form"}},
        {"empty pck", [](Json& m) { m["pck"] = Json::object(); }, {"pck: must name at least one platform"}},
        {"pck not object", [](Json& m) { m["pck"] = Json::array(); }, {"pck: must be an object"}},
        {"unknown platform only",
         [](Json& m) {
             // A platform the reader doesn't know is skipped without looking at its value, here a
             // bare number, yet it still counts as a named platform. The manifest stays valid, so
             // a later platform can be added without older builds refusing it.
             m["pck"] = Json::object({{"ios", 1}});
         },
         {}},
        {"entry a string", [](Json& m) { m["pck"]["linux"] = "x"; }, {"pck.linux: must be an object"}},
        {"url https://",
         [](Json& m) { m["pck"]["linux"]["url"] = "https://"; },
         {"pck.linux.url: must be an https URL"}},
        {"url http",
         [](Json& m) { m["pck"]["linux"]["url"] = "http://u.example/5.pck"; },
         {"pck.linux.url: must be an https URL"}},
        {"upper-case sha",
         [&](Json& m) { m["pck"]["linux"]["sha256"] = std::string(64, 'A'); },
         {"pck.linux.sha256: has the wrong form"}},
        {"pack size 0", [](Json& m) { m["pck"]["linux"]["size"] = 0; }, {"pck.linux.size: must be at least 1"}},
        {"signature form",
         [](Json& m) { m["pck"]["linux"]["signature"] = "AA*A"; },
         {"pck.linux.signature: has the wrong form"}},
        {"entry fields",
         [](Json& m) {
             // Two faults in one entry show the order inside it: unknown fields first, then absent
             // ones.
             m["pck"]["linux"].erase("signature");
             m["pck"]["linux"]["mirror"] = "x";
         },
         {"pck.linux.mirror: unknown field", "pck.linux.signature: missing"}},
        {"no page", [](Json& m) { m["full"].erase("page"); }, {"full.page: missing"}},
        {"page http", [](Json& m) { m["full"]["page"] = "http://u.example"; }, {"full.page: must be an https URL"}},
        {"full not object", [](Json& m) { m["full"] = 3; }, {"full: must be an object"}},
        {"file entry signed",
         [](Json& m) { m["full"]["windows"]["signature"] = "AAAA"; },
         {"full.windows.signature: unknown field"}},
        {"unknown then bad build",
         [](Json& m) {
             // The unknown field is reported first although "build" sorts before "zzz", so the
             // order comes from the steps of the check and not from the keys.
             m["build"] = "5";
             m["zzz"] = 1;
         },
         {"zzz: unknown field", "build: must be an integer", "min_base_build: must not be above build"}},
    };
    for (const auto& c : cases) {
        Json manifest = valid();
        c.change(manifest);
        EXPECT_EQ(UpdateManifest::problems(manifest.dump()), c.problems) << c.what;
        // Holds for the cases without problems as well, such as build 5.0, where parse() has to
        // succeed.
        EXPECT_EQ(UpdateManifest::parse(manifest.dump()).has_value(), c.problems.empty()) << c.what;
    }
    EXPECT_EQ(UpdateManifest::problems(""), std::vector<std::string>{"not JSON"});
    EXPECT_EQ(UpdateManifest::problems("{"), std::vector<std::string>{"not JSON"});
    EXPECT_EQ(UpdateManifest::problems("[1]"), std::vector<std::string>{"not a JSON object"});
    // One problem for each of the nine top-level fields in valid(). An absent field gets no
    // further complaints, so there is no line comparing min_base_build with build.
    EXPECT_EQ(UpdateManifest::problems("{}").size(), 9u);
}

TEST(UpdateManifestTest, AHugeSignatureIsRefusedNotACrash) {
    Json manifest = valid();
    // The only bad character stands last, so a matcher has to get through 60000 good ones before
    // it can refuse. One that recurses for each character could run out of stack on the way.
    manifest["pck"]["linux"]["signature"] = std::string(60000, 'A') + "*";
    EXPECT_EQ(UpdateManifest::problems(manifest.dump()),
              std::vector<std::string>{"pck.linux.signature: has the wrong form"});
}

}  // namespace
}  // namespace quennor
