// The play screen's drawing through the real front-end: the recorded commands of the root where
// they show a fault, and pictures of the play screen's states.
#include <gtest/gtest.h>

#include "tests/frontends/classic/classic_harness.h"

namespace classic_test {
namespace {

void play_level(ClassicHarness& h, int level) {
    h.game->_start_level(level);
    ASSERT_TRUE(h.settle());
}

// Plays the solver's route of the running level until the win modal is up.
void win_by_route(ClassicHarness& h) {
    const vellomar::SolveResult route = h.game->puzzle->solve();
    ASSERT_TRUE(route.solved);
    for (size_t i = 0; i + 1 < route.path.size(); ++i) {
        h.game->_submit_or_queue_move(route.path[i]);
        h.settle();
    }
    // The last move: stop as the win opens, so its clocks are at their start.
    h.game->_submit_or_queue_move(route.path.back());
    for (int i = 0; i < 600 && h.game->modal != "win"; ++i) h.step();
    ASSERT_EQ(h.game->modal, "win");
}

// The third star starts 0.2 s after the win opens and grows for 0.24 s: it must come to rest at
// its full size, not on the modal's 0.42 s clock a little past it.
TEST(ClassicPlayDrawing, RewardStarsSettleOnTheirOwnClock) {
    ClassicHarness h;
    h.start();
    play_level(h, 0);
    win_by_route(h);
    h.step_seconds(0.3);
    EXPECT_LT(h.game->_reward_star_reveal(2), 1.0) << "still growing at 0.3 s";
    h.step_seconds(0.3);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(h.game->_reward_star_reveal(i), 1.0) << i;
    EXPECT_DOUBLE_EQ(h.game->_reward_seal_reveal(), 1.0);
}

}  // namespace
}  // namespace classic_test
