// The play modals on their own: where each control leads in every case a room can end in, what
// Shape Shift offers in each state, and what each says.
#include "frontends/classic/play_modals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/classic/screen_controls.h"

namespace {

using vellomar::classic::ControlPlans;
using vellomar::classic::DeadModal;
using vellomar::classic::HintBlockedModal;
using vellomar::classic::HintModal;
using vellomar::classic::PauseModal;
using vellomar::classic::ShapeModal;
using vellomar::classic::WinModal;

// "key:caption>action" for each control, in build order.
std::vector<std::string> described(const ControlPlans& plans) {
    // A control with no caption leaves nothing between the colon and the arrow, as in
    // "shape_cancel:>shape_cancel". Geometry and state are not in the string, so tests check those
    // on the plans themselves.
    std::vector<std::string> out;
    for (const auto& p : plans) out.push_back(p.key + ":" + p.caption + ">" + p.action);
    return out;
}

// Takes each pair once; j starts past i so that a control is not held against its own rect. An
// overlap is reported by the two keys, and the remaining pairs are still checked.
void expect_apart(const ControlPlans& plans) {
    for (size_t i = 0; i < plans.size(); ++i)
        for (size_t j = i + 1; j < plans.size(); ++j)
            EXPECT_FALSE(plans[i].rect.intersects(plans[j].rect))
                << plans[i].key << " and " << plans[j].key;
}

// Controls are compared as whole lists, so a missing, extra or reordered one fails. A key names
// the control rather than its destination: "replay" carries the action next when its caption is
// Finish chapter, and "next" can lead to levels or chapter_complete.
TEST(ClassicPlayModals, TheWinLeadsOnByHowTheRoomEnded) {
    struct Case {
        const char* name;
        WinModal modal;
        std::vector<std::string> controls;
        const char* text;
    };
    // The braces fill WinModal by position, so reordering its fields changes these rows. The
    // fourth value is the chapter the win opened, 0 for none, and is shown with two digits: 4
    // gives "04". With no next room, the first control takes over Rooms and the third becomes
    // Home, so no destination is offered twice. On a chapter's last room the results come before
    // the newly opened chapter, which is then only announced in the text. In the last row the cue
    // replaces that announcement but leaves the controls as they were.
    const Case cases[] = {
        {"a room with another after it",
         {false, false, true, 0, false},
         {"next:Next room>next", "replay:Play again>replay", "win_levels:Rooms>levels"},
         ""},
        {"the last open room, the chapter not done",
         {false, false, false, 0, false},
         {"next:Rooms>levels", "replay:Play again>replay", "win_levels:Home>home"},
         ""},
        {"a win that opens a chapter",
         {false, false, true, 4, false},
         {"enter_chapter:Enter chapter 04>enter_unlocked_chapter", "replay:Finish chapter>next",
          "win_levels:Rooms>levels"},
         "CHAPTER 04 OPEN"},
        {"the chapter's last room",
         {false, true, true, 4, false},
         {"next:See results>chapter_complete", "replay:Play again>replay",
          "win_levels:Rooms>levels"},
         "CHAPTER 04 OPEN"},
        {"the campaign's end",
         {true, true, false, 0, false},
         {"next:See ending>chapter_complete", "replay:Play again>replay",
          "win_levels:Rooms>levels"},
         ""},
        {"the stars cue teaching",
         {false, false, true, 4, true},
         {"enter_chapter:Enter chapter 04>enter_unlocked_chapter", "replay:Finish chapter>next",
          "win_levels:Rooms>levels"},
         "3 TARGET · 2 +25% · 1 FINISH"},
    };
    // Every ending must also lay its controls out without overlap, since the captions and actions
    // change from row to row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ControlPlans plans = c.modal.controls();
        EXPECT_EQ(described(plans), c.controls);
        EXPECT_EQ(c.modal.text(), c.text);
        expect_apart(plans);
    }
    // The win's rows sit under its stars, below where the other modals start theirs.
    EXPECT_GT(WinModal{}.controls()[0].rect.position.y, PauseModal{}.controls()[0].rect.end().y);
}

// Both deaths share the retry and levels controls; Try in Normal goes between them, so the
// position is checked along with the presence.
TEST(ClassicPlayModals, DeathOffersNormalOnlyWhereItIsOpen) {
    const DeadModal spike{false, false}, hard{true, true};
    EXPECT_EQ(described(spike.controls()),
              (std::vector<std::string>{"retry:Try again>restart", "dead_levels:Rooms>levels"}));
    EXPECT_EQ(
        described(hard.controls()),
        (std::vector<std::string>{"retry:Try again>restart", "try_normal:Try in Normal>try_normal",
                                  "dead_levels:Rooms>levels"}));
    expect_apart(hard.controls());
    EXPECT_EQ(spike.heading(), "SPIKES GOT GLOMBY");
    EXPECT_EQ(hard.heading(), "NO MOVES LEFT");
    // The two texts are compared only with each other, so either can be reworded as long as they
    // stay different.
    EXPECT_NE(spike.text(), hard.text());
}

// The stars control and the video control are enabled independently: one follows the balance flag,
// the other the seconds of cooldown left.
TEST(ClassicPlayModals, TheHintOfferFollowsTheStarsAndTheVideosCooldown) {
    struct Case {
        const char* name;
        HintModal modal;
        bool stars_enabled;
        const char* video_caption;
        bool video_enabled;
        const char* text;
    };
    // The cooldown is in seconds and its caption rounds up to whole minutes: 59 * 60 + 1 is 59
    // minutes and 1 second, shown as "1h 00m". Rounding down would show 59 minutes while a second
    // more was still to wait. The last row shows how the text is built: the cue takes the place of
    // the standard offer, and the video's message follows on a line of its own.
    const Case cases[] = {
        {"stars and a video",
         {true, 0, std::nullopt, ""},
         true,
         "Watch video",
         true,
         "Two views · 9 stars or one hourly video."},
        {"too few stars, the video cooling down",
         {false, 59 * 60 + 1, std::nullopt, ""},
         false,
         "Video in 1h 00m",
         false,
         "Two views · 9 stars or one hourly video."},
        {"the cue teaching, a video message",
         {true, 0, "Buy a route.", "Video is loading."},
         true,
         "Watch video",
         true,
         "Buy a route.\nVideo is loading."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ControlPlans plans = c.modal.controls();
        ASSERT_EQ(plans.size(), 3u);
        EXPECT_EQ(plans[0].key, "hint_stars");
        EXPECT_EQ(plans[0].disabled, !c.stars_enabled);
        // The stars control is highlighted only while it can be pressed, so a player short of
        // stars does not find a disabled control selected.
        EXPECT_EQ(plans[0].selected, c.stars_enabled);
        EXPECT_EQ(plans[1].key, "hint_ad");
        EXPECT_EQ(plans[1].caption, c.video_caption);
        EXPECT_EQ(plans[1].disabled, !c.video_enabled);
        EXPECT_EQ(plans[2].action, "close_play_modal");
        EXPECT_EQ(c.modal.text(), c.text);
        expect_apart(plans);
    }
    EXPECT_EQ(described(HintBlockedModal{}.controls()),
              (std::vector<std::string>{"hint_restart:Restart room>restart",
                                        "hint_back:Back>close_play_modal"}));
}

TEST(ClassicPlayModals, PauseSaysSavedOnlyWhenTheFileWasWritten) {
    EXPECT_EQ(PauseModal{true}.text(), "Your room is saved.");
    EXPECT_EQ(PauseModal{false}.text(), "This room could not be saved.");
    const ControlPlans plans = PauseModal{}.controls();
    EXPECT_EQ(described(plans),
              (std::vector<std::string>{"resume:Resume>resume", "pause_restart:Restart>restart",
                                        "pause_settings:Settings>pause_settings",
                                        "pause_leave:Leave room>leave_room"}));
    expect_apart(plans);
}

// The rung from the square: TALLER fits, TALL is blocked by a wall, SQUARE is the hero's own,
// FLAT fits, FLATTER leaves no route.
ShapeModal::Answers rung_answers() {
    // Availability is derived from the reason, so the two cannot disagree in the answers: a form
    // that has a reason is not available. The index is the place on the rung, tallest first, not
    // the form's number.
    ShapeModal::Answers answers;
    const char* reasons[5] = {"", "space", "current", "", "no_route"};
    for (int i = 0; i < 5; ++i) {
        answers[size_t(i)].available = std::string(reasons[i]).empty();
        answers[size_t(i)].reason = reasons[i];
    }
    return answers;
}

// The candidate is a form number, not a place on the rung: in the cases below 0 is selected at
// index 2 and 1 at index 3. Stars are enough by default, so a case changes only what it is about.
// The options are 90 high at steps of 100, and the two buttons stand to their right at x 200, so
// the rects given here do not overlap and expect_apart can hold.
ShapeModal shape_modal(int candidate) {
    ShapeModal modal;
    modal.stars_enough = true;
    modal.candidate_form = candidate;
    for (int i = 0; i < 5; ++i) modal.option_rects[size_t(i)] = {0.0, 100.0 * i, 90.0, 90.0};
    modal.cancel_rect = {200, 0, 90, 90};
    modal.confirm_rect = {200, 100, 90, 90};
    return modal;
}

// What is dimmed, what is selected and whether confirm is lit are separate results: the hero's own
// form is selected on opening although it is dimmed, and a lit pick without enough stars still
// leaves confirm off.
TEST(ClassicPlayModals, ShapeShiftOffersTheFormsThatFitAndConfirmsOnlyALitPick) {
    const std::string lit = "Pick a lit shape.\nLook free.\nCheck:\n3 stars\n+1 move.";
    struct Case {
        const char* name;
        ShapeModal modal;
        // The dimmed forms as a mask over the rung, the selected form's index, the confirm.
        std::string dimmed;
        int selected;
        bool confirm;
        std::string confirm_why, text;
    };
    // Each case gets its own fresh modal; the change edits that copy by reference, so nothing
    // carries over from one row to the next.
    const auto with = [](int candidate, auto change) {
        ShapeModal m = shape_modal(candidate);
        change(m);
        return m;
    };
    const auto same = [](ShapeModal&) {};
    // The mask reads from TALLER to FLATTER: "01101" lights TALLER and FLAT, and dims the blocked
    // form, the hero's own and the one with no route. Hard mode and a used chamber dim all five,
    // even those whose answers say they fit. Too few stars dims none further; it changes only the
    // confirm and the text.
    const Case cases[] = {
        {"just opened", with(0, same), "01101", 2, false,
         "Choose a different available shape before confirming.", lit},
        {"a lit form picked", with(1, same), "01101", 3, true,
         "Apply the previewed shape, spend 3 stars, and add one move.",
         "Look at Glomby.\nX cancels.\nCheck:\n3 stars\n+1 move."},
        {"a lit form picked, two stars", with(1, [](ShapeModal& m) { m.stars_enough = false; }),
         "01101", 3, false, "Three stars are required to apply the previewed shape.",
         "Look free.\nNeed 3 stars\nto check.\n+1 move."},
        {"Hard mode", with(0, [](ShapeModal& m) { m.hard = true; }), "11111", 2, false,
         "Shape Shift is available in Normal mode.", "Normal mode only."},
        {"used in this chamber", with(0, [](ShapeModal& m) { m.used = true; }), "11111", 2, false,
         "Shape Shift was already used in this chamber. Restart allows another purchase; spent "
         "stars are not refunded.",
         "Already used here. Restart to use again."},
        // The cue teaches over the state's line; a refused pick says why over both.
        {"the cue teaching", with(0, [](ShapeModal& m) { m.cue_text = "Try a shape."; }), "01101",
         2, false, "Choose a different available shape before confirming.", "Try a shape."},
        {"a refused pick",
         with(0,
              [](ShapeModal& m) {
                  m.cue_text = "Try a shape.";
                  m.refusal = "This shape does not fit here.";
              }),
         "01101", 2, false, "Choose a different available shape before confirming.",
         "This shape does not fit here."},
    };
    // The same answers go to every case, so differences between rows come from the modal's own
    // fields.
    const ShapeModal::Answers answers = rung_answers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ControlPlans plans = c.modal.controls(answers);
        // Five forms, then cancel at index 5 and confirm at index 6; the fixed indices below rely
        // on this count and order.
        ASSERT_EQ(plans.size(), 7u);
        std::string dimmed;
        for (int i = 0; i < 5; ++i) {
            const auto& p = plans[size_t(i)];
            EXPECT_EQ(p.key, "shape_form_" + std::to_string(i));
            EXPECT_EQ(p.action, "shape_select_" + std::to_string(i));
            EXPECT_EQ(p.shape_form, vellomar::classic::RUNG_FORMS[i]);
            // A dimmed form stays pressable: pressing it says why it is refused.
            EXPECT_FALSE(p.disabled);
            // Compared for every option, so exactly one form is selected in each case.
            EXPECT_EQ(p.selected, i == c.selected);
            dimmed += p.dimmed ? '1' : '0';
        }
        EXPECT_EQ(dimmed, c.dimmed);
        EXPECT_EQ(described({plans[5], plans[6]}),
                  (std::vector<std::string>{"shape_cancel:>shape_cancel",
                                            "shape_confirm:>shape_confirm"}));
        EXPECT_TRUE(plans[5].icon && plans[6].icon);
        EXPECT_EQ(plans[6].disabled, !c.confirm);
        EXPECT_EQ(plans[6].selected, c.confirm);
        EXPECT_EQ(plans[6].spoken_description, c.confirm_why);
        // Both calls take the answer for the selected form, not the whole rung. The index must
        // therefore match the modal's candidate, or the confirm and the text would be judged on
        // another form.
        EXPECT_EQ(c.modal.can_confirm(answers[size_t(c.selected)]), c.confirm);
        EXPECT_EQ(c.modal.text(answers[size_t(c.selected)]), c.text);
        expect_apart(plans);
    }
}

// The same reason reaches the player in two ways: spoken on the option in advance, and returned by
// pick_refusal when the option is chosen.
TEST(ClassicPlayModals, ShapeShiftSaysWhyAFormIsRefused) {
    const ShapeModal::Answers answers = rung_answers();
    const ShapeModal normal = shape_modal(0);
    // Spoken as its name and whether it can be looked at, or why not.
    const ControlPlans plans = normal.controls(answers);
    EXPECT_EQ(plans[0].spoken_name, "Taller, available");
    EXPECT_EQ(plans[0].spoken_description, "Preview this shape without moving Glomby.");
    EXPECT_EQ(plans[1].spoken_name, "Tall, This shape does not fit here.");
    EXPECT_EQ(plans[4].spoken_description, "This shape would leave no safe route.");

    // Both start from the plain modal and change one flag each, so a refusal can be traced to that
    // flag alone.
    ShapeModal hard = normal, used = normal;
    hard.hard = true;
    used.used = true;
    // The modal is held by reference, so normal, hard and used must outlive the table. An empty
    // refusal means the pick is allowed.
    struct Case {
        const char* name;
        const ShapeModal& modal;
        int option;
        std::optional<std::string> refusal;
    };
    // The Hard and used rows take options 0 and 3, which fit, so their refusals can come only from
    // the modal's flags. The used wording here is shorter than the confirm's, which adds that
    // spent stars are not refunded; the two are checked as separate strings.
    const Case cases[] = {
        {"a form that fits", normal, 0, std::nullopt},
        {"a form beside a wall", normal, 1, "This shape does not fit here."},
        {"the hero's own form", normal, 2, "Glomby's current shape."},
        {"a form that leaves no route", normal, 4, "This shape would leave no safe route."},
        {"Hard mode, a form that fits", hard, 0, "Shape Shift is available in Normal mode."},
        {"used here, a form that fits", used, 3,
         "Shape Shift was already used in this chamber. Restart allows another purchase."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing the optionals whole catches both mistakes: a refusal where the form should be
        // allowed, and none where one is due.
        EXPECT_EQ(c.modal.pick_refusal(answers[size_t(c.option)]), c.refusal);
    }
}

}  // namespace
