// The action dispatcher: every named action and prefix from a state where it applies, the guard
// refusals, malformed action strings, and a walk over every screen and modal that ties the
// buttons' actions to the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "classic_harness.h"

namespace classic_test {
namespace {

namespace fs = std::filesystem;
using Step = std::function<void(ClassicHarness&)>;

// The first shape option the modal offers that is not the current form, or -1.
int first_offered_option(ClassicHarness& h) {
    // The index counts buttons, not forms: button shape_form_i goes with the action
    // shape_select_i, while marks(key).shape_form tells which form it stands for. The two
    // numberings need not agree, so the form is compared through the marks.
    for (int i = 0; i < 5; ++i) {
        const std::string key = "shape_form_" + std::to_string(i);
        // The null test must come first, since the other two calls look the same key up again and
        // need a mounted button.
        if (h.button(key) && !h.looks_disabled(key) && h.marks(key).shape_form != h.rules().form)
            return i;
    }
    // The shape_confirm row asserts that the result is at least 0, so a -1 stops there instead of
    // becoming the action "shape_select_-1".
    return -1;
}

// One case of the table test. The order is prepare, start, setup, settle, delete the save file,
// perform the action, check, and last the comparison with saves. Anything the program must load
// goes in prepare, as setup runs when the save has already been read.
struct Row {
    std::string action;
    // Before the program starts (the save it finds), then once it runs.
    Step prepare, setup;
    Step check;
    // Whether the save file exists again at the end. It was deleted just before the action, so
    // true means the action wrote it, and false means that neither the action nor what check does
    // afterwards wrote it.
    bool saves;
};

// The table serves two tests: one performs the rows, the other compares their names with what the
// buttons send. A new action therefore needs a row here and a button that walk_every_screen
// reaches, or the second test fails.
std::vector<Row> named_rows() {
    using H = ClassicHarness;
    // A real empty function rather than a default Step, because calling an empty std::function
    // throws std::bad_function_call.
    const Step none = [](H&) {};
    return {
        {"show_pending_ending",
         [](H& h) {
             h.clear_normal(180);
             h.save_to_find().hard_cleared.assign(180, true);
             h.save_to_find().pending_campaign_ending = true;
             h.save_to_find().pending_campaign_ending_hard = true;
         },
         none,
         [](H& h) {
             EXPECT_EQ(h.screen(), vc::Screen::ChapterComplete);
             EXPECT_TRUE(h.shows("EVERY ROUTE MASTERED"));
             EXPECT_TRUE(h.selection().hard_mode);
             // Levels count from 0 and chapters from 1, ten levels to a chapter: the last level is
             // 179, and 179 / 10 + 1 gives chapter 18.
             EXPECT_EQ(h.selection().level, 179);
             EXPECT_EQ(h.selection().chapter, 18);
         },
         false},
        {"play", none, none,
         [](H& h) {
             EXPECT_EQ(h.screen(), vc::Screen::Play);
             EXPECT_EQ(h.rules().level_index, 0);
             EXPECT_EQ(h.modal(), vc::Modal::None);
         },
         true},
        {"levels",
         [](H& h) {
             h.clear_normal(14);
             h.save_to_find().selected_level = 12;
         },
         none,
         [](H& h) {
             EXPECT_EQ(h.screen(), vc::Screen::Levels);
             // The screen opens at the chapter of the saved level: 12 / 10 + 1 = 2.
             EXPECT_EQ(h.selection().chapter, 2);
         },
         false},
        {"settings", none, none,
         [](H& h) {
             EXPECT_EQ(h.screen(), vc::Screen::Settings);
             EXPECT_TRUE(h.button("sound")) << "the settings list, not the guide";
         },
         false},
        {"pause_settings", none,
         [](H& h) {
             h.play_level(0);
             h.act("pause");
         },
         [](H& h) { EXPECT_EQ(h.screen(), vc::Screen::Settings); }, false},
        {"settings_back", none,
         [](H& h) {
             // Settings is entered through the pause modal on purpose: the check wants play back
             // with Pause still open, whereas "back" from a screen opened directly leads to Home.
             h.play_level(0);
             h.act("pause");
             h.act("pause_settings");
         },
         [](H& h) {
             EXPECT_EQ(h.screen(), vc::Screen::Play);
             EXPECT_EQ(h.modal(), vc::Modal::Pause);
         },
         true},
        {"store", none, none, [](H& h) { EXPECT_EQ(h.screen(), vc::Screen::Store); }, false},
        {"back", none, [](H& h) { h.open("levels"); },
         [](H& h) { EXPECT_EQ(h.screen(), vc::Screen::Home); }, true},
        {"home", none, [](H& h) { h.open("store"); },
         [](H& h) { EXPECT_EQ(h.screen(), vc::Screen::Home); }, true},
        {"chapter_complete", [](H& h) { h.clear_normal(10); }, [](H& h) { h.play_level(9); },
         [](H& h) {
             EXPECT_EQ(h.screen(), vc::Screen::ChapterComplete);
             EXPECT_TRUE(h.shows("CHAPTER 01 DONE"));
         },
         false},
        {"leave_room", [](H& h) { h.clear_normal(3); },
         [](H& h) {
             h.play_level(3);
             // The move means the room is left part way through, so the check that the save holds
             // no active attempt has something to prove.
             h.move(vellomar::RIGHT);
         },
         [](H& h) {
             EXPECT_EQ(h.screen(), vc::Screen::Levels);
             EXPECT_FALSE(h.read_save().active_attempt.has_value());
             EXPECT_EQ(h.selection().level, 3);
         },
         true},
        {"chapter_prev",
         [](H& h) {
             h.clear_normal(120);
             h.save_to_find().selected_level = 110;
         },
         [](H& h) { h.open("levels"); },
         [](H& h) {
             // The step is a page, not a chapter: level 110 lies in chapter 12, and one press
             // lands on chapter 1 rather than 11.
             EXPECT_EQ(h.selection().chapter, 1);
             EXPECT_TRUE(h.button("chapter_1"));
         },
         true},
        // The first chapter of the next page is locked: the highest open one below it.
        {"chapter_next", [](H& h) { h.clear_normal(60); }, [](H& h) { h.open("levels"); },
         [](H& h) { EXPECT_EQ(h.selection().chapter, 7); }, true},
        {"normal",
         [](H& h) {
             h.clear_normal(5);
             // The save starts in Hard because Normal is the default; without this the check would
             // pass even if the action did nothing.
             h.save_to_find().hard_mode = true;
         },
         [](H& h) { h.open("levels"); }, [](H& h) { EXPECT_FALSE(h.selection().hard_mode); }, true},
        {"hard", [](H& h) { h.clear_normal(5); }, [](H& h) { h.open("levels"); },
         [](H& h) {
             EXPECT_TRUE(h.selection().hard_mode);
             EXPECT_FALSE(h.button("hard")->is_disabled());
         },
         true},
        {"start",
         [](H& h) {
             h.clear_normal(2);
             h.save_to_find().selected_level = 2;
         },
         [](H& h) { h.open("levels"); },
         [](H& h) {
             EXPECT_EQ(h.screen(), vc::Screen::Play);
             EXPECT_EQ(h.rules().level_index, 2);
         },
         true},
        {"next", [](H& h) { h.clear_normal(1); }, [](H& h) { h.play_level(0); },
         [](H& h) { EXPECT_EQ(h.rules().level_index, 1); }, true},
        {"next_chapter", [](H& h) { h.clear_normal(10); }, [](H& h) { h.play_level(9); },
         [](H& h) {
             EXPECT_EQ(h.rules().level_index, 10);
             EXPECT_EQ(h.selection().chapter, 2);
         },
         true},
        // Winning the last room of chapter 1 opens chapter 2, which this action enters; with a
        // room of chapter 1 still to clear the win offers the new chapter, not the results.
        {"enter_unlocked_chapter",
         [](H& h) {
             h.clear_normal(9);
             h.save_to_find().normal_cleared[5] = false;
             // The cleared flag and the best move count describe the same room, so both are reset
             // together; -1 stands for no result.
             h.save_to_find().normal_best_moves[5] = -1;
         },
         [](H& h) {
             h.play_level(9);
             h.play_solution();
             // An ASSERT inside a lambda leaves the lambda and not the test. The table test looks
             // at HasFatalFailure after setup for this reason.
             ASSERT_TRUE(h.button("enter_chapter"));
         },
         [](H& h) {
             EXPECT_EQ(h.rules().level_index, 10);
             EXPECT_EQ(h.modal(), vc::Modal::None);
         },
         true},
        {"restart", none,
         [](H& h) {
             h.play_level(0);
             // With a move made first, a count of 0 afterwards can come from the restart alone.
             h.move(vellomar::RIGHT);
         },
         [](H& h) { EXPECT_EQ(h.rules().moves, 0); }, true},
        {"replay", none,
         [](H& h) {
             h.play_level(0);
             h.play_solution();
             ASSERT_EQ(h.modal(), vc::Modal::Win);
         },
         [](H& h) {
             EXPECT_EQ(h.rules().level_index, 0);
             EXPECT_EQ(h.modal(), vc::Modal::None);
         },
         true},
        {"try_normal",
         [](H& h) {
             h.clear_normal(1);
             h.save_to_find().hard_mode = true;
         },
         [](H& h) {
             h.play_level(0);
             h.open("play", "dead");
         },
         [](H& h) {
             // The selection and the running rules hold the mode separately, so both must have
             // changed: the room has to be dealt again in Normal, not just marked so for the next
             // one.
             EXPECT_FALSE(h.selection().hard_mode);
             EXPECT_FALSE(h.rules().hard_mode);
             EXPECT_EQ(h.modal(), vc::Modal::None);
         },
         true},
        {"pause", none, [](H& h) { h.play_level(0); },
         [](H& h) { EXPECT_EQ(h.modal(), vc::Modal::Pause); }, false},
        {"resume", none,
         [](H& h) {
             h.play_level(0);
             h.act("pause");
         },
         [](H& h) { EXPECT_EQ(h.modal(), vc::Modal::None); }, false},
        {"close_play_modal", none,
         [](H& h) {
             h.play_level(0);
             h.open("play", "hint");
         },
         [](H& h) { EXPECT_EQ(h.modal(), vc::Modal::None); }, false},
        {"shape_shift", none, [](H& h) { h.play_level(0); },
         [](H& h) {
             EXPECT_EQ(h.modal(), vc::Modal::Shape);
             // The current form is the one picked as the modal opens.
             int picked = 0;
             // The loop runs over the five options and counts the selected ones, so that neither
             // no pick nor a second pick slips through; the one picked must carry the form now in
             // play.
             for (int i = 0; i < 5; ++i) {
                 const std::string key = "shape_form_" + std::to_string(i);
                 const vc::MountedButton* b = h.button(key);
                 ASSERT_TRUE(b);
                 if (b->selected()) {
                     ++picked;
                     EXPECT_EQ(h.marks(key).shape_form, h.rules().form);
                 }
             }
             EXPECT_EQ(picked, 1);
         },
         false},
        {"shape_confirm", [](H& h) { h.save_to_find().star_balance = 5; },
         [](H& h) {
             h.play_level(0);
             h.act("shape_shift");
             const int option = first_offered_option(h);
             ASSERT_GE(option, 0);
             h.act("shape_select_" + std::to_string(option));
             ASSERT_FALSE(h.looks_disabled("shape_confirm"));
         },
         [](H& h) {
             EXPECT_EQ(h.modal(), vc::Modal::None);
             // Five stars less the price of three leaves two.
             EXPECT_EQ(h.progress().stars(), 2);
         },
         true},
        {"shape_cancel", none,
         [](H& h) {
             h.play_level(0);
             h.act("shape_shift");
         },
         [](H& h) { EXPECT_EQ(h.modal(), vc::Modal::None); }, false},
        {"hint", none, [](H& h) { h.play_level(0); },
         [](H& h) { EXPECT_EQ(h.modal(), vc::Modal::Hint); }, false},
        {"hint_stars", [](H& h) { h.save_to_find().star_balance = 9; },
         [](H& h) {
             h.play_level(0);
             h.act("hint");
         },
         [](H& h) {
             EXPECT_EQ(h.modal(), vc::Modal::None);
             // The balance of 9 is the exact price of a hint, so this also covers paying with the
             // last star.
             EXPECT_EQ(h.progress().stars(), 0);
         },
         true},
        // No route leads out of this room, so there is no hint to pay a video for.
        {"hint_ad", [](H& h) { h.hooks.room = closed_room(); },
         [](H& h) {
             h.play_level(0);
             h.act("hint");
         },
         [](H& h) { EXPECT_EQ(h.modal(), vc::Modal::HintBlocked); }, false},
        // The press also completes the store cue, which is saved at once.
        {"store_watch", none, [](H& h) { h.open("store"); },
         [](H& h) { EXPECT_TRUE(h.shows("Video is not available right now.")); }, true},
        {"sound", none, [](H& h) { h.open("settings"); },
         [](H& h) {
             // The settings rows start from a new save and press once, so each expected value is
             // the opposite of the default: sound, haptics and guidance start on, reduced motion,
             // high contrast and larger text start off.
             EXPECT_FALSE(h.read_save().sound);
             EXPECT_EQ(h.button("sound")->accessibility_name(), "SOUND off");
             EXPECT_FALSE(h.button("sound")->is_button_pressed());
         },
         true},
        {"haptics", none, [](H& h) { h.open("settings"); },
         [](H& h) { EXPECT_FALSE(h.read_save().haptics); }, true},
        {"motion", none, [](H& h) { h.open("settings"); },
         [](H& h) { EXPECT_TRUE(h.read_save().reduced_motion); }, true},
        {"contrast", none, [](H& h) { h.open("settings"); },
         [](H& h) {
             EXPECT_TRUE(h.read_save().high_contrast);
             EXPECT_EQ(h.button("contrast")->accessibility_name(), "HIGH CONTRAST on");
         },
         true},
        {"text", none, [](H& h) { h.open("settings"); },
         [](H& h) { EXPECT_TRUE(h.read_save().larger_text); }, true},
        {"guidance_toggle", none, [](H& h) { h.open("settings"); },
         [](H& h) {
             EXPECT_FALSE(h.read_save().guidance_enabled);
             EXPECT_EQ(h.button("guidance_toggle")->text(), "Enable guidance");
         },
         true},
        {"how_to_play", none, [](H& h) { h.open("settings"); },
         [](H& h) {
             EXPECT_TRUE(h.button("guide_next"));
             EXPECT_FALSE(h.button("guide_prev")) << "the first page";
         },
         false},
        // Pages 0..3: from the third page back to the second, so one more step back reaches
        // the first.
        {"guide_prev", none,
         [](H& h) {
             h.open("settings");
             h.act("how_to_play");
             h.act("guide_next");
             h.act("guide_next");
         },
         [](H& h) {
             ASSERT_TRUE(h.button("guide_prev"));
             h.act("guide_prev");
             EXPECT_FALSE(h.button("guide_prev"));
         },
         false},
        // On the last page Next stays there: three steps back reach the first.
        {"guide_next", none,
         [](H& h) {
             h.open("settings");
             h.act("how_to_play");
             for (int i = 0; i < 3; ++i) h.act("guide_next");
         },
         [](H& h) {
             // The action was a fourth Next from page 0, and the page must still be 3. Two steps
             // back give page 1, where guide_prev is present, and the third gives page 0. Had Next
             // wrapped to 0, the button would be missing already; had it run on to 4, it would
             // still be there at the end.
             for (int i = 0; i < 2; ++i) h.act("guide_prev");
             EXPECT_TRUE(h.button("guide_prev"));
             h.act("guide_prev");
             EXPECT_FALSE(h.button("guide_prev"));
         },
         false},
        {"guide_done", none,
         [](H& h) {
             h.open("settings");
             h.act("how_to_play");
             h.act("guide_next");
         },
         [](H& h) {
             EXPECT_FALSE(h.button("guide_next"));
             EXPECT_TRUE(h.button("sound"));
         },
         false},
        {"privacy_policy", none, [](H& h) { h.open("settings"); },
         [](H& h) {
             // No deployment file beside the test program: the link cannot be opened, and the
             // screen says so rather than doing nothing.
             EXPECT_TRUE(h.shows("The privacy policy could not be opened."));
             // The message must also reach the game's accessibility description, so that a screen
             // reader user learns of the failure too.
             EXPECT_NE(h.game->accessibility_description().find(
                           "The privacy policy could not be opened."),
                       std::string::npos);
         },
         false},
    };
}

TEST(ClassicDispatch, EveryNamedActionFromAStateWhereItApplies) {
    for (const Row& row : named_rows()) {
        SCOPED_TRACE(row.action);
        // A new harness for each row keeps one row's save and screen from reaching the next.
        ClassicHarness h;
        row.prepare(h);
        h.start();
        row.setup(h);
        // A failed ASSERT in setup means the state for the action was not reached. The return ends
        // the whole test, so the rows after this one do not run.
        if (HasFatalFailure()) return;
        // Setup must come to rest before the file is deleted; a save made by its unfinished work
        // would otherwise be counted as the action's.
        h.settle();
        fs::remove(h.folder() / vc::SAVE_FILE_NAME);
        h.act(row.action);
        row.check(h);
        // This comes after check, so actions performed inside a check, as in the guide_prev and
        // guide_next rows, are covered by the saves flag as well.
        EXPECT_EQ(fs::exists(h.folder() / vc::SAVE_FILE_NAME), row.saves);
    }
}

// With privacy options required by the consent step, the settings screen offers them and the
// action opens the form; without them (every other run here) the button is not there.
TEST(ClassicDispatch, PrivacyChoicesOpenTheFormOnlyWhenRequired) {
    // Declared before the harness, and so destroyed after it, since the harness runs on what this
    // object sets up. The requirement is set before the start because the consent step reads it
    // then.
    IosRun ios;
    ios.backend->privacy_options = vellomar::PrivacyOptionsRequirementStatus::REQUIRED;
    ClassicHarness h;
    ios.start_with_adverts(h);
    h.open("settings");
    ASSERT_TRUE(h.button("privacy_choices"));
    h.act("privacy_choices");
    EXPECT_EQ(h.screen(), vc::Screen::Settings);
    EXPECT_EQ(ios.backend->privacy_form_shows.size(), 1u);

    ClassicHarness plain;
    plain.start();
    plain.open("settings");
    EXPECT_FALSE(plain.button("privacy_choices"));
    // The action is sent by name although no button offers it, so the refusal has to come from the
    // dispatcher itself.
    plain.act("privacy_choices");
    EXPECT_EQ(plain.screen(), vc::Screen::Settings);
}

TEST(ClassicDispatch, PrefixActionsAndTheirGuards) {
    ClassicHarness h;
    // With rooms 0 to 24 cleared, room 25 is the furthest open one. That opens chapters 1 to 3 and
    // leaves chapter 4, which starts at room 30, locked.
    h.clear_normal(25);
    h.save_to_find().star_balance = 5;
    h.start();
    h.open("levels");
    const fs::path save = h.folder() / vc::SAVE_FILE_NAME;
    // Deleted once the levels screen is open, so that the file found below was written by the
    // jump.
    fs::remove(save);
    h.act("chapter_jump_3");
    EXPECT_EQ(h.selection().chapter, 3);
    // Chapter 3 starts at (3 - 1) * 10 = 20.
    EXPECT_EQ(h.selection().level, 20) << "the chapter's first open level";
    EXPECT_TRUE(fs::exists(save));
    h.act("level_21");
    EXPECT_EQ(h.selection().level, 21);
    // Locked chapter and level: nothing happens, nothing is saved, nothing is rebuilt.
    fs::remove(save);
    // Kept to compare addresses: a rebuilt screen mounts new buttons, so the same pointer
    // afterwards shows that the refusal left the screen alone.
    const vc::MountedButton* back = h.button("back");
    // Level 26 is the first locked one, just past the open room 25, and level 179 is the last of
    // the game: both ends of the locked range are tried.
    for (const char* refused : {"chapter_jump_4", "level_26", "level_179"}) {
        SCOPED_TRACE(refused);
        h.act(refused);
        EXPECT_EQ(h.selection().chapter, 3);
        EXPECT_EQ(h.selection().level, 21);
        EXPECT_EQ(h.button("back"), back);
        EXPECT_FALSE(fs::exists(save));
    }
    // The shape options pick an available form and refuse the current one with its copy.
    h.play_level(0);
    h.act("shape_shift");
    h.act("shape_select_2");  // the square start form
    EXPECT_TRUE(h.shows("Glomby's current shape."));
    EXPECT_TRUE(h.button("shape_form_2")->selected());
    // The options are numbered 0 to 4, so 5 is the first index out of range. The copy of the
    // earlier pick must stay as it was.
    h.act("shape_select_5");
    EXPECT_TRUE(h.shows("Glomby's current shape."));
}

TEST(ClassicDispatch, GuardsRefuseSilently) {
    ClassicHarness h;
    h.clear_normal(1);
    h.start();
    // Off the play screen the play actions do nothing.
    for (const char* a : {"pause", "shape_shift", "hint"}) {
        h.act(a);
        EXPECT_EQ(h.screen(), vc::Screen::Home) << a;
        EXPECT_EQ(h.modal(), vc::Modal::None) << a;
    }
    h.play_level(0);
    h.act("pause");
    // An open modal holds its place: the aids do not replace it, and a second pause does not close
    // it.
    for (const char* a : {"shape_shift", "hint", "pause"}) {
        h.act(a);
        EXPECT_EQ(h.modal(), vc::Modal::Pause) << a;
    }
    h.act("resume");
    // While a move plays, neither aid nor pause opens.
    h.swipe_touch(vellomar::RIGHT);
    // Without this the loop below could run on an idle game, where these actions do open their
    // modals, and its failures would mislead.
    ASSERT_TRUE(h.game->busy());
    for (const char* a : {"pause", "shape_shift", "hint"}) {
        // Sent straight to the game, with no settling in between, so that the actions land while
        // the move is still playing.
        h.game->perform(a);
        EXPECT_EQ(h.modal(), vc::Modal::None) << a;
    }
    // The move has to end before the test goes on to another screen.
    h.settle();
    // Hard mode: Shape Shift explains itself instead of opening.
    h.open("levels");
    h.act("hard");
    h.play_level(0);
    // Shape Shift opens normally outside Hard, so the refusal below means something only if
    // entering the room kept the mode.
    ASSERT_TRUE(h.selection().hard_mode);
    h.act("shape_shift");
    EXPECT_EQ(h.modal(), vc::Modal::None);
    // The explanation is looked for after one more frame, while the absence of a modal can be
    // checked at once.
    h.step();
    EXPECT_TRUE(h.shows("Shape Shift works in Normal mode."));
    // Privacy choices without privacy options or an ad manager.
    h.open("settings");
    h.act("privacy_choices");
    EXPECT_EQ(h.screen(), vc::Screen::Settings);
}

TEST(ClassicDispatch, MalformedActionsDoNothing) {
    ClassicHarness h;
    // Clearing 179 rooms leaves no room locked, so a refusal below is due to the text or the range
    // and not to a lock. The selection starts at 10 so that a lenient reading would show:
    // "level_3x" or "level_+3" taken as 3 would move both level and chapter.
    h.clear_normal(179);
    h.save_to_find().selected_level = 10;
    h.start();
    h.open("levels");
    const int level = h.selection().level, chapter = h.selection().chapter;
    ASSERT_EQ(chapter, 2);
    const vc::MountedButton* back = h.button("back");
    // The cases cover a missing number, stray characters, a sign, a space, wrong case and values
    // just outside the ranges 0 to 179 for levels and 1 to 18 for chapters. The last one does not
    // fit in a 32-bit int, so it must be refused rather than wrapped into range.
    for (const char* bad : {"", "levels_", "level_", "level_x", "level_-1", "level_180", "level_3x",
                            "chapter_jump_0", "chapter_jump_19", "shape_select_5", "PLAY",
                            "level_+3", "level_ 3", "chapter_jump_", "level_99999999999"}) {
        SCOPED_TRACE(bad);
        h.act(bad);
        EXPECT_EQ(h.screen(), vc::Screen::Levels);
        EXPECT_EQ(h.selection().level, level);
        EXPECT_EQ(h.selection().chapter, chapter);
        EXPECT_EQ(h.button("back"), back) << "no rebuild";
    }
    // A number is read as written, leading zeros and all.
    h.act("level_012");
    // Read as octal, 012 would be 10, the level already selected; 12 shows that the number is
    // taken as decimal.
    EXPECT_EQ(h.selection().level, 12);
}

// The actions the buttons send, with a number family cut to its prefix.
std::string action_family(std::string a) {
    // rfind with position 0 matches at the start of the string and nowhere else. The plain action
    // "levels" is not caught by "level_", because its sixth letter is an s, and so keeps its own
    // name.
    for (const char* p : {"shape_select_", "chapter_jump_", "level_"})
        if (a.rfind(p, 0) == 0) return p;
    return a;
}

// Visits every screen and modal in the states that change their buttons and gathers what the
// buttons send.
std::set<std::string> walk_every_screen() {
    std::set<std::string> sent;
    // Reads what the mounted buttons would send without pressing them, so it leaves the state as
    // it is. It sees the current screen alone and has to be called again after each change that
    // brings other buttons.
    const auto gather = [&](ClassicHarness& h) {
        for (const std::string& id : h.control_ids())
            sent.insert(action_family(h.button(id)->action()));
    };
    {
        ClassicHarness h;
        h.start();
        gather(h);
    }
    {
        ClassicHarness h;
        h.clear_normal(180);
        h.save_to_find().pending_campaign_ending = true;
        h.start();
        gather(h);  // home with the ending owed
    }
    IosRun ios;
    ios.backend->privacy_options = vellomar::PrivacyOptionsRequirementStatus::REQUIRED;
    ClassicHarness h;
    // Level 80 puts the selection in chapter 9, and 94 cleared rooms open chapter 10, so
    // chapter_next below has an open chapter to go to.
    h.clear_normal(94);
    h.save_to_find().selected_level = 80;
    ios.start_with_adverts(h);
    h.open("levels");
    gather(h);
    h.act("chapter_next");
    gather(h);
    h.open("settings");
    gather(h);
    h.act("how_to_play");
    // Gathers before each Next, so pages 0 to 3 are all seen; the Next on the last page changes
    // nothing.
    for (int page = 0; page < 4; ++page) {
        gather(h);
        h.act("guide_next");
    }
    h.open("store");
    gather(h);
    h.play_level(12);
    gather(h);
    for (const char* m : {"shape", "hint", "hint_blocked", "pause", "dead"}) {
        h.open("play", m);
        gather(h);
    }
    // The win variants: next room, chapter done, a chapter opened, and, in Hard, a dead one.
    h.play_level(12);
    h.play_solution();
    gather(h);
    // Room 9 ends chapter 1, whose rooms are already cleared in this save, so the win leads on to
    // the chapter's results.
    h.play_level(9);
    h.play_solution();
    gather(h);
    h.tap("next");
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns a set.
    EXPECT_EQ(h.screen(), vc::Screen::ChapterComplete);
    gather(h);  // the chapter's results
    {
        // A chapter opened while a room of this one is still to clear.
        ClassicHarness opened;
        opened.clear_normal(9);
        opened.save_to_find().normal_cleared[5] = false;
        opened.save_to_find().normal_best_moves[5] = -1;
        opened.start();
        opened.play_level(9);
        opened.play_solution();
        gather(opened);
    }
    // Hard comes last because the mode stays on for the rooms played after it, and the win
    // variants above are meant for Normal.
    h.open("levels");
    h.act("hard");
    h.play_level(3);
    h.open("play", "dead");
    gather(h);
    h.play_level(3);
    h.play_solution();
    gather(h);
    return sent;
}

TEST(ClassicDispatch, EveryButtonSendsANamedActionAndEveryNameHasAButton) {
    std::set<std::string> named;
    for (const Row& row : named_rows()) named.insert(row.action);
    // This action has its own test, as it needs the consent setup, and so has no row; it is added
    // by hand to keep the comparison whole.
    named.insert("privacy_choices");
    // These must be the same strings as in action_family, which cuts numbered actions to them; a
    // new family has to be added in both places.
    const std::set<std::string> families = {"shape_select_", "chapter_jump_", "level_"};
    const std::set<std::string> sent = walk_every_screen();
    for (const std::string& a : sent)
        EXPECT_TRUE(named.count(a) || families.count(a)) << "a button sends " << a;
    // The other direction: a name that no button sends is either dead or belongs to a state the
    // walk does not visit.
    for (const std::string& a : named) EXPECT_TRUE(sent.count(a)) << "no button sends " << a;
    for (const std::string& p : families) EXPECT_TRUE(sent.count(p)) << "no button sends " << p;
}

}  // namespace
}  // namespace classic_test
