// The adventure front-end's root node: its members, records and every operation, whose
// definitions are split by concern over the adventure_*.cpp files of this folder.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/adventure_campaign.h"
#include "campaign/adventure_progress.h"
#include "engine/puzzle_logic.h"
#include "frontends/adventure/adventure_art.h"
#include "frontends/adventure/adventure_attempt.h"
#include "frontends/adventure/adventure_audio.h"
#include "frontends/adventure/adventure_body.h"
#include "frontends/adventure/adventure_button.h"
#include "frontends/adventure/adventure_button_id.h"
#include "frontends/adventure/adventure_captions.h"
#include "frontends/adventure/adventure_effects.h"
#include "frontends/adventure/adventure_friends_screen.h"
#include "frontends/adventure/adventure_hints.h"
#include "frontends/adventure/adventure_journal.h"
#include "frontends/adventure/adventure_layout.h"
#include "frontends/adventure/adventure_map.h"
#include "frontends/adventure/adventure_motion.h"
#include "frontends/adventure/adventure_reward_video.h"
#include "frontends/adventure/adventure_room_session.h"
#include "frontends/adventure/adventure_save.h"
#include "frontends/adventure/adventure_saving.h"
#include "frontends/adventure/adventure_screen_router.h"
#include "frontends/adventure/adventure_state.h"
#include "frontends/adventure/adventure_tutorial.h"
#include "frontends/common/focus_navigation.h"
#include "frontends/common/screen_stack.h"
#include "platform/control.h"
#include "platform/image.h"
#include "platform/node.h"
#include "platform/tween.h"
#include "platform/user_files.h"
#include "platform/variant.h"

namespace vellomar {

class VellomarAdManager;
class SagaMap;
class Friends;
class AdsEnvironment;

// A painted layer: a draw layer whose painter is one of the front-end's painter functions,
// re-recorded only when it is asked to redraw.
using PaintLayer = platform::DrawLayer;

// The hearts (lives) feature: off unless the build defines VELLOMAR_LIVES_ENABLED to 1 (the
// CMake option VELLOMAR_LIVES; the tests also build a copy of the front-end with it on).
#ifndef VELLOMAR_LIVES_ENABLED
#define VELLOMAR_LIVES_ENABLED 0
#endif
inline constexpr bool ADVENTURE_LIVES_ENABLED = VELLOMAR_LIVES_ENABLED != 0;
// The friends feature ships dormant: a game switches it on only with a friends maker.
inline constexpr bool ADVENTURE_FRIENDS_LIVE = false;
// The layout revision new runs are played under (a saved run may keep the earlier one).
inline constexpr int ADVENTURE_LAYOUT_REVISION = int(AdventureAttempt::LAYOUT_REVISION);

// The notices of a refused move.
inline constexpr const char* ADVENTURE_WALL_NOTICE = "A wall is in the way. Try another direction.";
inline constexpr const char* ADVENTURE_GATE_LOOP_NOTICE =
    "Glomby would loop through the gates forever. Try another direction.";

// The player's choices as the game applies them: the seven settings, the colour worn and the
// two effects that stars unlock.
struct PlayerSettings : AdventureSettings {
    std::string selected_skin = "default";
    bool trail_enabled = false;
    bool celebration_enabled = false;
};

// What a test, a tool or a benchmark may read of one control of the running game.
struct AdventureControlView {
    std::string id;
    // A button's caption (its label, else its glyph) or a label's text.
    std::string text;
    // What pressing it does; empty for a label.
    std::string action;
    // Where it is on the window, in viewport pixels.
    platform::Rect2 rect;
    bool disabled = false;
    bool focused = false;
    // What a screen reader says of it (a button's accessibility name).
    std::string spoken;
    // A button's second line (a colour's "Locked", a room's time), its stars (-1 for none),
    // and whether it shows as selected or completed.
    std::string detail;
    int rating = -1;
    bool selected = false;
    bool completed = false;
    // The colour its shape is painted in (a colour swatch, the hero on a button).
    platform::Color tint;
};

// Where the player is: the screen, the modal over it, the set and the room.
struct AdventurePlace {
    Screen screen = Screen::Home;
    Modal modal = Modal::None;
    bool classic = false;
    bool mastery = false;
    int room = 0;
    bool operator==(const AdventurePlace&) const = default;
};

// Set before the node enters the tree: quiet (no journal, sound, vibration, adverts, fades,
// tutorial or start-up save), a safe area in place of the display's (viewport pixels), whether
// the sound node is silent in place of the headless check, whether it keeps a record of what the
// game asked it to play (for a test or a tool to read), and an ad manager the caller has made a
// child of the game.
struct AdventureSetup {
    bool quiet = false;
    platform::Rect2 safe_area;
    std::optional<bool> silent;
    bool record_sounds = false;
    VellomarAdManager* ads = nullptr;
};

// The play picture as the tree holds it, back to front: the backdrop, the world (the board under
// the actors), the overlay, the controls and the lessons' layer, with the font and the textures
// the painters draw with. Views only; all null before start-up.
struct AdventurePicture {
    const platform::DrawLayer* background = nullptr;
    const platform::Node2D* world = nullptr;
    const platform::DrawLayer* board = nullptr;
    const platform::DrawLayer* actors = nullptr;
    const platform::DrawLayer* overlay = nullptr;
    const platform::Control* ui = nullptr;
    const platform::DrawLayer* tutorial_layer = nullptr;
    const platform::Font* body_font = nullptr;
    const platform::Texture* floor_texture = nullptr;
    const platform::Texture* body_texture = nullptr;
};

// The drawn parts of the play picture that no input puts where a picture test or a benchmark
// needs them (the hero drawn against a wall it cannot stand on, a frame crowded with every effect
// at once, a lesson pending at a chosen point of a route): the components themselves, to lay such
// a state over the room in play. Play never goes through here.
struct AdventureDrawnParts {
    HeroBody& body;
    Effects& effects;
    HintController& hints;
    Captions& captions;
    Tutorial& tutorial;
};

class AdventureGame : public platform::Control {
  public:
    // Makes the friends service when the game starts one (its credential store, transport and
    // settings).
    using FriendsMaker = FriendsScreen::Maker;

    // The save file goes into `files`; there is deliberately no default, so nothing can write
    // into the player's own folder by accident. A friends maker switches the friends feature on
    // for this game, as ADVENTURE_FRIENDS_LIVE does for every game, and builds the service;
    // without one the feature follows ADVENTURE_FRIENDS_LIVE and the service finds its own
    // keychain and settings.
    explicit AdventureGame(platform::UserFiles files, FriendsMaker friends = {});
    ~AdventureGame() override;

    // ---- Engines.

    // ---- Saved progress: the folder and its save file, the journal, the rooms whose first move
    // has been made; the stars and hearts; the lessons seen.
    const AdventureSaving& saving() const { return saving_; }
    const AdventureProgress& progression() const { return progression_; }
    const Tutorial& tutorial() const { return tutorial_; }

    // ---- Screens.
    // Where the player is (the screen and the modal over it live here), the controls of the current
    // build, focus over them, the fade and Back's history.
    const ScreenRouter& router() const { return router_; }
    // The selected room, the chapter page, the collection's tab and previewed colour.
    const MapBrowser& map_browser() const { return browser_; }

    // ---- Motion and drawn state.
    // The move being animated.
    const MotionPlayer& motion() const { return motion_; }
    // Glomby as drawn: where it stands, its face, its give and the crystal pulses.
    const HeroBody& body() const { return body_; }

    // ---- Effects: the play picture's particles, splashes, slime and trail.
    const Effects& effects() const { return effects_; }

    // ---- Hints and adverts: the free hint, hint videos, the route preview and Shape Shift.
    const HintController& hints() const { return hints_; }

    // ---- The notice and the lesson's caption.
    const Captions& captions() const { return captions_; }

    // ---- Friends (adventure_friends_glue.cpp). The service exists only while the feature is
    // live and the game is not quiet; every friends path does nothing without it.
    const FriendsScreen& friends() const { return friends_; }

    // ---- Sound and play aids (adventure_audio.cpp, adventure_hints.cpp).

    // ---- Doors
    // The room in play, its history and run, and the progress it is played against.
    const RoomSession& session() const { return session_; }
    // The settings, the colour worn and the effects chosen.
    const PlayerSettings& settings() const { return settings_; }
    // What a test, a tool or a benchmark may read of the running game, and the few ways in that
    // input alone cannot reach, or reaches too slowly. Views are values or const references; they
    // change nothing.
    //
    // The control named id on the stage (a button anywhere, or a label of the ui layer); none
    // when the current screen has no such control.
    std::optional<AdventureControlView> control(std::string_view id) const;
    // The ids of the current screen's buttons, in the order they were built.
    std::vector<std::string> control_ids() const;
    // Where the player is: the screen, the modal over it, the set and the room.
    AdventurePlace place() const;
    // The engine of the room in play (or last played).
    const VellomarPuzzle& room_engine() const;
    // The design space as laid onto the window now, with the board of the room in play.
    AdventureLayout layout() const;
    // Everything the next save would store: progress, the saved run, the settings.
    AdventureSave progress() const;
    // The play picture's layers and assets.
    AdventurePicture picture() const;
    // The drawn parts, to stage a picture that play cannot reach (see AdventureDrawnParts).
    AdventureDrawnParts drawn_parts() { return {body_, effects_, hints_, captions_, tutorial_}; }
    // The sound node (null before start-up): what it plays and, with record_sounds, what the
    // game asked of it.
    const Sound* sound() const { return sound_; }
    // Set before the node enters the tree (see AdventureSetup).
    void set_up(const AdventureSetup& setup);
    // Lets the guided lessons run or holds them for this run only (the player's setting and
    // the save stay as they are); a lesson on screen goes at once.
    void allow_lessons(bool on);
    // No move animates and no result countdown runs: input now meets a game at rest.
    bool settled() const;
    // Runs an action as the control that carries it would (a key, a stale control, a link).
    void perform(std::string_view action);
    // Starts a room of a set at once, as the map's play button does, open or not: the one way
    // to reach a late room without playing every room before it.
    void enter_room(int index, bool classic = false, bool mastery = false);
    // Lays a board of the caller's making over the room in play (its set, rules and run stay)
    // and shows it at rest: the one way to put a fixture board that holds every kind of tile
    // under the real game. False, with the room as it was, when the engine refuses the board.
    bool lay_board(const LevelDefinition& board);

    // Loads the save in the folder into a game that never enters the tree, as start-up does
    // (from a blank progression, counting the start and a frame of play), and resumes the run
    // it holds: how the save reader's fuzz target drives a real front-end. False when the save
    // holds no run.
    bool resume_from_save();

  private:
    // ---- Used only by the root's own files: moves, feedback, screens, painting, saving, hints.
    void _start_room(int index, bool save = true, int layout_revision = ADVENTURE_LAYOUT_REVISION);
    void _sync_visual(bool clear_lights = true);
    void _move(IntVec direction);
    void _finish_move();
    void _notice(const std::string& value, double duration = 2.5);
    void _rebuild_ui();
    GameButton* _button(const ButtonName& name, const std::string& label,
                        const platform::Rect2& rect, const std::string& action,
                        const std::string& kind = "quiet", const std::string& glyph = "",
                        bool disabled = false);
    // A point of the engine (units, in the drawn section at its offset) in design units.
    platform::Vector2 _world_point(platform::Vector2 units, int section = -1) const;
    bool _save_progress();
    void _record_win();
    bool _save_attempt();
    void _stop_preview();
    void _start_preview();
    SagaMap* _saga_map() const;
    void _append_travel(platform::Vector2 from, platform::Vector2 to, int section_index,
                        int mask = -1);
    void _burst(platform::Vector2 at, int count, platform::Color color, bool stars = false);
    void _emit_splash(const platform::Rect2& body, IntVec direction, double energy);
    void _show_screen(Screen next, Modal next_modal = Modal::None);
    // The body's drawn rectangle in engine units of the drawn section: the resting one, or the
    // breathing one where nothing pinches or blocks it.
    platform::Rect2 _visual_body_bounds() const;
    void _show_switch_mask(int mask);
    void _stamp_wall_slime(const platform::Rect2& body, IntVec direction);
    void _refresh_lives();
    int _replacement_cost() const;
    void _open_aux(Screen next);
    void _prepare_ads();
    void _paint_notice_box(platform::Canvas& c);
    void _grant_hint(const std::string& purpose);
    // A heart video, offered by the hearts screen only when hearts are switched on.
    void _reward_life();
    void _paint_background(PaintLayer& layer, platform::Canvas& c);
    void _paint_board(PaintLayer& layer, platform::Canvas& c);
    void _paint_actors(PaintLayer& layer, platform::Canvas& c);
    std::string _report_text();
    bool _load_progress();
    void _resume();
    // Quiet mode (set_up's quiet): no journal, sound, vibration, adverts, fades, tutorial,
    // start-up save.
    bool test_mode = false;

    // ---- Engine callbacks and the root's own helpers, used only by its own files.
    void notification(platform::Notification what) override;
    void ready() override;
    void process(double delta) override;
    void unhandled_input(platform::InputEvent& event) override;
    void _layout();
    // The safe area the layout uses, in viewport pixels.
    platform::Rect2 _safe_area() const;
    bool _animating() const { return motion_.playing(); }
    void _undo();
    // Keyboard: the control that had focus gets it back after a rebuild; a screen or modal
    // reached by a key gives it to its first enabled control.
    void input(platform::InputEvent& event) override;
    // The platform clock in whole Unix seconds.
    int64_t _now() const;
    // Set before start-up: replaces the headless check that keeps the sound node silent, and
    // has the node record what it is asked to play.
    std::optional<bool> sound_silent_override;
    bool sound_record_requests = false;
    void _request_hint();

    static constexpr double BASE_HEIGHT = AdventureLayout::BASE_HEIGHT;
    static constexpr double BUTTON_SIZE = 66.0;
    // Asset paths (fonts by family, textures by their resource paths).
    static constexpr const char* TITLE_FONT_PATH = "assets/fonts/Fredoka";
    static constexpr const char* BODY_FONT_PATH = "assets/fonts/NunitoSans";
    static constexpr int SAVE_VERSION = int(AdventureSave::SAVE_VERSION);

    // ---- Saved progress.
    // The folder, its save file, the journal and the rooms whose first move has been made.
    AdventureSaving saving_;
    AdventureProgress progression_;
    Tutorial tutorial_;

    // ---- Screens.
    MapBrowser browser_;

    // ---- Motion and drawn state.
    IntVec impact_direction;

    // ---- Hints and adverts.
    bool ad_ready_last = false;

    // ---- Input.
    bool mouse_down = false;
    platform::Vector2 touch_start;
    bool app_paused = false;

    // ---- Hearts. The lives screen is rebuilt when a heart video's readiness (ad_ready_last) or
    // whether one may be earned now changes.
    double life_check_at = 0.0;
    bool life_reward_available_last = false;
    // The spoken name of the map's hearts button, renewed once a second.
    std::string _hearts_spoken_name() const;

    // ---- Start-up and layout (adventure_startup.cpp, adventure_room_model.cpp).
    platform::FontRef title_font;
    platform::TextureRef background_texture, wall_texture;
    // Loads by resource path, once per process (AdventureArt's shared textures); none when the
    // resource does not exist.
    platform::TextureRef _texture(const std::string& path);
    platform::FontRef _font(const std::string& path, double weight);
    // Takes every world backdrop that is already loaded and, when load_one, loads the next one
    // that is not; true once every world has its backdrop (or knows it has none).
    bool _load_world_textures(bool load_one);
    size_t _world_textures_pending = 0;
    // The same for the textures of the board and its kits (walls, floor, gates, crystals):
    // true, with wall_texture and floor_texture set, once all of them are loaded.
    bool _load_board_textures(bool load_one);
    bool _board_textures_ready = false;
    bool _first_frame_done = false;
    void _build_tree();

    // ---- The room in play and its rules (adventure_room_model.cpp, adventure_run_rules.cpp),
    // as the root's files ask them. An index of -1 stands for the current room.
    RoomSession session_;
    PlayerSettings settings_;
    std::string _room_key(int index = -1) const { return session_.room_key(index); }
    int64_t _move_cap() const { return session_.move_cap(); }
    MoveState _state(const VellomarPuzzle& engine) const { return session_.state(engine); }
    bool _saga_rules() const { return session_.saga_rules(); }
    bool _chamber_shifts() const { return session_.chamber_shifts(); }
    int _target() const { return session_.target(); }
    int _rating(int index) const { return session_.rating(index, progression_); }
    std::string _room_title(int index = -1) const { return session_.room_title(index); }
    std::string _lesson() const { return session_.lesson(); }
    int _world_for(int index) const { return RoomSession::world_for(index); }
    int _world_last() const { return session_.world_last(); }
    const WorldRow& _world_info() const { return session_.world_info(); }
    int _cleared(int world = -1) const { return session_.cleared(world); }
    int _first_open() { return session_.first_open(progression_); }
    int _room_count() const { return session_.room_count(); }
    bool _unlocked(int index) { return session_.unlocked(index, progression_); }
    std::vector<bool> _unlocked_rooms() { return session_.unlocked_rooms(progression_); }
    // The tutorial's view of the room just started, restored or reshaped.
    void _enter_tutorial_room();
    bool _skin_owned(std::string_view id) const;
    platform::Color _skin_color(std::string_view id = {}) const;
    // The engine drawn: the route preview's while it plays, else the room's.
    const VellomarPuzzle& _engine() const;

    // ---- Room start and moves (adventure_moves.cpp).
    void _commit_room_start(int index, int layout_revision, bool save);
    void _begin_step();
    void _advance_motion(double delta);

    // ---- Input, frame loop, feedback, journal and report (adventure_frame_loop.cpp).
    void _feedback(const std::string& kind, double energy);
    void _apply_audio_settings();
    void _swipe(platform::Vector2 delta);
    void _redraw_all();
    void _note(const std::string& event);
    void _drop_pointer_and_queue();

    // ---- Screens, controls and actions (adventure_screens.cpp).
    // A control's action string, parsed and run.
    void _action(const std::string& action);
    platform::Label* _label(const std::string& id, const std::string& value,
                            const platform::Rect2& rect, int pixels = 24,
                            platform::Color color = platform::Color::hex(0xf5efd8),
                            bool heading = false, bool centered = false);
    // A parsed action, when the tutorial lets it through; nothing for none.
    void _run_action(const std::optional<Action>& action);
    void _dispatch(const Action& action);
    void _build_home_ui();
    void _build_play_ui();
    void _build_modal();

    // ---- Painting of the play picture's layers, and the text primitives every painter uses.
    void _paint_overlay(PaintLayer& layer, platform::Canvas& c);
    void _paint_tutorial(PaintLayer& layer, platform::Canvas& c);
    void _paint_guide_hand(platform::Canvas& c, platform::Vector2 at);
    void _paint_tutorial_caption(platform::Canvas& c, const std::string& text);
    void _text(platform::Canvas& c, const std::string& value, platform::Vector2 at, int pixels,
               platform::Color color = platform::Color::hex(0xf5efd8), bool center = false,
               bool heading = false);
    void _paragraph(platform::Canvas& c, const std::string& value, const platform::Rect2& rect,
                    int pixels = 22, platform::Color color = platform::Color::hex(0xb7cdc7));
    // A paragraph centred vertically in its rect when it is shorter (a notice of one line sits in
    // the middle of its box, not on its top edge).
    void _centred_paragraph(platform::Canvas& c, const std::string& value,
                            const platform::Rect2& rect, int pixels, platform::Color color);
    // The tide over every drawn section, each closed within its own rectangle.
    void _paint_water(PaintLayer& layer, platform::Canvas& c);
    // The design-unit middle of a gate's opening on the board's edge, without the section's
    // offset.
    platform::Vector2 _gate_point(const GateRecord& gate, int section) const;

    // ---- The save file (adventure_saving.cpp).
    // What a write stores beside the saving's own: the parts the game's components keep.
    AdventureSaving::Sources _save_sources() const;

    // ---- Undo, wins and run rules (adventure_run_rules.cpp).
    void _charge_failure();
    void _abandon_attempt();
    void _refresh_life_ui();

    // ---- The saved run and the screen history (adventure_saved_run.cpp).
    void _request_start(int index, bool restart = false);
    void _go_back();
    bool _same_attempt(int index) const;

    // ---- Screens, modals, dispatcher, map and screen painting (adventure_screens.cpp,
    // adventure_actions.cpp, adventure_screen_painting.cpp).
    void _select_saga_room(int index);
    void _build_selected_level_ui();
    platform::Vector2 _result_hero_center() const { return {design_size.x / 2, 82}; }
    void _build_extra_ui();
    void _build_saga_map();
    void _build_lives_ui();
    void _build_chamber_map_ui();
    void _build_settings_ui();
    void _build_guide_ui();
    void _build_collection_ui();
    void _build_ending_ui();
    // While a tutorial step shows on the map, the map holds still.
    void _hold_map_for_tutorial(SagaMap& map);
    static std::string _duration_text(int64_t seconds);
    // The chamber point p (0..9) of the classic map page, in design units.
    platform::Vector2 _chamber_point(int place) const;
    // Rectangles shared by the controls and the painters.
    platform::Rect2 _level_panel_rect() const;
    double _toggle_pitch() const;
    platform::Rect2 _toggle_panel_rect() const;
    platform::Rect2 _modal_panel_rect() const;
    // The privacy-policy link from the deployment file beside the executable; empty when none.
    std::string privacy_policy_url;
    bool privacy_policy_loaded = false;
    const std::string& _privacy_policy_url();
    void _paint_modal(PaintLayer& layer, platform::Canvas& c);
    void _paint_guide(PaintLayer& layer, platform::Canvas& c);
    void _paint_map(platform::Canvas& c);
    void _paint_play_hud(platform::Canvas& c);
    void _paint_extra(platform::Canvas& c);
    void _paint_saga_hud(platform::Canvas& c);
    void _paint_lives(platform::Canvas& c);
    void _paint_heart_meter(platform::Canvas& c, const platform::Rect2& rect);
    void _paint_home(platform::Canvas& c);
    void _paint_settings(platform::Canvas& c);
    void _paint_ending(platform::Canvas& c);
    // Where the hint arrow stands (its point, along the hint's direction) for a hero drawn at
    // centre with size, and the rectangle it covers; and where the play screen's notice box goes.
    platform::Vector2 _hint_arrow_point(platform::Vector2 centre, platform::Vector2 size) const;
    platform::Rect2 _notice_box_rect() const;
    platform::Rect2 _effect_card_rect(int index) const;

    // ---- Friends (adventure_friends_glue.cpp). The service exists only while the feature is
    // live and the game is not quiet; every friends path does nothing without it.
    // The service, the field's draft and whether the feature is live for this game.
    FriendsScreen friends_;
    void _start_friends();
    void _publish_position();
    void _friends_changed();
    // A visit of a map or the friends screen: publish, then refresh, when a profile exists.
    void _friends_visit();
    // Hands a new adventure map the friends to mark, when a profile exists.
    void _friends_to_map(SagaMap& map) const;
    void _build_friends_ui();
    void _paint_friends(platform::Canvas& c);
    // The friends actions by name ("unfollow:" with its code as argument).
    void _friends_action(ActionKind kind, const std::string& argument = "");

    // ---- Sound and play aids (adventure_audio.cpp, adventure_hints.cpp).
    // The sound device over the mixer, opened when the game enters a tree with a window and let
    // go when it leaves; a headless run has none (tests attach their own output to the mixer).
    std::unique_ptr<platform::AudioOutput> audio_output;
    platform::SceneTree* audio_tree = nullptr;
    void _next_hint();
    bool _shift_available() const;
    void _shift(int form);
    bool _hint_ad_ready() const;
    // Seconds before another hint video may be offered.
    int64_t _hint_video_wait() const;
    // A shortest route from the main engine's position; none (and the undo notice) in a dead end.
    std::optional<SolveResult> _hint_solution();
    // The detail of the hint modal's next-move button once the try's free hint is used.
    std::string _hint_button_detail() const;
    // While the hint modal is open, rebuilds it when its video line would read otherwise.
    void _refresh_hint_modal();
    void _reward_closed(const std::string& purpose, bool earned);
    bool _show_reward_video(const std::string& kind, std::string_view unit,
                            std::function<void(const std::string&)> grant);
    void _grant_life(const std::string& purpose);
    static std::shared_ptr<AdsEnvironment> _ads_environment();

    // ---- Layout. With an area, safe_area_override replaces the display's safe area (viewport
    // pixels).
    platform::Rect2 safe_area_override;
    platform::Vector2 design_size{960, 540};
    double layout_scale = 1.0;
    platform::Rect2 board_rect;
    double cell_size = 48.0;
    platform::Vector2 design_origin;

    // ---- Node tree and assets (owned by the tree; null before start-up).
    Sound* sound_ = nullptr;
    PaintLayer* background = nullptr;
    platform::Node2D* world = nullptr;
    PaintLayer* board = nullptr;
    PaintLayer* actors = nullptr;
    PaintLayer* overlay = nullptr;
    platform::Control* ui = nullptr;
    PaintLayer* tutorial_layer = nullptr;
    platform::FontRef body_font;
    platform::TextureRef floor_texture, body_texture;
    platform::Node2D* stage = nullptr;
    std::vector<platform::TextureRef> world_textures;

    // ---- Colours and effects.
    std::vector<std::string> legacy_skins;

    // ---- Stopping the route preview, preparing the adverts, and whether a tutorial step shows.
    bool _tutorial_visible() const;

    struct Handlers;

    // ---- Hints and adverts: the ad manager child, when there is one (on a phone); empties when
    // the node goes.
    platform::NodeRef<VellomarAdManager> ads;
    // ---- The game's clock: seconds of frames played (none while the app is paused).
    double time = 0.0;
    // ---- Input: the finger that swipes, -1 for none.
    int touch_id = -1;
    // ---- Sound: the mixer the sound node's players go on.
    std::shared_ptr<platform::AudioMixer> audio_mixer = std::make_shared<platform::AudioMixer>();

    Effects effects_;
    ScreenRouter router_;
    MotionPlayer motion_;
    HintController hints_;
    HeroBody body_;
    Captions captions_;
};

}  // namespace vellomar
