/*
 * Checks how a report is sent, kept on disk and sent again later. ReportSend::send posts one
 * report, turns the status code into an outcome and leaves what must wait to the ReportQueue,
 * which holds one JSON file per report. ReportSend::drain later posts the waiting files and
 * removes those that are done. The folder is the only state the queues here share, so a new queue
 * object on the same folder goes on where the last one stopped. A fake transport answers at once,
 * which lets the tests read a result right after the call.
 */
#include "core/feedback/report_queue.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/feedback/report_input.h"
#include "core/feedback/report_send.h"
#include "core/feedback/report_transport.h"
#include "core/playtest/recording_queue.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/os.h"
#include "tests/support/file_operations_override.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

using Outcome = ReportSend::Outcome;

// Given to pending() in place of the clock, so that ages come out the same on any day.
constexpr double NOW = 1769850300.0;  // 2026-01-31T09:05:00Z

// The number is written as 32 hex digits with leading zeros, the form of an id, and the buffer has
// one byte more for the closing NUL. The field n lets a test tell which report it has read back.
Json item(int n, const std::string& created = "2026-01-31T09:05:00Z") {
    char id[33];
    std::snprintf(id, sizeof(id), "%032x", n);
    return Json{{"id", id}, {"created", created}, {"n", n}};
}

// Answers with the given codes in turn (200 once they run out) and keeps what was posted.
struct FakeTransport : ReportTransport {
    std::deque<int> codes;
    std::vector<std::string> posted;
    void post(const std::string& url, std::vector<std::uint8_t> body, double timeout_s, Done done) override {
        EXPECT_EQ(timeout_s, ReportSend::TIMEOUT_S);
        posted.push_back(url + " " + std::string(body.begin(), body.end()));
        int code = 200;
        if (!codes.empty()) {
            code = codes.front();
            codes.pop_front();
        }
        // Called before post() returns; the helpers of the fixture rely on this when they read
        // their result without waiting.
        done(ReportAnswer{code, {}});
    }
};

class ReportQueueTest : public ::testing::Test {
protected:
    // Makes a new object at each call, so whatever a test finds in it came from the files.
    std::shared_ptr<ReportQueue> queue() const { return std::make_shared<ReportQueue>(dir.file("reports")); }
    std::vector<std::string> names() const { return files::list_files(dir.file("reports")); }
    void fill(int count) {
        auto q = queue();
        for (int i = 0; i < count; ++i) {
            // Stamps of the last minutes, in order, so that only the drain's own rules prune.
            auto stamp = ReportInput::utc_stamp(static_cast<std::int64_t>(os::unix_time()) - 1000 + i);
            ASSERT_FALSE(q->enqueue(item(i, stamp)).empty());
        }
    }
    // The flag proves that the callback ran, since the starting value SENT is also a possible
    // answer.
    Outcome send(Json fresh, const std::string& url, std::shared_ptr<ReportTransport> transport) {
        Outcome result = Outcome::SENT;
        bool called = false;
        ReportSend::send(std::move(fresh), url, std::move(transport), queue(), "", nullptr, [&](Outcome o) {
            result = o;
            called = true;
        });
        EXPECT_TRUE(called);
        return result;
    }
    int drain(const std::shared_ptr<FakeTransport>& transport) {
        // No drain reports -1, so it shows a callback that never came.
        int sent = -1;
        ReportSend::drain("https://relay/report", transport, queue(), ReportSend::DRAIN_MAX, nullptr,
                          [&](int n) { sent = n; });
        return sent;
    }

    testing::TempDir dir;
};

TEST(ReportSendTest, StatusCodesToOutcomes) {
    // Only the 2xx codes count as sent and only 400, 413 and 422 as refused. Everything else keeps
    // the report for later, a redirect, a 401 and the 0 of a missing answer included.
    const std::pair<int, Outcome> cases[] = {{200, Outcome::SENT},    {204, Outcome::SENT},   {299, Outcome::SENT},
                                             {400, Outcome::REFUSED}, {413, Outcome::REFUSED}, {422, Outcome::REFUSED},
                                             {0, Outcome::KEPT},      {301, Outcome::KEPT},   {401, Outcome::KEPT},
                                             {429, Outcome::KEPT},    {500, Outcome::KEPT},   {503, Outcome::KEPT}};
    for (auto [code, outcome] : cases) {
        EXPECT_EQ(ReportSend::outcome(code), outcome) << code;
    }
}

TEST_F(ReportQueueTest, EnqueueNamesByStampAndIdAndRefusesUnsafeFields) {
    auto q = queue();
    std::string path = q->enqueue(item(7));
    // The colons of the stamp become dashes, and with the stamp in front the names sort by time.
    EXPECT_EQ(files::file_name(path), "2026-01-31T09-05-00Z-00000000000000000000000000000007.json");
    EXPECT_EQ(q->read(path)["n"], 7);
    EXPECT_EQ(files::read_text(path)->substr(0, 3), "{\n\t");
    // The same stamp and id replace the earlier file.
    Json later = item(7);
    later["n"] = 8;
    EXPECT_EQ(q->enqueue(later), path);
    EXPECT_EQ(q->read(path)["n"], 8);
    // Both fields end up in a file name, so their form is checked strictly: no path parts, only
    // lowercase hex in the id, nothing after the stamp, a day that exists (30 February does not),
    // and neither field missing.
    for (Json bad : {Json{{"id", "../../../etc/passwd"}, {"created", "2026-01-31T09:05:00Z"}},
                     Json{{"id", std::string(32, 'A')}, {"created", "2026-01-31T09:05:00Z"}},
                     Json{{"id", std::string(32, 'a')}, {"created", "2026-01-31T09:05:00Z/../x"}},
                     Json{{"id", std::string(32, 'a')}, {"created", "2026-02-30T09:05:00Z"}},
                     Json{{"id", std::string(32, 'a')}}}) {
        EXPECT_EQ(q->enqueue(bad), "") << bad.dump();
    }
    EXPECT_EQ(names().size(), 1u);
    // Nothing outside the folder is read or deleted.
    std::string outside = dir.write("elsewhere.json", R"({"id": "x"})");
    EXPECT_TRUE(q->read(outside).empty());
    q->remove(outside);
    // This path begins with the queue's folder but leads out of it through "..", so comparing the
    // start of the text would not be enough.
    q->remove(dir.file("reports/../elsewhere.json"));
    EXPECT_TRUE(files::exists(outside));
}

TEST_F(ReportQueueTest, PendingPrunesByCountSizeAgeAndStaleTemporaries) {
    fill(25);
    auto kept = queue()->pending(NOW);
    ASSERT_EQ(kept.size(), 20u);
    // Of 25 reports the newest 20 stay. Numbers 0 to 4 are the oldest and go, which leaves 5 in
    // front.
    EXPECT_EQ(queue()->read(kept[0])["n"], 5);

    std::filesystem::remove_all(dir.file("reports"));
    auto q = queue();
    for (int i = 0; i < 3; ++i) {
        Json big = item(i, "2026-01-30T10:00:0" + std::to_string(i) + "Z");
        // Three reports of 6 million bytes make 18 million, over the limit for the folder.
        // Dropping the oldest leaves two with 12 million, which fit.
        big["pad"] = std::string(6'000'000, 'p');
        ASSERT_FALSE(q->enqueue(big).empty());
    }
    kept = q->pending(NOW);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(q->read(kept[0])["n"], 1);

    std::filesystem::remove_all(dir.file("reports"));
    std::string old = q->enqueue(item(1, "2025-12-31T09:05:00Z"));  // 31 days back
    std::string young = q->enqueue(item(2, "2026-01-30T09:05:00Z"));
    // Without "created" the age has to come from the file time, set to 40 days below.
    std::string undated = dir.write("reports/zz-undated.json", R"({"id": "u"})");
    std::string fresh_tmp = dir.write("reports/a.json.tmp", "{");
    std::string stale_tmp = dir.write("reports/b.json.tmp", "{");
    // The names the writer gives its temporary files.
    std::string fresh_writer_tmp = dir.write("reports/" + files::temp_name("c.json", 4242, 1), "{");
    std::string stale_writer_tmp = dir.write("reports/" + files::temp_name("d.json", 4242, 2), "{");
    std::string other_tmp = dir.write("reports/" + files::temp_name("e.txt", 4242, 3), "{");
    // Sets a file's time to so many seconds before NOW. last_write_time takes the file clock,
    // whose epoch may differ from the system clock's, hence the conversion.
    auto set_age = [](const std::string& path, double seconds) {
        auto when = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(NOW - seconds)));
        std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(when));
    };
    // The file times say nothing against "created": a fresh file time does not save the 31-day-old report.
    set_age(old, 0);
    set_age(undated, 40.0 * 86400);
    // A temporary file of 30 seconds may still be in the middle of a write and stays; at 90
    // seconds it goes.
    set_age(fresh_tmp, 30);
    set_age(stale_tmp, 90);
    set_age(fresh_writer_tmp, 30);
    set_age(stale_writer_tmp, 90);
    set_age(other_tmp, 90);
    kept = q->pending(NOW);
    // The fresh temporary files are still in the folder but are not listed as reports.
    EXPECT_EQ(kept, std::vector<std::string>{young});
    EXPECT_FALSE(files::exists(old));
    EXPECT_FALSE(files::exists(undated));
    EXPECT_TRUE(files::exists(fresh_tmp));
    EXPECT_FALSE(files::exists(stale_tmp));
    EXPECT_TRUE(files::exists(fresh_writer_tmp));
    EXPECT_FALSE(files::exists(stale_writer_tmp));
    EXPECT_TRUE(files::exists(other_tmp)) << "not an item's";
}

// What other hands may put in a queue's folder: a link is never followed, a FIFO never waited on, a file
// over the queue's byte limit never read (it goes, with one line); nothing of them is posted.
TEST_F(ReportQueueTest, OnlyRegularFilesWithinTheByteLimitAreRead) {
    const std::string outside = dir.write("elsewhere.json", item(9).dump());
    const std::string outside_text = *files::read_text(outside);
    // make puts the entry at the given path and tells whether that worked; dropped says whether
    // the queue is expected to delete it.
    struct Case {
        const char* what;
        std::function<bool(const std::string& path)> make;
        bool dropped;
    };
    const std::vector<Case> cases = {
        {"a link to a JSON file with an id", [&](const std::string& path) { return ::symlink(outside.c_str(), path.c_str()) == 0; }, false},
        {"a dangling link", [](const std::string& path) { return ::symlink("/no/such/file.json", path.c_str()) == 0; }, false},
        {"a FIFO", [](const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }, false},
        {"a 3 GiB sparse file", [](const std::string& path) {
             // Growing an empty file with ftruncate gives it its size without writing the data, so
             // the case costs hardly any disk. The count is a long long because 3 shifted by 30
             // does not fit an int.
             int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
             bool made = fd >= 0 && ::ftruncate(fd, 3LL << 30) == 0;
             // close comes first in the condition, so the descriptor is closed even when ftruncate
             // failed.
             return ::close(fd) == 0 && made;
         }, true},
    };
    // The recording queue is held to the same rules through the base class pointer.
    const std::vector<std::shared_ptr<ReportQueue>> queues = {
        queue(), std::make_shared<RecordingQueue>(dir.file("recordings/outbox"))};
    for (const auto& q : queues) {
        for (const Case& c : cases) {
            SCOPED_TRACE(q->folder() + ": " + std::string(c.what));
            std::filesystem::remove_all(q->folder());
            ASSERT_TRUE(files::make_dirs(q->folder()));
            // The name is a proper one and a day old at NOW, so the kind of entry alone decides
            // what happens to it.
            const std::string placed = files::join(q->folder(), "2026-01-30T09-00-00Z-" + item(7)["id"].get<std::string>() + ".json");
            ASSERT_TRUE(c.make(placed));
            log::Capture capture;
            EXPECT_TRUE(q->pending(NOW).empty());
            EXPECT_TRUE(q->read(placed).empty());
            // The dangling link must count as present, so this looks at the entry itself and not
            // at what it points to.
            EXPECT_EQ(files::entry_exists(placed), !c.dropped);
            // One line for pending() and read() together, not one for each.
            EXPECT_EQ(capture.lines().size(), c.dropped ? 1u : 0u);
            auto transport = std::make_shared<FakeTransport>();
            int sent = -1;
            ReportSend::drain("https://relay/report", transport, q, ReportSend::DRAIN_MAX, nullptr, [&](int n) { sent = n; });
            EXPECT_EQ(sent, 0);
            EXPECT_TRUE(transport->posted.empty());
            EXPECT_EQ(*files::read_text(outside), outside_text);
        }
    }
}

TEST_F(ReportQueueTest, SendQueuesWhatStaysAndLosesWhatCannotBeWritten) {
    auto transport = std::make_shared<FakeTransport>();
    // Without an address the report goes straight to the queue and the transport is not asked.
    EXPECT_EQ(send(item(1), "", transport), Outcome::KEPT);
    EXPECT_TRUE(transport->posted.empty());
    EXPECT_EQ(names().size(), 1u);
    transport->codes = {503};
    EXPECT_EQ(send(item(2), "https://relay/report", transport), Outcome::KEPT);
    EXPECT_EQ(names().size(), 2u);
    transport->codes = {422};
    EXPECT_EQ(send(item(3), "https://relay/report", transport), Outcome::REFUSED);
    // The single code was used up by the refusal, so the fake answers 200 here. Neither a refused
    // nor a sent report is written, and the folder stays at two files.
    EXPECT_EQ(send(item(4), "https://relay/report", transport), Outcome::SENT);
    EXPECT_EQ(names().size(), 2u);
    EXPECT_EQ(transport->posted.back(), "https://relay/report " + ReportQueue().body(item(4)));

    // Makes each write fail from here to the end of the test. A report that would be KEPT has
    // nowhere to go then and is LOST, after a failed post as well as without an address.
    FileOperations failing;
    failing.write_file = [](const FileOperations::Path&, std::string_view) { return WriteError::CANT_OPEN; };
    testing::FileOperationsOverride broken(failing);
    transport->codes = {0};
    EXPECT_EQ(send(item(5), "https://relay/report", transport), Outcome::LOST);
    EXPECT_EQ(send(item(6), "", nullptr), Outcome::LOST);
}

TEST_F(ReportQueueTest, DrainSendsFiveStopsAtTheFirstKeptAndSkipsRefused) {
    fill(7);
    auto transport = std::make_shared<FakeTransport>();
    // Seven reports wait and one drain sends five at most, so two are left for the next.
    EXPECT_EQ(drain(transport), 5);
    EXPECT_EQ(names().size(), 2u);

    std::filesystem::remove_all(dir.file("reports"));
    fill(5);
    // The first report is sent and removed, the second gets 503 and stays. The drain has to stop
    // there: going on would get 200 for the other three and leave one file instead of four.
    transport->codes = {200, 503};
    EXPECT_EQ(drain(transport), 1);
    EXPECT_EQ(names().size(), 4u);

    std::filesystem::remove_all(dir.file("reports"));
    fill(3);
    dir.write("reports/2026-01-30T09-00-00Z-broken.json", "not json");
    // The refusal uses up the only code, so the other two reports are sent. The refused one is
    // removed like a sent one, since the same report would be refused again, and the file that is
    // no JSON goes too without counting as either.
    transport->codes = {422};
    std::vector<int> refused;
    int sent = -1;
    ReportSend::drain("https://relay/report", transport, queue(), ReportSend::DRAIN_MAX,
                      [&](int code) { refused.push_back(code); }, [&](int n) { sent = n; });
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(refused, std::vector<int>{422});
    EXPECT_TRUE(names().empty());

    // Without an address nothing is sent and nothing pruned.
    fill(25);
    sent = -1;
    ReportSend::drain("", transport, queue(), 5, nullptr, [&](int n) { sent = n; });
    EXPECT_EQ(sent, 0);
    // 25 files are over the limit of 20, so any pruning would show in this count.
    EXPECT_EQ(names().size(), 25u);
}

}  // namespace
}  // namespace quennor
