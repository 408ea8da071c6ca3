// The adventure campaign's worlds and rooms as constant data.
#include "campaign/adventure_campaign.h"

#include "campaign/room_literal.h"

namespace vellomar {

// Supplies the campaign's fixed content: the worlds in play order, then the rooms they are cut
// from. Each world names its rooms only by a start index and a count, so the two tables meet
// through room positions. The ranges join without gaps: eight worlds of 12 rooms reach 96, the
// summit's 14 reach 110, and six worlds of 15 reach 200. Adding or removing a room therefore
// shifts the start of each later world. Values are matched to fields by position, and adjacent
// text fields swapped by mistake would still compile.
const std::vector<WorldRow> AdventureCampaign::WORLDS = {
    {"mosslight", "Mosslight Garden", "Where every slide begins", 0, 12,
     "assets/remake/ruins_background.png", "c5e75d",
     "Glomby has learned to slide, bend and squeeze. The garden gate swings open."},
    {"amber", "Amber Hollow", "Sticky walls hold their shape.", 12, 12,
     "assets/remake/amber_background.png", "f6b75c",
     "The honey walls of the hollow fall quiet behind you. Every sticky stop was a choice."},
    {"crystal", "Crystal Canopy", "Light a crystal, open a door.", 24, 12,
     "assets/remake/crystal_background.png", "bda7f5",
     "Glomby leaves the canopy glowing from end to end. Every crystal hums along."},
    {"moonwell", "Moonwell Ruins", "Keys and honey under the moon.", 36, 12,
     "assets/remake/moonwell_background.png", "a6ddd8",
     "The moonwell rests with all its doors open. Glomby slides on toward greener paths."},
    {"verdant", "Verdant Passage", "Old lessons, new tangles.", 48, 12,
     "assets/remake/ruins_background.png", "c5e75d",
     "The passage is green and open again. The roots remember every turn you took."},
    {"aqueduct", "Amber Aqueduct", "Follow the golden channels.", 60, 12,
     "assets/remake/amber_background.png", "f6b75c",
     "Glomby rides the last channel out of the aqueduct. The honey keeps flowing behind."},
    {"archives", "Prism Archives", "Every shelf hides a lesson.", 72, 12,
     "assets/remake/crystal_background.png", "bda7f5",
     "The archive closes its last volume, and every page is back in its place."},
    {"observatory", "Tidal Observatory", "Read the tide. Time the light.", 84, 12,
     "assets/remake/moonwell_background.png", "a6ddd8",
     "Glomby watches the tide settle in the lenses. Far above, the summit is calling."},
    {"summit", "Starlight Summit", "The stars are close enough to touch.", 96, 14,
     "assets/remake/crystal_background.png", "ddc5f5",
     "The stars are within reach at last. Below the summit, lanterns glow across a marsh."},
    {"lantern_marsh", "Lantern Marsh", "Soft ground, bright lanterns.", 110, 15,
     "assets/remake/amber_background.png", "f6bd72",
     "Glomby leaves the marsh lights burning. A low echo calls from the grotto ahead."},
    {"echo_grotto", "Echo Grotto", "Every wall answers back.", 125, 15,
     "assets/remake/moonwell_background.png", "a6ddd8",
     "The grotto answers with one last echo. Deeper still, glass roots begin to shine."},
    {"glassroot", "Glassroot Depths", "Roots of glass, paths of light.", 140, 15,
     "assets/remake/crystal_background.png", "cdb4f2",
     "Glomby climbs out of the glowing roots. A crowned aqueduct waits beyond the depths."},
    {"crowned_aqueduct", "Crowned Aqueduct", "The old channels wear a crown.", 155, 15,
     "assets/remake/amber_background.png", "efc677",
     "Every crowned lock stands open now. The moonlit citadel rises over the water."},
    {"moonlit_citadel", "Moonlit Citadel", "Climb the towers by moonlight.", 170, 15,
     "assets/remake/moonwell_background.png", "b6d9e5",
     "Glomby lights the last beacon of the citadel and turns toward the heart of the ruins."},
    {"ruin_heart", "Heart of the Ruins", "Where the light began.", 185, 15,
     "assets/remake/ruins_background.png", "d7e99c",
     "All 200 levels are complete. Glomby has carried the light home to the heart of the ruins."},
};

namespace {
// One entry per room in the room-authoring program's layout; constant data until the table
// is built.
constexpr RoomLiteral CURRENT_ROOM_LITERALS[] = {
#include "campaign/adventure_campaign_rooms.inc"
};
}  // namespace

// Converts the literals above into the definitions the game reads, in the same order, so a row's
// place in the included list is its room index. The world ranges and the star gates in
// AdventureProgress count by that index, while saved stars go by room id; moving a row changes its
// world and gate but not its saved stars. The array takes its length from the list, which has to
// agree with the last world's end, 185 + 15 = 200.
const std::vector<RoomDefinition> AdventureCampaign::ROOMS = to_definitions(CURRENT_ROOM_LITERALS);

}  // namespace vellomar
