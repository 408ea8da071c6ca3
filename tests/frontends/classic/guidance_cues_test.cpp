// Guidance cues through the real front-end: which cue shows on real levels, when each is seen, and
// the play notice.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/classic_levels.h"
#include "frontends/classic/text_format.h"
#include "tests/frontends/classic/classic_harness.h"

namespace classic_test {
namespace {

using SF = vellomar::ClassicSaveFile;

// Whether the cue is marked seen in the save on disk (a cue seen is saved at once).
bool seen(const ClassicHarness& h, int cue) {
    return (h.read_save().guidance_seen_mask & cue) != 0;
}

// Every level cleared in Normal, the cues unseen.
void clear_all(ClassicHarness& h) {
    for (int i = 0; i < vellomar::ClassicSaveFile::LEVEL_COUNT; ++i)
        h.save_to_find().normal_cleared[size_t(i)] = true;
}

TEST(ClassicGuidance, FreshFirstLevelSwipeExitStarsThenNextMarksTheUnlock) {
    for (const char* leave : {"next", "levels"}) {
        SCOPED_TRACE(leave);
        ClassicHarness h;
        h.start();
        h.play_level(0);
        EXPECT_EQ(h.game->guidance().cue(), SF::GUIDE_SWIPE);
        EXPECT_TRUE(h.shows("SWIPE"));
        const vp::Rect2 swipe_target = h.game->guidance().target();
        EXPECT_GT(swipe_target.size.x, 0);
        const vellomar::SolveResult route = h.rules().solve();
        ASSERT_TRUE(route.solved);
        ASSERT_GT(route.path.size(), 1u);
        h.move(route.path[0]);
        EXPECT_TRUE(seen(h, SF::GUIDE_SWIPE));
        EXPECT_EQ(h.game->guidance().cue(), SF::GUIDE_EXIT);
        EXPECT_EQ(h.game->guidance().title(), "EXIT");
        EXPECT_TRUE(h.shows("EXIT"));
        EXPECT_GT(h.game->guidance().target().size.x, 0);
        EXPECT_NE(h.game->guidance().target(), swipe_target) << "the mark moves to the exit";
        for (size_t i = 1; i < route.path.size(); ++i) h.move(route.path[i]);
        for (int i = 0; i < 200 && h.modal() != vc::Modal::Win; ++i) h.step();
        ASSERT_EQ(h.modal(), vc::Modal::Win);
        EXPECT_TRUE(seen(h, SF::GUIDE_EXIT));
        EXPECT_EQ(h.game->guidance().cue(), SF::GUIDE_STARS);
        EXPECT_TRUE(h.shows("3 TARGET · 2 +25% · 1 FINISH"));
        EXPECT_NE(h.game->accessibility_description().find("3: TARGET"), std::string::npos);
        h.act(leave);
        EXPECT_TRUE(seen(h, SF::GUIDE_STARS));
        EXPECT_EQ(seen(h, SF::GUIDE_NEXT_ROOM), std::string(leave) == "next");
        if (std::string(leave) == "levels") {
            h.settle();
            EXPECT_EQ(h.screen(), vc::Screen::Levels);
            EXPECT_EQ(h.game->guidance().cue(), SF::GUIDE_NEXT_ROOM);
            // "hard" marks it seen and then shows the Hard cue.
            h.act("hard");
            EXPECT_TRUE(seen(h, SF::GUIDE_NEXT_ROOM));
            EXPECT_EQ(h.game->guidance().cue(), SF::GUIDE_HARD);
        }
    }
}

// The levels screen's room panel as the root last drew it: the kicker, the name and the
// teaching lines (joined by spaces) above the status line.
struct RoomPanel {
    std::string kicker, name, teaching;
};

RoomPanel drawn_room_panel(ClassicHarness& h) {
    std::vector<std::string> texts;
    for (const auto& c : h.game->commands().commands)
        if (c.op == vp::DrawOp::TEXT) texts.push_back(c.text);
    RoomPanel panel;
    size_t i = 0;
    while (i < texts.size() && texts[i] != "GUIDANCE" && texts[i] != "This room") ++i;
    if (i + 1 >= texts.size()) return panel;
    panel.kicker = texts[i];
    panel.name = texts[i + 1];
    for (i += 2; i < texts.size() && texts[i] != h.game->copy().levels_status_text; ++i)
        panel.teaching += (panel.teaching.empty() ? "" : " ") + texts[i];
    return panel;
}

// The unlock and Hard cues take the room panel and the spoken summary of the levels screen in
// place of the selected room's own copy, and hand both back once seen. Played by keys from a
// fresh install: clear the first room, leave the win modal for the rooms, then Hard, then Normal.
TEST(ClassicGuidance, UnlockAndHardCuesSpeakInTheRoomPanel) {
    ClassicHarness h;
    h.start();
    ASSERT_TRUE(h.press("play"));
    ASSERT_TRUE(h.settle());
    ASSERT_EQ(h.screen(), vc::Screen::Play);
    const vellomar::SolveResult route = h.rules().solve();
    ASSERT_TRUE(route.solved);
    for (IntVec d : route.path) {
        h.key_move(d);
        h.settle();
    }
    for (int i = 0; i < 200 && h.modal() != vc::Modal::Win; ++i) h.step();
    ASSERT_EQ(h.modal(), vc::Modal::Win);
    ASSERT_TRUE(h.press("win_levels"));
    ASSERT_TRUE(h.settle());
    ASSERT_EQ(h.screen(), vc::Screen::Levels);

    struct Step {
        const char* press;  // the levels screen's button pressed first, or none
        int cue;            // the active cue afterwards, 0 for none
        std::string kicker, name, teaching;
    };
    const std::string room_name = h.progress().room_display_name(h.selection().level);
    const std::string room_hint = h.progress().room_hint(h.selection().level);
    const Step steps[] = {
        {nullptr, SF::GUIDE_NEXT_ROOM, "GUIDANCE", "NEXT ROOM OPEN",
         "Finish each Normal room to unlock the next."},
        {"hard", SF::GUIDE_HARD, "GUIDANCE", "HARD MODE",
         "Match the gold number. First win gives 2 stars. No Shape Shift."},
        {"normal", 0, "This room", room_name, room_hint},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.press) {
            ASSERT_TRUE(h.press(s.press));
        }
        ASSERT_TRUE(h.settle());
        h.step(30);
        EXPECT_EQ(h.game->guidance().cue(), s.cue);
        const RoomPanel panel = drawn_room_panel(h);
        EXPECT_EQ(panel.kicker, s.kicker);
        EXPECT_EQ(panel.name, s.name);
        std::string lines = s.teaching;
        std::replace(lines.begin(), lines.end(), '\n', ' ');
        EXPECT_EQ(panel.teaching, lines);
        const std::string spoken = vc::format_text("Room %d, %s. %s. ", h.selection().level + 1,
                                                   s.name.c_str(), s.teaching.c_str());
        EXPECT_NE(h.game->accessibility_description().find(spoken), std::string::npos)
            << h.game->accessibility_description();
    }
    EXPECT_TRUE(seen(h, SF::GUIDE_NEXT_ROOM));
    EXPECT_TRUE(seen(h, SF::GUIDE_HARD));
}

TEST(ClassicGuidance, LevelCuesSeenOnlyByWhatTheyTeach) {
    ClassicHarness h;
    clear_all(h);
    h.start();
    // Level 2: only a reshape into TALL marks the cue, played along the level's route.
    h.play_level(2);
    ASSERT_EQ(h.game->guidance().cue(), SF::GUIDE_TALL);
    bool reached_tall = false;
    for (IntVec d : ClassicHarness::solution_of(2)) {
        h.move(d);
        if (h.rules().form == vellomar::FORM_TALL) {
            reached_tall = true;
            break;
        }
        EXPECT_FALSE(seen(h, SF::GUIDE_TALL)) << "form " << h.rules().form;
    }
    ASSERT_TRUE(reached_tall);
    EXPECT_TRUE(seen(h, SF::GUIDE_TALL));
    EXPECT_TRUE(h.shows("Try this"));
    EXPECT_TRUE(h.shows(h.progress().room_hint(2)));
    // Level 15: any move marks the spikes cue.
    h.play_level(15);
    ASSERT_EQ(h.game->guidance().cue(), SF::GUIDE_SPIKES);
    for (IntVec d : {IntVec{1, 0}, IntVec{-1, 0}, IntVec{0, 1}, IntVec{0, -1}}) {
        h.move(d);
        if (h.rules().moves > 0) break;
    }
    EXPECT_TRUE(seen(h, SF::GUIDE_SPIKES));
    // Level 25: moves within the first chamber leave the chambers cue; the first crossing
    // marks it.
    h.play_level(25);
    ASSERT_EQ(h.game->guidance().cue(), SF::GUIDE_CHAMBERS);
    bool crossed = false;
    for (IntVec d : ClassicHarness::solution_of(25)) {
        h.move(d);
        if (h.rules().section != 0) {
            crossed = true;
            break;
        }
        EXPECT_FALSE(seen(h, SF::GUIDE_CHAMBERS));
    }
    ASSERT_TRUE(crossed);
    EXPECT_TRUE(seen(h, SF::GUIDE_CHAMBERS));
}

TEST(ClassicGuidance, HardModeAndGuidanceOffRaiseNothing) {
    ClassicHarness h;
    clear_all(h);
    h.save_to_find().hard_mode = true;
    h.start();
    h.play_level(2);
    ASSERT_TRUE(h.selection().hard_mode);
    EXPECT_EQ(h.game->guidance().cue(), 0);
    h.restart([](ClassicHarness::SaveFile& f) {
        f.hard_mode = false;
        f.guidance_enabled = false;
    });
    h.play_level(0);
    EXPECT_EQ(h.game->guidance().cue(), 0);
    EXPECT_TRUE(h.shows("Try this"));
    h.move(IntVec{1, 0});
    EXPECT_EQ(h.read_save().guidance_seen_mask, 0);
}

// A notice (here: no route leads out of this room) hides the cue for its time; a second one
// runs its own time from its start.
TEST(ClassicGuidance, NoticesHideTheCueForTheirTimeAndReplaceEachOther) {
    ClassicHarness h;
    h.hooks.room = closed_room();
    h.start();
    h.play_level(0);
    ASSERT_EQ(h.game->guidance().cue(), SF::GUIDE_SWIPE);
    h.act("hint");
    EXPECT_TRUE(h.shows("NO HINT"));
    EXPECT_FALSE(h.shows("SWIPE"));
    h.step_seconds(2.0);
    h.act("hint");
    h.step_seconds(2.0);
    EXPECT_TRUE(h.shows("NO HINT")) << "the second runs its own time";
    h.step_seconds(1.0);
    EXPECT_TRUE(h.shows("SWIPE"));
    EXPECT_TRUE(h.shows("Swipe. Glomby slides to a wall."));
}

TEST(ClassicGuidance, ShapeShiftCueCancelBeforeAndAfterAPick) {
    ClassicHarness h;
    clear_all(h);
    h.start();
    h.play_level(3);
    h.act("shape_shift");
    ASSERT_EQ(h.game->guidance().cue(), SF::GUIDE_SHAPE_SHIFT);
    // The cue's copy is the panel's text, ahead of the stars rule.
    EXPECT_TRUE(h.shows("Tap a lit shape.\nLook free.\nCheck:\n3 stars\n+1 move."));
    h.act("shape_cancel");
    EXPECT_FALSE(seen(h, SF::GUIDE_SHAPE_SHIFT));
    h.act("shape_shift");
    ASSERT_EQ(h.game->guidance().cue(), SF::GUIDE_SHAPE_SHIFT);
    for (int i = 0; i < 5; ++i) {
        const std::string key = "shape_form_" + std::to_string(i);
        if (!h.button(key) || h.looks_disabled(key) || h.marks(key).shape_form == h.rules().form)
            continue;
        h.act("shape_select_" + std::to_string(i));
        break;
    }
    EXPECT_EQ(h.game->guidance().shape_step(), 1);
    EXPECT_TRUE(h.shows("Look at Glomby.\nX cancels.\nCheck:\n3 stars\n+1 move."));
    h.act("shape_cancel");
    EXPECT_TRUE(seen(h, SF::GUIDE_SHAPE_SHIFT));
}

// Each level cue's mark sits on what it teaches: the spike cue on the first spike as the board
// paints it, the chambers cue on the first door to another section, the reshape cues on the ladder.
TEST(ClassicGuidance, LevelCueTargetsSitOnWhatTheyTeach) {
    ClassicHarness h;
    clear_all(h);
    h.start();
    h.play_level(15);
    ASSERT_EQ(h.game->guidance().cue(), SF::GUIDE_SPIKES);
    ASSERT_FALSE(h.rules().spikes.empty());
    const vellomar::IntRect spike = h.rules().spikes.front().rect;
    const double k = h.game->painter().cell_size() / vellomar::UNITS_PER_CELL;
    const vp::Rect2 on_board{
        h.game->layout_view().board.position + Vector2(spike.position.x, spike.position.y) * k,
        Vector2(spike.size.x, spike.size.y) * k};
    EXPECT_EQ(h.game->guidance().target(), on_board);
    const vp::Rect2 board = h.game->layout_view().board, t = h.game->guidance().target();
    EXPECT_TRUE(t.position.x >= board.position.x && t.end().x <= board.end().x &&
                t.position.y >= board.position.y && t.end().y <= board.end().y);
    h.play_level(25);
    ASSERT_EQ(h.game->guidance().cue(), SF::GUIDE_CHAMBERS);
    EXPECT_GT(h.game->guidance().target().size.x, 0);
    h.play_level(2);
    ASSERT_EQ(h.game->guidance().cue(), SF::GUIDE_TALL);
    EXPECT_EQ(h.game->guidance().target(), h.game->layout_view().hud.ladder);
}

// The modal and store cues speak in the panels they teach, and give the panel back once seen.
TEST(ClassicGuidance, HintOfferAndStoreShowTheirCueCopy) {
    ClassicHarness h;
    h.start();
    h.play_level(0);
    h.act("hint");
    ASSERT_EQ(h.modal(), vc::Modal::Hint);
    ASSERT_EQ(h.game->guidance().cue(), SF::GUIDE_ROUTE_HINT);
    EXPECT_TRUE(h.shows("Watch carefully: this chamber's route plays exactly twice."));
    h.act("close_play_modal");
    EXPECT_TRUE(seen(h, SF::GUIDE_ROUTE_HINT));
    h.act("hint");
    EXPECT_TRUE(h.shows("Two views · 9 stars or one hourly video."));
    h.act("close_play_modal");

    h.open("store");
    ASSERT_EQ(h.screen(), vc::Screen::Store);
    ASSERT_EQ(h.game->guidance().cue(), SF::GUIDE_STORE);
    EXPECT_TRUE(h.shows("Watch one video for 4 stars. Ready again in 6 hours."));
    h.act("store_watch");
    EXPECT_TRUE(seen(h, SF::GUIDE_STORE));
    EXPECT_TRUE(h.shows("Watch one ad to earn 4 stars.\nAvailable every 6 hours."));
}

// A reshape cue's level must force the form the cue speaks of. The levels are found by starting
// every level, so a cue moved to another level is checked where it now stands.
TEST(ClassicGuidance, EveryReshapeCueLevelRequiresItsForm) {
    const std::pair<int, int> forms_of[] = {{SF::GUIDE_TALL, vellomar::FORM_TALL},
                                            {SF::GUIDE_FLAT, vellomar::FORM_FLAT},
                                            {SF::GUIDE_TALLER, vellomar::FORM_TALLER},
                                            {SF::GUIDE_FLATTER, vellomar::FORM_FLATTER}};
    const auto& table = vellomar::classic_level_table();
    ClassicHarness h;
    clear_all(h);
    h.save_to_find().reduced_motion = true;
    h.start();
    std::vector<int> cue_levels;
    for (int level = 0; level < h.progress().level_count(); ++level) {
        h.play_level(level);
        for (const auto& [cue, form] : forms_of) {
            if (h.game->guidance().cue() != cue) continue;
            SCOPED_TRACE(level);
            cue_levels.push_back(level);
            ASSERT_LT(size_t(level), table.size());
            const auto& forms = table[size_t(level)].requires_forms;
            EXPECT_NE(std::find(forms.begin(), forms.end(), form), forms.end());
        }
    }
    // The four cues stay on the levels that teach them.
    EXPECT_EQ(cue_levels, (std::vector<int>{2, 4, 10, 12}));
}

}  // namespace
}  // namespace classic_test
