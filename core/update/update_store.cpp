/*
 * Keeps downloaded content packs and the state that decides which one the game mounts. stage()
 * puts a pack in place as pending; the next boot_step() verifies it, makes it current and starts a
 * trial, which mark_good() must confirm during that run. A trial still open at the following start
 * counts as a failure, and the store falls back to the previous build. Changes to the state are
 * made as read, modify, write under a file lock, and a second running copy leaves the state alone.
 * A heartbeat file tells copies of each other.
 */
#include "core/update/update_store.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "core/update/update_verifier.h"
#include "core/version/game_version.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/metadata.h"
#include "platform/os.h"
#include "platform/regex.h"

namespace quennor {

// What the boot step checks a pack against.
struct UpdateStore::Boot {
    // The members refer to boot_step's own arguments, so a Boot is valid only during that call.
    const UpdateVerifier& verifier;
    std::int64_t base_build;
    const std::string& engine;
    const std::string& platform;
    const std::string& channel;
};

namespace {

// Below 2^53 - 1, where every real still holds its whole number exactly.
constexpr double MAX_EXACT = 9007199254740990.0;

// An integer, or a real without fraction of a magnitude below MAX_EXACT; -1 for anything else.
std::int64_t int_of(const Json& value) {
    if (value.is_number_integer()) {
        return json::whole_number(value).value_or(-1);
    }
    if (value.is_number_float()) {
        double real = value.get<double>();
        // 7.0 gives 7 and 7.5 gives -1. The finite and magnitude tests come before the cast, which
        // is undefined for a real outside the integer's range.
        if (std::isfinite(real) && std::trunc(real) == real && std::fabs(real) < MAX_EXACT) {
            return static_cast<std::int64_t>(real);
        }
    }
    return -1;
}

// A missing, malformed or negative build becomes 0, which stands for "no build" throughout the
// store.
std::int64_t build_of(const Json& object, const char* key) {
    auto found = object.find(key);
    return found == object.end() ? 0 : std::max<std::int64_t>(int_of(*found), 0);
}

// A key that is a whole number's decimal text.
std::optional<std::int64_t> build_key(const std::string& key) {
    if (key.empty() || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    auto value = json::int64_from_text(key);
    return value && *value > 0 ? value : std::nullopt;
}

bool copy_file(const std::string& from, const std::string& to) {
    auto a = files::to_os_path(from);
    auto b = files::to_os_path(to);
    std::error_code ec;
    // The error_code overload reports failures without throwing, and an unusable path ends the
    // chain before anything is copied.
    return a && b && std::filesystem::copy_file(*a, *b, std::filesystem::copy_options::overwrite_existing, ec) && !ec;
}

// The file's bytes when its length is `size`; nullopt (and nothing read) for another length.
std::optional<std::string> read_sized(const std::string& path, std::int64_t size, bool& wrong_size) {
    wrong_size = false;
    auto os_path = files::to_os_path(path);
    std::error_code ec;
    if (!os_path || !std::filesystem::is_regular_file(*os_path, ec)) {
        return std::nullopt;
    }
    // Opening at the end makes tellg() the file's length, so a wrong length is found before memory
    // is set aside for the contents.
    std::ifstream in(*os_path, std::ios::binary | std::ios::ate);
    if (!in) {
        return std::nullopt;
    }
    auto length = static_cast<std::int64_t>(in.tellg());
    if (length != size) {
        wrong_size = true;
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(length));
    // A file that shrank after its length was taken yields fewer bytes and is refused.
    if (in.gcount() != static_cast<std::streamsize>(length)) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

// Renaming, removing and the clock are replaceable members with the real functions as defaults.
// stage() moves downloads through the first two; _drop() and _collect() call files::remove
// directly.
UpdateStore::UpdateStore(std::string dir)
    : rename_file([](const std::string& from, const std::string& to) { return files::rename(from, to); }),
      remove_file([](const std::string& path) { return files::remove(path); }),
      clock(os::unix_time),
      _dir(std::move(dir)) {}

std::string UpdateStore::pack_path(std::int64_t build) const {
    return files::join(_dir, std::to_string(build) + ".pck");
}

std::string UpdateStore::heartbeat_path() const {
    return files::join(_dir, HEARTBEAT_FILE);
}

std::string UpdateStore::lock_path() const {
    return files::join(_dir, LOCK_FILE);
}

namespace {

// The state's lock for one change; a line names the change that could not have it.
bool locked(const files::FileLock& lock, const char* change) {
    if (!lock.held()) {
        log::error("UpdateStore", format(UpdateStore::LOCK_BUSY_LINE, change));
    }
    return lock.held();
}

}  // namespace

// Reads without taking the lock, so a caller that means to write back takes it first. An
// unreadable file, another version or an unknown state yields a default document, while a bad item
// inside a list or map is merely skipped.
UpdateStore::Document UpdateStore::_read() const {
    Document document;
    auto text = files::read_text(files::join(_dir, STATE_FILE));
    auto parsed = text ? json::parse(*text) : std::nullopt;
    if (!parsed || !parsed->is_object()) {
        return document;
    }
    const Json& top = *parsed;
    auto version = top.find("version");
    auto state = top.find("state");
    if (version == top.end() || int_of(*version) != STATE_VERSION || state == top.end() || !state->is_string() ||
        std::find(STATES.begin(), STATES.end(), state->get<std::string>()) == STATES.end()) {
        return document;
    }
    document.state = state->get<std::string>();
    document.current = build_of(top, "current_build");
    document.previous = build_of(top, "previous_build");
    document.pending = build_of(top, "pending_build");
    if (auto rejected = top.find("rejected"); rejected != top.end() && rejected->is_array()) {
        for (const auto& entry : *rejected) {
            if (std::int64_t build = int_of(entry); build > 0) {
                document.rejected.push_back(build);
            }
        }
    }
    if (auto failures = top.find("failures"); failures != top.end() && failures->is_object()) {
        for (const auto& [key, value] : failures->items()) {
            auto build = build_key(key);
            // Counts are kept only when positive, so "12": 2 is stored as two failures of build 12
            // and "12": 0 is dropped.
            if (std::int64_t count = int_of(value); build && count > 0) {
                document.failures[*build] = count;
            }
        }
    }
    if (auto manifests = top.find("manifest"); manifests != top.end() && manifests->is_object()) {
        for (const auto& [key, value] : manifests->items()) {
            auto build = build_key(key);
            if (!build || !value.is_object()) {
                continue;
            }
            auto bytes = value.find("bytes");
            auto signature = value.find("signature");
            if (bytes != value.end() && bytes->is_string() && signature != value.end() && signature->is_string()) {
                // Nothing is verified here: the manifest stays base64 text with its signature
                // beside it until _verified_manifest() checks both.
                document.manifest[*build] = {bytes->get<std::string>(), signature->get<std::string>()};
            }
        }
    }
    return document;
}

// The document in its stored form; nlohmann's json sorts the keys when written.
template <typename J>
J document_json(const UpdateStore::Document& document) {
    J out = J::object();
    out["version"] = UpdateStore::STATE_VERSION;
    out["state"] = document.state;
    out["current_build"] = document.current;
    out["previous_build"] = document.previous;
    out["pending_build"] = document.pending;
    out["rejected"] = document.rejected;
    out["failures"] = J::object();
    for (const auto& [build, count] : document.failures) {
        out["failures"][std::to_string(build)] = count;
    }
    out["manifest"] = J::object();
    for (const auto& [build, stored] : document.manifest) {
        out["manifest"][std::to_string(build)] = {{"bytes", stored.bytes}, {"signature", stored.signature}};
    }
    return out;
}

// Replaces the whole state file at once; false means that the change may not have been stored, and
// callers must not act as if it were.
bool UpdateStore::_write(const Document& document) const {
    std::string text = document_json<nlohmann::json>(document).dump(2) + "\n";
    return files::make_dirs(_dir) && files::write_atomic(files::join(_dir, STATE_FILE), text);
}

Json UpdateStore::state() const {
    return document_json<Json>(_read());
}

bool UpdateStore::in_trial() const {
    return _read().state == TRIAL;
}

std::vector<std::int64_t> UpdateStore::rejected() const {
    return _read().rejected;
}

// With current 12 and previous 10, this leaves current 10, previous 0 and GOOD; a second call
// leaves no build and NONE. Only one step back is remembered.
void UpdateStore::_fall_back(Document& document) const {
    document.current = document.previous;
    document.previous = 0;
    document.state = document.current > 0 ? GOOD : NONE;
}

// Removes a build's stored manifest and pack file but leaves current, previous and pending as they
// are; the caller must clear or replace the number that named it.
void UpdateStore::_drop(Document& document, std::int64_t build) const {
    if (build <= 0) {
        return;
    }
    document.manifest.erase(build);
    std::string path = pack_path(build);
    if (files::exists(path)) {
        (void)files::remove(path);
    }
}

void UpdateStore::_reject(Document& document, std::int64_t build) const {
    if (build <= 0 || std::find(document.rejected.begin(), document.rejected.end(), build) != document.rejected.end()) {
        return;
    }
    document.rejected.push_back(build);
    // New builds are added at the end, so trimming from the front forgets the earliest ones. The
    // excess is computed rather than taken as one, because the stored list may have been longer.
    if (document.rejected.size() > MAX_REJECTED) {
        document.rejected.erase(
            document.rejected.begin(),
            document.rejected.begin() + static_cast<std::ptrdiff_t>(document.rejected.size() - MAX_REJECTED));
    }
}

// Counts one failure against the current build and steps back to the previous one. Below the limit
// the failed build becomes pending again: with current 12 and previous 10, the store goes on with
// 10 and tries 12 at a later start. At the limit the build is rejected and its pack deleted, so
// stage() refuses it as long as it stays on the rejected list.
void UpdateStore::_strike(Document& document) const {
    std::int64_t build = document.current;
    auto known = document.failures.find(build);
    std::int64_t count = (known == document.failures.end() ? 0 : known->second) + 1;
    // `build` was saved above because falling back overwrites document.current.
    _fall_back(document);
    if (count >= MAX_FAILED_TRIALS) {
        document.failures.erase(build);
        _reject(document, build);
        _drop(document, build);
    } else {
        document.failures[build] = count;
        document.pending = build;
        document.state = PENDING;
    }
}

void UpdateStore::_collect(Document& document) const {
    std::set<std::int64_t> kept;
    for (std::int64_t build : {document.current, document.previous, document.pending}) {
        if (build > 0) {
            kept.insert(build);
        }
    }
    std::erase_if(document.manifest, [&](const auto& entry) { return !kept.contains(entry.first); });
    std::erase_if(document.failures, [&](const auto& entry) { return !kept.contains(entry.first); });
    if (!files::is_dir(_dir)) {
        return;
    }
    static const Regex PACK = *Regex::compile(PACK_PATTERN);
    for (const auto& name : files::list_files(_dir)) {
        if (!PACK.full_match(name)) {
            continue;
        }
        // Cuts the four characters of ".pck", as pack_path() adds them: "12.pck" gives 12.
        auto build = json::int64_from_text(name.substr(0, name.size() - 4));
        if (!build || !kept.contains(*build)) {
            (void)files::remove(files::join(_dir, name));
        }
    }
}

std::optional<UpdateManifest> UpdateStore::_verified_manifest(const Document& document, std::int64_t build,
                                                              const UpdateVerifier& verifier) const {
    auto stored = document.manifest.find(build);
    if (build <= 0 || stored == document.manifest.end()) {
        return std::nullopt;
    }
    auto bytes = crypto::base64_decode(stored->second.bytes);
    // The signature covers the decoded bytes, and it is checked before they are parsed.
    if (!bytes || bytes->empty() || !verifier.verify_manifest(*bytes, stored->second.signature)) {
        return std::nullopt;
    }
    auto manifest = UpdateManifest::parse(*bytes);
    // The map key is not covered by the signature, so a manifest for build 12 stored under 13 is
    // refused here.
    if (!manifest || manifest->build != build) {
        return std::nullopt;
    }
    return manifest;
}

// Checks one build from its stored manifest to the bytes of its pack, and on success keeps those
// bytes in _verified_pack. It passes 0 as the current build and an empty rejected list, since the
// build under test is usually the current one itself.
bool UpdateStore::_pack_ok(const Document& document, std::int64_t build, const Boot& boot) {
    auto manifest = _verified_manifest(document, build, boot.verifier);
    if (!manifest || boot.verifier.decide(manifest, boot.base_build, 0, boot.engine, {}, boot.platform, boot.channel) !=
                         UpdateVerifier::Decision::UPDATE) {
        return false;
    }
    // Read once: the bytes checked here are the bytes that are mounted, whatever the file holds later.
    bool wrong_size = false;
    // The expected size comes from the verified manifest, so a file of another length is turned
    // away without being read or hashed.
    auto bytes = read_sized(pack_path(build), manifest->pck_for(boot.platform)->size, wrong_size);
    if (!bytes || boot.verifier.verify_pck_bytes(*bytes, manifest, boot.platform) != UpdateVerifier::Pck::OK) {
        return false;
    }
    _verified_pack = std::make_shared<const std::string>(std::move(*bytes));
    return true;
}

// Takes over a finished download and records it as pending. The signature is stored as given and
// checked by the next boot_step(). Until the final write the state file is unchanged, so an early
// return leaves the recorded builds as they were.
bool UpdateStore::stage(const std::string& downloaded_path, std::string_view manifest_bytes,
                        std::string_view signature) {
    if (is_second_copy()) {
        return false;
    }
    files::FileLock lock(lock_path(), LOCK_WAIT_S);
    if (!locked(lock, "staging")) {
        return false;
    }
    Document document = _read();
    // A trial needs the pending slot free: if it fails, _strike() puts the current build there.
    if (document.state == TRIAL) {
        return false;
    }
    auto manifest = UpdateManifest::parse(manifest_bytes);
    std::string signature_text(trim_space(signature));
    if (!manifest || signature_text.empty() || !files::is_file(downloaded_path)) {
        return false;
    }
    std::int64_t build = manifest->build;
    // Restaging the current or previous build would replace a pack file that the store may still
    // need for mounting or falling back.
    if (build == document.current || build == document.previous ||
        std::find(document.rejected.begin(), document.rejected.end(), build) != document.rejected.end()) {
        return false;
    }
    if (!files::make_dirs(_dir)) {
        return false;
    }
    std::string target = pack_path(build);
    if (files::exists(target)) {
        (void)files::remove(target);
    }
    if (!rename_file(downloaded_path, target)) {
        // A rename can fail between file systems, so a copy is tried next. It counts only if the
        // download could then be removed; otherwise the copy is deleted and staging fails.
        if (!copy_file(downloaded_path, target) || !remove_file(downloaded_path)) {
            (void)files::remove(target);
            return false;
        }
    }
    // The older pending pack goes only after the new one is in place. The same build staged again
    // is left out, as its file has just been replaced.
    if (document.pending > 0 && document.pending != build) {
        _drop(document, document.pending);
    }
    document.pending = build;
    document.state = PENDING;
    document.manifest[build] = {crypto::base64_encode(manifest_bytes), signature_text};
    return _write(document);
}

// Returns the path of the pack to mount, or an empty string for none. It settles an open trial or
// a pending build first, then verifies the current pack, and stores the outcome before handing out
// a path that depends on it. The lock is held until the return.
std::string UpdateStore::boot_step(const UpdateVerifier& verifier, std::int64_t base_build, const std::string& engine,
                                   const std::string& platform, const std::string& channel) {
    // Bytes verified by an earlier call must not outlast one that ends without a pack.
    _verified_pack.reset();
    Boot boot{verifier, base_build, engine, platform, channel};
    // A copy that can't have the lock in time runs beside one that has it: a second copy.
    files::FileLock lock(lock_path(), LOCK_WAIT_S);
    Document document = _read();
    found_another_copy =
        !lock.held() || is_second_copy() || (may_run_twice(platform) && another_copy_running());
    if (!found_another_copy) {
        (void)write_heartbeat(_dir, os::process_id(), clock ? clock() : os::unix_time());
    }
    if (found_another_copy) {
        // A second copy may mount the current pack if it verifies, but neither falls back nor
        // writes, since the state belongs to the first copy.
        if (document.current > 0 && _pack_ok(document, document.current, boot)) {
            return pack_path(document.current);
        }
        return "";
    }
    const Document found = document;
    // A trial found at start means that the last run ended without mark_good(), by a crash or an
    // early exit alike.
    if (document.state == TRIAL) {
        _strike(document);
    } else if (document.state == PENDING) {
        std::int64_t pending = document.pending;
        auto manifest = _verified_manifest(document, pending, verifier);
        // Only the manifest is judged here; the pack's bytes are checked in the loop below, which
        // also undoes the promotion if they fail.
        if (manifest && verifier.decide(manifest, base_build, document.current, engine, document.rejected, platform,
                                        channel) == UpdateVerifier::Decision::UPDATE) {
            // With previous 8, current 10 and pending 12, build 8 is deleted, 10 becomes the
            // fallback and 12 goes on trial.
            _drop(document, document.previous);
            document.previous = document.current;
            document.current = pending;
            document.pending = 0;
            document.state = TRIAL;
        } else {
            _drop(document, pending);
            document.pending = 0;
            document.state = document.current > 0 ? GOOD : NONE;
        }
    }
    std::string path;
    // Runs at most twice, for current and then previous, because _fall_back() sets previous to 0.
    // A pack that fails is deleted but not added to the rejected list, so it can be staged again.
    while (document.current > 0) {
        if (_pack_ok(document, document.current, boot)) {
            path = pack_path(document.current);
            break;
        }
        _drop(document, document.current);
        _fall_back(document);
    }
    // A fallback without a current build has no use; clearing it lets _collect() remove its pack.
    if (document.current == 0) {
        document.previous = 0;
    }
    // Falling back sets GOOD or NONE even while a build is pending, for instance just after a
    // strike. This restores PENDING so that the next start tries it.
    if (document.pending > 0 && document.state != TRIAL) {
        document.state = PENDING;
    } else if (document.current == 0) {
        document.state = NONE;
    }
    _collect(document);
    if (_write(document)) {
        return path;
    }
    // Without a stored state, a new trial could crash at each start and not be counted. The pack
    // is therefore mounted only if the store was GOOD before and after with the same builds, so
    // that the old file still describes it.
    bool unchanged = found.state == GOOD && document.state == GOOD && found.current == document.current &&
                     found.previous == document.previous && found.pending == document.pending;
    if (!unchanged) {
        _verified_pack.reset();
        return "";
    }
    return path;
}

// To be called once the run has proved itself. It succeeds only during a trial and clears the
// build's failure count, so a later failure starts again from one.
bool UpdateStore::mark_good() {
    if (is_second_copy()) {
        return false;
    }
    files::FileLock lock(lock_path(), LOCK_WAIT_S);
    if (!locked(lock, "confirming")) {
        return false;
    }
    Document document = _read();
    if (document.state != TRIAL) {
        return false;
    }
    document.state = GOOD;
    document.failures.erase(document.current);
    return _write(document);
}

// Counts a failure against the current build at once, whether or not it is on trial. Only the
// stored state changes here; the next boot_step() picks the pack to mount.
bool UpdateStore::abandon_current() {
    if (is_second_copy()) {
        return false;
    }
    files::FileLock lock(lock_path(), LOCK_WAIT_S);
    if (!locked(lock, "giving up the current pack")) {
        return false;
    }
    Document document = _read();
    if (document.current <= 0) {
        return false;
    }
    _strike(document);
    return _write(document);
}

bool UpdateStore::another_copy_running() const {
    Json beat = read_heartbeat(heartbeat_path());
    if (beat.empty()) {
        // write_heartbeat() writes a temporary file before renaming it, so when the main file
        // gives no beat the temporary one may still hold it.
        beat = read_heartbeat(heartbeat_path() + TEMP_SUFFIX);
    }
    // The freshness test fails for an empty beat, so "pid" is read only when it is present.
    return heartbeat_fresh(beat, clock ? clock() : os::unix_time()) &&
           beat["pid"].get<std::int64_t>() != os::process_id();
}

bool UpdateStore::is_second_copy() {
    return metadata::get_bool(SECOND_COPY_META).value_or(false);
}

bool UpdateStore::may_run_twice(const std::string& platform) {
    return platform != "android";
}

Json UpdateStore::read_heartbeat(const std::string& path) {
    auto text = files::read_text(path);
    auto parsed = text ? json::parse(*text) : std::nullopt;
    if (!parsed || !parsed->is_object()) {
        return Json::object();
    }
    auto pid = parsed->find("pid");
    auto time = parsed->find("time");
    if (pid == parsed->end() || time == parsed->end() || !time->is_number() || !std::isfinite(time->get<double>())) {
        return Json::object();
    }
    std::int64_t id = int_of(*pid);
    // int_of() gives -1 for a pid that isn't a whole number, so this refuses malformed and
    // negative ones together.
    if (id < 0) {
        return Json::object();
    }
    return Json{{"pid", id}, {"time", time->get<double>()}};
}

bool UpdateStore::heartbeat_fresh(const Json& beat, double now) {
    if (!beat.is_object() || !beat.contains("time") || !beat["time"].is_number()) {
        return false;
    }
    // The distance counts in both directions: a beat far in the future, left by a clock since set
    // back, is stale too.
    return std::fabs(beat["time"].get<double>() - now) <= STALE_SECONDS;
}

// Another process's fresh beat must stay, or that copy would become invisible. A missing or stale
// beat, or one with our own pid, may be replaced.
bool UpdateStore::may_write_heartbeat(const std::string& dir, std::int64_t pid, double now) {
    Json beat = read_heartbeat(files::join(dir, HEARTBEAT_FILE));
    return beat.empty() || beat["pid"].get<std::int64_t>() == pid || !heartbeat_fresh(beat, now);
}

bool UpdateStore::write_heartbeat(const std::string& dir, std::int64_t pid, double now) {
    if (!may_write_heartbeat(dir, pid, now) || !files::make_dirs(dir)) {
        return false;
    }
    std::string path = files::join(dir, HEARTBEAT_FILE);
    auto target = files::to_os_path(path);
    auto temp = files::to_os_path(path + TEMP_SUFFIX);
    if (!target || !temp) {
        return false;
    }
    // A beat every two seconds: written and renamed, not flushed, since a lost beat only looks stale.
    const FileOperations& ops = files::operations();
    if (ops.write_file(*temp, json::print_compact(Json{{"pid", pid}, {"time", now}})) != WriteError::OK) {
        ops.remove(*temp);
        return false;
    }
    // The rename swaps in the finished file, so readers of the main path don't meet a half-written
    // beat.
    return ops.rename(*temp, *target);
}

std::int64_t UpdateStore::read_base_build(const std::string& version_path) {
    auto text = files::read_text(version_path);
    auto document = text ? json::parse(*text) : std::nullopt;
    if (document && document->is_object()) {
        auto build = document->find("build");
        if (build != document->end() && build->is_number()) {
            // A fraction is cut off, so 41.7 counts as 41. If no whole number comes out, the
            // configured build below is used.
            double value = std::trunc(build->get<double>());
            if (auto whole = json::whole_number(Json(value))) {
                return *whole;
            }
        }
    }
    return GameVersion::configured_build();
}

// Holds only for exported games, since both the editor and iOS are excluded; without a query the
// answer is no.
bool UpdateStore::applies(const FeatureQuery& has_feature) {
    if (!has_feature || has_feature("ios")) {
        return false;
    }
    return has_feature("template") && !has_feature("editor");
}

std::string UpdateStore::platform_of(const FeatureQuery& has_feature) {
    static constexpr std::array<const char*, 4> PLATFORMS{"android", "windows", "linux", "macos"};
    if (has_feature) {
        for (const char* platform : PLATFORMS) {
            // The first match wins, so the order of the list decides when several features are
            // reported.
            if (has_feature(platform)) {
                return platform;
            }
        }
    }
    return "";
}

std::string UpdateStore::channel_of(const FeatureQuery& has_feature) {
    // Without a query, or without the "playtest" feature, the channel is "release".
    return has_feature && has_feature("playtest") ? "playtest" : "release";
}

std::optional<crypto::PublicKey> UpdateStore::public_key_from(const std::string& text) {
    return crypto::PublicKey::from_pem(text);
}

}  // namespace quennor
