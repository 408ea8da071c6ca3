// The words every screen and play modal shows, filled ahead of drawing from the game's state.
#pragma once

#include <string>
#include <vector>

namespace vellomar::classic {

// The menu screens' count-ups show this many frames, from zero to the number.
inline constexpr int CHAPTER_COPY_STEPS = 61;
// Frame i of n counts toward a target along the eased curve; halves round away from zero.
int eased_count(int target, int i, int n);

// A plain record: the screen copy is rebuilt whole whenever what it reads changes, and the
// drawers and spoken names only read it.
struct ScreenCopy {
    std::string star_balance_text = "0";
    // Frames of a count-up, shown one after another while a number rolls to its new value.
    std::vector<std::string> star_balance_frames;
    // Home.
    std::string normal_stars_text, hard_stars_text;
    std::string home_action_text, home_action_detail, home_rooms_text;
    std::vector<std::string> home_cleared_frames, home_at_par_frames;
    // Levels.
    std::string levels_chapter_text, levels_mode_text, levels_name_text, levels_teaching_text,
        levels_status_text;
    std::vector<std::string> levels_progress_frames;
    // Play: the HUD, the play modals and the win's reward line.
    std::string play_room_number_text, play_chamber_text, play_room_text, play_name_text,
        play_teaching_text, play_moves_heading, play_previous_moves_text, play_moves_text,
        play_par_text, play_best_text;
    std::string play_clear_text, win_heading_text, play_modal_text, shape_helper_text;
    std::string result_reward_text;
    // Route Hint's reason and the hint offer's video lines.
    std::string hint_helper_text;
    // The latest video message the open hint offer shows under its copy, or empty.
    std::string hint_offer_message;
    std::string hint_offer_caption;
    // Store.
    std::string store_reward_text, store_status_text;
    // Chapter complete.
    std::string chapter_title_text, chapter_mode_text, chapter_metric_text, chapter_reward_text;
    std::vector<std::string> chapter_marker_texts;
    std::vector<std::string> chapter_cleared_frames, chapter_moves_frames, chapter_at_par_frames;
    // Settings: shown under the privacy buttons until the next rebuild after a link that did
    // not open.
    std::string privacy_error_text;
};

}  // namespace vellomar::classic
