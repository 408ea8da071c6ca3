// Checks the classic catalogue rows: names, chapters, pars and the repeat pattern of teaching
// texts.
#include "engine/level_metadata.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <set>
#include <string>
#include <string_view>

namespace vellomar {
namespace {

// Checks the 180 catalogue rows against rules that tie the index to the chapter, name, par and
// teaching text. A few rows are compared with literal values, and the rest are covered by
// formulas, totals and repeat counts, so editing one row usually means updating several numbers
// here. The last test covers the lookup functions, which clamp an index where direct use of
// LEVEL_METADATA does not.
TEST(LevelMetadata, RowsKnownFromTheCatalogue) {
    struct Case {
        int index;
        std::string_view name;
        int chapter;
        int par;
    };
    const Case cases[] = {
        {0, "First Slide", 1, 3},       {9, "Way Out", 1, 7},
        {10, "Taller Still", 2, 7},     {29, "Long Road", 3, 12},
        {30, "Silent Corridor", 4, 14}, {31, "Sunken Terrace", 4, 14},
        {59, "Frozen Vault", 6, 15},    {60, "Cold Passage", 7, 15},
        {67, "Narrow Alcove", 7, 15},   {68, "Crooked Corridor", 7, 9},
        {69, "Dusty Terrace", 7, 15},   {179, "Frozen Chamber", 18, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const LevelMetadataRow& row = LEVEL_METADATA[c.index];
        EXPECT_EQ(row.index, c.index);
        EXPECT_EQ(row.name, c.name);
        EXPECT_EQ(row.chapter, c.chapter);
        EXPECT_EQ(row.par, c.par);
    }
}

TEST(LevelMetadata, IndexChapterAndGeneratedNames) {
    const std::string_view adjectives[] = {"Cold",   "Deep",   "Old",    "Lost",    "Quiet",
                                           "Broken", "Hollow", "Narrow", "Crooked", "Dusty",
                                           "Silent", "Sunken", "Bitter", "Iron",    "Stone",
                                           "Amber",  "Rusted", "Hidden", "Distant", "Frozen"};
    const std::string_view places[] = {"Hall",    "Vault",    "Landing", "Passage",    "Cellar",
                                       "Gallery", "Crossing", "Chamber", "Stair",      "Cistern",
                                       "Alcove",  "Corridor", "Terrace", "Undercroft", "Reach",
                                       "Well",    "Arch",     "Keep",    "Drop",       "Bend"};
    std::set<std::string_view> names;
    for (int i = 0; i < CLASSIC_LEVEL_COUNT; ++i) {
        const LevelMetadataRow& row = LEVEL_METADATA[i];
        EXPECT_EQ(row.index, i);
        // Chapters hold ten levels and count from 1: index 9 is in chapter 1, index 10 in chapter
        // 2, index 179 in chapter 18.
        EXPECT_EQ(row.chapter, i / 10 + 1);
        names.insert(row.name);
        // Names below 30 follow no formula and are only held to being distinct, by the set.
        if (i >= 30) {
            // The place shifts by one more after each run of 20, so a repeated adjective meets a
            // new place. Level 30 takes adjective 10 and place 31 % 20 = 11, "Silent Corridor";
            // level 50 takes adjective 10 again but place 52 % 20 = 12, "Silent Terrace".
            const std::string expected =
                std::string(adjectives[i % 20]) + " " + std::string(places[(i + i / 20) % 20]);
            EXPECT_EQ(row.name, expected) << i;
        }
    }
    EXPECT_EQ(names.size(), 180u);
}

TEST(LevelMetadata, ParsByChapter) {
    const int expected_totals[] = {55, 90, 116, 140, 140, 150, 144, 150};
    int total = 0;
    for (int chapter = 1; chapter <= 18; ++chapter) {
        int sum = 0;
        for (int i = (chapter - 1) * 10; i < chapter * 10; ++i) sum += LEVEL_METADATA[i].par;
        // Chapters 9 to 18 total 160 each. With par capped at 16 below, ten levels can reach that
        // only if each of them has par 16.
        EXPECT_EQ(sum, chapter <= 8 ? expected_totals[chapter - 1] : 160) << chapter;
        total += sum;
    }
    EXPECT_EQ(total, 2585);
    for (int i = 0; i < CLASSIC_LEVEL_COUNT; ++i) {
        EXPECT_GE(LEVEL_METADATA[i].par, 3);
        EXPECT_LE(LEVEL_METADATA[i].par, 16);
        // Par only ever falls once, into and out of level 68.
        if (i > 0 && i != 68) {
            // Level 68 drops from 15 to 9 and is skipped; level 69 is compared with that 9 and
            // passes with 15.
            EXPECT_GE(LEVEL_METADATA[i].par, LEVEL_METADATA[i - 1].par) << i;
        }
    }
}

TEST(LevelMetadata, TeachingTextsFollowTheRepeatPattern) {
    std::map<std::string_view, int> rows_per_text;
    for (const LevelMetadataRow& row : LEVEL_METADATA) {
        const std::string_view text = row.teaching_text;
        EXPECT_GE(text.size(), 23u) << row.index;
        EXPECT_LE(text.size(), 42u) << row.index;
        EXPECT_EQ(text.back(), '.') << row.index;
        ++rows_per_text[text];
    }
    // The 36 are made up of thirty texts from levels 0-29, four cycle texts that first appear
    // after them, and the two one-off texts of levels 113 and 152.
    EXPECT_EQ(rows_per_text.size(), 36u);

    auto text = [](int i) { return LEVEL_METADATA[i].teaching_text; };
    // Levels 0-29 each teach something of their own.
    std::set<std::string_view> first_thirty;
    for (int i = 0; i < 30; ++i) first_thirty.insert(text(i));
    EXPECT_EQ(first_thirty.size(), 30u);

    // From 30 on the text follows a cycle of twelve, apart from seven levels that need one shape.
    const std::map<int, int> exceptions = {{112, 3}, {160, 3},  {172, 3}, {145, 5},
                                           {157, 5}, {113, -1}, {152, -1}};
    // Entries are level indices whose text stands for that place in the cycle, picked by i % 12.
    // Level 30 gives 6 and so shares level 25's text. Levels 31, 32, 34 and 37 land on themselves,
    // which makes them the reference rows for the others.
    const int cycle_source[12] = {25, 37, 34, 25, 32, 37, 25, 31, 32, 25, 34, 31};
    for (int i = 30; i < CLASSIC_LEVEL_COUNT; ++i) {
        auto found = exceptions.find(i);
        if (found == exceptions.end()) {
            EXPECT_EQ(text(i), text(cycle_source[i % 12])) << i;
        } else if (found->second >= 0) {
            EXPECT_EQ(text(i), text(found->second)) << i;
        } else {
            // A mapped value of -1 means that the text belongs to this row alone.
            EXPECT_EQ(rows_per_text[text(i)], 1) << i;
        }
    }
    // The five cycle texts are distinct, and none but the gate text appears before level 30.
    const std::set<std::string_view> cycle = {text(25), text(31), text(32), text(34), text(37)};
    EXPECT_EQ(cycle.size(), 5u);
    for (int source : {31, 32, 34, 37}) EXPECT_EQ(first_thirty.count(text(source)), 0u) << source;

    // Residues 0, 3, 6 and 9 use this text. Among levels 30-179 the first two occur 12 times each
    // and the last two 13 times, which makes 50, and level 25 itself is the 51st.
    EXPECT_EQ(rows_per_text[text(25)], 51);
    EXPECT_EQ(rows_per_text[text(31)], 26);
    EXPECT_EQ(rows_per_text[text(34)], 25);
    // Residues 4 and 8 give 12 + 13 = 25 rows, less the exceptions at 112, 152, 160 and 172.
    EXPECT_EQ(rows_per_text[text(32)], 21);
    EXPECT_EQ(rows_per_text[text(37)], 21);
    EXPECT_EQ(rows_per_text[text(3)], 4);
    EXPECT_EQ(rows_per_text[text(5)], 3);

    int glomby_texts = 0, glomby_rows = 0;
    for (const auto& [t, rows] : rows_per_text) {
        if (t.find("Glomby") != std::string_view::npos) {
            ++glomby_texts;
            glomby_rows += rows;
        }
    }
    EXPECT_EQ(glomby_texts, 6);
    // Six texts cover eleven rows because the texts of levels 3 and 5 are among them, with 4 and 3
    // rows, and the other four have one row each.
    EXPECT_EQ(glomby_rows, 11);
    // The classic screens show "lane" as "path"; only the reshape-first text and level 19's use it.
    std::set<std::string_view> with_lane;
    for (const auto& [t, rows] : rows_per_text)
        if (t.find("lane") != std::string_view::npos) with_lane.insert(t);
    EXPECT_EQ(with_lane, (std::set<std::string_view>{text(19), text(34)}));
}

TEST(LevelMetadata, TextsOfTheShapeLevelsNameTheShapesTheirNamesSay) {
    // "Tall Gap" speaks of the tall shape, "Lie Down" of the flat one, "Flatter Still" of the
    // flatter one, and none of them of the other side of the scale.
    auto text = [](int i) { return LEVEL_METADATA[i].teaching_text; };
    EXPECT_NE(text(3).find("tall"), std::string_view::npos);
    EXPECT_EQ(text(3).find("flat"), std::string_view::npos);
    // This is a substring search, so "flatter" would satisfy it as well.
    EXPECT_NE(text(4).find("flat"), std::string_view::npos);
    EXPECT_EQ(text(4).find("tall"), std::string_view::npos);
    EXPECT_NE(text(12).find("flatter"), std::string_view::npos);
    EXPECT_EQ(text(12).find("tall"), std::string_view::npos);
}

TEST(LevelMetadata, OutOfRangeIndicesStayInsideTheTable) {
    struct Case {
        int requested;
        int row;
    };
    for (const Case c : {Case{-1, 0}, Case{-1000, 0}, Case{0, 0}, Case{179, 179}, Case{180, 179},
                         Case{1 << 30, 179}}) {
        // Addresses are compared, so the clamped lookup has to return the table's own row, even
        // for an index as large as 1 << 30.
        EXPECT_EQ(&level_metadata_row(c.requested), &LEVEL_METADATA[c.row]) << c.requested;
        EXPECT_EQ(level_metadata_par(c.requested), LEVEL_METADATA[c.row].par) << c.requested;
    }
}

}  // namespace
}  // namespace vellomar
