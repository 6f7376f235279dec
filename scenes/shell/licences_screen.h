#pragma once
// The licences page inside the start screen: the licence of every font the game ships, the engine's own
// licence, the libraries built into it with each licence in full, and any further credits. Long texts are
// folded behind a button. The entries are built at the first opening and kept as the player left them.

#include <memory>
#include <string>
#include <vector>

#include "engine/control.h"
#include "platform/signal.h"

namespace quennor {

namespace engine {
class Label;
class ScrollContainer;
class VBoxContainer;
}  // namespace engine

class CaptionButton;
class LicenceEntryData;
class LicencesData;

class LicencesScreen : public engine::Control {
public:
    static constexpr const char* SHOW_TEXT = "Show the licence";
    static constexpr const char* HIDE_TEXT = "Hide the licence";
    static constexpr const char* ENGINE_THIRD_PARTY = "Third-party components in the engine";
    static constexpr const char* ENGINE_THIRD_PARTY_LINE = "As the engine lists them, with each licence in full.";
    static constexpr const char* CLOSE_TEXT = "Close";
    static constexpr const char* VERSION_LINE = "%s %s";
    static constexpr const char* ENTRY_LINE = "%s. %s";

    // One entry of the list, for tests.
    struct Entry {
        engine::Label* name = nullptr;
        engine::Label* text = nullptr;
        // Null for an entry shown unfolded.
        CaptionButton* fold = nullptr;
    };

    LicencesScreen();
    ~LicencesScreen() override;

    // Fills the page at the first opening, scrolls to the top, shows it and focuses Close.
    void open(const LicencesData& licences);
    void close();

    Signal<> closed;
    CaptionButton* close_button = nullptr;

    [[nodiscard]] const std::vector<Entry>& entries() const { return _entries; }
    [[nodiscard]] engine::Label* title_label() const { return _title; }
    [[nodiscard]] engine::Label* version_label() const { return _version; }
    [[nodiscard]] engine::ScrollContainer* scroll_area() const { return _scroll; }
    [[nodiscard]] static std::string version_text();

    void gui_input(engine::InputEvent& event) override;
    void unhandled_input(engine::InputEvent& event) override;

private:
    void fill(const LicencesData& licences);
    void add_entry(const std::string& name, const std::string& line, const std::string& text, bool folded);
    void take_cancel(engine::InputEvent& event);

    engine::Label* _title = nullptr;
    engine::Label* _intro = nullptr;
    engine::Label* _version = nullptr;
    engine::ScrollContainer* _scroll = nullptr;
    engine::VBoxContainer* _list = nullptr;
    std::vector<Entry> _entries;
    bool _filled = false;
};

}  // namespace quennor
