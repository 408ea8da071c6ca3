// The adventure map: one long horizontal route through the 200 rooms with its room buttons, star
// gates, world bridges, friend markers and the panning, cross-fading world backdrop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontends/adventure/adventure_button.h"
#include "frontends/adventure/friend_entry.h"
#include "platform/canvas.h"
#include "platform/control.h"
#include "platform/node.h"
#include "platform/signal.h"
#include "platform/tween.h"

namespace vellomar {

class SagaMap;

// One room's stone slab: its number, stars, lock, the hero on the current room and the outline
// of the selected, focused or hovered room. It draws everything itself and lets drags through to
// the map's scroll. It is a game button only so that it sits in the front-end's button table
// with its action string; none of the game button's looks or spring are used.
class LevelButton : public GameButton {
  public:
    static constexpr double WIDTH = 88.0;
    static constexpr double HEIGHT = 96.0;
    static constexpr double PRESS_SECONDS = 0.12;
    // The slab's ten corners in the button's own units.
    static constexpr int SLAB_POINTS = 10;

    // What the slab shows, handed in by the map as it builds its buttons.
    struct Slab {
        bool available = false;
        bool current = false;
        platform::FontRef font;
        // The colour of the room's world.
        platform::Color accent;
        platform::TextureRef stone_texture;
        platform::TextureRef hero_texture;
        // The player's colour for the hero on the current room (white: the texture's own).
        platform::Color hero_tint{1, 1, 1, 1};
    };

    explicit LevelButton(int index);

    // The room's index, 0 to 199.
    int index() const { return _index; }
    const Slab& slab() const { return _slab; }
    void set_slab(Slab slab) { _slab = std::move(slab); }

    // 0 at rest, 1 fully pressed; hides the game button's spring, which this button never runs.
    double press() const { return _press; }
    bool press_animating() const { return _press_tween && _press_tween->is_running(); }

    static std::vector<platform::Vector2> slab_outline();

    void process(double delta) override;
    void draw_control(platform::Canvas& canvas) override;
    // No ring: the slab draws its own outline for focus.
    void _update_focus_style() override;
    // The press runs on its own tween, in place of the game button's spring.
    void _animate() override;

  private:
    void _animate_press();
    int _index = 0;
    Slab _slab;
    double _press = 0.0;
    std::shared_ptr<platform::Tween> _press_tween;
};

// The scroll's content: the route between the rooms, the bridges, the star gates and the
// friend markers, drawn on the palette material so the kit's hero tints work. It carries the
// room buttons as its children.
class RouteCanvas : public platform::Control {
  public:
    explicit RouteCanvas(SagaMap* owner);
    void draw_control(platform::Canvas& canvas) override;
    // The pointer passing over the route between rooms changes nothing drawn: the 199 curves
    // are not recorded again for it.
    void notification(platform::Notification what) override;

    // The curve from one room to the next, leaving and arriving horizontally.
    static platform::CubicCurve leg(platform::Vector2 from, platform::Vector2 to);

  private:
    void _star_gate(platform::Canvas& canvas, platform::Vector2 at, int room, int64_t required);
    void _friend_markers(platform::Canvas& canvas);

    SagaMap* _map = nullptr;
};

class SagaMap : public platform::Control {
  public:
    static constexpr int ROOMS = 200;
    static constexpr double STEP = 158.0;
    static constexpr double CHAPTER_GAP = 116.0;
    static constexpr double FIRST_X = 126.0;
    static constexpr double END_MARGIN = 130.0;
    static constexpr double FOCUS_SECONDS = 0.35;
    static constexpr double WAVE = 18.0;
    static constexpr double WAVE_FREQUENCY = 0.92;
    static constexpr double BACKDROP_ZOOM = 1.32;
    static constexpr double BAND_HEIGHT = 128.0;
    static constexpr int FRIENDS_PER_ROOM = 3;
    static constexpr const char* TITLE_FONT_PATH = "assets/fonts/Fredoka";
    static constexpr const char* BODY_FONT_PATH = "assets/fonts/NunitoSans";

    // How the map is dressed, set by the front-end before setup.
    struct Options {
        bool larger_text = false;
        bool mastery = false;
        // The display's safe area in the map's own coordinates.
        platform::Rect2 safe_rect;
        // The slab, bridge and arch stone and the hero's body.
        platform::TextureRef stone_texture;
        platform::TextureRef hero_texture;
        // The player's colour, for the hero on the current room (white: the texture's own).
        platform::Color hero_tint{1, 1, 1, 1};
    };

    explicit SagaMap(std::string name = "SagaMap");

    const Options& options() const { return _options; }
    void set_options(Options options) { _options = std::move(options); }
    // Friends to mark on the route; call refresh_friends after changing them.
    const std::vector<FriendEntry>& friends() const { return _friends; }
    void set_friends(std::vector<FriendEntry> friends) { _friends = std::move(friends); }

    // A room button was pressed (locked rooms too).
    platform::Signal<int>& room_selected() { return room_selected_; }

    // Copies the stars and availability of every room and the progression's total stars (which
    // opens the star gates, as it opens the rooms), and builds the room buttons once the map is
    // in the tree.
    void setup(const std::vector<int>& ratings, const std::vector<bool>& unlocked, int current,
               bool reduced_motion, int64_t total_stars);
    // Marks the room's button selected and every other not (while a tutorial room is set, that
    // room stays selected).
    void select_room(int index);
    // Sets the scroll offset at once (while a tutorial room is set, centres that room instead).
    void restore_scroll(double value);
    // Centres the room in the view, over FOCUS_SECONDS when animate is true.
    void focus_room(int index, bool animate = false);
    void refresh_friends();
    // The world whose rooms lie under the middle of the view.
    int region_at_view_center() const;
    // The world backdrops by world; a missing or empty one draws only the tint and bands.
    void set_backgrounds(std::vector<platform::TextureRef> images);

    // While any tutorial step shows on the map: the scroll ignores the pointer and stops
    // following focus.
    void set_tutorial_lock(bool on);
    bool tutorial_locked() const { return _tutorial_lock; }
    // The room a tutorial step points at (-1 for none). It locks the map as above, selects the
    // room, centres it (also over any scroll the front-end restores afterwards, so the step's
    // button is always in view) and disables every other room button.
    void set_tutorial_room(int index);
    int tutorial_room() const { return _tutorial_room; }

    // A star gate before `room` stands open: the total stars reach its requirement, or the room
    // behind it may already be played.
    bool gate_open(int room) const;

    double scroll_offset() const { return _scroll ? _scroll->scroll() : 0.0; }
    // False until the first restore or focus has run; until then the map has no scroll of its
    // own to hand back.
    bool scroll_settled() const { return _settled; }
    platform::ScrollContainer* scroll() const { return _scroll; }
    RouteCanvas* canvas() const { return _canvas; }
    bool focus_animating() const { return _scroll_tween && _scroll_tween->is_running(); }
    // The room's button, or null outside 0..199 and before the buttons are built.
    LevelButton* room_button(int index) const;
    int selected() const { return _selected; }
    int current() const { return _current; }
    int rating(int index) const;
    bool unlocked(int index) const;
    bool reduced_motion() const { return _reduced_motion; }
    // Centre of a room on the route, in the content's coordinates.
    platform::Vector2 node_position(int index) const;
    static int region_of(int index);
    // The scroll offset that centres the room, in whole units, within the canvas.
    double focus_target(int index) const;
    // The two backdrop layers at the view's centre: the world at full opacity and the blend of
    // the next one over it.
    struct Backdrop {
        int world = 0;
        int next = 0;
        double blend = 0.0;
    };
    Backdrop backdrop_at(double centre) const;

    static const platform::FontRef& title_font();
    static const platform::FontRef& body_font();

    void notification(platform::Notification what) override;
    void draw_control(platform::Canvas& canvas) override;

  private:
    platform::Signal<int> room_selected_;
    friend class RouteCanvas;
    void _build();
    void _layout();
    void _apply_tutorial_room();
    platform::Rect2 _safe_area() const;
    void _draw_backdrop_layer(platform::Canvas& canvas, int world, double alpha,
                              double centre) const;

    Options _options;
    std::vector<FriendEntry> _friends;
    platform::ScrollContainer* _scroll = nullptr;
    RouteCanvas* _canvas = nullptr;
    std::vector<LevelButton*> _buttons;
    std::vector<int> _ratings;
    std::vector<bool> _unlocked;
    std::vector<platform::TextureRef> _backgrounds;
    int64_t _total_stars = 0;
    int _current = 0;
    int _selected = -1;
    int _tutorial_room = -1;
    bool _tutorial_lock = false;
    bool _reduced_motion = false;
    bool _has_setup = false;
    bool _laid_out = false;
    bool _settled = false;
    std::shared_ptr<platform::Tween> _scroll_tween;
};

// What the map screens and the collection remember from one build to the next: the room selected
// on the maps, the classic map's chapter page, the adventure map's view and where it was last
// scrolled, and the collection's tab and the colour it previews.
class MapBrowser {
  public:
    static constexpr int LAST_PAGE = 17;

    // The selected room; -1 until one is chosen (the map then picks the saved run's room or the
    // first open one).
    int selected() const { return _selected; }
    void select(int index) { _selected = index; }

    // The classic map's page of ten chambers, 0 to LAST_PAGE.
    int page() const { return _page; }
    void show_page(int page);

    // The adventure map on screen now, if any.
    SagaMap* view() const { return _view.get(); }
    void attach(SagaMap* view) { _view = platform::NodeRef<SagaMap>(view); }
    // The map leaves the screen: a scroll it has settled is kept for the next one.
    void detach();
    // Where the next map opens: the kept scroll, or -1 to centre the selected room.
    double scroll() const { return _scroll; }
    void forget_scroll() { _scroll = -1.0; }

    // The collection's tab ("colors" or "effects") and the colour it previews (empty for the
    // player's own).
    const std::string& tab() const { return _tab; }
    void show_tab(std::string tab) { _tab = std::move(tab); }
    const std::string& preview_skin() const { return _preview_skin; }
    void preview(std::string skin) { _preview_skin = std::move(skin); }

  private:
    int _selected = -1;
    int _page = 0;
    platform::NodeRef<SagaMap> _view;
    double _scroll = -1.0;
    std::string _tab = "colors";
    std::string _preview_skin;
};

}  // namespace vellomar
