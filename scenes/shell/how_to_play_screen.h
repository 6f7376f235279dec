#pragma once
// The reference page of every rule the first-time notes explain: the tips of the tips file grouped in
// sections, each entry with its icon, its term, its rule text and whether the player has met it. Sections
// are listed in an index column, or on touch systems in a strip of tabs above the entries.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/control.h"
#include "engine/node_handle.h"
#include "platform/json.h"
#include "platform/signal.h"

namespace quennor::engine {
class BoxContainer;
class Label;
class ScrollContainer;
}  // namespace quennor::engine

namespace quennor {

class GameData;
class CaptionButton;
class ChoiceList;
class PlayerProfile;

class HowToPlayScreen final : public engine::Control {
public:
    static constexpr int LAYER = 46;
    static constexpr std::string_view REPORT_DETAIL = "how_to_play";

    HowToPlayScreen();
    ~HowToPlayScreen() override;

    void open(std::shared_ptr<const GameData> data, std::shared_ptr<const PlayerProfile> profile,
              const std::string& entry_id = "");
    void close();
    void focus_first();

    Signal<> closed;
    CaptionButton* back_button = nullptr;
    engine::NodeHandle<engine::Control> opener;

    [[nodiscard]] const std::string& current_section() const { return _current; }
    [[nodiscard]] engine::ScrollContainer* scroller() const { return _scroller; }
    [[nodiscard]] engine::Control* index_column() const { return _index; }
    [[nodiscard]] ChoiceList* tabs() const { return _tabs; }
    [[nodiscard]] engine::ScrollContainer* tab_strip() const { return _tab_strip; }
    [[nodiscard]] const std::vector<CaptionButton*>& index_rows() const { return _rows; }
    [[nodiscard]] engine::Control* entry_row(const std::string& tip_id) const;
    [[nodiscard]] engine::Label* status_label(const std::string& tip_id) const;
    [[nodiscard]] bool overflows() const { return _overflows; }

    void process(double delta_seconds) override;
    void gui_input(engine::InputEvent& event) override;
    void unhandled_input(engine::InputEvent& event) override;

private:
    struct Entry {
        engine::Control* row = nullptr;
        engine::Label* status = nullptr;
    };

    void build_index();
    void show_section(const std::string& id);
    void add_entry(const std::string& tip_id);
    void measure_overflow();
    // True when the key moved the entry list.
    bool scroll_key(const engine::InputEvent& event);
    [[nodiscard]] std::string word(const std::string& key, const std::string& fallback) const;

    std::shared_ptr<const GameData> _data;
    std::shared_ptr<const PlayerProfile> _profile;
    Json _values;
    bool _touch = false;
    bool _built = false;
    std::vector<std::string> _section_ids;
    std::string _current;
    std::map<std::string, Entry> _entries;
    std::string _scroll_to;
    int _tab_to_show = -1;
    int _frames_to_wait = 0;
    bool _overflows = false;

    engine::Control* _index = nullptr;
    engine::BoxContainer* _index_rows = nullptr;
    engine::ScrollContainer* _tab_strip = nullptr;
    ChoiceList* _tabs = nullptr;
    engine::Label* _section_title = nullptr;
    engine::ScrollContainer* _scroller = nullptr;
    engine::BoxContainer* _list = nullptr;
    std::vector<CaptionButton*> _rows;
    engine::Control* _retired = nullptr;
};

}  // namespace quennor
