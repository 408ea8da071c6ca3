// Undo, wins and run rules through the real front-end: the four ways to play as one table, what
// undo gives back and what it refuses, and the end of a run.
#include <gtest/gtest.h>

#include "adventure_harness.h"
#include "frontends/adventure/adventure_save.h"
#include "platform/config_file.h"

namespace vellomar::testing {
namespace {

int adventure_room_with_target(int target) {
    std::optional<int> room = find_room(
        [&](const VellomarPuzzle&, const RoomDefinition& row) { return row.target == target; });
    EXPECT_TRUE(room) << "an adventure room of target " << target;
    return room.value_or(0);
}

int chamber_with_par(int par) {
    for (int i = 0; i < int(VellomarPuzzle::LEVELS.size()); ++i) {
        if (VellomarPuzzle::level_par(i) == par) return i;
    }
    ADD_FAILURE() << "no chamber of par " << par;
    return 0;
}

// A direction that kills from the engine's position, and the room (adventure, or classic) that
// has one from its start.
struct Deadly {
    int room = -1;
    IntVec direction;
};
Deadly deadly_start(bool classic) {
    VellomarPuzzle p;
    const int count =
        classic ? int(VellomarPuzzle::LEVELS.size()) : int(AdventureCampaign::ROOMS.size());
    for (int i = 0; i < count; ++i) {
        if (classic) {
            p.load_level(i);
        } else if (!p.load_definition(AdventureCampaign::ROOMS[size_t(i)], i)) {
            continue;
        }
        if (auto d = find_direction(p, [](const SwipeResult& r) { return r.changed && r.dead; })) {
            return {i, *d};
        }
    }
    ADD_FAILURE() << "no room whose first swipe can kill";
    return {};
}

// A direction that moves the body without ending the room.
std::optional<IntVec> safe_move(const VellomarPuzzle& p) {
    return find_direction(p,
                          [](const SwipeResult& r) { return r.changed && !r.dead && !r.complete; });
}

void play(AdventureHarness& h, IntVec d) {
    h.swipe_key(d);
    ASSERT_TRUE(h.wait_idle());
}

// Which rules each way to play runs under, seen in play: the tide rises with the moves spent
// only in an adventure room's Mastery under the current rules, and undo gives back a Shape Shift
// only where shifts are counted per section (a chamber, or a run saved under the older rules).
// Mastery offers no Shape Shift at all.
TEST(AdventureRunRules, TheFourWaysToPlay) {
    struct Case {
        const char* name;
        bool classic, mastery, legacy;
        bool tide;
        // -1: no shift offered; else whether one is offered again after undoing it.
        int shift_back;
    };
    const Case cases[] = {
        {"chamber", true, false, false, false, 1},
        {"chamber Mastery", true, true, false, false, -1},
        {"adventure", false, false, false, false, 0},
        {"adventure, older rules", false, false, true, false, 1},
        {"adventure Mastery", false, true, false, true, -1},
    };
    // An adventure room that offers Shape Shifts.
    const int room = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = c.classic ? 0 : room;
        AdventureHarness h("rules_ways", HarnessOptions().saving([&](AdventureSave& s) {
            s.best[attempt_room_key(c.classic, index)] = 30;
            if (!c.classic) give_stars(s, 3 * (index + 1));
            if (c.legacy) {
                s.active_attempt = stored_run(index);
                s.active_attempt->legacy_rules = true;
            }
        }));
        if (c.legacy) {
            h.act("continue");
        } else {
            h.start_room(index, c.classic, c.mastery);
        }
        ASSERT_EQ(h.screen(), Screen::Play);
        if (c.shift_back < 0) {
            h.act("hint");
            ASSERT_EQ(h.modal(), Modal::Hint);
            EXPECT_TRUE(h.control("shift")->disabled);
            h.act("resume");
        } else {
            ASSERT_TRUE(take_shape_shift(h));
            h.wait_idle();
            h.act("undo");
            h.step();
            EXPECT_EQ(take_shape_shift(h), c.shift_back == 1);
        }
        h.wait_idle();
        const std::optional<IntVec> d = find_direction(h.engine(), plain_move);
        ASSERT_TRUE(d);
        h.swipe(*d);
        h.step_seconds(2.0);
        EXPECT_EQ(h.game->session().water_level() > 0.0, c.tide);
    }
}

// Wins the room in play with the engine counting `moves` and the run `spent` moves: moves taken
// back first (undo gives back the position, not the move), then a detour and the shortest route
// from where it ends. False when no such route was found.
bool win_counting(AdventureHarness& h, int moves, int64_t spent) {
    const auto plan = detour_then_route(
        h.engine(), [&](size_t length) { return int(length) == moves; }, moves + 1, 256);
    if (!plan || !spend(h, spent - moves)) return false;
    for (IntVec d : *plan) h.swipe(d);
    return h.engine().complete && h.engine().moves == moves;
}

// A save in which an earlier session cleared the room in `spent` moves (an adventure room's
// stars recorded with it).
void cleared_before(AdventureSave& s, bool classic, int index, int64_t spent) {
    s.best[attempt_room_key(classic, index)] = spent;
    if (classic || spent <= 0) return;
    AdventureProgress progress;
    progress.load_data(SavedProgression::of(s.journey), s.best, AdventureSave::SAVE_VERSION,
                       int64_t(HARNESS_START_UNIX));
    progress.record_clear(index, spent, false, AdventureCampaign::ROOMS[size_t(index)].target);
    s.journey = progress.snapshot();
}

// What a win records in each way to play, with the counts of its worked examples, each played.
TEST(AdventureRunRules, WinsInTheFourWaysToPlay) {
    const int chamber = chamber_with_par(8);
    const int room = adventure_room_with_target(4);
    struct Case {
        const char* name;
        bool classic, mastery, legacy;
        std::optional<int64_t> earlier;  // best count before the win
        int engine_moves;
        int64_t spent;
        int rating;
        bool new_best;
        std::optional<int64_t> best_after;
        bool mastered;
        // The progression's stars of the room (adventure only); -1: as before the win.
        int64_t stars_after;
    };
    const std::vector<Case> cases = {
        {"chamber, 11 moves", true, false, false, std::nullopt, 11, 0, 1, false, 11, false, 0},
        {"chamber, then 9", true, false, false, 11, 9, 0, 2, true, 9, false, 0},
        {"chamber, then 8", true, false, false, 9, 8, 0, 3, true, 8, false, 0},
        {"chamber imported as cleared", true, false, false, 0, 12, 0, 1, false, 12, false, 0},
        {"chamber, a worse win keeps the best", true, false, false, 8, 10, 0, 2, false, 8, false,
         0},
        // Mastery leaves the best count alone, though a lower count is still called a new best.
        {"chamber Mastery within par", true, true, false, 20, 8, 0, 3, true, 20, true, 0},
        {"chamber Mastery above par", true, true, false, 20, 9, 0, 2, true, 20, false, 0},
        // Six moves, one undo, four more: the engine shows 9, the run spent 10, above the cap 9.
        {"adventure over the cap", false, false, false, std::nullopt, 9, 10, 0, false, 10, false,
         0},
        {"adventure over the cap, higher best", false, false, false, 12, 9, 10, 0, true, 10, false,
         -1},
        {"older rules over the cap", false, false, true, std::nullopt, 9, 10, 1, false, 10, false,
         1},
        {"adventure at the target", false, false, false, std::nullopt, 4, 4, 3, false, 4, false, 3},
        {"adventure Mastery, 5 spent", false, true, false, 6, 5, 5, 2, true, 6, false, -1},
        {"adventure Mastery, 7 spent", false, true, false, 6, 7, 7, 1, false, 6, false, -1},
        {"adventure Mastery, undos to 4", false, true, false, 6, 4, 7, 1, false, 6, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = c.classic ? chamber : room;
        const std::string key = attempt_room_key(c.classic, index);
        // The best count an earlier session left, and a run under the older rules it saved.
        AdventureHarness h("rules_wins", HarnessOptions().saving([&](AdventureSave& s) {
            if (c.earlier) cleared_before(s, c.classic, index, *c.earlier);
            if (c.legacy) {
                give_stars(s, 3 * index);  // the rooms before it, which open it
                s.active_attempt = stored_run(index);
                s.active_attempt->legacy_rules = true;
            }
        }));
        AdventureGame& g = *h.game;
        if (c.legacy) {
            h.act("continue");
        } else {
            h.start_room(index, c.classic, c.mastery);
        }
        ASSERT_EQ(g.place().screen, Screen::Play);
        ASSERT_TRUE(g.session().active_attempt());
        const int64_t stars_before = c.classic ? 0 : g.progression().stars(index);
        ASSERT_TRUE(win_counting(h, c.engine_moves, c.classic ? c.engine_moves : c.spent));
        EXPECT_EQ(g.session().result_rating(), c.rating);
        EXPECT_EQ(g.session().result_new_best(), c.new_best);
        auto found = g.session().best().find(key);
        EXPECT_EQ(found == g.session().best().end() ? std::nullopt
                                                    : std::optional<int64_t>(found->second),
                  c.best_after);
        EXPECT_EQ(g.session().mastered().contains(key), c.mastered);
        if (!c.classic) {
            EXPECT_EQ(g.progression().stars(index),
                      c.stars_after < 0 ? stars_before : c.stars_after);
        }
        EXPECT_FALSE(g.session().active_attempt()) << "a win ends the run";
        // ... and is written at once.
        vp::UserFiles folder = g.saving().folder();
        platform::ConfigFile file;
        ASSERT_TRUE(file.load(folder, ADVENTURE_SAVE_FILE).ok());
        EXPECT_EQ(file.get_value("session", "active"), platform::Variant(platform::Dictionary{}));
    }
}

TEST(AdventureRunRules, UndoWhileAMoveAnimates) {
    AdventureHarness h("rules_undo_animating", HarnessOptions::player());
    AdventureGame& g = *h.game;
    h.start_room(0);
    const MoveState start = h.state();
    std::optional<IntVec> d = safe_move(g.session().puzzle());
    ASSERT_TRUE(d);
    h.swipe_key(*d);
    h.step(3);
    ASSERT_TRUE(h.animating());
    h.swipe_key(*d == LEFT ? RIGHT : LEFT);  // queued behind the animation
    h.key(vp::Key::Z);
    EXPECT_FALSE(h.animating()) << "the slide stops";
    EXPECT_EQ(g.session().queued_direction(), IntVec{});
    EXPECT_EQ(h.state(), start);
    EXPECT_EQ(g.body().anchor(), vp::Vector2(start.anchor.x, start.anchor.y));
    EXPECT_EQ(g.session().undo_stack().size(), 0u);
    EXPECT_EQ(g.session().attempt_spent(), 1) << "undo never gives back spent moves";
    EXPECT_EQ(g.saving().journal().count("undo"), 1);
    EXPECT_EQ(h.sounds("undo"), 1);
    ASSERT_TRUE(g.session().active_attempt());
    EXPECT_EQ(g.session().active_attempt()->undo, platform::Variant(platform::Array{}));
    EXPECT_EQ(g.session().active_attempt()->state, start.to_variant());
    // Nothing to undo now: Backspace does nothing at all.
    h.key(vp::Key::BACKSPACE);
    EXPECT_EQ(g.saving().journal().count("undo"), 1);
}

// A history goes stale only when the board under the run changes (a stored one is checked when
// it is loaded): an entry the board refuses is dropped and the run stored; nothing else changes,
// and the entries above it still undo.
TEST(AdventureRunRules, RefusedUndoEntryChangesNothingElse) {
    AdventureHarness h("rules_undo_refused", HarnessOptions::player());
    AdventureGame& g = *h.game;
    h.start_room(0);
    const MoveState first = h.state();
    std::optional<IntVec> d = safe_move(g.session().puzzle());
    ASSERT_TRUE(d);
    h.swipe(*d);
    ASSERT_EQ(g.session().undo_stack().size(), 1u);
    // An open board of 12 x 8 cells, walled where the room's start stood, laid under the run.
    LevelDefinition board;
    board.map.assign(8, "#..........#");
    board.map.front() = board.map.back() = std::string(12, '#');
    board.map[3].back() = board.map[4].back() = '.';
    board.exit_dir = RIGHT;
    board.exit_cells = {3, 5};
    const IntRect stood = VellomarPuzzle::body_bounds(first.anchor, first.form);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 12; ++x) {
            const IntRect cell{{x * UNITS_PER_CELL, y * UNITS_PER_CELL},
                               {UNITS_PER_CELL, UNITS_PER_CELL}};
            if (cell.intersects(stood)) board.map[size_t(y)][size_t(x)] = '#';
        }
    }
    // The start on the first open cell.
    bool placed = false;
    for (std::string& row : board.map) {
        for (size_t x = 1; x + 1 < row.size() && !placed; ++x) {
            if (row[x] == '.') {
                row[x] = 'S';
                placed = true;
            }
        }
    }
    ASSERT_TRUE(g.lay_board(board));
    ASSERT_FALSE(RoomSession::valid_state(g.session().puzzle(), first));
    const MoveState laid = h.state();
    std::optional<IntVec> across = safe_move(g.session().puzzle());
    ASSERT_TRUE(across);
    h.swipe(*across);
    ASSERT_EQ(g.session().undo_stack().size(), 2u);
    h.key(vp::Key::Z);
    EXPECT_EQ(h.state(), laid) << "the entry the board takes undoes";
    EXPECT_EQ(g.saving().journal().count("undo"), 1);
    ASSERT_EQ(g.session().undo_stack().size(), 1u);
    h.key(vp::Key::Z);
    EXPECT_EQ(g.session().undo_stack().size(), 0u) << "the refused entry is dropped";
    EXPECT_EQ(h.state(), laid);
    EXPECT_EQ(g.saving().journal().count("undo"), 1);
    EXPECT_EQ(h.sounds("undo"), 1);
    EXPECT_EQ(g.place().modal, Modal::None);
    ASSERT_TRUE(g.session().active_attempt());
    EXPECT_EQ(g.session().active_attempt()->undo, platform::Variant(platform::Array{}))
        << "the run is stored without it";
    EXPECT_EQ(g.session().active_attempt()->state, laid.to_variant());
}

// A death in a chamber: its modal opens when the slide ends, keys wait while it shows, and
// "Undo that move" takes the death back.
TEST(AdventureRunRules, DeathModalInAChamberAndItsUndo) {
    const Deadly deadly = deadly_start(true);
    AdventureHarness h("rules_undo_dead_chamber", HarnessOptions::player());
    AdventureGame& g = *h.game;
    h.start_room(deadly.room, true);
    const MoveState good = h.state();
    h.swipe_key(deadly.direction);
    h.step(3);
    ASSERT_TRUE(h.animating());
    ASSERT_TRUE(g.session().puzzle().dead);
    ASSERT_TRUE(h.wait_idle());
    EXPECT_EQ(g.place().modal, Modal::Dead);
    h.screenshot("rules_dead_modal_chamber");
    h.key(vp::Key::Z);
    EXPECT_EQ(g.place().modal, Modal::Dead);
    h.act("undo");
    EXPECT_TRUE(g.place().modal == Modal::None);
    EXPECT_FALSE(g.session().puzzle().dead);
    EXPECT_EQ(h.state(), good);
    h.step(20);
    h.screenshot("rules_dead_modal_undone");
}

TEST(AdventureRunRules, UndoAfterASpikeDeath) {
    const Deadly deadly = deadly_start(false);
    {
        AdventureHarness h("rules_spike_normal");
        AdventureGame& g = *h.game;
        h.start_room(deadly.room);
        const MoveState start = h.state();
        play(h, deadly.direction);
        ASSERT_EQ(g.place().modal, Modal::Dead);
        h.act("undo");
        EXPECT_TRUE(g.place().modal == Modal::None);
        EXPECT_EQ(h.state(), start);
        EXPECT_EQ(g.session().attempt_spent(), 1);
    }
    {
        // Under tide rules the death ends the run: undo does nothing.
        AdventureHarness h("rules_spike_tide", HarnessOptions().saving([&](AdventureSave& s) {
            s.best[attempt_room_key(false, deadly.room)] = 9;
        }));
        AdventureGame& g = *h.game;
        h.start_room(deadly.room, false, true);
        play(h, deadly.direction);
        ASSERT_EQ(g.place().modal, Modal::Dead);
        EXPECT_FALSE(g.session().active_attempt()) << "the failure was charged";
        EXPECT_TRUE(g.session().attempt_charged());
        h.act("undo");
        EXPECT_EQ(g.place().modal, Modal::Dead);
        EXPECT_TRUE(g.session().puzzle().dead);
    }
}

TEST(AdventureRunRules, UndoStackHolds512) {
    // Under less motion each move plays out in a few frames.
    AdventureHarness h("rules_undo_512", HarnessOptions().settings([](AdventureSettings& s) {
        s.reduced_motion = true;
    }));
    AdventureGame& g = *h.game;
    h.start_room(0);
    std::vector<MoveState> positions;
    for (int i = 0; i < 513; ++i) {
        std::optional<IntVec> d = safe_move(g.session().puzzle());
        ASSERT_TRUE(d) << i;
        h.move(*d);
        ASSERT_TRUE(h.wait_idle());
        positions.push_back(h.state());
    }
    EXPECT_EQ(g.session().undo_stack().size(), 512u);
    EXPECT_EQ(g.session().attempt_spent(), 513);
    for (int i = 0; i < 512; ++i) h.act("undo");
    EXPECT_TRUE(g.session().undo_stack().empty());
    MoveState after_first = positions.front();
    EXPECT_EQ(h.state().anchor, after_first.anchor);
    EXPECT_EQ(h.state().section, after_first.section);
    EXPECT_EQ(g.session().puzzle().moves, 1);
}

TEST(AdventureRunRules, UndoRefusedAfterAWinAndHeartsStayFull) {
    AdventureHarness h("rules_after_win");
    AdventureGame& g = *h.game;
    h.start_room(0);
    SolveResult route = g.session().puzzle().solve();
    ASSERT_TRUE(route.solved);
    for (IntVec d : route.path) play(h, d);
    ASSERT_TRUE(g.session().puzzle().complete);
    EXPECT_EQ(g.place().modal, Modal::Win);
    const size_t entries = g.session().undo_stack().size();
    h.act("undo");
    EXPECT_TRUE(g.session().puzzle().complete);
    EXPECT_EQ(g.session().undo_stack().size(), entries);
    // Hearts on or off, none is ever taken, and a replaced run costs nothing.
    EXPECT_EQ(g.progression().lives(), 5);
    h.start_room(1);
    EXPECT_EQ(g.progression().lives(), 5);
}

// The hearts are looked at once a second; the save is written only when a heart came back.
TEST(AdventureRunRules, RefreshLivesSavesOnlyWhenHeartsChange) {
    const int64_t start = int64_t(HARNESS_START_UNIX);
    {
        AdventureHarness h("rules_refresh_lives");
        const int before = h.saves();
        h.step_seconds(2.0);
        EXPECT_EQ(h.saves(), before) << "full hearts";
    }
    AdventureHarness h("rules_refresh_lives", HarnessOptions().saving([&](AdventureSave& s) {
        s.journey.lives = 3;
        s.journey.life_at = start;
    }));
    AdventureGame& g = *h.game;
    ASSERT_EQ(g.progression().lives(), 3);
    const int before = h.saves();
    h.step_seconds(2.0);
    EXPECT_EQ(h.saves(), before) << "no heart refilled yet";
    h.clock->advance(2 * AdventureProgress::LIFE_SECONDS + 1);
    h.step_seconds(1.0);
    EXPECT_EQ(g.progression().lives(), 5);
    EXPECT_EQ(h.saves(), before + 1);
}

}  // namespace
}  // namespace vellomar::testing
