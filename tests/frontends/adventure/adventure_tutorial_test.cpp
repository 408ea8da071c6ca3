// The tutorial object: navigation steps, what a step allows, loading, the end of a move, skip and
// replay, and the whole lesson road through rooms 0-28 played the way the steps ask.
#include "frontends/adventure/adventure_tutorial.h"

#include <gtest/gtest.h>

#include <map>

#include "campaign/adventure_campaign.h"
#include "frontends/adventure/adventure_action.h"

namespace vellomar {
namespace {

std::string room_key(int index) {
    return "gardens:" + AdventureCampaign::ROOMS[size_t(index)].id;
}

VellomarPuzzle room(int index) {
    VellomarPuzzle engine;
    EXPECT_TRUE(engine.load_definition(AdventureCampaign::ROOMS[size_t(index)], index));
    return engine;
}

// Plays the step's move, or the solver's first move when none shows, and tells the tutorial.
bool play(Tutorial& t, VellomarPuzzle& engine, IntVec direction) {
    SwipeResult result = engine.swipe(direction);
    return t.move_finished(direction, result, engine);
}

IntVec next_move(const Tutorial& t, const VellomarPuzzle& engine) {
    if (t.active()) return t.step().direction;
    SolveResult solution = engine.solve_current();
    return solution.path.empty() ? IntVec{} : solution.path.front();
}

TEST(Tutorial, NavigationStepsBySeenSetAndEntry) {
    struct Case {
        const char* name;
        TutorialSeen seen;
        bool map;  // enter_map, else enter_home
        std::string step;
    };
    const Case cases[] = {
        {"new player at home", {}, false, "begin"},
        {"begin seen, home", {"begin"}, false, ""},
        {"swipe seen, home", {"swipe"}, false, ""},
        {"new player on the map", {}, true, "choose_level"},
        {"level chosen before", {"begin", "choose_level"}, true, "play_level"},
        {"navigation done", {"play_level"}, true, ""},
        {"first room cleared", {"swipe"}, true, ""},
    };
    for (const Case& c : cases) {
        Tutorial t;
        t.set_seen(c.seen);
        c.map ? t.enter_map() : t.enter_home();
        EXPECT_EQ(t.step().id, c.step) << c.name;
        EXPECT_EQ(t.active(), !c.step.empty()) << c.name;
        if (c.map && !c.step.empty()) {
            EXPECT_TRUE(t.seen().count("begin")) << c.name;
        }
    }
    // The map step points at level 1's button, then at Play once level 1 is chosen.
    Tutorial t;
    t.enter_map();
    EXPECT_EQ(t.step(), (TutorialStep{"choose_level",
                                      "Follow the lights",
                                      "Tap level 1 to see the first room.",
                                      "",
                                      numbered_action(ActionKind::Room, 0),
                                      {},
                                      "room_0",
                                      Screen::Map}));
    EXPECT_FALSE(t.selected_room(3));
    EXPECT_EQ(t.step().id, "choose_level");
    EXPECT_TRUE(t.selected_room(0));
    EXPECT_EQ(t.step().id, "play_level");
    EXPECT_EQ(t.step().target, "play_level");
    EXPECT_TRUE(t.seen().count("choose_level"));
    EXPECT_FALSE(t.selected_room(0));  // no longer a room step
    // Entering room 0 ends the navigation for good and shows the first lesson.
    VellomarPuzzle engine = room(0);
    t.enter_room(0, engine);
    for (const char* id : {"begin", "choose_level", "play_level"}) EXPECT_TRUE(t.seen().count(id));
    EXPECT_EQ(t.step(), (TutorialStep{"swipe", "A little light in the ruins",
                                      "Swipe right to slide Glomby into the glowing exit.", "",
                                      std::nullopt, RIGHT, "board", Screen::Play}));
    EXPECT_TRUE(play(t, engine, RIGHT));
    EXPECT_TRUE(engine.complete);
    EXPECT_TRUE(t.seen().count("swipe"));
    EXPECT_FALSE(t.active());
}

TEST(Tutorial, WhatAStepAllows) {
    Tutorial t;
    // A control's string as the game hands it over: parsed, and no action at all when it is none.
    auto allows = [&t](const char* action) {
        std::optional<Action> parsed = parse_action(action);
        return parsed && t.allows_action(*parsed);
    };
    // No step: everything.
    EXPECT_TRUE(allows("undo"));
    EXPECT_TRUE(t.allows_move(LEFT));
    t.enter_home();
    ASSERT_EQ(t.step().id, "begin");
    struct Case {
        const char* action;
        bool allowed;
    };
    const Case cases[] = {
        {"continue", true},
        {"tutorial_skip", true},
        {"pause", true},
        {"resume", true},
        {"settings", true},
        {"settings_back", true},
        {"home", true},
        {"privacy", true},
        {"privacy_policy", true},
        {"setting:sound", true},
        {"setting:", true},
        {"undo", false},
        {"restart", false},
        {"hint", false},
        {"room:0", false},
        {"shift:1", false},
        {"", false},
        {"continue_", false},
        {"settingsx", false},
    };
    for (const Case& c : cases) EXPECT_EQ(allows(c.action), c.allowed) << c.action;
    // A navigation step allows no swipe.
    for (IntVec d : DIRECTIONS) EXPECT_FALSE(t.allows_move(d));
    // A board step allows only its direction and none of the navigation actions.
    VellomarPuzzle engine = room(0);
    t.enter_room(0, engine);
    ASSERT_EQ(t.step().direction, RIGHT);
    for (IntVec d : DIRECTIONS) EXPECT_EQ(t.allows_move(d), d == RIGHT);
    EXPECT_FALSE(t.allows_move({}));
    EXPECT_FALSE(allows("continue"));
    EXPECT_FALSE(allows("undo"));
    EXPECT_TRUE(allows("pause"));
    // Disabled: a step may remain but it restricts nothing.
    t.set_enabled(false);
    EXPECT_FALSE(t.active());
    EXPECT_TRUE(t.allows_move(LEFT));
    EXPECT_TRUE(allows("undo"));
}

TEST(Tutorial, LoadDataEdges) {
    using Ids = std::vector<std::string>;
    struct Case {
        const char* name;
        std::optional<Ids> saved;
        BestMoves best;
        TutorialSeen expected;
    };
    const TutorialSeen navigation_and_swipe{"begin", "choose_level", "play_level", "swipe"};
    const Case cases[] = {
        {"legacy taller", Ids{"taller"}, {}, {"tall", "taller"}},
        {"legacy flatter", Ids{"flatter"}, {}, {"flat", "flatter"}},
        {"tall also keeps its legacy key", Ids{"tall"}, {}, {"tall", "taller"}},
        {"unknown ids dropped", Ids{"swipe", "bogus", "", "Begin"}, {}, {"swipe"}},
        // A stored record, even an empty one, is never completed from the cleared rooms.
        {"empty record infers nothing", Ids{}, {{room_key(0), 3}}, {}},
        {"no record, nothing cleared", std::nullopt, {}, {}},
        {"no record, room 0 cleared", std::nullopt, {{room_key(0), 1}}, navigation_and_swipe},
        {"no record, room 5 cleared",
         std::nullopt,
         {{room_key(5), 9}},
         {"flat", "flatter", "moves"}},
        {"no record, room 4 cleared", std::nullopt, {{room_key(4), 9}}, {"tall", "taller"}},
        {"no record, room 28 cleared", std::nullopt, {{room_key(28), 9}}, {"colors"}},
        {"classic keys do not count", std::nullopt, {{"classic:000", 1}}, {}},
    };
    for (const Case& c : cases) {
        Tutorial t;
        t.set_seen({"hazard"});
        t.enter_map();
        t.load_data(c.saved, c.best);
        EXPECT_EQ(t.seen(), c.expected) << c.name;
        EXPECT_FALSE(t.active()) << c.name;
        EXPECT_EQ(t.followed_room(), -1) << c.name;
        EXPECT_EQ(t.snapshot(), t.seen()) << c.name;
    }
}

TEST(Tutorial, MismatchedMovesStaySilentUntilTheNextEntry) {
    // Room 1 teaches "tall"; its first solving move is the step's.
    struct Case {
        const char* name;
        bool wrong_direction;  // else the move count is off
    };
    for (const Case c : {Case{"wrong direction", true}, Case{"count off", false}}) {
        Tutorial t;
        t.set_seen({"begin", "choose_level", "play_level", "swipe"});
        VellomarPuzzle engine = room(1);
        t.enter_room(1, engine);
        ASSERT_EQ(t.step().id, "tall") << c.name;
        const IntVec taught = t.step().direction;
        if (c.wrong_direction) {
            IntVec other{};
            for (IntVec d : DIRECTIONS) {
                VellomarPuzzle probe = engine;
                if (d != taught && probe.swipe(d).changed) other = d;
            }
            ASSERT_NE(other, IntVec{}) << c.name;
            EXPECT_FALSE(play(t, engine, other)) << c.name;
        } else {
            // A move the tutorial did not see: the count is now two ahead of the observation.
            engine.swipe(taught);
            EXPECT_FALSE(play(t, engine, next_move(t, engine))) << c.name;
        }
        EXPECT_EQ(t.step().id, "tall") << c.name;  // unchanged, nothing learned
        EXPECT_FALSE(t.seen().count("tall")) << c.name;
        // Later moves stay silent too, even good ones.
        VellomarPuzzle later = engine;
        IntVec d = later.solve_current().path.empty() ? taught : later.solve_current().path.front();
        EXPECT_FALSE(play(t, later, d)) << c.name;
        // Re-entering (undo, restart) follows the room afresh.
        VellomarPuzzle again = room(1);
        t.enter_room(1, again);
        EXPECT_EQ(t.step().id, "tall") << c.name;
        EXPECT_TRUE(play(t, again, t.step().direction)) << c.name;
        EXPECT_TRUE(t.seen().count("tall") && t.seen().count("taller")) << c.name;
    }
}

TEST(Tutorial, GuidanceOffSkipAndReplay) {
    // Guidance off: no step, nothing learned by play.
    {
        Tutorial t;
        t.set_enabled(false);
        t.enter_home();
        t.enter_map();
        EXPECT_FALSE(t.active());
        VellomarPuzzle engine = room(0);
        t.enter_room(0, engine);
        EXPECT_FALSE(play(t, engine, RIGHT));
        EXPECT_TRUE(t.seen().empty());
    }
    // Skip on a navigation step ends the navigation and the first lesson for good.
    {
        Tutorial t;
        t.enter_map();
        t.skip();
        EXPECT_EQ(t.seen(), (TutorialSeen{"begin", "choose_level", "play_level", "swipe"}));
        EXPECT_FALSE(t.active());
        t.enter_home();
        t.enter_map();
        EXPECT_FALSE(t.active());
    }
    // Skip on a board step learns only that lesson; the next one comes at the next entry.
    {
        Tutorial t;
        t.set_seen({"begin", "choose_level", "play_level", "swipe"});
        VellomarPuzzle engine = room(1);
        t.enter_room(1, engine);
        ASSERT_EQ(t.step().id, "tall");
        t.skip();
        EXPECT_EQ(t.seen(),
                  (TutorialSeen{"begin", "choose_level", "play_level", "swipe", "tall", "taller"}));
        EXPECT_FALSE(t.active());
    }
    // Skip without a step does nothing.
    {
        Tutorial t;
        t.skip();
        EXPECT_TRUE(t.seen().empty());
    }
    // Replay forgets everything and stops following; the map offers the first step again.
    {
        Tutorial t;
        t.set_seen({"begin", "choose_level", "play_level", "swipe", "tall", "taller"});
        VellomarPuzzle engine = room(3);
        t.enter_room(3, engine);
        t.replay();
        EXPECT_TRUE(t.seen().empty());
        EXPECT_FALSE(t.active());
        EXPECT_EQ(t.followed_room(), -1);
        t.enter_map();
        EXPECT_EQ(t.step().id, "choose_level");
    }
    // Classic chambers and Mastery runs are never followed.
    for (bool classic : {true, false}) {
        Tutorial t;
        VellomarPuzzle engine = room(0);
        t.enter_room(0, engine, classic, !classic);
        EXPECT_FALSE(t.active());
        EXPECT_EQ(t.followed_room(), -1);
        EXPECT_TRUE(t.seen().empty());
    }
}

TEST(Tutorial, EarlierLessonFirstSwitchGroupsTogetherAndBudget) {
    const TutorialSeen all_but_crystals{"begin",  "choose_level", "play_level", "swipe", "tall",
                                        "taller", "flat",         "flatter",    "moves", "refusal",
                                        "hazard", "chambers",     "sticky"};
    // Both crystal lessons pending in a room of two switch groups: the earlier one shows, and
    // the move that latches a switch teaches both.
    Tutorial t;
    t.set_seen(all_but_crystals);
    VellomarPuzzle engine = room(28);
    t.enter_room(28, engine);
    for (int guard = 0; guard < 100 && !t.active() && !engine.complete; ++guard) {
        play(t, engine, next_move(t, engine));
    }
    ASSERT_EQ(t.step().id, "switch");
    EXPECT_TRUE(play(t, engine, t.step().direction));
    EXPECT_TRUE(t.seen().count("switch"));
    EXPECT_TRUE(t.seen().count("colors"));
    // A budget shorter than the solution offers nothing; a sufficient one does.
    const int length = int(room(28).solve_current().path.size());
    for (int budget : {length - 1, length}) {
        Tutorial b;
        b.set_seen(all_but_crystals);
        VellomarPuzzle fresh = room(28);
        b.enter_room(28, fresh, false, false, budget);
        for (int guard = 0; guard < 100 && !b.active() && !fresh.complete; ++guard) {
            play(b, fresh, next_move(b, fresh));
        }
        EXPECT_EQ(b.active(), budget >= length) << budget;
    }
}

// The engine's whole position, to see that the tutorial only reads it.
struct Position {
    int section, form, moves, switch_mask;
    IntVec anchor;
    bool complete, dead;
    bool operator==(const Position&) const = default;
};
Position position_of(const VellomarPuzzle& e) {
    return {e.section, e.form, e.moves, e.switch_mask, e.anchor, e.complete, e.dead};
}

TEST(Tutorial, ReadsTheEngineAndNeverChangesIt) {
    // Rooms with a lesson on their road: sizes, chambers, thorns and switches.
    for (int index : {1, 8, 9, 24, 28}) {
        SCOPED_TRACE(index);
        Tutorial t;
        t.set_seen({"begin", "choose_level", "play_level", "swipe"});
        VellomarPuzzle engine = room(index);
        Position before = position_of(engine);
        t.enter_room(index, engine);
        EXPECT_EQ(position_of(engine), before);
        for (int guard = 0; guard < 200 && !engine.complete && !engine.dead; ++guard) {
            IntVec d = next_move(t, engine);
            ASSERT_NE(d, IntVec{});
            SwipeResult result = engine.swipe(d);
            before = position_of(engine);
            t.move_finished(d, result, engine);
            ASSERT_EQ(position_of(engine), before) << "move " << guard;
        }
        EXPECT_TRUE(engine.complete);
    }
}

TEST(Tutorial, EachLessonShowsInItsOwnRoom) {
    // A new player on the shortest road: every move the step's, or the solver's first.
    Tutorial t;
    t.enter_home();
    t.enter_map();
    ASSERT_TRUE(t.selected_room(0));
    std::vector<std::pair<int, std::string>> shown;
    for (int index = 0; index <= 28; ++index) {
        VellomarPuzzle engine = room(index);
        t.enter_room(index, engine);
        for (int guard = 0; guard < 200 && !engine.complete; ++guard) {
            ASSERT_FALSE(engine.dead) << "room " << index;
            if (t.active()) {
                // The caption names the direction the step allows.
                EXPECT_NE(t.step().text.find(std::string(direction_word(t.step().direction))),
                          std::string::npos);
                const std::string id = t.step().id;
                shown.emplace_back(index, id);
                ASSERT_TRUE(play(t, engine, t.step().direction)) << "room " << index;
                EXPECT_TRUE(t.seen().count(id)) << "room " << index << " " << id;
            } else {
                IntVec d = next_move(t, engine);
                ASSERT_NE(d, IntVec{}) << "room " << index;
                play(t, engine, d);
            }
        }
        ASSERT_TRUE(engine.complete) << "room " << index;
    }
    const std::vector<std::pair<int, std::string>> expected{
        {0, "swipe"},  {1, "tall"},     {3, "flat"},    {5, "moves"},   {7, "refusal"},
        {8, "hazard"}, {9, "chambers"}, {12, "sticky"}, {24, "switch"}, {28, "colors"}};
    EXPECT_EQ(shown, expected);
    std::string observed;
    for (const auto& [index, id] : shown) observed += std::to_string(index) + ":" + id + " ";
    std::cout << "observed lesson sequence: " << observed << "\n";
    EXPECT_EQ(t.seen().size(), 15u);
}

}  // namespace
}  // namespace vellomar
