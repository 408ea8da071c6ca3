// The whole tutorial through the real front-end as a new player: Play Adventure, level 1 and Play
// on the map, then rooms 0-28 played the way the steps ask, with refused swipes, keys and buttons
// doing nothing, the confirmations' loudness, the seen-set on disk and pictures of every step.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "frontends/adventure/adventure_audio.h"
#include "frontends/adventure/adventure_map.h"
#include "platform/audio.h"
#include "tests/frontends/adventure/adventure_harness.h"

namespace vellomar::testing {
namespace {

HarnessOptions listening_player() {
    HarnessOptions o = HarnessOptions::sized(1280, 720);
    o.as_player = true;
    o.guidance = true;
    o.audible = true;
    return o;
}

// The pictures of the steps go to their own folder of the build's test output.
void picture(AdventureHarness& h, const std::string& name) {
    h.screenshot(name, "adventure_tutorial");
}

bool click(AdventureHarness& h, const std::string& id) {
    return h.click(id);
}

// Steps frames until the swipe demonstration's cycle stands at `phase` (within a frame).
void step_to_phase(AdventureHarness& h, double phase) {
    for (int guard = 0; guard < 200; ++guard) {
        // The game's clock is the App's: the game entered the tree before the first frame and the
        // app was never paused.
        double now = std::fmod(h.app.time() * 0.65, 1.0);
        if (now >= phase && now < phase + 0.65 / 60.0 + 1e-9) return;
        h.step();
    }
    ADD_FAILURE() << "phase " << phase << " not reached";
}

// A confirmation's loudness, or -1 when none sounded.
double confirm_energy(const AdventureHarness& h) {
    double energy = -1;
    for (const Sound::Request& r : h.heard()) {
        if (r.kind == "tutorial_confirm") energy = r.energy;
    }
    return energy;
}

// What the mixer heard: every voice a player of the sound node started.
struct Heard {
    explicit Heard(AdventureGame& g) : mixer(g.sound()->mixer()) {
        mixer->on_event = [this](const vp::AudioEvent& e) {
            if (e.kind == vp::AudioEvent::Kind::STARTED) started.push_back(e);
        };
    }
    ~Heard() { mixer->on_event = nullptr; }
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;
    // The loudness of each voice the player of that kind started.
    std::vector<double> volumes(const std::string& kind) const {
        std::vector<double> out;
        for (const vp::AudioEvent& e : started) {
            if (e.player == kind) out.push_back(e.volume_db);
        }
        return out;
    }
    std::shared_ptr<vp::AudioMixer> mixer;
    std::vector<vp::AudioEvent> started;
};

std::string slug(const std::string& id, int room) {
    return "board_" + std::to_string(room) + "_" + id;
}

// From the map, level `index` is chosen with a tap and started with the panel's Play.
void play_from_map(AdventureHarness& h) {
    AdventureGame& g = *h.game;
    if (g.place().screen == Screen::Ending) {  // a world's ending leads back to the map
        ASSERT_TRUE(h.tap("ending_map"));
        ASSERT_TRUE(h.wait_idle());
    }
    if (g.place().screen != Screen::Map) return;
    const int index = g.map_browser().selected() < 0 ? 0 : g.map_browser().selected();
    h.saga_map()->focus_room(index);
    ASSERT_TRUE(click(h, "room_" + std::to_string(index)));
    ASSERT_EQ(g.map_browser().selected(), index);
    ASSERT_TRUE(h.tap("play_level"));
    ASSERT_TRUE(h.wait_idle());
}

TEST(AdventureTutorialPlay, ANewPlayerMeetsEachLessonInItsOwnRoom) {
    AdventureHarness h("tutorial_player", listening_player());
    AdventureGame& g = *h.game;
    ASSERT_TRUE(g.sound());
    ASSERT_FALSE(g.sound()->is_silent());
    Heard heard(g);

    // Home: "Meet Glomby" points at Play Adventure; the hero and the other buttons do nothing.
    ASSERT_EQ(g.place().screen, Screen::Home);
    ASSERT_TRUE(h.lesson_shown());
    EXPECT_EQ(g.captions().caption().title, "Meet Glomby");
    EXPECT_EQ(g.captions().caption().target, "continue");
    h.step_seconds(0.5);
    EXPECT_DOUBLE_EQ(g.captions().opacity(), 1.0);
    picture(h, "meet_glomby");
    EXPECT_TRUE(static_cast<GameButton*>(h.widget("classic"))->is_disabled());
    EXPECT_FALSE(static_cast<GameButton*>(h.widget("continue"))->is_disabled());
    EXPECT_FALSE(static_cast<GameButton*>(h.widget("settings"))->is_disabled());
    h.forget_sounds();
    heard.started.clear();
    h.tap("classic");
    EXPECT_EQ(g.place().screen, Screen::Home);
    EXPECT_TRUE(h.heard().empty());
    EXPECT_TRUE(heard.started.empty());
    ASSERT_TRUE(h.tap("continue"));
    h.step_seconds(0.5);

    // The map: "Follow the lights" on level 1, whose tap confirms at 0.5 and points at Play.
    ASSERT_EQ(g.place().screen, Screen::Map);
    ASSERT_TRUE(h.lesson_shown());
    EXPECT_EQ(g.captions().caption().title, "Follow the lights");
    picture(h, "follow_the_lights");
    h.forget_sounds();
    heard.started.clear();
    click(h, "room_3");  // another room: disabled, silent
    EXPECT_EQ(g.tutorial().step().id, "choose_level");
    EXPECT_TRUE(h.heard().empty());
    EXPECT_TRUE(heard.started.empty());
    ASSERT_TRUE(click(h, "room_0"));
    EXPECT_DOUBLE_EQ(confirm_energy(h), 0.5);
    // Heard through the sound node's own player at that loudness.
    ASSERT_EQ(heard.volumes("tutorial_confirm").size(), 1u);
    EXPECT_NEAR(heard.volumes("tutorial_confirm")[0], effect_volume_db(0.5), 1e-9);
    h.step_seconds(0.5);
    ASSERT_TRUE(h.lesson_shown());
    EXPECT_EQ(g.captions().caption().title, "Your first room");
    EXPECT_EQ(g.captions().caption().target, "play_level");
    picture(h, "your_first_room");
    ASSERT_TRUE(h.tap("play_level"));
    ASSERT_TRUE(h.wait_idle());

    std::vector<std::pair<int, std::string>> shown;
    std::string first_caption;
    int confirms = 0;
    for (int index = 0; index <= 28; ++index) {
        SCOPED_TRACE("room " + std::to_string(index));
        ASSERT_EQ(g.place().screen, Screen::Play);
        ASSERT_EQ(g.session().room_index(), index);
        bool tried_refusals = false;
        for (int guard = 0; guard < 200 && !g.session().puzzle().complete; ++guard) {
            ASSERT_FALSE(g.session().puzzle().dead);
            IntVec d;
            if (h.lesson_shown()) {
                const TutorialStep step = g.tutorial().step();
                d = step.direction;
                EXPECT_EQ(g.captions().caption(), step);
                EXPECT_NE(step.text.find(" " + std::string(direction_word(d))), std::string::npos)
                    << step.text;
                if (shown.empty()) first_caption = step.text;
                shown.emplace_back(index, step.id);
                if (!tried_refusals) {
                    tried_refusals = true;
                    // The demonstration rests at the start, slides, rests at the far side; under
                    // less motion it stands still.
                    step_to_phase(h, 0.05);
                    picture(h, slug(step.id, index) + "_start");
                    step_to_phase(h, 0.45);
                    picture(h, slug(step.id, index) + "_sliding");
                    step_to_phase(h, 0.9);
                    picture(h, slug(step.id, index) + "_end");
                    h.act("setting:reduced_motion");
                    EXPECT_DOUBLE_EQ(g.captions().opacity(), 1.0);
                    picture(h, slug(step.id, index) + "_less_motion");
                    h.act("setting:reduced_motion");
                    ASSERT_FALSE(g.settings().reduced_motion);
                    EXPECT_EQ(g.tutorial().step(), step);
                    // Other swipes (keys and drags), the Undo keys and button, Restart and
                    // Hints: nothing happens and nothing sounds.
                    h.forget_sounds();
                    heard.started.clear();
                    const int moves = g.session().puzzle().moves;
                    for (IntVec other : DIRECTIONS) {
                        if (other == d) continue;
                        h.swipe_key(other);
                        h.swipe_drag(other);
                    }
                    h.key(vp::Key::Z);
                    h.key(vp::Key::BACKSPACE);
                    for (const char* id : {"undo", "restart_room", "hint"}) {
                        ASSERT_TRUE(h.control(id)) << id;
                        EXPECT_TRUE(static_cast<GameButton*>(h.widget(id))->is_disabled()) << id;
                        h.tap(id);
                    }
                    h.step();
                    EXPECT_EQ(g.session().puzzle().moves, moves);
                    EXPECT_TRUE(g.motion().steps().empty());
                    EXPECT_TRUE(g.place().modal == Modal::None);
                    EXPECT_TRUE(h.heard().empty());
                    EXPECT_TRUE(heard.started.empty());
                    EXPECT_EQ(g.tutorial().step(), step);
                }
                h.forget_sounds();
                heard.started.clear();
                h.swipe_key(d);
                ASSERT_TRUE(h.wait_idle());
                EXPECT_TRUE(g.tutorial().seen().count(step.id)) << step.id;
                const double energy = confirm_energy(h);
                EXPECT_DOUBLE_EQ(energy, 0.55) << step.id;
                const std::vector<double> confirmed = heard.volumes("tutorial_confirm");
                ASSERT_EQ(confirmed.size(), 1u) << step.id;
                EXPECT_NEAR(confirmed[0], effect_volume_db(0.55), 1e-9) << step.id;
                if (energy > 0) ++confirms;
            } else {
                SolveResult solution = g.session().puzzle().solve_current();
                ASSERT_FALSE(solution.path.empty());
                h.swipe_key(solution.path.front());
                ASSERT_TRUE(h.wait_idle());
            }
        }
        ASSERT_TRUE(g.session().puzzle().complete);
        h.step_seconds(0.5);
        ASSERT_EQ(g.place().modal, Modal::Win);
        ASSERT_TRUE(h.tap("next"));
        ASSERT_TRUE(h.wait_idle());
        play_from_map(h);
    }
    const std::vector<std::pair<int, std::string>> expected{
        {0, "swipe"},  {1, "tall"},     {3, "flat"},    {5, "moves"},   {7, "refusal"},
        {8, "hazard"}, {9, "chambers"}, {12, "sticky"}, {24, "switch"}, {28, "colors"}};
    EXPECT_EQ(shown, expected);
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(first_caption.find(" right "), std::string::npos) << first_caption;
    EXPECT_NE(g.tutorial().seen().count("swipe"), 0u);
    EXPECT_EQ(confirms, int(expected.size()));
    std::string observed;
    for (const auto& [index, id] : shown) observed += std::to_string(index) + ":" + id + " ";
    std::cout << "observed lesson sequence through the front-end: " << observed << "\n";
    // Everything is learned and on disk.
    EXPECT_EQ(g.tutorial().seen().size(), 15u);
    std::ifstream file(h.folder / std::string(AdventureSaveFiles::SAVE_NAME));
    std::stringstream text;
    text << file.rdbuf();
    for (const std::string& id : g.tutorial().seen()) {
        EXPECT_NE(text.str().find("\"" + id + "\": true"), std::string::npos) << id;
    }
}

}  // namespace
}  // namespace vellomar::testing
