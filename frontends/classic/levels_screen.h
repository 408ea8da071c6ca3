// The rooms screen: a page of chapter chips, the mode switch, the chapter's room tiles and the
// panel of the room selected. It keeps the rooms of the chapter shown and what its copy last
// counted, and builds its controls, tiles and copy from what the game hands it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontends/classic/control_id.h"
#include "frontends/classic/control_plan.h"
#include "frontends/classic/screen_copy.h"

namespace vellomar::classic {

class ClassicProgress;

// What the rooms screen is built from.
struct LevelsInput {
    platform::Rect2 bounds;
    const ClassicProgress* progress = nullptr;
    bool hard_mode = false;
    int selected_chapter = 1;
    int selected_level = 0;
};

// What a room's tile shows beneath its number, and what a screen reader says of it.
struct LevelTile {
    // "locked", "open" (the target moves in text), "stars" (value of 3) or "hard" (the reward).
    std::string badge;
    std::string text;
    int value = 0;
    // Cleared at its target in the mode shown: the tile and its glow turn gold.
    bool at_target = false;
    std::string spoken;
};

// The chapter and room a choice of chapter lands on.
struct LevelsSelection {
    int chapter = 1;
    int level = 0;
};

class LevelsScreen {
  public:
    // The first and last chapter of the page that holds `chapter`.
    static int page_start(int chapter);
    static int page_end(int chapter, int chapter_count);
    // The chapter clamped to those there are and stepped back to one unlocked, with the room
    // kept when it is there and open, else the chapter's first open room (its first if none).
    static LevelsSelection select_chapter(const ClassicProgress& progress, bool hard_mode,
                                          int chapter, int selected_level);

    // The rooms of the chapter shown, in tile order.
    void show_chapter(const ClassicProgress& progress, int chapter);
    const std::vector<int>& visible_levels() const { return _levels; }
    // A room's place among the tiles shown (0 when it is not among them).
    int tile_index(int level) const;

    // Chips (with PREV and NEXT once there are more chapters than a page), the mode switch,
    // the tiles of the rooms shown, Back and Start, in that order.
    ControlPlans controls(const LevelsInput& in) const;
    static LevelTile tile(const LevelsInput& in, int level);
    static std::string chapter_spoken(const LevelsInput& in, int chapter, int state);

    // Fills the chapter's and the selected room's lines; cue_title/cue_text, when set, take the
    // room's name and teaching line (the unlock and Hard cues speak there).
    void fill_copy(const LevelsInput& in, const std::optional<std::string>& cue_title,
                   const std::optional<std::string>& cue_text, ScreenCopy& copy);
    static std::string status_text(const LevelsInput& in, int level);
    // What fill_copy last counted: the chapter's rooms and those done, and the selected room.
    int room_total() const { return _room_total; }
    int cleared_count() const { return _cleared; }
    bool selected_at_target() const { return _selected_at_target; }
    const std::optional<ControlId>& selected_control() const { return _selected; }

  private:
    std::vector<int> _levels;
    int _room_total = 0, _cleared = 0;
    bool _selected_at_target = false;
    std::optional<ControlId> _selected;
};

}  // namespace vellomar::classic
