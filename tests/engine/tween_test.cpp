/*
 * Drives tweens through a headless viewport with fixed time steps and compares the values they
 * write with sums worked out by hand. A test builds its tween from the viewport's tree, queues
 * tweeners, then calls viewport.step(count, delta), so the time a tween has seen is count times
 * delta. Callbacks write to locals by reference, which is why every step is taken while those
 * locals live. The easing test alone needs no viewport: it calls the curve function directly.
 */
#include "engine/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas_node.h"
#include "engine/scene_tree.h"
#include "tests/support/headless_viewport.h"

namespace quennor::engine {

namespace {

// Each TEST_F gets a fresh fixture, so a tween or node left over from one test cannot reach the
// next.
class TweenTest : public ::testing::Test {
protected:
    TweenTest() { viewport.step(); }  // the first frame has no delta
    testing::HeadlessViewport viewport{false};
};

}  // namespace

// Runs all 11 transitions with all 4 eases, 44 pairs, through both ends, then pins a few shapes.
// The failure message gives the transition's number but not the ease.
TEST(EaseTest, EndsAreFixedAndShapesDiffer) {
    const Transition all[] = {Transition::LINEAR, Transition::SINE,  Transition::QUAD,    Transition::CUBIC,
                              Transition::QUART,  Transition::QUINT, Transition::EXPO,    Transition::CIRC,
                              Transition::BACK,   Transition::ELASTIC, Transition::BOUNCE};
    for (Transition t : all) {
        for (Ease e : {Ease::IN, Ease::OUT, Ease::IN_OUT, Ease::OUT_IN}) {
            EXPECT_NEAR(ease(t, e, 0.0), 0.0, 1e-9) << static_cast<int>(t);
            EXPECT_NEAR(ease(t, e, 1.0), 1.0, 1e-9) << static_cast<int>(t);
        }
    }
    EXPECT_DOUBLE_EQ(ease(Transition::LINEAR, Ease::IN, 0.3), 0.3);
    // Ease in squares the time, 0.5 * 0.5 = 0.25; ease out is its mirror, 1 - 0.25 = 0.75.
    EXPECT_DOUBLE_EQ(ease(Transition::QUAD, Ease::IN, 0.5), 0.25);
    EXPECT_DOUBLE_EQ(ease(Transition::QUAD, Ease::OUT, 0.5), 0.75);
    EXPECT_DOUBLE_EQ(ease(Transition::CUBIC, Ease::IN_OUT, 0.5), 0.5);
    EXPECT_LT(ease(Transition::BACK, Ease::IN, 0.2), 0.0);  // overshoots backwards first
}

TEST_F(TweenTest, PropertyTweenReadsItsStartWhenItsStepBegins) {
    auto* node = viewport.root().make_child<CanvasNode>("n");
    node->set_position({10, 0});
    auto tween = viewport.tree().create_tween();
    tween->tween_interval(0.5);
    tween->tween_property<Vec2>(
        node, [node] { return node->position(); }, [node](Vec2 p) { node->set_position(p); }, Vec2{110, 0}, 1.0);
    node->set_position({50, 0});  // moved before the property step starts
    bool finished = false;
    tween->finished.connect([&] { finished = true; });
    viewport.step(5, 0.1);  // interval over
    EXPECT_FLOAT_EQ(node->position().x, 50.0f);
    viewport.step(5, 0.1);
    // Half of the one second has run, so 50 + 0.5 * (110 - 50) = 80. A start read when the tweener
    // was queued would be 10 and give 60 here.
    EXPECT_NEAR(node->position().x, 80.0f, 1e-3);
    // That makes 16 steps, 1.6 seconds against the 1.5 that the interval and the property need
    // together.
    viewport.step(6, 0.1);  // a little past the end, whatever the rounding of the sums
    EXPECT_FLOAT_EQ(node->position().x, 110.0f);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(tween->is_valid());
}

TEST_F(TweenTest, StepsRunInSequenceAndTweenersOfAStepSideBySide) {
    std::vector<std::string> journal;
    float a = 0;
    float b = 0;
    auto tween = viewport.tree().create_tween();
    tween->tween_method<float>([&](float v) { a = v; }, 0.0f, 1.0f, 0.2);
    // Puts the next tweener into the same step as the one before it; without this call b would
    // start only after a had ended.
    tween->parallel();
    tween->tween_method<float>([&](float v) { b = v; }, 0.0f, 2.0f, 0.4);
    tween->tween_callback([&] { journal.push_back("after both"); });
    tween->step_finished.connect([&](int step) { journal.push_back("step " + std::to_string(step)); });
    viewport.step(2, 0.1);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_NEAR(b, 1.0f, 1e-5);
    // At 0.2 seconds a is done but b is halfway through its 0.4, and a step ends only with its
    // longest tweener.
    EXPECT_TRUE(journal.empty());
    viewport.step(2, 0.1);
    EXPECT_FLOAT_EQ(b, 2.0f);
    // The callback takes no time, so it runs as step 1 in the very frame that ends step 0, and its
    // own step is reported after it.
    EXPECT_EQ(journal, (std::vector<std::string>{"step 0", "after both", "step 1"}));
}

TEST_F(TweenTest, ParallelModeEasingAndLeftoverTimeCarriesIntoTheNextStep) {
    float x = 0;
    float y = 0;
    auto tween = viewport.tree().create_tween();
    tween->set_parallel().set_transition(Transition::QUAD).set_ease(Ease::IN);
    tween->tween_method<float>([&](float v) { x = v; }, 0.0f, 1.0f, 1.0);
    // Overrides the tween's QUAD for this tweener alone: at half time x is 0.25 while y is 0.5.
    tween->tween_method<float>([&](float v) { y = v; }, 0.0f, 1.0f, 1.0).set_transition(Transition::LINEAR);
    // In parallel mode a new tweener joins the current step, so chain() is what makes this one
    // wait for the first two.
    tween->chain().tween_method<float>([&](float v) { x = 10.0f + v; }, 0.0f, 1.0f, 1.0);
    viewport.step(2, 0.25);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    viewport.step(3, 0.25);  // 0.25 past the first step
    // At 1.25 seconds the second step has already had 0.25, and its inherited QUAD gives 0.25 *
    // 0.25 = 0.0625.
    EXPECT_NEAR(x, 10.0f + 0.0625f, 1e-5);
}

TEST_F(TweenTest, PauseResumeAndKillWhereItStands) {
    float value = 0;
    auto tween = viewport.tree().create_tween();
    tween->tween_method<float>([&](float v) { value = v; }, 0.0f, 1.0f, 1.0);
    bool finished = false;
    tween->finished.connect([&] { finished = true; });
    viewport.step(3, 0.1);
    EXPECT_NEAR(value, 0.3f, 1e-5);
    tween->pause();
    viewport.step(3, 0.1);
    EXPECT_NEAR(value, 0.3f, 1e-5);
    tween->play();
    viewport.step(2, 0.1);
    // Three steps before the pause and two after it make 0.5; the three paused ones are not caught
    // up.
    EXPECT_NEAR(value, 0.5f, 1e-5);
    tween->kill();
    viewport.step(10, 0.1);
    EXPECT_NEAR(value, 0.5f, 1e-5);
    // A killed tween keeps the value it reached and does not report itself finished, even after
    // more than its remaining time.
    EXPECT_FALSE(finished);
}

TEST_F(TweenTest, BoundTweenFollowsItsNodeAndEndsWithIt) {
    auto* node = viewport.root().make_child<CanvasNode>("n");
    float value = 0;
    auto tween = viewport.tree().create_tween();
    tween->bind_node(node);
    tween->tween_method<float>([&](float v) { value = v; }, 0.0f, 1.0f, 1.0);
    viewport.tree().set_paused(true);
    viewport.step(2, 0.1);
    EXPECT_FLOAT_EQ(value, 0.0f);
    // The tree stays paused; the tween moves again because it takes the process mode of its bound
    // node. The value then reaches 0.2, not 0.4, as the paused steps do not count.
    node->set_process_mode(ProcessMode::ALWAYS);
    viewport.step(2, 0.1);
    EXPECT_NEAR(value, 0.2f, 1e-5);
    // remove_child hands back ownership, so the reset destroys the node at once and `node` must
    // not be used from here on.
    viewport.root().remove_child(node).reset();
    viewport.step(2, 0.1);
    EXPECT_NEAR(value, 0.2f, 1e-5);
    EXPECT_FALSE(tween->is_valid());
}

TEST_F(TweenTest, PropertyTweenOfAFreedNodeEndsTheTween) {
    auto* node = viewport.root().make_child<CanvasNode>("n");
    auto tween = viewport.tree().create_tween();
    // No bind_node here: the node passed as first argument is what ties the tween to its life,
    // since the lambdas hold only a raw pointer.
    tween->tween_property<float>(
        node, [node] { return node->rotation(); }, [node](float r) { node->set_rotation(r); }, 1.0f, 1.0);
    viewport.step(1, 0.1);
    node->free_later();
    viewport.step(1, 0.1);  // deleted after this frame is drawn
    viewport.step(1, 0.1);  // the setter must not run on the freed node
    EXPECT_FALSE(tween->is_valid());
}

}  // namespace quennor::engine
