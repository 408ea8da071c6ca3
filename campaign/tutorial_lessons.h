// The adventure tutorial's lessons: the room each is introduced in, which move results show it,
// what a position teaches, and a replay of a room's solution the way the tutorial follows it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/puzzle_logic.h"

namespace vellomar {

// The lessons in the tutorial's order, which is also the order they are taken in turn.
enum class Lesson : uint8_t {
    SWIPE,
    TALL,
    FLAT,
    MOVES,
    REFUSAL,
    HAZARD,
    CHAMBERS,
    STICKY,
    SWITCH,
    COLORS,
};
inline constexpr int LESSON_COUNT = 10;

struct LessonIntroduction {
    Lesson lesson;
    std::string_view id;
    int room;  // index of the adventure room where the lesson is first offered
};

inline constexpr std::array<LessonIntroduction, LESSON_COUNT> LESSON_INTRODUCTIONS{{
    {Lesson::SWIPE, "swipe", 0},
    {Lesson::TALL, "tall", 1},
    {Lesson::FLAT, "flat", 3},
    {Lesson::MOVES, "moves", 5},
    {Lesson::REFUSAL, "refusal", 7},
    {Lesson::HAZARD, "hazard", 8},
    {Lesson::CHAMBERS, "chambers", 9},
    {Lesson::STICKY, "sticky", 12},
    {Lesson::SWITCH, "switch", 24},
    {Lesson::COLORS, "colors", 28},
}};

// A set of lessons, one bit per lesson in table order.
using LessonSet = uint16_t;
constexpr LessonSet lesson_bit(Lesson lesson) {
    return static_cast<LessonSet>(1u << static_cast<unsigned>(lesson));
}
constexpr bool has_lesson(LessonSet set, Lesson lesson) {
    return (set & lesson_bit(lesson)) != 0;
}

// Whether the loaded level has switches of more than one group.
bool has_several_switch_groups(const VellomarPuzzle& engine);

// The lessons that one resolved move of the loaded adventure room `room_index` demonstrates.
LessonSet lessons_demonstrated(const VellomarPuzzle& engine, int room_index, IntVec direction,
                               const SwipeResult& result);

// The lessons that the engine's present position counts as learned (after entering the room and
// after every finished move).
LessonSet lessons_observed(const VellomarPuzzle& engine, int room_index);

// One move of a followed solution.
struct FollowedMove {
    IntVec direction;
    LessonSet demonstrated = 0;  // what the move shows, so a board step could offer it
    LessonSet observed = 0;      // what the position after it teaches
};

// Plays the loaded room `room_index` from the engine's position the way the tutorial follows it:
// at every position the first move of the shortest solution from there, until the room is
// complete. The engine is left where the replay ends; the list is empty when no solution exists.
std::vector<FollowedMove> follow_solution(VellomarPuzzle& engine, int room_index);

// Everything a replay's moves teach, demonstrated or observed.
LessonSet lessons_learned(const std::vector<FollowedMove>& moves);

}  // namespace vellomar
