// The earlier revision's 110 room layouts as constant data.
#include "adventure/adventure_legacy_campaign.h"

namespace vellomar {

const std::vector<RoomDefinition> LegacyCampaign::ROOMS = {
#include "adventure/adventure_legacy_campaign_rooms.inc"
};

}  // namespace vellomar
