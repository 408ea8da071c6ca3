// Tests of the adventure progression: ratings, gates, unlocking, hearts and saved snapshots.
#include "campaign/adventure_progress.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "campaign/adventure_campaign.h"

namespace vellomar {
namespace {

// The campaign's room count; a test below checks it against the table, which is built at start-up
// and so cannot seed a constant here.
constexpr int ROOMS = 200;
constexpr int64_t T = 1'700'000'000;  // an arbitrary wall-clock second

// Uses the checked at(), so a wrong index in a test throws instead of reading outside the table.
const std::string& room_id(int index) {
    return AdventureCampaign::ROOMS.at(index).id;
}

// Builds the key under which a room's best move count is stored. The prefix matters: entries under
// another prefix, such as "classic:", do not count as clears here.
std::string room_key(int index) {
    return "gardens:" + room_id(index);
}

// A target that makes star counts easy to pick: 12 moves give 3 stars, 15 give 2, 20 give 1.
constexpr int64_t PAR = 10;
// Indexed by the number of stars wanted. Entry 0 is 21, one move above the cap of 20, so it earns
// nothing.
constexpr int64_t SPENT_FOR[4] = {21, 20, 15, 12};

// Loads a save into a new object. The default version 3 leaves out the conversion of older saves,
// so tests of that conversion must pass 1 or 2.
AdventureProgress loaded(const SavedProgression& saved, const BestMoves& best = {},
                         int64_t version = 3, int64_t now = T) {
    AdventureProgress progress;
    progress.load_data(saved, best, version, now);
    return progress;
}

// Sets the clock floor to now as well, so a refill start at or before now is kept as given. A
// start later than the floor would be pulled back to it on loading.
AdventureProgress with_hearts(int64_t lives, int64_t life_at, int64_t now) {
    SavedProgression saved;
    saved.lives = lives;
    saved.life_at = life_at;
    saved.clock_floor = now;
    return loaded(saved, {}, 3, now);
}

// For one par, the most moves that still earn three stars, two stars and one star. The cap is the
// one-star limit.
struct LimitCase {
    int64_t par;
    int64_t three;
    int64_t two;
    int64_t cap;
};

TEST(AdventureProgressRules, CapAndStarLimitsFollowThePar) {
    // The rows fit these rules: three stars up to 1.25 times the par, rounded down but at least
    // par + 1; two stars up to 1.5 times, rounded up but at least par + 2; the cap is the larger
    // of par + 5 and twice the par. For par 13 that gives 16, 20 and 26; for par 3 the minimums
    // win and give 4, 5 and 8.
    const LimitCase cases[] = {{0, 1, 2, 5},     {1, 2, 3, 6},     {2, 3, 4, 7},
                               {3, 4, 5, 8},     {4, 5, 6, 9},     {5, 6, 8, 10},
                               {8, 10, 12, 16},  {10, 12, 15, 20}, {13, 16, 20, 26},
                               {20, 25, 30, 40}, {26, 32, 39, 52}};
    for (const LimitCase& c : cases) {
        SCOPED_TRACE("par " + std::to_string(c.par));
        // Room 0 serves only as a valid index, because the explicit par replaces the room's own.
        // Par 0 is a real target too; only a negative one is replaced.
        EXPECT_EQ(AdventureProgress::star_limits(0, c.par), (StarLimits{c.three, c.two}));
        EXPECT_EQ(AdventureProgress::move_cap(0, c.par), c.cap);
        // Each band ends exactly on its limit.
        EXPECT_EQ(AdventureProgress::star_rating(0, 1, c.par), 3);
        EXPECT_EQ(AdventureProgress::star_rating(0, c.three, c.par), 3);
        EXPECT_EQ(AdventureProgress::star_rating(0, c.three + 1, c.par), 2);
        EXPECT_EQ(AdventureProgress::star_rating(0, c.two, c.par), 2);
        EXPECT_EQ(AdventureProgress::star_rating(0, c.two + 1, c.par), 1);
        EXPECT_EQ(AdventureProgress::star_rating(0, c.cap, c.par), 1);
        EXPECT_EQ(AdventureProgress::star_rating(0, c.cap + 1, c.par), 0);
        // Zero or negative moves lie below the three-star limit but are no win, so they must be
        // caught before the limits are compared.
        EXPECT_EQ(AdventureProgress::star_rating(0, 0, c.par), 0);
        EXPECT_EQ(AdventureProgress::star_rating(0, -3, c.par), 0);
    }
}

TEST(AdventureProgressRules, InvalidRoomsGiveNothingWhateverTheTarget) {
    // A control with a valid index: par 4 gives 4 + 5 = 9, so the zeros below come from the index
    // and not from the target.
    EXPECT_EQ(AdventureProgress::move_cap(3, 4), 9);
    // Covers one below the range, the first index past its end and one well beyond. Even a single
    // move, which would rate three stars in a valid room, must earn nothing.
    for (int index : {-1, ROOMS, 250}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(AdventureProgress::move_cap(index, 4), 0);
        EXPECT_EQ(AdventureProgress::move_cap(index), 0);
        EXPECT_EQ(AdventureProgress::star_limits(index, 4), (StarLimits{0, 0}));
        EXPECT_EQ(AdventureProgress::star_rating(index, 1, 4), 0);
    }
}

TEST(AdventureProgressRules, NegativeTargetMeansTheRoomsOwnPar) {
    for (int index = 0; index < ROOMS; ++index) {
        // The room's own target, passed explicitly, is the reference. Leaving the argument out and
        // passing any negative number such as -7 must both give the same answers.
        const int64_t par = AdventureCampaign::ROOMS[index].target;
        const int64_t cap = AdventureProgress::move_cap(index, par);
        SCOPED_TRACE(index);
        EXPECT_EQ(AdventureProgress::move_cap(index), cap);
        EXPECT_EQ(AdventureProgress::move_cap(index, -7), cap);
        EXPECT_EQ(AdventureProgress::star_limits(index),
                  AdventureProgress::star_limits(index, par));
        EXPECT_EQ(AdventureProgress::star_rating(index, cap), 1);
        EXPECT_EQ(AdventureProgress::star_rating(index, cap + 1), 0);
    }
}

TEST(AdventureProgressRules, RoomsAreTheCampaignsRows) {
    // Ties the local constant to the real table. Loops in other tests run up to this constant, so
    // it must change together with the table.
    ASSERT_EQ(AdventureCampaign::ROOMS.size(), size_t{ROOMS});
    EXPECT_GT(AdventureProgress::move_cap(ROOMS - 1), 0);
    EXPECT_EQ(AdventureProgress::move_cap(ROOMS), 0);
}

TEST(AdventureProgressRules, GatesGuardEveryTenthRoom) {
    ASSERT_EQ(AdventureProgress::GATES.size(), 20u);
    EXPECT_EQ(AdventureProgress::GATES.front().index, 9);
    EXPECT_EQ(AdventureProgress::GATES.front().stars, 18);
    EXPECT_EQ(AdventureProgress::GATES.back().index, 199);
    EXPECT_EQ(AdventureProgress::GATES.back().stars, 436);
    // The stars asked rise by 22 per gate from 18: gate 99 is the tenth, so 18 + 9 * 22 = 216, and
    // gate 199 is the twentieth, so 18 + 19 * 22 = 436. Rooms without a gate ask 0, and so do
    // indexes outside the table, even 209, which would continue the pattern.
    const std::pair<int, int64_t> samples[] = {{9, 18},    {19, 40},   {99, 216}, {109, 238},
                                               {189, 414}, {199, 436}, {0, 0},    {10, 0},
                                               {198, 0},   {-1, 0},    {209, 0}};
    for (auto [index, stars] : samples) EXPECT_EQ(AdventureProgress::gate_stars(index), stars);
    // The gates stay reachable: 600 stars exist and the last gate asks 436.
    EXPECT_LE(AdventureProgress::GATES.back().stars, 3 * ROOMS);
}

TEST(AdventureProgressUnlocking, FreshProgressOpensOnlyTheFirstRoom) {
    AdventureProgress progress;
    EXPECT_EQ(progress.lives(), AdventureProgress::MAX_LIVES);
    EXPECT_EQ(progress.total_stars(), 0);
    EXPECT_TRUE(progress.opened().empty());
    // Asking is not a pure query: a successful answer also adds the room to the opened map. The
    // checks around this line therefore depend on their order.
    EXPECT_FALSE(progress.unlocked(1));
    EXPECT_TRUE(progress.opened().empty()) << "a refusal must not open anything";
    EXPECT_TRUE(progress.unlocked(0));
    EXPECT_TRUE(progress.opened().contains(room_id(0)));
    EXPECT_FALSE(progress.unlocked(-1));
    EXPECT_FALSE(progress.unlocked(ROOMS));

    EXPECT_TRUE(progress.unlocked(1, {{room_key(0), 7}})) << "a recorded clear counts as cleared";
    EXPECT_TRUE(progress.opened().contains(room_id(1)));
    // Room 0 counts as cleared here, so the entry of 0 moves for room 1 is what causes the
    // refusal.
    EXPECT_FALSE(progress.unlocked(2, {{room_key(0), 7}, {room_key(1), 0}}))
        << "a best of 0 is no clear";
    // These entries have valid move counts, but their prefix belongs to other rooms, so neither
    // room 0 nor room 1 counts as cleared.
    EXPECT_FALSE(progress.unlocked(2, {{"classic:000", 7}, {"classic:001", 7}}));
}

TEST(AdventureProgressUnlocking, GateWaitsForItsStarsAndEveryEarlierRoom) {
    AdventureProgress progress;
    // Rooms 0 to 7 with 2 stars and room 8 with 1: 17 stars.
    for (int index = 0; index < 8; ++index) progress.record_clear(index, SPENT_FOR[2], false, PAR);
    EXPECT_FALSE(progress.unlocked(9)) << "room 8 is not cleared yet";
    progress.record_clear(8, SPENT_FOR[1], false, PAR);
    ASSERT_EQ(progress.total_stars(), 17);
    // All nine earlier rooms are cleared by now, so only the gate's price of 18 stars can refuse
    // at 17.
    EXPECT_FALSE(progress.unlocked(9));
    EXPECT_FALSE(progress.opened().contains(room_id(9)));
    EXPECT_TRUE(progress.unlocked(8)) << "a room with stars is open";

    // Replaying room 8 raises it from one star to two. The call returns the gain of 1, which
    // brings the total to exactly 18.
    EXPECT_EQ(progress.record_clear(8, SPENT_FOR[2], false, PAR), 1);
    ASSERT_EQ(progress.total_stars(), 18);
    EXPECT_TRUE(progress.unlocked(9));
    EXPECT_TRUE(progress.opened().contains(room_id(9)));
    EXPECT_FALSE(progress.unlocked(10)) << "room 9 is open but not cleared";
}

TEST(AdventureProgressUnlocking, AGapAnywhereBeforeTheRoomKeepsItLocked) {
    AdventureProgress progress;
    // Recording a clear does not ask whether the room is unlocked, which is how the test can put
    // stars on rooms 13 to 29 beyond the gap.
    for (int index = 0; index < 30; ++index) {
        if (index != 12) progress.record_clear(index, SPENT_FOR[3], false, PAR);
    }
    EXPECT_TRUE(progress.unlocked(12)) << "every room before 12 is cleared";
    EXPECT_TRUE(progress.unlocked(20)) << "a room with stars is open whatever lies before it";
    // Room 30 has no gate and 29 rooms hold three stars each, so the missing clear of room 12 is
    // the only obstacle.
    EXPECT_FALSE(progress.unlocked(30)) << "room 12 was never cleared";
    EXPECT_FALSE(progress.opened().contains(room_id(30)));
    EXPECT_TRUE(progress.unlocked(30, {{room_key(12), 4}})) << "its recorded clear fills the gap";
    // The previous line opened room 30 for good, but an opened room without stars or a recorded
    // clear still blocks the rooms after it.
    EXPECT_FALSE(progress.unlocked(31, {{room_key(12), 4}})) << "room 30 itself is not cleared";
}

// The one pass over every room answers as room-by-room asking in order does, and opens the
// same rooms for good: fresh, short of a gate's stars, a gap filled by an older clear, a room
// opened far ahead, and everything cleared.
TEST(AdventureProgressUnlocking, AllRoomsAtOnceMatchRoomByRoom) {
    // The setup is a function rather than a finished object because it is run on two separate
    // objects. Both ways of asking change the opened rooms, so they cannot share one.
    struct Case {
        const char* name;
        std::function<void(AdventureProgress&)> setup;
        BestMoves best;
    };
    const Case cases[] = {
        {"fresh", [](AdventureProgress&) {}, {}},
        {"short of the gate",
         [](AdventureProgress& p) {
             for (int i = 0; i < 8; ++i) p.record_clear(i, SPENT_FOR[2], false, PAR);
             p.record_clear(8, SPENT_FOR[1], false, PAR);
         },
         {}},
        {"gap filled by an older clear",
         [](AdventureProgress& p) {
             for (int i = 0; i < 30; ++i)
                 if (i != 12) p.record_clear(i, SPENT_FOR[3], false, PAR);
         },
         {{room_key(12), 4}}},
        {"opened far ahead", [](AdventureProgress& p) { p.grandfather(150); }, {{room_key(0), 3}}},
        {"all cleared",
         [](AdventureProgress& p) {
             for (int i = 0; i < ROOMS; ++i) p.record_clear(i, SPENT_FOR[3], false, PAR);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdventureProgress at_once, one_by_one;
        c.setup(at_once);
        c.setup(one_by_one);
        const std::vector<bool> open = at_once.unlocked_rooms(c.best);
        // Must stop the test on a wrong size, since the loop below indexes the result for every
        // room.
        ASSERT_EQ(open.size(), size_t{ROOMS});
        for (int i = 0; i < ROOMS; ++i)
            EXPECT_EQ(open[size_t(i)], one_by_one.unlocked(i, c.best)) << i;
        // Equal answers are not enough: both ways must also leave the same rooms opened, because
        // that map is what a save keeps.
        EXPECT_EQ(at_once.opened(), one_by_one.opened());
        EXPECT_TRUE(open[0]);
    }
}

TEST(AdventureProgressUnlocking, AnOpenedRoomStaysOpenWhateverTheTable) {
    AdventureProgress progress;
    progress.record_clear(0, 5, false, PAR);
    // The table supplies the clear of room 1 for this one call. The room opened by it is
    // remembered, the clear itself is not, so the next line passes without the table.
    EXPECT_TRUE(progress.unlocked(2, {{room_key(1), 9}}));
    EXPECT_TRUE(progress.unlocked(2));
    EXPECT_TRUE(progress.unlocked(1, {{room_key(1), 9}}));
    EXPECT_TRUE(progress.unlocked(1));
    EXPECT_FALSE(progress.unlocked(3)) << "room 1 holds no stars and the table no longer says so";
}

TEST(AdventureProgressUnlocking, TheLastRoomNeedsEveryRoomAndItsGate) {
    AdventureProgress progress;
    for (int index = 0; index < ROOMS - 1; ++index) {
        // Rooms 0 to 36 get three stars and rooms 37 to 198 get two: 37 * 3 + 162 * 2 = 435, one
        // short of the last gate.
        progress.record_clear(index, SPENT_FOR[index < 37 ? 3 : 2], false, PAR);
    }
    ASSERT_EQ(progress.total_stars(), 435);
    EXPECT_FALSE(progress.unlocked(ROOMS - 1));
    // Room 100 goes from two stars to three. That single star reaches 436, with every earlier room
    // already cleared.
    progress.record_clear(100, SPENT_FOR[3], false, PAR);
    ASSERT_EQ(progress.total_stars(), 436);
    EXPECT_TRUE(progress.unlocked(ROOMS - 1));
}

TEST(AdventureProgressClears, RecordClearKeepsTheBestAndReturnsTheGain) {
    AdventureProgress progress;
    // The return value is the gain over the stored stars, not the rating: a first two-star win
    // gives 2, a later one-star win 0, and a three-star win then adds only 1.
    EXPECT_EQ(progress.record_clear(4, SPENT_FOR[2], false, PAR), 2);
    EXPECT_EQ(progress.stars(4), 2);
    EXPECT_TRUE(progress.opened().contains(room_id(4)));
    EXPECT_EQ(progress.record_clear(4, SPENT_FOR[1], false, PAR), 0);
    EXPECT_EQ(progress.stars(4), 2) << "a worse win keeps the best";
    EXPECT_EQ(progress.record_clear(4, SPENT_FOR[3], false, PAR), 1);
    EXPECT_EQ(progress.stars(4), 3);
    EXPECT_EQ(progress.record_clear(4, SPENT_FOR[3], false, PAR), 0);
    EXPECT_EQ(progress.total_stars(), 3);

    // One move would rate three stars, and the third argument is set as well, yet an invalid index
    // gives no gain and leaves the total at 3.
    EXPECT_EQ(progress.record_clear(-1, 1, true, PAR), 0);
    EXPECT_EQ(progress.record_clear(ROOMS, 1, true, PAR), 0);
    EXPECT_EQ(progress.stars(-1), 0);
    EXPECT_EQ(progress.stars(ROOMS), 0);
    EXPECT_EQ(progress.total_stars(), 3);
}

TEST(AdventureProgressClears, AWinAboveTheCapEarnsItsStarOnlyAtTheNextLoad) {
    // No target is passed, so this is one move above the cap for the room's own par. The calls
    // below leave the target out too and so use the same cap.
    const int64_t over = AdventureProgress::move_cap(6) + 1;
    AdventureProgress progress;
    EXPECT_EQ(progress.record_clear(6, over), 0);
    EXPECT_EQ(progress.stars(6), 0);
    EXPECT_FALSE(progress.opened().contains(room_id(6)));
    // The front-end still records the move count; loading the save turns it into one star.
    const BestMoves best{{room_key(6), over}};
    // Version 3 is loaded here. Its one star comes from the recorded move count, since the
    // snapshot itself holds no stars for room 6.
    AdventureProgress reloaded = loaded(SavedProgression::of(progress.snapshot()), best);
    EXPECT_EQ(reloaded.stars(6), 1);
    EXPECT_TRUE(reloaded.opened().contains(room_id(6)));
    EXPECT_FALSE(reloaded.opened().contains(room_id(7))) << "only older saves open the next room";

    // A run under the older rules had no cap and gets its star at once.
    AdventureProgress legacy;
    EXPECT_EQ(legacy.record_clear(6, over, true), 1);
    EXPECT_EQ(legacy.stars(6), 1);
    EXPECT_EQ(legacy.record_clear(7, 0, true), 0) << "no move, no star";
    // The third argument only guarantees a minimum of one star for a win. One move against par 10
    // is within the limit of 12 and keeps its full three stars.
    EXPECT_EQ(legacy.record_clear(7, 1, true, PAR), 3) << "the rating still counts";
}

TEST(AdventureProgressClears, FreeAttempts) {
    AdventureProgress progress;
    // Three moves against par 10 give room 9 its stars, which alone make it free further down.
    progress.record_clear(9, 3, false, PAR);
    for (int index = 0; index < 5; ++index) EXPECT_TRUE(progress.free_attempt(index)) << index;
    // Only rooms 0 to 4 are free by position. Room 5 has no stars, so it needs the second
    // argument, which in turn cannot make an invalid index free.
    EXPECT_FALSE(progress.free_attempt(5));
    EXPECT_TRUE(progress.free_attempt(5, true));
    EXPECT_TRUE(progress.free_attempt(9));
    EXPECT_FALSE(progress.free_attempt(-1, true));
    EXPECT_FALSE(progress.free_attempt(ROOMS, true));
}

TEST(AdventureProgressHearts, WholeHoursRefillAndTheRestCarries) {
    AdventureProgress progress = with_hearts(2, T, T);
    EXPECT_EQ(progress.seconds_to_life(T), 3600);
    // 7300 seconds are two whole hours and 100 seconds. The two hours give two hearts and move the
    // refill start by 7200; the 100 seconds stay counted, so 3500 remain of the next hour.
    EXPECT_TRUE(progress.refresh(T + 7300));
    EXPECT_EQ(progress.lives(), 4);
    EXPECT_EQ(progress.life_at(), T + 7200);
    EXPECT_EQ(progress.seconds_to_life(T + 7300), 3500);
    EXPECT_DOUBLE_EQ(progress.refill_fraction(T + 7300), 100.0 / 3600.0);
    // One second short of the hour gives no heart and returns false; the next second completes it.
    // Moving the start to now on every refresh would lose such partial hours.
    EXPECT_FALSE(progress.refresh(T + 7300 + 3499));
    EXPECT_TRUE(progress.refresh(T + 7300 + 3500));
    EXPECT_EQ(progress.lives(), 5);
    EXPECT_EQ(progress.life_at(), T + 10800);
    EXPECT_EQ(progress.seconds_to_life(T + 20000), 0);
    EXPECT_EQ(progress.refill_fraction(T + 20000), 0.0);

    // Three hours have passed but only one heart is missing. The surplus hours are not banked:
    // once hearts are full the refill start moves to now, so a later loss waits a full hour.
    AdventureProgress long_away = with_hearts(4, T - 3 * 3600, T - 3 * 3600);
    EXPECT_TRUE(long_away.refresh(T));
    EXPECT_EQ(long_away.lives(), 5);
    EXPECT_EQ(long_away.life_at(), T);
}

TEST(AdventureProgressHearts, SettingTheClockBackGainsNothing) {
    // The floor is the latest time already seen, half an hour into the refill. Any earlier now is
    // read as the floor, so 1800 seconds remain and the fraction is 0.5 even for a now of 0.
    AdventureProgress progress = with_hearts(1, T, T + 1800);
    EXPECT_FALSE(progress.refresh(T - 50000));
    EXPECT_EQ(progress.clock_floor(), T + 1800);
    EXPECT_EQ(progress.seconds_to_life(T - 50000), 1800);
    EXPECT_DOUBLE_EQ(progress.refill_fraction(0), 0.5);
    // A negative time is handled like any other early one: it neither lowers the floor nor
    // refills.
    EXPECT_FALSE(progress.refresh(-5));
    EXPECT_EQ(progress.clock_floor(), T + 1800);
}

TEST(AdventureProgressHearts, LosingHearts) {
    AdventureProgress progress;
    progress.load_data({}, {}, 3, T);
    // Losing a heart from full starts the refill hour at the time of the loss, because no refill
    // was running before.
    EXPECT_TRUE(progress.lose_life(T + 100));
    EXPECT_EQ(progress.lives(), 4);
    EXPECT_EQ(progress.life_at(), T + 100) << "the refill hour starts at the loss";
    EXPECT_EQ(progress.seconds_to_life(T + 100), 3600);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(progress.lose_life(T + 200));
    EXPECT_EQ(progress.lives(), 0);
    EXPECT_EQ(progress.life_at(), T + 100) << "later losses keep the running hour";
    // With no heart left the call returns false, and the count does not go below 0.
    EXPECT_FALSE(progress.lose_life(T + 300));
    EXPECT_EQ(progress.lives(), 0);
    // The refresh inside lose_life comes first: an hour later there is a heart to take.
    EXPECT_TRUE(progress.lose_life(T + 3700));
    EXPECT_EQ(progress.lives(), 0);
    EXPECT_EQ(progress.life_at(), T + 3700);
}

TEST(AdventureProgressHearts, VideoHeartsWaitThreeHours) {
    AdventureProgress full;
    full.load_data({}, {}, 3, T);
    // Full hearts refuse a reward even though no wait is running.
    EXPECT_FALSE(full.can_reward(T));
    EXPECT_FALSE(full.reward_life(T));

    AdventureProgress progress = with_hearts(2, T, T);
    EXPECT_TRUE(progress.can_reward(T));
    EXPECT_TRUE(progress.reward_life(T + 60));
    EXPECT_EQ(progress.lives(), 3);
    EXPECT_EQ(progress.seconds_to_reward(T + 60), AdventureProgress::REWARD_SECONDS);
    EXPECT_EQ(progress.life_at(), T) << "the refill already under way keeps running";
    // The wait is 10800 seconds from the reward at T + 60, so after 10799 it still refuses with 1
    // second left. Past the end the remaining time is 0, not negative.
    EXPECT_FALSE(progress.can_reward(T + 60 + 10799));
    EXPECT_EQ(progress.seconds_to_reward(T + 60 + 10799), 1);
    EXPECT_EQ(progress.seconds_to_reward(T + 60 + 20000), 0);

    // The reward fills the last heart, so unlike the case above it also moves the refill start.
    AdventureProgress four = with_hearts(4, T, T);
    EXPECT_TRUE(four.reward_life(T + 600));
    EXPECT_EQ(four.lives(), 5);
    EXPECT_EQ(four.life_at(), T + 600) << "full hearts stop the refill clock";
    // The wait begun at T + 600 runs until T + 11400, so T + 800 is still inside it although a
    // heart is missing again.
    EXPECT_FALSE(four.lose_life(T + 700) && four.reward_life(T + 800))
        << "the wait holds after a loss too";
}

TEST(AdventureProgressHearts, AWaitNearTheEndOfTimeDoesNotWrap) {
    SavedProgression saved;
    saved.lives = 1;
    // Five seconds below the largest value, adding the 10800 second wait would overflow a signed
    // integer, so the ready time must stop at the maximum. One heart is used because a full count
    // would refuse the reward.
    saved.clock_floor = std::numeric_limits<int64_t>::max() - 5;
    AdventureProgress progress = loaded(saved);
    EXPECT_TRUE(progress.reward_life(T));
    EXPECT_EQ(progress.reward_ready_at(), std::numeric_limits<int64_t>::max());
    // Loading without a refill start puts it on the floor. Now is T, far below that floor, so a
    // full hour remains.
    EXPECT_EQ(progress.seconds_to_life(T), 3600);
}

// An empty value stands for a save without a usable heart count.
struct LivesCase {
    std::optional<int64_t> saved;
    int64_t loaded;
};

TEST(AdventureProgressLoad, LivesAreClampedOrDefaulted) {
    // Counts are clamped into 0 to 5, so 9 becomes 5 and -2 becomes 0. A missing count gives full
    // hearts, while a stored 0 is valid and stays 0.
    const LivesCase cases[] = {{9, 5}, {-2, 0}, {std::nullopt, 5}, {3, 3}, {0, 0}, {5, 5}};
    for (const LivesCase& c : cases) {
        SavedProgression saved;
        saved.lives = c.saved;
        saved.life_at = T;
        // Loading only 60 seconds after the refill start keeps a refilled heart from hiding a
        // wrong clamp.
        EXPECT_EQ(loaded(saved, {}, 3, T + 60).lives(), c.loaded);
    }
}

TEST(AdventureProgressLoad, SavedTimesCountOnlyWhenValid) {
    // No usable times: the floor is now and the refill hour starts there.
    SavedProgression junk;
    // Fewer than five hearts keep the refill running, so the replaced start time matters. The
    // valid count must survive although every time next to it is rejected.
    junk.lives = 2;
    junk.life_at = -1;
    junk.clock_floor = -40;
    junk.reward_ready_at = -3;
    AdventureProgress progress = loaded(junk);
    EXPECT_EQ(progress.clock_floor(), T);
    EXPECT_EQ(progress.life_at(), T);
    EXPECT_EQ(progress.reward_ready_at(), 0);
    EXPECT_EQ(progress.lives(), 2);

    // A negative now leaves the floor at 0.
    EXPECT_EQ(loaded({}, {}, 3, -100).clock_floor(), 0);

    // A floor ahead of the clock holds: nothing refills or counts down until the clock passes it.
    SavedProgression ahead;
    ahead.lives = 3;
    // The saved floor is 5000 seconds ahead of the clock. Asking at T + 4000 still counts from the
    // floor, at T + 5600 the first 600 seconds have run, and at T + 8600 the hour is complete and
    // a heart arrives.
    ahead.clock_floor = T + 5000;
    ahead.life_at = T + 9000;
    ahead.reward_ready_at = T + 900000;
    AdventureProgress frozen = loaded(ahead, {}, 3, T);
    EXPECT_EQ(frozen.clock_floor(), T + 5000);
    EXPECT_EQ(frozen.life_at(), T + 5000) << "a refill start beyond the floor is pulled back";
    EXPECT_EQ(frozen.reward_ready_at(), T + 900000) << "the video wait is not bounded";
    EXPECT_EQ(frozen.seconds_to_life(T + 4000), 3600);
    EXPECT_FALSE(frozen.refresh(T + 4000));
    EXPECT_EQ(frozen.seconds_to_life(T + 5600), 3000);
    EXPECT_TRUE(frozen.refresh(T + 8600));
    EXPECT_EQ(frozen.lives(), 4);

    // Full hearts keep the refill start on the floor.
    SavedProgression full;
    // The heart count is left unset and so defaults to full. An old refill start is then replaced
    // by now, or the first loss could be refilled at once from long-past hours.
    full.life_at = T - 100000;
    EXPECT_EQ(loaded(full).life_at(), T);
}

TEST(AdventureProgressLoad, StarAndOpenedEntriesAreCheckedOneByOne) {
    SavedProgression saved;
    // The map is optional and must be created before entries are written through it. Leaving it
    // empty means that the save has no usable star map.
    saved.best_stars.emplace();
    (*saved.best_stars)[room_id(0)] = 3;
    (*saved.best_stars)[room_id(1)] = 0;
    (*saved.best_stars)[room_id(2)] = 4;
    (*saved.best_stars)[room_id(3)] = std::nullopt;  // not an integer
    (*saved.best_stars)[room_id(4)] = -1;
    (*saved.best_stars)[room_id(5)] = 1;
    (*saved.best_stars)["no_such_room"] = 2;
    saved.opened.emplace();
    (*saved.opened)[room_id(20)] = true;
    (*saved.opened)[room_id(21)] = false;
    (*saved.opened)[room_id(22)] = std::nullopt;  // not a boolean
    (*saved.opened)["no_such_room"] = true;

    const ProgressionSnapshot snapshot = loaded(saved).snapshot();
    // Stars count only from 1 to 3 and only for known rooms, so 0, 4, -1, the empty value and the
    // unknown id are dropped one by one without rejecting the map.
    EXPECT_EQ(snapshot.best_stars,
              (std::map<std::string, int64_t>{{room_id(0), 3}, {room_id(5), 1}}));
    // Rooms 0 and 5 are opened by their stars, though the saved opened map does not list them.
    // Room 20 comes from that map; its false, empty and unknown entries are dropped.
    EXPECT_EQ(snapshot.opened, (std::map<std::string, bool>{
                                   {room_id(0), true}, {room_id(5), true}, {room_id(20), true}}));

    // One field of the wrong type does not take the others with it.
    SavedProgression half = saved;
    // Without the star map, rooms 0 and 5 lose both their stars and the opening derived from them,
    // while room 20, the hearts and the refill start are still read.
    half.best_stars.reset();
    half.lives = 2;
    half.life_at = T - 10;
    AdventureProgress progress = loaded(half);
    EXPECT_EQ(progress.total_stars(), 0);
    EXPECT_EQ(progress.opened(), (std::map<std::string, bool>{{room_id(20), true}}));
    EXPECT_EQ(progress.lives(), 2);
    EXPECT_EQ(progress.life_at(), T - 10);
}

TEST(AdventureProgressLoad, LoadingReplacesTheWholeState) {
    AdventureProgress progress;
    progress.record_clear(3, 1, false, PAR);
    progress.lose_life(T);
    progress.load_data({}, {}, 3, T + 10);
    // Nothing remains of the earlier star, opened room or lost heart: hearts are full, both clock
    // times are the new now, no reward wait is set and both maps are empty.
    EXPECT_EQ(progress.snapshot(), (ProgressionSnapshot{5, T + 10, T + 10, 0, {}, {}}));
}

TEST(AdventureProgressLoad, OlderSavesTurnClearsIntoStarsAndOpenTheNextRoom) {
    const int64_t over = AdventureProgress::move_cap(5) + 1;
    // One move rates three stars under any par. The entry with 0 moves is no clear, and the
    // "classic:" entry must not be taken for room 31.
    const BestMoves best{{room_key(0), 1},         {room_key(5), over}, {room_key(8), 1},
                         {room_key(ROOMS - 1), 1}, {room_key(30), 0},   {"classic:031", 4}};
    SavedProgression saved;
    saved.best_stars.emplace();
    (*saved.best_stars)[room_id(8)] = 1;

    for (int64_t version : {1, 2}) {
        SCOPED_TRACE(version);
        AdventureProgress progress = loaded(saved, best, version);
        EXPECT_EQ(progress.stars(0), 3);
        EXPECT_EQ(progress.stars(5), 1) << "a clear above the cap still earns one star";
        EXPECT_EQ(progress.stars(8), 3) << "the rating beats the stored star";
        EXPECT_EQ(progress.stars(ROOMS - 1), 3);
        EXPECT_EQ(progress.stars(30), 0);
        EXPECT_EQ(progress.stars(31), 0);
        // Rooms 0, 8 and 199 give three stars each and room 5 gives one, which makes 10.
        EXPECT_EQ(progress.total_stars(), 10);
        std::map<std::string, bool> opened;
        // Each cleared room opens itself and the one after it, except the last, which has no
        // successor. Room 9 is opened this way although its gate asks 18 stars and only 10 are
        // held.
        for (int index : {0, 1, 5, 6, 8, 9, ROOMS - 1}) opened[room_id(index)] = true;
        EXPECT_EQ(progress.opened(), opened);
    }

    // Version 3 trusts the stored stars and gives a bare clear a single star.
    AdventureProgress current = loaded(saved, best, 3);
    EXPECT_EQ(current.stars(0), 1);
    EXPECT_EQ(current.stars(5), 1);
    EXPECT_EQ(current.stars(8), 1);
    EXPECT_EQ(current.total_stars(), 4);
    EXPECT_FALSE(current.opened().contains(room_id(1)));
    EXPECT_FALSE(current.opened().contains(room_id(9)));
}

TEST(AdventureProgressLoad, OlderSavesNeverLowerStoredStars) {
    SavedProgression saved;
    saved.best_stars.emplace();
    (*saved.best_stars)[room_id(2)] = 3;
    // A clear exactly at the cap rates one star. Conversion must keep the higher of rating and
    // stored value, so the stored three stay.
    const int64_t slow = AdventureProgress::move_cap(2);
    AdventureProgress progress = loaded(saved, {{room_key(2), slow}}, 2);
    EXPECT_EQ(progress.stars(2), 3);
}

TEST(AdventureProgressLoad, SnapshotRoundTrips) {
    AdventureProgress progress;
    progress.load_data({}, {}, 3, T);
    progress.record_clear(0, 1, false, PAR);
    progress.record_clear(1, 15, false, PAR);
    // Called for its side effect: rooms 0 and 1 are cleared, so room 2 is added to the opened map
    // as its third entry.
    progress.unlocked(2);
    // The first loss starts the refill hour at T + 5 and the second leaves it alone. The reward
    // brings 3 hearts back to 4, still not full, so that start is kept while the floor moves to T
    // + 7.
    progress.lose_life(T + 5);
    progress.lose_life(T + 6);
    progress.reward_life(T + 7);
    const ProgressionSnapshot snapshot = progress.snapshot();
    EXPECT_EQ(snapshot.lives, 4);
    EXPECT_EQ(snapshot.life_at, T + 5);
    EXPECT_EQ(snapshot.clock_floor, T + 7);
    EXPECT_EQ(snapshot.reward_ready_at, T + 7 + 10800);
    EXPECT_EQ(snapshot.best_stars,
              (std::map<std::string, int64_t>{{room_id(0), 3}, {room_id(1), 2}}));
    EXPECT_EQ(snapshot.opened.size(), 3u);

    // Now is T, earlier than the saved floor of T + 7. The floor must hold for the copy to match,
    // and with no hour passed and no move table given, loading adds neither hearts nor stars.
    AdventureProgress copy = loaded(SavedProgression::of(snapshot), {}, 3, T);
    EXPECT_EQ(copy.snapshot(), snapshot);
}

}  // namespace
}  // namespace vellomar
