// Every screen and modal in its states: screenshots at two window sizes, and the table of every
// control's action, each with a handler that leads where it should.
#include <gtest/gtest.h>

#include <filesystem>

#include "adventure_screen_states.h"
#include "frontends/adventure/adventure_map.h"
#include "frontends/adventure/adventure_tutorial.h"
#include "tests/support/layout_check.h"

namespace vellomar::testing {
namespace {

std::filesystem::path screens_dir() {
    auto dir = std::filesystem::path(VELLOMAR_BINARY_DIR) / "test_output" / "adventure_screens";
    std::filesystem::create_directories(dir);
    return dir;
}

void shoot(AdventureHarness& h, const std::string& name) {
    // Let fades, stars and deferred map scrolls settle first.
    h.step_seconds(0.9, 1.0 / 15.0);
    std::string path = (screens_dir() / (name + ".png")).string();
    EXPECT_TRUE(h.app.screenshot(path)) << path;
    EXPECT_TRUE(layout_check::holds(h.app, h.options.safe_area_override)) << name;
}

// One case per state, so the pictures are taken in parallel.
class AdventureScreenTour : public ::testing::TestWithParam<std::string> {};

// A desktop, a 4:3 window and the smallest window the program opens.
TEST_P(AdventureScreenTour, AtEverySize) {
    struct Size {
        const char* tag;
        int w, h;
    };
    for (Size size :
         {Size{"1920x1080", 1920, 1080}, Size{"1024x768", 1024, 768}, Size{"800x600", 800, 600}}) {
        for (const ScreenState& state : screen_states()) {
            if (state.name != GetParam()) continue;
            SCOPED_TRACE(state.name + " " + size.tag);
            AdventureHarness h("tour_" + state.name, HarnessOptions::sized(size.w, size.h));
            state.enter(h);
            shoot(h, state.name + "_" + size.tag);
        }
    }
}

std::vector<std::string> state_names() {
    std::vector<std::string> names;
    for (const ScreenState& s : screen_states()) names.push_back(s.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(States, AdventureScreenTour, ::testing::ValuesIn(state_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

// Larger text at 1920 by 1080, and the phone whose safe area leaves out the notch's side.
class AdventureScreenTourExtra : public ::testing::TestWithParam<std::string> {};

TEST_P(AdventureScreenTourExtra, LargerTextAndAPhone) {
    for (int variant = 0; variant < 2; ++variant) {
        HarnessOptions o = variant == 0
                               ? HarnessOptions::sized(1920, 1080)
                               : HarnessOptions::sized(2532, 1170).safe_area({141, 0, 2250, 1107});
        if (variant == 0) o.settings([](AdventureSettings& s) { s.larger_text = true; });
        AdventureHarness h("tour_big_" + GetParam(), o);
        for (const ScreenState& s : screen_states()) {
            if (s.name == GetParam()) s.enter(h);
        }
        shoot(h, GetParam() + (variant == 0 ? "_larger_text" : "_phone"));
    }
}

INSTANTIATE_TEST_SUITE_P(States, AdventureScreenTourExtra,
                         ::testing::Values("home", "map", "settings", "collection_colors",
                                           "win_three_stars", "hint_used", "play", "guide"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

}  // namespace
}  // namespace vellomar::testing

namespace vellomar::testing {
namespace {

struct TourSize {
    const char* tag;
    int w, h;
    bool larger_text;
    vp::Rect2 safe;
};

// Every size the tours use: a desktop, 4:3, the smallest window, larger text on a desktop and
// in 4:3, and the phone whose safe area leaves out the notch's side.
const std::vector<TourSize>& tour_sizes() {
    static const std::vector<TourSize> sizes = {
        {"1920x1080", 1920, 1080, false, {}},
        {"1024x768", 1024, 768, false, {}},
        {"800x600", 800, 600, false, {}},
        {"larger_text", 1920, 1080, true, {}},
        {"larger_text_1024x768", 1024, 768, true, {}},
        {"phone", 2532, 1170, false, {{141, 0}, {2250, 1107}}},
    };
    return sizes;
}

HarnessOptions new_player(const TourSize& s) {
    HarnessOptions o = HarnessOptions::player();
    o.width = s.w;
    o.height = s.h;
    o.guidance = true;
    o.safe_area_override = s.safe;
    const bool larger = s.larger_text;
    o.settings([larger](AdventureSettings& s) { s.larger_text = larger; });
    return o;
}

// The first screens a new player sees, reached by play: the home screen's lesson, the map's,
// the level panel's and the first board step; then the longest board caption.
TEST(AdventureScreenTourFirstVisit, TheLessonsAtEverySize) {
    for (const TourSize& s : tour_sizes()) {
        SCOPED_TRACE(s.tag);
        AdventureHarness h(std::string("tour_first_visit_") + s.tag, new_player(s));
        AdventureGame& g = *h.game;
        const std::string tag = std::string("_") + s.tag;
        ASSERT_EQ(g.tutorial().step().id, "begin");
        shoot(h, "first_visit_home_meet_glomby" + tag);
        ASSERT_TRUE(h.tap("continue"));
        shoot(h, "first_visit_map_follow_the_lights" + tag);
        ASSERT_TRUE(h.click("room_0"));
        shoot(h, "first_visit_map_your_first_room" + tag);
        ASSERT_TRUE(h.tap("play_level"));
        ASSERT_EQ(g.tutorial().step().id, "swipe");
        shoot(h, "first_visit_board_swipe" + tag);
        // "Every move matters" has the longest board caption; a session before saw the lessons
        // before it.
        resave(h, [](AdventureSave& save) {
            save.interactive_tutorial = {"begin", "choose_level", "play_level", "swipe",
                                         "tall",  "taller",       "flat",       "flatter"};
        });
        // The frames of the visit above again, so that the lesson's hand and Glomby's look are
        // drawn at the same moment of their motion.
        for (int shot = 0; shot < 4; ++shot) {
            if (shot > 0) h.step();
            h.step_seconds(0.9, 1.0 / 15.0);
        }
        h.start_room(5);
        ASSERT_TRUE(h.lesson_shown());
        ASSERT_EQ(h.game->tutorial().step().id, "moves");
        shoot(h, "first_visit_board_moves_caption" + tag);
    }
}

// A position of the engine's section in form where the body fits, the first in reading order.
std::optional<MoveState> fitting_state(const VellomarPuzzle& engine, int form) {
    const IntVec cells = engine.section_size(engine.section);
    for (int y = 0; y <= cells.y * UNITS_PER_CELL; ++y) {
        for (int x = 0; x <= cells.x * UNITS_PER_CELL; ++x) {
            MoveState state;
            state.section = engine.section;
            state.anchor = {x, y};
            state.form = form;
            if (RoomSession::valid_state(engine, state)) return state;
        }
    }
    return std::nullopt;
}

// The hint's arrow and its notice with the hero against each edge of the board, in each form and
// for each direction: the arrow stays on the board and the notice covers neither it nor the hero.
TEST(AdventureScreenTourHints, ArrowAndNoticeWithTheHeroAtEachEdge) {
    for (const TourSize& s : {tour_sizes()[0], tour_sizes()[2]}) {
        SCOPED_TRACE(s.tag);
        AdventureHarness h(std::string("tour_hint_edges_") + s.tag,
                           HarnessOptions::sized(s.w, s.h));
        h.start_room(0);
        const VellomarPuzzle room = h.engine();
        const IntVec cells = room.section_size(room.section);
        const IntVec units{cells.x * UNITS_PER_CELL, cells.y * UNITS_PER_CELL};
        int failures = 0;
        for (int form = FORM_TALLER; form <= FORM_FLATTER; ++form) {
            // The room in this form, as a run left in the save that Continue takes up, on the
            // frame one game playing every case in turn would have reached (the hero breathes).
            const std::optional<MoveState> fits = fitting_state(room, form);
            ASSERT_TRUE(fits) << FORM_NAMES[form];
            AdventureSave save = h.game->progress();
            AdventureAttempt run;
            run.key = attempt_room_key(false, 0);
            run.state = fits->to_variant();
            run.layout_revision = ADVENTURE_LAYOUT_REVISION;
            run.spent = 0;
            run.shift_spent = false;
            run.legacy_rules = false;
            save.active_attempt = run;
            h.write_save(save);
            h.restart();
            h.act("continue");
            h.step(1 + 32 * (form - FORM_TALLER));
            ASSERT_EQ(h.engine().form, form);
            AdventureGame& g = *h.game;
            const IntVec body = VellomarPuzzle::body_size(form);
            const IntVec edges[4] = {{body.x / 2, units.y / 2},
                                     {units.x - body.x / 2, units.y / 2},
                                     {units.x / 2, body.y / 2},
                                     {units.x / 2, units.y - body.y / 2}};
            const char* edge_names[4] = {"left", "right", "top", "bottom"};
            for (int e = 0; e < 4; ++e) {
                for (IntVec d : DIRECTIONS) {
                    // Drawn against the edge, where the room's walls would never let it stand.
                    const AdventureDrawnParts parts = g.drawn_parts();
                    parts.body.set_anchor({double(edges[e].x), double(edges[e].y)});
                    parts.body.set_size({double(body.x), double(body.y)});
                    parts.hints.point(d);
                    parts.captions.notify("Try swiping " + std::string(direction_word(d)) + ".",
                                          4.0);
                    h.step(2);
                    const std::string name = std::string("hint_") + std::string(FORM_NAMES[form]) +
                                             "_at_" + edge_names[e] + "_swipe_" +
                                             std::string(direction_word(d)) + "_" + s.tag;
                    const layout_check::Frame f =
                        layout_check::read_frame(h.app.tree().root(), h.app.viewport_size());
                    const auto found = layout_check::problems(f, {{0, 0}, h.app.viewport_size()});
                    if (!found.empty() && failures++ < 6) {
                        std::string all;
                        for (const std::string& p : found) all += "\n  " + p;
                        ADD_FAILURE() << name << ":" << all;
                        h.screenshot(name, "adventure_screens");
                    }
                    // The few that show each case: a flatter hero hinted down at the top edge,
                    // and a taller one hinted right at the left edge, on the bottom rows.
                    if ((form == FORM_FLATTER && e == 2 && d == DOWN) ||
                        (form == FORM_TALLER && e == 3 && d == RIGHT))
                        h.screenshot(name, "adventure_screens");
                    bool arrow = false;
                    for (const auto& b : f.boxes) arrow = arrow || b.name == "hint arrow";
                    EXPECT_TRUE(arrow) << name;
                }
            }
        }
        EXPECT_EQ(failures, 0);
    }
}

}  // namespace
}  // namespace vellomar::testing

namespace vellomar::testing {
namespace {

// Plays swipes by the arrow keys, each to its end, then lets the win or death countdown run.
void play_keys(AdventureHarness& h, const std::vector<IntVec>& path) {
    for (IntVec d : path) {
        h.swipe_key(d);
        ASSERT_TRUE(h.wait_idle());
    }
    for (int i = 0; i < 240 && h.game->place().modal == Modal::None; ++i) h.step();
}

// The win and death modals as play reaches them (their counts and stars the real ones), in the
// adventure and in Classic, at every size.
TEST(AdventureScreenTourByPlay, WinsAndDeathsAtEverySize) {
    for (const TourSize& s : tour_sizes()) {
        SCOPED_TRACE(s.tag);
        HarnessOptions o = HarnessOptions::sized(s.w, s.h);
        o.safe_area_override = s.safe;
        const bool larger = s.larger_text;
        o.settings([larger](AdventureSettings& s) { s.larger_text = larger; });
        const std::string tag = std::string("_") + s.tag;
        {
            AdventureHarness h(std::string("tour_play_win_") + s.tag, o);
            give_stars(h, 3);
            h.start_room(1);
            const SolveResult route = h.game->session().puzzle().solve();
            ASSERT_TRUE(route.solved);
            play_keys(h, route.path);
            ASSERT_EQ(h.game->place().modal, Modal::Win);
            shoot(h, "play_win_level_2_shortest_route" + tag);
        }
        {
            AdventureHarness h(std::string("tour_play_classic_win_") + s.tag, o);
            h.start_room(0, true);
            const SolveResult route = h.game->session().puzzle().solve();
            ASSERT_TRUE(route.solved);
            play_keys(h, route.path);
            ASSERT_EQ(h.game->place().modal, Modal::Win);
            shoot(h, "play_win_chamber_1_shortest_route" + tag);
        }
        {
            const std::optional<int> room =
                find_room([](const VellomarPuzzle& p, const RoomDefinition&) {
                    return room_has_spike(p) &&
                           find_moves(p, [](const SwipeResult& r) { return r.dead; }).has_value();
                });
            ASSERT_TRUE(room);
            AdventureHarness h(std::string("tour_play_dead_") + s.tag, o);
            give_stars(h, 3 * *room);
            h.start_room(*room);
            const auto moves =
                find_moves(h.game->session().puzzle(), [](const SwipeResult& r) { return r.dead; });
            ASSERT_TRUE(moves);
            play_keys(h, *moves);
            ASSERT_EQ(h.game->place().modal, Modal::Dead);
            shoot(h, "play_dead_on_spikes_level_" + std::to_string(*room + 1) + tag);
        }
    }
}

}  // namespace
}  // namespace vellomar::testing

namespace vellomar::testing {
namespace {

// With larger text the hint modal's long captions ("Clear level to unlock replay") shrink to
// their line rather than end in an ellipsis, at every size.
TEST(AdventureScreenTourHints, CaptionsShrinkBeforeTheyAreCut) {
    for (const TourSize& s : tour_sizes()) {
        for (const char* state : {"hint_free", "hint_used", "hint_mastery"}) {
            SCOPED_TRACE(std::string(state) + " " + s.tag);
            HarnessOptions o = HarnessOptions::sized(s.w, s.h);
            o.safe_area_override = s.safe;
            o.settings([](AdventureSettings& s) { s.larger_text = true; });
            AdventureHarness h(std::string("tour_hint_captions_") + state + "_" + s.tag, o);
            for (const ScreenState& st : screen_states()) {
                if (st.name == state) st.enter(h);
            }
            h.step_seconds(0.9, 1.0 / 15.0);
            const layout_check::Frame f =
                layout_check::read_frame(h.app.tree().root(), h.app.viewport_size());
            for (const layout_check::TextRun& t : f.texts) {
                EXPECT_FALSE(layout_check::ends_in_ellipsis(t.text)) << t.text;
            }
        }
    }
}

}  // namespace
}  // namespace vellomar::testing
