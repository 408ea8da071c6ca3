// Tests of the progression snapshot's conversion to and from the save file's value.
#include "frontends/adventure/adventure_progress_variant.h"

#include <gtest/gtest.h>

#include "campaign/adventure_campaign.h"

namespace vellomar {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Variant;

// The times handed to the progress below are this value or an offset from it, so the expected
// results are fixed numbers.
constexpr int64_t T = 1'700'000'000;

// The saved maps are keyed by a room's id, not its index; an index outside the campaign throws
// here.
const std::string& room_id(int index) {
    return AdventureCampaign::ROOMS.at(index).id;
}

TEST(ProgressionVariant, SnapshotSurvivesTheSaveValue) {
    AdventureProgress progress;
    progress.load_data({}, {}, 3, T);
    // Against the 10, a 1 earns three stars and the 15 on the next call earns two, as the
    // best_stars check expects.
    progress.record_clear(0, 1, false, 10);
    progress.record_clear(1, 15, false, 10);
    // The result is dropped; room 2 is expected among the opened rooms below although it was never
    // cleared.
    progress.unlocked(2);
    progress.lose_life(T + 4);
    progress.reward_life(T + 9);
    const ProgressionSnapshot snapshot = progress.snapshot();

    const Variant stored = progression_to_variant(snapshot);
    const Dictionary& dictionary = stored.dictionary();
    EXPECT_EQ(dictionary.size(), 6u);
    // One life lost and one rewarded bring the count back to 5.
    EXPECT_EQ(dictionary.get("lives", {}), Variant(5));
    // The reward was taken at T + 9, and the next is ready 10800 later.
    EXPECT_EQ(dictionary.get("reward_ready_at", {}), Variant(T + 9 + 10800));
    EXPECT_EQ(dictionary.get("best_stars", {}),
              Variant(Dictionary{{room_id(0), 3}, {room_id(1), 2}}));
    EXPECT_EQ(dictionary.get("opened", {}),
              Variant(Dictionary{{room_id(0), true}, {room_id(1), true}, {room_id(2), true}}));

    AdventureProgress copy;
    // The copy loads at T, earlier than the T + 9 of the last change, so equality also needs the
    // load to leave the saved times alone.
    copy.load_data(progression_from_variant(stored), {}, 3, T);
    EXPECT_EQ(copy.snapshot(), snapshot);
}

TEST(ProgressionVariant, EveryFieldOfTheWrongTypeIsAbsentOnItsOwn) {
    // Only clock_floor has the right type as a whole; opened is a dictionary with one good entry,
    // one bad value and one key that is no string.
    const Variant stored = Dictionary{
        {"lives", 3.0},
        {"life_at", "12"},
        {"clock_floor", T},
        {"reward_ready_at", Variant(true)},
        {"best_stars", Array{3, 2}},
        {"opened", Dictionary{{room_id(4), true}, {room_id(5), 1}, {6, true}}},
    };
    const SavedProgression saved = progression_from_variant(stored);
    EXPECT_EQ(saved.lives, std::nullopt);
    EXPECT_EQ(saved.life_at, std::nullopt);
    EXPECT_EQ(saved.clock_floor, T);
    EXPECT_EQ(saved.reward_ready_at, std::nullopt);
    EXPECT_EQ(saved.best_stars, std::nullopt);
    ASSERT_TRUE(saved.opened.has_value());
    // A bad value keeps its key with nothing in it, while the entry under the number 6 vanishes
    // altogether.
    EXPECT_EQ(*saved.opened, (std::map<std::string, std::optional<bool>>{
                                 {room_id(4), true}, {room_id(5), std::nullopt}}));

    AdventureProgress progress;
    // Loading 100 before the saved floor must not pull the floor back.
    progress.load_data(saved, {}, 3, T - 100);
    EXPECT_EQ(progress.lives(), 5) << "a float is no integer";
    EXPECT_EQ(progress.clock_floor(), T);
    // Room 5, kept without a value by the conversion, is dropped by the load.
    EXPECT_EQ(progress.opened(), (std::map<std::string, bool>{{room_id(4), true}}));
}

TEST(ProgressionVariant, StarEntriesOfTheWrongTypeAreAbsent) {
    // Neither the whole-numbered float 2.0 nor the numeric string is converted to an integer.
    const Variant stored = Dictionary{
        {"best_stars", Dictionary{{room_id(0), 2}, {room_id(1), 2.0}, {room_id(2), "3"}}}};
    const SavedProgression saved = progression_from_variant(stored);
    ASSERT_TRUE(saved.best_stars.has_value());
    EXPECT_EQ(*saved.best_stars,
              (std::map<std::string, std::optional<int64_t>>{
                  {room_id(0), 2}, {room_id(1), std::nullopt}, {room_id(2), std::nullopt}}));
}

TEST(ProgressionVariant, AValueThatIsNoDictionaryGivesTheDefaults) {
    for (const Variant& stored : {Variant(), Variant(7), Variant(Array{1, 2}), Variant("x")}) {
        const SavedProgression saved = progression_from_variant(stored);
        // This tests presence, not value: a stored 0 or an empty map would fail it too.
        EXPECT_FALSE(saved.lives || saved.life_at || saved.clock_floor || saved.reward_ready_at ||
                     saved.best_stars || saved.opened);
    }
}

}  // namespace
}  // namespace vellomar
