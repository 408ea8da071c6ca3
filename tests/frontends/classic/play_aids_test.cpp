// Shape Shift, Route Hint and the rewarded videos through the real front-end on the headless App.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/frontends/classic/classic_harness.h"

namespace classic_test {
namespace {

// A closed room whose only way out is a gap one cell wide: a body that fits in place may still
// have no route out, which no shipped level's early states show.
int first_available_option(ClassicHarness& h) {
    for (int i = 0; i < 5; ++i)
        if (h.rules().shape_shift_query(vc::RUNG_FORMS[i]).available) return i;
    return -1;
}

// The system clock stands still for as long as it lives, moved on by hand.
class ManualClockRun {
  public:
    ManualClockRun() { vp::system_services().set_clock(_clock); }
    ~ManualClockRun() { vp::system_services().set_clock(std::make_shared<vp::SystemClock>()); }
    ManualClockRun(const ManualClockRun&) = delete;
    ManualClockRun& operator=(const ManualClockRun&) = delete;
    void advance(double seconds) const { _clock->advance(seconds); }

  private:
    std::shared_ptr<vp::ManualClock> _clock = std::make_shared<vp::ManualClock>(1'800'000'000.0);
};

// Steps until the route preview is over (or the frame budget runs out).
bool finish_preview(ClassicHarness& h, int max_frames = 2400) {
    return h.until([&] { return !h.game->hero_pose().ghost; }, max_frames);
}

// A run started with 9 stars, the first level played, and the route's two views bought with
// them: the first pass begins.
void buy_route_views(ClassicHarness& h) {
    h.save_to_find().star_balance = 9;
    h.start();
    h.play_level(0);
    h.act("hint");
    h.game->perform("hint_stars");
}

TEST(ClassicShapeShift, OneStateCostsAtMostFiveSearchesHoweverOftenItRebuilds) {
    ClassicHarness h;
    h.save_to_find().star_balance = 5;
    h.start();
    h.play_level(0);
    const int searches = h.game->aids().shape_query_searches();
    h.act("shape_shift");
    ASSERT_EQ(h.modal(), vc::Modal::Shape);
    const int option = first_available_option(h);
    ASSERT_GE(option, 0);
    // Every pick rebuilds the modal, each asking for all five forms.
    for (int i = 0; i < 5; ++i) h.act("shape_select_" + std::to_string(i));
    for (int i = 0; i < 4; ++i) h.act("shape_select_" + std::to_string(option));
    EXPECT_LE(h.game->aids().shape_query_searches() - searches, 5);
    const int after_first_state = h.game->aids().shape_query_searches();
    h.act("shape_select_" + std::to_string(option));
    EXPECT_EQ(h.game->aids().shape_query_searches(), after_first_state)
        << "a repeated rebuild searched";

    // Without the cache the same rebuilds search again every time.
    h.keep_shape_answers(false);
    h.act("shape_select_" + std::to_string(option));
    EXPECT_GT(h.game->aids().shape_query_searches(), after_first_state);
    h.keep_shape_answers(true);

    // A confirmed shift costs three stars and one move, and the new state is asked afresh.
    const int moves = h.rules().moves;
    const int form = vc::RUNG_FORMS[option];
    EXPECT_EQ(h.game->hero_pose().form, form);
    h.act("shape_confirm");
    EXPECT_EQ(h.modal(), vc::Modal::None);
    EXPECT_EQ(h.progress().stars(), 2);
    EXPECT_EQ(h.rules().moves, moves + 1);
    EXPECT_EQ(h.rules().form, form);
    EXPECT_TRUE(h.game->aids().shape_shift_used_at(h.rules().section));
    EXPECT_EQ(h.rules().shape_shift_query(form).reason, "current");

    // A second try in the same section is refused with a notice.
    h.act("shape_shift");
    EXPECT_EQ(h.modal(), vc::Modal::None);
    EXPECT_EQ(h.game->guidance().notice_title(), "USED");
    EXPECT_EQ(h.game->guidance().notice_text(), "Restart.\nNo stars return.");
}

TEST(ClassicShapeShift, RefusalsByState) {
    struct Case {
        const char* name;
        bool hard;
        int stars;
        const char* notice;  // the notice opening gives, or empty for the modal
    };
    const Case cases[] = {
        {"two stars look free", false, 2, ""},
        {"three stars", false, 3, ""},
        {"hard", true, 9, "NORMAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClassicHarness h;
        h.open_every_level();
        h.save_to_find().hard_mode = c.hard;
        h.save_to_find().star_balance = c.stars;
        h.start();
        h.play_level(0);
        ASSERT_EQ(h.selection().hard_mode, c.hard);
        h.act("shape_shift");
        if (*c.notice) {
            EXPECT_EQ(h.modal(), vc::Modal::None);
            EXPECT_EQ(h.game->guidance().notice_title(), c.notice);
            continue;
        }
        ASSERT_EQ(h.modal(), vc::Modal::Shape);
        // The current form is never available.
        const int current = h.rules().form;
        EXPECT_EQ(h.rules().shape_shift_query(current).reason, "current");
        h.act("shape_select_" + std::to_string(current + 2));
        EXPECT_TRUE(h.shows("Glomby's current shape."));
        const int option = first_available_option(h);
        ASSERT_GE(option, 0);
        h.act("shape_select_" + std::to_string(option));
        EXPECT_EQ(h.game->hero_pose().form, vc::RUNG_FORMS[option]);
        EXPECT_EQ(!h.button("shape_confirm")->is_disabled(), c.stars >= 3);
        const int moves = h.rules().moves;
        h.act("shape_confirm");
        EXPECT_EQ(h.rules().moves, moves + (c.stars >= 3 ? 1 : 0));
        EXPECT_EQ(h.progress().stars(), c.stars >= 3 ? c.stars - 3 : c.stars);
    }
}

// The first state of the levels from `first` on whose query for some option gives `reason`;
// the level and option, or -1s.
std::pair<int, int> find_option_with_reason(ClassicHarness& h, const char* reason, int first,
                                            int last) {
    for (int level = first; level <= last; ++level) {
        h.play_level(level);
        for (int i = 0; i < 5; ++i)
            if (h.rules().shape_shift_query(vc::RUNG_FORMS[i]).reason == reason) return {level, i};
    }
    return {-1, -1};
}

// The same for a level's start in Normal, asked of the rules alone.
std::pair<int, int> option_in_normal(int level, const char* reason) {
    const vellomar::VellomarPuzzle normal(level, false);
    for (int i = 0; i < 5; ++i)
        if (normal.shape_shift_query(vc::RUNG_FORMS[i]).reason == reason) return {level, i};
    return {-1, -1};
}

std::string option_name(int option, const std::string& copy) {
    std::string name(vc::RUNG_NAMES[option]);
    for (size_t k = 1; k < name.size(); ++k)
        name[k] = char(std::tolower(static_cast<unsigned char>(name[k])));
    return name + ", " + copy;
}

// What the open modal shows for one option, the panel and the confirm button, state by state.
TEST(ClassicShapeShift, ModalByState) {
    const std::string hard_copy = "Shape Shift is available in Normal mode.";
    const std::string used_copy =
        "Shape Shift was already used in this chamber. Restart allows another purchase.";
    const std::string look = "Preview this shape without moving Glomby.";
    const std::string apply = "Apply the previewed shape, spend 3 stars, and add one move.";
    struct Case {
        const char* name;
        int stars;
        bool hard, used;
        const char* reason;  // the option to pick: its query's reason ("" for an available one)
        bool pick;           // select it (else the modal shows the current form)
        // Expected: the picked option's name suffix and description, the panel, the confirm.
        std::string option_copy, option_description, panel, feedback;
        bool confirm;
        std::string confirm_description;
    };
    const Case cases[] = {
        {"hard", 9, true, false, "", true, hard_copy, hard_copy, hard_copy, hard_copy, false,
         hard_copy},
        {"hard, nothing picked", 9, true, false, "", false, hard_copy, hard_copy,
         "Normal mode only.", "", false, hard_copy},
        {"used here, nothing picked", 9, false, true, "", false, used_copy, used_copy,
         "Already used here. Restart to use again.", "", false,
         "Shape Shift was already used in this chamber. Restart allows another purchase; spent "
         "stars are not refunded."},
        {"used here", 9, false, true, "", true, used_copy, used_copy, used_copy, used_copy, false,
         "Shape Shift was already used in this chamber. Restart allows another purchase; spent "
         "stars are not refunded."},
        {"two stars, an available pick", 2, false, false, "", true, "available", look,
         "Look free.\nNeed 3 stars\nto check.\n+1 move.", "", false,
         "Three stars are required to apply the previewed shape."},
        {"three stars, the current form", 3, false, false, "current", false,
         "Glomby's current shape.", "Glomby's current shape.",
         "Pick a lit shape.\nLook free.\nCheck:\n3 stars\n+1 move.", "", false,
         "Choose a different available shape before confirming."},
        {"three stars, an available pick", 3, false, false, "", true, "available", look,
         "Look at Glomby.\nX cancels.\nCheck:\n3 stars\n+1 move.", "", true, apply},
        {"three stars, current form picked", 3, false, false, "current", true,
         "Glomby's current shape.", "Glomby's current shape.", "Glomby's current shape.",
         "Glomby's current shape.", false, "Choose a different available shape before confirming."},
        {"a form that does not fit", 3, false, false, "space", true,
         "This shape does not fit here.", "This shape does not fit here.",
         "This shape does not fit here.", "This shape does not fit here.", false,
         "Choose a different available shape before confirming."},
        {"a form with no route", 3, false, false, "no_route", true,
         "This shape would leave no safe route.", "This shape would leave no safe route.",
         "This shape would leave no safe route.", "This shape would leave no safe route.", false,
         "Choose a different available shape before confirming."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClassicHarness h;
        h.open_every_level();
        h.save_to_find().guidance_seen_mask = vellomar::ClassicSaveFile::GUIDE_SHAPE_SHIFT;
        // A used section is one where the shift was bought already.
        h.save_to_find().star_balance = c.stars + (c.used ? 3 : 0);
        h.save_to_find().hard_mode = c.hard;
        h.start();
        const std::string wanted = c.reason;
        if (wanted == "no_route") h.use_room(closed_room());
        // Hard refuses every form, so its option is one Normal would offer at the start.
        auto [level, option] =
            c.hard ? option_in_normal(0, c.reason) : find_option_with_reason(h, c.reason, 0, 0);
        if (level < 0 && wanted == "space") {
            // Level 0 has such a form one move in, beside a wall.
            h.move(h.rules().solve().path.at(0));
            for (int i = 0; i < 5 && option < 0; ++i)
                if (h.rules().shape_shift_query(vc::RUNG_FORMS[i]).reason == wanted) option = i;
            level = option < 0 ? -1 : 0;
        }
        ASSERT_GE(level, 0) << "no state offers an option with reason " << wanted;
        if (c.hard) h.play_level(level);
        ASSERT_EQ(h.selection().hard_mode, c.hard);
        if (c.used) {
            const int other = first_available_option(h);
            ASSERT_GE(other, 0);
            h.shift_shape(vc::RUNG_FORMS[other]);
            ASSERT_TRUE(h.game->aids().shape_shift_used_at(h.rules().section));
            ASSERT_EQ(h.progress().stars(), c.stars);
        }
        // Opening refuses Hard mode and a used section with a notice; the modal still has to
        // say the right thing if it is shown in those states.
        if (c.hard || c.used) {
            h.act("shape_shift");
            EXPECT_EQ(h.modal(), vc::Modal::None);
            EXPECT_EQ(h.game->guidance().notice_title(), c.hard ? "NORMAL" : "USED");
            h.game->open(vc::Screen::Play, -1, vc::Modal::Shape);
        } else {
            h.act("shape_shift");
        }
        h.settle();
        ASSERT_EQ(h.modal(), vc::Modal::Shape);
        const int before = h.rules().form;
        if (c.pick) h.act("shape_select_" + std::to_string(option));
        auto* b = h.button("shape_form_" + std::to_string(option));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->accessibility_name(), option_name(option, c.option_copy));
        EXPECT_EQ(b->accessibility_description(), c.option_description);
        EXPECT_TRUE(h.shows(c.panel)) << c.panel;
        const bool picked = c.pick && c.option_copy == "available" && !c.hard && !c.used;
        EXPECT_EQ(h.game->hero_pose().form, picked ? vc::RUNG_FORMS[option] : before);
        auto* confirm = h.button("shape_confirm");
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->is_disabled(), !c.confirm);
        EXPECT_EQ(confirm->accessibility_description(), c.confirm_description);
        // Confirming does what the button says: only an enabled one charges.
        const int moves = h.rules().moves;
        h.act("shape_confirm");
        EXPECT_EQ(h.progress().stars(), c.confirm ? c.stars - 3 : c.stars);
        EXPECT_EQ(h.rules().moves, moves + (c.confirm ? 1 : 0));
        EXPECT_EQ(h.rules().form, c.confirm ? vc::RUNG_FORMS[option] : before);
    }
}

// Shape Shift is per section: once the body passes a door the next section offers it again.
TEST(ClassicShapeShift, TheNextSectionOffersItAgain) {
    ClassicHarness h;
    h.open_every_level();
    h.save_to_find().guidance_seen_mask = vellomar::ClassicSaveFile::GUIDE_SHAPE_SHIFT;
    h.save_to_find().star_balance = 6;
    h.start();
    h.play_level(25);
    ASSERT_GT(h.rules().section_count(), 1);
    const int option = first_available_option(h);
    ASSERT_GE(option, 0);
    h.shift_shape(vc::RUNG_FORMS[option]);
    ASSERT_TRUE(h.game->aids().shape_shift_used_at(h.rules().section));
    h.act("shape_shift");
    EXPECT_EQ(h.game->guidance().notice_title(), "USED");
    const vellomar::SolveResult route = h.rules().solve_current();
    ASSERT_TRUE(route.solved);
    for (size_t i = 0; i < route.path.size() && h.rules().section == 0; ++i) {
        h.move(route.path[i]);
    }
    ASSERT_GT(h.rules().section, 0);
    h.step_seconds(3.0);  // the notice's time runs out
    EXPECT_FALSE(h.game->aids().shape_shift_used_at(h.rules().section));
    h.act("shape_shift");
    EXPECT_EQ(h.modal(), vc::Modal::Shape);
}

TEST(ClassicRouteHint, StarsBuyTwoPassesWithVeilsThenUsed) {
    ClassicHarness h;
    h.save_to_find().star_balance = 10;
    h.start();
    h.play_level(0);
    h.act("hint");
    ASSERT_EQ(h.modal(), vc::Modal::Hint);
    const vellomar::PuzzleSnapshot before = h.rules().snapshot();
    h.game->perform("hint_stars");
    EXPECT_EQ(h.progress().stars(), 1);
    ASSERT_TRUE(h.pose().ghost);
    EXPECT_TRUE(h.shows("ROUTE\n1 OF 2"));
    EXPECT_EQ(h.modal(), vc::Modal::None);
    // Pass 1, then the veil, then pass 2.
    bool saw_veil = false, saw_pass_two = false;
    std::vector<int> veil_frames;  // frames of each veil between or after the passes
    double peak = 0.0;
    for (int i = 0; i < 2400 && h.pose().ghost; ++i) {
        const bool veiled = h.game->aids().route_preview().hint_reset_stage != 0;
        h.step();
        if (h.game->aids().route_preview().hint_reset_stage != 0) {
            if (!veiled) veil_frames.push_back(0);
            ++veil_frames.back();
            peak = std::max(peak, h.game->aids().route_preview().hint_reset_alpha);
        }
        saw_veil |= h.game->aids().route_preview().hint_reset_stage != 0;
        saw_pass_two |= h.showing("ROUTE\n2 OF 2");
        EXPECT_EQ(h.rules().snapshot(), before) << "the real body moved";
    }
    EXPECT_FALSE(h.pose().ghost);
    EXPECT_TRUE(saw_veil);
    EXPECT_TRUE(saw_pass_two);
    // Two veils of 0.28 s each (two halves of 0.14 s), fully opaque at their middle.
    ASSERT_EQ(veil_frames.size(), 2u);
    for (int frames : veil_frames) EXPECT_NEAR(frames * FRAME, 0.28, 1.5 * FRAME);
    EXPECT_DOUBLE_EQ(peak, 1.0);
    EXPECT_EQ(h.game->aids().hint_state_at(h.rules().section), 0);
    h.act("hint");
    EXPECT_EQ(h.game->guidance().notice_title(), "USED");
    // A restart makes it buyable again at full price.
    h.act("restart");
    h.settle();
    EXPECT_EQ(h.game->aids().hint_state_at(h.rules().section), vc::HINT_UNBOUGHT);
}

TEST(ClassicRouteHint, PauseInPassTwoReplaysPassTwo) {
    ClassicHarness h;
    buy_route_views(h);
    for (int i = 0; i < 2400 && !h.showing("ROUTE\n2 OF 2"); ++i) h.step();
    ASSERT_TRUE(h.showing("ROUTE\n2 OF 2"));
    h.step(3);
    static_cast<vp::Node*>(h.game)->notification(vp::Notification::APP_PAUSED);
    EXPECT_TRUE(h.game->aids().route_preview().hint_restart_pending);
    EXPECT_EQ(h.game->motion().phase(), vc::MotionPhase::IDLE);
    static_cast<vp::Node*>(h.game)->notification(vp::Notification::APP_RESUMED);
    EXPECT_FALSE(h.game->aids().route_preview().hint_restart_pending);
    EXPECT_TRUE(h.shows("ROUTE\n2 OF 2"));
    EXPECT_EQ(h.game->aids().route_preview().hint_preview_step_index, 0);
    EXPECT_TRUE(finish_preview(h));
    EXPECT_EQ(h.game->aids().hint_state_at(h.rules().section), 0);
}

// A video press that arrives after the chamber's views were used (a key, or a control left over
// from the offer) opens the blocked modal with its own reason, not the last message the aids wrote
// ("Look carefully..." from the purchase).
TEST(ClassicRouteHint, AVideoPressAfterTheViewsWereUsedSaysToRestart) {
    ClassicHarness h;
    buy_route_views(h);
    ASSERT_TRUE(finish_preview(h));
    h.act("hint_ad");
    EXPECT_EQ(h.modal(), vc::Modal::HintBlocked);
    EXPECT_TRUE(h.shows("Restart the room to use another hint here."));
    EXPECT_EQ(h.progress().stars(), 0);
    h.click("hint_back");
    h.settle();
    EXPECT_EQ(h.modal(), vc::Modal::None);
}

TEST(ClassicRouteHint, HintVideoPaths) {
    struct Case {
        const char* name;
        std::function<void(IosRun&, ClassicHarness&,
                           std::shared_ptr<vellomar::SimulatedAdsBackend::SimulatedRewardedAd>)>
            play;
        int state_after;      // hint state here once the video is over
        const char* message;  // what the open offer says, or empty
    };
    using Ad = std::shared_ptr<vellomar::SimulatedAdsBackend::SimulatedRewardedAd>;
    const Case cases[] = {
        {"earned then closed",
         [](IosRun&, ClassicHarness&, Ad ad) {
             ad->earn();
             ad->dismiss();
         },
         -2, ""},
        {"closed unearned", [](IosRun&, ClassicHarness&, Ad ad) { ad->dismiss(); }, -1,
         "No hint awarded. The video was not completed."},
        {"fails to show", [](IosRun&, ClassicHarness&, Ad ad) { ad->fail_to_show(); }, -1,
         "No hint awarded. The video was not completed."},
        // The player leaves the offer and moves on while the video plays: the attempt is no
        // longer the one the video was for.
        {"room changed during the video",
         [](IosRun&, ClassicHarness& h, Ad ad) {
             h.act("close_play_modal");
             h.move(h.rules().solve_current().path.front());
             ad->earn();
         },
         -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IosRun ios;
        ClassicHarness h;
        ios.start_with_videos(h);
        h.play_level(0);
        h.act("hint");
        ASSERT_EQ(h.modal(), vc::Modal::Hint);
        const size_t ads = ios.backend->rewarded_ads.size();
        h.game->perform("hint_ad");
        h.step();
        Ad shown;
        for (auto& ad : ios.backend->rewarded_ads)
            if (ad->shows > 0) shown = ad;
        ASSERT_TRUE(shown) << ads;
        // A second press while the video runs is ignored and keeps the video's snapshot.
        h.game->perform("hint_ad");
        EXPECT_TRUE(h.game->aids().route_preview().hint_purchase_snapshot.has_value());
        c.play(ios, h, shown);
        h.step(2);
        if (c.state_after == -2) {
            EXPECT_TRUE(h.pose().ghost);
            EXPECT_GT(h.game->aids().hint_ad_earned_unix(), 0);
            EXPECT_TRUE(finish_preview(h));
            // The hourly cooldown shows on the offer after a restart.
            h.act("restart");
            h.settle();
            h.act("hint");
            ASSERT_TRUE(h.button("hint_ad"));
            EXPECT_EQ(h.button("hint_ad")->text().rfind("Video in ", 0), 0u);
        } else {
            EXPECT_FALSE(h.pose().ghost);
            EXPECT_EQ(h.game->aids().hint_state_at(h.rules().section), c.state_after);
            EXPECT_EQ(h.game->aids().hint_ad_earned_unix(), 0);
            if (*c.message) {
                EXPECT_TRUE(h.shows(c.message));
            }
        }
    }
}

// Callbacks that come twice, late after the player left the play screen, or after the game
// left the tree; and a video the manager refuses to show.
TEST(ClassicRouteHint, HintVideoCallbacksTwiceLateOrRefused) {
    using Ad = std::shared_ptr<vellomar::SimulatedAdsBackend::SimulatedRewardedAd>;
    enum class Kind { TWICE, AFTER_LEAVING_SCREEN, AFTER_LEAVING_TREE, REFUSED };
    for (Kind kind :
         {Kind::TWICE, Kind::AFTER_LEAVING_SCREEN, Kind::AFTER_LEAVING_TREE, Kind::REFUSED}) {
        SCOPED_TRACE(int(kind));
        IosRun ios;
        auto h = std::make_unique<ClassicHarness>();
        h->start();
        ios.ready_adverts(*h);
        h->step();
        if (kind != Kind::REFUSED)
            for (auto& load : ios.backend->rewarded_loads) load.succeed();
        h->step();
        h->play_level(0);
        h->act("hint");
        ASSERT_EQ(h->modal(), vc::Modal::Hint);
        h->game->perform("hint_ad");
        h->step();
        if (kind == Kind::REFUSED) {
            EXPECT_EQ(h->modal(), vc::Modal::Hint);
            EXPECT_FALSE(h->game->aids().route_preview().hint_purchase_snapshot.has_value());
            EXPECT_FALSE(h->game->aids().route_preview().hint_video_in_flight);
            EXPECT_TRUE(h->shows("Video is loading. Try again soon."));
            EXPECT_EQ(h->game->aids().hint_state_at(h->rules().section), vc::HINT_UNBOUGHT);
            EXPECT_EQ(h->game->aids().hint_ad_earned_unix(), 0);
            continue;
        }
        Ad shown;
        for (auto& ad : ios.backend->rewarded_ads)
            if (ad->shows > 0) shown = ad;
        ASSERT_TRUE(shown);
        if (kind == Kind::TWICE) {
            shown->earn();
            shown->earn();
            shown->dismiss();
            shown->dismiss();
            h->step(2);
            ASSERT_TRUE(h->pose().ghost);
            EXPECT_TRUE(h->shows("ROUTE\n1 OF 2"));
            EXPECT_EQ(h->game->progress().stars(), 0);
            EXPECT_TRUE(finish_preview(*h));
            EXPECT_EQ(h->game->aids().hint_state_at(h->rules().section), 0)
                << "a second credit bought no more passes";
        } else if (kind == Kind::AFTER_LEAVING_SCREEN) {
            h->game->open(vc::Screen::Play);
            h->game->open(vc::Screen::Home);
            ASSERT_TRUE(h->settle());
            ASSERT_EQ(h->screen(), vc::Screen::Home);
            shown->earn();
            shown->dismiss();
            h->step(2);
            EXPECT_EQ(h->screen(), vc::Screen::Home);
            EXPECT_FALSE(h->pose().ghost) << "no preview plays off the play screen";
            EXPECT_FALSE(h->game->aids().route_preview().hint_reward_autoplay_pending);
            EXPECT_FALSE(h->game->aids().route_preview().hint_video_in_flight);
            EXPECT_TRUE(h->modal() == vc::Modal::None);
        } else {
            h.reset();
            shown->earn();  // nothing left to call: must neither crash nor touch freed memory
            shown->dismiss();
        }
    }
}

// A bought hint survives quitting in the middle of pass 1: the saved attempt plays pass 1 again
// without a second charge.
TEST(ClassicRouteHint, QuitInPassOneResumesPassOneFree) {
    std::string bytes;
    {
        ClassicHarness h;
        h.save_to_find().star_balance = 10;
        h.start();
        h.play_level(0);
        h.act("hint");
        h.game->perform("hint_stars");
        ASSERT_TRUE(h.pose().ghost);
        h.step(5);
        ASSERT_TRUE(h.shows("ROUTE\n1 OF 2"));
        static_cast<vp::Node*>(h.game)->notification(vp::Notification::CLOSE_REQUEST);
        bytes = h.save_text();
    }
    ClassicHarness h;
    write_file(h.user_dir.path() / "vellomar.cfg", bytes);
    h.start();
    ASSERT_TRUE(h.press("play"));
    ASSERT_EQ(h.screen(), vc::Screen::Play);
    h.act("resume");
    ASSERT_TRUE(h.modal() == vc::Modal::None);
    EXPECT_EQ(h.progress().stars(), 1);
    EXPECT_EQ(h.game->aids().hint_state_at(h.rules().section), 2);
    h.act("hint");
    EXPECT_TRUE(h.modal() == vc::Modal::None) << "no offer for a hint already bought";
    ASSERT_TRUE(h.pose().ghost);
    EXPECT_TRUE(h.shows("ROUTE\n1 OF 2"));
    EXPECT_EQ(h.progress().stars(), 1);
    EXPECT_TRUE(finish_preview(h));
    EXPECT_EQ(h.game->aids().hint_state_at(h.rules().section), 0);
}

TEST(ClassicRouteHint, NoAdManagerSaysSoOnTheOffer) {
    ClassicHarness h;
    h.start();
    h.play_level(0);
    h.act("hint");
    h.game->perform("hint_ad");
    EXPECT_EQ(h.modal(), vc::Modal::Hint);
    EXPECT_TRUE(h.shows("Video is not available right now."));
}

TEST(ClassicRouteHint, HardLimitMetExactlyIsAllowedAndPassedIsRefused) {
    ClassicHarness h;
    h.open_every_level();
    h.save_to_find().hard_mode = true;
    h.start();
    h.play_level(0);
    ASSERT_TRUE(h.selection().hard_mode);
    // At the start the shortest route spends the whole limit: the offer opens.
    ASSERT_EQ(h.rules().moves + h.rules().hint_route().remaining_moves, h.rules().hard_limit());
    h.act("hint");
    EXPECT_EQ(h.modal(), vc::Modal::Hint);
    h.game->open(vc::Screen::Play);
    h.settle();
    // One move off the route and the limit can no longer be met.
    ASSERT_TRUE(h.detour());
    ASSERT_GT(h.rules().moves + h.rules().hint_route().remaining_moves, h.rules().hard_limit());
    h.act("hint");
    EXPECT_EQ(h.modal(), vc::Modal::None);
    EXPECT_EQ(h.game->guidance().notice_title(), "NO HINT");
    EXPECT_EQ(h.game->guidance().notice_text(),
              "The target is out of reach. Restart and try again.");
}

TEST(ClassicStore, VideoEarnedClosedUnearnedAndLateAfterLeaving) {
    using Ad = std::shared_ptr<vellomar::SimulatedAdsBackend::SimulatedRewardedAd>;
    const ManualClockRun clock;
    IosRun ios;
    auto h = std::make_unique<ClassicHarness>();
    ios.start_with_videos(*h);
    h->game->open(vc::Screen::Store);
    ASSERT_TRUE(h->settle());
    EXPECT_TRUE(h->shows("Video ready"));
    auto shown_ad = [&]() -> Ad {
        Ad shown;
        for (auto& ad : ios.backend->rewarded_ads)
            if (ad->shows > 0 && !ad->destroyed) shown = ad;
        return shown;
    };
    // Closed before the reward: nothing granted, and the store says why.
    h->game->perform("store_watch");
    h->step();
    Ad ad = shown_ad();
    ASSERT_TRUE(ad);
    ad->dismiss();
    h->step(2);
    EXPECT_EQ(h->game->progress().stars(), 0);
    EXPECT_TRUE(h->shows("No stars awarded. The video was not completed."));
    EXPECT_EQ(h->game->aids().store_ad_earned_unix(), 0);
    // Earned: four stars, and the six-hour cooldown starts.
    for (auto& load : ios.backend->rewarded_loads) load.succeed();
    h->step_seconds(1.1);
    h->game->perform("store_watch");
    h->step();
    ad = shown_ad();
    ASSERT_TRUE(ad);
    ad->earn();
    ad->dismiss();
    h->step(2);
    EXPECT_EQ(h->game->progress().stars(), 4);
    EXPECT_GT(h->game->aids().store_ad_earned_unix(), 0);
    h->step_seconds(1.1);
    EXPECT_TRUE(h->shows("Available again in 6h 00m"));

    // A video whose front-end has gone credits nothing and does not crash.
    for (auto& load : ios.backend->rewarded_loads) load.succeed();
    clock.advance(6 * 3600);
    h->step_seconds(1.1);
    h->game->perform("store_watch");
    h->step();
    ad = shown_ad();
    ASSERT_TRUE(ad);
    h.reset();
    ad->earn();
    ad->dismiss();
}

// The store's status by its rules: a cooldown first, then a ready video, else loading; the
// refusals of a press stand until the once-a-second refresh.
TEST(ClassicStore, StatusRules) {
    // The store cue's text stands in for the reward text until the cue is seen.
    {
        ClassicHarness h;
        h.start();
        h.open("store");
        EXPECT_TRUE(h.shows("Watch one video for 4 stars. Ready again in 6 hours."));
    }
    enum class Kind { NO_MANAGER, NOTHING_LOADED };
    for (Kind kind : {Kind::NO_MANAGER, Kind::NOTHING_LOADED}) {
        SCOPED_TRACE(int(kind));
        const ManualClockRun clock;
        std::unique_ptr<IosRun> ios;
        if (kind != Kind::NO_MANAGER) ios = std::make_unique<IosRun>();
        ClassicHarness h;
        h.save_to_find().guidance_seen_mask = vellomar::ClassicSaveFile::GUIDE_STORE;
        // A video watched an hour ago.
        h.save_to_find().store_ad_earned_unix = vp::system_services().unix_seconds() - 3600;
        h.start();
        if (ios) {
            ios->ready_adverts(h);
            h.step();
        }
        h.game->open(vc::Screen::Store);
        ASSERT_TRUE(h.settle());
        EXPECT_TRUE(h.shows("Watch one ad to earn 4 stars.\nAvailable every 6 hours."));
        // A cooldown wins over everything and disables the button.
        EXPECT_TRUE(h.shows("Available again in 5h 00m"));
        auto* watch = h.button("store_watch");
        ASSERT_NE(watch, nullptr);
        EXPECT_TRUE(watch->is_disabled());
        EXPECT_EQ(watch->caption()->text(), "Cooling down");
        clock.advance(5 * 3600);
        h.step_seconds(1.1);
        EXPECT_TRUE(h.shows("Video is loading. Try again soon."));
        watch = h.button("store_watch");
        ASSERT_NE(watch, nullptr);
        EXPECT_FALSE(watch->is_disabled()) << "the button follows the end of the cooldown";
        // Then a ready video, else loading; the refusals of a press stand until the
        // once-a-second refresh.
        h.game->perform("store_watch");
        EXPECT_TRUE(h.shows(kind == Kind::NO_MANAGER ? "Video is not available right now."
                                                     : "Video is not ready yet. Try again soon."));
        EXPECT_EQ(h.progress().stars(), 0);
        h.step_seconds(1.1);
        EXPECT_TRUE(h.shows("Video is loading. Try again soon."));
    }
}

TEST(ClassicRouteHint, PicturesOfTheOfferWithAMessageAndAPreviewPass) {
    ClassicHarness h;
    h.start();
    h.play_level(0);
    h.act("hint");
    h.game->perform("hint_ad");
    h.settle();
    h.screenshot("aids_hint_offer_message");
    // The next run, with stars enough for the route.
    h.restart([](ClassicHarness::SaveFile& f) { f.star_balance = 9; });
    h.play_level(0);
    h.act("hint");
    h.game->perform("hint_stars");
    h.step(8);
    ASSERT_TRUE(h.pose().ghost);
    h.screenshot("aids_hint_preview_pass1");
}

// The open offer's video button counts down and comes back on its own once the hour is over.
TEST(ClassicRouteHint, OpenOfferRefreshesItsVideoButtonOnceASecond) {
    const ManualClockRun clock;
    ClassicHarness h;
    // A hint video watched 59 minutes and a second ago.
    h.save_to_find().hint_ad_earned_unix = vp::system_services().unix_seconds() - 3600 + 61;
    h.start();
    h.play_level(0);
    h.act("hint");
    ASSERT_EQ(h.modal(), vc::Modal::Hint);
    auto* video = h.button("hint_ad");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->caption()->text(), "Video in 2m");
    EXPECT_TRUE(video->is_disabled());
    clock.advance(30);
    h.step_seconds(1.1);
    video = h.button("hint_ad");
    EXPECT_EQ(video->caption()->text(), "Video in 1m");
    clock.advance(31);
    h.step_seconds(1.1);
    video = h.button("hint_ad");
    EXPECT_EQ(video->caption()->text(), "Watch video");
    EXPECT_FALSE(video->is_disabled());
}

// A level start forgets the video of the attempt it ended, so the new attempt may ask again.
TEST(ClassicRouteHint, LevelStartReleasesAHintVideoStillInFlight) {
    IosRun ios;
    ClassicHarness h;
    ios.start_with_videos(h);
    h.play_level(0);
    h.act("hint");
    h.game->perform("hint_ad");
    h.step();
    ASSERT_TRUE(h.game->aids().route_preview().hint_video_in_flight);
    h.play_level(0);
    EXPECT_FALSE(h.game->aids().route_preview().hint_video_in_flight);
    h.act("hint");
    h.game->perform("hint_ad");
    // The old video still holds the advert, so this one is refused and says so, instead of
    // being ignored as a second press.
    EXPECT_TRUE(h.shows("Video is loading. Try again soon."));
}

TEST(ClassicRouteHint, CooldownTexts) {
    const std::pair<int64_t, const char*> rows[] = {
        {6 * 3600, "6h 00m"}, {6 * 3600 - 1, "6h 00m"}, {3601, "1h 01m"},
        {3599, "1h 00m"},     {59 * 60, "59m"},         {61, "2m"},
    };
    for (const auto& [seconds, text] : rows) EXPECT_EQ(vc::cooldown_text(seconds), text);
}

}  // namespace
}  // namespace classic_test
