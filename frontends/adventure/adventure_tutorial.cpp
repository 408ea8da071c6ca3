// The interactive tutorial's decisions: navigation steps, following a room, board-step offers,
// learning, skipping, replaying and loading the seen-set.
#include "frontends/adventure/adventure_tutorial.h"

#include <algorithm>

#include "campaign/adventure_campaign.h"
#include "frontends/adventure/adventure_action.h"

namespace vellomar {

namespace {

// Actions that stay available whatever step shows: leaving, pausing, settings (and each setting's
// switch) and Skip itself.
constexpr std::array<ActionKind, 9> ALWAYS_ALLOWED{
    ActionKind::TutorialSkip, ActionKind::Pause,   ActionKind::Resume,
    ActionKind::Settings,     ActionKind::Setting, ActionKind::Back,
    ActionKind::Home,         ActionKind::Privacy, ActionKind::PrivacyPolicy};

bool is_navigation_id(std::string_view id) {
    return std::any_of(NAVIGATION.begin(), NAVIGATION.end(),
                       [&](const NavigationCopy& step) { return step.id == id; });
}

// Only the first "%s" is replaced, and text without one comes back unchanged. "Swipe %s" with LEFT
// gives "Swipe left"; a direction that direction_word does not know just removes the marker.
std::string with_direction(std::string_view text, IntVec direction) {
    std::string out(text);
    size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, direction_word(direction));
    return out;
}

}  // namespace

std::string_view direction_word(IntVec direction) {
    if (direction == LEFT) return "left";
    if (direction == RIGHT) return "right";
    if (direction == UP) return "up";
    if (direction == DOWN) return "down";
    return {};
}

// Stores the lesson's legacy ids beside its own, so the seen-set holds both forms. Learning an id
// twice changes nothing.
void Tutorial::_learn(std::string_view id) {
    _seen.emplace(id);
    for (const LegacyForm& form : LEGACY_FORMS) {
        if (form.lesson == id) _seen.emplace(form.legacy);
    }
}

void Tutorial::_learn(LessonSet lessons) {
    for (const LessonIntroduction& row : LESSON_INTRODUCTIONS) {
        if (has_lesson(lessons, row.lesson)) _learn(row.id);
    }
}

void Tutorial::_learn_navigation() {
    for (const NavigationCopy& nav : NAVIGATION) _learn(nav.id);
}

// With _room at -1, move_finished ignores moves until enter_room follows a room again. The shown
// step is separate state, which callers clear themselves.
void Tutorial::_stop_following() {
    _room = -1;
    _expected_state.reset();
}

// The index is a position in NAVIGATION. The direction stays zero, which makes allows_move refuse
// every swipe while a navigation step shows.
void Tutorial::_set_navigation(size_t index) {
    const NavigationCopy& nav = NAVIGATION[index];
    _step = {std::string(nav.id),      std::string(nav.title),
             std::string(nav.text),    {},
             parse_action(nav.action), IntVec{},
             std::string(nav.target),  nav.screen};
}

// An absent list and an empty one differ: an empty list means nothing was learned, while an absent
// one makes the code infer lessons from the cleared rooms in best.
void Tutorial::load_data(const std::optional<std::vector<std::string>>& saved,
                         const BestMoves& best) {
    _seen.clear();
    _step = {};
    _stop_following();
    if (saved) {
        // Anything that is not one of the tables' ids is dropped; nothing is inferred.
        for (const std::string& id : *saved) {
            bool lesson = std::any_of(LESSON_INTRODUCTIONS.begin(), LESSON_INTRODUCTIONS.end(),
                                      [&](const LessonIntroduction& row) { return row.id == id; });
            if (lesson || is_navigation_id(id)) _learn(id);
            // A legacy id need not be in either table above; it counts as its lesson, and _learn
            // then stores both forms.
            for (const LegacyForm& form : LEGACY_FORMS) {
                if (form.legacy == id) _learn(form.lesson);
            }
        }
        return;
    }
    // A save from before the tutorial: what the cleared rooms show was learned.
    auto cleared = [&](int room) {
        // The bounds test must come first, because it keeps ROOMS from being indexed past its end
        // when a table names a room the campaign lacks.
        return room < int(AdventureCampaign::ROOMS.size()) &&
               best.count("gardens:" + AdventureCampaign::ROOMS[size_t(room)].id) > 0;
    };
    for (const LessonIntroduction& row : LESSON_INTRODUCTIONS) {
        if (cleared(row.room)) _learn(row.id);
    }
    if (cleared(4)) _learn("tall");
    if (cleared(5)) _learn("flat");
    if (_seen.count("swipe")) _learn_navigation();
}

void Tutorial::enter_home() {
    _step = {};
    _stop_following();
    // Either id is enough to keep the first step away. enter_map learns "begin", so coming back
    // home from the map does not show it again.
    if (_enabled && !_seen.count("begin") && !_seen.count("swipe")) _set_navigation(0);
}

void Tutorial::enter_map() {
    _step = {};
    _stop_following();
    if (!_enabled || _seen.count("swipe") || _seen.count("play_level")) return;
    _learn("begin");
    _set_navigation(_seen.count("choose_level") ? 2 : 1);
}

// Returns true only when the step was waiting for exactly this room. If it waits for room 0,
// choosing room 3 returns false and changes nothing.
bool Tutorial::selected_room(int index) {
    if (!active() || _step.action != numbered_action(ActionKind::Room, index)) return false;
    _learn("choose_level");
    _set_navigation(2);
    return true;
}

// A negative moves_left means no limit. The old step and room are dropped before the early return,
// so a room that is not followed cannot inherit a step from the one before.
void Tutorial::enter_room(int index, const VellomarPuzzle& engine, bool classic, bool mastery,
                          int64_t moves_left) {
    _step = {};
    _stop_following();
    _moves_left = moves_left;
    if (!_enabled || classic || mastery || engine.complete || engine.dead) return;
    _room = index;
    _observed_moves = engine.moves;
    // Starting the first room ends the navigation steps.
    if (index == 0) _learn_navigation();
    // Observing comes before offering, so a lesson the opening state already shows is not offered
    // as new.
    _observe_state(engine);
    _offer_next_action(engine);
}

bool Tutorial::allows_action(const Action& action) const {
    if (!active()) return true;
    if (std::find(ALWAYS_ALLOWED.begin(), ALWAYS_ALLOWED.end(), action.kind) !=
        ALWAYS_ALLOWED.end())
        return true;
    // The whole action is compared, argument and number included, so a step for one room does not
    // let another be opened.
    return _step.action == action;
}

bool Tutorial::allows_move(IntVec direction) const {
    if (!active()) return true;
    return _step.direction != IntVec{} && direction == _step.direction;
}

void Tutorial::_observe_state(const VellomarPuzzle& engine) {
    _learn(lessons_observed(engine, _room));
}

// Expects _step to be cleared already, since every early return leaves it as it is. Offers a
// lesson only when the first move of a solution demonstrates it, so the advice never leads away
// from that solution.
void Tutorial::_offer_next_action(const VellomarPuzzle& engine) {
    if (engine.complete || engine.dead) return;
    const LessonIntroduction* pending[LESSON_COUNT];
    int pending_count = 0;
    for (const LessonIntroduction& row : LESSON_INTRODUCTIONS) {
        if (row.room <= _room && !_seen.count(std::string(row.id))) pending[pending_count++] = &row;
    }
    // Once every lesson up to here is known, no search runs.
    if (pending_count == 0) return;
    SolveResult solution = engine.solve_current();
    if (solution.path.empty()) return;
    // A path of 6 moves with 5 left gives no offer, since following it could not finish the room.
    if (_moves_left >= 0 && int64_t(solution.path.size()) > _moves_left) return;
    IntVec direction = solution.path.front();
    // Works out the move's outcome from the current position; the engine is const here, so the
    // board itself does not move.
    SwipeResult result = engine._transition(engine.section, engine.anchor, engine.form, direction,
                                            engine.switch_mask);
    if (result.dead || !result.changed) return;
    LessonSet shown = lessons_demonstrated(engine, _room, direction, result);
    // Table order decides: when one move shows several pending lessons, the first row wins and the
    // rest wait for a later move.
    for (int i = 0; i < pending_count; ++i) {
        if (!has_lesson(shown, pending[i]->lesson)) continue;
        const LessonCopy& copy = LESSON_COPY[size_t(pending[i]->lesson)];
        _step = {std::string(pending[i]->id),
                 std::string(copy.title),
                 with_direction(copy.text, direction),
                 {},
                 {},
                 direction,
                 "board",
                 Screen::Play};
        // Records where the advised swipe must end, so move_finished can tell it from any other
        // move. At 3 moves made, it expects 4.
        _expected_state = ExpectedState{result.section, result.anchor, result.form,
                                        result.switch_mask, engine.moves + 1};
        return;
    }
}

// Call it after the engine has applied the move, as the counts must agree. Returns true when the
// seen-set grew or the step changed.
bool Tutorial::move_finished(IntVec direction, const SwipeResult& result,
                             const VellomarPuzzle& engine) {
    // A move the tutorial did not watch from the last observation leaves it silent in this room.
    if (!_enabled || _room < 0 || !result.changed || !result.moves ||
        *result.moves != engine.moves || engine.moves != _observed_moves + 1)
        return false;
    if (active()) {
        if (direction != _step.direction || !_expected_state) return false;
        const ExpectedState& e = *_expected_state;
        if (engine.section != e.section || engine.anchor != e.anchor || engine.form != e.form ||
            engine.switch_mask != e.switch_mask || engine.moves != e.moves)
            return false;
    }
    const size_t seen_before = _seen.size();
    const TutorialStep step_before = _step;
    _observed_moves = engine.moves;
    // The limit is handed over only on entering the room, so it is counted down here: from 5 to 4,
    // after which a 5-move path is no longer offered.
    if (_moves_left >= 0) --_moves_left;
    _step = {};
    _expected_state.reset();
    _learn(lessons_demonstrated(engine, _room, direction, result));
    _observe_state(engine);
    _offer_next_action(engine);
    return _seen.size() != seen_before || !(_step == step_before);
}

// Skipping a board lesson keeps the room followed, so the next finished move may bring another
// lesson. Without a step it does nothing.
void Tutorial::skip() {
    if (!active()) return;
    _learn(_step.id);
    if (is_navigation_id(_step.id)) {
        // Skipping any navigation step ends them for good.
        _learn_navigation();
        // This id alone stops both enter_home and enter_map from showing a step.
        _learn("swipe");
    }
    _step = {};
    _expected_state.reset();
}

// Shows nothing by itself: the steps come back at the next enter_home, enter_map or enter_room,
// provided the tutorial is enabled.
void Tutorial::replay() {
    _seen.clear();
    _step = {};
    _stop_following();
}

}  // namespace vellomar
