// The interactive tutorial: its steps and lessons, what it has seen, and what a showing step
// allows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "campaign/adventure_progress.h"
#include "campaign/tutorial_lessons.h"
#include "engine/puzzle_logic.h"
#include "frontends/adventure/adventure_state.h"

namespace vellomar {

// The ids the player has seen or learned: lesson ids, navigation ids and the two legacy keys.
using TutorialSeen = std::set<std::string>;

// The step being shown; an empty id means no step.
struct TutorialStep {
    std::string id;
    std::string title;
    std::string text;
    std::string detail;
    std::optional<Action> action;  // the one action a navigation step allows; none on the board
    IntVec direction;              // the one swipe a board step allows; zero for navigation
    std::string target;            // the id of the button pointed at, or "board"
    Screen screen = Screen::Home;  // the home, map or play screen

    bool empty() const { return id.empty(); }
    bool operator==(const TutorialStep&) const = default;
};

struct LessonCopy {
    std::string_view title;
    std::string_view text;  // holds one "%s" for the direction word
};

// In the order of LESSON_INTRODUCTIONS.
inline constexpr std::array<LessonCopy, LESSON_COUNT> LESSON_COPY{{
    {"A little light in the ruins", "Swipe %s to slide Glomby into the glowing exit."},
    {"A softer way to climb", "Swipe %s. A side-wall bump makes Glomby taller."},
    {"Find the low way through", "Swipe %s. Floor and ceiling bumps flatten Glomby."},
    {"Every move matters", "Swipe %s. The shorter your route, the more stars you earn."},
    {"Only as big as the space", "Swipe %s. Tight spaces keep Glomby from changing shape."},
    {"Watch the thorns", "Swipe %s to stay safe. Touching thorns ends this run."},
    {"A doorway to somewhere new", "Swipe %s. Blue doors carry Glomby into the next room."},
    {"Amber remembers your shape", "Swipe %s. Amber stops Glomby without changing his shape."},
    {"Wake the crystal", "Swipe %s. This crystal opens its matching barrier."},
    {"Two lights, two paths", "Swipe %s. Each crystal opens only its matching symbol."},
}};

struct NavigationCopy {
    std::string_view id;
    Screen screen;
    std::string_view title;
    std::string_view text;
    std::string_view action;
    std::string_view target;
};

// The steps that lead a new player from the home screen into the first room, in order.
inline constexpr std::array<NavigationCopy, 3> NAVIGATION{{
    {"begin", Screen::Home, "Meet Glomby",
     "A small jelly. A long way home. Tap Play Adventure to begin.", "continue", "continue"},
    {"choose_level", Screen::Map, "Follow the lights", "Tap level 1 to see the first room.",
     "room:0", "room_0"},
    {"play_level", Screen::Map, "Your first room",
     "Tap Play to enter. Choosing a level on the map never starts it.", "play_selected",
     "play_level"},
}};

// Older saves named two lessons after the shape rather than the bump.
struct LegacyForm {
    std::string_view legacy;
    std::string_view lesson;
};
inline constexpr std::array<LegacyForm, 2> LEGACY_FORMS{{{"taller", "tall"}, {"flatter", "flat"}}};

// "left", "right", "up" or "down"; empty for anything else.
std::string_view direction_word(IntVec direction);

// Keeps the seen-set and the current step, offers board steps where the shortest solution's next
// move shows a pending lesson, and answers what a step allows. It only reads the rules engine.
class Tutorial {
  public:
    void set_enabled(bool on) { _enabled = on; }
    bool enabled() const { return _enabled; }
    void mark_seen(const std::string& id) { _seen.insert(id); }
    // Replaces the seen-set as it stands (a player part-way through the lessons).
    void set_seen(TutorialSeen seen) { _seen = std::move(seen); }
    const TutorialSeen& seen() const { return _seen; }
    // The step showing; an empty one when none is.
    const TutorialStep& step() const { return _step; }

    // Replaces the seen-set from the stored ids (the save keeps only keys whose value was true),
    // or, without a stored record, infers it from the rooms the best-moves table holds.
    void load_data(const std::optional<std::vector<std::string>>& saved, const BestMoves& best);
    TutorialSeen snapshot() const { return _seen; }
    bool active() const { return _enabled && !_step.empty(); }

    void enter_home();
    void enter_map();
    // A room was chosen on the map; true when that advanced the tutorial.
    bool selected_room(int index);
    void enter_room(int index, const VellomarPuzzle& engine, bool classic = false,
                    bool mastery = false, int64_t moves_left = -1);

    bool allows_action(const Action& action) const;
    bool allows_move(IntVec direction) const;
    // A move of the followed room finished; true when the seen-set grew or the step changed.
    bool move_finished(IntVec direction, const SwipeResult& result, const VellomarPuzzle& engine);

    void skip();
    void replay();

    // The followed room, -1 when none.
    int followed_room() const { return _room; }

  private:
    bool _enabled = true;
    TutorialSeen _seen;
    TutorialStep _step;

    struct ExpectedState {
        int section = 0;
        IntVec anchor;
        int form = 0;
        int switch_mask = 0;
        int moves = 0;
    };

    std::optional<ExpectedState> _expected_state;
    int64_t _moves_left = -1;
    int _room = -1;
    int _observed_moves = 0;

    void _learn(std::string_view id);
    void _learn(LessonSet lessons);
    void _learn_navigation();
    void _stop_following();
    void _set_navigation(size_t index);
    void _observe_state(const VellomarPuzzle& engine);
    void _offer_next_action(const VellomarPuzzle& engine);
};

}  // namespace vellomar
