// The adventure campaign's two constant tables: its 15 worlds and its 200 room definitions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/puzzle_types.h"

namespace vellomar {

// One world of the campaign: a run of consecutive rooms with its name, backdrop, accent colour
// and closing text. The rooms of a world are start to start + count - 1.
struct WorldRow {
    std::string id;          // lower-case identifier; nothing reads it
    std::string title;       // the world's name as the player sees it
    std::string subtitle;    // a tagline; no screen shows it
    int start = 0;           // index in ROOMS of the world's first room
    int count = 0;           // number of rooms in the world
    std::string background;  // path of the backdrop image among the app's resources
    std::string accent;      // RRGGBB, six lower-case hex digits, fully opaque
    std::string ending;      // closing narration after the world's last room
};

// One adventure room: a level definition that the rules engine loads as it stands (its one or
// two sections), with the keys that the front-end and the progression read by room.
struct RoomDefinition : LevelDefinition {
    std::string id;      // stable key of the room's saved progress ("gardens:" + id)
    std::string title;   // the room's name as the player sees it
    std::string lesson;  // the hint shown with the room
    std::string cue;     // the room's teaching theme; nothing reads it
    int target = 0;      // par: the move count of the room's shortest route
    std::vector<int> introduced_forms = {};
    std::vector<int> allowed_forms = {};
    std::vector<int> required_forms = {};
    // The room whose lesson is that the body keeps its form where the new one has no room.
    // False stands for the key being absent, as it is in every other row.
    bool teaches_refusal = false;
};

// The campaign's constants. Read them through the class; it has no instances. The tables are
// built when the program starts, so read them from functions, not from other static
// initialisers.
class AdventureCampaign {
  public:
    static constexpr std::string_view ID = "mosslight_v1";
    static constexpr std::string_view TITLE = "Mosslight Garden";
    static const std::vector<WorldRow> WORLDS;
    static const std::vector<RoomDefinition> ROOMS;

    AdventureCampaign() = delete;
};

}  // namespace vellomar
