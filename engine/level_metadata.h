// The classic levels' catalogue rows: name, chapter, teaching text and par of each of the 180
// levels.
#pragma once

#include <array>
#include <string_view>

namespace vellomar {

// One row of the classic catalogue. Row i describes classic level i; nothing else links the row to
// the level's definition. The strings point into the constant table and live as long as the
// program.
struct LevelMetadataRow {
    int index = 0;
    std::string_view name;
    int chapter = 0;
    std::string_view teaching_text;
    int par = 0;
};

// The number of classic levels, and so of catalogue rows.
inline constexpr int CLASSIC_LEVEL_COUNT = 180;

// The catalogue itself, built at compile time and never changed.
extern const std::array<LevelMetadataRow, CLASSIC_LEVEL_COUNT> LEVEL_METADATA;

// The row of a classic level index. Callers only pass 0..179, but a stray index (a save from
// elsewhere, a display index of a loaded room) is clamped into the table rather than read past it:
// below 0 gives row 0, 180 and above row 179.
const LevelMetadataRow& level_metadata_row(int requested_level);

// The par of a classic level index, clamped like level_metadata_row.
int level_metadata_par(int requested_level);

}  // namespace vellomar
