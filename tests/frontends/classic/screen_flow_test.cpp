// The change between screens on its own: the two halves with the switch between them, a second
// request while a change runs, Less motion, and where Back returns to.
#include "frontends/classic/screen_flow.h"

#include <gtest/gtest.h>

#include "frontends/classic/game.h"

namespace {

using vellomar::classic::Modal;
using vellomar::classic::Screen;
using vellomar::classic::ScreenFlow;
using vellomar::classic::ScreenRequest;
using Step = ScreenFlow::Step;

constexpr double HALF = vellomar::classic::SCREEN_TRANSITION_SECONDS * 0.5;
constexpr double TRAVEL = vellomar::classic::SCREEN_ROOT_TRAVEL;

ScreenFlow make_flow() {
    return ScreenFlow(vellomar::classic::SCREEN_TRANSITION_SECONDS, TRAVEL);
}

// The old screen fades out linearly while it slides left on an eased curve; at the midpoint the
// switch is due with the new screen unseen at the right; it then fades in and slides to rest.
TEST(ClassicScreenFlow, TwoHalvesWithTheSwitchAtTheMidpoint) {
    struct Frame {
        const char* when;
        double delta;
        Step step;
        int stage;
        double alpha, offset_x;
    };
    // ease_out_cubic(0.5) = 0.875 and ease_out_cubic(1) = 1.
    const Frame frames[] = {
        {"halfway out", HALF * 0.5, Step::Posed, 1, 0.5, -TRAVEL * 0.875},
        {"the midpoint", HALF * 0.5, Step::Switch, 2, 0.0, TRAVEL},
        {"halfway in", HALF * 0.5, Step::Posed, 2, 0.5, TRAVEL * 0.125},
        {"at rest", HALF * 0.5, Step::Settled, 0, 1.0, 0.0},
        {"after", HALF, Step::None, 0, 1.0, 0.0},
    };
    ScreenFlow flow = make_flow();
    EXPECT_EQ(flow.request({Screen::Levels}, false), Step::Posed);
    EXPECT_EQ(flow.stage(), 1);
    EXPECT_EQ(flow.alpha(), 1.0) << "nothing fades before time passes";
    for (const Frame& f : frames) {
        EXPECT_EQ(flow.advance(f.delta), f.step) << f.when;
        EXPECT_EQ(flow.stage(), f.stage) << f.when;
        EXPECT_EQ(flow.active(), f.stage != 0) << f.when;
        EXPECT_NEAR(flow.alpha(), f.alpha, 1e-9) << f.when;
        EXPECT_NEAR(flow.offset().x, f.offset_x, 1e-9) << f.when;
        EXPECT_EQ(flow.offset().y, 0.0) << f.when;
    }
}

TEST(ClassicScreenFlow, ALongFrameStopsAtEachHalfsEnd) {
    ScreenFlow flow = make_flow();
    flow.request({Screen::Store}, false);
    // A frame longer than the whole change still shows the switch and the entry on frames of
    // their own.
    EXPECT_EQ(flow.advance(10.0), Step::Switch);
    EXPECT_EQ(flow.elapsed(), 0.0);
    EXPECT_EQ(flow.advance(10.0), Step::Settled);
}

// The target the switch opens is taken once, whatever was asked last before the midpoint.
TEST(ClassicScreenFlow, ASecondRequestWhileLeavingOnlyChangesTheTarget) {
    ScreenFlow flow = make_flow();
    flow.request({Screen::Settings}, false);
    flow.advance(HALF * 0.6);
    const double alpha = flow.alpha();
    EXPECT_EQ(flow.request({Screen::Play, 4, Modal::Pause}, false), Step::None);
    EXPECT_EQ(flow.alpha(), alpha) << "the leaving half goes on";
    EXPECT_EQ(flow.advance(HALF * 0.4), Step::Switch) << "and ends on its old time";
    const ScreenRequest to = flow.take_target();
    EXPECT_EQ(to.screen, Screen::Play);
    EXPECT_EQ(to.level, 4);
    EXPECT_EQ(to.modal, Modal::Pause);
    const ScreenRequest empty = flow.take_target();
    EXPECT_EQ(empty.screen, Screen::Home);
    EXPECT_EQ(empty.level, -1);
    EXPECT_EQ(empty.modal, Modal::None);
}

// A request while the new screen comes in turns back from the opacity reached: no jump, and it
// leaves again in as long as it had come in.
TEST(ClassicScreenFlow, ASecondRequestWhileEnteringTurnsBackFromWhereItStands) {
    for (const double came_in : {0.25, 0.5, 0.9}) {
        SCOPED_TRACE(came_in);
        ScreenFlow flow = make_flow();
        flow.request({Screen::Store}, false);
        ASSERT_EQ(flow.advance(HALF), Step::Switch);
        flow.take_target();
        flow.show(Screen::Store, Modal::None);
        flow.advance(HALF * came_in);
        const double alpha = flow.alpha();
        EXPECT_NEAR(alpha, came_in, 1e-9);
        EXPECT_EQ(flow.request({Screen::Home}, false), Step::Posed);
        EXPECT_EQ(flow.stage(), 1);
        EXPECT_NEAR(flow.alpha(), alpha, 1e-9) << "the fade reverses without a jump";
        EXPECT_LT(flow.offset().x, 0.0) << "sliding out to the left again";
        EXPECT_EQ(flow.advance(HALF * came_in * 0.999), Step::Posed);
        EXPECT_EQ(flow.advance(HALF * came_in * 0.002), Step::Switch);
        EXPECT_EQ(flow.take_target().screen, Screen::Home);
    }
}

TEST(ClassicScreenFlow, UnderLessMotionTheSwitchIsDueAtOnce) {
    ScreenFlow flow = make_flow();
    EXPECT_EQ(flow.request({Screen::Levels}, true), Step::Switch);
    EXPECT_FALSE(flow.active());
    EXPECT_EQ(flow.alpha(), 1.0);
    EXPECT_EQ(flow.take_target().screen, Screen::Levels);
    // Switched on while a change runs, the next request puts everything at rest.
    flow.request({Screen::Store}, false);
    flow.advance(HALF * 0.5);
    EXPECT_EQ(flow.request({Screen::Home}, true), Step::Switch);
    EXPECT_FALSE(flow.active());
    EXPECT_EQ(flow.alpha(), 1.0);
    EXPECT_EQ(flow.offset().x, 0.0);
    EXPECT_EQ(flow.advance(HALF), Step::None);
}

// The screen and modal change only by the game's word, never by the clock.
TEST(ClassicScreenFlow, TheScreenChangesOnlyWhenShown) {
    ScreenFlow flow = make_flow();
    flow.request({Screen::Play, -1, Modal::Pause}, false);
    flow.advance(HALF);
    EXPECT_EQ(flow.screen(), Screen::Home);
    flow.show(Screen::Play, Modal::Pause);
    flow.advance(HALF);
    EXPECT_EQ(flow.screen(), Screen::Play);
    EXPECT_EQ(flow.modal(), Modal::Pause);
    flow.set_modal(Modal::None);
    EXPECT_EQ(flow.screen(), Screen::Play);
    EXPECT_EQ(flow.modal(), Modal::None);
}

TEST(ClassicScreenFlow, BackGoesToTheLastPlaceRemembered) {
    ScreenFlow flow = make_flow();
    const auto place = [&] { return flow.back_place(); };
    EXPECT_EQ(place().screen, Screen::Home) << "home with nothing remembered";
    EXPECT_EQ(place().modal, Modal::None);
    flow.remember_return({Screen::Play, Modal::Pause});
    EXPECT_EQ(place().screen, Screen::Play);
    EXPECT_EQ(place().modal, Modal::Pause);
    EXPECT_EQ(place().screen, Screen::Play) << "reading it keeps it";
    flow.remember_return({Screen::Home, Modal::None});
    EXPECT_EQ(place().screen, Screen::Home) << "the newer place replaces the older";
    flow.remember_return({Screen::Play, Modal::Pause});
    flow.forget_returns();
    EXPECT_EQ(place().screen, Screen::Home);
    EXPECT_EQ(place().modal, Modal::None);
}

}  // namespace
