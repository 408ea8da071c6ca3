// The classic front-end: one root control that owns the classic game for the life of its scene.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/puzzle_logic.h"
#include "frontends/classic/classic_save_file.h"
#include "frontends/classic/draw_layers.h"
#include "frontends/classic/layout.h"
#include "frontends/classic/motion_phases.h"
#include "frontends/classic/move_requests.h"
#include "frontends/classic/progression.h"
#include "frontends/classic/world_palette.h"
#include "platform/control.h"
#include "platform/font.h"
#include "platform/signal.h"
#include "platform/user_files.h"

namespace vellomar {
class VellomarAdManager;
}

namespace vellomar::classic {

using platform::Color;

inline constexpr const char* SCREEN_HOME = "home";
inline constexpr const char* SCREEN_LEVELS = "levels";
inline constexpr const char* SCREEN_SETTINGS = "settings";
inline constexpr const char* SCREEN_STORE = "store";
inline constexpr const char* SCREEN_PLAY = "play";
inline constexpr const char* SCREEN_CHAPTER_COMPLETE = "chapter_complete";

inline constexpr double UI_MICRO_SECONDS = 0.14;
inline constexpr double UI_CONTROL_SECONDS = 0.24;
inline constexpr double UI_SCENE_SECONDS = 0.42;
inline constexpr double UI_REWARD_SECONDS = 0.9;
inline constexpr double UI_STAGGER_SECONDS = 0.05;
inline constexpr double BUTTON_REBOUND_SECONDS = UI_MICRO_SECONDS;
inline constexpr double UI_CELEBRATE_SECONDS = UI_REWARD_SECONDS;
inline constexpr double SCREEN_TRANSITION_SECONDS = UI_SCENE_SECONDS;
inline constexpr double MODAL_SECONDS = UI_SCENE_SECONDS;
inline constexpr double TOGGLE_SECONDS = UI_CONTROL_SECONDS;
inline constexpr double CHAPTER_REVEAL_SECONDS = UI_CELEBRATE_SECONDS + UI_CONTROL_SECONDS;
inline constexpr double GUIDE_NOTICE_SECONDS = 2.8;
inline constexpr int HINT_UNBOUGHT = -1;

inline constexpr const char* UI_FONT = "assets/fonts/BarlowCondensed-SemiBold";
inline constexpr const char* BODY_FONT = "assets/fonts/BarlowCondensed-Regular";
inline constexpr const char* SAVE_FILE_NAME = "vellomar.cfg";

inline constexpr double IDLE_BREATH_SECONDS = 1.8;
inline constexpr double IDLE_LOOK_EXIT_SECONDS = 2.6;
inline constexpr double IMPACT_SHAKE_MAX = 4.0;

// One section as the world painters draw it: the shown one, or either of a paired shift's two.
struct PaintedSection {
    IntVec size;
    std::span<const IntRect> walls;
    std::span<const SpikeRecord> spikes;
    const std::vector<GateRecord>* gates = nullptr;
    const std::vector<uint8_t>* mask = nullptr;
    platform::Vector2 origin;
    int index = 0;
    // The section being left in a paired shift.
    bool outgoing = false;
};

class VellomarGame : public platform::Control {
  public:
    // The folder of the save file, through the given file operations (tests hand in a
    // temporary folder, or a faulty file system).
    explicit VellomarGame(platform::UserFiles files);
    // user_root: the folder of the save file on disk; empty means the platform's user data
    // folder.
    explicit VellomarGame(std::filesystem::path user_root = {});
    ~VellomarGame() override;

    // Emitted with "sound:" or "haptic:" and the effect's kind whenever a setting allows it.
    platform::Signal<const std::string&> feedback_requested;

    // When set, every level start loads this definition (numbered as the level started) in
    // place of the classic table's entry, so tests can play small rooms of their own.
    std::optional<LevelDefinition> level_definition_override;

    // ---- Engine callbacks.
    void ready() override;
    void process(double delta) override;
    void notification(platform::Notification what) override;
    void input(platform::InputEvent& event) override;
    void unhandled_input(platform::InputEvent& event) override;
    void draw_control(platform::Canvas& canvas) override;

    // ---- Easing (clamped to 0..1 first).
    static double _ease_out_cubic(double value);
    static double _ease_back_out(double value);
    static double _ease_sine(double value);

    // ---- Lifecycle helpers and entry points that later work fills in.
    void _load_progress();
    void _save_progress();
    void _reset_room_progress();
    void _capture_active_attempt();
    void _clear_active_attempt();
    void _reset_attempt_helpers();
    void _restore_attempt_helpers();
    bool _active_attempt_is_valid();
    bool _restore_active_attempt();
    bool _shape_shift_used_here() const;
    int _hint_state_here() const;
    void _show_modal(const std::string& kind);
    void _close_modal();
    void _begin_screen_transition(const std::string& target_screen, int target_level = -1,
                                  const std::string& target_modal = "");
    bool _screen_transition_active() const { return screen_transition_stage != 0; }
    void _play_effect(const std::string& kind);
    void _stop_effect(const std::string& kind);
    void _haptic(const std::string& kind, int duration_ms, double amplitude);
    void _on_privacy_options_availability_changed(bool required);
    void _on_action(const std::string& action);
    void _rebuild_ui();
    void _refresh_play_copy();
    void _refresh_accessibility_summary();
    void _start_room_guidance() {}
    void _clear_play_notice() {}
    void _handle_guidance_move(const SwipeResult&) {}
    void _interrupt_hint_preview() {}
    void _resume_interrupted_hint_preview() {}
    void _setup_audio() {}
    void _shutdown_audio() {}
    void _setup_attract() {}
    void _advance_button_animations(double) {}
    void _advance_button_action(double delta);
    void _advance_screen_transition(double) {}
    void _advance_button_idle_pulse() {}
    void _advance_setting_toggle(double) {}
    void _advance_modal(double delta);
    void _advance_chapter_reveal(double) {}
    void _advance_attract(double) {}
    void _advance_hint_reset(double) {}
    void _advance_guidance_notice(double) {}
    void _advance_star_balance(double) {}
    void _begin_star_balance_roll(int) {}

    // ---- Layout and layers.
    void _layout_ui();
    void _layout_play_hud();
    Rect2 _display_safe_rect(const Rect2& viewport_rect) const;
    static Rect2 _physical_safe_to_viewport(const Rect2& physical_safe,
                                            const Rect2& physical_window,
                                            const platform::Transform2D& viewport_to_window,
                                            const Rect2& viewport_rect) {
        return physical_safe_to_viewport(physical_safe, physical_window, viewport_to_window,
                                         viewport_rect);
    }
    Rect2 _design_rect_to_screen(const Rect2& rect) const;
    void _apply_screen_transform();
    void _apply_world_layer_offset();
    void _setup_render_layers();
    platform::DrawLayer* _make_draw_layer(const std::string& name, int layer_z,
                                          platform::DrawLayer::Painter painter,
                                          platform::Material material = {});
    void _queue_all_redraw();
    void _queue_dynamic_redraw();
    void _advance_menu_parallax(double delta);
    void _rebuild_wall_mask();
    platform::DrawLayer* layer(WorldLayer which) const { return render_layers[size_t(which)]; }

    // ---- Progression.
    void _configure_level_catalog(const std::vector<LevelMetadataRow>& metadata);
    const LevelMetadataRow& _metadata(int level_index) const;
    int _level_par(int level_index) const;
    int _chapter_for_level(int level_index) const;
    int _normal_star_rating_for_moves(int level_index, int move_count) const;
    int _normal_star_rating(int level_index) const;
    int _normal_stars_earned() const;
    int _hard_stars_earned() const;
    std::string _room_display_name(int level_index) const;
    std::string _room_hint(int level_index) const;
    std::string _chapter_accessibility_name(int chapter, int state);
    int _chapter_page_start() const;
    int _chapter_page_end() const;
    void _refresh_visible_levels();
    bool _is_level_unlocked(int level_index, bool use_hard_mode) const;
    bool _is_chapter_unlocked(int chapter, bool use_hard_mode) const;
    int _chapter_state(int chapter, bool use_hard_mode);
    void _select_chapter(int chapter);
    int _first_unfinished_level(bool use_hard_mode) const;
    bool _has_play_history() const;
    int _next_level(int level_index, bool use_hard_mode) const;
    void _commit_completed_move();
    int _record_clear(int level_index, int move_count, bool use_hard_mode);
    void _refresh_progress_cache();
    static std::string _chapter_stats_key(int chapter, bool use_hard_mode);
    ChapterStats _calculate_chapter_stats(int chapter, bool use_hard_mode) const;
    ChapterStats _calculate_campaign_stats(bool use_hard_mode) const;
    ChapterStats _chapter_stats(bool use_hard_mode, int chapter = -1);
    bool _chapter_is_complete(int chapter, bool use_hard_mode) const;
    bool _campaign_is_complete(bool use_hard_mode) const;
    bool _campaign_is_mastered(bool use_hard_mode) const;
    bool _all_levels_open_for_debug() const;

    // ---- Level start, input and move requests.
    void _start_fresh_level(int index, bool transition_to_play);
    void _start_level(int index);
    void _submit_or_queue_move(IntVec direction);
    SwipeResult _request_move(IntVec direction);
    IntVec _swipe_direction(platform::Vector2 screen_delta) const {
        return swipe_direction_for(screen_delta, layout_scale);
    }
    static IntVec _key_direction(platform::Key key) { return key_direction_for(key); }
    void _cancel_gesture();
    std::vector<MotionLeg> _build_motion_legs(const SwipeResult& result, IntVec direction);
    platform::Vector2 _completion_staging_anchor(platform::Vector2 final_anchor, int staged_form,
                                                 IntVec direction) const;
    bool _swipe_refused_now() const;

    // ---- Motion phases.
    void _begin_phase(MotionPhase phase, double duration);
    double _motion_progress() const;
    void _sample_motion(double p);
    void _finish_motion_phase();
    void _begin_travel();
    double _travel_duration(int distance_u) const;
    void _begin_screen_shift();
    bool _stage_section_pair();
    void _clear_section_pair();
    void _sample_screen_shift(double p);
    void _complete_section_pair();
    void _advance_to_next_leg();
    void _begin_impact();
    void _sample_impact(double p);
    void _begin_death();
    void _begin_complete();
    void _complete_level();
    void _finish_move();
    void _cancel_motion();
    void _sync_visual_to_puzzle();
    platform::Vector2 _anticipation_scale(double p) const;
    static platform::Vector2 _axis_anticipation_scale(double p, IntVec direction);
    Color _impact_surface_color(IntVec direction) const;
    double _units_to_design() const { return board_cell_size / double(UNITS_PER_CELL); }

    // ---- World painting: scenery, floor, shadows and board.
    Rect2 _u_rect_to_design_at(const IntRect& units, platform::Vector2 origin) const;
    Rect2 _viewport_background_bounds() const;
    Rect2 _room_rect_at(IntVec section_size, platform::Vector2 origin) const;
    // Fills `out` with the sections to paint (one, or a paired shift's two) and counts them.
    int _painted_sections(std::array<PaintedSection, 2>& out) const;
    void _paint_dungeon_surroundings(platform::Canvas& canvas);
    void _paint_background_layer(platform::Canvas& canvas);
    void _paint_floor_layer(platform::Canvas& canvas);
    void _paint_shadow_layer(platform::Canvas& canvas);
    void _paint_contact_shadow_layer(platform::Canvas& canvas);
    void _paint_board_layer(platform::Canvas& canvas);
    void _paint_section_floor(platform::Canvas& canvas, IntVec section_size,
                              platform::Vector2 origin, int section_index);
    void _paint_section_shadows(platform::Canvas& canvas, IntVec section_size,
                                std::span<const IntRect> walls, std::span<const SpikeRecord> spikes,
                                platform::Vector2 origin);
    void _paint_section_board(platform::Canvas& canvas, IntVec section_size,
                              std::span<const IntRect> walls, const std::vector<uint8_t>& mask,
                              platform::Vector2 origin, int section_index);
    platform::Vector2 _dungeon_torch_position(int side) const;
    void _paint_dungeon_torch(platform::Canvas& canvas, platform::Vector2 center);
    void _paint_torch_light(platform::Canvas& canvas, platform::Vector2 center, int side);
    void _paint_board_frame_at(platform::Canvas& canvas, const Rect2& room_rect);
    void _paint_wall_cell_at(platform::Canvas& canvas, const IntRect& wall,
                             platform::Vector2 origin, const std::vector<uint8_t>& mask,
                             IntVec section_size, int section_index);
    void _paint_static_glomby_shadow(platform::Canvas& canvas, const Rect2& body);
    void _paint_glomby_contact_shadow(platform::Canvas& canvas);
    void _draw_foreground_vignette(platform::Canvas& canvas);

    // ---- World painting: gates, spikes, hero and effects.
    void _paint_entity_layer(platform::Canvas& canvas);
    void _paint_fx_layer(platform::Canvas& canvas);
    void _paint_section_entities(platform::Canvas& canvas, IntVec section_size,
                                 std::span<const SpikeRecord> spikes,
                                 const std::vector<GateRecord>& gates, platform::Vector2 origin,
                                 bool outgoing_pair);
    void _paint_section_portals(platform::Canvas& canvas, IntVec section_size,
                                const std::vector<GateRecord>& gates, platform::Vector2 origin,
                                bool outgoing_pair);
    void _paint_section_portal_glow(platform::Canvas& canvas, IntVec section_size,
                                    const std::vector<GateRecord>& gates, platform::Vector2 origin,
                                    double alpha_multiplier);
    void _paint_section_air_motes(platform::Canvas& canvas, IntVec section_size,
                                  platform::Vector2 origin, int section_index);
    void _paint_doorway(platform::Canvas& canvas, const Rect2& corridor, IntVec direction,
                        double shut);
    void _paint_portal_aperture(platform::Canvas& canvas, const Rect2& corridor, IntVec direction,
                                double alpha, double pulse);
    void _paint_spike(platform::Canvas& canvas, const Rect2& rect, char symbol, double alpha);
    void _paint_glomby(platform::Canvas& canvas);
    void _paint_real_glomby(platform::Canvas& canvas);
    void _paint_slime_body(platform::Canvas& canvas, const Rect2& rect, double alpha,
                           double completion_mix, bool allow_motion = true);
    void _paint_simple_eyes(platform::Canvas& canvas, const Rect2& rect, double alpha,
                            IntVec look_direction, bool happy, double blink,
                            bool allow_motion = true);
    void _paint_portal_spill(platform::Canvas& canvas, const Rect2& corridor, IntVec direction,
                             double intensity);
    void _paint_lit_dust(platform::Canvas& canvas);
    Rect2 _glomby_design_rect() const;
    Rect2 _glomby_design_rect_at(platform::Vector2 anchor_u, platform::Vector2 size_u,
                                 platform::Vector2 origin) const;
    Rect2 _real_glomby_design_rect() const;
    bool _should_draw_glomby() const;
    bool _hero_at_rest() const;
    platform::Vector2 _idle_breath_scale() const;
    double _blink_amount() const;
    IntVec _eye_look_direction() const;
    double _reshape_eye_scale() const;
    bool _is_happy() const;
    platform::Vector2 _win_hop_offset() const;
    platform::Vector2 _impact_shake_offset() const;
    double _completion_accent_mix() const;
    double _door_shut_amount() const;
    Rect2 _gate_corridor_rect_at(IntVec direction, IntVec span, platform::Vector2 origin,
                                 IntVec section_size) const;
    Rect2 _gate_corridor_rect(IntVec direction, IntVec span) const;
    Rect2 _exit_corridor_rect() const;

    // ---- Placeholder view (root text, buttons).
    platform::Button* _add_button(const std::string& key, const std::string& caption,
                                  const std::string& action, const Rect2& design_rect);

    // =============================================================================== state
    // Save file and services.
    platform::UserFiles user_files;
    std::string save_path = SAVE_FILE_NAME;
    bool save_writes_allowed = true;
    // The file's typed fields and its writer (saving on or off, a migration copy still owed).
    ClassicSaveFile save_file;
    VellomarAdManager* ad_manager = nullptr;
    bool privacy_options_available = false;

    // Rules engines.
    std::unique_ptr<VellomarPuzzle> puzzle;

    // Catalogue, selection and progress.
    std::vector<LevelMetadataRow> level_metadata;
    int level_count = 0;
    int chapter_count = 0;
    std::map<int, std::vector<int>> chapter_levels;
    std::map<std::string, ChapterStats> chapter_stats_cache;
    std::vector<int> visible_level_indices;
    int selected_level = 0;
    int selected_chapter = 1;
    bool hard_mode = false;
    int newly_unlocked_chapter = 0;
    std::vector<bool> normal_cleared, hard_cleared;
    std::vector<int> normal_best_moves, hard_best_moves;
    int star_balance = 0;
    bool first_successful_move = false;
    bool pending_campaign_ending = false;
    bool pending_campaign_ending_hard = false;
    bool campaign_ending = false;
    bool completion_committed = false;
    int result_star_rating = 0;
    int result_star_delta = 0;
    int result_hard_star_reward = 0;
    std::string result_reward_text;
    bool modal_at_par = false;
    bool beat_previous_best = false;

    // Resume attempt and per-section aids.
    std::optional<PuzzleSnapshot> resume_snapshot;
    bool resume_hard_mode = false;
    std::vector<uint8_t> resume_shape_shift_used;
    std::vector<int> resume_hint_states;
    std::vector<uint8_t> shape_shift_used;
    std::vector<int> hint_states;
    int64_t hint_ad_earned_unix = 0;
    int64_t store_ad_earned_unix = 0;

    // Navigation and interface motion.
    std::string screen = SCREEN_HOME;
    std::string modal;
    std::string settings_return_screen = SCREEN_HOME;
    std::string settings_return_modal;
    int guide_review_page = -1;
    int screen_transition_stage = 0;
    double screen_transition_alpha = 1.0;
    platform::Vector2 screen_transition_offset;
    double modal_elapsed = MODAL_SECONDS;
    double setting_toggle_elapsed = TOGGLE_SECONDS;
    double chapter_reveal_elapsed = CHAPTER_REVEAL_SECONDS;
    std::string home_focus_key = "play";

    // Guidance (filled in by later work; the defaults mean "nothing showing").
    bool guidance_enabled = true;
    int guidance_seen_mask = 0;

    // Settings.
    bool sound_enabled = true;
    bool haptics_enabled = true;
    bool reduced_motion = false;
    bool high_contrast_enabled = false;
    bool larger_text_enabled = false;

    // Nodes, fonts and layout.
    platform::Control* design_root = nullptr;
    platform::Control* render_root = nullptr;
    std::array<platform::DrawLayer*, WORLD_LAYER_COUNT> render_layers{};
    platform::FontRef ui_font, body_font;
    Rect2 safe_rect;
    double layout_scale = 1.0;
    platform::Vector2 design_origin;
    Rect2 play_design_bounds{0, 0, 1280, 720};
    Rect2 board_design_rect;
    double board_cell_size = 38.0;
    PlayHud play_hud;
    Rect2 safe_area_override;
    std::vector<uint8_t> wall_cell_mask;
    platform::Vector2 menu_parallax, menu_parallax_target;
    // Filled in place by the painters, so a frame's polygons allocate nothing.
    std::vector<platform::Vector2> spike_points = std::vector<platform::Vector2>(3);
    // How many layouts ran and how many were skipped for want of an area (tests, diagnostics).
    int layout_count = 0;
    int layouts_skipped = 0;
    // How many saves were asked for, written or not (tests, diagnostics).
    int save_requests = 0;

    // Buttons.
    std::map<std::string, platform::Button*> ui;
    std::vector<platform::Button*> ui_buttons;
    std::string pending_button_action;
    double pending_button_elapsed = 0.0;

    // Input and the move queue.
    int touch_id = -1;
    platform::Vector2 touch_start;
    bool mouse_swiping = false;
    platform::Vector2 mouse_start;
    IntVec queued_move_direction;

    // Motion and the hero's visual state.
    MotionPhase motion_phase = MotionPhase::IDLE;
    double motion_elapsed = 0.0;
    double motion_duration = 0.0;
    std::optional<SwipeResult> motion_result;
    bool motion_helper_shift = false;
    IntVec motion_direction;
    platform::Vector2 travel_from_anchor, travel_to_anchor;
    std::vector<MotionLeg> motion_legs;
    int motion_leg_index = 0;
    platform::Vector2 section_pan_offset;
    bool section_pan_swapped = false;
    bool section_pair_active = false;
    int section_pair_from = -1, section_pair_to = -1;
    IntVec section_pair_from_size, section_pair_to_size;
    std::vector<IntRect> section_pair_from_walls, section_pair_to_walls;
    std::vector<SpikeRecord> section_pair_from_spikes, section_pair_to_spikes;
    std::vector<GateRecord> section_pair_from_gates, section_pair_to_gates;
    std::vector<uint8_t> section_pair_from_mask, section_pair_to_mask;
    platform::Vector2 section_pair_origin, section_pair_from_anchor, section_pair_to_anchor;
    IntVec section_pair_gate_span;
    platform::Vector2 impact_from_size{1, 1}, impact_to_size{1, 1};
    platform::Vector2 impact_contact_anchor, impact_final_anchor;
    platform::Vector2 visual_anchor;
    platform::Vector2 visual_size_u{8, 8};
    double visual_alpha = 1.0;
    platform::Vector2 visual_scale{1, 1};
    double impact_flash = 0.0;
    std::string death_cause;
    double idle_elapsed = 0.0;
    IntVec last_swipe_direction;
    double dust_elapsed = -1.0;
    platform::Vector2 dust_anchor;
    IntVec dust_direction;
    Color dust_color = WorldPalette::WALL_EDGE;
    int hud_previous_moves = 0;
    double hud_move_elapsed = UI_CHANGE_SECONDS;
    bool hint_preview_active = false;
    // The form picked in the Shape Shift modal, which the hero previews in place.
    int shape_candidate_form = FORM_SQUARE;
    // The painters' point buffers, allocated once.
    WorldBuffers world_buffers;

    // Presentation clock.
    double presentation_time = 0.0;
    double menu_count_elapsed = UI_CONTROL_SECONDS;
    double store_clock_elapsed = 0.0;

    // Screen copy the placeholder view shows.
    std::string play_room_text, play_moves_text, play_par_text, play_modal_text;

  private:
    bool _started = false;
    // Bumped by every level start, so a continuation held by an interstitial can tell whether
    // another start happened while it waited.
    uint64_t _level_start_serial = 0;
};

}  // namespace vellomar::classic
