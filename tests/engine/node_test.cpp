/*
 * Checks how nodes are owned, entered into the tree, processed, freed and told about window
 * events. Probe nodes and callbacks append to a journal owned by the test, so most expectations
 * are about the exact order in which things happen. A test usually builds a small tree under the
 * root of a headless viewport, queues some work, clears the entries made by the setup and then
 * steps frames. Handles, signals and metadata are checked on nodes that belong to no tree.
 */
#include "engine/node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene_tree.h"
#include "platform/log.h"
#include "platform/os.h"
#include "tests/support/headless_viewport.h"

namespace quennor::engine {

namespace {

// Records what the tree calls, in order, into a shared journal.
class Probe : public Node {
public:
    Probe(std::string name, std::vector<std::string>& journal) : Node(std::move(name)), _journal(journal) {}
    // This body runs before the Node base is destroyed, so name() still works here. It also
    // explains why a parent's entry comes before those of the children its base part owns.
    ~Probe() override { _journal.push_back(name() + ":deleted"); }
    // Other notifications are left out of the journal, so expected sequences need to list only
    // these four.
    void notification(Notification what) override {
        if (what == Notification::ENTER_TREE) {
            _journal.push_back(name() + ":enter");
        } else if (what == Notification::EXIT_TREE) {
            _journal.push_back(name() + ":exit");
        } else if (what == Notification::WM_CLOSE_REQUEST) {
            _journal.push_back(name() + ":close");
        } else if (what == Notification::WM_FOCUS_OUT) {
            _journal.push_back(name() + ":focus_out");
        }
    }
    void process(double delta) override {
        _journal.push_back(name() + ":process");
        last_delta = delta;
        // The hook runs after the node's own entry is written, so whatever it causes is recorded
        // behind "name:process".
        if (on_process) {
            on_process();
        }
    }
    void update_layout() override { _journal.push_back(name() + ":layout"); }
    double last_delta = 0.0;
    std::function<void()> on_process;

private:
    std::vector<std::string>& _journal;
};

}  // namespace

TEST(NodeTest, OwnsChildrenAndAnnouncesEnterAndExitInOrder) {
    std::vector<std::string> journal;  // outlives the nodes that write to it
    testing::HeadlessViewport viewport(false);
    auto parent = std::make_unique<Probe>("parent", journal);
    // The child joins while the parent is still outside the tree, so nothing is recorded yet.
    // Attaching the parent then announces the whole branch, parent first.
    parent->make_child<Probe>("child", journal);
    Node* attached = viewport.root().add_child(std::move(parent));
    EXPECT_EQ(journal, (std::vector<std::string>{"parent:enter", "child:enter"}));
    EXPECT_EQ(viewport.root().find("parent/child")->name(), "child");
    EXPECT_EQ(viewport.root().find("parent/missing"), nullptr);

    journal.clear();
    // Ownership comes back with the returned pointer: the branch has left the tree, children
    // before parents, but nothing is deleted until that pointer is reset.
    auto detached = viewport.root().remove_child(attached);
    EXPECT_EQ(journal, (std::vector<std::string>{"child:exit", "parent:exit"}));
    EXPECT_FALSE(detached->is_inside_tree());
    journal.clear();
    detached.reset();
    EXPECT_EQ(journal, (std::vector<std::string>{"parent:deleted", "child:deleted"}));
}

TEST(NodeTest, RefusesNullAndAlreadyParentedChildren) {
    Node a("a");
    log::Capture capture;
    EXPECT_EQ(a.add_child(nullptr), nullptr);
    Node* b = a.make_child<Node>("b");
    Node other("other");
    // The node belongs to a, so other must refuse and return null, handing out no ownership. Both
    // refusals are reported as errors, and the capture checks their text and order.
    EXPECT_EQ(other.remove_child(b), nullptr);
    EXPECT_EQ(capture.err(), (std::vector<std::string>{"Node: cannot add a null child",
                                                       "Node: cannot remove a node that is not a child"}));
}

TEST(NodeTest, HandleReadsNullOnceTheNodeIsGone) {
    auto owner = std::make_unique<Node>("owner");
    Node* child = owner->make_child<Node>("child");
    NodeHandle<Node> handle = child->handle();
    EXPECT_EQ(handle.get(), child);
    // Destroying the owner destroys the child too. The raw pointer is dangling from here on and
    // must not be used, while the handle can still be asked and answers null.
    owner.reset();
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_FALSE(handle);
}

TEST(NodeTest, ConnectionsMadeForANodeEndWithIt) {
    Signal<int> changed;
    int calls = 0;
    {
        Node listener("listener");
        // Naming the listener ties the connection to its lifetime. The signal outlives it, so
        // without this the second emit would still call the function and the count would reach 2.
        changed.connect(listener, [&](int) { ++calls; });
        changed.emit(1);
    }
    changed.emit(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(changed.connection_count(), 0u);
}

TEST(NodeTest, FreeLaterDeletesAfterTheFrameIsDrawn) {
    std::vector<std::string> journal;  // outlives the nodes that write to it
    testing::HeadlessViewport viewport(false);
    auto* doomed = viewport.root().add(std::make_unique<Probe>("doomed", journal));
    NodeHandle<Node> handle = doomed->handle();
    bool alive_when_drawn = false;
    // The signal fires after drawing but before queued nodes are deleted, so the handle is
    // expected to be still valid inside this callback and null once the step returns.
    viewport.tree().frame_drawn.connect([&] { alive_when_drawn = handle.get() != nullptr; });
    doomed->free_later();
    doomed->free_later();  // twice is once
    EXPECT_TRUE(doomed->is_freeing());
    EXPECT_NE(handle.get(), nullptr);
    viewport.step();
    EXPECT_TRUE(alive_when_drawn);
    EXPECT_EQ(handle.get(), nullptr);
    // Counting the entries, not just looking for one, confirms that two requests lead to a single
    // deletion.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "doomed:deleted"), 1);
}

TEST(NodeTest, FrameRunsItsStepsInOrder) {
    std::vector<std::string> journal;  // outlives the nodes that write to it
    testing::HeadlessViewport viewport(false);
    auto* node = viewport.root().add(std::make_unique<Probe>("n", journal));
    node->set_processing(true);
    viewport.tree().call_deferred([&] {
        journal.push_back("deferred");
        // Queued by a deferred call: still runs this frame.
        viewport.tree().call_deferred([&] { journal.push_back("deferred again"); });
    });
    node->queue_layout();
    // The second request is merged with the first: the frame below records "n:layout" only once.
    node->queue_layout();
    viewport.tree().frame_drawn.connect([&] { journal.push_back("drawn"); });
    // Drops the "n:enter" entry from the setup, so that the expectation covers the frame alone.
    journal.clear();
    viewport.step(1, 0.5);
    EXPECT_EQ(journal, (std::vector<std::string>{"n:process", "deferred", "deferred again", "n:layout", "drawn"}));
    EXPECT_DOUBLE_EQ(node->last_delta, 0.0);  // the first frame has no previous one
    viewport.step(1, 0.1);
    EXPECT_NEAR(node->last_delta, 0.1, 1e-9);
    // A stall is handed over as a bounded step.
    viewport.step(1, 10.0);
    // The stall of 10 seconds arrives as 0.25, while the 0.1 before it passed through unchanged.
    EXPECT_NEAR(node->last_delta, 0.25, 1e-9);
}

// The tree keeps its list of processing nodes between frames: every change to the tree shows in the next one.
TEST(NodeTest, ProcessingFollowsTheTreeInTreeOrder) {
    std::vector<std::string> journal;  // outlives the nodes that write to it
    testing::HeadlessViewport viewport(false);
    Node& root = viewport.root();
    auto* a = root.add(std::make_unique<Probe>("a", journal));
    auto* b = root.add(std::make_unique<Probe>("b", journal));
    a->set_processing(true);
    b->set_processing(true);
    auto c = std::make_unique<Probe>("c", journal);
    // The flag is set while c and d are outside the tree. It must be remembered, yet have no
    // effect until the branch is attached.
    c->set_processing(true);
    auto* d = c->add(std::make_unique<Probe>("d", journal));
    d->set_processing(true);
    // Returns a copy of the journal holding the entries of this one frame, because the shared
    // journal is cleared first.
    auto frame = [&] {
        journal.clear();
        viewport.step();
        return journal;
    };
    using Run = std::vector<std::string>;
    EXPECT_EQ(frame(), (Run{"a:process", "b:process"}));
    root.move_child(b, 0);
    EXPECT_EQ(frame(), (Run{"b:process", "a:process"}));
    auto* added = a->add(std::move(c));
    EXPECT_EQ(frame(), (Run{"b:process", "a:process", "c:process", "d:process"}));
    // The flag is a node's own: with a switched off, its child c goes on processing.
    a->set_processing(false);
    d->set_processing(false);
    EXPECT_EQ(frame(), (Run{"b:process", "c:process"}));
    a->set_processing(true);
    a->move_child(added, 0);  // a's only child: the order stays
    EXPECT_EQ(frame(), (Run{"b:process", "a:process", "c:process"}));
    auto taken = a->remove_child(added);
    // The tree cannot rely on being told about these changes when they are made, so it has to read
    // the flags again when the branch returns. There c is silent and d runs, after a because the
    // branch is now the last child of the root.
    taken->set_processing(false);  // outside the tree
    d->set_processing(true);
    EXPECT_EQ(frame(), (Run{"b:process", "a:process"}));
    root.add_child(std::move(taken));
    EXPECT_EQ(frame(), (Run{"b:process", "a:process", "d:process"}));

    // What processing does to the tree shows from the next frame.
    Probe* late = nullptr;
    b->on_process = [&] {
        // The hook runs in every frame, so this guard limits the changes to the first one.
        if (late != nullptr) {
            return;
        }
        late = root.add(std::make_unique<Probe>("late", journal));
        late->set_processing(true);
        a->set_processing(false);
    };
    // The two changes take effect at different times. The new node has entered the tree but waits
    // for the next frame to be processed, while a, which comes after b in this same frame, is
    // already skipped.
    EXPECT_EQ(frame(), (Run{"b:process", "late:enter", "d:process"}));
    EXPECT_EQ(frame(), (Run{"b:process", "d:process", "late:process"}));
    late->free_later();
    // A node waiting to be freed still processes in its last frame, then leaves the tree and is
    // deleted at the end of it.
    EXPECT_EQ(frame(), (Run{"b:process", "d:process", "late:process", "late:exit", "late:deleted"}));
    EXPECT_EQ(frame(), (Run{"b:process", "d:process"}));
}

TEST(NodeTest, DeferredCallOfAFreedNodeIsSkipped) {
    testing::HeadlessViewport viewport(false);
    Node* node = viewport.root().make_child<Node>("n");
    int calls = 0;
    node->call_deferred([&] { ++calls; });
    // Resetting the returned pointer deletes the node at once, with its call still in the queue.
    // Running that call could touch a node that is gone, so the step must drop it.
    viewport.root().remove_child(node).reset();
    viewport.step();
    EXPECT_EQ(calls, 0);
}

TEST(NodeTest, UpdateModesFollowTheTreeAndTheParent) {
    testing::HeadlessViewport viewport(false);
    Node* parent = viewport.root().make_child<Node>("parent");
    Node* inherit = parent->make_child<Node>("inherit");
    Node* always = parent->make_child<Node>("always");
    always->set_process_mode(ProcessMode::ALWAYS);
    Node* never = parent->make_child<Node>("never");
    never->set_process_mode(ProcessMode::DISABLED);

    struct Case {
        ProcessMode parent_mode;
        bool paused;
        bool inherit_runs;
        bool always_runs;
    };
    // Taking the second row, a paused tree stops the parent and with it the inheriting child, but
    // not the one set to ALWAYS. The last row shows that an explicit mode also wins over a
    // disabled parent.
    const Case cases[] = {
        {ProcessMode::INHERIT, false, true, true},   {ProcessMode::INHERIT, true, false, true},
        {ProcessMode::PAUSABLE, true, false, true},  {ProcessMode::ALWAYS, true, true, true},
        {ProcessMode::DISABLED, false, false, true},
    };
    for (const auto& c : cases) {
        parent->set_process_mode(c.parent_mode);
        viewport.tree().set_paused(c.paused);
        EXPECT_EQ(inherit->can_process(), c.inherit_runs) << static_cast<int>(c.parent_mode) << " " << c.paused;
        EXPECT_EQ(always->can_process(), c.always_runs);
        EXPECT_FALSE(never->can_process());
    }
}

TEST(NodeTest, KeepsMetadata) {
    Node node;
    node.set_meta("card_id", std::string("lantern"));
    // The type is spelled out because std::get only returns a value stored under exactly the type
    // it is asked for.
    node.set_meta("count", std::int64_t{3});
    EXPECT_TRUE(node.has_meta("card_id"));
    EXPECT_EQ(std::get<std::string>(*node.meta("card_id")), "lantern");
    EXPECT_EQ(std::get<std::int64_t>(*node.meta("count")), 3);
    node.remove_meta("card_id");
    EXPECT_FALSE(node.meta("card_id").has_value());
}

TEST(NodeTest, SceneChangeSwapsTheSceneWithTheDeferredCalls) {
    std::vector<std::string> journal;  // outlives the nodes that write to it
    testing::HeadlessViewport viewport(false);
    viewport.tree().change_scene(std::make_unique<Probe>("first", journal));
    // The change is only queued, so no scene is current until the next step.
    EXPECT_EQ(viewport.tree().current_scene(), nullptr);
    viewport.step();
    ASSERT_NE(viewport.tree().current_scene(), nullptr);
    EXPECT_EQ(viewport.tree().current_scene()->name(), "first");
    journal.clear();
    viewport.tree().change_scene(std::make_unique<Probe>("second", journal));
    viewport.step();
    // The old scene is gone completely before the new one enters, so the two are never in the tree
    // together.
    EXPECT_EQ(journal, (std::vector<std::string>{"first:exit", "first:deleted", "second:enter"}));
    EXPECT_EQ(viewport.tree().current_scene()->name(), "second");
    EXPECT_EQ(viewport.root().child_count(), 1);
}

TEST(NodeTest, WindowNotificationsReachEveryNode) {
    std::vector<std::string> journal;  // outlives the nodes that write to it
    testing::HeadlessViewport viewport(false);
    auto* a = viewport.root().add(std::make_unique<Probe>("a", journal));
    a->add(std::make_unique<Probe>("b", journal));
    // With automatic quitting off, a close request only informs the nodes, which is why no quit is
    // expected at the end.
    viewport.tree().set_auto_accept_quit(false);
    journal.clear();
    viewport.tree().notify(Notification::WM_CLOSE_REQUEST);
    viewport.tree().notify(Notification::WM_FOCUS_OUT);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:close", "b:close", "a:focus_out", "b:focus_out"}));
    EXPECT_FALSE(os::quit_requested());
}

}  // namespace quennor::engine
