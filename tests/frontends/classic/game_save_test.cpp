// The classic game with its save file: which events write, a clear on disk before its
// animation, "Continue" resuming a stored attempt, start-up recovery and faults under play.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "classic_harness.h"
#include "frontends/classic/classic_save_file.h"

namespace classic_test {
namespace {

namespace fs = std::filesystem;
using vellomar::ClassicSaveFile;
using vellomar::PuzzleSnapshot;
using vellomar::SwipeResult;
using vellomar::VellomarPuzzle;
using vp::ConfigFile;
using vp::FaultyFileSystem;
using vp::FileStep;

ConfigFile saved(const ClassicHarness& h) {
    ConfigFile c;
    EXPECT_TRUE(c.parse(h.save_text()).ok());
    return c;
}

int saves_in(const FaultyFileSystem& fs) {
    return int(std::count(fs.log().begin(), fs.log().end(), FileStep::OPEN));
}

// The first direction that moves the hero from the engine's state without winning or dying.
IntVec safe_move_from(const VellomarPuzzle& engine) {
    for (IntVec d : vellomar::DIRECTIONS) {
        VellomarPuzzle p = engine;
        const SwipeResult r = p.swipe(d);
        if (r.changed && !r.dead && !r.complete) return d;
    }
    ADD_FAILURE() << "no safe move on level " << engine.level_index;
    return vellomar::RIGHT;
}

IntVec safe_move(int level) {
    return safe_move_from(VellomarPuzzle(level));
}

TEST(ClassicSaveEvents, EachEventWritesAndARefusedSwipeWritesNothing) {
    auto faulty = std::make_shared<FaultyFileSystem>();
    ClassicHarness h(1280, 720, faulty);
    const LevelDefinition room = open_room({1, 5});
    h.use_room(room);
    h.start();
    EXPECT_FALSE(fs::exists(h.user_dir.path() / "vellomar.cfg")) << "nothing written at start";

    ASSERT_TRUE(h.press("play"));
    EXPECT_EQ(saves_in(*faulty), 1) << "the level start";
    ConfigFile c = saved(h);
    EXPECT_EQ(c.get_value("session", "active_attempt").dictionary().get("moves", {}), 0);

    // Against the wall on the left: the engine refuses, nothing is written.
    VellomarPuzzle probe;
    ASSERT_TRUE(probe.load_definition(room));
    ASSERT_FALSE(probe.swipe(vellomar::LEFT).changed);
    h.swipe_touch(vellomar::LEFT);
    h.settle();
    EXPECT_EQ(saves_in(*faulty), 1);

    // A move that neither wins nor dies stores the new attempt before it animates.
    h.swipe_touch(vellomar::DOWN);
    EXPECT_NE(h.game->motion().phase(), vc::MotionPhase::IDLE);
    EXPECT_EQ(saves_in(*faulty), 2);
    EXPECT_EQ(saved(h).get_value("session", "active_attempt").dictionary().get("moves", {}), 1);
    h.settle();

    // Pause and close requests save again.
    static_cast<vp::Node*>(h.game)->notification(vp::Notification::APP_PAUSED);
    EXPECT_EQ(saves_in(*faulty), 3);
    static_cast<vp::Node*>(h.game)->notification(vp::Notification::CLOSE_REQUEST);
    EXPECT_EQ(saves_in(*faulty), 4);
}

TEST(ClassicSaveEvents, DeathDropsTheAttemptBeforeItsAnimation) {
    auto faulty = std::make_shared<FaultyFileSystem>();
    ClassicHarness h(1280, 720, faulty);
    LevelDefinition room = open_room({3, 5});
    room.sections[0].map[5][10] = '<';
    h.use_room(room);
    h.start();
    ASSERT_TRUE(h.press("play"));
    EXPECT_FALSE(saved(h).get_value("session", "active_attempt").dictionary().empty());
    h.swipe_touch(vellomar::RIGHT);
    ASSERT_TRUE(h.rules().dead);
    EXPECT_NE(h.game->motion().phase(), vc::MotionPhase::IDLE);
    EXPECT_EQ(saves_in(*faulty), 2);
    EXPECT_TRUE(saved(h).get_value("session", "active_attempt").dictionary().empty());
    EXPECT_FALSE(h.game->save().attempt().has_value());
    h.settle();
    EXPECT_EQ(h.modal(), vc::Modal::Dead);
    EXPECT_NE(h.button("retry"), nullptr);
}

// The clear of a winning swipe is on disk right after the swipe: a new game started on those
// bytes shows the level cleared.
TEST(ClassicSaveEvents, WinningSwipeIsOnDiskBeforeItsAnimation) {
    std::string bytes;
    {
        ClassicHarness h;
        h.use_room(open_room({3, 5}));
        h.start();
        ASSERT_TRUE(h.press("play"));
        h.swipe_touch(vellomar::RIGHT);
        ASSERT_TRUE(h.rules().complete);
        EXPECT_NE(h.game->motion().phase(), vc::MotionPhase::COMPLETE) << "still travelling";
        bytes = h.save_text();
    }
    ClassicHarness next;
    write_file(next.user_dir.path() / "vellomar.cfg", bytes);
    next.start();
    EXPECT_TRUE(next.game->progress().cleared(0, false));
    EXPECT_GT(next.game->progress().best_moves(0, false), 0);
    EXPECT_GT(next.game->progress().stars(), 0);
    EXPECT_FALSE(next.game->save().attempt().has_value());
    ASSERT_NE(next.button("play"), nullptr);
    EXPECT_EQ(next.button("play")->text(), "Continue");
}

// A stored attempt survives a restart: "Continue" brings it back under the pause modal.
TEST(ClassicSaveResume, ContinueResumesTheStoredAttemptPaused) {
    const IntVec move = safe_move(0);
    std::string bytes;
    PuzzleSnapshot stored;
    {
        ClassicHarness h;
        h.start();
        EXPECT_EQ(h.button("play")->text(), "Play");
        ASSERT_TRUE(h.press("play"));
        h.swipe_touch(move);
        h.settle();
        stored = h.rules().snapshot();
        EXPECT_EQ(stored.moves, 1);
        bytes = h.save_text();
    }
    ClassicHarness h;
    write_file(h.user_dir.path() / "vellomar.cfg", bytes);
    h.start();
    EXPECT_EQ(h.screen(), vc::Screen::Home);
    EXPECT_EQ(h.rules().moves, 0) << "the engine waits on the selected level";
    ASSERT_EQ(h.button("play")->text(), "Continue");
    ASSERT_TRUE(h.press("play"));
    EXPECT_EQ(h.screen(), vc::Screen::Play);
    EXPECT_EQ(h.modal(), vc::Modal::Pause);
    EXPECT_EQ(h.rules().snapshot(), stored);
    EXPECT_EQ(h.game->aids().attempt().shape_shift_used.size(), size_t(h.rules().section_count()));
    h.step();
    // Read from the file, the room is saved there, though nothing was written in this run.
    EXPECT_TRUE(h.shows("Your room is saved."));
    h.screenshot("resumed_paused");
    ASSERT_TRUE(h.press("resume"));
    EXPECT_TRUE(h.modal() == vc::Modal::None);
    // Resuming writes nothing; the next move saves the attempt at two moves.
    EXPECT_EQ(h.save_text(), bytes);
    h.swipe_touch(safe_move_from(h.rules()));
    h.settle();
    EXPECT_EQ(h.rules().moves, 2);
    EXPECT_EQ(saved(h).get_value("session", "active_attempt").dictionary().get("moves", {}), 2);
}

// A resumed room counts as saved until a save fails; then the pause copy says so.
TEST(ClassicSaveResume, ResumedRoomIsSavedUntilASaveFails) {
    std::string bytes;
    {
        ClassicHarness h;
        h.start();
        ASSERT_TRUE(h.press("play"));
        h.swipe_touch(safe_move(0));
        h.settle();
        bytes = h.save_text();
    }
    auto faulty = std::make_shared<FaultyFileSystem>();
    ClassicHarness h(1280, 720, faulty);
    write_file(h.user_dir.path() / "vellomar.cfg", bytes);
    h.start();
    ASSERT_TRUE(h.press("play"));
    ASSERT_EQ(h.modal(), vc::Modal::Pause);
    EXPECT_TRUE(h.shows("Your room is saved."));
    ASSERT_TRUE(h.press("resume"));
    // The next move's save cannot open its file.
    faulty->fail_step(FileStep::OPEN);
    h.swipe_touch(safe_move_from(h.rules()));
    h.settle();
    ASSERT_EQ(faulty->failures(), 1);
    ASSERT_TRUE(h.press("pause"));
    h.settle();
    ASSERT_EQ(h.modal(), vc::Modal::Pause);
    EXPECT_TRUE(h.shows("This room could not be saved."));
}

// A stored attempt that no longer fits its level is dropped, and "play" starts afresh.
TEST(ClassicSaveResume, AttemptThatNoLongerFitsStartsTheLevelAfresh) {
    ClassicSaveFile f;
    f.normal_cleared[0] = true;
    PuzzleSnapshot s = VellomarPuzzle(1).snapshot();
    // Far outside the room, as a later change of the level could leave it.
    s.anchor = IntVec{-400, -400};
    f.active_attempt = s;
    f.selected_level = 1;
    ConfigFile c = f.to_config();
    ClassicHarness h;
    write_file(h.user_dir.path() / "vellomar.cfg", c.to_text());
    h.start();
    ASSERT_TRUE(h.press("play"));
    EXPECT_EQ(h.screen(), vc::Screen::Play);
    EXPECT_TRUE(h.modal() == vc::Modal::None);
    EXPECT_EQ(h.selection().level, 1);
    EXPECT_EQ(h.rules().moves, 0);
    EXPECT_EQ(h.game->save().attempt()->anchor, h.rules().anchor) << "the fresh capture";
}

TEST(ClassicSaveStartup, LoadRulesAtStartUp) {
    {
        // Hard with nothing cleared in Normal has no open level: the mode loads as Normal.
        ClassicSaveFile f;
        f.hard_mode = true;
        ClassicHarness h;
        write_file(h.user_dir.path() / "vellomar.cfg", f.to_config().to_text());
        h.start();
        EXPECT_FALSE(h.selection().hard_mode);
        EXPECT_FALSE(h.rules().hard_mode);
        EXPECT_EQ(h.selection().level, 0);
    }
    {
        // Settings and the session come back; the engine loads the selected level.
        ClassicSaveFile f;
        for (int i = 0; i < 30; ++i) f.normal_cleared[size_t(i)] = true;
        f.hard_mode = true;
        f.selected_level = 14;
        f.sound = false;
        f.reduced_motion = true;
        f.star_balance = 42;
        ClassicHarness h;
        write_file(h.user_dir.path() / "vellomar.cfg", f.to_config().to_text());
        h.start();
        EXPECT_TRUE(h.selection().hard_mode);
        EXPECT_EQ(h.selection().level, 14);
        EXPECT_EQ(h.selection().chapter, 2);
        EXPECT_EQ(h.rules().level_index, 14);
        EXPECT_TRUE(h.rules().hard_mode);
        h.open("settings");
        EXPECT_FALSE(h.toggle_on("sound"));
        EXPECT_TRUE(h.toggle_on("motion"));
        h.open("home");
        EXPECT_EQ(h.progress().stars(), 42);
        EXPECT_TRUE(h.game->save().writes_allowed());
    }
    {
        // An unreadable file is kept aside and the run saves again.
        ClassicHarness h;
        write_file(h.user_dir.path() / "vellomar.cfg", "[progress\n");
        h.start();
        EXPECT_TRUE(h.game->save().writes_allowed());
        EXPECT_EQ(read_file(h.user_dir.path() / "vellomar.cfg.unreadable"), "[progress\n");
        ASSERT_TRUE(h.press("play"));
        EXPECT_EQ(ClassicSaveFile::config_version(saved(h)), 7);
    }
    {
        // A newer build's file: saving is off and the file stays as it was.
        ClassicHarness h;
        const std::string newer = "[save]\nversion=8\n";
        write_file(h.user_dir.path() / "vellomar.cfg", newer);
        h.start();
        EXPECT_FALSE(h.game->save().writes_allowed());
        ASSERT_TRUE(h.press("play"));
        static_cast<vp::Node*>(h.game)->notification(vp::Notification::APP_PAUSED);
        EXPECT_EQ(h.save_text(), newer);
    }
    {
        // A version 5 file is migrated and written at once, its original kept.
        ConfigFile v5;
        v5.set_value("save", "version", 5);
        v5.set_value("progress", "normal_best_moves", vp::Array{3, 4});
        ClassicHarness h;
        write_file(h.user_dir.path() / "vellomar.cfg", v5.to_text());
        h.start();
        EXPECT_EQ(h.progress().stars(), 6);
        EXPECT_EQ(ClassicSaveFile::config_version(saved(h)), 7);
        EXPECT_EQ(read_file(h.user_dir.path() / "vellomar.cfg.v5"), v5.to_text());
    }
}

// A crash while a move's save renames its ".tmp", then a restart: the previous save is there.
TEST(ClassicSaveFaults, CrashDuringAMoveSaveKeepsThePreviousSave) {
    auto faulty = std::make_shared<FaultyFileSystem>();
    std::string bytes;
    {
        ClassicHarness h(1280, 720, faulty);
        h.start();
        ASSERT_TRUE(h.press("play"));
        faulty->clear_log();
        faulty->fail_operation(5, /*crash=*/true);  // open, write, flush, close, rename
        h.swipe_touch(safe_move(0));
        h.settle();
        EXPECT_GE(faulty->failures(), 1);
        faulty->clear_faults();
        bytes = h.save_text();
    }
    ConfigFile c;
    ASSERT_TRUE(c.parse(bytes).ok());
    EXPECT_EQ(c.get_value("session", "active_attempt").dictionary().get("moves", {}), 0);
}

}  // namespace
}  // namespace classic_test
