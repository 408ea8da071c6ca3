// The colour skin lookups and availability rules.
#include "campaign/adventure_cosmetics.h"

#include <algorithm>

namespace vellomar {

namespace {

// Looks up the hero's colours and decides which ones a player may use. Loading a save turns its
// listed or earned colours into grants, and the availability check then accepts either a grant or
// enough stars. Lookups fall back to a row of the table, so an unknown id or number still yields a
// colour.
bool holds(const std::vector<std::string>& ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

const SkinRow& Cosmetics::skin(std::string_view id) {
    for (const SkinRow& row : SKINS) {
        if (row.id == id) return row;
    }
    return SKINS[0];
}

int64_t Cosmetics::skin_number(std::string_view id) {
    for (size_t i = 0; i < SKINS.size(); ++i) {
        if (SKINS[i].id == id) return static_cast<int64_t>(i);
    }
    return 0;
}

const SkinRow& Cosmetics::skin_at(int64_t number) {
    const int64_t last = static_cast<int64_t>(SKINS.size()) - 1;
    return SKINS[static_cast<size_t>(std::clamp<int64_t>(number, 0, last))];
}

bool Cosmetics::skin_available(std::string_view id, int64_t total_stars,
                               const std::vector<std::string>& granted) {
    const SkinRow& row = skin(id);
    if (row.id != id) return false;
    // Tests that a stars value is present, not that it is above 0; Lime's 0 goes on to the
    // comparison below.
    if (!row.stars) return true;
    return holds(granted, id) || total_stars >= *row.stars;
}

std::vector<std::string> Cosmetics::granted_skins(int64_t version, int64_t cleared_rooms,
                                                  const std::vector<std::string>& listed) {
    std::vector<std::string> granted;
    for (const SkinRow& row : SKINS) {
        // Colours open to everyone are never stored as grants.
        if (!row.stars) continue;
        // Twelve clears in a version 2 save grant Lime, Peach, Mint and Moss, but not Sunset at
        // 24.
        if (holds(listed, row.id) || (version < 3 && cleared_rooms >= row.clears)) {
            granted.emplace_back(row.id);
        }
    }
    return granted;
}

}  // namespace vellomar
