// Whole-table checks of the adventure campaign: worlds, room ids and titles, themes.
#include "campaign/adventure_campaign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vellomar {
namespace {

// Compares the campaign's world and room tables with literal copies kept here, and checks rules
// that span whole tables. The world tests check that the ranges join up from room 0 to room 199
// and that the texts keep their length and form. The room tests check ids, titles, cues and the
// order in which forms are introduced. Nothing here plays a room; the tables are only read.
// Because the expectations are literal, a deliberate change to the campaign has to be made here as
// well, often in several places, since totals and lists are checked separately.
struct ExpectedWorld {
    const char* id;
    const char* title;
    int start;
    int count;
    const char* background;
    const char* accent;
};

// The world table as the campaign was laid out; the texts of our own are checked by their rules.
const ExpectedWorld EXPECTED_WORLDS[] = {
    {"mosslight", "Mosslight Garden", 0, 12, "assets/remake/ruins_background.png", "c5e75d"},
    {"amber", "Amber Hollow", 12, 12, "assets/remake/amber_background.png", "f6b75c"},
    {"crystal", "Crystal Canopy", 24, 12, "assets/remake/crystal_background.png", "bda7f5"},
    {"moonwell", "Moonwell Ruins", 36, 12, "assets/remake/moonwell_background.png", "a6ddd8"},
    {"verdant", "Verdant Passage", 48, 12, "assets/remake/ruins_background.png", "c5e75d"},
    {"aqueduct", "Amber Aqueduct", 60, 12, "assets/remake/amber_background.png", "f6b75c"},
    {"archives", "Prism Archives", 72, 12, "assets/remake/crystal_background.png", "bda7f5"},
    {"observatory", "Tidal Observatory", 84, 12, "assets/remake/moonwell_background.png", "a6ddd8"},
    {"summit", "Starlight Summit", 96, 14, "assets/remake/crystal_background.png", "ddc5f5"},
    {"lantern_marsh", "Lantern Marsh", 110, 15, "assets/remake/amber_background.png", "f6bd72"},
    {"echo_grotto", "Echo Grotto", 125, 15, "assets/remake/moonwell_background.png", "a6ddd8"},
    {"glassroot", "Glassroot Depths", 140, 15, "assets/remake/crystal_background.png", "cdb4f2"},
    {"crowned_aqueduct", "Crowned Aqueduct", 155, 15, "assets/remake/amber_background.png",
     "efc677"},
    {"moonlit_citadel", "Moonlit Citadel", 170, 15, "assets/remake/moonwell_background.png",
     "b6d9e5"},
    {"ruin_heart", "Heart of the Ruins", 185, 15, "assets/remake/ruins_background.png", "d7e99c"},
};

// The position in this list is the room index, so inserting or moving a row shifts every later
// one. Ids from index 48 on carry index plus one. Title and id may differ, because titles have to
// be distinct: saga_193_the_held_horizon is titled "The Held Light", as room 105 already has "The
// Held Horizon".
const std::pair<const char*, const char*> EXPECTED_ROOMS[] = {
    {"first_slide", "Hello, Glomby"},
    {"first_bump", "Bump & Bend"},
    {"tall_doorway", "Stand Tall"},
    {"flat_doorway", "Lie Low"},
    {"tallest_tower", "A Little Taller"},
    {"wide_welcome", "Stretch Out"},
    {"switchback", "The Switchback"},
    {"soft_squeeze", "A Soft Squeeze"},
    {"first_thorns", "Mind the Thorns"},
    {"blue_door", "Beyond the Blue Door"},
    {"thorn_arch", "The Thorn Arch"},
    {"garden_gate", "The Garden Gate"},
    {"amber_first_stop", "A Softer Landing"},
    {"amber_keep_tall", "Keep Your Height"},
    {"amber_honey_step", "The Honey Step"},
    {"amber_flat_rest", "A Flat Rest"},
    {"amber_two_textures", "Two Textures"},
    {"amber_slow_corner", "A Quiet Corner"},
    {"amber_long_reach", "The Long Reach"},
    {"amber_stone_bridge", "Under the Bridge"},
    {"amber_high_low", "High and Low"},
    {"amber_crossroads", "Honeycomb Crossing"},
    {"amber_saved_shape", "A Shape to Keep"},
    {"amber_hollow_heart", "Heart of the Hollow"},
    {"crystal_first_light", "The First Light"},
    {"crystal_look_up", "Look Up"},
    {"crystal_low_light", "A Light Below"},
    {"crystal_around_pillar", "Around the Pillar"},
    {"crystal_two_notes", "Two Little Notes"},
    {"crystal_gentle_glow", "A Gentle Glow"},
    {"crystal_amber_echo", "An Amber Echo"},
    {"crystal_canopy_steps", "Canopy Steps"},
    {"crystal_crossed_lights", "Crossed Lights"},
    {"crystal_quiet_shelf", "The Quiet Shelf"},
    {"crystal_prism_walk", "The Prism Walk"},
    {"crystal_last_lantern", "The Last Lantern"},
    {"moonwell_landing", "Moonlit Landing"},
    {"moonwell_split_current", "Split Current"},
    {"moonwell_two_banks", "Between Two Banks"},
    {"moonwell_turning_key", "Turning the Key"},
    {"moonwell_held_note", "A Held Note"},
    {"moonwell_bent_stair", "The Bent Stair"},
    {"moonwell_long_reflection", "Long Reflection"},
    {"moonwell_return_path", "The Return Path"},
    {"moonwell_quiet_pool", "The Quiet Pool"},
    {"moonwell_lantern_walk", "Lantern Walk"},
    {"moonwell_echo_halls", "Echo Halls"},
    {"moonwell_heart", "Heart of the Moonwell"},
    {"saga_049_fern_turn", "Fern Turn"},
    {"saga_050_sap_ribbon", "Sap Ribbon"},
    {"saga_051_bellflower_lock", "Bellflower Lock"},
    {"saga_052_arched_roots", "Arched Roots"},
    {"saga_053_resin_crown", "Resin Crown"},
    {"saga_054_open_glade", "Open Glade"},
    {"saga_055_stepping_fronds", "Stepping Fronds"},
    {"saga_056_lantern_nest", "Lantern Nest"},
    {"saga_057_forked_bough", "Forked Bough"},
    {"saga_058_held_sunbeam", "Held Sunbeam"},
    {"saga_059_garden_sentinels", "Garden Sentinels"},
    {"saga_060_leaflight_crossing", "Leaflight Crossing"},
    {"saga_061_honey_channels", "Honey Channels"},
    {"saga_062_cistern_key", "Cistern Key"},
    {"saga_063_aqueduct_arms", "Aqueduct Arms"},
    {"saga_064_waxed_weir", "Waxed Weir"},
    {"saga_065_saffron_turn", "Saffron Turn"},
    {"saga_066_soft_spillway", "Soft Spillway"},
    {"saga_067_golden_bypass", "Golden Bypass"},
    {"saga_068_suspended_drop", "Suspended Drop"},
    {"saga_069_amber_balcony", "Amber Balcony"},
    {"saga_070_twin_cisterns", "Twin Cisterns"},
    {"saga_071_resin_labyrinth", "Resin Labyrinth"},
    {"saga_072_aqueduct_heart", "Heart of the Aqueduct"},
    {"saga_073_first_folio", "First Folio"},
    {"saga_074_etched_margin", "Etched Margin"},
    {"saga_075_archive_latch", "Archive Latch"},
    {"saga_076_bookmark_bridge", "Bookmark Bridge"},
    {"saga_077_reading_nook", "Reading Nook"},
    {"saga_078_prism_index", "Prism Index"},
    {"saga_079_paired_volumes", "Paired Volumes"},
    {"saga_080_the_missing_page", "The Missing Page"},
    {"saga_081_between_the_shelves", "Between the Shelves"},
    {"saga_082_a_bookmark_to_keep", "A Bookmark to Keep"},
    {"saga_083_twin_inscriptions", "Twin Inscriptions"},
    {"saga_084_the_last_volume", "The Last Volume"},
    {"saga_085_stillwater_landing", "Stillwater Landing"},
    {"saga_086_the_tide_gauge", "The Tide Gauge"},
    {"saga_087_light_on_the_water", "Light on the Water"},
    {"saga_088_across_the_basin", "Across the Basin"},
    {"saga_089_the_lower_lens", "The Lower Lens"},
    {"saga_090_the_long_causeway", "The Long Causeway"},
    {"saga_091_a_quiet_mooring", "A Quiet Mooring"},
    {"saga_092_two_reflections", "Two Reflections"},
    {"saga_093_the_crescent_pier", "The Crescent Pier"},
    {"saga_094_hold_the_current", "Hold the Current"},
    {"saga_095_under_the_waterline", "Under the Waterline"},
    {"saga_096_the_observatory_wakes", "The Observatory Wakes"},
    {"saga_097_open_sky", "Open Sky"},
    {"saga_098_a_distant_beacon", "A Distant Beacon"},
    {"saga_099_the_golden_handrail", "The Golden Handrail"},
    {"saga_100_the_star_chamber", "The Star Chamber"},
    {"saga_101_above_the_clouds", "Above the Clouds"},
    {"saga_102_a_place_to_breathe", "A Place to Breathe"},
    {"saga_103_the_lantern_stair", "The Lantern Stair"},
    {"saga_104_the_narrow_horizon", "The Narrow Horizon"},
    {"saga_105_carry_the_dawn", "Carry the Dawn"},
    {"saga_106_the_held_horizon", "The Held Horizon"},
    {"saga_107_constellation_crossing", "Constellation Crossing"},
    {"saga_108_one_last_rest", "One Last Rest"},
    {"saga_109_the_summit_key", "The Summit Key"},
    {"saga_110_a_sky_full_of_stars", "A Sky Full of Stars"},
    {"saga_111_lantern_reeds", "Lantern Reeds"},
    {"saga_112_the_resin_bend", "The Resin Bend"},
    {"saga_113_a_light_below", "Light in the Reeds"},
    {"saga_114_raised_banks", "Raised Banks"},
    {"saga_115_two_quiet_lanterns", "Two Quiet Lanterns"},
    {"saga_116_the_amber_landing", "The Amber Landing"},
    {"saga_117_across_the_marsh", "Across the Marsh"},
    {"saga_118_the_hidden_mooring", "The Hidden Mooring"},
    {"saga_119_the_narrow_causeway", "The Narrow Causeway"},
    {"saga_120_the_lantern_lock", "The Lantern Lock"},
    {"saga_121_a_sheltered_turn", "A Sheltered Turn"},
    {"saga_122_reedwater_steps", "Reedwater Steps"},
    {"saga_123_light_between_banks", "Light Between Banks"},
    {"saga_124_the_last_ferry", "The Last Ferry"},
    {"saga_125_marshlight_crossing", "Marshlight Crossing"},
    {"saga_126_the_listening_hall", "The Listening Hall"},
    {"saga_127_echoes_in_stone", "Echoes in Stone"},
    {"saga_128_a_light_returns", "A Light Returns"},
    {"saga_129_the_sunken_stair", "The Sunken Stair"},
    {"saga_130_two_voices", "Two Voices"},
    {"saga_131_the_quiet_ledge", "The Quiet Ledge"},
    {"saga_132_beyond_the_echo", "Beyond the Echo"},
    {"saga_133_the_holding_wall", "The Holding Wall"},
    {"saga_134_under_the_arch", "Under the Arch"},
    {"saga_135_the_echo_chamber", "The Echo Chamber"},
    {"saga_136_a_low_passage", "A Low Passage"},
    {"saga_137_the_upper_gallery", "The Upper Gallery"},
    {"saga_138_an_answer_in_light", "An Answer in Light"},
    {"saga_139_the_far_chamber", "The Far Chamber"},
    {"saga_140_the_grotto_awakens", "The Grotto Awakens"},
    {"saga_141_the_glassroot", "The Glassroot"},
    {"saga_142_between_the_branches", "Between the Branches"},
    {"saga_143_the_lower_spark", "The Lower Spark"},
    {"saga_144_a_winding_root", "A Winding Root"},
    {"saga_145_the_paired_lights", "The Paired Lights"},
    {"saga_146_the_sheltered_shelf", "The Sheltered Shelf"},
    {"saga_147_through_the_veins", "Through the Veins"},
    {"saga_148_the_resin_root", "The Resin Root"},
    {"saga_149_the_narrow_branch", "The Narrow Branch"},
    {"saga_150_the_glassroot_lock", "The Glassroot Lock"},
    {"saga_151_a_quiet_hollow", "A Quiet Hollow"},
    {"saga_152_under_the_canopy", "Under the Canopy"},
    {"saga_153_light_in_the_roots", "Light in the Roots"},
    {"saga_154_the_deep_crossing", "The Deep Crossing"},
    {"saga_155_the_living_prism", "The Living Prism"},
    {"saga_156_the_crowned_channel", "The Crowned Channel"},
    {"saga_157_the_amber_pier", "The Amber Pier"},
    {"saga_158_the_lower_sluice", "The Lower Sluice"},
    {"saga_159_the_folded_crossing", "The Folded Crossing"},
    {"saga_160_the_twin_locks", "The Twin Locks"},
    {"saga_161_the_resting_pier", "The Resting Pier"},
    {"saga_162_beyond_the_weir", "Beyond the Weir"},
    {"saga_163_the_holding_basin", "The Holding Basin"},
    {"saga_164_the_thin_channel", "The Thin Channel"},
    {"saga_165_the_crown_lock", "The Crown Lock"},
    {"saga_166_a_sheltered_basin", "A Sheltered Basin"},
    {"saga_167_the_rising_steps", "The Rising Steps"},
    {"saga_168_the_inner_sluice", "The Inner Sluice"},
    {"saga_169_the_last_aqueduct", "The Last Aqueduct"},
    {"saga_170_the_crowned_crossing", "The Crowned Crossing"},
    {"saga_171_the_moonlit_approach", "The Moonlit Approach"},
    {"saga_172_the_held_stair", "The Held Stair"},
    {"saga_173_a_beacon_within", "A Beacon Within"},
    {"saga_174_the_folded_tower", "The Folded Tower"},
    {"saga_175_the_two_beacons", "The Two Beacons"},
    {"saga_176_the_quiet_terrace", "The Quiet Terrace"},
    {"saga_177_through_the_citadel", "Through the Citadel"},
    {"saga_178_the_resin_balcony", "The Resin Balcony"},
    {"saga_179_the_narrow_tower", "The Narrow Tower"},
    {"saga_180_the_citadel_lock", "The Citadel Lock"},
    {"saga_181_a_hidden_landing", "A Hidden Landing"},
    {"saga_182_the_watchtower_steps", "The Watchtower Steps"},
    {"saga_183_the_inner_beacon", "The Inner Beacon"},
    {"saga_184_the_high_crossing", "The High Crossing"},
    {"saga_185_the_citadel_wakes", "The Citadel Wakes"},
    {"saga_186_the_rooted_hall", "The Rooted Hall"},
    {"saga_187_the_golden_turn", "The Golden Turn"},
    {"saga_188_the_heartlight", "The Heartlight"},
    {"saga_189_the_winding_stair", "The Winding Stair"},
    {"saga_190_the_twin_embers", "The Twin Embers"},
    {"saga_191_the_quiet_hearth", "The Quiet Hearth"},
    {"saga_192_beyond_the_roots", "Beyond the Roots"},
    {"saga_193_the_held_horizon", "The Held Light"},
    {"saga_194_the_final_passage", "The Final Passage"},
    {"saga_195_the_heart_lock", "The Heart Lock"},
    {"saga_196_a_place_of_light", "A Place of Light"},
    {"saga_197_the_returning_stair", "The Returning Stair"},
    {"saga_198_the_last_lantern", "The Heart Lantern"},
    {"saga_199_the_homeward_crossing", "Homeward Crossing"},
    {"saga_200_the_heart_of_the_ruins", "Heart of the Ruins"},
};

// Counts a full stop, exclamation or question mark only at the end of the text or before a space.
// "Wait! Go." gives 2, "3.5" gives 0, and a closing "..." gives 1, as only its last dot qualifies.
// An abbreviation followed by a space counts as a sentence end too, so such texts would come out
// too high.
int sentences(const std::string& text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool stop = text[i] == '.' || text[i] == '!' || text[i] == '?';
        if (stop && (i + 1 == text.size() || text[i + 1] == ' ')) ++count;
    }
    return count;
}

TEST(AdventureWorlds, RowsMatchTheCampaignLayout) {
    const auto& worlds = AdventureCampaign::WORLDS;
    // The loop indexes the expected rows by the real table's size, so a different size has to end
    // the test before anything is read past the end.
    ASSERT_EQ(worlds.size(), std::size(EXPECTED_WORLDS));
    // Running total of the counts, and so the start that the next world must have. Eight worlds of
    // 12 reach 96, the one of 14 reaches 110, and six of 15 reach 200.
    int next_start = 0;
    for (std::size_t w = 0; w < worlds.size(); ++w) {
        SCOPED_TRACE("world " + std::to_string(w));
        const ExpectedWorld& expected = EXPECTED_WORLDS[w];
        EXPECT_EQ(worlds[w].id, expected.id);
        EXPECT_EQ(worlds[w].title, expected.title);
        EXPECT_EQ(worlds[w].start, expected.start);
        EXPECT_EQ(worlds[w].count, expected.count);
        EXPECT_EQ(worlds[w].background, expected.background);
        EXPECT_EQ(worlds[w].accent, expected.accent);
        // The literal starts were already compared above; this check also catches a mistake made
        // in both tables at once.
        EXPECT_EQ(worlds[w].start, next_start) << "worlds must follow one another without gaps";
        next_start += worlds[w].count;
    }
    EXPECT_EQ(next_start, 200);
    // The total is compared with the literal and with the room table, so adding rooms without
    // extending a world fails here.
    EXPECT_EQ(next_start, static_cast<int>(AdventureCampaign::ROOMS.size()));
    EXPECT_EQ(AdventureCampaign::ID, "mosslight_v1");
    // The campaign has the same title as its first world, so renaming one of them does not rename
    // the other.
    EXPECT_EQ(AdventureCampaign::TITLE, "Mosslight Garden");
}

// Subtitles and endings are not copied into the expected table. They are held to length limits,
// sentence counts and a few totals, so a text can be reworded as long as it keeps these.
TEST(AdventureWorlds, TextsKeepTheirForm) {
    std::set<std::string> ids, titles, accents;
    int naming_the_hero = 0, single_sentence = 0;
    for (std::size_t w = 0; w < AdventureCampaign::WORLDS.size(); ++w) {
        const WorldRow& row = AdventureCampaign::WORLDS[w];
        SCOPED_TRACE(row.id);
        // The limits fit the present table exactly: "amber" has 5 characters and
        // "crowned_aqueduct" has 16. The title limits below are just as tight, from "Echo Grotto"
        // with 11 to "Heart of the Ruins" with 18. A shorter or longer name therefore needs the
        // limit changed too.
        EXPECT_GE(row.id.size(), 5u);
        EXPECT_LE(row.id.size(), 16u);
        EXPECT_TRUE(std::all_of(row.id.begin(), row.id.end(),
                                [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; }));
        EXPECT_GE(row.title.size(), 11u);
        EXPECT_LE(row.title.size(), 18u);
        // The size is in bytes, so in UTF-8 an accented letter or a curly quote takes more than
        // one of the 38.
        EXPECT_GE(row.subtitle.size(), 22u);
        EXPECT_LE(row.subtitle.size(), 38u);
        // World 0's tagline is a phrase; the others are one or two sentences.
        if (w == 0) {
            EXPECT_EQ(sentences(row.subtitle), 0);
        } else {
            EXPECT_GE(sentences(row.subtitle), 1);
            EXPECT_LE(sentences(row.subtitle), 2);
            EXPECT_EQ(row.subtitle.back(), '.');
        }
        EXPECT_GE(row.ending.size(), 57u);
        EXPECT_LE(row.ending.size(), 90u);
        EXPECT_EQ(row.ending.back(), '.');
        int count = sentences(row.ending);
        EXPECT_TRUE(count == 1 || count == 2);
        // The comparison adds 1 or 0. With exactly one or two sentences allowed for each ending,
        // the total of 2 checked below means that the other thirteen endings have two.
        single_sentence += count == 1;
        // Counts an ending once however often the name occurs in it. Nine of the fifteen must
        // contain it, so rewording one ending can break the total although that row passes its own
        // checks.
        naming_the_hero += row.ending.find("Glomby") != std::string::npos;
        // An accent is six lower-case hexadecimal digits without a leading number sign, such as
        // c5e75d. Upper-case digits fail the check below.
        EXPECT_EQ(row.accent.size(), 6u);
        EXPECT_TRUE(std::all_of(row.accent.begin(), row.accent.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        }));
        ids.insert(row.id);
        titles.insert(row.title);
        accents.insert(row.accent);
    }
    EXPECT_EQ(ids.size(), 15u);
    EXPECT_EQ(titles.size(), 15u);
    // Accents may repeat, unlike ids and titles. Worlds 4 to 7 use those of worlds 0 to 3 again
    // and echo_grotto shares a6ddd8, which leaves 15 - 5 = 10 different ones.
    EXPECT_EQ(accents.size(), 10u);
    EXPECT_EQ(single_sentence, 2);
    EXPECT_EQ(naming_the_hero, 9);
    // Searching backwards from position 0 can match only at the very beginning, so a result of 0
    // means that the text starts with these words. The number in them has to follow the room
    // total.
    EXPECT_EQ(AdventureCampaign::WORLDS.back().ending.rfind("All 200 levels are complete", 0), 0u);
}

TEST(AdventureWorlds, EveryRoomBelongsToOneWorldInOrder) {
    int last_world = 0;
    for (int room = 0; room < 200; ++room) {
        // The matches are counted rather than stopping at the first, so that a room covered by two
        // worlds fails just like a room covered by none.
        int found = -1, matches = 0;
        for (std::size_t w = 0; w < AdventureCampaign::WORLDS.size(); ++w) {
            const WorldRow& row = AdventureCampaign::WORLDS[w];
            // The range includes its start and excludes its end. Room 12 is therefore outside
            // world 0, which covers 0 to 11, and inside world 1, which covers 12 to 23.
            if (row.start <= room && room < row.start + row.count) {
                if (found < 0) found = static_cast<int>(w);
                ++matches;
            }
        }
        // Stops the test before found is used, as it would still be -1 for a room in no world.
        ASSERT_EQ(matches, 1) << "room " << room;
        // Rooms are visited in rising order, so the world index may stay or grow but not fall
        // back. Ending at 14 shows that the last room lies in the last world.
        EXPECT_GE(found, last_world);
        last_world = found;
    }
    EXPECT_EQ(last_world, 14);
}

TEST(AdventureRooms, IdsAndTitlesAreTheListedOnes) {
    const auto& rooms = AdventureCampaign::ROOMS;
    // Guards the indexing of the expected list below, which runs to the size of the real table.
    ASSERT_EQ(rooms.size(), std::size(EXPECTED_ROOMS));
    std::set<std::string> ids, titles;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        SCOPED_TRACE("room " + std::to_string(i));
        EXPECT_EQ(rooms[i].id, EXPECTED_ROOMS[i].first);
        EXPECT_EQ(rooms[i].title, EXPECTED_ROOMS[i].second);
        ids.insert(rooms[i].id);
        titles.insert(rooms[i].title);
    }
    // The sets drop repeats, so a size of 200 means that no id occurs twice; the same goes for the
    // titles.
    EXPECT_EQ(ids.size(), 200u);
    EXPECT_EQ(titles.size(), 200u);
    // The number in a generated id is the room's number as the player sees it.
    EXPECT_EQ(rooms[48].id, "saga_049_fern_turn");
    EXPECT_EQ(rooms[199].id, "saga_200_the_heart_of_the_ruins");
}

TEST(AdventureRooms, CuesFollowTheThemeTable) {
    const auto& rooms = AdventureCampaign::ROOMS;
    ASSERT_EQ(rooms.size(), 200u);
    // Cues with few rooms, each with the full list of its room indexes. The three frequent cues
    // are checked by totals and ranges further down, so moving a room to or from this table
    // changes those totals as well.
    const std::map<std::string, std::vector<int>> listed = {
        {"swipe", {0}},
        {"tall", {1, 2, 53}},
        {"flat", {3, 62}},
        {"taller", {4, 51}},
        {"flatter", {5, 56, 76}},
        {"refusal", {7}},
        {"hazard", {8, 87, 92, 100, 108, 129, 159, 182, 189, 193}},
        {"chambers", {9, 59, 69, 71, 78}},
        {"mastery", {10, 11}},
    };
    std::map<std::string, int> counts;
    for (const RoomDefinition& room : rooms) ++counts[room.cue];
    for (const auto& [cue, list] : listed) {
        // An equal count together with the check of each index below means that the cue stands in
        // exactly these rooms and in no others.
        EXPECT_EQ(counts[cue], static_cast<int>(list.size())) << cue;
        for (int index : list) EXPECT_EQ(rooms[index].cue, cue) << index;
    }
    // The totals close the sum: the listed rooms make 29, and 25 + 40 + 106 make 171, together
    // 200. Changing the cue of one room therefore upsets two counts.
    EXPECT_EQ(counts["shapes"], 25);
    EXPECT_EQ(counts["sticky"], 40);
    EXPECT_EQ(counts["switch"], 106);
    // Nine listed cues and the three frequent ones make 12. A misspelt cue would appear as a
    // thirteenth key.
    EXPECT_EQ(counts.size(), 12u);
    // Room 6 is the only one of the first twelve that is missing from the listed table. With it
    // and the two ranges below, the cue of every room before 48 is fixed.
    EXPECT_EQ(rooms[6].cue, "shapes");
    for (int i = 12; i < 24; ++i) EXPECT_EQ(rooms[i].cue, "sticky") << i;
    for (int i = 24; i < 48; ++i) EXPECT_EQ(rooms[i].cue, "switch") << i;
    // From world 4 on every room outside the listed ones is a shapes, sticky or switch room,
    // and world 14 has no shapes or sticky rooms.
    for (int i = 48; i < 200; ++i) {
        const std::string& cue = rooms[i].cue;
        bool listed_room = false;
        for (const auto& entry : listed) {
            // Looks for the room in all nine lists, whatever their cue, since the loop further up
            // has already checked that a listed room has the right one.
            listed_room |= std::count(entry.second.begin(), entry.second.end(), i) > 0;
        }
        if (listed_room) continue;
        EXPECT_TRUE(cue == "shapes" || cue == "sticky" || cue == "switch") << i;
        // Room 185 is the first of world 14. Rooms 189 and 193 are listed as hazard rooms and were
        // skipped above, so this covers the other thirteen.
        if (i >= 185) {
            EXPECT_EQ(cue, "switch") << i;
        }
    }
}

// Walks the rooms in order and collects the forms introduced so far, so a failure in an early room
// can cause further ones later. The five forms arrive as 0, -1, 1, -2 and 2, in rooms 0, 1, 3, 4
// and 5.
TEST(AdventureRooms, FormPlanFollowsTheTeachingOrder) {
    const auto& rooms = AdventureCampaign::ROOMS;
    ASSERT_EQ(rooms.size(), 200u);
    const std::map<int, std::vector<int>> introduced = {
        {0, {0}}, {1, {-1}}, {3, {1}}, {4, {-2}}, {5, {2}}};
    std::set<int> seen;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        SCOPED_TRACE("room " + std::to_string(i));
        const RoomDefinition& room = rooms[i];
        auto it = introduced.find(static_cast<int>(i));
        // A room that is not in the table has to introduce nothing, so an entry added by mistake,
        // for example in room 2, fails here.
        EXPECT_EQ(room.introduced_forms, it == introduced.end() ? std::vector<int>{} : it->second);
        std::set<int> allowed(room.allowed_forms.begin(), room.allowed_forms.end());
        // The set drops repeats, so equal sizes mean that the row lists no form twice.
        EXPECT_EQ(allowed.size(), room.allowed_forms.size());
        // Form 0 has to be allowed in every room, including those that introduce another form.
        EXPECT_TRUE(allowed.count(0));
        for (int form : room.introduced_forms) {
            EXPECT_FALSE(seen.count(form)) << "form introduced twice";
            // The room's own new forms are added before its allowed ones are checked below. This
            // lets room 1 allow -1, the form it introduces; with the steps the other way round it
            // would fail.
            seen.insert(form);
        }
        // A row never allows a form that is introduced only later.
        for (int form : allowed) EXPECT_TRUE(seen.count(form)) << form;
        bool ascending = std::is_sorted(room.allowed_forms.begin(), room.allowed_forms.end());
        // Rooms 12 to 35, which are worlds 1 and 2, allow all five forms and list them in the
        // order of introduction. The vectors are compared directly, so the order counts: the same
        // forms sorted as -2, -1, 0, 1, 2 would fail here, while every other room must have them
        // sorted.
        if (i >= 12 && i < 36) {
            EXPECT_EQ(room.allowed_forms, (std::vector<int>{0, -1, 1, -2, 2}));
        } else {
            EXPECT_TRUE(ascending);
        }
        // True for room 7 alone, the same room that holds the only refusal cue, so moving that
        // lesson means changing both checks.
        EXPECT_EQ(room.teaches_refusal, i == 7);
    }
    // No form is introduced twice, so five entries mean that all of -2 to 2 have been introduced
    // by the end.
    EXPECT_EQ(seen.size(), 5u);
}

}  // namespace
}  // namespace vellomar
