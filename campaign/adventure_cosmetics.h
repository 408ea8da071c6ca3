// The hero's nine colour skins, and the rules that make a colour available to the player.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellomar {

// One colour skin. Its index in Cosmetics::SKINS is the skin number shared with friends.
struct SkinRow {
    std::string_view id;
    std::string_view title;
    uint32_t color = 0;  // 0xRRGGBB, the tint of the hero's body
    // Adventure rooms cleared that granted the colour to a save of version 1 or 2; -1 on the
    // colours without a stars value, where no rule reads it.
    int64_t clears = -1;
    // Total adventure stars that make the colour available; absent on colours open to everyone.
    std::optional<int64_t> stars;
};

class Cosmetics {
  public:
    static constexpr std::array<SkinRow, 9> SKINS{{
        {"default", "Lime", 0xc5e75d, 0, 0},
        {"peach", "Peach", 0xffbc98, 3, 6},
        {"mint", "Mint", 0x8ee4c0, 8, 24},
        {"moss", "Moss", 0xa2be75, 12, 36},
        {"sunset", "Sunset", 0xffb06c, 24, 60},
        {"moon", "Moon", 0xc1d0ff, 36, 90},
        {"aurora", "Aurora", 0x8edee4, -1, std::nullopt},
        {"berry", "Berry", 0xe9a1d1, -1, std::nullopt},
        {"starlight", "Starlight", 0xf7e4a3, -1, std::nullopt},
    }};

    // The row whose id matches exactly (case counts); row 0 when none does, so callers tell an
    // unknown id by comparing the returned row's id with the one they asked for.
    static const SkinRow& skin(std::string_view id);

    // The skin number published for a colour id: its row index, 0 when no row carries it.
    static int64_t skin_number(std::string_view id);

    // The row drawn for a friend's skin number, clamped into the table.
    static const SkinRow& skin_at(int64_t number);

    // Whether a colour may be used: a known id that needs no stars, whose stars the adventure's
    // total reaches, or that an older save granted (`granted`).
    static bool skin_available(std::string_view id, int64_t total_stars,
                               const std::vector<std::string>& granted);

    // The colours a save grants when it is loaded, in table order and each once: the colours
    // with a stars value that the save lists in `listed`, and, for a save older than version 3,
    // those whose clears count `cleared_rooms` reaches.
    static std::vector<std::string> granted_skins(int64_t version, int64_t cleared_rooms,
                                                  const std::vector<std::string>& listed);
};

}  // namespace vellomar
