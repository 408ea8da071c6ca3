// Guidance cues: which one cue is active, what it says and the rect it marks, which cues the
// player has seen, and the play notice that briefly takes the cue's place.
#pragma once

#include <string>
#include <vector>

#include "engine/puzzle_logic.h"
#include "platform/types.h"

namespace vellomar::classic {

inline constexpr double GUIDE_NOTICE_SECONDS = 2.8;

class GuidanceCues {
  public:
    // The player's switch and the cues already seen (both saved). Turning guidance off drops
    // the active and the pending cue.
    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    int seen_mask() const { return seen_mask_; }
    void set_seen_mask(int mask) { seen_mask_ = mask; }
    bool guidance_seen(int topic) const;

    // The active cue (0: none), its copy, and the rect it marks in design units (empty: none).
    int cue() const { return cue_; }
    const std::string& title() const { return title_; }
    const std::string& text() const { return text_; }
    const platform::Rect2& target() const { return target_; }
    void set_target(const platform::Rect2& rect) { target_ = rect; }
    // Shape Shift's cue has two steps: pick a shape, then look at the hero.
    int shape_step() const { return shape_step_; }
    void set_shape_step(int step);

    // Makes the topic the active cue; false (and nothing changes) while guidance is off, for no
    // topic, or for one already seen.
    bool activate_guidance(int topic);
    void clear_guidance();
    void mark_guidance_seen(int topic, bool clear_active = true);

    // The cue a level opens with, in Normal mode only; drops any pending cue.
    void start_room_guidance(int level, bool hard_mode);
    // The cue a menu screen opens with: Hard or the next room on the levels screen, the store's.
    void start_menu_guidance(bool on_levels, bool on_store, bool hard_mode,
                             const std::vector<bool>& normal_cleared);
    // A move the player made: marks the cue it teaches seen, and may queue the next cue.
    void handle_guidance_move(const SwipeResult& result);
    // Makes the cue a finished move queued active; false when there was none.
    bool take_pending_guidance();
    // At the end of a winning move: a level's own cue counts as seen, and Normal shows the stars
    // cue. True when what was seen changed and wants saving.
    bool guidance_at_level_end(bool hard_mode);
    // An action the player took that the active cue waits for marks it seen. The flags tell
    // where the action was taken. True when it did (and wants saving).
    struct ActionPlace {
        bool win_modal = false;
        bool levels_screen = false;
        bool store_screen = false;
        int selected_level = 0;
        // The level being played, or -1.
        int played_level = -1;
    };
    bool complete_guidance_for_action(const std::string& action, const ActionPlace& place);

    // A short notice over the cue, shown for GUIDE_NOTICE_SECONDS.
    void show_play_notice(const std::string& title, const std::string& text);
    void clear_play_notice();
    const std::string& notice_title() const { return notice_title_; }
    const std::string& notice_text() const { return notice_text_; }
    bool notice_showing() const { return !notice_text_.empty(); }
    // Runs the notice's clock; true on the frame it runs out and clears.
    bool advance_guidance_notice(double delta);

    // What the play screen's teaching plate says: the notice, else the cue, else the fallback.
    std::string play_instruction_title() const;
    std::string play_instruction_text(const std::string& fallback) const;

  private:
    void refresh_guidance_copy();

    bool enabled_ = true;
    int seen_mask_ = 0;
    int cue_ = 0;
    int pending_cue_ = 0;
    std::string title_, text_;
    platform::Rect2 target_;
    int shape_step_ = 0;
    std::string notice_title_, notice_text_;
    double notice_elapsed_ = GUIDE_NOTICE_SECONDS;
};

}  // namespace vellomar::classic
