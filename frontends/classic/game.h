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
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/puzzle_logic.h"
#include "frontends/classic/attract_demo.h"
#include "frontends/classic/chapter_screen.h"
#include "frontends/classic/classic_save.h"
#include "frontends/classic/classic_save_file.h"
#include "frontends/classic/draw_layers.h"
#include "frontends/classic/easing.h"
#include "frontends/classic/guidance_cues.h"
#include "frontends/classic/home_screen.h"
#include "frontends/classic/layout.h"
#include "frontends/classic/levels_screen.h"
#include "frontends/classic/motion_phases.h"
#include "frontends/classic/mounted_button.h"
#include "frontends/classic/move_requests.h"
#include "frontends/classic/play_aids.h"
#include "frontends/classic/play_modals.h"
#include "frontends/classic/progression.h"
#include "frontends/classic/screen_controls.h"
#include "frontends/classic/screen_copy.h"
#include "frontends/classic/screen_flow.h"
#include "frontends/classic/settings_screen.h"
#include "frontends/classic/store_screen.h"
#include "frontends/classic/world_painter.h"
#include "frontends/classic/world_palette.h"
#include "frontends/common/fit_text.h"
#include "frontends/common/focus_navigation.h"
#include "frontends/common/grid_geometry.h"
#include "frontends/common/screen_stack.h"
#include "platform/audio.h"
#include "platform/control.h"
#include "platform/font.h"
#include "platform/signal.h"
#include "platform/user_files.h"

namespace vellomar {
class VellomarAdManager;
}

namespace vellomar::classic {

class EffectPlayer;
using platform::Color;

// What an action string asks for, read once where a control hands it in: its kind and, for the
// numbered families ("shape_select_N", "chapter_jump_N", "level_N"), the number.
enum class ActionKind {
    Unknown,
    ShowPendingEnding,
    Play,
    Levels,
    Settings,
    PauseSettings,
    SettingsBack,
    Store,
    Back,
    Home,
    ChapterComplete,
    LeaveRoom,
    ChapterPrev,
    ChapterNext,
    Normal,
    Hard,
    Start,
    Next,
    NextChapter,
    EnterUnlockedChapter,
    Restart,
    Replay,
    TryNormal,
    Pause,
    Resume,
    ClosePlayModal,
    ShapeShift,
    ShapeConfirm,
    ShapeCancel,
    Hint,
    HintStars,
    HintAd,
    StoreWatch,
    Sound,
    Haptics,
    Motion,
    Contrast,
    Text,
    GuidanceToggle,
    HowToPlay,
    GuidePrev,
    GuideNext,
    GuideDone,
    PrivacyPolicy,
    PrivacyChoices,
    ShapeSelect,
    ChapterJump,
    Level,
    Count
};

struct Action {
    ActionKind kind = ActionKind::Unknown;
    int number = -1;
};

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
inline constexpr int HINT_UNBOUGHT = -1;

inline constexpr const char* UI_FONT = "assets/fonts/BarlowCondensed-SemiBold";
inline constexpr const char* BODY_FONT = "assets/fonts/BarlowCondensed-Regular";
inline constexpr const char* SAVE_FILE_NAME = "vellomar.cfg";

// The player's settings (a plain record, read through the game's door).
struct PlayerSettings {
    bool sound = true;
    bool haptics = true;
    bool reduced_motion = false;
    bool high_contrast = false;
    bool larger_text = false;
};

// ---- The records the game's doors hand out.
// What a tool or a test sets before the game enters the tree: read as it starts and at every
// level start.
struct GameHooks {
    // Every level start loads this room (numbered as the level started) in place of the
    // table's entry; the attract demo likewise shows attract_room.
    std::optional<LevelDefinition> room, attract_room;
    // Sounds to the null device and vibrations to the system's record on a headless run.
    bool feedback_when_headless = false;
    // A safe area in viewport pixels in place of the display's (empty: the display's).
    Rect2 safe_area;
    // Shape Shift asks the engine afresh at every rebuild instead of keeping its answers.
    bool shape_answers_kept = true;
    // The levels the attract demo shows in turn, in place of its own list.
    std::optional<std::vector<int>> attract_levels;
};

// The mode, level and chapter the player has chosen.
struct GameSelection {
    bool hard_mode = false;
    int level = 0;
    int chapter = 1;
};

// What still plays out: a move, a pressed button's action, a modal opening, a transition.
struct GameActivity {
    bool move = false, button_action = false, modal_opening = false, transition = false;
    bool any() const { return move || button_action || modal_opening || transition; }
};

// Design units to viewport pixels, the design area the screens lay out in and the board's
// rect, both in design units.
struct LayoutView {
    double scale = 1.0;
    platform::Vector2 origin;
    Rect2 bounds;
    Rect2 board;
    // How many layouts were passed over for want of an area (diagnostics).
    int layouts_skipped = 0;
    // The safe area in viewport pixels, and the play screen's HUD plates in design units.
    Rect2 safe;
    PlayHud hud;
};

// What the screens show beyond the screen and modal: the settings guide's page (-1: closed),
// the visible level tiles, whether the privacy choices row is offered, where a running
// transition goes and its fade, and the play HUD's move readout (the count it rolls from and
// how long it has rolled) with whether any move has succeeded yet.
struct ScreenState {
    int guide_page = -1;
    std::vector<int> visible_levels;
    bool privacy_options = false;
    Screen transition_target = Screen::Home;
    double transition_alpha = 1.0;
    int hud_previous_moves = 0;
    double hud_move_elapsed = 0.0;
    bool first_successful_move = false;
};

// One plate or text of the root's own drawing: the rect it was given and the box it took, in
// viewport pixels.
struct DrawnItem {
    bool text = false;
    Rect2 rect;
    Rect2 box;
};

// The mixer the effects play into and the device it plays on, to record and read them.
struct SoundView {
    platform::AudioMixer* mixer = nullptr;
    platform::AudioOutput* output = nullptr;
};

// How the world painters show the hero this frame (design units): what a player sees of
// its pose, read where the pose is decided rather than picked out of the drawing.
struct HeroPose {
    bool drawn = false;
    Rect2 body;
    // The world's shake against the move and the flash of a reshape's ring (0..1); the
    // eyes: their swell, blink (0..1) and look.
    platform::Vector2 shake;
    double flash = 0.0;
    double eye_scale = 1.0;
    double blink = 0.0;
    IntVec look;
    bool happy = false;
    // The completion's gold (0..1), how far a closing doorway has shut (0..1) and how many
    // sections are painted (two while a paired shift slides).
    double accent = 0.0;
    double doors_shut = 0.0;
    int sections = 0;
    // The form shown (the Shape Shift modal's pick while it is open), and whether the hero
    // drawn is a route preview's ghost, the real body left where it stands.
    int form = 0;
    bool ghost = false;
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
    platform::Signal<const std::string&>& feedback_requested() { return feedback_requested_; }

    // ---- Doors: the few views and hooks a tool or a test reaches the game by, beside input.
    void set_hooks(GameHooks hooks);
    // The player's progress (clears, bests, stars) and the save with its kept attempt.
    const ClassicProgress& progress() const { return progress_; }
    const ClassicSave& save() const { return save_; }
    GameSelection selection() const;
    Screen current_screen() const;
    Modal current_modal() const;
    // The rules engine of the room being played (read only).
    const VellomarPuzzle& rules() const;
    // Opens a screen (a level start when level >= 0) and a play modal as the game's own actions
    // do: through the screen transition, or at once for a modal over the screen already up.
    void open(Screen target, int level = -1, Modal target_modal = Modal::None);
    // Runs an action string as a control hands it in (a malformed or refused one does nothing).
    void perform(std::string_view action);
    GameActivity activity() const;
    bool busy() const { return activity().any(); }
    // The control a screen shows under this key, or null; and every key shown, in build order.
    const MountedButton* control(std::string_view key) const;
    // The marks its screen gave that control (none for a key not shown).
    const ControlMarks& control_marks(std::string_view key) const;
    std::vector<std::string> control_ids() const;
    LayoutView layout_view() const;
    ScreenState screen_state() const;
    // While set, every frame of the root's own drawing lists each plate and text it drew
    // (cleared at each frame).
    void record_drawing(std::vector<DrawnItem>* items);
    // The player's settings as saved.
    PlayerSettings settings() const;
    // The mixer the effects play into and the device it plays on, to record and read them.
    SoundView sound() const;
    // The words every screen and play modal shows now.
    const ScreenCopy& copy() const { return copy_; }
    // How the level being played ended: the win panel's stars and reward, or the death's cause.
    const LevelResult& result() const { return result_; }
    // The move the hero is playing out: its phase, result and legs.
    const HeroMotion& motion() const { return motion_; }
    // How the world painters show the hero this frame.
    HeroPose hero_pose() const;
    // The home screen's demo.
    const AttractDemo& attract() const { return attract_; }
    // The world's painter: its layers, the board's rect and cells, the landing dust.
    const WorldPainter& painter() const { return painter_; }
    // The cues: which is active, its copy and mark, and which the player has seen.
    const GuidanceCues& guidance() const { return cues_; }
    // The aids' uses, video times, Shape Shift's answers and choice, and the route preview.
    const PlayAids& aids() const { return aids_; }

  private:
    platform::Signal<const std::string&> feedback_requested_;
    // ---- Level start.
    void _reset_attempt_helpers();
    void _start_level(int index);
    void _begin_screen_shift();
    // Rules engines.
    std::unique_ptr<VellomarPuzzle> puzzle;
    double hud_move_elapsed = UI_CHANGE_SECONDS;
    // ---- Shape Shift, Route Hint and store: what these controls read, and the entry points
    // their actions reach.
    void _open_shape_shift();
    void _select_shape_option(int option_index);
    void _cancel_shape_shift();
    double modal_elapsed = MODAL_SECONDS;
    double reward_reveal_elapsed = REWARD_REVEAL_SECONDS;
    void _on_action(const std::string& action);
    bool larger_text_enabled = false;
    // The easing curves (each clamps to 0..1 first).
    static double _ease_out_cubic(double value);
    static double _ease_back_out(double value);
    static double _ease_sine(double value);
    void _capture_active_attempt();
    bool _restore_active_attempt();
    void _play_effect(const std::string& kind);
    static Rect2 _physical_safe_to_viewport(const Rect2& physical_safe,
                                            const Rect2& physical_window,
                                            const platform::Transform2D& viewport_to_window,
                                            const Rect2& viewport_rect) {
        return physical_safe_to_viewport(physical_safe, physical_window, viewport_to_window,
                                         viewport_rect);
    }
    platform::DrawLayer* layer(WorldLayer which) const { return painter_.layer(which); }
    platform::Vector2 _screen_draw_origin() const;
    void _set_screen_base(platform::Canvas& canvas) const;
    void _set_screen_part(platform::Canvas& canvas, int order, platform::Vector2 extra = {}) const;
    void _set_star_points(platform::Vector2 center, double radius);
    void _draw_ui_glow(platform::Canvas& canvas, const MountedButton* button, Color color);
    // One line centred vertically in the rect (its height only centres; nothing clips), in the
    // UI face unless another is given. Sizes and colours pass the larger-text and high-contrast
    // rules.
    void _draw_text_center(platform::Canvas& canvas, std::string_view text, const Rect2& rect,
                           double font_size, Color color, const platform::FontRef& font = nullptr);
    void _draw_text_left(platform::Canvas& canvas, std::string_view text, const Rect2& rect,
                         double font_size, Color color, const platform::FontRef& font = nullptr);
    // Wrapped to the rect's width from its top, in the body face unless another is given;
    // returns the height the lines take.
    double _draw_text_multiline(platform::Canvas& canvas, std::string_view text, const Rect2& rect,
                                double font_size, Color color,
                                const platform::FontRef& font = nullptr,
                                platform::HAlign align = platform::HAlign::CENTER);
    platform::Vector2 _home_glomby_center() const;
    double _home_glomby_press_amount() const;
    double _home_glomby_blink_amount() const;
    platform::Vector2 _home_glomby_look_direction() const;
    // Polygon buffers of the root's drawers, sized once.
    std::vector<platform::Vector2> star_points = std::vector<platform::Vector2>(10);
    // ---- Sound and haptics.
    static platform::AudioStream _make_sound(const std::string& kind);
    void _stop_effects();
    bool privacy_options_available = false;
    // Catalogue, selection and progress.
    bool hard_mode = false;
    bool first_successful_move = false;
    bool reduced_motion = false;
    bool high_contrast_enabled = false;
    // Nodes, fonts and layout.
    platform::Control* design_root = nullptr;
    platform::FontRef ui_font, body_font;
    Rect2 safe_rect;
    double layout_scale = 1.0;
    platform::Vector2 design_origin;
    Rect2 play_design_bounds{0, 0, 1280, 720};
    PlayHud play_hud;
    // Buttons.
    std::string pending_button_action;
    // Motion and the hero's visual state.
    int hud_previous_moves = 0;
    // Presentation clock.
    double presentation_time = 0.0;
    double _text_size(double base_size) const;
    Color _text_color(Color color) const;
    void _show_play_notice(const std::string& title, const std::string& text);
    int _rung_display_form() const;
    // ---- State of the controls, dispatch and copy.
    ControlTable ui;
    // The home control the hero looks at and leans to.
    ControlId home_focus{ControlKind::Play};
    void _draw_vertical_rung_indicator(platform::Canvas& canvas, const Rect2& rect);
    // The drawn size factor of a form's pip on the ladder, and how lit it is (0..1).
    double _rung_pip_scale(int form) const;
    double _rung_pip_intensity(int form) const;
    // The play modal's panel as drawn: all but the win's reach higher, for their copy.
    Rect2 _play_modal_panel_rect() const;

    // When set, every level start loads this definition (numbered as the level started) in
    // place of the classic table's entry, so tests can play small rooms of their own.
    std::optional<LevelDefinition> level_definition_override;
    // Services.
    VellomarAdManager* ad_manager = nullptr;
    // Per-section aids of the running attempt.
    // Settings.
    bool sound_enabled = true;
    // How many layouts were skipped for want of an area (diagnostics).
    int layouts_skipped = 0;
    std::vector<MountedButton*> ui_buttons;
    std::shared_ptr<platform::AudioMixer> audio_mixer;

    void _select_chapter(int chapter);
    // ---- Motion phases.
    void _begin_phase(MotionPhase phase, double duration);
    // ---- Move requests: a finger, a drag or a key to a move, started now or queued on the
    // motion. The finger or mouse button being tracked, and where its drag began.
    void _start_fresh_level(int index, bool transition_to_play);
    void _submit_or_queue_move(IntVec direction);
    SwipeResult _request_move(IntVec direction);
    double _motion_progress() const;
    int touch_id = -1;
    bool mouse_swiping = false;
    platform::Vector2 touch_start;
    platform::Vector2 mouse_start;
    // What one frame of the root drew, for tests: each plate and each text with the rect it
    // was given and the box it took, in viewport pixels. Recorded only while set.
    std::vector<DrawnItem>* draw_record = nullptr;
    void _shutdown_audio();
    int selected_level = 0;
    int selected_chapter = 1;
    // The one way the controls ask the engine whether a form can be taken now.
    ShapeShiftQuery _shape_query(int form) const;
    void _begin_star_balance_roll(int previous_balance);
    // How far star i (0..2) of the win panel has grown, with overshoot; 1 once settled.
    double _reward_star_reveal(int star) const;
    // How far the Hard seal has grown.
    double _reward_seal_reveal() const;
    // ---- Engine callbacks: the scene tree calls them through the control.
    void ready() override;
    void process(double delta) override;
    void notification(platform::Notification what) override;
    void input(platform::InputEvent& event) override;
    void unhandled_input(platform::InputEvent& event) override;
    void draw_control(platform::Canvas& canvas) override;

    void _queue_all_redraw();
    void _sync_visual_to_puzzle();
    double _units_to_design() const { return painter_.units_to_design(); }
    // Fills `out` with the sections to paint (one, or a paired shift's two) and counts them.
    double idle_elapsed = 0.0;
    IntVec last_swipe_direction;
    // ---- Screen controls.
    void _rebuild_ui();
    bool _shape_shift_used_here() const;
    int _hint_state_here() const;
    void _refresh_store_copy();
    void _close_modal();
    bool _prepare_route_hint();
    void _mark_guidance_seen(int topic, bool clear_active = true);
    void _clear_active_attempt();
    void _stop_effect(const std::string& kind);
    void _haptic(const std::string& kind, int duration_ms, double amplitude);
    // Writes the save file; true when the file was written.
    bool _save_progress();

    // ---- Layout and layers.
    void _layout_ui();
    void _refresh_visible_levels();

    struct FittedText {
        std::string source;
        frontend::FittedLine fit;
    };

    int newly_unlocked_chapter = 0;
    bool pending_campaign_ending = false;
    bool pending_campaign_ending_hard = false;

    // Guidance: the player's switch and the cues already seen (both saved).

    bool haptics_enabled = true;

    void _apply_selected_shape_shift();
    void _open_route_hint();
    void _purchase_route_hint_with_stars();
    void _begin_hint_reward();
    void _begin_store_reward();

    // ---- Action dispatch and transitions.
    using ActionHandler = void (*)(VellomarGame&);
    struct ActionEntry {
        ActionKind kind;
        std::string_view word;
        ActionHandler handler;
    };
    // Back to the levels screen at the level now played.
    void _to_levels_of_current();
    // Flips a saved setting, writes the save and starts the toggle's motion.
    void _flip_setting(ControlKind which, bool& field);
    void _restart_count_ups();
    void _begin_screen_transition(Screen target_screen, int target_level = -1,
                                  Modal target_modal = Modal::None);
    void _show_modal(Modal kind);
    void _begin_setting_toggle(ControlKind which, bool old_value);
    void _settle_optional_motion();
    // The deployment's privacy-policy link (vellomar_deployment.cfg beside the executable).
    std::string _privacy_policy_url() const;

    bool level_intro_pending = false;
    bool privacy_error_pending = false;

    // ---- Shape Shift's cached answers, the Route Hint preview and the rewarded videos.
    // Shape Shift's answers for the five forms, kept for one engine state and dropped when any
    // of level, mode, section, anchor, form, switch mask, dead or complete changes: a search
    // per form at most, however often the modal rebuilds.
    void _start_room_guidance();

  private:
    void _apply_world_layer_offset();
    void _cancel_motion();
    void _on_privacy_options_availability_changed(bool required);
    double _modal_part_progress(int order) const;
    double _setting_toggle_progress(ControlKind which) const;
    void _refresh_play_copy();
    int _menu_count_frame() const;
    std::map<uint64_t, ButtonAnimation> button_animations;
    double setting_toggle_elapsed = TOGGLE_SECONDS;
    std::unique_ptr<platform::AudioOutput> audio_output;

    // ---- Guidance cues and the play notice.
    std::string _play_instruction_text() const;
    // ---- Save file, the resumable attempt, and sound and haptic effects.
    void _load_progress();
    void _reset_room_progress();
    void _restore_attempt_helpers();
    void _layout_play_hud();
    Rect2 _display_safe_rect(const Rect2& viewport_rect) const;
    Rect2 _design_rect_to_screen(const Rect2& rect) const;
    void _apply_screen_transform();
    void _setup_render_layers();
    void _queue_dynamic_redraw();
    void _advance_menu_parallax(double delta);
    void _rebuild_wall_mask();

    // ---- Progression.
    void _configure_level_catalog(const std::vector<LevelMetadataRow>& metadata);
    bool _has_play_history() const;
    void _commit_completed_move();
    // Starts the built motion legs from the first: view section, travel anchors, the drawn body
    // at from_form, and anticipation (or travel at once under Less motion).
    void _begin_motion_legs(int from_form);
    IntVec _swipe_direction(platform::Vector2 screen_delta) const {
        return swipe_direction_for(screen_delta, layout_scale);
    }
    static IntVec _key_direction(platform::Key key) { return key_direction_for(key); }
    void _cancel_gesture();
    std::vector<MotionLeg> _build_motion_legs(const SwipeResult& result, IntVec direction);
    platform::Vector2 _completion_staging_anchor(platform::Vector2 final_anchor, int staged_form,
                                                 IntVec direction) const;
    bool _swipe_refused_now() const;
    void _sample_motion(double p);
    void _finish_motion_phase();
    void _begin_travel();
    double _travel_duration(int distance_u) const;
    void _sample_screen_shift(double p);
    void _complete_section_pair();
    void _advance_to_next_leg();
    void _begin_impact();
    void _begin_death();
    void _begin_complete();
    void _complete_level();
    void _finish_move();
    Color _impact_surface_color(IntVec direction) const;

    // ---- Root drawing: screen frames, the menu screens, and the text, panel and shape helpers
    // every drawer of the root uses (menu_drawing.cpp).
    // A single line wider than its rect shrinks down to this share of its size, then ends in
    // an ellipsis.
    static constexpr double MIN_TEXT_FIT_SCALE = 0.8;
    static constexpr size_t TEXT_FIT_CACHE_LIMIT = 256;
    void _draw_star(platform::Canvas& canvas, platform::Vector2 center, double radius, Color color);
    void _draw_rounded_rect(platform::Canvas& canvas, const Rect2& rect, Color color,
                            double radius);
    void _draw_rounded_outline(platform::Canvas& canvas, const Rect2& rect, Color color,
                               double radius, double width);
    void _draw_panel(platform::Canvas& canvas, const Rect2& rect, Color fill, Color border);
    Rect2 _u_rect_to_design(const IntRect& units) const;
    void _draw_text_line(platform::Canvas& canvas, std::string_view text, const Rect2& rect,
                         double font_size, Color color, const platform::FontRef& font,
                         platform::HAlign align);
    // The play screen's part of the root drawing.
    void _draw_play_screen(platform::Canvas& canvas);
    // A stone plate the root draws text on.
    void _draw_plate(platform::Canvas& canvas, const Rect2& rect, Color fill, Color edge,
                     double depth);
    // A plate too small for bevels: a cut face inside a thin edge.
    void _draw_small_plate(platform::Canvas& canvas, const Rect2& rect, Color fill, Color edge,
                           double opacity);
    Rect2 _star_balance_rect() const;
    void _draw_star_balance(platform::Canvas& canvas);
    Color _marker_state_color(int state) const;
    void _draw_title_plate(platform::Canvas& canvas, const Rect2& rect, std::string_view title,
                           double title_size, std::string_view subtitle, Color subtitle_color,
                           bool wrap_subtitle);
    void _draw_home(platform::Canvas& canvas);
    void _draw_home_glomby(platform::Canvas& canvas);
    void _draw_menu_glomby(platform::Canvas& canvas, const Rect2& rect, platform::Vector2 look,
                           bool happy, double blink);
    Rect2 _chapter_progress_rect() const;
    void _draw_levels(platform::Canvas& canvas);
    void _draw_settings(platform::Canvas& canvas);
    void _draw_setting_row(platform::Canvas& canvas, std::string_view key, std::string_view label,
                           std::string_view detail, const Rect2& rect);
    void _draw_setting_icon(platform::Canvas& canvas, std::string_view kind,
                            platform::Vector2 center, Color color);
    void _draw_guide_review(platform::Canvas& canvas, double left_edge, double right_edge);
    void _draw_guide_review_card(platform::Canvas& canvas, const Rect2& rect,
                                 std::string_view kicker, std::string_view heading,
                                 std::string_view copy, Color accent);
    Rect2 _store_offer_rect() const;
    void _draw_store(platform::Canvas& canvas);
    platform::Vector2 _chapter_reward_center() const;
    void _draw_chapter_complete(platform::Canvas& canvas);
    void _draw_chapter_reward(platform::Canvas& canvas, platform::Vector2 center);
    void _log_drawn(const platform::Canvas& canvas, const Rect2& rect, const Rect2& box, bool text);
    // Where the levels screen's progress bar sits below the wrapped copy above it.
    double levels_bar_y = 380.0;
    std::vector<platform::Vector2> setting_icon_points = std::vector<platform::Vector2>(6);
    std::vector<platform::Vector2> arrow_head_points = std::vector<platform::Vector2>(3);
    // Fitted overflowing lines by a hash of face, text, size and width.
    std::unordered_map<uint64_t, FittedText> text_fit_cache;
    // The height a text takes wrapped to a width, measured once while it stays the same; lets
    // a plate fit the text drawn on it.
    double _wrapped_height(const platform::FontRef& font, std::string_view text, double size,
                           double width);
    std::unordered_map<uint64_t, std::pair<std::string, double>> wrapped_height_cache;
    void _setup_audio();
    EffectPlayer* _make_audio_player(const std::string& node_name, const std::string& sound_kind,
                                     double volume_db);
    EffectPlayer* _effect_player(const std::string& kind) const;
    void _release_audio_output();
    // Whether requested feedback really sounds and vibrates (not on a headless run, unless a
    // test asks for it).
    bool _feedback_plays() const;

    // ---- Attract demo: moved on while the home screen shows it (the world painter paints it).
    void _advance_attract(double delta);
    Rect2 safe_area_override;
    platform::Vector2 menu_parallax, menu_parallax_target;
    double pending_button_elapsed = 0.0;
    HeroMotion motion_;
    // The point buffers of the root's own drawers, allocated once.
    WorldBuffers world_buffers;

    // =============================================== controls, dispatch and screen copy
    // These members belong to the mounted buttons, the screen controls, the action dispatcher
    // and the screen copy (mounted_button.cpp, screen_controls.cpp, action_dispatch.cpp,
    // screen_copy.cpp).

    // ---- Mounted buttons.
    MountedButton* _add_button(const std::string& key, const std::string& caption,
                               const Rect2& rect, const std::string& action, bool disabled = false,
                               bool selected = false);
    Vector2 _scene_part_offset(int order) const;
    Vector2 _level_grid_offset(const MountedButton* button) const;
    void _apply_scene_control_pose();
    void _set_button_animation(MountedButton* button, ButtonAnimation record);
    void _erase_button_animation(uint64_t id);
    void _clear_button_animations();
    void _button_down(MountedButton* button);
    void _button_up(MountedButton* button);
    void _on_button_pressed(const std::string& action);
    void _advance_button_animations(double delta);
    void _advance_button_action(double delta);
    void _advance_button_idle_pulse();
    void _set_button_depression(MountedButton* button, double value);
    void _paint_mounted_button(platform::Canvas& canvas, MountedButton* button);
    void _paint_play_icon(platform::Canvas& canvas, MountedButton* button, const Rect2& face);
    void _mount_still_hero(platform::Canvas& canvas, const Rect2& rect, double opacity);
    void _build_levels_controls();
    // Makes the buttons a screen asks for, in its order.
    void _mount_controls(const ControlPlans& plans);
    void _mount_button(const ControlPlan& plan);
    void _build_play_controls();
    void _build_chapter_complete_controls();
    void _build_play_modal();
    MountedButton* _add_setting_toggle(ControlKind which, const std::string& label,
                                       const Rect2& rect, const std::string& action);
    void _configure_icon_button(MountedButton* button, const std::string& name,
                                const std::string& description);
    // Gives a room's tile its gold and its badge.
    void _dress_level_tile(MountedButton* button, const LevelTile& tile, bool selected);
    Rect2 _modal_row(int row, int column = 0, int columns = 1) const;
    Rect2 _shape_option_rect(int option_index) const;
    // The focus a key press falls back to: selected or primary, else the first enabled.
    MountedButton* _default_button() const;
    // The controls now built under their keys, in build order.
    std::vector<frontend::FocusEntry> _focus_entries() const;
    // The key Escape presses on this screen or modal, or empty.
    std::string _escape_key() const;
    // Runs a button's whole press (down, up, pressed) as a key does; false when it cannot.
    bool _press_button_key(const std::string& key);
    bool _handle_navigation_key(platform::InputEvent& event);
    int64_t _reward_seconds_remaining(std::string_view purpose) const;
    // Every named action with its handler; the three prefixes are read before it.
    static const std::vector<ActionEntry>& _action_table();
    static constexpr std::string_view ACTION_PREFIXES[3] = {"shape_select_", "chapter_jump_",
                                                            "level_"};
    static Action _parse_action(std::string_view text);
    void _run_action(Action action);
    void _advance_screen_transition(double delta);
    void _apply_screen_transition_pose();
    void _commit_screen_transition();
    void _advance_modal(double delta);
    double _modal_progress() const;
    double _modal_fade() const;
    double _modal_part_fade(int order) const;
    Rect2 _modal_panel_rect() const;
    void _apply_modal_control_pose();
    void _begin_chapter_reveal();
    void _advance_chapter_reveal(double delta);
    void _apply_chapter_control_pose();
    void _set_home_focus(const std::string& key);
    bool _setting_value(ControlKind which) const;
    void _advance_setting_toggle(double delta);

    // ---- Screen copy.
    void _refresh_screen_copy();
    // What the home screen is built from now.
    HomeInput _home_input() const;
    void _refresh_levels_copy();
    void _prepare_chapter_copy();
    void _advance_star_balance(double delta);
    void _refresh_accessibility_summary();
    // The hint offer, death and win modals as the room now stands.
    ShapeModal _shape_modal() const;
    HintModal _hint_modal() const;
    DeadModal _dead_modal() const;
    WinModal _win_modal() const;
    LevelsInput _levels_input() const;
    std::vector<uint64_t> button_animation_ids;
    // The setting whose toggle last moved.
    std::optional<ControlKind> setting_toggle_kind;
    bool setting_toggle_from = false;
    double menu_count_elapsed = UI_CONTROL_SECONDS;
    // Keyboard focus: shown only once keys are in use, so pointer players never see a ring.
    bool keyboard_navigation = false;
    // The keys of the last build in order, where a lost focus goes on from.
    std::vector<std::string> focus_build_order;
    double star_balance_elapsed = UI_CONTROL_SECONDS;

    // Sound and haptics. The mixer is shared with the players (child nodes, destroyed after
    // these members); the output mixes it and is pumped by the tree it was registered with.
    // A headless run plays nothing unless play_feedback_when_headless is set before start-up;
    // then sounds go to the null device and vibrations to the system's record, so tests can
    // follow the playing path.
    bool play_feedback_when_headless = false;
    platform::SceneTree* audio_tree = nullptr;
    std::array<EffectPlayer*, 7> effect_players{};
    void _begin_hint_preview();
    void _begin_hint_step();
    void _finish_hint_step();
    void _start_hint_reset();
    void _advance_hint_reset(double delta);
    void _interrupt_hint_preview();
    void _resume_interrupted_hint_preview();
    void _reset_hint_camera();
    void _end_hint_preview();
    void _start_hint_pass();
    void _on_reward_earned(const std::string& purpose);
    void _on_reward_closed(const std::string& purpose, bool earned);
    // Once a second while the hint offer is open: its video button follows the cooldown.
    void _advance_hint_offer(double delta);

    void _start_menu_guidance();
    void _refresh_guidance_target();
    // The pending cue, when a move has played out.
    void _take_pending_guidance();
    // At the end of a winning move, before the win modal opens.
    void _guidance_at_level_end();
    void _complete_guidance_for_action(const std::string& action);
    void _advance_guidance_notice(double delta);

    // ---- Play screen drawing: the HUD, the shape rack, the guidance focus and the modals.
    // The win panel's stars and Hard seal grow on a clock of their own, which runs on past the
    // modal's opening until the last star has settled.
    static constexpr double REWARD_REVEAL_SECONDS = 4 * UI_STAGGER_SECONDS + UI_CONTROL_SECONDS;
    void _draw_play_hud(platform::Canvas& canvas);
    void _draw_shape_selector(platform::Canvas& canvas);
    void _draw_guidance_focus(platform::Canvas& canvas);
    void _draw_hint_preview_overlay(platform::Canvas& canvas);
    void _draw_play_modal(platform::Canvas& canvas);
    void _draw_result_reward(platform::Canvas& canvas, const Rect2& panel_rect, double fade);
    void _draw_play_move_readout(platform::Canvas& canvas, const Rect2& rect);
    // Wrapped text that must stay inside its rect: it shrinks to four fifths of its size, then
    // drops the lines that do not fit, the last shown one ending in an ellipsis.
    void _draw_text_box(platform::Canvas& canvas, std::string_view text, const Rect2& rect,
                        double font_size, Color color, const platform::FontRef& font = nullptr,
                        platform::HAlign align = platform::HAlign::CENTER);
    ClassicProgress progress_;
    // The screen and modal up, the change between screens and where Back returns to.
    ScreenFlow flow_{SCREEN_TRANSITION_SECONDS, SCREEN_ROOT_TRAVEL};
    // The settings list and its How to Play pages.
    SettingsScreen settings_;
    // The Star Store's cooldown as last read and its refresh clock.
    StoreScreen store_;
    // The rooms screen's chapter shown and what its copy last counted.
    LevelsScreen levels_;
    // The chapter results or the ending: its summary, markers and reveal.
    ChapterScreen chapter_{CHAPTER_REVEAL_SECONDS};
    ScreenCopy copy_;
    LevelResult result_;
    GuidanceCues cues_;
    PlayAids aids_;
    ClassicSave save_;
    AttractDemo attract_;
    WorldPainter painter_;
    // What the painter is shown of the world now.
    WorldView _world_view() const;
    // The viewport in design units, which the backdrop and vignette cover.
    Rect2 _viewport_background_bounds() const;
    uint64_t _button_serial = 0;
    std::vector<platform::Vector2> _plate_points;
    std::vector<Color> _plate_colors;
    bool _started = false;
    // Bumped by every level start, so a continuation held by an interstitial can tell whether
    // another start happened while it waited.
    uint64_t _level_start_serial = 0;
};

}  // namespace vellomar::classic
