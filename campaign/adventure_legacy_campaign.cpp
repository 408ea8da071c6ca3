// The earlier revision's 110 room layouts as constant data.
#include "campaign/adventure_legacy_campaign.h"

#include "campaign/room_literal.h"

namespace vellomar {

namespace {
// One entry per room in the room-authoring program's layout; constant data until the table
// is built.
constexpr RoomLiteral LEGACY_ROOM_LITERALS[] = {
#include "campaign/adventure_legacy_campaign_rooms.inc"
};
}  // namespace

const std::vector<RoomDefinition> LegacyCampaign::ROOMS = to_definitions(LEGACY_ROOM_LITERALS);

}  // namespace vellomar
