#pragma once
// Watches one story run for the moments the tips name. After every successful action of its own runner
// (heard on the action hub), and once when attached, it asks each tip's trigger whether its moment has come;
// a tip met for the first time is recorded in the profile (saved once per pass), and a note the player has
// not seen yet falls due, once per tracker, with the subject it points at. Main keeps one per followed story
// runner and turns its notes on and off with the player's setting.

#include <set>
#include <string>

#include "core/tips/tip_trigger_resolver.h"
#include "platform/json.h"
#include "platform/signal.h"

namespace quennor {

class GameData;
class PlayerProfile;
class RunActionResult;
class StoryRunner;

class TipTracker : public ConnectionOwner {
public:
    // The profile is saved to `profile_path` ("" writes nothing). All four must outlive the tracker.
    TipTracker(StoryRunner& runner, const GameData& data, PlayerProfile& profile, std::string profile_path);

    [[nodiscard]] StoryRunner& runner() const { return _runner; }
    // Connects to the hub and asks every trigger once; does nothing when already connected.
    void attach();
    void detach();
    [[nodiscard]] bool attached() const { return _connection.connected(); }
    // Off also forgets every note this tracker has announced.
    void set_show_notes(bool on);
    [[nodiscard]] bool show_notes() const { return _notes_on; }

    // A tip met for the first time, after the profile was saved.
    Signal<const std::string&> met;
    // A note is due, with its subject.
    Signal<const std::string&, const Json&> note_due;

private:
    void on_applied(StoryRunner* runner, const Json& action, const RunActionResult& result);
    void update(const Json& action, const RunActionResult* result);

    StoryRunner& _runner;
    const GameData& _data;
    PlayerProfile& _profile;
    std::string _profile_path;
    TipTriggerResolver _resolver;
    Connection _connection;
    bool _notes_on = true;
    std::set<std::string, std::less<>> _announced;
};

}  // namespace quennor
