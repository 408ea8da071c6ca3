// The classic slot table: row contents by chapter and the rows the tools single out.
#include "tools/campaign_spec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace vellomar {
namespace {

// Bounds that hold for every row, so a mistyped entry can be caught even where the tests below do
// not pin that row's exact values.
TEST(CampaignSpec, EveryRowIsWithinTheTableRanges) {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const SlotSpec& slot = SLOTS[static_cast<std::size_t>(i)];
        SCOPED_TRACE(i);
        // Ten rows make a chapter: integer division puts indexes 0 to 9 in chapter 1 and 179 in
        // chapter 18.
        EXPECT_EQ(slot.chapter, i / 10 + 1);
        EXPECT_LE(slot.par[0], slot.par[1]);
        EXPECT_GE(slot.par[0], 3);
        EXPECT_LE(slot.par[1], 16);
        EXPECT_GE(slot.screens, 1);
        EXPECT_LE(slot.screens, 4);
        EXPECT_GE(slot.spikes, 0);
        EXPECT_LE(slot.spikes, 4);
        EXPECT_GE(slot.ease, 1.0);
        EXPECT_LE(slot.ease, 1.45);
        EXPECT_LE(slot.must.size(), 1u);
        // FORM_SQUARE is not among the accepted forms, which frees it to mean "none demanded" in
        // the next test.
        for (int form : slot.must) {
            EXPECT_TRUE(form == FORM_TALLER || form == FORM_TALL || form == FORM_FLAT ||
                        form == FORM_FLATTER);
        }
        // Only the rows from 110 on bound forgiveness from above.
        EXPECT_EQ(slot.ease_max.has_value(), i >= 110);
        if (slot.ease_max) {
            EXPECT_DOUBLE_EQ(*slot.ease_max, 1.15);
        }
    }
}

TEST(CampaignSpec, EarlyChaptersVaryRowByRow) {
    struct Row {
        int index;
        std::array<int, 2> par;
        int must;  // FORM_SQUARE: none demanded
        int screens;
        int spikes;
        double ease;
    };
    // Chosen rows, several of them next to a change: 24 has one section and two spikes, 25 has two
    // sections and one spike.
    const Row rows[] = {
        {0, {3, 3}, FORM_SQUARE, 1, 0, 1.45},   {1, {3, 4}, FORM_SQUARE, 1, 0, 1.45},
        {2, {4, 5}, FORM_TALL, 1, 0, 1.45},     {3, {4, 5}, FORM_TALL, 1, 0, 1.45},
        {4, {5, 5}, FORM_FLAT, 1, 0, 1.45},     {5, {5, 6}, FORM_FLAT, 1, 0, 1.45},
        {9, {7, 8}, FORM_FLAT, 1, 0, 1.45},     {10, {7, 8}, FORM_TALLER, 1, 0, 1.25},
        {11, {8, 8}, FORM_FLATTER, 1, 0, 1.25}, {12, {8, 9}, FORM_FLATTER, 1, 0, 1.25},
        {14, {9, 9}, FORM_TALLER, 1, 0, 1.25},  {15, {9, 10}, FORM_TALL, 1, 1, 1.25},
        {17, {9, 10}, FORM_TALLER, 1, 2, 1.25}, {19, {10, 11}, FORM_FLAT, 1, 2, 1.25},
        {24, {10, 12}, FORM_TALLER, 1, 2, 1.1}, {25, {10, 12}, FORM_TALL, 2, 1, 1.1},
        {26, {11, 12}, FORM_FLAT, 2, 1, 1.1},   {29, {12, 13}, FORM_FLAT, 2, 2, 1.1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        const SlotSpec& slot = SLOTS[static_cast<std::size_t>(row.index)];
        EXPECT_EQ(slot.par, row.par);
        if (row.must == FORM_SQUARE) {
            EXPECT_TRUE(slot.must.empty());
        } else {
            EXPECT_EQ(slot.must, std::vector<int>{row.must});
        }
        EXPECT_EQ(slot.screens, row.screens);
        EXPECT_EQ(slot.spikes, row.spikes);
        EXPECT_DOUBLE_EQ(slot.ease, row.ease);
    }
    // Spikes first appear at index 15 and two sections at index 25.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(SLOTS[static_cast<std::size_t>(i)].spikes, 0);
    // The two loops show only that nothing comes sooner; the entries for 15 and 25 in rows, with 1
    // spike and 2 sections, complete the claim.
    for (int i = 0; i < 25; ++i) EXPECT_EQ(SLOTS[static_cast<std::size_t>(i)].screens, 1);
}

TEST(CampaignSpec, LaterChaptersFollowTheChapterRules) {
    struct Row {
        int index;
        std::array<int, 2> par;
        int screens;
        int spikes;
        double ease;
    };
    // Neighbouring rows mark where a rule changes: par goes from 12-14 to 13-15 between 46 and 47,
    // and sections from 3 to 4 between 140 and 141. Sections do not only grow: 90 has 3 and 100
    // has 2.
    const Row rows[] = {
        {30, {12, 14}, 2, 2, 1.1},   {46, {12, 14}, 2, 2, 1.1},  {47, {13, 15}, 2, 2, 1.1},
        {50, {13, 15}, 2, 3, 1.1},   {60, {13, 15}, 2, 3, 1.08}, {68, {13, 15}, 2, 3, 1.08},
        {79, {13, 15}, 2, 3, 1.08},  {80, {14, 16}, 2, 3, 1.08}, {90, {14, 16}, 3, 3, 1.08},
        {100, {14, 16}, 2, 3, 1.05}, {110, {16, 16}, 3, 3, 1.0}, {139, {16, 16}, 3, 3, 1.0},
        {140, {16, 16}, 3, 3, 1.0},  {141, {16, 16}, 4, 4, 1.0}, {159, {16, 16}, 4, 4, 1.0},
        {160, {16, 16}, 4, 4, 1.0},  {179, {16, 16}, 4, 4, 1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        const SlotSpec& slot = SLOTS[static_cast<std::size_t>(row.index)];
        EXPECT_EQ(slot.par, row.par);
        EXPECT_EQ(slot.screens, row.screens);
        EXPECT_EQ(slot.spikes, row.spikes);
        EXPECT_DOUBLE_EQ(slot.ease, row.ease);
    }
    // From 30 on the demanded form cycles TALL, FLAT, TALLER, FLATTER with the index mod 4.
    const int cycle[4] = {FORM_TALL, FORM_FLAT, FORM_TALLER, FORM_FLATTER};
    // Comparing whole vectors demands exactly one form per row. The cycle does not restart at 30:
    // 30 % 4 is 2, so it opens with FORM_TALLER, and 32 is the first FORM_TALL.
    for (int i = 30; i < SLOT_COUNT; ++i) {
        EXPECT_EQ(SLOTS[static_cast<std::size_t>(i)].must, std::vector<int>{cycle[i % 4]}) << i;
    }
}

TEST(CampaignSpec, OnlyTheSingleFormTextRowsRefuseFurtherForcedForms) {
    // The rows whose teaching text names one form alone: the tall gap, the low gap, and the form
    // taken before a crossing.
    const std::map<int, int> single = {{3, FORM_TALL},   {5, FORM_FLAT},   {112, FORM_TALL},
                                       {113, FORM_FLAT}, {145, FORM_FLAT}, {152, FORM_TALL},
                                       {157, FORM_FLAT}, {160, FORM_TALL}, {172, FORM_TALL}};
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const SlotSpec& slot = SLOTS[static_cast<std::size_t>(i)];
        const auto found = single.find(i);
        // Checked both ways: a listed row without must_only fails, and so does an unlisted row
        // with it. Listed rows from 112 on must also agree with the cycle above: 112 % 4 is 0,
        // FORM_TALL, and 113 % 4 is 1, FORM_FLAT.
        EXPECT_EQ(slot.must_only, found != single.end()) << i;
        if (found != single.end()) {
            EXPECT_EQ(slot.must, std::vector<int>{found->second}) << i;
        }
    }
}

TEST(CampaignSpec, BoundsScaleWithSections) {
    // These are amounts per section, which the classic table tests multiply by a slot's screens: a
    // row with 4 needs 220 to 600 open cells and a reachable count of at least 160.
    EXPECT_EQ(MIN_FLOOR_PER_SCREEN, 55);
    EXPECT_EQ(MAX_FLOOR_PER_SCREEN, 150);
    EXPECT_EQ(MIN_REACHABLE_PER_SCREEN, 40);
    const int ones = static_cast<int>(std::count_if(
        SLOTS.begin(), SLOTS.end(), [](const SlotSpec& s) { return s.screens == 1; }));
    // With the first 25 rows already pinned to one section, a count of 25 means that every later
    // row has more.
    EXPECT_EQ(ones, 25);
}

}  // namespace
}  // namespace vellomar
