// Progression of the classic game: star ratings against par, crediting clears, unlocking in
// Normal and Hard, chapter states, pages and statistics, and the catalogue's checks.
#include "frontends/classic/progression.h"

#include <gtest/gtest.h>

#include <set>

#include "classic_harness.h"

namespace classic_test {
namespace {

// A started game on the home screen; the tests call the progression rules directly.
class ClassicProgression : public ::testing::Test {
  protected:
    void SetUp() override { h.start(); }
    vc::VellomarGame& g() { return *h.game; }
    void clear_normal(int level, int moves) {
        g().progress_record().record_clear(level, moves, false);
    }
    ClassicHarness h;
};

int first_level_with_par(vc::VellomarGame& g, int par) {
    for (int i = 0; i < g.progress_record().level_count(); ++i) {
        if (g.progress_record().level_par(i) == par) return i;
    }
    return -1;
}

TEST_F(ClassicProgression, TwoStarBoundOfEveryCataloguePar) {
    const std::pair<int, int> table[] = {{3, 4},   {4, 5},   {5, 7},   {6, 8},   {7, 9},
                                         {8, 10},  {9, 12},  {10, 13}, {11, 14}, {12, 15},
                                         {14, 18}, {15, 19}, {16, 20}};
    std::set<int> listed;
    for (auto [par, bound] : table) {
        SCOPED_TRACE(par);
        listed.insert(par);
        const int level = first_level_with_par(g(), par);
        ASSERT_GE(level, 0) << "no level has par " << par;
        EXPECT_EQ(g().progress_record().normal_star_rating_for_moves(level, par), 3);
        EXPECT_EQ(g().progress_record().normal_star_rating_for_moves(level, par - 1), 3);
        EXPECT_EQ(g().progress_record().normal_star_rating_for_moves(level, bound), 2);
        EXPECT_EQ(g().progress_record().normal_star_rating_for_moves(level, bound + 1), 1);
    }
    // The table covers every par of the catalogue.
    for (int i = 0; i < g().progress_record().level_count(); ++i)
        EXPECT_TRUE(listed.count(g().progress_record().level_par(i))) << i;
    // No recorded count: 1 star once cleared, none before.
    EXPECT_EQ(g().progress_record().normal_star_rating_for_moves(0, -1), 0);
    g().progress_record().set_cleared(0, false, true);
    EXPECT_EQ(g().progress_record().normal_star_rating_for_moves(0, -1), 1);
    EXPECT_EQ(g().progress_record().normal_star_rating(0), 1);
}

TEST_F(ClassicProgression, NormalClearsCreditOnlyTheRiseOfTheRating) {
    const int level = first_level_with_par(g(), 3);
    ASSERT_GE(level, 0);
    struct Step {
        int moves;
        int credited;
        int rating;  // of this attempt
        const char* text;
        int balance;
    };
    const Step steps[] = {
        {4, 2, 2, "2 STARS · +2", 2},  // first clear at two stars
        {3, 1, 3, "3 STARS · +1", 3},  // at par later: the rise of one
        {3, 0, 3, "3 STARS · +0", 3},  // nothing more to gain
        {9, 0, 1, "1 STAR · +0", 3},   // over par: its own rating, nothing taken back
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.moves);
        g().puzzle->load_level(level);
        g().puzzle->moves = s.moves;
        g().completion_committed = false;
        g()._commit_completed_move();
        EXPECT_EQ(g().result_star_delta, s.credited);
        EXPECT_EQ(g().result_star_rating, s.rating);
        EXPECT_EQ(g().result_reward_text, s.text);
        EXPECT_EQ(g().progress_record().stars(), s.balance);
        EXPECT_EQ(g().progress_record().normal_star_rating(level), s.moves == 4 ? 2 : 3);
    }
    EXPECT_EQ(g().progress_record().best_moves(size_t(level), false), 3);
    // A commit runs once per attempt.
    g().puzzle->moves = 1;
    g()._commit_completed_move();
    EXPECT_EQ(g().progress_record().best_moves(size_t(level), false), 3);
}

TEST_F(ClassicProgression, AClearWithoutACountRatesOneAndAtParCreditsTwo) {
    g().progress_record().set_cleared(4, false, true);  // as a migrated save leaves it
    EXPECT_EQ(g().progress_record().normal_star_rating(4), 1);
    EXPECT_EQ(g().progress_record().record_clear(4, g().progress_record().level_par(4), false), 2);
    EXPECT_EQ(g().progress_record().normal_star_rating(4), 3);
}

TEST_F(ClassicProgression, HardClearsPayOnceAndKeepTheBest) {
    g().hard_mode = true;
    g().progress_record().set_cleared(7, false, true);
    g().puzzle->load_level(7);
    g().puzzle->moves = 6;
    g()._commit_completed_move();
    EXPECT_EQ(g().result_hard_star_reward, 2);
    EXPECT_EQ(g().result_reward_text, "+2 STARS");
    EXPECT_EQ(g().result_star_rating, 0);
    EXPECT_EQ(g().progress_record().stars(), 2);
    g().completion_committed = false;
    g().puzzle->moves = 5;
    g()._commit_completed_move();
    EXPECT_EQ(g().result_hard_star_reward, 0);
    EXPECT_EQ(g().result_reward_text, "REWARD CLAIMED");
    EXPECT_EQ(g().progress_record().stars(), 2);
    EXPECT_EQ(g().progress_record().best_moves(7, true), 5);
    EXPECT_EQ(g().progress_record().hard_stars_earned(), 2);
}

TEST_F(ClassicProgression, ClearingTheLastLevelOfAChapterOpensTheNext) {
    for (int i = 0; i < 8; ++i) clear_normal(i, 20);
    struct Case {
        int level;
        int opened_chapter;
    };
    for (const Case c : {Case{8, 0}, Case{9, 2}}) {
        SCOPED_TRACE(c.level);
        g().newly_unlocked_chapter = 0;
        g().completion_committed = false;
        g().puzzle->load_level(c.level);
        g().puzzle->moves = 20;
        g()._commit_completed_move();
        EXPECT_EQ(g().newly_unlocked_chapter, c.opened_chapter);
    }
    EXPECT_TRUE(g().progress_record().is_level_unlocked(10, false));
    EXPECT_TRUE(g().progress_record().is_chapter_unlocked(2, false));
}

TEST_F(ClassicProgression, TheLastUnclearedLevelEndsTheCampaignOnce) {
    for (int i = 0; i < 179; ++i) clear_normal(i, 30);
    g().puzzle->load_level(179);
    g().puzzle->moves = 30;
    g()._commit_completed_move();
    EXPECT_TRUE(g().campaign_ending);
    EXPECT_TRUE(g().pending_campaign_ending);
    EXPECT_FALSE(g().pending_campaign_ending_hard);
    EXPECT_TRUE(g().progress_record().campaign_is_complete(false));
    EXPECT_FALSE(g().progress_record().campaign_is_mastered(false));
    g().completion_committed = false;
    g().campaign_ending = false;
    g()._commit_completed_move();
    EXPECT_FALSE(g().campaign_ending);
}

TEST_F(ClassicProgression, NextLevelAndFirstUnfinished) {
    EXPECT_EQ(g().progress_record().next_level(179, false), 179);
    EXPECT_EQ(g().progress_record().next_level(179, true), 179);
    for (int i = 0; i <= 5; ++i) clear_normal(i, 20);
    EXPECT_EQ(g().progress_record().next_level(5, false), 6);
    EXPECT_EQ(g().progress_record().next_level(5, true), 5);  // level 6 not Normal-cleared yet
    clear_normal(6, 20);
    EXPECT_EQ(g().progress_record().next_level(5, true), 6);
    EXPECT_EQ(g().progress_record().first_unfinished_level(false), 7);
    // Hard: open are the Normal-cleared 0..6; the first not Hard-cleared is 0, and once all are
    // cleared the last open one.
    EXPECT_EQ(g().progress_record().first_unfinished_level(true), 0);
    for (int i = 0; i <= 6; ++i) g().progress_record().record_clear(i, 10, true);
    EXPECT_EQ(g().progress_record().first_unfinished_level(true), 6);
}

TEST_F(ClassicProgression, HardWithNoNormalClearHasNothingOpen) {
    g().hard_mode = true;
    for (int c = 1; c <= 18; ++c)
        EXPECT_FALSE(g().progress_record().is_chapter_unlocked(c, true)) << c;
    for (int i = 0; i < 180; ++i)
        ASSERT_FALSE(g().progress_record().is_level_unlocked(i, true)) << i;
    g().selected_level = 55;
    g()._select_chapter(12);
    EXPECT_EQ(g().selected_chapter, 1);
    EXPECT_EQ(g().selected_level, 0);
    EXPECT_EQ(g().progress_record().first_unfinished_level(true), 0);
    // A Normal clear inside chapter 5 opens it in Hard while chapter 4 stays locked.
    clear_normal(43, 20);
    EXPECT_TRUE(g().progress_record().is_chapter_unlocked(5, true));
    EXPECT_FALSE(g().progress_record().is_chapter_unlocked(4, true));
    EXPECT_FALSE(g().progress_record().is_level_unlocked(-1, false));
    EXPECT_FALSE(g().progress_record().is_level_unlocked(180, false));
    EXPECT_FALSE(g().progress_record().is_chapter_unlocked(0, false));
    EXPECT_FALSE(g().progress_record().is_chapter_unlocked(19, false));
}

TEST_F(ClassicProgression, SelectingALockedChapterStepsDown) {
    for (int i = 0; i < 80; ++i) clear_normal(i, 30);  // chapters 1..9 open
    g()._select_chapter(10);
    EXPECT_EQ(g().selected_chapter, 9);
    EXPECT_EQ(g().visible_level_indices.front(), 80);
    EXPECT_EQ(g().selected_level, 80);  // the first open level of the chapter
    EXPECT_EQ(g()._chapter_page_start(), 1);
    EXPECT_EQ(g()._chapter_page_end(), 9);
    for (int i = 80; i < 100; ++i) clear_normal(i, 30);
    g()._select_chapter(11);
    EXPECT_EQ(g().selected_chapter, 11);
    EXPECT_EQ(g()._chapter_page_start(), 10);
    EXPECT_EQ(g()._chapter_page_end(), 18);
    g()._select_chapter(99);
    EXPECT_EQ(g().selected_chapter, 11);  // 18 is locked: down to the last open one
}

TEST_F(ClassicProgression, ChapterStatesStatisticsAndSpokenNames) {
    // Chapter 1 all cleared, one best above par: complete, nine perfect routes.
    for (int i = 0; i < 10; ++i)
        clear_normal(i, g().progress_record().level_par(i) + (i == 3 ? 1 : 0));
    EXPECT_EQ(g().progress_record().chapter_state(1, false), 2);
    EXPECT_EQ(g()._chapter_accessibility_name(1, 2), "Chapter 1, complete. 9 perfect routes.");
    const vc::ChapterStats stats = g().progress_record().chapter_stats(false, 1);
    EXPECT_EQ(stats.cleared, 10);
    EXPECT_EQ(stats.at_par, 9);
    EXPECT_TRUE(stats.all_moves_known);
    int par_sum = 0;
    for (int i = 0; i < 10; ++i) par_sum += g().progress_record().level_par(i);
    EXPECT_EQ(stats.total_par, par_sum);
    EXPECT_EQ(stats.total_moves, par_sum + 1);
    clear_normal(3, g().progress_record().level_par(3));
    EXPECT_EQ(g().progress_record().chapter_state(1, false), 3);
    EXPECT_EQ(g()._chapter_accessibility_name(1, 3),
              "Chapter 1, perfect. All 10 rooms completed at their targets.");
    EXPECT_TRUE(g().progress_record().chapter_is_complete(1, false));
    // Chapter 2 is open with nothing cleared; chapter 3 is locked.
    EXPECT_EQ(g().progress_record().chapter_state(2, false), 1);
    EXPECT_EQ(g()._chapter_accessibility_name(2, 1),
              "Chapter 2, available. 0 of 10 rooms completed.");
    EXPECT_EQ(g().progress_record().chapter_state(3, false), 0);
    EXPECT_EQ(g()._chapter_accessibility_name(3, 0), "Chapter 3, locked. Complete Room 20.");
    g().hard_mode = true;
    EXPECT_EQ(g()._chapter_accessibility_name(2, 0),
              "Chapter 2, locked. Complete Room 11 in Normal.");
    // Statistics without a recorded count.
    g().progress_record().set_cleared(15, false, true);
    g().progress_record()._refresh_progress_cache();
    const vc::ChapterStats two = g().progress_record().chapter_stats(false, 2);
    EXPECT_EQ(two.cleared, 1);
    EXPECT_FALSE(two.all_moves_known);
    EXPECT_EQ(g().progress_record().calculate_campaign_stats(false).cleared, 11);
}

TEST_F(ClassicProgression, NamesAndHintsOfTheCatalogue) {
    EXPECT_EQ(g().progress_record().room_hint(19), "Keep to the path that avoids the spikes.");
    EXPECT_EQ(g().progress_record().room_hint(34), "Reshape first, then pick your path.");
    for (int i = 0; i < g().progress_record().level_count(); ++i) {
        const std::string hint = g().progress_record().room_hint(i);
        EXPECT_EQ(hint.find("lane"), std::string::npos) << i;
        EXPECT_EQ(hint.find("Lane"), std::string::npos) << i;
        EXPECT_EQ(g().progress_record().room_display_name(i),
                  std::string(g().progress_record().metadata(i).name))
            << i;
    }
    // The override table by itself.
    bool found = false;
    for (const vc::RoomOverride& o : vc::ROOM_OVERRIDES) found |= o.name == "First Prick";
    EXPECT_TRUE(found);
}

TEST(ClassicCatalogue, BrokenMetadataIsRefusedInEveryBuild) {
    const std::vector<vellomar::LevelMetadataRow> good(vellomar::LEVEL_METADATA.begin(),
                                                       vellomar::LEVEL_METADATA.end());
    struct Case {
        const char* message;
        std::vector<vellomar::LevelMetadataRow> rows;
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
                vc::VellomarGame g;
                g._configure_level_catalog(c.rows);
            },
            c.message);
    }
    vc::VellomarGame fine;
    fine.selected_level = 500;
    fine.selected_chapter = 40;
    fine._configure_level_catalog(good);
    EXPECT_EQ(fine.selected_level, 179);
    EXPECT_EQ(fine.selected_chapter, 18);
}

}  // namespace
}  // namespace classic_test
