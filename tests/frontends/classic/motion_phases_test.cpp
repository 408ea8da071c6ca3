// Motion phases of the classic game: their timings with Less motion off and on, screen shifts
// with and without a pair, impacts, deaths and completions with their modals and feedback.
#include "frontends/classic/motion_phases.h"

#include <gtest/gtest.h>

#include "classic_harness.h"

namespace classic_test {
namespace {

using vc::MotionPhase;
using vellomar::DOWN;
using vellomar::LEFT;
using vellomar::RIGHT;
using vellomar::UP;

// A phase as the game plans it: which one it is and the seconds it was given, not the seconds that
// were seen to pass.
struct Phase {
    MotionPhase phase;
    double duration;
};

// Plays the move to its end, noting each phase as it begins with its duration.
std::vector<Phase> play_out(ClassicHarness& h) {
    // Sampling comes before stepping, so the phase a swipe has already begun is the first entry. A
    // phase that starts and ends within a single step leaves no entry, which is how a shift of no
    // length drops out of the list.
    std::vector<Phase> seen;
    MotionPhase last = MotionPhase::IDLE;
    double last_duration = -1;
    int last_leg = -1;
    for (int i = 0; i < 600; ++i) {
        const vc::VellomarGame& g = *h.game;
        // A new entry needs a change of phase, duration or leg. The leg matters under Less motion:
        // two travels of 0.08 s in a row look alike except for their leg index, and would
        // otherwise merge into one.
        if (g.motion().phase() != MotionPhase::IDLE &&
            (g.motion().phase() != last || g.motion().duration() != last_duration ||
             g.motion().leg_index() != last_leg)) {
            seen.push_back({g.motion().phase(), g.motion().duration()});
        }
        last = g.motion().phase();
        last_duration = g.motion().duration();
        last_leg = g.motion().leg_index();
        // Idle on the first pass is let through, which gives a move one frame to begin. After that
        // idle ends the list; a move still going after 600 frames is cut off there, so callers
        // check what they got.
        if (g.motion().phase() == MotionPhase::IDLE && i > 0) break;
        h.step();
    }
    return seen;
}

double total(const std::vector<Phase>& phases) {
    double t = 0;
    for (const Phase& p : phases) t += p.duration;
    return t;
}

// A game already in play in the given room. The room and the Less motion setting go in before
// start(), so the game comes up with both, and the step after Play lets one frame run before a
// test swipes.
struct MotionHarness : ClassicHarness {
    MotionHarness(LevelDefinition room, bool less_motion) {
        hooks.room = std::move(room);
        save_to_find().reduced_motion = less_motion;
        start();
        EXPECT_TRUE(press("play"));
        step();
    }
};

TEST(ClassicMotion, WorkedTimings) {
    // Travel times for legs of 5, 3 and 4 cells at 0.1 s plus 0.022 s a cell: 0.21, 0.166 and
    // 0.188 s. The totals below add up from these, for instance 0.06 + 0.21 + 0.18 = 0.45 for the
    // reshape.
    const double t5 = 0.1 + 0.022 * 5, t3 = 0.1 + 0.022 * 3, t4 = 0.1 + 0.022 * 4;
    struct Case {
        const char* name;
        LevelDefinition room;
        bool less_motion;
        std::vector<Phase> phases;
        double seconds;
    };
    const Case cases[] = {
        {"reshape",
         side_wall_room(),
         false,
         {{MotionPhase::ANTICIPATE, 0.06}, {MotionPhase::TRAVEL, t5}, {MotionPhase::IMPACT, 0.18}},
         0.45},
        {"gate and clamp",
         gate_and_clamp_room(),
         false,
         {{MotionPhase::ANTICIPATE, 0.06},
          {MotionPhase::TRAVEL, t3},
          {MotionPhase::SCREEN_SHIFT, 0.34},
          {MotionPhase::TRAVEL, t4},
          {MotionPhase::IMPACT, 0.12}},
         0.874},
        {"reshape, less motion",
         side_wall_room(),
         true,
         {{MotionPhase::TRAVEL, 0.08}, {MotionPhase::IMPACT, 0.05}},
         0.13},
        // The shift takes no time: the second travel begins in the same frame as it.
        {"gate and clamp, less motion",
         gate_and_clamp_room(),
         true,
         {{MotionPhase::TRAVEL, 0.08}, {MotionPhase::TRAVEL, 0.08}, {MotionPhase::IMPACT, 0.05}},
         0.21},
    };
    // Each case gets a game of its own, so neither form, section nor feedback carries over from
    // the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MotionHarness h(c.room, c.less_motion);
        h.swipe_touch(RIGHT);
        const std::vector<Phase> phases = play_out(h);
        ASSERT_EQ(phases.size(), c.phases.size());
        for (size_t i = 0; i < phases.size(); ++i) {
            EXPECT_EQ(phases[i].phase, c.phases[i].phase) << i;
            EXPECT_NEAR(phases[i].duration, c.phases[i].duration, 1e-9) << i;
        }
        EXPECT_NEAR(total(phases), c.seconds, 1e-9);
        EXPECT_EQ(h.game->motion().phase(), MotionPhase::IDLE);
        // At rest the drawn size has to equal the rules' size for the form exactly; a remainder
        // left by the impact's easing would show here.
        EXPECT_EQ(h.game->motion().look().size_u, Vector2(vellomar::FORM_SIZES[h.rules().form].x,
                                                          vellomar::FORM_SIZES[h.rules().form].y));
    }
}

TEST(ClassicMotion, TravelTimeGrowsWithTheLegWithinItsBounds) {
    struct Case {
        int units;
        double seconds;
    };
    // Units are eighths of a cell. 16 units are 2 cells: 0.1 + 0.022 * 2 = 0.144 s. The result is
    // held between 0.13 and 0.26 s: 10 units would give 0.1275 and are raised, 58 give 0.2595 and
    // still fit, 59 would give 0.26225 and are cut.
    for (const Case c : {Case{0, 0.13}, Case{8, 0.13}, Case{10, 0.13}, Case{16, 0.144},
                         Case{40, 0.21}, Case{58, 0.2595}, Case{59, 0.26}, Case{160, 0.26}})
        EXPECT_NEAR(vc::travel_seconds_for(c.units), c.seconds, 1e-9) << c.units;
}

// A phase of no length (a paired shift under Less motion) is over before any time passes: it is
// sampled at its end, and the clock never runs past it.
TEST(ClassicMotion, AZeroLengthPhaseIsOverAtOnce) {
    vc::HeroMotion m;
    // An empty move is enough here, as the phase under test is begun by hand on the next line.
    m.start(vellomar::SwipeResult{}, {}, {});
    m.begin_phase(MotionPhase::DEATH, 0.0);
    EXPECT_EQ(m.progress(), 1.0);
    EXPECT_TRUE(m.phase_over());
    m.advance(FRAME);
    // The frame's time is not added to a clock already at its end, so progress stays at 1 and is
    // never worked out as 0 / 0.
    EXPECT_EQ(m.elapsed(), 0.0);
    EXPECT_EQ(m.progress(), 1.0);
}

// A move asked for while one plays waits for it only until the landing is over: a hero that
// dies or wins keeps nothing to play after, a resting one starts at once, and the first move
// asked for is the one that waits.
TEST(ClassicMotion, AMoveWaitsOnlyWhileTheMovePlaysOn) {
    const struct {
        MotionPhase phase;
        bool kept;
    } cases[] = {{MotionPhase::IDLE, false},    {MotionPhase::ANTICIPATE, true},
                 {MotionPhase::TRAVEL, true},   {MotionPhase::SCREEN_SHIFT, true},
                 {MotionPhase::IMPACT, true},   {MotionPhase::DEATH, false},
                 {MotionPhase::COMPLETE, false}};
    for (const auto& c : cases) {
        vc::HeroMotion m;
        // The phase is begun without a move behind it, so the answer from queue() can depend on
        // the phase alone.
        m.begin_phase(c.phase, 0.2);
        EXPECT_EQ(m.queue(UP), c.kept) << int(c.phase);
        // DOWN is refused in every case, for one of two reasons: UP already holds the single
        // place, or the phase takes no waiting move.
        EXPECT_FALSE(m.queue(DOWN)) << int(c.phase);
        // Taking the move also empties the place, and a zero direction stands for no move. Without
        // the emptying, one swipe could play twice.
        EXPECT_EQ(m.take_queued(), c.kept ? UP : IntVec{}) << int(c.phase);
        EXPECT_EQ(m.queued(), IntVec{}) << int(c.phase);
    }
}

TEST(ClassicMotion, AnticipationSquashesAlongTheMoveKeepingArea) {
    for (IntVec d : {LEFT, RIGHT, UP, DOWN}) {
        // Halfway through, the side along the move is at 0.945 and the other at 1 / 0.945, about
        // 1.058, so their product stays 1. At progress 0 there is no squash, so the body does not
        // jump as the phase begins.
        const Vector2 mid = vc::axis_anticipation_scale(0.5, d);
        EXPECT_NEAR(mid.x * mid.y, 1.0, 1e-12);
        EXPECT_NEAR(d.x != 0 ? mid.x : mid.y, 0.945, 1e-12);
        EXPECT_EQ(vc::axis_anticipation_scale(0.0, d), Vector2(1, 1));
    }
}

TEST(ClassicMotion, ImpactsReshapeFromTheStruckEdge) {
    MotionHarness h(side_wall_room(), false);
    h.swipe_touch(RIGHT);
    while (h.game->motion().phase() != MotionPhase::IMPACT) h.step();
    // The flash is at full strength on the first frame of the impact, before any fading. A dust
    // time of zero or more means a puff is running; a negative one means there is none.
    EXPECT_EQ(h.game->motion().look().flash, 1.0);
    EXPECT_GE(h.game->painter().dust_elapsed(), 0.0);
    h.step(3);
    // Mid-impact: the body's right edge stays on the wall it struck (x 72), its area 64.
    const vc::VellomarGame& g = *h.game;
    // The anchor is the body's centre, so half the width has to be added to reach the struck edge.
    // As the width goes from 8 to 4 the centre moves from 68 to 70: at width 6 it is at 69, and
    // the height is 64 / 6, about 10.67.
    EXPECT_NEAR(g.motion().look().anchor.x + g.motion().look().size_u.x / 2, 72.0, 1e-9);
    EXPECT_NEAR(g.motion().look().size_u.x * g.motion().look().size_u.y, 64.0, 1e-9);
    EXPECT_GT(g.motion().look().flash, 0.0);
    EXPECT_LT(g.motion().look().flash, 1.0);
    h.screenshot("impact");
    // Feedback belongs to the start of the impact, so three frames in there is exactly one of
    // each.
    EXPECT_EQ(h.count_feedback("sound:impact"), 1);
    EXPECT_EQ(h.count_feedback("haptic:impact"), 1);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(g.motion().look().size_u, Vector2(4, 16));
    EXPECT_EQ(g.motion().look().flash, 0.0);
}

TEST(ClassicMotion, AClampRecoilsAndKeepsTheForm) {
    for (bool less : {false, true}) {
        SCOPED_TRACE(less);
        MotionHarness h(gate_and_clamp_room(), less);
        h.swipe_touch(RIGHT);
        while (h.game->motion().phase() != MotionPhase::IMPACT) h.step();
        h.step(3);
        // The move went right, so a positive difference means the body is drawn back from its
        // resting place, away from what stopped it. Less motion leaves it in place and raises no
        // dust.
        const double recoil =
            h.game->motion().impact().final_anchor.x - h.game->motion().look().anchor.x;
        if (less) {
            EXPECT_EQ(recoil, 0.0);
            EXPECT_LT(h.game->painter().dust_elapsed(), 0.0);
        } else {
            EXPECT_GT(recoil, 0.5);
            EXPECT_LE(recoil, 1.0);
        }
        EXPECT_EQ(h.game->motion().look().flash, 0.0);
        // Sounds and haptics are the same under both settings: Less motion shortens what is drawn,
        // not what is heard or felt. The one door belongs to the screen shift before the clamp.
        EXPECT_EQ(h.count_feedback("sound:clamp"), 1);
        EXPECT_EQ(h.count_feedback("haptic:clamp"), 1);
        EXPECT_EQ(h.count_feedback("sound:door"), 1);
        EXPECT_EQ(h.count_feedback("haptic:door"), 1);
    }
}

TEST(ClassicMotion, UnequalSectionsSlideOutAndInWithTheHeroFading) {
    MotionHarness h(squeeze_room(), false);
    h.swipe_touch(UP);
    ASSERT_TRUE(h.settle());
    // The first swipe only brings the hero into position. Clearing its feedback lets the counts at
    // the end stand for the second move alone.
    h.feedback.clear();
    h.swipe_touch(RIGHT);
    ASSERT_EQ(h.game->motion().legs().size(), 3u);
    while (h.game->motion().phase() != MotionPhase::SCREEN_SHIFT) h.step();
    // Sections of different sizes cannot be laid side by side, so there is no pair, and the old
    // board leaves before the new one enters.
    EXPECT_FALSE(h.game->motion().pair().active);
    // First half: the world leaves to the left, the hero fades.
    h.step(6);
    EXPECT_LT(h.game->motion().pan_offset().x, -100.0);
    EXPECT_LT(h.game->motion().look().alpha, 1.0);
    // The viewed section changes only at the swap in the middle of the shift. Until then the
    // outgoing board is still the one on screen.
    EXPECT_EQ(h.rules().view_section, 0);
    h.screenshot("shift_unpaired");
    // Second half: the one-cell chamber comes in from the right.
    h.step(6);
    EXPECT_TRUE(h.game->motion().pan_swapped());
    EXPECT_EQ(h.rules().view_section, 1);
    EXPECT_GT(h.game->motion().pan_offset().x, 0.0);
    // A cell is 48 across on the board, so a chamber one cell wide and twelve high measures 48 by
    // 576, and a full section of twenty cells 960 by 576.
    EXPECT_EQ(h.game->layout_view().board.size, Vector2(48, 576));
    // The squeezed body keeps its drawn FLAT size through the shifts.
    EXPECT_EQ(h.game->motion().look().size_u, Vector2(16, 4));
    const std::vector<Phase> rest = play_out(h);
    // Three legs give three swipe sounds, and the two shifts between them two doors.
    EXPECT_EQ(h.count_feedback("sound:swipe"), 3);
    EXPECT_EQ(h.count_feedback("sound:door"), 2);
    EXPECT_EQ(h.count_feedback("haptic:door"), 2);
    EXPECT_EQ(h.count_feedback("sound:complete"), 1);
    EXPECT_EQ(h.game->motion().pan_offset(), Vector2{});
    EXPECT_EQ(h.modal(), vc::Modal::Win);
    EXPECT_EQ(h.rules().view_section, 2);
    EXPECT_EQ(h.game->layout_view().board.size, Vector2(960, 576));
}

TEST(ClassicMotion, EqualSectionsPanSideBySide) {
    MotionHarness h(paired_room(), false);
    h.swipe_touch(RIGHT);
    while (h.game->motion().phase() != MotionPhase::SCREEN_SHIFT) h.step();
    const vc::VellomarGame& g = *h.game;
    ASSERT_TRUE(g.motion().pair().active);
    EXPECT_EQ(g.motion().pair().from, 0);
    EXPECT_EQ(g.motion().pair().to, 1);
    // The incoming board sits 1020 to the right of the outgoing one: its width of 960 and a gap of
    // 60. The pan therefore passes halfway at -510, where the view swaps.
    EXPECT_EQ(g.motion().pair().origin, Vector2(1020, 0));
    EXPECT_EQ(g.motion().pair().gate_span, IntVec(8, 88));
    // One mask entry for each cell: 20 * 12 = 240.
    EXPECT_EQ(g.motion().pair().from_mask.size(), 240u);
    // The static layers were repainted once for the pair and now only move.
    const int board_records = h.world_layer(vc::WorldLayer::BOARD)->record_count();
    h.step(12);
    // An unchanged count shows that the pan moves the recorded board and does not draw it anew in
    // each frame. The scenery behind stays where it is.
    EXPECT_EQ(h.world_layer(vc::WorldLayer::BOARD)->record_count(), board_records);
    EXPECT_LT(g.motion().pan_offset().x, -510.0);  // past halfway
    EXPECT_EQ(h.world_layer(vc::WorldLayer::BOARD)->position(), g.motion().pan_offset());
    EXPECT_EQ(h.world_layer(vc::WorldLayer::SCENERY)->position(), Vector2{});
    EXPECT_TRUE(g.motion().pan_swapped());
    EXPECT_EQ(h.rules().view_section, 1);
    EXPECT_EQ(g.motion().look().alpha, 1.0);
    // The hero rides along in the outgoing section's coordinates, between its two ends.
    EXPECT_GT(g.motion().look().anchor.x, 164.0);
    h.screenshot("shift_paired");
    play_out(h);
    EXPECT_FALSE(g.motion().pair().active);
    EXPECT_EQ(g.motion().pan_offset(), Vector2{});
    EXPECT_EQ(h.modal(), vc::Modal::Win);
}

TEST(ClassicMotion, DeathFadesThenOpensTheDeadModal) {
    LevelDefinition room = open_room({3, 5});
    // The map is indexed by row, then column, which puts the spike in the hero's own row, to the
    // right of the start.
    room.sections[0].map[5][10] = '^';
    MotionHarness h(room, false);
    h.swipe_touch(RIGHT);
    while (h.game->motion().phase() != MotionPhase::DEATH) h.step();
    EXPECT_EQ(h.game->motion().duration(), 0.28);
    // Nine frames are about 0.15 s, just past the middle of the 0.28 s: the body is fading, wider
    // and flatter by then.
    h.step(9);
    EXPECT_LT(h.game->motion().look().alpha, 0.6);
    EXPECT_GT(h.game->motion().look().scale.x, 1.1);
    EXPECT_LT(h.game->motion().look().scale.y, 0.8);
    h.screenshot("death");
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.modal(), vc::Modal::Dead);
    EXPECT_EQ(h.game->result().death_cause, "spike");
    EXPECT_EQ(h.count_feedback("sound:death"), 1);
    EXPECT_EQ(h.count_feedback("haptic:death"), 1);
    ASSERT_NE(h.button("retry"), nullptr);
    EXPECT_EQ(h.button("retry")->text(), "Try again");
    h.screenshot("dead_modal");
    // Retry has to clear the death in the rules as well as close the modal, and the move count
    // begins again from 0.
    ASSERT_TRUE(h.press("retry"));
    EXPECT_TRUE(h.modal() == vc::Modal::None);
    EXPECT_FALSE(h.rules().dead);
    EXPECT_EQ(h.rules().moves, 0);
}

TEST(ClassicMotion, HardModesLimitPlaysTheWholeMoveThenDies) {
    MotionHarness h(open_room({3, 5}), false);  // numbered as level 0: par 3
    // The restart puts the cleared level and hard mode into the save; the check after play_level
    // makes sure the attempt really runs under hard rules.
    h.restart([](ClassicHarness::SaveFile& f) {
        f.normal_cleared[0] = true;
        f.hard_mode = true;
    });
    h.play_level(0);
    ASSERT_TRUE(h.rules().hard_mode);
    // Two moves are played to rest first, so that the third, which uses up the limit of 3 without
    // reaching the exit, starts at once and does not wait in the queue.
    for (IntVec d : {UP, DOWN}) {
        h.swipe_touch(d);
        ASSERT_TRUE(h.settle());
    }
    h.swipe_touch(LEFT);
    // The rules know of the death as soon as the swipe is made. The phases that follow only show
    // it, so the hero still travels and lands before it dies.
    ASSERT_TRUE(h.rules().dead);
    const std::vector<Phase> phases = play_out(h);
    ASSERT_GE(phases.size(), 4u);
    EXPECT_EQ(phases[0].phase, MotionPhase::ANTICIPATE);
    EXPECT_EQ(phases[1].phase, MotionPhase::TRAVEL);
    EXPECT_EQ(phases[2].phase, MotionPhase::IMPACT);
    EXPECT_EQ(phases[3].phase, MotionPhase::DEATH);
    EXPECT_EQ(h.game->result().death_cause, "hard_limit");
    EXPECT_EQ(h.modal(), vc::Modal::Dead);
}

TEST(ClassicMotion, LessMotionSettlesEveryFlourish) {
    LevelDefinition room = side_wall_room();
    MotionHarness h(room, true);
    h.swipe_touch(RIGHT);
    EXPECT_EQ(h.game->motion().phase(), MotionPhase::TRAVEL);  // no anticipation
    EXPECT_EQ(h.game->motion().look().scale, Vector2(1, 1));
    while (h.game->motion().phase() != MotionPhase::IMPACT) h.step();
    EXPECT_EQ(h.game->motion().look().flash, 0.0);
    EXPECT_LT(h.game->painter().dust_elapsed(), 0.0);
    h.step();
    // A linear reshape: at progress p the width is from + (to - from) p.
    const double p = std::min(1.0, h.game->motion().elapsed() / h.game->motion().duration());
    // The progress above means something only while the impact is still running. Halfway, at p =
    // 0.5, the width is 8 - 4 * 0.5 = 6.
    ASSERT_EQ(h.game->motion().phase(), MotionPhase::IMPACT);
    EXPECT_NEAR(h.game->motion().look().size_u.x, 8 + (4 - 8) * p, 1e-9);
    ASSERT_TRUE(h.settle());
    EXPECT_LT(h.game->painter().dust_elapsed(), 0.0) << "no dust puff";
    // The completion lasts 0.1 s and does not swell.
    h.use_room(open_room({3, 5}));
    h.play_level(0);
    h.swipe_touch(RIGHT);
    while (h.game->motion().phase() != MotionPhase::COMPLETE) h.step();
    EXPECT_EQ(h.game->motion().duration(), 0.1);
    // Two frames fall well inside the 0.1 s, so the scale is read while the completion is still
    // running.
    h.step(2);
    EXPECT_EQ(h.game->motion().look().scale, Vector2(1, 1));
}

TEST(ClassicMotion, WinModalAfterTheCompletion) {
    MotionHarness h(open_room({3, 5}), false);
    h.swipe_touch(RIGHT);
    // Staged inside the board against the exit, 1.14 half-widths from the edge.
    EXPECT_NEAR(h.game->motion().legs().back().to.x, 160 - 4 * 1.14, 1e-9);
    // Eight frames, about 0.13 s, are past the 0.06 s of anticipation and well within this long
    // leg's 0.26 s of travel.
    h.step(8);
    EXPECT_EQ(h.game->motion().phase(), MotionPhase::TRAVEL);
    h.screenshot("mid_travel");
    while (h.game->motion().phase() != MotionPhase::COMPLETE) h.step();
    h.step(12);
    EXPECT_GT(h.game->motion().look().scale.x, 1.05);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.modal(), vc::Modal::Win);
    EXPECT_TRUE(h.game->result().modal_at_par);
    EXPECT_EQ(h.game->result().result_star_rating, 3);
    EXPECT_TRUE(h.shows("3 STARS · +3"));
    ASSERT_NE(h.button("next"), nullptr);
    ASSERT_NE(h.button("replay"), nullptr);
    EXPECT_EQ(h.button("next")->text(), "Next room");
    EXPECT_EQ(h.button("replay")->text(), "Play again");
    h.screenshot("win");
    // Replay stays on the same level and clears the committed flag, so the new attempt starts
    // without a completion on record.
    ASSERT_TRUE(h.press("replay"));
    EXPECT_EQ(h.selection().level, 0);
    EXPECT_TRUE(h.modal() == vc::Modal::None);
    EXPECT_FALSE(h.game->result().completion_committed);
}

TEST(ClassicMotion, ALevelStartCancelsAMoveAndReturnsTheView) {
    MotionHarness h(paired_room(), false);
    h.swipe_touch(RIGHT);
    while (!h.game->motion().pan_swapped()) h.step();
    // The move is stopped at its most awkward point: the view already shows section 1 while the
    // pair is still sliding. The level start has to undo all of that, not just the phase.
    EXPECT_EQ(h.rules().view_section, 1);
    h.play_level(0);
    EXPECT_EQ(h.game->motion().phase(), MotionPhase::IDLE);
    EXPECT_FALSE(h.game->motion().pair().active);
    EXPECT_EQ(h.game->motion().pan_offset(), Vector2{});
    EXPECT_EQ(h.rules().view_section, 0);
    EXPECT_EQ(h.rules().section, 0);
    // The centre of the start cell, column 3 and row 5, in units of 8 to a cell: 3 * 8 + 4 = 28
    // and 5 * 8 + 4 = 44.
    EXPECT_EQ(h.game->motion().look().anchor, Vector2(28, 44));
}

}  // namespace
}  // namespace classic_test
