// The adventure's button ids and their names.
#include "frontends/adventure/adventure_button_id.h"

#include <array>
#include <utility>

namespace vellomar {

namespace {

// Maps each button id to its control name by using the enum value as an index, and
// ButtonName::text appends a family's suffix. The strings must stand in the same order as
// ButtonId, since the compiler checks only that there are not too many; a forgotten one leaves an
// empty text at the end.
constexpr std::array<std::string_view, size_t(ButtonId::Count)> TEXTS = {
    "adventure_map",
    "back",
    "classic",
    "collection",
    "colors",
    "continue",
    "copy_report",
    "delete_cancel",
    "delete_confirm",
    "effects",
    "ending_home",
    "ending_map",
    "equip_skin",
    "find_glomby",
    "friends_copy",
    "friends_delete",
    "friends_enable",
    "friends_follow",
    "friends_map",
    "friends_refresh",
    "guidance_enabled",
    "guide",
    "guide_close",
    "haptics_enabled",
    "high_contrast",
    "hint",
    "hint_close",
    "home",
    "larger_text",
    "leave",
    "lives",
    "mode",
    "music_enabled",
    "next",
    "next_move",
    "next_page",
    "pause",
    "pause_settings",
    "play_level",
    "preview_again",
    "preview_back",
    "preview_close",
    "previous",
    "privacy",
    "privacy_policy",
    "reduced_motion",
    "report",
    "restart_room",
    "result_glomby",
    "resume",
    "retry",
    "reward_life",
    "rooms",
    "settings",
    "settings_back",
    "shape_cancel",
    "shift",
    "sound_enabled",
    "tutorial_replay",
    "tutorial_skip",
    "undo",
    "undo_death",
    "watch_route",
    "room_",
    "reward_",
    "skin_",
    "shape_",
};

}  // namespace

// The view points at a string literal, so it stays valid for the whole run. The id must be below
// Count.
std::string_view button_id_text(ButtonId id) {
    return TEXTS[size_t(id)];
}

std::string ButtonName::text() const {
    // A single button has an empty suffix and keeps its plain text; Room with "12" gives
    // "room_12".
    std::string out(button_id_text(id));
    out += suffix;
    return out;
}

}  // namespace vellomar
