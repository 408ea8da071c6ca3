// The slot table of the 180 classic levels, built once from the chapter rules below.
#include "tools/campaign_spec.h"

#include <cstddef>

namespace vellomar {

namespace {

struct EarlyChapter {
    std::array<std::array<int, 2>, 10> par;
    std::array<int, 10> must;  // FORM_SQUARE stands for "no form demanded"
    std::array<int, 10> screens;
    std::array<int, 10> spikes;
    double ease;
};

// The first three chapters teach one idea per level, so they vary row by row. The demanded form
// of a row is the one its level's name and teaching text speak of, and on levels 4 and 12 the one
// the play screen's first-time cue teaches: level 3 ("Tall Gap") demands the tall form, level 4
// ("Lie Down") the flat one and level 12 ("Flatter Still") the flatter one, so that what the player
// reads is what the level asks.
constexpr std::array<EarlyChapter, 3> EARLY_CHAPTERS{{
    {{{{3, 3}, {3, 4}, {4, 5}, {4, 5}, {5, 5}, {5, 6}, {6, 6}, {6, 7}, {7, 7}, {7, 8}}},
     {FORM_SQUARE, FORM_SQUARE, FORM_TALL, FORM_TALL, FORM_FLAT, FORM_FLAT, FORM_TALL, FORM_FLAT,
      FORM_TALL, FORM_FLAT},
     {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     1.45},
    {{{{7, 8}, {8, 8}, {8, 9}, {8, 9}, {9, 9}, {9, 10}, {9, 10}, {9, 10}, {10, 10}, {10, 11}}},
     {FORM_TALLER, FORM_FLATTER, FORM_FLATTER, FORM_FLATTER, FORM_TALLER, FORM_TALL, FORM_FLAT,
      FORM_TALLER, FORM_FLATTER, FORM_FLAT},
     {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
     {0, 0, 0, 0, 0, 1, 1, 2, 2, 2},
     1.25},
    {{{{10, 11},
       {10, 11},
       {10, 11},
       {10, 11},
       {10, 12},
       {10, 12},
       {11, 12},
       {11, 13},
       {11, 13},
       {12, 13}}},
     {FORM_TALLER, FORM_FLATTER, FORM_TALL, FORM_FLAT, FORM_TALLER, FORM_TALL, FORM_FLAT,
      FORM_TALLER, FORM_FLATTER, FORM_FLAT},
     {1, 1, 1, 1, 1, 2, 2, 2, 2, 2},
     {2, 2, 2, 2, 2, 1, 1, 2, 2, 2},
     1.1},
}};

// From level 30 on the demanded form cycles with the index alone.
int cycled_must_form(int index) {
    switch (index % 4) {
        case 2:
            return FORM_TALLER;
        case 3:
            return FORM_FLATTER;
        case 0:
            return FORM_TALL;
        default:
            return FORM_FLAT;
    }
}

SlotSpec late_slot(int index) {
    SlotSpec slot;
    slot.chapter = index / 10 + 1;
    slot.must = {cycled_must_form(index)};
    const int chapter = slot.chapter;
    if (chapter <= 5) {
        slot.par = (index >= 47) ? std::array<int, 2>{13, 15} : std::array<int, 2>{12, 14};
        slot.screens = 2;
        slot.spikes = 2;
        slot.ease = 1.1;
    } else if (chapter == 6) {
        slot.par = {13, 15};
        slot.screens = 2;
        slot.spikes = 3;
        slot.ease = 1.1;
    } else if (chapter <= 8) {
        slot.par = {13, 15};
        slot.screens = 2;
        slot.spikes = 3;
        slot.ease = 1.08;
    } else if (chapter <= 11) {
        slot.par = {14, 16};
        slot.screens = (chapter == 10) ? 3 : 2;
        slot.spikes = 3;
        slot.ease = (chapter == 11) ? 1.05 : 1.08;
    } else {
        // Chapters 12 to 18 hold the route to a single right move per step.
        slot.par = {16, 16};
        slot.ease = 1.0;
        slot.ease_max = 1.15;
        if (chapter <= 14) {
            slot.screens = 3;
            slot.spikes = 3;
        } else if (chapter <= 16) {
            slot.screens = (index % 2 == 0) ? 3 : 4;
            slot.spikes = slot.screens;
        } else {
            slot.screens = 4;
            slot.spikes = 4;
        }
    }
    return slot;
}

// The levels whose teaching text says that one form alone gets through: the tall gap (3, 112, 160,
// 172), the low gap (5, 145, 157) and the form taken before a crossing (113 flat, 152 tall). They
// may force their demanded form and no other, which is the form their text names.
constexpr std::array<int, 9> SINGLE_FORM_LEVELS{3, 5, 112, 113, 145, 152, 157, 160, 172};

std::array<SlotSpec, SLOT_COUNT> build_slots() {
    std::array<SlotSpec, SLOT_COUNT> slots;
    for (int index = 0; index < SLOT_COUNT; ++index) {
        if (index < 30) {
            const EarlyChapter& chapter = EARLY_CHAPTERS[static_cast<std::size_t>(index / 10)];
            const auto row = static_cast<std::size_t>(index % 10);
            SlotSpec& slot = slots[static_cast<std::size_t>(index)];
            slot.chapter = index / 10 + 1;
            slot.par = chapter.par[row];
            if (chapter.must[row] != FORM_SQUARE) slot.must = {chapter.must[row]};
            slot.screens = chapter.screens[row];
            slot.spikes = chapter.spikes[row];
            slot.ease = chapter.ease;
        } else {
            slots[static_cast<std::size_t>(index)] = late_slot(index);
        }
    }
    for (int index : SINGLE_FORM_LEVELS) slots[static_cast<std::size_t>(index)].must_only = true;
    return slots;
}

}  // namespace

const std::array<SlotSpec, SLOT_COUNT> SLOTS = build_slots();

}  // namespace vellomar
