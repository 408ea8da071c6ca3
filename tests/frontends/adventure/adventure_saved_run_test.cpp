// The saved run and the save file through the real front-end across real restarts: storing,
// resuming and refusing runs, start requests, the screen history, the start-up, pause and report
// saves, the journal over restarts, and saving under failing file steps.
#include <gtest/gtest.h>

#include "adventure_harness.h"
#include "campaign/adventure_legacy_campaign.h"
#include "frontends/adventure/adventure_save.h"
#include "platform/config_file.h"

namespace vellomar::testing {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Variant;

// Looks for a swipe that moves the piece without killing it or finishing the room, so the run
// stays active and gains an undo entry. The result is empty when no direction qualifies, so a
// caller that dereferences it at once needs a position where such a move exists.
std::optional<IntVec> safe_move(const VellomarPuzzle& p) {
    return find_direction(p,
                          [](const SwipeResult& r) { return r.changed && !r.dead && !r.complete; });
}

// Swipes and then waits until the front-end is idle, so the next line sees a settled state. A
// failed ASSERT in here returns from this helper alone; the calling test carries on.
void play(AdventureHarness& h, IntVec d) {
    h.swipe_key(d);
    ASSERT_TRUE(h.wait_idle());
}

// A second start of the game on the same folder.
HarnessOptions restart(HarnessOptions o = {}) {
    // Without this flag a harness starts on an emptied folder, and there would be nothing for the
    // second start to resume.
    o.keep_folder = true;
    return o;
}

// Writes a save into the harness's folder as text, for the next start to read.
void write_save(const std::string& name, const AdventureSave& save) {
    // The folder is emptied first, so neither a save nor a ".tmp" from an earlier test run or case
    // can be read in place of this one. The harness that follows has to be opened with restart(),
    // or the written file is lost.
    std::filesystem::path folder = test_output_dir() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    vp::UserFiles files(folder);
    ASSERT_TRUE(files.write_text(ADVENTURE_SAVE_FILE, adventure_save_text(save)));
}

AdventureAttempt run_in(int room, bool classic = false, bool mastery = false) {
    return stored_run(room, classic, mastery);
}

// Everything but the run is a new player's, with no room cleared. A test that needs the run's room
// to be available adds the best count or the opened entry itself.
AdventureSave save_with(AdventureAttempt run) {
    AdventureSave save = new_player_save(int64_t(HARNESS_START_UNIX));
    save.active_attempt = std::move(run);
    return save;
}

// Closes the game while a move is still being drawn and checks that the next start has the move in
// full. The save must therefore be written when the move is made, not when its animation ends.
TEST(AdventureSavedRun, ClosedMidAnimationResumesAfterTheMove) {
    MoveState after;
    {
        // The inner scope destroys this harness before the second one opens the same folder, which
        // stands in for closing the game.
        AdventureHarness h("run_resume_mid_move");
        h.start_room(0);
        std::optional<IntVec> d = safe_move(h.game->session().puzzle());
        ASSERT_TRUE(d);
        h.swipe_key(*d);
        // Two steps are enough to begin the animation but not to end it. The assertion below keeps
        // the test honest if the animation is ever made shorter.
        h.step(2);
        ASSERT_TRUE(h.animating());
        // The engine already holds the position after the move while the screen is still moving
        // towards it, so this is the state the resumed run must match.
        after = h.state();
    }
    AdventureHarness h("run_resume_mid_move", restart());
    AdventureGame& g = *h.game;
    ASSERT_TRUE(g.session().active_attempt());
    // Loading a save with a run does not enter the room; the run waits on Home until the player
    // taps Continue.
    EXPECT_EQ(g.place().screen, Screen::Home);
    ASSERT_TRUE(h.tap("continue"));
    EXPECT_EQ(g.place().screen, Screen::Play);
    EXPECT_EQ(g.session().room_index(), 0);
    EXPECT_EQ(h.state(), after);
    EXPECT_EQ(g.session().undo_stack().size(), 1u);
    EXPECT_EQ(g.session().attempt_spent(), 1);
    h.step(20);
    h.screenshot("run_resumed_after_restart");
}

// A death is stored as the position before it, so closing the game on the death screen and
// resuming puts the player one move back, with the fatal move still paid for.
TEST(AdventureSavedRun, SpikeDeathIsStoredAsItsUndo) {
    // A room with a few safe moves and then a fatal one, so the stored undo list keeps some.
    int room = -1;
    std::vector<IntVec> opening;
    IntVec fatal;
    VellomarPuzzle p;
    // Depth-first search over safe moves. It returns true with the path in opening and the killing
    // swipe in fatal; on false it has popped every move it pushed, so opening is empty again for
    // the next room. It is a std::function because the lambda has to call itself.
    std::function<bool(int)> search = [&](int depth) {
        // A fatal swipe as the very first move is not accepted, since the stored undo list would
        // then have nothing left to check. The test needs at least one safe move before the death.
        if (!opening.empty()) {
            if (auto d =
                    find_direction(p, [](const SwipeResult& r) { return r.changed && r.dead; })) {
                fatal = *d;
                return true;
            }
        }
        // The depth test comes after the search for a fatal swipe, so the position reached by the
        // last allowed move is examined too. With search(3) the death is the second, third or
        // fourth move.
        if (depth == 0) return false;
        for (IntVec d : DIRECTIONS) {
            SwipeResult r = predict(p, d);
            if (!r.changed || r.dead || r.complete) continue;
            // Taken before the swipe, so the engine can be put back by hand when this branch finds
            // nothing.
            const MoveState back{p.section, p.anchor, p.form, p.moves, p.switch_mask, {}};
            p.swipe(d);
            opening.push_back(d);
            if (search(depth - 1)) return true;
            opening.pop_back();
            p.section = back.section;
            // The viewed section is set apart from the section field, so both have to go back, or
            // the next prediction could start from a mixed position.
            p.set_view_section(back.section);
            p.anchor = back.anchor;
            p.form = back.form;
            p.moves = back.moves;
            p.switch_mask = back.switch_mask;
        }
        return false;
    };
    // Stops at the first room that has a suitable path. The engine is reloaded for each room, so
    // nothing carries over from the one before, and a room that fails to load is skipped.
    for (int i = 0; i < int(AdventureCampaign::ROOMS.size()) && room < 0; ++i) {
        if (!p.load_definition(AdventureCampaign::ROOMS[size_t(i)], i)) continue;
        if (search(3)) room = i;
    }
    ASSERT_GE(room, 0);
    MoveState before_fatal;
    {
        // Opened by an earlier session, so that the run can resume.
        AdventureHarness h("run_spike_death", HarnessOptions().saving([&](AdventureSave& s) {
            s.journey.opened[AdventureCampaign::ROOMS[size_t(room)].id] = true;
        }));
        h.start_room(room);
        for (IntVec d : opening) play(h, d);
        before_fatal = h.state();
        play(h, fatal);
        ASSERT_EQ(h.game->place().modal, Modal::Dead);
        ASSERT_TRUE(h.game->session().active_attempt())
            << "outside tide rules a death keeps the run";
    }
    AdventureHarness h("run_spike_death", restart());
    AdventureGame& g = *h.game;
    // With an opening of two moves, the death comes as the third. The resumed run then stands
    // after move two, with two undo entries and a spent count of three.
    h.act("continue");
    EXPECT_EQ(h.state(), before_fatal);
    EXPECT_FALSE(g.session().puzzle().dead);
    EXPECT_EQ(g.session().undo_stack().size(), opening.size()) << "one entry shorter";
    EXPECT_EQ(g.session().attempt_spent(), int64_t(opening.size()) + 1)
        << "the fatal move still counts";
    EXPECT_TRUE(g.place().modal == Modal::None);
}

// A run stored with its spent count already at the cap must end as soon as it is resumed, with no
// further move from the player.
TEST(AdventureSavedRun, MasteryRunAtItsCapFloodsOnResume) {
    const std::string name = "run_flood_on_resume";
    AdventureAttempt run = run_in(10, false, true);
    run.spent = AdventureProgress::move_cap(10);
    AdventureSave save = save_with(run);
    // A Mastery run can resume only in a room that has been cleared. This best count supplies
    // that, so the test reaches the flood rather than the refusal of an unavailable room.
    save.best[attempt_room_key(false, 10)] = 20;
    write_save(name, save);
    AdventureHarness h(name, restart());
    AdventureGame& g = *h.game;
    ASSERT_TRUE(g.session().active_attempt());
    h.act("continue");
    EXPECT_EQ(g.session().room_index(), 10);
    EXPECT_TRUE(g.session().mastery());
    EXPECT_TRUE(g.session().puzzle().dead);
    EXPECT_TRUE(g.session().current_flooded());
    EXPECT_FALSE(g.session().active_attempt()) << "the flood ends the run";
    // The session is over at once, but the Dead panel is checked after the front-end has settled.
    ASSERT_TRUE(h.wait_idle());
    EXPECT_EQ(g.place().modal, Modal::Dead);
    vp::UserFiles folder = g.saving().folder();
    platform::ConfigFile file;
    ASSERT_TRUE(file.load(folder, ADVENTURE_SAVE_FILE).ok());
    // An ended run is stored as an empty dictionary under the same key, so the file on disk has
    // nothing to resume either.
    EXPECT_EQ(file.get_value("session", "active"), Variant(Dictionary{}));
}

// Each case stores one run, presses Continue and checks what became of it: resumed as it was,
// resumed after clean-up, begun again from the start, or replaced by another room.
TEST(AdventureSavedRun, ResumeRestoresWhatItCan) {
    VellomarPuzzle classic_engine;
    // The real start position of chamber 4 is needed, because a stored position that does not fit
    // the room would be refused and the case would test something else.
    classic_engine.load_level(4);
    const MoveState classic_start{
        classic_engine.section, classic_engine.anchor, classic_engine.form, 0, 0, {}};
    // One stored run with the best counts it needs. The check runs right after Continue, on the
    // resumed game.
    struct Case {
        const char* name;
        AdventureAttempt run;
        BestMoves best;
        std::function<void(AdventureGame&)> check;
    };
    std::vector<Case> cases;
    {
        // A classic run has no spent count: it becomes the engine's.
        AdventureAttempt run = run_in(4, true);
        MoveState moved = classic_start;
        moved.moves = 7;
        run.state = moved.to_variant();
        // The best count for classic:003 makes chamber 4 available, as the chamber before it is
        // cleared. The spent count then comes from the engine's 7 moves.
        cases.push_back({"classic run", run, {{"classic:003", 9}}, [](AdventureGame& g) {
                             EXPECT_TRUE(g.session().classic());
                             EXPECT_EQ(g.session().puzzle().moves, 7);
                             EXPECT_EQ(g.session().attempt_spent(), 7);
                         }});
    }
    {
        // Revision 1: the earlier layout with its own target, until the run ends.
        AdventureAttempt run = run_in(3);
        // A stored run without a revision number is read as revision 1.
        run.layout_revision.reset();
        run.spent = 2;
        cases.push_back(
            {"revision 1 run", run, {}, [](AdventureGame& g) {
                 // The earlier layout, kept in the stored run, until it ends.
                 auto walls_of = [](const RoomDefinition& row) {
                     VellomarPuzzle p;
                     EXPECT_TRUE(p.load_definition(row, 3));
                     return p.section_walls(0);
                 };
                 EXPECT_EQ(g.room_engine().section_walls(0), walls_of(LegacyCampaign::ROOMS[3]));
                 ASSERT_TRUE(g.progress().active_attempt);
                 EXPECT_EQ(g.progress().active_attempt->layout_revision, 1);
                 EXPECT_EQ(g.progress().active_attempt->spent, 2);
                 // Restarting ends the old run, so the new one takes the current layout and is
                 // stored as revision 2.
                 g.perform("restart_room");
                 EXPECT_EQ(g.room_engine().section_walls(0), walls_of(AdventureCampaign::ROOMS[3]));
                 ASSERT_TRUE(g.progress().active_attempt);
                 EXPECT_EQ(g.progress().active_attempt->layout_revision, 2);
             }});
    }
    {
        // 600 undo entries, with a few bad ones among them: the first 512 good ones, in order.
        AdventureAttempt run = run_in(0);
        VellomarPuzzle engine;
        engine.load_definition(AdventureCampaign::ROOMS[0], 0);
        Array undo;
        for (int i = 0; i < 600; ++i) {
            MoveState entry{engine.section, engine.anchor, engine.form, i, 0, {}};
            undo.push_back(entry.to_variant());
            // Bad entries follow i = 50, 150 and so on up to 550, six in all, which makes 606
            // stored items. They must not use up places in the limit of 512: if they did, the last
            // entry kept would have 506 moves instead of 511.
            if (i % 100 == 50) undo.push_back(Variant("not a position"));
        }
        run.undo = undo;
        run.state = MoveState{engine.section, engine.anchor, engine.form, 3, 0, {}}.to_variant();
        // Above the ceiling on purpose. The run itself is still good, so the count is lowered to
        // MAX_STORED_MOVES and the position is kept.
        run.spent = 200000;
        cases.push_back({"600 undo entries", run, {}, [](AdventureGame& g) {
                             ASSERT_EQ(g.session().undo_stack().size(), 512u);
                             EXPECT_EQ(g.session().undo_stack().front().moves, 0);
                             EXPECT_EQ(g.session().undo_stack().back().moves, 511);
                             EXPECT_EQ(g.session().attempt_spent(), MAX_STORED_MOVES) << "clamped";
                         }});
    }
    {
        // A position that names section 1 of a one-section room: from the start, keeping the
        // spent count and the shift flag, without undo entries.
        AdventureAttempt run = run_in(0);
        VellomarPuzzle engine;
        engine.load_definition(AdventureCampaign::ROOMS[0], 0);
        // Guards the premise of this case. If room 0 had a second section, the position below
        // would be valid and would resume.
        ASSERT_EQ(engine.section_count(), 1);
        // The last field lists the sections whose shift is used. Index 1 is out of range here, as
        // the one section is index 0.
        MoveState odd{engine.section, engine.anchor, engine.form, 2, 0, {1}};
        run.state = odd.to_variant();
        run.undo =
            Array{MoveState{engine.section, engine.anchor, engine.form, 1, 0, {}}.to_variant()};
        run.spent = 4;
        run.shift_spent = true;
        cases.push_back({"refused position", run, {}, [](AdventureGame& g) {
                             EXPECT_EQ(g.session().puzzle().moves, 0);
                             EXPECT_TRUE(g.session().undo_stack().empty());
                             EXPECT_TRUE(g.session().shift_used().empty());
                             EXPECT_EQ(g.session().attempt_spent(), 4);
                             EXPECT_TRUE(g.session().attempt_shift_spent());
                         }});
    }
    {
        // Stored positions out of the engine's range are refused, not narrowed.
        AdventureAttempt run = run_in(0);
        Dictionary huge = MoveState{}.to_variant().dictionary();
        // The low 32 bits of 2^32 are all zero, so cut down to an int it would pass for section 0.
        // The cast comes before the shift because shifting a 32-bit int by 32 is undefined.
        huge.set("section", int64_t(1) << 32);
        run.state = huge;
        cases.push_back({"section of 2^32", run, {}, [](AdventureGame& g) {
                             EXPECT_EQ(g.session().puzzle().moves, 0);
                             EXPECT_EQ(g.session().puzzle().section, 0);
                         }});
    }
    {
        // A move count past the ceiling would overflow the engine's counter later: refused.
        AdventureAttempt run = run_in(0);
        VellomarPuzzle engine;
        engine.load_definition(AdventureCampaign::ROOMS[0], 0);
        run.state = MoveState{engine.section, engine.anchor, engine.form, 0, 0, {}}.to_variant();
        // The position is valid in all other respects, so the move count alone causes the refusal.
        // One above the ceiling is the smallest value that must fail.
        run.state.dictionary().set("moves", MAX_STORED_MOVES + 1);
        cases.push_back({"moves past the ceiling", run, {}, [](AdventureGame& g) {
                             EXPECT_EQ(g.session().puzzle().moves, 0);
                             EXPECT_EQ(g.session().attempt_spent(), 0);
                         }});
    }
    {
        // A classic run for chamber 5 while neither 4 nor 5 is cleared: dropped; the first open
        // chamber starts in classic normal mode.
        AdventureAttempt run = run_in(5, true);
        cases.push_back({"chamber not available", run, {}, [](AdventureGame& g) {
                             EXPECT_TRUE(g.session().classic());
                             EXPECT_FALSE(g.session().mastery());
                             EXPECT_EQ(g.session().room_index(), 0);
                             EXPECT_EQ(g.session().puzzle().moves, 0);
                         }});
    }
    {
        // A Mastery run of a room never cleared cannot resume; Mastery goes off.
        AdventureAttempt run = run_in(7, false, true);
        cases.push_back({"Mastery room not available", run, {}, [](AdventureGame& g) {
                             EXPECT_FALSE(g.session().classic());
                             EXPECT_FALSE(g.session().mastery());
                             EXPECT_EQ(g.session().room_index(), 0);
                         }});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "run_resume_cases";
        AdventureSave save = save_with(c.run);
        save.best = c.best;
        // Normal-mode rooms are open for good, as the older save that carried a run opened its
        // room; availability itself is the room model's to test.
        if (!c.run.classic && !c.run.mastery) {
            save.journey.opened[AdventureCampaign::ROOMS[size_t(c.run.room)].id] = true;
        }
        write_save(name, save);
        AdventureHarness h(name, restart());
        AdventureGame& g = *h.game;
        // The run is loaded even in the cases that cannot resume it. Whether it can be used is
        // decided when Continue is pressed.
        ASSERT_TRUE(g.session().active_attempt());
        h.act("continue");
        EXPECT_EQ(g.place().screen, Screen::Play);
        c.check(g);
        // The resumed run is stored again, normalised.
        if (g.session().active_attempt()) {
            vp::UserFiles folder = g.saving().folder();
            platform::ConfigFile file;
            ASSERT_TRUE(file.load(folder, ADVENTURE_SAVE_FILE).ok());
            EXPECT_EQ(attempt_from_variant(file.get_value("session", "active")),
                      g.session().active_attempt());
        }
    }
}

// A room of the adventure asked for as a player asks: the map, the mode wanted, the room
// selected, then the map's Play.
void request_room(AdventureHarness& h, int index, bool mastery = false) {
    h.act("adventure_map");
    h.step();
    ASSERT_EQ(h.screen(), Screen::Map);
    // The action toggles, so it is sent only when the map is in the other mode. Sending it each
    // time would switch a correct mode off.
    if (h.place().mastery != mastery) h.act("mode");
    h.act("room:" + std::to_string(index));
    h.act("play_selected");
}

// Walks through the ways a start request can meet a run in progress: another mode replaces it, the
// same room and mode resumes it, retry and restart begin afresh, and a refused room leaves it
// alone.
TEST(AdventureSavedRun, StartRequests) {
    AdventureHarness h("run_start_requests", HarnessOptions().saving([](AdventureSave& s) {
        // The stored best counts as a clear, which Mastery needs before it lets room 10 start.
        s.best[attempt_room_key(false, 10)] = 30;
    }));
    AdventureGame& g = *h.game;
    h.start_room(10, false, true);
    play(h, *safe_move(g.session().puzzle()));
    ASSERT_TRUE(g.session().active_attempt());
    // The same room in normal mode is another run: no resume, and the Mastery run ends.
    request_room(h, 10);
    EXPECT_EQ(h.screen(), Screen::Play);
    EXPECT_FALSE(h.place().mastery);
    EXPECT_EQ(g.session().puzzle().moves, 0);
    ASSERT_TRUE(g.session().active_attempt());
    EXPECT_FALSE(g.session().active_attempt()->mastery);
    // Asking again for the same room in the same mode resumes it.
    play(h, *safe_move(g.session().puzzle()));
    const MoveState moved = h.state();
    request_room(h, 10);
    EXPECT_EQ(h.screen(), Screen::Play);
    EXPECT_EQ(h.state(), moved);
    // Retry and restart never resume.
    for (const char* action : {"retry", "restart_room"}) {
        // A move is made before each action, so that a count of zero afterwards proves a reset and
        // not a run that never moved.
        play(h, *safe_move(g.session().puzzle()));
        h.act(action);
        EXPECT_EQ(g.session().puzzle().moves, 0) << action;
        EXPECT_EQ(g.session().attempt_spent(), 0) << action;
    }
    // Refused requests do nothing.
    const int starts = g.saving().journal().count("room_start:" + h.room_key(10));
    for (int refused : {200, -1, 150 /* not open yet */}) {
        SCOPED_TRACE(refused);
        request_room(h, refused);
        EXPECT_EQ(h.place().room, 10);
        EXPECT_EQ(g.saving().journal().count("room_start:" + h.room_key(10)), starts);
    }
    EXPECT_EQ(g.progress().journey.lives, 5) << "no heart went on a refused or replaced run";
}

TEST(AdventureSavedRun, ScreenHistory) {
    AdventureHarness h("run_history");
    AdventureGame& g = *h.game;
    h.start_room(0);
    h.act("pause");
    ASSERT_EQ(g.place().modal, Modal::Pause);
    // The history entry keeps the play screen together with its open Pause panel. That is why
    // leaving Settings later brings the panel back and not just the room.
    h.act("settings");
    EXPECT_EQ(g.place().screen, Screen::Settings);
    EXPECT_TRUE(g.place().modal == Modal::None);
    h.act("settings");
    EXPECT_EQ(g.router().history().size(), 1u) << "already showing: nothing pushed";
    // Report goes on top of Settings, so two steps back unwind first to Settings and then to Play.
    // After that the history is empty.
    h.act("report");
    EXPECT_EQ(g.place().screen, Screen::Report);
    h.act("report_back");
    EXPECT_EQ(g.place().screen, Screen::Settings);
    h.act("settings_back");
    EXPECT_EQ(g.place().screen, Screen::Play);
    EXPECT_EQ(g.place().modal, Modal::Pause);
    h.act("back");
    EXPECT_EQ(g.place().screen, Screen::Home) << "an empty history goes home";
    // The collection previews the colour in use on its colours tab, whatever was previewed
    // and whichever tab was open when the player left it, and Back restores both.
    h.act("collection");
    h.act("skin:berry");
    h.act("effects");
    h.act("home");
    h.act("collection");
    ASSERT_TRUE(h.control("skin_default")) << "the colours tab";
    EXPECT_TRUE(h.control("skin_default")->selected);
    EXPECT_FALSE(h.control("skin_berry")->selected);
    h.act("skin:berry");
    h.act("settings");
    // The two entries are Home, left for the collection, and the collection, left for Settings.
    // Back takes the newer one and its preview with it, while going Home empties the list.
    ASSERT_EQ(g.router().history().size(), 2u);
    h.act("back");
    EXPECT_EQ(h.screen(), Screen::Collection);
    EXPECT_TRUE(h.control("skin_berry")->selected) << "Back keeps the preview";
    h.act("home");
    EXPECT_TRUE(g.router().history().empty());
    EXPECT_EQ(h.screen(), Screen::Home);
    // Home from play stores the run where it stands.
    h.start_room(0);
    play(h, *safe_move(g.session().puzzle()));
    // Read once the move has settled, so the save made by that move is already counted and the one
    // extra store belongs to leaving for Home.
    const int stores = h.saves();
    h.act("home");
    EXPECT_EQ(h.saves(), stores + 1);
    ASSERT_TRUE(g.session().active_attempt());
}

TEST(AdventureSavedRun, StartPauseAndReportWriteTheSave) {
    const std::string name = "run_saves_as_player";
    {
        AdventureHarness h(name, HarnessOptions::player());
        AdventureGame& g = *h.game;
        vp::UserFiles folder = g.saving().folder();
        platform::ConfigFile file;
        // Nothing has been pressed yet, so the file can only come from the start itself.
        ASSERT_TRUE(file.load(folder, ADVENTURE_SAVE_FILE).ok()) << "the start-up save";
        EXPECT_EQ(file.get_value("save", "version"), Variant(3));
        h.act("setting:sound_enabled");
        int saves = h.saves();
        // The pause is announced through the app, the way the platform would do it, and must cause
        // exactly one save.
        h.app.notify_app_paused();
        h.step();
        EXPECT_EQ(h.saves(), saves + 1) << "the pause save";
        h.app.notify_app_resumed();
        // Counted again after the pause, so that its save is not taken for the report's.
        saves = h.saves();
        ASSERT_TRUE(h.open(Screen::Report));
        h.act("copy_report");
        EXPECT_NE(h.device->clipboard.find("\"sessions\": 1"), std::string::npos)
            << h.device->clipboard;
        EXPECT_GT(h.saves(), saves) << "the report save";
        ASSERT_TRUE(file.load(folder, ADVENTURE_SAVE_FILE).ok());
        EXPECT_EQ(file.get_value("settings", "sound_enabled"), Variant(false));
    }
    // Two starts on one UTC day: two sessions, one date.
    AdventureHarness h(name, restart(HarnessOptions::player()));
    AdventureGame& g = *h.game;
    EXPECT_FALSE(g.settings().sound_enabled);
    EXPECT_EQ(g.saving().journal().count("sessions"), 2);
    ASSERT_TRUE(g.saving().journal().dates);
    EXPECT_EQ(*g.saving().journal().dates,
              std::vector<std::string>{vp::utc_date_text(int64_t(HARNESS_START_UNIX))});
}

// The journal keeps at most 30 dates but goes on counting sessions. After starts on days 0 to 30
// it holds days 1 to 30, and the count is 31.
TEST(AdventureSavedRun, JournalOverThirtyOneDays) {
    const std::string name = "run_journal_days";
    std::string first_day, last_day;
    for (int day = 0; day < 31; ++day) {
        HarnessOptions o = restart(HarnessOptions::player());
        // The first day starts from an empty folder and the other 30 build on it. A folder left by
        // an earlier test run would otherwise add its own sessions.
        if (day == 0) o.keep_folder = false;
        const double at = HARNESS_START_UNIX + day * 86400.0;
        // The clock is replaced while the game is being configured, because the session is dated
        // as the game starts. The time is captured by value, as each pass of the loop has its own.
        o.configure = [at](AdventureGame&) {
            vp::system_services().set_clock(std::make_shared<vp::ManualClock>(at, 0));
        };
        AdventureHarness h(name, o);
        if (day == 0) first_day = vp::utc_date_text(int64_t(at));
        last_day = vp::utc_date_text(int64_t(at));
        if (day == 30) {
            ASSERT_TRUE(h.game->saving().journal().dates);
            const std::vector<std::string>& dates = *h.game->saving().journal().dates;
            ASSERT_EQ(dates.size(), 30u);
            EXPECT_NE(dates.front(), first_day) << "the oldest day is gone";
            EXPECT_EQ(dates.back(), last_day);
            EXPECT_EQ(h.game->saving().journal().count("sessions"), 31);
        }
    }
}

// Saving under a failing file step during play: the notice, the files, and the next save.
TEST(AdventureSavedRun, FailingStepsDuringPlay) {
    auto faulty = std::make_shared<vp::FaultyFileSystem>();
    // The file step that fails, the notice the player must see, and whether the live save still
    // changes.
    struct Case {
        vp::FileStep step;
        const char* notice;
        bool live_updated;
    };
    // A failed open or write leaves no usable new text, so the live file stays and the player is
    // warned. A failed copy does not stop the save. A failed rename leaves the new text whole in
    // the ".tmp", hence the milder notice.
    const std::vector<Case> cases = {
        {vp::FileStep::OPEN, "Progress could not be saved. Please free some storage.", false},
        {vp::FileStep::WRITE, "Progress could not be saved. Please free some storage.", false},
        {vp::FileStep::COPY, "", true},
        {vp::FileStep::RENAME, "Progress is backed up. Saving will retry next move.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vp::file_step_name(c.step));
        faulty->clear_faults();
        HarnessOptions o;
        o.file_system = faulty;
        AdventureHarness h("run_failing_steps", o);
        AdventureGame& g = *h.game;
        h.start_room(0);
        play(h, *safe_move(g.session().puzzle()));
        vp::UserFiles folder = g.saving().folder();
        // Read before the fault is set, so it holds the save of the last move that went through.
        const std::string live_before = folder.read_text(ADVENTURE_SAVE_FILE).data;
        faulty->fail_step(c.step);
        // Swiped without waiting, so the notice and the files are checked as the save attempt left
        // them, before the animation has run out.
        h.swipe_key(*safe_move(g.session().puzzle()));
        EXPECT_EQ(g.captions().notice(), c.notice);
        const std::string live_after = folder.read_text(ADVENTURE_SAVE_FILE).data;
        EXPECT_EQ(live_after != live_before, c.live_updated);
        // A failed rename is the one case that leaves a ".tmp" behind; after the others the folder
        // must hold none.
        EXPECT_EQ(folder.exists(ADVENTURE_SAVE_FILE + std::string(".tmp")),
                  c.step == vp::FileStep::RENAME);
        ASSERT_TRUE(h.wait_idle());
        // The next move saves as usual.
        faulty->clear_faults();
        play(h, *safe_move(g.session().puzzle()));
        EXPECT_FALSE(folder.exists(ADVENTURE_SAVE_FILE + std::string(".tmp")));
        // Read back through the loader and not as raw text, to show that the file on disk is a
        // valid save with the latest position.
        AdventureSaveFiles reader(folder);
        AdventureSaveLoad load = reader.load(h.now());
        ASSERT_TRUE(load.save.active_attempt);
        EXPECT_EQ(load.save.active_attempt->state, h.state().to_variant());
    }
}

// A crash at each step of the write a move makes, then a new front-end on that folder: the run
// as that move left it when its ".tmp" got out whole, else as the move before; never older, no
// notice, and saving stays on.
TEST(AdventureSavedRun, CrashDuringAMoveThenANewStart) {
    // The failing operation counted from the start of the move's write, the step it should be, and
    // whether the second move survives.
    struct Case {
        int nth;
        const char* step;
        bool newest;
    };
    // The text is complete in the ".tmp" once step 2 has succeeded. A crash at step 3, the flush,
    // therefore still yields the second move, while one at step 2 falls back to the live file with
    // the first.
    const std::vector<Case> cases = {{1, "open", false}, {2, "write", false}, {3, "flush", true},
                                     {4, "close", true}, {5, "copy", true},   {6, "rename", true}};
    const std::string name = "run_crash_then_start";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        auto faulty = std::make_shared<vp::FaultyFileSystem>();
        HarnessOptions o;
        o.file_system = faulty;
        MoveState first, second;
        {
            AdventureHarness h(name, o);
            AdventureGame& g = *h.game;
            h.start_room(0);
            play(h, *safe_move(g.session().puzzle()));
            first = h.state();
            // Clearing the log makes its first entry the first step of the next write. For nth =
            // 3, entry 2 must then be the flush, which the check below confirms, so the table
            // cannot drift from the real order of steps.
            faulty->clear_log();
            faulty->fail_operation(c.nth, true);
            play(h, *safe_move(g.session().puzzle()));
            second = h.state();
            // Must come before the lookup, which would read past the end of the log if the write
            // had made fewer steps.
            ASSERT_GE(faulty->log().size(), size_t(c.nth));
            EXPECT_STREQ(vp::file_step_name(faulty->log()[size_t(c.nth) - 1]), c.step);
        }
        // Started with fresh options and not with o, so the faulty file system is left behind and
        // this start reads and writes normally.
        AdventureHarness h(name, restart());
        AdventureGame& g = *h.game;
        EXPECT_TRUE(g.saving().writes_allowed());
        EXPECT_EQ(g.captions().notice(), "");
        ASSERT_TRUE(g.session().active_attempt());
        h.act("continue");
        EXPECT_EQ(h.state(), c.newest ? second : first);
        play(h, *safe_move(g.session().puzzle()));
        vp::UserFiles folder = g.saving().folder();
        EXPECT_FALSE(folder.exists(ADVENTURE_SAVE_FILE + std::string(".tmp")));
        AdventureSaveLoad reread = AdventureSaveFiles(folder).load(h.now());
        EXPECT_EQ(reread.save.active_attempt, g.session().active_attempt());
    }
    // The very first save of a new install cut short: the next start is a new player's, with
    // saving on, and its first write goes through.
    for (int nth = 1; nth <= 5; ++nth) {
        SCOPED_TRACE(nth);
        auto faulty = std::make_shared<vp::FaultyFileSystem>();
        HarnessOptions o;
        o.file_system = faulty;
        {
            // These options do not keep the folder, so the saves left by the loop above are
            // cleared and this counts as a new install.
            AdventureHarness h(name, o);
            // Set after the harness is built, so the failure falls on the save that starting the
            // room makes.
            faulty->fail_operation(nth, true);
            h.start_room(0);
            EXPECT_FALSE(vp::UserFiles(h.folder).exists(ADVENTURE_SAVE_FILE));
        }
        AdventureHarness h(name, restart());
        AdventureGame& g = *h.game;
        EXPECT_TRUE(g.saving().writes_allowed());
        EXPECT_EQ(g.captions().notice(), "");
        // Changing a setting is enough to cause a write, so the file appears without a room being
        // played.
        h.act("setting:high_contrast");
        vp::UserFiles folder = g.saving().folder();
        EXPECT_TRUE(folder.exists(ADVENTURE_SAVE_FILE));
    }
}

// A save that cannot be used must be left byte for byte as it was. The game can still be played,
// but it writes nothing for the whole session.
TEST(AdventureSavedRun, RefusedSavesShowTheirNotices) {
    struct Case {
        const char* name;
        std::string text;
        const char* notice;
    };
    // Version 4 is one above the version 3 that the game writes. In the second text the version is
    // a quoted string and not a number, so it counts as unreadable even though it says 3.
    const std::vector<Case> cases = {
        {"run_notice_newer", "[save]\nversion=4\n", "This save needs a newer version of Vellomar."},
        {"run_notice_unreadable", "[save]\nversion=\"3\"\n",
         "Your saved progress could not be read. It has been kept safe."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path folder = test_output_dir() / c.name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(vp::UserFiles(folder).write_text(ADVENTURE_SAVE_FILE, c.text));
        AdventureHarness h(c.name, restart(HarnessOptions::player()));
        AdventureGame& g = *h.game;
        EXPECT_EQ(g.captions().notice(), c.notice);
        EXPECT_FALSE(g.saving().writes_allowed());
        h.step(30);
        h.screenshot(c.name);
        // The notice lasts 10 seconds: it still shows once play has begun.
        h.start_room(0);
        h.step(30);
        EXPECT_EQ(g.captions().notice(), c.notice);
        h.screenshot(std::string(c.name) + "_play");
        h.step_seconds(10);
        EXPECT_LE(g.captions().notice_left(), 0.0);
        // A move and a changed setting would each write a save in a normal session. The unchanged
        // text and the missing ".tmp" show that neither even began one.
        play(h, *safe_move(g.session().puzzle()));
        h.act("setting:high_contrast");
        EXPECT_EQ(vp::UserFiles(folder).read_text(ADVENTURE_SAVE_FILE).data, c.text);
        EXPECT_FALSE(std::filesystem::exists(folder / (ADVENTURE_SAVE_FILE + std::string(".tmp"))));
    }
}

TEST(AdventureSavedRun, ClassicImportAtFirstStart) {
    const std::string name = "run_classic_import";
    std::filesystem::path folder = test_output_dir() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The arrays are indexed by chamber. Chamber 0 is cleared with a count of -1 and becomes 0,
    // chamber 1 keeps its 12, and chamber 2 keeps 0. The second entry of hard_cleared makes
    // chamber 1 mastered.
    ASSERT_TRUE(vp::UserFiles(folder).write_text(
        ADVENTURE_LEGACY_SAVE_FILE,
        "[progress]\nnormal_best_moves=[-1, 12, 0]\nnormal_cleared=[true, true, true]\n"
        "hard_cleared=[false, true]\n"));
    // Lives outside the scope so that the second start can be compared with what the first one
    // won.
    int64_t won = -1;
    {
        AdventureHarness h(name, restart());
        AdventureGame& g = *h.game;
        EXPECT_EQ(g.session().best(),
                  (BestMoves{{"classic:000", 0}, {"classic:001", 12}, {"classic:002", 0}}));
        EXPECT_TRUE(g.session().mastered().contains("classic:001"));
        EXPECT_TRUE(vp::UserFiles(folder).exists(ADVENTURE_SAVE_FILE)) << "written at once";
        // Chamber 0's first win is no new best: it had no count.
        h.start_room(0, true);
        ASSERT_TRUE(h.play_solution());
        ASSERT_EQ(h.modal(), Modal::Win);
        won = h.engine().moves;
        EXPECT_FALSE(h.shows("A new best!"));
        // A best of 0 stands for a clear without a known count, so the real count replaces it
        // although it is higher, and the win is not announced as a record.
        EXPECT_EQ(g.progress().best.at("classic:000"), won);
    }
    AdventureHarness h(name, restart());
    // The older file is still in the folder. A second import would put the 0 back in place of the
    // count just won.
    EXPECT_EQ(h.game->progress().best.at("classic:000"), won)
        << "imported once, then the adventure save rules";
}

}  // namespace
}  // namespace vellomar::testing
