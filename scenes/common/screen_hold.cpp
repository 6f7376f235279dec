/*
 * Stops a screen from processing while something is shown over it, and sends keyboard focus that
 * strays into the screen back where it belongs. A hold either disables the whole screen or, for a
 * page that is itself a child of the screen, disables the page's siblings one by one. Those
 * siblings are counted in a map shared by all holds, so that overlapping pages do not undo each
 * other. Focus changes reach on_focus, which answers with a deferred refocus, and release undoes
 * whichever kind of hold is active. The follow function ties all this to a page's visibility and
 * its place in the tree.
 */
#include "scenes/common/screen_hold.h"

#include <algorithm>
#include <map>
#include <set>
#include <memory>

#include "engine/canvas_node.h"
#include "engine/control.h"
#include "engine/scene_tree.h"

namespace quennor {

namespace {

// The children held under pages, with how many pages hold each and its mode before the first: two pages
// shown over one screen at once, let go in any order, leave every child as it was.
struct HeldChild {
    int count = 0;
    engine::ProcessMode before = engine::ProcessMode::INHERIT;
};
std::map<const engine::Node*, HeldChild>& held_children() {
    static std::map<const engine::Node*, HeldChild> held;
    return held;
}
// The pages that hold their screen when shown; another page's hold leaves them alone.
std::set<const engine::Node*>& followed_pages() {
    static std::set<const engine::Node*> pages;
    return pages;
}

void hold_child(engine::Node& node) {
    HeldChild& entry = held_children()[&node];
    // Only the first hold reads the mode, because later ones would read DISABLED. With two pages
    // over a child in INHERIT, the count goes 1, 2; the first release leaves 1 and the child
    // disabled, the second reaches 0 and puts INHERIT back.
    if (entry.count++ == 0) {
        entry.before = node.process_mode();
        node.set_process_mode(engine::ProcessMode::DISABLED);
    }
}

// The key is only compared, never followed, so it may be the address of a node that is gone. The
// entry is erased even then; otherwise a new node at the same address would inherit its count and
// mode.
void let_go_child(const engine::NodeHandle<engine::Node>& handle, const engine::Node* key) {
    auto found = held_children().find(key);
    if (found == held_children().end()) {
        return;
    }
    if (--found->second.count <= 0) {
        if (engine::Node* node = handle.get()) {
            node->set_process_mode(found->second.before);
        }
        held_children().erase(found);
    }
}

}  // namespace

// The focus connection captures this object, so it has to be cut before the object goes.
ScreenHold::~ScreenHold() { release(); }

void ScreenHold::hold(engine::Node* screen, engine::SceneTree* viewport, std::function<void()> refocus) {
    // Ending an earlier hold comes first: if it held the same screen, the mode read below would
    // otherwise be DISABLED, and release would restore that.
    release();
    if (screen == nullptr || screen->is_freeing()) {
        return;
    }
    _screen = screen->handle();
    _mode_before = screen->process_mode();
    screen->set_process_mode(engine::ProcessMode::DISABLED);
    _refocus = std::move(refocus);
    _viewport = viewport;
    if (viewport != nullptr) {
        _focus_connection = viewport->focus_changed.connect([this](engine::CanvasNode* node) { on_focus(node); });
    }
}

void ScreenHold::hold_under(engine::Control* page, Primary primary, Kept kept) {
    release();
    if (page == nullptr || page->is_freeing() || page->parent() == nullptr || !page->is_inside_tree()) {
        return;
    }
    engine::Node* screen = page->parent();
    _page = page->handle();
    _primary = std::move(primary);
    _kept = std::move(kept);
    std::vector<engine::Node*> keep = _kept ? _kept() : std::vector<engine::Node*>{};
    // The screen itself keeps its mode, since the page is one of its children. Only direct
    // children are compared with the kept list, so a kept node deeper down does not spare the
    // child that contains it. Children added later are not held.
    for (int i = 0; i < screen->child_count(); ++i) {
        engine::Node* node = screen->child(i);
        if (node == page || std::find(keep.begin(), keep.end(), node) != keep.end() ||
            followed_pages().count(node) != 0) {
            continue;
        }
        _children.emplace_back(node->handle(), node);
        hold_child(*node);
    }
    _viewport = page->tree();
    // Focus already inside the page has no opener to return to, so none is recorded.
    if (auto* focused = dynamic_cast<engine::Control*>(_viewport->focus_owner());
        focused != nullptr && !page->is_ancestor_of(focused)) {
        _opener = focused->handle();
    }
    _screen = screen->handle();
    _mode_before = screen->process_mode();
    engine::NodeHandle<engine::Node> shown = _page;
    Primary wanted = _primary;
    // The closure holds copies of the page handle and the callback instead of this object, because
    // the deferred call may run after the hold has ended.
    _refocus = [shown, wanted] { give_primary_focus(shown, wanted); };
    _focus_connection = _viewport->focus_changed.connect([this](engine::CanvasNode* node) { on_focus(node); });
    _viewport->call_deferred(_refocus);
}

engine::Control* ScreenHold::page() const { return dynamic_cast<engine::Control*>(_page.get()); }

// Runs deferred, so the page may have been hidden or destroyed since the request; both cases end
// here without moving the focus.
void ScreenHold::give_primary_focus(const engine::NodeHandle<engine::Node>& page, const Primary& primary) {
    auto* shown = dynamic_cast<engine::Control*>(page.get());
    if (shown == nullptr || !shown->is_visible_in_tree() || !primary) {
        return;
    }
    engine::Control* wanted = primary();
    if (wanted != nullptr && wanted->can_take_focus() && !wanted->has_focus()) {
        wanted->grab_focus();
    }
}

// The holder has no outside owner: the closures connected to the page's signals share it and keep
// it alive. A null page() on the holder means nothing is held, so repeated signals neither hold
// twice nor release twice, and a hold refused earlier is tried again at the next signal.
void ScreenHold::follow(engine::Control& page, Primary primary, Kept kept) {
    auto holder = std::make_shared<ScreenHold>();
    engine::NodeHandle<engine::Control> handle = page.handle_as<engine::Control>();
    auto update = [holder, handle, primary = std::move(primary), kept = std::move(kept)] {
        engine::Control* shown = handle.get();
        bool on = shown != nullptr && shown->is_visible() && shown->is_inside_tree() && !shown->is_freeing();
        if (on && holder->page() == nullptr) {
            holder->hold_under(shown, primary, kept);
        } else if (!on && holder->page() != nullptr) {
            holder->release();
        }
    };
    followed_pages().insert(&page);
    page.visibility_changed.connect(page, update);
    page.tree_entered.connect(page, update);
    // A page already shown in the tree may send no further signal, so its hold starts here.
    update();
    // Releases directly instead of through update, whose test asks whether the page is inside the
    // tree, which need not have changed yet while it is exiting.
    page.tree_exiting.connect(page, [holder] { holder->release(); });
    // The set forgets the page with its last connection, when the page is destroyed.
    std::shared_ptr<const engine::Node> forget(&page, [](const engine::Node* gone) { followed_pages().erase(gone); });
    // The slot does nothing when called; it exists to carry the pointer, whose deleter erases the
    // address from the set and does not free the page.
    page.tree_entered.connect(page, [forget] {});
}

void ScreenHold::release() {
    // Under a page only the children were disabled, so the screen's mode is not written back. The
    // child list still shows which kind of hold this was when the page is already gone.
    bool under = _page.get() != nullptr || !_children.empty();
    if (engine::Node* screen = _screen.get(); screen != nullptr && !under) {
        screen->set_process_mode(_mode_before);
    }
    for (auto& [node, key] : _children) {
        let_go_child(node, key);
    }
    _children.clear();
    // The opener gets the focus back at the end of the frame, unless something else took it meanwhile.
    if (auto* opener = dynamic_cast<engine::Control*>(_opener.get()); opener != nullptr && _viewport != nullptr) {
        // Copied because the members are cleared below, before the deferred call runs.
        engine::NodeHandle<engine::Node> back = _opener;
        engine::SceneTree* viewport = _viewport;
        viewport->call_deferred([back, viewport] {
            auto* control = dynamic_cast<engine::Control*>(back.get());
            if (control != nullptr && viewport->focus_owner() == nullptr && control->can_take_focus()) {
                control->grab_focus();
            }
        });
    }
    _opener = {};
    _page = {};
    _primary = nullptr;
    _kept = nullptr;
    _screen = {};
    _refocus = nullptr;
    _focus_connection.disconnect();
    _viewport = nullptr;
}

void ScreenHold::on_focus(engine::CanvasNode* node) {
    engine::Node* screen = _screen.get();
    if (screen == nullptr || node == nullptr || !_refocus || _viewport == nullptr) {
        return;
    }
    // Focus outside the screen is none of this hold's concern. For a whole-screen hold there is no
    // page, so any focus on the screen or inside it goes straight to the refocus at the end.
    if (node != screen && !screen->is_ancestor_of(node)) {
        return;
    }
    if (engine::Node* shown = _page.get()) {
        // Under a page: focus inside the page or a kept child is where it belongs, and so is focus that
        // another page shown over this one takes.
        std::vector<const engine::Node*> keep{shown};
        // The callback is asked again at each focus change, so the kept nodes may differ from
        // those spared when the hold began.
        if (_kept) {
            for (const engine::Node* kept : _kept()) {
                keep.push_back(kept);
            }
        }
        // Without this, two pages shown over one screen would pull the focus from each other: each
        // hold would see the other's focused control as a stray inside the screen.
        for (const engine::Node* other : followed_pages()) {
            if (const auto* page = dynamic_cast<const engine::Control*>(other);
                page != nullptr && page != shown && page->is_visible_in_tree()) {
                keep.push_back(other);
            }
        }
        for (const engine::Node* kept : keep) {
            if (kept != nullptr && (kept == node || kept->is_ancestor_of(node))) {
                return;
            }
        }
    }
    std::function<void()> refocus = _refocus;
    engine::NodeHandle<engine::Node> still = _screen;
    _viewport->call_deferred([refocus, still] {
        if (still.get() != nullptr) {
            refocus();
        }
    });
}

}  // namespace quennor
