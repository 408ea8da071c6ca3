// The room session on its own, without a game around it: the chambers' stars at the edges of
// their bands, the tide against a winning move at its cap, and a kept run taken up by a new
// session as a restart would.
#include "frontends/adventure/adventure_room_session.h"

#include <gtest/gtest.h>

#include "tests/frontends/adventure/adventure_harness.h"

namespace vellomar::testing {
namespace {

// A swipe as the game makes it: recorded when it changed the position. Whether the tide flooded.
bool play(RoomSession& session, IntVec direction) {
    const MoveState before = session.state(session.puzzle());
    SwipeResult result = session.swipe(direction);
    return result.changed && session.record_move(before, result);
}

// Spends n moves of the run, each a plain move taken back by undo.
bool spend(RoomSession& session, int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
        const std::optional<IntVec> d = find_direction(session.puzzle(), plain_move);
        if (!d || play(session, *d) || !session.undo_valid()) return false;
        session.undo();
    }
    return true;
}

// Three stars up to the target, two up to a quarter of it more (a part of a move counts whole),
// then one.
TEST(RoomSessionAlone, ChamberStarsAtTheEdgesOfTheirBands) {
    struct Case {
        int64_t count, target;
        int stars;
    };
    const Case cases[] = {
        {1, 1, 3}, {2, 1, 2},  {3, 1, 1},  {8, 8, 3}, {10, 8, 2}, {11, 8, 1},
        {9, 9, 3}, {12, 9, 2}, {13, 9, 1}, {0, 5, 3}, {7, 5, 2},  {8, 5, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoomSession::chamber_stars(c.count, c.target), c.stars)
            << c.count << " moves against " << c.target;
    }
}

// Under the tide a run floods on the move that reaches the cap, unless that move wins the room:
// a win on the last allowed move stands and is recorded.
TEST(RoomSessionAlone, AWinOnTheCappingMoveStandsAndAnyEarlierCapFloods) {
    // A room whose route takes a few moves and whose start offers a plain move to spend.
    const std::optional<int> found = find_room([](const VellomarPuzzle& p, const RoomDefinition&) {
        return p.solve_current().path.size() >= 3 && find_direction(p, plain_move);
    });
    ASSERT_TRUE(found);
    const int room = *found;
    struct Case {
        const char* name;
        int64_t over;  // moves spent beyond those that bring the win to the cap exactly
        bool wins;
    };
    const Case cases[] = {{"the win reaches the cap", 0, true},
                          {"the move before the win reaches it", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomSession session;
        session.choose(false, true);
        session.start(room, ADVENTURE_LAYOUT_REVISION);
        ASSERT_TRUE(session.saga_rules());
        const std::vector<IntVec> route = session.puzzle().solve_current().path;
        const int64_t cap = session.move_cap();
        ASSERT_GT(cap, int64_t(route.size()));
        ASSERT_TRUE(spend(session, cap - int64_t(route.size()) + c.over));
        bool flooded = false;
        for (size_t i = 0; i < route.size() && !flooded; ++i) flooded = play(session, route[i]);
        EXPECT_EQ(flooded, !c.wins);
        EXPECT_EQ(session.puzzle().complete, c.wins);
        EXPECT_EQ(session.puzzle().dead, !c.wins);
        EXPECT_EQ(session.attempt_spent(), cap);
        session.keep_run();
        EXPECT_FALSE(session.active_attempt()) << "neither a won nor a flooded run is kept";
        if (c.wins) {
            session.record_win();
            EXPECT_GE(session.result_rating(), 1);
            EXPECT_FALSE(session.mastered().empty()) << "the engine's count is the route's";
        }
    }
}

// A run kept mid-room and taken up by a new session, as after a restart: the position, the undo
// history and the moves spent come back, and the run is the same one only in its own set and
// mode.
TEST(RoomSessionAlone, AKeptRunIsTakenUpByANewSession) {
    const int room = 6;
    RoomSession played;
    played.choose(false, false);
    played.start(room, ADVENTURE_LAYOUT_REVISION);
    ASSERT_TRUE(spend(played, 2));
    for (int i = 0; i < 3; ++i) {
        const std::optional<IntVec> d = find_direction(played.puzzle(), plain_move);
        ASSERT_TRUE(d);
        ASSERT_FALSE(play(played, *d));
    }
    played.keep_run();
    ASSERT_TRUE(played.active_attempt());
    const AdventureAttempt run = *played.active_attempt();

    RoomSession resumed;
    resumed.set_saved_run(run);
    struct Choice {
        bool classic, mastery;
        int room;
        bool same;
    };
    for (const Choice& c :
         {Choice{false, false, room, true}, Choice{false, true, room, false},
          Choice{true, false, room, false}, Choice{false, false, room + 1, false}}) {
        resumed.choose(c.classic, c.mastery);
        EXPECT_EQ(resumed.same_attempt(c.room), c.same)
            << c.classic << c.mastery << " room " << c.room;
    }
    resumed.choose(false, false);
    resumed.start(room, int(run.layout_revision.value_or(1)));
    EXPECT_FALSE(resumed.resume(run));
    EXPECT_EQ(resumed.state(resumed.puzzle()), played.state(played.puzzle()));
    EXPECT_EQ(resumed.undo_stack(), played.undo_stack());
    EXPECT_EQ(resumed.attempt_spent(), 5);
    // Kept again unchanged, it is the same record.
    resumed.keep_run();
    EXPECT_EQ(resumed.active_attempt(), run);
}

}  // namespace
}  // namespace vellomar::testing
