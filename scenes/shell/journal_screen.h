#pragma once
// The journal: the player's lasting record, in three pages chosen by tabs. Cutscenes lists every cutscene
// already seen, by story, each replayable (a replay records nothing); Achievements shows every achievement
// with its seal; Lore the entries found. Everything comes from the profile and the content; the journal
// changes nothing. Main builds it as a screen and calls setup; Back asks main to go back.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/profile/player_profile.h"
#include "engine/control.h"
#include "platform/signal.h"
#include "scenes/shell/screen_hooks.h"

namespace quennor {

namespace engine {
class Label;
class ScrollContainer;
class VBoxContainer;
}  // namespace engine

class AchievementsPage;
class CaptionButton;
class ChoiceList;
class GameData;
class LorePage;
class StoryData;

class JournalScreen : public engine::Control, public ScreenHooks {
public:
    enum class Page { CUTSCENES, ACHIEVEMENTS, LORE };

    static constexpr const char* TITLE = "Journal";
    static constexpr const char* TABS[] = {"Cutscenes", "Achievements", "Lore"};
    static constexpr const char* BACK_TEXT = "Back";
    static constexpr const char* EMPTY_TEXT = "Nothing written yet. Cutscenes you have seen are kept here.";
    static constexpr const char* ACHIEVEMENTS_EMPTY_TEXT = "Nothing earned yet. Achievements you earn are kept here.";
    static constexpr const char* LORE_EMPTY_TEXT =
        "Nothing found yet. What I learn from studying a Clue card closely is kept here.";
    static constexpr const char* ACHIEVEMENTS_COUNT = "%d of %d earned";
    static constexpr const char* LORE_COUNT = "%d of %d found";

    JournalScreen();
    ~JournalScreen() override;

    // Shows the content for the held profile, or for the one loaded from profile_path; may run again.
    void setup(std::shared_ptr<const GameData> game_data, const std::string& profile_path,
               const PlayerProfile* held = nullptr);
    void show_page(Page page);
    [[nodiscard]] Page shown_page() const { return _page; }
    [[nodiscard]] ChoiceList* tabs() const { return _tabs; }

    Signal<> back_requested;
    CaptionButton* back_button = nullptr;

    // Screen hooks.
    [[nodiscard]] std::string report_detail() const override;
    [[nodiscard]] std::optional<NoticeSpot> unlock_notice_spot() const override;
    [[nodiscard]] CutscenePlayer* cutscene_player() const override { return _cutscene_player; }

    // What tests read.
    [[nodiscard]] const std::vector<CaptionButton*>& replay_buttons() const { return _replay_buttons; }
    [[nodiscard]] bool overflows() const { return _overflows; }
    // The keyboard step of the focused scroll area; true when it moved the list (and takes the key).
    [[nodiscard]] bool scroll_key(engine::InputEvent& event);
    [[nodiscard]] engine::Label* count_line() const { return _count; }
    [[nodiscard]] engine::Label* empty_line() const { return _empty; }
    [[nodiscard]] engine::ScrollContainer* scroll_area() const { return _scroll; }
    [[nodiscard]] AchievementsPage* achievements_page() const { return _achievements; }
    [[nodiscard]] LorePage* lore_page() const { return _lore; }
    [[nodiscard]] const PlayerProfile& profile() const { return _profile; }

    // ui_cancel goes back, as from every other page (not while a cutscene plays over the journal).
    void unhandled_input(engine::InputEvent& event) override;

private:
    void add_story_cutscenes(engine::VBoxContainer& list, const StoryData& story);
    void check_overflow();
    void check_overflow_later();

    std::shared_ptr<const GameData> _data;
    PlayerProfile _profile;
    std::vector<std::string> _events;
    Page _page = Page::CUTSCENES;
    std::vector<CaptionButton*> _replay_buttons;
    bool _overflows = false;
    bool _overflow_queued = false;

    ChoiceList* _tabs = nullptr;
    engine::Label* _count = nullptr;
    engine::Label* _empty = nullptr;
    engine::ScrollContainer* _scroll = nullptr;
    engine::VBoxContainer* _lists = nullptr;
    engine::VBoxContainer* _cutscenes = nullptr;
    AchievementsPage* _achievements = nullptr;
    LorePage* _lore = nullptr;
    CutscenePlayer* _cutscene_player = nullptr;
};

}  // namespace quennor
