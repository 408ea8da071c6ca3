// What the adventure tutorial's lessons are taught by, and the replay of a followed solution.
#include "campaign/tutorial_lessons.h"

namespace vellomar {

// Collects the bits of every section into one value, so groups are counted over the whole level,
// not per screen.
bool has_several_switch_groups(const VellomarPuzzle& engine) {
    int bits = 0;
    for (int s = 0; s < engine.section_count(); ++s) {
        for (const SwitchRecord& record : engine.section_switches(s)) bits |= record.bit;
    }
    // Clearing the lowest set bit leaves something only if a second one exists: 5 & 4 is 4, so
    // true, while one group gives 4 & 3, which is 0.
    return (bits & (bits - 1)) != 0;
}

LessonSet lessons_demonstrated(const VellomarPuzzle& engine, int room_index, IntVec direction,
                               const SwipeResult& result) {
    LessonSet set = 0;
    auto add = [&](Lesson lesson, bool shown) {
        if (shown) set |= lesson_bit(lesson);
    };
    // The axis alone tells the two reshaping lessons apart, because impact_form steps towards tall
    // on a horizontal swipe and towards flat on a vertical one.
    bool horizontal = direction.x != 0;
    add(Lesson::SWIPE, result.complete);
    add(Lesson::TALL, horizontal && result.reshaped);
    add(Lesson::FLAT, !horizontal && result.reshaped);
    // Room 5 is also where LESSON_INTRODUCTIONS first offers MOVES, so the two numbers have to
    // change together.
    add(Lesson::MOVES, room_index >= 5 && result.changed);
    // An impact that would have changed the form where the new one has no room.
    add(Lesson::REFUSAL,
        result.collision && !result.reshaped && !result.sticky_contact &&
            VellomarPuzzle::impact_form(result.from_form, direction) != result.form);
    int from_section = result.changed ? result.from_section : engine.section;
    add(Lesson::HAZARD, result.changed && !engine.section_spikes(from_section).empty());
    add(Lesson::CHAMBERS, !result.crossings.empty());
    add(Lesson::STICKY, result.sticky_contact);
    add(Lesson::SWITCH, !result.switch_events.empty());
    add(Lesson::COLORS, has_several_switch_groups(engine) && !result.switch_events.empty());
    return set;
}

// Judges the position alone. A form that went flat and came back to square teaches neither TALL
// nor FLAT here; the move's own result has to show that.
LessonSet lessons_observed(const VellomarPuzzle& engine, int room_index) {
    LessonSet set = 0;
    if (engine.moves > 0) {
        set |= lesson_bit(Lesson::SWIPE);
        if (engine.form < FORM_SQUARE) set |= lesson_bit(Lesson::TALL);
        if (engine.form > FORM_SQUARE) set |= lesson_bit(Lesson::FLAT);
        if (room_index >= 5) set |= lesson_bit(Lesson::MOVES);
    }
    if (engine.section > 0) set |= lesson_bit(Lesson::CHAMBERS);
    if (engine.switch_mask != 0) {
        set |= lesson_bit(Lesson::SWITCH);
        if (has_several_switch_groups(engine)) set |= lesson_bit(Lesson::COLORS);
    }
    return set;
}

// Solves afresh at each position and takes only the first swipe. A failure midway drops the moves
// gathered so far, and the engine stays where it had got to.
std::vector<FollowedMove> follow_solution(VellomarPuzzle& engine, int room_index) {
    std::vector<FollowedMove> moves;
    while (!engine.complete && !engine.dead) {
        SolveResult solution = engine.solve_current();
        if (solution.path.empty()) return {};
        IntVec direction = solution.path.front();
        // _transition is const, so the move can be judged before swipe resolves it again and
        // commits it.
        SwipeResult result = engine._transition(engine.section, engine.anchor, engine.form,
                                                direction, engine.switch_mask);
        if (!result.changed || result.dead) return {};
        FollowedMove move{direction, lessons_demonstrated(engine, room_index, direction, result)};
        engine.swipe(direction);
        move.observed = lessons_observed(engine, room_index);
        moves.push_back(move);
    }
    return moves;
}

LessonSet lessons_learned(const std::vector<FollowedMove>& moves) {
    LessonSet set = 0;
    for (const FollowedMove& move : moves) set |= move.demonstrated | move.observed;
    return set;
}

}  // namespace vellomar
