// The room layouts of the earlier layout revision, kept so that a run begun on one ends on it.
#pragma once

#include <vector>

#include "campaign/adventure_campaign.h"

namespace vellomar {

// Rows 0 to 109 of the campaign as they were laid out before the current revision; row i has
// the id, title, theme and introduced forms of the current row i. Read it through the class,
// and, like the current tables, not from other static initialisers.
class LegacyCampaign {
  public:
    static const std::vector<RoomDefinition> ROOMS;

    LegacyCampaign() = delete;
};

}  // namespace vellomar
