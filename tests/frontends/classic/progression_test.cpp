// Progression of the classic game: star ratings against par, crediting clears, unlocking in
// Normal and Hard, chapter states and statistics and the catalogue's checks, on the progress
// value alone; then what the player sees of them: the reward lines, the campaign's end, the
// chapter pages and their spoken names.
#include "frontends/classic/progression.h"

#include <gtest/gtest.h>

#include <set>

#include "classic_harness.h"

namespace classic_test {
namespace {

using vellomar::LEVEL_METADATA;
using vellomar::LevelMetadataRow;

// The classic catalogue's progress, nothing cleared.
class ClassicProgression : public ::testing::Test {
  protected:
    void SetUp() override {
        p.configure(std::vector<LevelMetadataRow>(LEVEL_METADATA.begin(), LEVEL_METADATA.end()));
    }
    void clear_normal(int level, int moves) { p.record_clear(level, moves, false); }
    int first_level_with_par(int par) const {
        for (int i = 0; i < p.level_count(); ++i)
            if (p.level_par(i) == par) return i;
        return -1;
    }
    vc::ClassicProgress p;
};

TEST_F(ClassicProgression, TwoStarBoundOfEveryCataloguePar) {
    const std::pair<int, int> table[] = {{3, 4},   {4, 5},   {5, 7},   {6, 8},   {7, 9},
                                         {8, 10},  {9, 12},  {10, 13}, {11, 14}, {12, 15},
                                         {14, 18}, {15, 19}, {16, 20}};
    std::set<int> listed;
    for (auto [par, bound] : table) {
        SCOPED_TRACE(par);
        listed.insert(par);
        const int level = first_level_with_par(par);
        ASSERT_GE(level, 0) << "no level has par " << par;
        EXPECT_EQ(p.normal_star_rating_for_moves(level, par), 3);
        EXPECT_EQ(p.normal_star_rating_for_moves(level, par - 1), 3);
        EXPECT_EQ(p.normal_star_rating_for_moves(level, bound), 2);
        EXPECT_EQ(p.normal_star_rating_for_moves(level, bound + 1), 1);
    }
    // The table covers every par of the catalogue.
    for (int i = 0; i < p.level_count(); ++i) EXPECT_TRUE(listed.count(p.level_par(i))) << i;
    // No recorded count: 1 star once cleared, none before.
    EXPECT_EQ(p.normal_star_rating_for_moves(0, -1), 0);
    p.set_cleared(0, false, true);
    EXPECT_EQ(p.normal_star_rating_for_moves(0, -1), 1);
    EXPECT_EQ(p.normal_star_rating(0), 1);
}

TEST_F(ClassicProgression, NormalClearsCreditOnlyTheRiseOfTheRating) {
    const int level = first_level_with_par(3);
    ASSERT_GE(level, 0);
    struct Step {
        int moves;
        int credited;
        int rating;  // of this attempt
        int balance;
    };
    const Step steps[] = {
        {4, 2, 2, 2},  // first clear at two stars
        {3, 1, 3, 3},  // at par later: the rise of one
        {3, 0, 3, 3},  // nothing more to gain
        {9, 0, 1, 3},  // over par: its own rating, nothing taken back
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.moves);
        const vc::ClearOutcome o = p.commit_clear(level, s.moves, false);
        EXPECT_EQ(o.credited, s.credited);
        EXPECT_EQ(o.star_rating, s.rating);
        EXPECT_EQ(o.at_par, s.moves <= 3);
        EXPECT_EQ(p.stars(), s.balance);
        EXPECT_EQ(p.normal_star_rating(level), s.moves == 4 ? 2 : 3);
    }
    EXPECT_EQ(p.best_moves(level, false), 3);
}

TEST_F(ClassicProgression, AClearWithoutACountRatesOneAndAtParCreditsTwo) {
    p.set_cleared(4, false, true);  // as a migrated save leaves it
    EXPECT_EQ(p.normal_star_rating(4), 1);
    EXPECT_EQ(p.record_clear(4, p.level_par(4), false), 2);
    EXPECT_EQ(p.normal_star_rating(4), 3);
}

TEST_F(ClassicProgression, HardClearsPayOnceAndKeepTheBest) {
    p.set_cleared(7, false, true);
    vc::ClearOutcome o = p.commit_clear(7, 6, true);
    EXPECT_EQ(o.credited, 2);
    EXPECT_EQ(o.star_rating, 0);
    EXPECT_EQ(p.stars(), 2);
    o = p.commit_clear(7, 5, true);
    EXPECT_EQ(o.credited, 0);
    EXPECT_EQ(p.stars(), 2);
    EXPECT_EQ(p.best_moves(7, true), 5);
    EXPECT_EQ(p.hard_stars_earned(), 2);
}

TEST_F(ClassicProgression, ClearingTheLastLevelOfAChapterOpensTheNext) {
    for (int i = 0; i < 8; ++i) clear_normal(i, 20);
    struct Case {
        int level;
        int opened_chapter;
    };
    for (const Case c : {Case{8, 0}, Case{9, 2}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(p.commit_clear(c.level, 20, false).newly_unlocked_chapter, c.opened_chapter);
    }
    EXPECT_TRUE(p.is_level_unlocked(10, false));
    EXPECT_TRUE(p.is_chapter_unlocked(2, false));
}

TEST_F(ClassicProgression, TheLastUnclearedLevelEndsTheCampaignOnce) {
    for (int i = 0; i < 179; ++i) clear_normal(i, 30);
    EXPECT_TRUE(p.commit_clear(179, 30, false).campaign_completed);
    EXPECT_TRUE(p.campaign_is_complete(false));
    EXPECT_FALSE(p.campaign_is_mastered(false));
    EXPECT_FALSE(p.commit_clear(179, 30, false).campaign_completed) << "already complete";
}

TEST_F(ClassicProgression, NextLevelAndFirstUnfinished) {
    EXPECT_EQ(p.next_level(179, false), 179);
    EXPECT_EQ(p.next_level(179, true), 179);
    for (int i = 0; i <= 5; ++i) clear_normal(i, 20);
    EXPECT_EQ(p.next_level(5, false), 6);
    EXPECT_EQ(p.next_level(5, true), 5);  // level 6 not Normal-cleared yet
    clear_normal(6, 20);
    EXPECT_EQ(p.next_level(5, true), 6);
    EXPECT_EQ(p.first_unfinished_level(false), 7);
    // Hard: open are the Normal-cleared 0..6; the first not Hard-cleared is 0, and once all are
    // cleared the last open one.
    EXPECT_EQ(p.first_unfinished_level(true), 0);
    for (int i = 0; i <= 6; ++i) p.record_clear(i, 10, true);
    EXPECT_EQ(p.first_unfinished_level(true), 6);
}

TEST_F(ClassicProgression, HardWithNoNormalClearHasNothingOpen) {
    for (int c = 1; c <= 18; ++c) EXPECT_FALSE(p.is_chapter_unlocked(c, true)) << c;
    for (int i = 0; i < 180; ++i) ASSERT_FALSE(p.is_level_unlocked(i, true)) << i;
    EXPECT_EQ(p.first_unfinished_level(true), 0);
    // A Normal clear inside chapter 5 opens it in Hard while chapter 4 stays locked.
    clear_normal(43, 20);
    EXPECT_TRUE(p.is_chapter_unlocked(5, true));
    EXPECT_FALSE(p.is_chapter_unlocked(4, true));
    EXPECT_FALSE(p.is_level_unlocked(-1, false));
    EXPECT_FALSE(p.is_level_unlocked(180, false));
    EXPECT_FALSE(p.is_chapter_unlocked(0, false));
    EXPECT_FALSE(p.is_chapter_unlocked(19, false));
}

TEST_F(ClassicProgression, ChapterStatesAndStatistics) {
    // Chapter 1 all cleared, one best above par: complete, nine perfect routes.
    for (int i = 0; i < 10; ++i) clear_normal(i, p.level_par(i) + (i == 3 ? 1 : 0));
    EXPECT_EQ(p.chapter_state(1, false), 2);
    const vc::ChapterStats stats = p.chapter_stats(false, 1);
    EXPECT_EQ(stats.cleared, 10);
    EXPECT_EQ(stats.at_par, 9);
    EXPECT_TRUE(stats.all_moves_known);
    int par_sum = 0;
    for (int i = 0; i < 10; ++i) par_sum += p.level_par(i);
    EXPECT_EQ(stats.total_par, par_sum);
    EXPECT_EQ(stats.total_moves, par_sum + 1);
    clear_normal(3, p.level_par(3));
    EXPECT_EQ(p.chapter_state(1, false), 3);
    EXPECT_TRUE(p.chapter_is_complete(1, false));
    // Chapter 2 is open with nothing cleared; chapter 3 is locked.
    EXPECT_EQ(p.chapter_state(2, false), 1);
    EXPECT_EQ(p.chapter_state(3, false), 0);
    // Statistics without a recorded count.
    p.set_cleared(15, false, true);
    const vc::ChapterStats two = p.chapter_stats(false, 2);
    EXPECT_EQ(two.cleared, 1);
    EXPECT_FALSE(two.all_moves_known);
    EXPECT_EQ(p.calculate_campaign_stats(false).cleared, 11);
}

TEST_F(ClassicProgression, NamesAndHintsOfTheCatalogue) {
    EXPECT_EQ(p.room_hint(19), "Keep to the path that avoids the spikes.");
    EXPECT_EQ(p.room_hint(34), "Reshape first, then pick your path.");
    for (int i = 0; i < p.level_count(); ++i) {
        const std::string hint = p.room_hint(i);
        EXPECT_EQ(hint.find("lane"), std::string::npos) << i;
        EXPECT_EQ(hint.find("Lane"), std::string::npos) << i;
        EXPECT_EQ(p.room_display_name(i), std::string(p.metadata(i).name)) << i;
    }
    // The override table by itself.
    bool found = false;
    for (const vc::RoomOverride& o : vc::ROOM_OVERRIDES) found |= o.name == "First Prick";
    EXPECT_TRUE(found);
}

TEST(ClassicCatalogue, BrokenMetadataIsRefusedInEveryBuild) {
    const std::vector<LevelMetadataRow> good(LEVEL_METADATA.begin(), LEVEL_METADATA.end());
    struct Case {
        const char* message;
        std::vector<LevelMetadataRow> rows;
    };
    std::vector<Case> cases;
    cases.push_back({"Vellomar needs at least one level", {}});
    auto shuffled = good;
    std::swap(shuffled[3], shuffled[4]);
    cases.push_back({"Level metadata must be ordered and contiguous", shuffled});
    auto zero = good;
    zero[0].chapter = 0;
    cases.push_back({"Chapter numbers are one-based", zero});
    auto gap = good;
    for (auto& r : gap) {
        if (r.chapter >= 3) r.chapter += 1;
    }
    cases.push_back({"Chapter metadata must be contiguous", gap});
    auto crowded = good;
    crowded[10].chapter = 1;
    cases.push_back({"A chapter contains more than ten rooms", crowded});
    for (const Case& c : cases) {
        EXPECT_DEATH(
            {
                vc::ClassicProgress p;
                p.configure(c.rows);
            },
            c.message);
    }
}

// ---- What the player sees of it.

// The reward line of the win: the rise of the Normal rating, and Hard's one payment.
TEST(ClassicProgressionShown, TheWinSaysWhatTheClearEarned) {
    ClassicHarness h;
    h.clear_normal(8);
    h.start();
    h.play_level(7);
    const int par = h.rules().par();
    h.play_solution();
    ASSERT_EQ(h.rules().moves, par);
    EXPECT_TRUE(h.shows("3 STARS · +0")) << "already cleared at par";
    h.open("levels");
    h.act("hard");
    h.play_level(7);
    ASSERT_TRUE(h.rules().hard_mode);
    h.play_solution();
    EXPECT_TRUE(h.shows("+2 STARS"));
    h.act("replay");
    h.play_solution();
    EXPECT_TRUE(h.shows("REWARD CLAIMED"));
    EXPECT_EQ(h.progress().hard_stars_earned(), 2);
}

// The last room of the campaign owes its ending, saved until it is seen.
TEST(ClassicProgressionShown, TheLastRoomOwesTheEndingUntilItIsSeen) {
    ClassicHarness h;
    h.clear_normal(179);
    h.start();
    h.play_level(179);
    h.play_solution();
    ASSERT_EQ(h.button("next")->text(), "See ending");
    EXPECT_TRUE(h.read_save().pending_campaign_ending);
    EXPECT_FALSE(h.read_save().pending_campaign_ending_hard);
    h.restart();
    ASSERT_TRUE(h.button("play"));
    h.tap("play");
    EXPECT_EQ(h.screen(), vc::Screen::ChapterComplete) << "the owed ending comes first";
    h.tap("chapter_home");
    EXPECT_FALSE(h.read_save().pending_campaign_ending);
}

// Choosing a chapter: in Hard with no Normal clear only the first is there, a locked one is
// refused, and the pages hold chapters 1-9 and 10-18.
TEST(ClassicProgressionShown, ChapterPagesAndTheirLocks) {
    {
        ClassicHarness h;
        h.save_to_find().hard_mode = true;
        h.save_to_find().selected_level = 55;
        h.start();
        h.open("levels");
        EXPECT_EQ(h.selection().chapter, 1);
        EXPECT_EQ(h.selection().level, 0);
    }
    ClassicHarness h;
    h.clear_normal(80);  // chapters 1..9 open
    h.save_to_find().selected_level = 79;
    h.start();
    h.open("levels");
    ASSERT_EQ(h.selection().chapter, 8);
    h.act("chapter_jump_10");
    EXPECT_EQ(h.selection().chapter, 8) << "a locked chapter is refused";
    h.act("chapter_jump_9");
    EXPECT_EQ(h.selection().level, 80) << "the first open level of the chapter";
    EXPECT_TRUE(h.button("level_80"));
    EXPECT_TRUE(h.button("chapter_1"));
    EXPECT_TRUE(h.button("chapter_9"));
    EXPECT_FALSE(h.button("chapter_10"));
    h.restart([](ClassicHarness::SaveFile& f) {
        for (int i = 80; i < 100; ++i) {
            f.normal_cleared[size_t(i)] = true;
            f.normal_best_moves[size_t(i)] = 30;
        }
        f.selected_level = 100;
    });
    h.open("levels");
    EXPECT_EQ(h.selection().chapter, 11);
    EXPECT_TRUE(h.button("chapter_10"));
    EXPECT_TRUE(h.button("chapter_18"));
    EXPECT_FALSE(h.button("chapter_9"));
    h.act("chapter_jump_18");
    EXPECT_EQ(h.selection().chapter, 11) << "18 is locked: the last open one stays";
}

// What a screen reader says of each chapter marker.
TEST(ClassicProgressionShown, ChapterMarkersSpeakTheirState) {
    ClassicHarness h;
    for (int i = 0; i < 10; ++i) {
        h.save_to_find().normal_cleared[size_t(i)] = true;
        h.save_to_find().normal_best_moves[size_t(i)] =
            vellomar::VellomarPuzzle::level_par(i) + (i == 3 ? 1 : 0);
    }
    h.start();
    h.open("levels");
    struct Case {
        const char* key;
        const char* spoken;
    };
    for (const Case& c : {Case{"chapter_1", "Chapter 1, complete. 9 perfect routes."},
                          Case{"chapter_2", "Chapter 2, available. 0 of 10 rooms completed."},
                          Case{"chapter_3", "Chapter 3, locked. Complete Room 20."}}) {
        ASSERT_TRUE(h.button(c.key)) << c.key;
        EXPECT_EQ(h.button(c.key)->accessibility_name(), c.spoken);
    }
    h.act("hard");
    ASSERT_TRUE(h.button("chapter_2"));
    EXPECT_EQ(h.button("chapter_2")->accessibility_name(),
              "Chapter 2, locked. Complete Room 11 in Normal.");
    h.restart([](ClassicHarness::SaveFile& f) {
        f.normal_best_moves[3] = vellomar::VellomarPuzzle::level_par(3);
        f.hard_mode = false;
    });
    h.open("levels");
    EXPECT_EQ(h.button("chapter_1")->accessibility_name(),
              "Chapter 1, perfect. All 10 rooms completed at their targets.");
}

// A save's selection beyond the catalogue is held to its last level and chapter.
TEST(ClassicProgressionShown, ASelectionBeyondTheCatalogueIsHeldInside) {
    ClassicHarness h;
    h.clear_normal(180);
    h.save_to_find().selected_level = 500;
    h.start();
    EXPECT_EQ(h.selection().level, 179);
    EXPECT_EQ(h.selection().chapter, 18);
}

}  // namespace
}  // namespace classic_test
