// Whole runs through the classic game: the first level by its shortest route with a finger, the
// mouse and the keys, its win and the next room, and a level of several chambers.
#include <gtest/gtest.h>

#include "classic_harness.h"

namespace classic_test {
namespace {

enum class Input { TOUCH, MOUSE, KEYS };

// Returns void because ASSERT_TRUE needs that. A move that fails to settle ends only this helper,
// so the calling test still goes on to its own checks after it.
void play_path(ClassicHarness& h, const std::vector<IntVec>& path, Input input) {
    for (IntVec d : path) {
        switch (input) {
            case Input::TOUCH:
                h.swipe_touch(d);
                break;
            case Input::MOUSE:
                h.swipe_mouse(d);
                break;
            case Input::KEYS:
                h.key_move(d);
                break;
        }
        ASSERT_TRUE(h.settle());
    }
}

TEST(ClassicPlaythrough, FirstRoomByItsShortestRouteWithEachInput) {
    for (Input input : {Input::TOUCH, Input::MOUSE, Input::KEYS}) {
        SCOPED_TRACE(int(input));
        // A new harness for each input, because the checks below count from nothing: a balance of
        // exactly 3 stars and one completion sound.
        ClassicHarness h;
        h.start();
        ASSERT_TRUE(h.press("play"));
        ASSERT_EQ(h.screen(), vc::Screen::Play);
        ASSERT_EQ(h.rules().level_index, 0);
        const vellomar::SolveResult route = h.rules().solve();
        ASSERT_TRUE(route.solved);
        play_path(h, route.path, input);
        EXPECT_EQ(h.modal(), vc::Modal::Win);
        EXPECT_EQ(h.rules().moves, int(route.path.size()));
        EXPECT_TRUE(h.shows("3 STARS · +3"));
        EXPECT_EQ(h.progress().stars(), 3);
        EXPECT_TRUE(h.progress().cleared(0, false));
        EXPECT_EQ(h.progress().best_moves(0, false), route.moves);
        EXPECT_EQ(h.count_feedback("sound:complete"), 1);
        ASSERT_TRUE(h.press("next"));
        EXPECT_EQ(h.screen(), vc::Screen::Play);
        EXPECT_TRUE(h.modal() == vc::Modal::None);
        EXPECT_EQ(h.selection().level, 1);
        EXPECT_EQ(h.rules().level_index, 1);
        EXPECT_EQ(h.rules().moves, 0);
    }
}

TEST(ClassicPlaythrough, ALevelOfSeveralChambersShiftsAtEveryGate) {
    // The first catalogue level that spans more than one chamber, opened and played.
    int level = -1;
    for (int i = 0; i < 180 && level < 0; ++i) {
        // At least three sections, so the route has two or more gates to cross, as the crossings
        // check below demands. If no level qualifies, level stays -1 and the assertion stops the
        // test before it is used as an index.
        if (vellomar::VellomarPuzzle::LEVELS[size_t(i)].sections.size() >= 3) level = i;
    }
    ASSERT_GE(level, 0);
    ClassicHarness h;
    for (int i = 0; i < level; ++i) {
        h.save_to_find().normal_cleared[size_t(i)] = true;
        h.save_to_find().normal_best_moves[size_t(i)] = 99;
    }
    h.start();
    h.play_level(level);
    ASSERT_EQ(h.rules().level_index, level);
    const vellomar::SolveResult route = h.rules().solve();
    ASSERT_TRUE(route.solved);
    // A separate puzzle plays the same route first, without the game, to give the number of gate
    // crossings expected of it.
    vellomar::VellomarPuzzle probe(level);
    size_t crossings = 0;
    for (IntVec d : route.path) crossings += probe.swipe(d).crossings.size();
    ASSERT_GE(crossings, 2u);
    // Emptied so that only the cues of the route itself are counted.
    h.feedback.clear();
    bool saw_second_chamber = false;
    for (IntVec d : route.path) {
        h.swipe_touch(d);
        // Stepped by hand because the view has to be sampled between frames; settle() alone would
        // show only its resting state. After 600 steps the loop gives up and leaves the verdict to
        // settle().
        for (int i = 0; i < 600 && h.game->busy(); ++i) {
            h.step();
            saw_second_chamber |= h.rules().view_section > 0;
        }
        ASSERT_TRUE(h.settle());
    }
    EXPECT_TRUE(saw_second_chamber);
    // Counted by crossing and not by swipe: one swipe through two gates owes two sounds and two
    // haptics.
    EXPECT_EQ(size_t(h.count_feedback("sound:door")), crossings);
    EXPECT_EQ(size_t(h.count_feedback("haptic:door")), crossings);
    EXPECT_EQ(h.modal(), vc::Modal::Win);
    EXPECT_EQ(h.rules().view_section, h.rules().section);
}

}  // namespace
}  // namespace classic_test
