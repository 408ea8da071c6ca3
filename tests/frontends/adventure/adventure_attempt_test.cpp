// The saved run's run checks: which stored runs are kept, which are dropped, and the record's
// stored form.
#include "frontends/adventure/adventure_attempt.h"

#include <gtest/gtest.h>

#include "campaign/adventure_campaign.h"
#include "campaign/adventure_legacy_campaign.h"
#include "platform/config_file.h"

namespace vellomar {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Variant;

// Feeds stored runs, built as platform Dictionaries, through attempt_from_variant, which gives an
// empty optional for a run it drops, and writes kept ones back with attempt_to_variant.
// adventure_run and classic_run supply baselines, and with and without then change one entry at a
// time, so a dropped row can be read against a kept neighbour. The room and the key in a run must
// agree, which is why the builders and the expectations both take adventure room names from the
// ROOMS table.
std::string id(int room) {
    return AdventureCampaign::ROOMS[static_cast<size_t>(room)].id;
}

// The room indexes ROOMS through id with no range check here, so it must be a real room. Rows that
// need room -1 or 200 therefore start from room 3 and overwrite the entry afterwards. The order of
// the keys matters too: the round-trip test expects them back in this order.
Dictionary adventure_run(int room) {
    return Dictionary{{"classic", false},      {"mastery", false},
                      {"room", room},          {"key", "gardens:" + id(room)},
                      {"state", Dictionary{}}, {"undo", Array{}},
                      {"layout_revision", 2},  {"spent", 3},
                      {"shift_spent", false},  {"legacy_rules", false}};
}

// The key is passed apart from the room so that a row can pair a room with a badly formed key,
// such as room 5 with "classic:5".
Dictionary classic_run(int room, const char* key) {
    return Dictionary{{"classic", true}, {"mastery", true},       {"room", room},
                      {"key", key},      {"state", Dictionary{}}, {"undo", Array{}}};
}

// Classic keys pad the number to three digits, so 7 becomes 007, while adventure keys take the
// room's id from ROOMS. The optional third argument selects the earlier layouts, under which room
// 0 still has the same key.
TEST(AdventureAttemptTest, RoomKeys) {
    EXPECT_EQ(attempt_room_key(true, 7), "classic:007");
    EXPECT_EQ(attempt_room_key(true, 179), "classic:179");
    EXPECT_EQ(attempt_room_key(true, 180), "");
    EXPECT_EQ(attempt_room_key(false, 0), "gardens:first_slide");
    EXPECT_EQ(attempt_room_key(false, 0, 1), "gardens:first_slide");
    EXPECT_EQ(attempt_room_key(false, 199), "gardens:" + id(199));
    EXPECT_EQ(attempt_room_key(false, 150, 1), "") << "the earlier layouts hold 110 rooms";
    EXPECT_EQ(attempt_room_key(false, -1), "");
}

// The run is a Variant and not a Dictionary so that the table can also hold a value of the wrong
// kind, such as an Array.
struct RunCase {
    const char* name;
    Variant run;
    bool kept;
};

// Taking and returning the run by value lets calls nest: the room -1 row sets the room and then
// the key on one baseline.
Dictionary with(Dictionary run, const char* key, Variant value) {
    run.set(key, std::move(value));
    return run;
}
Dictionary without(Dictionary run, const char* key) {
    run.erase(key);
    return run;
}

// Types are checked strictly: room 3.0 is dropped although it equals 3, and a classic flag of 0 is
// not taken as false. An optional key may be absent, but once present it must have the right type
// and range. An adventure run without a revision is held to the earlier layouts, so room 3 is kept
// and room 150 is dropped.
TEST(AdventureAttemptTest, RunChecks) {
    const std::vector<RunCase> cases = {
        {"adventure run", adventure_run(40), true},
        {"classic run", classic_run(5, "classic:005"), true},
        {"classic 179", classic_run(179, "classic:179"), true},
        {"adventure 199", adventure_run(199), true},
        {"revision 1 in an earlier room", with(adventure_run(3), "layout_revision", 1), true},
        {"no revision, room below 110", without(adventure_run(3), "layout_revision"), true},
        {"optional keys absent",
         without(without(without(adventure_run(3), "spent"), "shift_spent"), "legacy_rules"), true},
        {"classic run ignores a revision",
         with(classic_run(5, "classic:005"), "layout_revision", "junk"), true},
        {"spent 0", with(adventure_run(3), "spent", 0), true},
        {"not a dictionary", Variant(Array{}), false},
        {"empty dictionary", Variant(Dictionary{}), false},
        {"room as a real", with(adventure_run(3), "room", 3.0), false},
        {"classic as an int", with(adventure_run(3), "classic", 0), false},
        {"mastery missing", without(adventure_run(3), "mastery"), false},
        {"key not text", with(adventure_run(3), "key", 5), false},
        {"room -1", with(with(adventure_run(3), "room", -1), "key", "gardens:"), false},
        {"classic 180", classic_run(180, "classic:180"), false},
        {"adventure 200", with(adventure_run(3), "room", 200), false},
        {"key of another room", with(adventure_run(3), "key", "gardens:" + id(4)), false},
        {"classic key unpadded", classic_run(5, "classic:5"), false},
        {"classic key on an adventure run", with(adventure_run(5), "key", "classic:005"), false},
        {"spent -1", with(adventure_run(3), "spent", -1), false},
        {"spent real", with(adventure_run(3), "spent", 2.0), false},
        {"legacy_rules int", with(adventure_run(3), "legacy_rules", 1), false},
        {"shift_spent text", with(adventure_run(3), "shift_spent", "true"), false},
        {"layout_revision 3", with(adventure_run(3), "layout_revision", 3), false},
        {"layout_revision 0", with(adventure_run(3), "layout_revision", 0), false},
        {"layout_revision text", with(adventure_run(3), "layout_revision", "2"), false},
        {"revision 1, room 150", with(adventure_run(150), "layout_revision", 1), false},
        {"no revision, room 150", without(adventure_run(150), "layout_revision"), false},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the row's name in the message tells
    // which one failed.
    for (const RunCase& c : cases) {
        EXPECT_EQ(attempt_from_variant(c.run).has_value(), c.kept) << c.name;
    }
}

TEST(AdventureAttemptTest, KeptRunTakesStateAndUndoUnexamined) {
    Dictionary run = adventure_run(12);
    // Nonsense positions pass: only a resume, with the room loaded, can judge them.
    run.set("state", Dictionary{{"section", 99}, {"anchor", "nowhere"}});
    // The first entry is not even a dictionary, so a check made on the undo entries would show up
    // here as a dropped run.
    run.set("undo", Array{Variant(5), Variant(Dictionary{})});
    std::optional<AdventureAttempt> attempt = attempt_from_variant(run);
    // Stops the test before the dereferences below, which are undefined on an empty optional.
    ASSERT_TRUE(attempt);
    EXPECT_EQ(attempt->room, 12);
    EXPECT_EQ(attempt->spent, 3);
    EXPECT_EQ(attempt->layout_revision, 2);
    EXPECT_EQ(attempt->state, run.get("state", {}));
    EXPECT_EQ(attempt->undo, run.get("undo", {}));

    // Missing position and undo list read as an empty position and list.
    std::optional<AdventureAttempt> bare =
        attempt_from_variant(without(without(adventure_run(12), "state"), "undo"));
    ASSERT_TRUE(bare);
    // The default has to be an empty dictionary, and the undo default an empty array, so a null
    // Variant in either place would not do.
    EXPECT_EQ(bare->state, Variant(Dictionary{}));
    EXPECT_EQ(bare->undo, Variant(Array{}));
}

TEST(AdventureAttemptTest, StoredFormKeepsKeyOrderAndRoundTrips) {
    Dictionary run = adventure_run(40);
    // The position mixes a vector, a negative number and a nested array, so the round trip covers
    // more than plain counters.
    run.set("state", Dictionary{{"section", 0},
                                {"anchor", platform::Vector2i{12, 20}},
                                {"form", -1},
                                {"moves", 2},
                                {"switch_mask", 0},
                                {"shift_used", Array{}}});
    std::optional<AdventureAttempt> attempt = attempt_from_variant(run);
    ASSERT_TRUE(attempt);
    Variant stored = attempt_to_variant(*attempt);
    Array keys = stored.dictionary().keys();
    std::vector<std::string> names;
    for (const Variant& key : keys) names.push_back(key.string());
    // Comparing vectors checks the order as well as the names, so moving a key in the writer fails
    // here even if nothing is lost.
    EXPECT_EQ(names, (std::vector<std::string>{"classic", "mastery", "room", "key", "state", "undo",
                                               "layout_revision", "spent", "shift_spent",
                                               "legacy_rules"}));
    EXPECT_EQ(platform::encode_config_value(stored), platform::encode_config_value(run));
    // Two optionals are equal when both hold equal values, so this reads the written form again
    // and compares the whole record.
    EXPECT_EQ(attempt_from_variant(stored), attempt);

    // A classic run writes none of the adventure keys.
    std::optional<AdventureAttempt> classic = attempt_from_variant(classic_run(5, "classic:005"));
    ASSERT_TRUE(classic);
    // The six are classic, mastery, room, key, state and undo; layout_revision, spent, shift_spent
    // and legacy_rules are left out.
    EXPECT_EQ(attempt_to_variant(*classic).dictionary().size(), 6u);
}

}  // namespace
}  // namespace vellomar
