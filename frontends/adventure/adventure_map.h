// The adventure map: a horizontal scroll of the 200 room buttons, which only selects rooms.
#pragma once

#include <memory>
#include <vector>

#include "frontends/adventure/adventure_button.h"
#include "frontends/adventure/friend_entry.h"
#include "platform/control.h"
#include "platform/signal.h"
#include "platform/tween.h"

namespace vellomar {

class SagaMap : public platform::Control {
  public:
    static constexpr int ROOMS = 200;
    static constexpr double STEP = 158.0;
    static constexpr double CHAPTER_GAP = 116.0;
    static constexpr double FOCUS_SECONDS = 0.35;

    explicit SagaMap(std::string name = "SagaMap");

    // Set by the front-end before setup.
    bool larger_text = false;
    bool mastery = false;
    // The display's safe area in the map's own coordinates.
    platform::Rect2 safe_rect;
    platform::FontRef font;
    // Friends to mark on the route; empty unless the friends service runs.
    std::vector<FriendEntry> friends;
    // At most this many friends are marked at one room.
    static constexpr int MARKERS_PER_ROOM = 3;

    // A room button was pressed (locked rooms too).
    platform::Signal<int> room_selected;

    // Copies the stars and availability of every room, builds the room buttons.
    void setup(const std::vector<int>& ratings, const std::vector<bool>& unlocked, int current,
               bool reduced_motion);
    void select_room(int index);
    void restore_scroll(double value);
    // Centres the room in the view, over FOCUS_SECONDS when animate is true.
    void focus_room(int index, bool animate = false);
    // The world whose rooms lie under the middle of the view.
    int region_at_view_center() const;

    double scroll_offset() const { return _scroll ? _scroll->scroll() : 0.0; }
    // False until the first restore or focus has run; until then the map has no scroll of its
    // own to hand back.
    bool scroll_settled() const { return _settled; }
    platform::ScrollContainer* scroll() const { return _scroll; }
    // The room's button, or null outside 0..199.
    GameButton* room_button(int index) const;
    int selected() const { return _selected; }
    int current() const { return _current; }
    // Centre of a room on the route, in the content's coordinates.
    platform::Vector2 node_position(int index) const;
    static int region_of(int index);
    // Redraws the friend markers after `friends` changed.
    void refresh_friends();
    platform::DrawLayer* markers() const { return _markers; }

    void notification(platform::Notification what) override;

  private:
    void _layout();
    platform::ScrollContainer* _scroll = nullptr;
    platform::Control* _content = nullptr;
    platform::DrawLayer* _markers = nullptr;
    void _paint_markers(platform::Canvas& c);
    std::vector<GameButton*> _buttons;
    std::vector<int> _ratings;
    std::vector<bool> _unlocked;
    int _current = 0;
    int _selected = -1;
    bool _reduced_motion = false;
    bool _settled = false;
    std::shared_ptr<platform::Tween> _scroll_tween;
};

}  // namespace vellomar
