// The tutorial's steps on the real screens: the map held on level 1 while the steps lead there,
// Skip on a navigation and a board step, replaying the lessons, and the caption under a modal.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontends/adventure/adventure_map.h"
#include "tests/frontends/adventure/adventure_harness.h"

namespace vellomar::testing {
namespace {

HarnessOptions listening_player() {
    HarnessOptions o = HarnessOptions::player();
    o.guidance = true;
    o.audible = true;
    return o;
}

// The lessons a player has seen once "Every move matters" is the next one, in the sixth room.
const std::vector<std::string> LESSONS_BEFORE_MOVES = {
    "begin", "choose_level", "play_level", "swipe", "tall", "taller", "flat", "flatter"};

bool click(AdventureHarness& h, const std::string& id) {
    return h.click(id);
}

GameButton* button(AdventureHarness& h, const std::string& id) {
    auto it = h.game->router().buttons().find(id);
    return it == h.game->router().buttons().end() ? nullptr : it->second;
}

// Turns the guided lessons on or off the way a player does: Settings, How to play, the toggle.
void set_guidance(AdventureHarness& h, bool on) {
    const Screen back_to = h.game->place().screen;
    ASSERT_TRUE(h.tap("settings"));
    ASSERT_TRUE(h.tap("guide"));
    if (h.game->settings().guidance_enabled != on) {
        ASSERT_TRUE(h.tap("guidance_enabled"));
    }
    ASSERT_EQ(h.game->settings().guidance_enabled, on);
    ASSERT_TRUE(h.tap("guide_close"));
    ASSERT_TRUE(h.tap("settings_back"));
    ASSERT_EQ(h.game->place().screen, back_to);
}

std::string save_text(AdventureHarness& h) {
    std::ifstream file(h.folder / std::string(AdventureSaveFiles::SAVE_NAME));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Drags the map far to the right along its route, the way a player browses it.
void browse_map_far(AdventureHarness& h) {
    vp::Vector2 view = h.app.viewport_size();
    for (int i = 0; i < 3; ++i) {
        h.drag_pixels({view.x * 0.9, view.y * 0.3}, {view.x * 0.1, view.y * 0.3});
    }
    h.step_seconds(0.5);
}

// Both map steps with another room selected and the map scrolled away: the step selects level 1,
// centres it, and Play then starts it, so neither step comes back.
TEST(AdventureTutorialScreens, MapStepsHoldLevelOneInView) {
    AdventureHarness h("tutorial_map_held", listening_player());
    AdventureGame& g = *h.game;
    ASSERT_EQ(g.tutorial().step().id, "begin");
    struct Case {
        const char* name;
        int browse_to;  // the room selected while the lessons were off
        const char* step;
        const char* title;
    };
    const Case cases[] = {
        {"tap level 1", 37, "choose_level", "Follow the lights"},
        {"tap Play", 121, "play_level", "Your first room"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the lessons off the player browses the map and picks another room.
        set_guidance(h, false);
        if (g.place().screen == Screen::Home) {
            ASSERT_TRUE(h.tap("continue"));
        } else {
            ASSERT_EQ(g.place().screen, Screen::Map);
        }
        h.step_seconds(0.5);
        ASSERT_EQ(g.place().screen, Screen::Map);
        ASSERT_FALSE(h.lesson_shown());
        browse_map_far(h);
        SagaMap* map = h.saga_map();
        ASSERT_TRUE(map);
        const double browsed = map->scroll_offset();
        EXPECT_GT(browsed, 1000.0);
        h.act("room:" + std::to_string(c.browse_to));
        h.step();
        ASSERT_EQ(g.map_browser().selected(), c.browse_to);
        ASSERT_TRUE(h.tap("home"));
        set_guidance(h, true);
        ASSERT_TRUE(h.tap("continue"));
        h.step_seconds(0.5);

        // The step shows on the map with level 1 selected and in the middle of the view.
        ASSERT_EQ(g.place().screen, Screen::Map);
        ASSERT_TRUE(h.lesson_shown());
        EXPECT_EQ(g.tutorial().step().id, c.step);
        EXPECT_EQ(g.captions().caption().title, c.title);
        map = h.saga_map();
        ASSERT_TRUE(map);
        EXPECT_EQ(g.map_browser().selected(), 0);
        EXPECT_EQ(map->selected(), 0);
        EXPECT_DOUBLE_EQ(map->scroll_offset(), 0.0);  // level 1 centred: the start of the route
        EXPECT_EQ(map->scroll()->mouse_filter(), vp::MouseFilter::IGNORE);
        EXPECT_FALSE(map->scroll()->follow_focus);
        // The room pointed at lies inside the window; every other room answers nothing.
        GameButton* first = button(h, "room_0");
        ASSERT_TRUE(first);
        const vp::Rect2 view{{0, 0}, h.app.viewport_size()};
        EXPECT_TRUE(view.has_point(first->global_rect().position) &&
                    view.has_point(first->global_rect().end()))
            << "level 1 out of view";
        EXPECT_EQ(first->is_disabled(), std::string(c.step) == "play_level");
        EXPECT_TRUE(button(h, "room_" + std::to_string(c.browse_to))->is_disabled());
        EXPECT_TRUE(button(h, "room_1")->is_disabled());
        // A drag does not move the held map.
        browse_map_far(h);
        EXPECT_DOUBLE_EQ(h.saga_map()->scroll_offset(), 0.0);
        EXPECT_EQ(g.map_browser().selected(), 0);

        if (std::string(c.step) == "choose_level") {
            h.forget_sounds();
            ASSERT_TRUE(click(h, "room_0"));
            EXPECT_EQ(g.tutorial().step().id, "play_level");
            ASSERT_EQ(h.sounds("tutorial_confirm"), 1);
            for (const Sound::Request& r : h.heard()) {
                if (r.kind == "tutorial_confirm") {
                    EXPECT_DOUBLE_EQ(r.energy, 0.5);
                }
            }
            EXPECT_NE(save_text(h).find("\"choose_level\": true"), std::string::npos);
            EXPECT_EQ(g.captions().caption().target, "play_level");
            ASSERT_TRUE(h.tap("home"));  // leave with only the first step done
            continue;
        }
        // Play starts level 1, which ends the navigation for good.
        GameButton* play = button(h, "play_level");
        ASSERT_TRUE(play);
        EXPECT_FALSE(play->is_disabled());
        EXPECT_EQ(play->label(), "Play");
        ASSERT_TRUE(h.tap("play_level"));
        ASSERT_TRUE(h.wait_idle());
        ASSERT_EQ(g.place().screen, Screen::Play);
        EXPECT_EQ(g.session().room_index(), 0);
        EXPECT_TRUE(g.tutorial().seen().count("play_level"));
        EXPECT_EQ(g.tutorial().step().id, "swipe");
        EXPECT_NE(save_text(h).find("\"play_level\": true"), std::string::npos);
        // Back on the map in the next session no step returns, and the map is free again.
        h.restart();
        h.act("adventure_map");
        h.step();
        ASSERT_EQ(h.screen(), Screen::Map);
        EXPECT_FALSE(h.game->tutorial().active());
        EXPECT_FALSE(button(h, "room_5")->is_disabled());
        EXPECT_EQ(h.saga_map()->scroll()->mouse_filter(), vp::MouseFilter::PASS);
    }
}

// A save that holds a saved run skips "Meet Glomby"; a new player's taps on the hero do nothing
// while it shows.
TEST(AdventureTutorialScreens, HomeStepNeverShowsOverASavedRun) {
    {
        AdventureHarness h("tutorial_home_new", listening_player());
        AdventureGame& g = *h.game;
        ASSERT_TRUE(h.lesson_shown());
        h.forget_sounds();
        const double press = g.body().press();
        const vp::Vector2 hero = h.to_viewport({g.layout().design_size.x * 0.28, 300});
        h.app.inject_mouse_button(hero, true);
        h.app.inject_mouse_button(hero, false);
        h.step();
        EXPECT_TRUE(h.heard().empty());
        EXPECT_EQ(g.body().press(), press);
        EXPECT_EQ(g.tutorial().step().id, "begin");
    }
    const std::string name = "tutorial_home_saved_run";
    {
        std::filesystem::path folder = test_output_dir() / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        AdventureSave save = new_player_save(int64_t(HARNESS_START_UNIX));
        save.active_attempt = stored_run(0);
        save.interactive_tutorial = std::vector<std::string>{};
        ASSERT_TRUE(
            vp::UserFiles(folder).write_text(ADVENTURE_SAVE_FILE, adventure_save_text(save)));
    }
    HarnessOptions o = listening_player();
    o.keep_folder = true;
    AdventureHarness h(name, o);
    AdventureGame& g = *h.game;
    ASSERT_TRUE(g.session().active_attempt());
    EXPECT_EQ(g.place().screen, Screen::Home);
    EXPECT_FALSE(g.tutorial().active());
    EXPECT_FALSE(h.control("tutorial_skip"));
    EXPECT_TRUE(g.tutorial().seen().count("begin"));
    // Continue resumes the run in level 1, where the first lesson shows.
    ASSERT_TRUE(h.tap("continue"));
    h.step();
    ASSERT_EQ(g.place().screen, Screen::Play);
    EXPECT_EQ(g.tutorial().step().id, "swipe");
}

TEST(AdventureTutorialScreens, SkipOnANavigationStepAndOnABoardStep) {
    AdventureHarness h("tutorial_skip", listening_player());
    AdventureGame& g = *h.game;
    ASSERT_EQ(g.tutorial().step().id, "begin");
    GameButton* skip = button(h, "tutorial_skip");
    ASSERT_TRUE(skip);
    EXPECT_EQ(skip->z_index(), 30);
    EXPECT_EQ(skip->label(), "Skip");
    // Skip is not refused, and makes the navigation steps end for good.
    ASSERT_TRUE(h.tap("tutorial_skip"));
    EXPECT_FALSE(g.tutorial().active());
    EXPECT_FALSE(h.control("tutorial_skip"));
    for (const char* id : {"begin", "choose_level", "play_level", "swipe"}) {
        EXPECT_TRUE(g.tutorial().seen().count(id)) << id;
        EXPECT_NE(save_text(h).find("\"" + std::string(id) + "\": true"), std::string::npos) << id;
    }
    EXPECT_FALSE(static_cast<GameButton*>(h.widget("classic"))->is_disabled());
    ASSERT_TRUE(h.tap("continue"));
    h.step();
    EXPECT_EQ(g.place().screen, Screen::Map);
    EXPECT_FALSE(g.tutorial().active());
    // Level 1 is played without a step; Next leads to level 2, whose first move teaches "tall".
    ASSERT_TRUE(click(h, "room_0"));
    ASSERT_TRUE(h.tap("play_level"));
    ASSERT_TRUE(h.wait_idle());
    EXPECT_FALSE(g.tutorial().active());
    h.swipe_key(RIGHT);
    ASSERT_TRUE(h.wait_idle());
    h.step_seconds(0.5);
    ASSERT_EQ(g.place().modal, Modal::Win);
    ASSERT_TRUE(h.tap("next"));
    ASSERT_TRUE(h.wait_idle());
    ASSERT_EQ(g.place().screen, Screen::Play);
    ASSERT_EQ(g.session().room_index(), 1);
    ASSERT_TRUE(h.lesson_shown());
    ASSERT_EQ(g.tutorial().step().id, "tall");
    const vp::Rect2 play_skip = h.widget("tutorial_skip")->rect();
    ASSERT_TRUE(h.tap("tutorial_skip"));
    EXPECT_TRUE(g.tutorial().seen().count("tall"));
    EXPECT_TRUE(g.tutorial().seen().count("taller"));
    EXPECT_FALSE(g.tutorial().seen().count("flat"));
    EXPECT_FALSE(g.tutorial().active());
    EXPECT_FALSE(h.control("tutorial_skip"));
    // Every swipe answers again once the step is gone.
    const IntVec taught = g.session().puzzle().solve_current().path.front();
    for (IntVec d : DIRECTIONS) {
        if (d == taught) continue;
        VellomarPuzzle probe = g.session().puzzle();
        if (!probe.swipe(d).changed) continue;
        h.swipe_key(d);
        ASSERT_TRUE(h.wait_idle());
        EXPECT_EQ(g.session().puzzle().moves, 1);
        break;
    }
    // The Skip button of the play screen sits below the title plate at the left edge.
    EXPECT_LT(play_skip.position.x, 20.0);
    EXPECT_GT(play_skip.position.y, 50.0);
}

TEST(AdventureTutorialScreens, ReplayLessonsOpensTheMapOnLevelOne) {
    AdventureHarness h("tutorial_replay", listening_player());
    AdventureGame& g = *h.game;
    ASSERT_TRUE(h.tap("tutorial_skip"));
    ASSERT_TRUE(h.tap("continue"));
    h.step_seconds(0.5);
    browse_map_far(h);
    h.act("room:60");
    h.step();
    ASSERT_TRUE(h.tap("home"));
    set_guidance(h, false);
    ASSERT_TRUE(h.tap("settings"));
    ASSERT_TRUE(h.tap("guide"));
    ASSERT_TRUE(h.tap("tutorial_replay"));
    h.step_seconds(0.5);
    EXPECT_TRUE(g.settings().guidance_enabled);
    EXPECT_EQ(g.place().screen, Screen::Map);
    EXPECT_EQ(g.tutorial().step().id, "choose_level");
    EXPECT_EQ(g.tutorial().seen(), (TutorialSeen{"begin"}));
    EXPECT_EQ(g.map_browser().selected(), 0);
    EXPECT_DOUBLE_EQ(h.saga_map()->scroll_offset(), 0.0);
    EXPECT_TRUE(h.lesson_shown());
    EXPECT_NE(save_text(h).find("guidance_enabled=true"), std::string::npos);
    EXPECT_NE(save_text(h).find("interactive_tutorial={\"begin\": true}"), std::string::npos);
}

TEST(AdventureTutorialScreens, TheCaptionHidesUnderThePauseModalAndFadesBack) {
    AdventureHarness h("tutorial_pause", listening_player());
    AdventureGame& g = *h.game;
    ASSERT_TRUE(h.tap("continue"));
    ASSERT_TRUE(click(h, "room_0"));
    ASSERT_TRUE(h.tap("play_level"));
    h.step_seconds(0.5);
    ASSERT_EQ(g.tutorial().step().id, "swipe");
    EXPECT_DOUBLE_EQ(g.captions().opacity(), 1.0);
    ASSERT_TRUE(h.tap("pause"));
    EXPECT_EQ(g.place().modal, Modal::Pause);
    EXPECT_FALSE(h.lesson_shown());
    EXPECT_DOUBLE_EQ(g.captions().opacity(), 0.0);
    ASSERT_TRUE(h.tap("resume"));
    EXPECT_TRUE(h.lesson_shown());
    // 7 a second: about a seventh of a second to full.
    h.step(4);
    EXPECT_GT(g.captions().opacity(), 0.3);
    EXPECT_LT(g.captions().opacity(), 0.6);
    h.step_seconds(0.2);
    EXPECT_DOUBLE_EQ(g.captions().opacity(), 1.0);
    EXPECT_DOUBLE_EQ(g.picture().tutorial_layer->opacity(), 1.0);
    EXPECT_EQ(g.picture().tutorial_layer->z_index(), 20);
}

}  // namespace
}  // namespace vellomar::testing

namespace vellomar::testing {
namespace {

void picture(AdventureHarness& h, const std::string& name) {
    h.screenshot(name, "adventure_tutorial");
}

// The steps, their panels and Skip inside a phone-shaped window with a notch's safe area.
TEST(AdventureTutorialScreens, StepsFitAPhoneShapedWindow) {
    HarnessOptions o = listening_player();
    o.width = 2340;
    o.height = 1080;
    o.safe_area(vp::Rect2{{132, 0}, {2340 - 264, 1080 - 63}});
    AdventureHarness h("tutorial_phone", o);
    AdventureGame& g = *h.game;
    const vp::Rect2 view{{0, 0}, h.app.viewport_size()};
    auto inside = [&](const std::string& id) {
        GameButton* b = button(h, id);
        if (!b) return false;
        vp::Rect2 r = b->global_rect();
        return view.has_point(r.position) && view.has_point(r.end());
    };
    h.step_seconds(0.5);
    EXPECT_TRUE(inside("tutorial_skip"));
    EXPECT_TRUE(inside("continue"));
    picture(h, "phone_meet_glomby");
    ASSERT_TRUE(h.tap("continue"));
    h.step_seconds(0.5);
    EXPECT_TRUE(inside("tutorial_skip"));
    EXPECT_TRUE(inside("room_0"));
    picture(h, "phone_follow_the_lights");
    ASSERT_TRUE(click(h, "room_0"));
    h.step_seconds(0.5);
    EXPECT_TRUE(inside("play_level"));
    picture(h, "phone_your_first_room");
    ASSERT_TRUE(h.tap("play_level"));
    h.step_seconds(0.5);
    ASSERT_EQ(g.tutorial().step().id, "swipe");
    EXPECT_TRUE(inside("tutorial_skip"));
    picture(h, "phone_board_0_swipe");
}

}  // namespace
}  // namespace vellomar::testing

namespace vellomar::testing {
namespace {

// The longest captions with larger text in a 4:3 window, the narrowest the design space gets.
TEST(AdventureTutorialScreens, CaptionsWithLargerTextInANarrowWindow) {
    HarnessOptions o = listening_player();
    o.width = 1024;
    o.height = 768;
    o.settings([](AdventureSettings& s) { s.larger_text = true; });
    AdventureHarness h("tutorial_larger_text", o);
    h.step_seconds(0.5);
    picture(h, "larger_text_meet_glomby");
    ASSERT_TRUE(h.tap("continue"));
    h.step_seconds(0.5);
    picture(h, "larger_text_follow_the_lights");
    ASSERT_TRUE(click(h, "room_0"));
    h.step_seconds(0.5);
    picture(h, "larger_text_your_first_room");
    // "Every move matters" has the longest board caption; a session before saw the lessons
    // before it.
    resave(h, [](AdventureSave& save) { save.interactive_tutorial = LESSONS_BEFORE_MOVES; });
    // The frames of the visit above again, so that the lesson's hand and Glomby's look are drawn
    // at the same moment of their motion.
    for (int shot = 0; shot < 3; ++shot) {
        if (shot > 0) h.step();
        h.step_seconds(0.5);
    }
    h.start_room(5);
    h.step_seconds(0.5);
    ASSERT_TRUE(h.lesson_shown());
    ASSERT_EQ(h.game->tutorial().step().id, "moves");
    picture(h, "larger_text_board_5_moves");
}

}  // namespace
}  // namespace vellomar::testing

namespace vellomar::testing {
namespace {

// A board step in the first room that allows a Shape Shift: the shift and the shapes modal are
// refused without a sound, and a second swipe made while the step's move slides is not queued.
TEST(AdventureTutorialScreens, ABoardStepRefusesShapeShiftsAndQueuesNoSwipe) {
    AdventureHarness h("tutorial_board_refusals",
                       listening_player().saving([](AdventureSave& save) {
                           save.interactive_tutorial = LESSONS_BEFORE_MOVES;
                       }));
    AdventureGame& g = *h.game;
    h.start_room(5);
    h.step_seconds(0.5);
    ASSERT_TRUE(h.lesson_shown());
    ASSERT_EQ(g.tutorial().step().id, "moves");
    // Without the step a shift could be used here.
    {
        AdventureHarness free("tutorial_board_refusals_free");
        free.start_room(5);
        const int before = free.engine().form;
        for (int to = -2; to <= 2 && free.engine().form == before; ++to) {
            free.act("shapes");
            free.act("shift:" + std::to_string(to));
        }
        ASSERT_NE(free.engine().form, before) << "no shift could be used in room 6";
    }
    ASSERT_TRUE(button(h, "hint"));
    EXPECT_TRUE(button(h, "hint")->is_disabled());

    h.forget_sounds();
    const int form = g.session().puzzle().form;
    const int moves = g.session().puzzle().moves;
    const int64_t spent = g.session().attempt_spent();
    for (int to = -2; to <= 2; ++to) {
        if (to == form) continue;
        h.act("shift:" + std::to_string(to));
    }
    h.act("shapes");
    h.step();
    EXPECT_EQ(g.session().puzzle().form, form);
    EXPECT_EQ(g.session().puzzle().moves, moves);
    EXPECT_EQ(g.session().attempt_spent(), spent);
    EXPECT_FALSE(g.session().attempt_shift_spent());
    EXPECT_TRUE(g.place().modal == Modal::None);
    EXPECT_TRUE(h.heard().empty());
    EXPECT_EQ(g.tutorial().step().id, "moves");

    // The step's own swipe starts; the same swipe again while it slides is dropped.
    const IntVec d = g.tutorial().step().direction;
    h.swipe_key(d);
    ASSERT_TRUE(h.animating());
    h.swipe_key(d);
    EXPECT_EQ(g.session().queued_direction(), IntVec{});
    ASSERT_TRUE(h.wait_idle());
    EXPECT_EQ(g.session().puzzle().moves, moves + 1);
    EXPECT_TRUE(g.tutorial().seen().count("moves"));
}

}  // namespace
}  // namespace vellomar::testing
