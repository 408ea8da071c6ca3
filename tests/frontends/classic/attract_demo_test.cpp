// The home screen's attract demo through the headless App: the levels it cycles, the solution
// moves it plays, its phase timings, morphs and winning slide, freezing, Less motion, and that
// it leaves the player's game, save file and feedback alone.
#include "frontends/classic/attract_demo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "classic_harness.h"
#include "platform/system.h"

namespace classic_test {
namespace {

using vc::AttractPhase;
using vellomar::DOWN;
using vellomar::LEFT;
using vellomar::RIGHT;
using vellomar::UP;
using vellomar::VellomarPuzzle;

struct PhaseStart {
    AttractPhase phase;
    double duration;
    // Read in the frame the phase began, so a FADE_IN entry already carries the next level, while
    // the FADE_OUT before it carries the one that was just solved.
    int level;
};

// Steps frames, noting each phase as it begins (with its length and the level shown).
struct DemoWatcher {
    // Held by reference: the harness must outlive the watcher, and its game must exist by the time
    // the watcher is built, since the constructor reads the demo's state.
    ClassicHarness& h;
    std::vector<PhaseStart> starts;
    // Starts as the phase already running, so that phase is not logged; the first entry is the
    // next one to begin. Frames run with h.step() directly bypass this bookkeeping, and a phase
    // that begins in them is seen at the next watched frame at the earliest.
    AttractPhase last;
    double last_elapsed;
    explicit DemoWatcher(ClassicHarness& harness)
        : h(harness),
          last(harness.game->attract().state().phase),
          last_elapsed(harness.game->attract().state().elapsed) {}
    // One frame; true when a phase began in it.
    bool step() {
        h.step();
        const vc::VellomarGame& g = *h.game;
        // The clock running backwards catches a phase that follows itself, which comparing phases
        // alone would miss. At most one start is logged per frame.
        const bool began =
            g.attract().state().phase != last || g.attract().state().elapsed < last_elapsed;
        if (began)
            starts.push_back({g.attract().state().phase, g.attract().state().duration,
                              g.attract().puzzle()->level_index});
        last = g.attract().state().phase;
        last_elapsed = g.attract().state().elapsed;
        return began;
    }
    // Frames until the phase begins (at most max_frames); true when it did.
    bool until(AttractPhase phase, int max_frames = 3000) {
        for (int i = 0; i < max_frames; ++i)
            if (step() && h.game->attract().state().phase == phase) return true;
        return false;
    }
};

// A room of one section solved in `moves` swipes: right to a wall, then down to the exit for 2
// (1: straight out to the right).
LevelDefinition short_room(int moves) {
    if (moves == 1) return open_room({3, 5});
    std::vector<std::string> map = walled_box(20, 12, {3, 2});
    for (auto& row : map) {
        row[0] = '#';
        row[19] = '#';
    }
    // The gap in the bottom wall is columns 16 and 17, the half-open span {16, 18} given to the
    // exit below. The wall built in column 18 stands right beside it, so a swipe to the right
    // stops over the gap and the next one down goes out.
    map[11][16] = '.';
    map[11][17] = '.';
    for (int y = 1; y < 11; ++y) map[size_t(y)][18] = '#';
    LevelDefinition def;
    def.sections.push_back({map, {{DOWN, {16, 18}, -1}}});
    return def;
}

TEST(ClassicAttract, CyclesTheLevelsPlayingEachSolutionAndTouchingNothingElse) {
    ClassicHarness h;
    h.play_feedback(true);
    h.start();
    ASSERT_NE(h.game->attract().puzzle(), nullptr);
    std::vector<std::string> mixer;
    // The recorders are hooked up and emptied only after start(), so sounds and vibrations from
    // opening the app are not counted against the demo.
    h.game->sound().mixer->on_event = [&](const vp::AudioEvent& e) { mixer.push_back(e.player); };
    vp::system_services().clear_vibrations();
    h.feedback.clear();
    const vellomar::PuzzleSnapshot before = h.rules().snapshot();
    const std::filesystem::path save = h.user_dir.path() / vc::SAVE_FILE_NAME;
    // A save file that does not exist reads as an empty string here and in the check at the end,
    // so the demo creating a file with content would show up as a difference.
    const std::string save_bytes = std::filesystem::exists(save) ? read_file(save) : "";
    const int saves = h.saves();

    DemoWatcher w(h);
    // The first level is on screen before the watcher starts and has no FADE_IN of its own to log,
    // so it is put in by hand.
    std::vector<int> levels{h.game->attract().puzzle()->level_index};
    std::map<int, std::vector<IntVec>> played;
    int refused = 0;
    bool each_level_completed = true;
    // 40 s leaves a margin over the roughly 30 s cycle, enough for the sixth level to appear.
    for (int frame = 0; frame < int(40.0 / FRAME); ++frame) {
        if (!w.step()) continue;
        const vc::VellomarGame& g = *h.game;
        const int level = g.attract().puzzle()->level_index;
        // Moves are gathered from the first five levels shown. Level 0 comes round again as the
        // sixth, and its moves would be appended to the same list, which would then no longer
        // equal one solution.
        if (g.attract().state().phase == AttractPhase::ANTICIPATE &&
            g.attract().state().cycle_index < 5) {
            played[level].push_back(g.attract().state().direction);
            // The swipe's result is already there when the squash begins, before the slide is
            // shown, so a move the rules refuse can be counted here.
            if (!g.attract().state().result->changed) ++refused;
        }
        // The solved puzzle stays in place until the fade-out has ended, so it must still read as
        // complete when that fade begins.
        if (g.attract().state().phase == AttractPhase::FADE_OUT && !g.attract().puzzle()->complete)
            each_level_completed = false;
        if (g.attract().state().phase == AttractPhase::FADE_IN) levels.push_back(level);
    }
    // About 30 s a cycle: the sixth level shown is the first again.
    ASSERT_GE(levels.size(), 6u);
    // The 40 s may show more than six levels; the extra ones are cut so that the comparison does
    // not depend on how far the last cycle got.
    levels.resize(6);
    EXPECT_EQ(levels, (std::vector<int>{0, 3, 4, 5, 7, 0}));
    EXPECT_EQ(refused, 0);
    EXPECT_TRUE(each_level_completed);
    // Each level's moves are its shortest solution (level 0 twice over, solved once).
    for (int level : {0, 3, 4, 5, 7}) {
        SCOPED_TRACE(level);
        const vellomar::SolveResult solution = VellomarPuzzle(level).solve();
        ASSERT_TRUE(solution.solved);
        EXPECT_GE(solution.path.size(), 2u);
        // A level that was never played gives an empty list here, which fails the comparison with
        // its solution.
        EXPECT_EQ(played[level], solution.path);
    }
    // Six or more levels were shown but five solved: the second showing of level 0 reuses the path
    // kept from the first.
    EXPECT_EQ(h.game->attract().solve_count(), 5);
    EXPECT_EQ(h.game->attract().paths().size(), 5u);
    // The player's game, the save file and the feedback are untouched.
    EXPECT_EQ(h.rules().snapshot(), before);
    EXPECT_EQ(h.saves(), saves);
    EXPECT_EQ(std::filesystem::exists(save) ? read_file(save) : "", save_bytes);
    EXPECT_TRUE(h.feedback.empty());
    EXPECT_TRUE(mixer.empty());
    EXPECT_TRUE(vp::system_services().vibrations().empty());
    // The callback writes to a local vector that is destroyed before the harness, so it is
    // unhooked first; a sound during teardown would otherwise write to a dead object.
    h.game->sound().mixer->on_event = nullptr;
}

TEST(ClassicAttract, OneLevelsPhaseTimings) {
    ClassicHarness h;
    h.start();
    DemoWatcher w(h);
    ASSERT_TRUE(w.until(AttractPhase::FADE_IN));
    // A copy, because the later until() call adds more entries to the watcher's list.
    std::vector<PhaseStart> s = w.starts;
    // A one-move solution would log only five phases: squash, slide, swell, fade-out and fade-in.
    // Six or more means at least one wall strike is covered as well.
    ASSERT_GE(s.size(), 6u);
    EXPECT_EQ(h.game->attract().paths().at(0), vellomar::VellomarPuzzle(0).solve().path);
    // Every move: a squash of 0.06 s, a slide of 0.13 to 0.26 s, and after a wall strike an
    // impact of 0.12 or 0.18 s and a wait of 0.48 s; after the winning slide the swell and the
    // fades.
    int moves = 0, impacts = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        SCOPED_TRACE(i);
        const PhaseStart& p = s[i];
        // The level changes as the fade-in begins, so the last entry shows level 3, the second in
        // the cycle, and the entries before it show level 0.
        EXPECT_EQ(p.level, i + 1 == s.size() ? 3 : 0);
        switch (p.phase) {
            case AttractPhase::WAIT:
                EXPECT_EQ(p.duration, 0.48);
                ASSERT_LT(i + 1, s.size());
                EXPECT_EQ(s[i + 1].phase, AttractPhase::ANTICIPATE);
                break;
            case AttractPhase::ANTICIPATE:
                ++moves;
                EXPECT_EQ(p.duration, 0.06);
                // Looking one entry ahead stays in range: until() stopped at the first FADE_IN, so
                // that is the last entry and whatever comes before it has a successor.
                EXPECT_EQ(s[i + 1].phase, AttractPhase::TRAVEL);
                break;
            case AttractPhase::TRAVEL:
                EXPECT_GE(p.duration, 0.13);
                EXPECT_LE(p.duration, 0.26);
                EXPECT_TRUE(s[i + 1].phase == AttractPhase::IMPACT ||
                            s[i + 1].phase == AttractPhase::COMPLETE);
                break;
            case AttractPhase::IMPACT:
                ++impacts;
                EXPECT_TRUE(p.duration == 0.12 || p.duration == 0.18);
                EXPECT_EQ(s[i + 1].phase, AttractPhase::WAIT);
                break;
            case AttractPhase::COMPLETE:
                EXPECT_EQ(p.duration, 0.82);
                EXPECT_EQ(s[i + 1].phase, AttractPhase::FADE_OUT);
                break;
            case AttractPhase::FADE_OUT:
                EXPECT_EQ(p.duration, 0.28);
                EXPECT_EQ(s[i + 1].phase, AttractPhase::FADE_IN);
                break;
            case AttractPhase::FADE_IN:
                EXPECT_EQ(p.duration, 0.28);
                EXPECT_EQ(i + 1, s.size());
                break;
        }
    }
    EXPECT_EQ(moves, int(h.game->attract().paths().at(0).size()));
    // The winning slide goes to the swell without an impact, so a five-move solution has five
    // squashes and four impacts.
    EXPECT_EQ(impacts, moves - 1);
    // The harness still stands in the frame where the fade-in began, so the picture is fully
    // transparent; once the following wait begins it must be fully opaque.
    EXPECT_EQ(h.game->attract().state().alpha, 0.0);
    ASSERT_TRUE(w.until(AttractPhase::WAIT));
    EXPECT_EQ(h.game->attract().state().alpha, 1.0);
}

TEST(ClassicAttract, AMorphKeepsItsAreaAndStruckEdgeAndTheWinStaysInTheRoom) {
    ClassicHarness h;
    h.start();
    DemoWatcher w(h);
    const vc::VellomarGame& g = *h.game;
    int morphs = 0;
    bool pictured = false;
    while (w.until(AttractPhase::IMPACT, 600)) {
        // A wall strike that leaves the body's shape alone has no morph to measure, so the search
        // goes on to the next impact.
        if (!g.attract().state().result->reshaped) continue;
        ++morphs;
        const Vector2 from = g.attract().state().from_size,
                      contact = g.attract().state().contact_anchor;
        const IntVec d = g.attract().state().direction;
        // The struck edge: the side of the body before the impact that faces the move.
        auto edge = [&](Vector2 centre, Vector2 size) {
            // A swipe runs along one axis, so one coordinate is enough. With the centre at x 20
            // and a width of 16, a move to the right gives 28 and a move to the left gives 12.
            return d.x != 0 ? centre.x + d.x * size.x / 2 : centre.y + d.y * size.y / 2;
        };
        const double struck = edge(contact, from);
        while (g.attract().state().phase == AttractPhase::IMPACT) {
            // One side must shrink as the other grows: between 8 by 8 and 16 by 4, a width of 10
            // goes with a height of 6.4.
            EXPECT_NEAR(g.attract().state().visual_size.x * g.attract().state().visual_size.y, 64.0,
                        1e-9);
            // The centre has to shift with the size to hold the struck side still. Moving right
            // with the centre at 20 and a width of 8, the edge is at 24; at a width of 4 the
            // centre must be at 22.
            EXPECT_NEAR(edge(g.attract().state().visual_anchor, g.attract().state().visual_size),
                        struck, 1e-9);
            if (!pictured && g.attract().state().elapsed > 0.05) {
                h.screenshot("attract_morph");
                pictured = true;
            }
            w.step();
        }
        // The loop leaves in the first frame after the impact, when the body must have exactly its
        // final size and not one slightly short of it.
        EXPECT_EQ(g.attract().state().visual_size, g.attract().state().to_size);
        // Stops at the first morph found after level 0, so shapes from more than one level are
        // measured. The winning slide below is that of whichever level is then playing.
        if (g.attract().puzzle()->level_index != 0) break;
    }
    EXPECT_GT(morphs, 0);
    // The winning slide ends with the whole body in the room against the exit edge.
    ASSERT_TRUE(w.until(AttractPhase::COMPLETE));
    // The puzzle's width and height are in cells, and the demo's positions and sizes are in units
    // of 8 to a cell.
    const Vector2 room{g.attract().puzzle()->width * 8.0, g.attract().puzzle()->height * 8.0};
    const Vector2 lo = g.attract().state().visual_anchor - g.attract().state().visual_size * 0.5;
    const Vector2 hi = g.attract().state().visual_anchor + g.attract().state().visual_size * 0.5;
    EXPECT_GE(lo.x, 0.0);
    EXPECT_GE(lo.y, 0.0);
    EXPECT_LE(hi.x, room.x);
    EXPECT_LE(hi.y, room.y);
    const IntVec exit = g.attract().puzzle()->exit_direction();
    // The distance between the body's leading side and the room's edge on the exit side. For an
    // exit to the right of a room 160 units wide, hi.x must be 160; for an exit to the left or at
    // the top, the low side must be 0.
    const double against = exit.x > 0   ? hi.x - room.x
                           : exit.x < 0 ? lo.x
                           : exit.y > 0 ? hi.y - room.y
                                        : lo.y;
    EXPECT_EQ(against, 0.0);
    h.step(24);
    h.screenshot("attract_swell");
    ASSERT_TRUE(w.until(AttractPhase::FADE_OUT));
    h.step(8);
    h.screenshot("attract_fade");
}

TEST(ClassicAttract, FreezesOffHomeAndDuringTransitions) {
    ClassicHarness h;
    h.start();
    DemoWatcher w(h);
    ASSERT_TRUE(w.until(AttractPhase::TRAVEL));
    // Moves a little into the slide, so the freeze is tested partway through it and not at its
    // start.
    h.step(2);
    vc::VellomarGame& g = *h.game;
    const double elapsed = g.attract().state().elapsed;
    const Vector2 anchor = g.attract().state().visual_anchor;
    auto frozen = [&] {
        EXPECT_EQ(g.attract().state().phase, AttractPhase::TRAVEL);
        EXPECT_EQ(g.attract().state().elapsed, elapsed);
        EXPECT_EQ(g.attract().state().visual_anchor, anchor);
    };
    // Through the transition to the levels screen and on it.
    g.open(vc::Screen::Levels);
    h.step(2);
    ASSERT_TRUE(g.busy());
    frozen();
    for (int i = 0; i < 120 && g.busy(); ++i) h.step();
    EXPECT_EQ(h.screen(), vc::Screen::Levels);
    h.step(30);
    frozen();
    // Back home: still frozen while the transition runs, then on from the same place.
    g.open(vc::Screen::Home);
    int frames = 0;
    for (; frames < 120 && g.busy(); ++frames) {
        // Checked before the frame is run, because the last frame ends the transition and the demo
        // may move on in it.
        frozen();
        h.step();
    }
    // Shows that the loop above ran through a real transition; with no frames in it, frozen()
    // would not have been called.
    EXPECT_GT(frames, 10);
    EXPECT_EQ(h.screen(), vc::Screen::Home);
    h.step();
    // A later phase restarts the clock, so its elapsed time may be smaller than the stored one.
    // Adding 1.0 then outweighs it, as a slide lasts at most 0.26 s: stored 0.1, now 0.02 into the
    // impact, compares 1.02 with 0.1.
    EXPECT_GT(g.attract().state().elapsed +
                  (g.attract().state().phase != AttractPhase::TRAVEL ? 1.0 : 0.0),
              elapsed);
}

TEST(ClassicAttract, LessMotionAtStartShowsAStillPictureTwoMovesIn) {
    ClassicHarness h;
    // Put in the save before start(), so the demo is staged under Less motion from its first frame
    // and not switched over later.
    h.save_to_find().reduced_motion = true;
    h.start();
    vc::VellomarGame& g = *h.game;
    VellomarPuzzle reference(0);
    const std::vector<IntVec> path = reference.solve().path;
    ASSERT_GE(path.size(), 3u);
    // The same two moves are made on a separate puzzle, which gives the position the still picture
    // must show.
    reference.swipe(path[0]);
    reference.swipe(path[1]);
    EXPECT_EQ(g.attract().puzzle()->level_index, 0);
    EXPECT_EQ(g.attract().state().path_index, 2);
    EXPECT_EQ(g.attract().puzzle()->anchor, reference.anchor);
    EXPECT_EQ(g.attract().state().visual_anchor, Vector2(reference.anchor.x, reference.anchor.y));
    EXPECT_EQ(g.attract().state().alpha, 1.0);
    h.step(120);
    EXPECT_EQ(g.attract().state().phase, AttractPhase::WAIT);
    // The wait's clock does not run under Less motion: after 120 frames it still reads zero, so
    // the wait starts in full once the setting is off.
    EXPECT_EQ(g.attract().state().elapsed, 0.0);
    h.screenshot("attract_still");
    // Switched off: after the 0.48 s wait the third move starts.
    g.perform("motion");
    ASSERT_FALSE(h.read_save().reduced_motion);
    DemoWatcher w(h);
    ASSERT_TRUE(w.until(AttractPhase::ANTICIPATE));
    EXPECT_NEAR(w.starts.size() == 1 ? 0.48 : -1, 0.48, 1e-9);
    // The index moves on as a squash begins, so it reads 3 while the third move, path[2], is being
    // shown.
    EXPECT_EQ(g.attract().state().path_index, 3);
    EXPECT_EQ(g.attract().state().direction, path[2]);
}

TEST(ClassicAttract, LessMotionSwitchedOnDuringAFadeRestagesTheLevel) {
    for (AttractPhase fade : {AttractPhase::FADE_OUT, AttractPhase::FADE_IN}) {
        SCOPED_TRACE(int(fade));
        ClassicHarness h;
        h.start();
        DemoWatcher w(h);
        ASSERT_TRUE(w.until(fade));
        h.step(5);
        vc::VellomarGame& g = *h.game;
        ASSERT_LT(g.attract().state().alpha, 1.0);
        // The level being shown differs by case: fading out it is the one just solved, fading in
        // it is the next. The switch must keep whichever it is.
        const int level = g.attract().puzzle()->level_index;
        // The Less motion switch, as the settings screen's button runs it.
        g.perform("motion");
        ASSERT_TRUE(h.read_save().reduced_motion);
        EXPECT_EQ(g.attract().puzzle()->level_index, level);
        EXPECT_EQ(g.attract().state().path_index, 2);
        EXPECT_EQ(g.attract().state().alpha, 1.0);
        EXPECT_EQ(g.attract().state().phase, AttractPhase::WAIT);
        // During the fade-out the puzzle was already solved, so restaging has to start it afresh
        // and replay two moves, not just make it opaque again.
        EXPECT_FALSE(g.attract().puzzle()->complete);
    }
}

TEST(ClassicAttract, AStillPictureOfAShortSolutionNeverPlaysTheWinningMove) {
    struct Case {
        int solution_moves;
        // Two moves are staged unless that would include the last one: a one-move solution stages
        // 0, a two-move solution 1, and longer ones 2.
        int staged;
    };
    for (const Case c : {Case{1, 0}, Case{2, 1}}) {
        SCOPED_TRACE(c.solution_moves);
        ClassicHarness h;
        h.use_attract_room(short_room(c.solution_moves));
        h.save_to_find().reduced_motion = true;
        h.start();
        const vc::VellomarGame& g = *h.game;
        ASSERT_EQ(int(g.attract().state().path.size()), c.solution_moves);
        EXPECT_EQ(g.attract().state().path_index, c.staged);
        EXPECT_FALSE(g.attract().puzzle()->complete);
        const Vector2 room{g.attract().puzzle()->width * 8.0, g.attract().puzzle()->height * 8.0};
        const Vector2 lo =
            g.attract().state().visual_anchor - g.attract().state().visual_size * 0.5;
        const Vector2 hi =
            g.attract().state().visual_anchor + g.attract().state().visual_size * 0.5;
        EXPECT_TRUE(lo.x >= 0 && lo.y >= 0 && hi.x <= room.x && hi.y <= room.y);
        if (c.solution_moves == 2) h.screenshot("attract_still_short");
    }
}

TEST(ClassicAttract, AnUnsolvableLevelGoesStraightToTheSwellAndOn) {
    ClassicHarness h;
    LevelDefinition shut = open_room({3, 5});
    // Fills column 10 from top to bottom, cutting the start in column 3 off from the exit on the
    // right, so the solver finds no path.
    for (int y = 1; y < 11; ++y) shut.sections[0].map[size_t(y)][10] = '#';
    h.use_attract_room(shut);
    h.start();
    DemoWatcher w(h);
    EXPECT_TRUE(h.game->attract().state().path.empty());
    ASSERT_TRUE(w.until(AttractPhase::FADE_IN));
    // Swell, fade-out and fade-in, with no squash or slide before them: an empty path counts as
    // played out at once, and the cycle moves on instead of stopping.
    ASSERT_EQ(w.starts.size(), 3u);
    EXPECT_EQ(w.starts[0].phase, AttractPhase::COMPLETE);
    EXPECT_EQ(w.starts[1].phase, AttractPhase::FADE_OUT);
    EXPECT_EQ(h.game->attract().state().cycle_index, 1);
}

TEST(ClassicAttract, OnlyValidLevelsAreShownAndLevelZeroWhenNoneIs) {
    struct Case {
        std::vector<int> list;
        int first, second;
    };
    // From the first list -1 and 400 are dropped, leaving 7 and then 3. Nothing in the second is
    // valid, so level 0 stands in and follows itself.
    const Case cases[] = {{{-1, 7, 400, 3}, 7, 3}, {{-5, 180}, 0, 0}};
    for (const Case& c : cases) {
        ClassicHarness h;
        h.hooks.attract_levels = c.list;
        h.start();
        EXPECT_EQ(h.game->attract().puzzle()->level_index, c.first);
        DemoWatcher w(h);
        ASSERT_TRUE(w.until(AttractPhase::FADE_IN));
        EXPECT_EQ(h.game->attract().puzzle()->level_index, c.second);
    }
}

// Takes pictures of the opening wait and of a slide under way; the one thing it checks is that a
// slide begins.
TEST(ClassicAttract, HomeScreenPictures) {
    ClassicHarness h;
    h.start();
    DemoWatcher w(h);
    h.step(6);
    h.screenshot("attract_wait");
    ASSERT_TRUE(w.until(AttractPhase::TRAVEL));
    h.step(4);
    h.screenshot("attract_slide");
}

}  // namespace
}  // namespace classic_test
