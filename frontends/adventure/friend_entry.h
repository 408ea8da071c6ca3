// One followed friend's position as the friends service lists it and the map marks it.
#pragma once

#include <algorithm>
#include <string>

namespace vellomar {

struct FriendEntry {
    std::string code;        // the friend's code
    std::string label;       // "Glomby " and the code's last four characters
    int level = 0;           // the highest adventure room the friend cleared, 0 when none
    int skin = 0;            // the friend's published colour, a row of the colour table
    std::string updated_at;  // the server's timestamp text of the friend's last write

    static constexpr int LEVEL_MAX = 1000;
    static constexpr int SKIN_MAX = 8;

    bool operator==(const FriendEntry&) const = default;

    // The code's last four characters (the whole code when shorter).
    static std::string short_code(const std::string& code) {
        return code.size() <= 4 ? code : code.substr(code.size() - 4);
    }
    static std::string label_for(const std::string& code) { return "Glomby " + short_code(code); }

    // The room a friend stands at on a map of `room_count` rooms: a friend without clears
    // stands at the first room.
    int room(int room_count) const {
        if (room_count <= 0) return 0;
        return std::clamp(level - 1, 0, room_count - 1);
    }
    // The colour row, whatever the service delivered.
    int skin_row() const { return std::clamp(skin, 0, SKIN_MAX); }
};

}  // namespace vellomar
