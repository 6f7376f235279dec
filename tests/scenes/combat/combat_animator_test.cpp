#include "scenes/combat/combat_animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/cards/card_instance.h"
#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "core/data/game_data.h"
#include "scenes/audio/audio_player.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/card_art.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"

namespace quennor {

namespace {

using Kind = CombatAnimator::Kind;
using Pile = DeckState::Pile;

// Every effect and callback written as one line, in firing order.
class LoggingAudio : public AudioPlayer {
public:
    // The log is held by reference, so the lines land in the Stage's own list, between those of
    // the callbacks.
    explicit LoggingAudio(std::vector<std::string>& log) : _log(log) {}

protected:
    void play_effect(std::string_view id) override { _log.push_back("sound " + std::string(id)); }

private:
    std::vector<std::string>& _log;
};

struct Stage {
    testing::HeadlessViewport viewport{false};
    const GameData& data = testing::packaged_data();
    std::vector<std::string> log;
    CombatAnimator* animator = nullptr;

    Stage() {
        viewport.root().add(std::make_unique<LoggingAudio>(log));
        auto* screen = viewport.root().make_child<engine::Control>("Screen");
        screen->set_rect({0, 0, 1280, 720});
        animator = screen->make_child<CombatAnimator>();
        animator->db = data.cards.get();
        animator->draw_point = {100, 650};
        animator->discard_point = {1180, 650};
        animator->hand_point = {640, 600};
        // The flag is read at the moment the signal fires, so a run ended by a click logs
        // "finished by input" and any other end logs plain "finished".
        animator->finished.connect([this] {
            log.push_back(std::string("finished") + (animator->skipped_by_input() ? " by input" : ""));
        });
        viewport.step();
    }
    // The instance id is the index plus one, so card(0) and card(1) differ in instance id as well
    // as in card. The index must lie inside the card list, as operator[] does not check it.
    [[nodiscard]] CardInstance card(std::size_t index = 0) const {
        return {static_cast<int>(index) + 1, data.cards->get_all()[index]->id()};
    }
    // The line is copied into the callback but the Stage is captured by pointer, so the Stage must
    // outlive every step still holding the callback.
    CombatAnimator::Done note(const std::string& line) {
        return [this, line] { log.push_back(line); };
    }
    void enemy(const std::string& name, const std::string& sound) {
        animator->queue_enemy_action(name, sound, note("apply " + name));
    }
    // Adding 0.5 before the cast rounds to the nearest frame. If a frame were 1/60 s, 0.45 s would
    // give 27 frames even when the division came out as 26.9999, which plain truncation would turn
    // into 26.
    void seconds(double total) {
        int frames = static_cast<int>(total / testing::HeadlessViewport::FRAME_SECONDS + 0.5);
        viewport.step(frames);
    }
    // Takes position() as the top left corner and adds half the full card size, whatever the
    // current scale. With no picture it answers (-1, -1), so a failed comparison prints a value
    // instead of dereferencing null.
    [[nodiscard]] engine::Vec2 picture_centre() const {
        CardArt* picture = animator->picture();
        return picture == nullptr ? engine::Vec2{-1, -1} : picture->position() + CombatAnimator::CARD_SIZE * 0.5f;
    }
};

struct Case {
    const char* name;
    std::function<void(Stage&)> play;
    std::vector<std::string> expected;
};

}  // namespace

TEST(CombatAnimatorTest, StepsRunInOrderWithTheirSoundsAndCallbacks) {
    const std::vector<Case> cases = {
        {"the second step's sound waits for the first's done",
         [](Stage& s) {
             // The first sound precedes "queued" because an idle animator starts a step inside
             // queue() itself. The reveal ends between 0.45 s and 0.65 s, and its done comes
             // before the next step's sound.
             s.animator->queue(Kind::REVEAL, s.card(0), Pile::DISCARD, "", s.note("done reveal"));
             s.animator->queue(Kind::INSERT_MADNESS, s.card(1), Pile::DRAW, "", s.note("done madness"));
             s.log.emplace_back("queued");
             s.seconds(0.45);
             s.log.emplace_back("0.45 s");
             s.seconds(0.2);
             s.log.emplace_back("0.65 s");
             s.seconds(0.5);
         },
         {"sound sting_reveal", "queued", "0.45 s", "done reveal", "sound sting_madness", "0.65 s", "done madness",
          "finished"}},
        {"reduced motion finishes inside queue",
         [](Stage& s) {
             // With no playing time each queue call empties the queue again before it returns,
             // hence two "finished" lines, both ahead of "returned".
             AccentMaterial::reduced_motion = true;
             s.animator->queue_enemy_action("Ghoul bites", "sfx_bite", s.note("apply ghoul"));
             s.animator->queue(Kind::TRANSFORM, s.card(0), Pile::DISCARD, "", s.note("done transform"));
             s.log.emplace_back("returned");
             // The flag is static, so leaving it set would make the following cases finish
             // instantly too.
             AccentMaterial::reduced_motion = false;
         },
         {"sound sfx_bite", "apply ghoul", "finished", "sound sfx_transform", "done transform", "finished",
          "returned"}},
        {"a click on an idle animator changes nothing",
         [](Stage& s) {
             s.viewport.click({300, 300});
             s.viewport.step();
             s.log.emplace_back(s.animator->skipped_by_input() ? "flag" : "no flag");
         },
         {"no flag"}},
        {"a click during the second of three enemy steps",
         [](Stage& s) {
             for (const char* name : {"a", "b", "c"}) {
                 s.animator->queue_enemy_action(name, std::string("sfx_") + name, s.note(std::string("apply ") + name));
             }
             // At 0.7 s step a is over and b is running. The click then applies c without its
             // sound and ends the run once; the further second shows that nothing fires again
             // afterwards.
             s.seconds(0.7);
             s.viewport.click({300, 300});
             s.viewport.step();
             s.log.emplace_back(s.animator->is_idle() ? "idle" : "busy");
             s.seconds(1.0);
         },
         {"sound sfx_a", "apply a", "sound sfx_b", "apply b", "apply c", "finished by input", "idle"}},
        {"skip() clears the click flag and plays no sound",
         [](Stage& s) {
             s.animator->queue(Kind::DECAY, s.card(0), Pile::DISCARD, s.card(1).card_id(), s.note("done decay"));
             s.enemy("a", "sfx_a");
             // Both callbacks still run, in queue order, but sfx_a is missing because that step
             // never began playing. The transform sound was already logged when the decay was
             // queued.
             s.animator->skip();
         },
         {"sound sfx_transform", "done decay", "apply a", "finished"}},
        {"dropping enemy steps during a card step keeps the card steps",
         [](Stage& s) {
             s.animator->queue(Kind::TRANSFORM, s.card(0), Pile::DISCARD, "", s.note("done first"));
             s.enemy("a", "sfx_a");
             s.animator->queue(Kind::REVEAL, s.card(1), Pile::DISCARD, "", s.note("done second"));
             s.enemy("b", "sfx_b");
             s.animator->drop_enemy_steps();
             // The count is 2 because the transform now playing is included along with the waiting
             // reveal. The dropped steps a and b leave neither a sound nor an apply line.
             s.log.emplace_back(std::to_string(s.animator->queued()) + " queued");
             s.seconds(1.2);
         },
         {"sound sfx_transform", "2 queued", "done first", "sound sting_reveal", "done second", "finished"}},
        {"dropping enemy steps during an enemy step ends it and plays the next card step",
         [](Stage& s) {
             s.enemy("a", "sfx_a");
             s.enemy("b", "sfx_b");
             s.animator->queue(Kind::TRANSFORM, s.card(0), Pile::DISCARD, "", s.note("done card"));
             s.seconds(0.1);
             // Step a has been applied once and is not applied again, while b is discarded
             // unapplied. The transform's sound comes before "dropped", so the next step starts
             // inside this call.
             s.animator->drop_enemy_steps();
             s.log.emplace_back("dropped");
             s.seconds(0.6);
         },
         {"sound sfx_a", "apply a", "sound sfx_transform", "dropped", "done card", "finished"}},
        {"a done may queue a step, which plays in turn",
         [](Stage& s) {
             // The queue is empty when this callback runs, yet "finished" appears once, after the
             // late step: a step added by a done counts before the animator declares itself
             // finished.
             s.animator->queue(Kind::TRANSFORM, s.card(0), Pile::DISCARD, "", [&s] {
                 s.log.emplace_back("done first");
                 s.enemy("late", "sfx_late");
             });
             s.seconds(1.2);
         },
         {"sound sfx_transform", "done first", "sound sfx_late", "apply late", "finished"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Stage for each case keeps log lines and queued steps from reaching the next one.
        Stage stage;
        c.play(stage);
        EXPECT_EQ(stage.log, c.expected);
        EXPECT_TRUE(stage.animator->is_idle());
    }
}

TEST(CombatAnimatorTest, InsertsFlyToThePileTheirWhereAnswers) {
    Stage s;
    // The pile argument says DRAW but the callback answers HAND, and the callback wins.
    s.animator->queue(Kind::INSERT, s.card(0), Pile::DRAW, "", nullptr, [] { return Pile::HAND; });
    ASSERT_NE(s.animator->picture(), nullptr);
    EXPECT_EQ(s.picture_centre(), engine::Vec2(640, 360));
    EXPECT_EQ(s.animator->picture()->title(), s.data.cards->get_all()[0]->name());
    s.seconds(0.43);
    engine::Vec2 near_end = s.picture_centre();
    // Comparing the two distances tells the hand from the draw pile without fixing the exact point
    // reached at 0.43 s.
    EXPECT_LT((near_end - s.animator->hand_point).length(), (near_end - s.animator->draw_point).length());
    EXPECT_LT(s.animator->picture()->scale().x, 0.5f);
    s.seconds(0.1);
    EXPECT_EQ(s.animator->picture(), nullptr);

    // EXHAUST shares the discard point for an insert, and a REVEAL goes to the hand point even
    // when the pile is DRAW.
    EXPECT_EQ(s.animator->target_of(Kind::INSERT, Pile::EXHAUST), s.animator->discard_point);
    EXPECT_EQ(s.animator->target_of(Kind::INSERT_MADNESS, Pile::DRAW), s.animator->draw_point);
    EXPECT_EQ(s.animator->target_of(Kind::REVEAL, Pile::DRAW), s.animator->hand_point);
}

TEST(CombatAnimatorTest, DecayShowsTheFormerFaceOverABackdropAndAnUnknownCardKeepsThePlaceholder) {
    Stage s;
    // The fourth argument is the former card's id, so the picture opens with the title of card(1)
    // and has turned into card(0) by 0.3 s.
    s.animator->queue(Kind::DECAY, s.card(0), Pile::DISCARD, s.card(1).card_id());
    ASSERT_NE(s.animator->backdrop(), nullptr);
    EXPECT_EQ(s.animator->picture()->title(), s.data.cards->get_all()[1]->name());
    EXPECT_TRUE(s.animator->picture()->outlined());
    s.seconds(0.3);
    EXPECT_EQ(s.animator->picture()->title(), s.data.cards->get_all()[0]->name());
    s.seconds(0.4);
    EXPECT_EQ(s.animator->backdrop(), nullptr);

    // An id absent from the database leaves title and art empty, but the step keeps its normal
    // length: still busy after 0.45 s, idle by 0.55 s, with its done run before "finished".
    s.animator->queue(Kind::TRANSFORM, CardInstance(9, "no_such_card"), Pile::DISCARD, "", s.note("done unknown"));
    ASSERT_NE(s.animator->picture(), nullptr);
    EXPECT_TRUE(s.animator->picture()->title().empty());
    EXPECT_TRUE(s.animator->picture()->art_id().empty());
    s.seconds(0.45);
    EXPECT_FALSE(s.animator->is_idle());
    s.seconds(0.1);
    EXPECT_TRUE(s.animator->is_idle());
    EXPECT_EQ(s.log.back(), "finished");
}

}  // namespace quennor
