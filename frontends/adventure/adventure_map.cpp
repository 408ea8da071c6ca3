// The adventure map's room buttons in one horizontal scroll, their selection and the scroll
// that centres a room.
#include "frontends/adventure/adventure_map.h"

#include <algorithm>
#include <cmath>

#include "adventure/adventure_campaign.h"
#include "adventure/adventure_cosmetics.h"
#include "frontends/adventure/adventure_art.h"
#include "platform/scene_tree.h"

namespace vellomar {

using platform::Rect2;
using platform::Side;
using platform::Vector2;

SagaMap::SagaMap(std::string name) : platform::Control(std::move(name)) {
    auto scroll = std::make_unique<platform::ScrollContainer>("scroll", platform::Axis::HORIZONTAL);
    _scroll = scroll.get();
    _scroll->set_fill_parent(true);
    auto content = std::make_unique<platform::Control>("route");
    _content = content.get();
    _content->set_mouse_filter(platform::MouseFilter::PASS);
    _scroll->add_child(std::move(content));
    // Above the room buttons, tinted through the palette material like every hero.
    _markers = _content->create_child<platform::DrawLayer>(
        "friend_markers", [this](platform::DrawLayer&, platform::Canvas& c) { _paint_markers(c); });
    _markers->set_material(platform::Material::palette());
    _markers->set_z_index(1);
    add_child(std::move(scroll));
    // The map itself lets taps through to the screen; its buttons and scroll take their own.
    set_mouse_filter(platform::MouseFilter::IGNORE);
}

int SagaMap::region_of(int index) {
    const auto& worlds = AdventureCampaign::WORLDS;
    int region = 0;
    for (size_t w = 0; w < worlds.size(); ++w) {
        if (worlds[w].start <= index) region = int(w);
    }
    return region;
}

Vector2 SagaMap::node_position(int index) const {
    Rect2 area = (safe_rect.size.x > 0 && safe_rect.size.y > 0) ? safe_rect : Rect2{{0, 0}, size()};
    double x = area.position.x + 126.0 + index * STEP + region_of(index) * CHAPTER_GAP;
    double y = area.position.y + 0.49 * area.size.y + 18.0 * std::sin(0.92 * index);
    return {x, y};
}

void SagaMap::setup(const std::vector<int>& ratings, const std::vector<bool>& unlocked, int current,
                    bool reduced_motion) {
    _ratings = ratings;
    _unlocked = unlocked;
    _ratings.resize(ROOMS, 0);
    _unlocked.resize(ROOMS, false);
    _current = std::clamp(current, 0, ROOMS - 1);
    _reduced_motion = reduced_motion;
    for (GameButton* b : _buttons) b->queue_free();
    _buttons.clear();
    const auto& rooms = AdventureCampaign::ROOMS;
    for (int i = 0; i < ROOMS; ++i) {
        auto owned = std::make_unique<GameButton>("Room" + std::to_string(i + 1));
        GameButton* b = owned.get();
        b->set_kind("room");
        b->set_label(std::to_string(i + 1));
        if (font) b->set_font(font, larger_text ? 28 : 26);
        b->set_rating(_ratings[size_t(i)]);
        b->set_completed(_ratings[size_t(i)] > 0);
        b->set_reduced_motion(reduced_motion);
        b->set_focus_mode(platform::FocusMode::ALL);
        bool open = _unlocked[size_t(i)];
        std::string title = size_t(i) < rooms.size() ? rooms[size_t(i)].title : std::string();
        b->set_accessibility_name(
            "Level " + std::to_string(i + 1) + ", " + title + ". " +
            (open ? std::to_string(_ratings[size_t(i)]) + " of 3 stars" : std::string("Locked")));
        b->set_detail(open ? "" : "Locked");
        b->pressed.connect(b->life(), [this, i] { room_selected.emit(i); });
        _content->add_child(std::move(owned));
        _buttons.push_back(b);
    }
    for (int i = 0; i < ROOMS; ++i) {
        if (i > 0) _buttons[size_t(i)]->set_focus_neighbor(Side::LEFT, _buttons[size_t(i - 1)]);
        if (i + 1 < ROOMS)
            _buttons[size_t(i)]->set_focus_neighbor(Side::RIGHT, _buttons[size_t(i + 1)]);
    }
    _layout();
}

void SagaMap::_layout() {
    Rect2 area = (safe_rect.size.x > 0 && safe_rect.size.y > 0) ? safe_rect : Rect2{{0, 0}, size()};
    double right_inset = (safe_rect.size.x > 0 && safe_rect.size.y > 0)
                             ? std::max(0.0, size().x - safe_rect.end().x)
                             : 0.0;
    double width = node_position(ROOMS - 1).x + 130.0 + right_inset;
    _scroll->set_rect({{0, 0}, size()});
    _content->set_rect({{0, 0}, {width, size().y}});
    for (int i = 0; i < int(_buttons.size()); ++i) {
        Vector2 p = node_position(i);
        (void)area;
        _buttons[size_t(i)]->set_rect({p - Vector2{44, 44}, {88, 96}});
    }
}

void SagaMap::notification(platform::Notification what) {
    platform::Control::notification(what);
    if (what == platform::Notification::RESIZED) _layout();
}

GameButton* SagaMap::room_button(int index) const {
    if (index < 0 || index >= int(_buttons.size())) return nullptr;
    return _buttons[size_t(index)];
}

void SagaMap::select_room(int index) {
    _selected = index;
    for (int i = 0; i < int(_buttons.size()); ++i) _buttons[size_t(i)]->set_selected(i == index);
}

void SagaMap::restore_scroll(double value) {
    if (_scroll_tween) _scroll_tween->stop();
    _scroll->set_scroll(value);
    _settled = true;
}

void SagaMap::focus_room(int index, bool animate) {
    index = std::clamp(index, 0, ROOMS - 1);
    double goal = std::clamp(node_position(index).x - size().x / 2.0, 0.0, _scroll->max_scroll());
    if (_scroll_tween) _scroll_tween->stop();
    _scroll_tween.reset();
    _settled = true;
    if (!animate || _reduced_motion || !tree()) {
        _scroll->set_scroll(goal);
        return;
    }
    _scroll_tween = tree()->create_tween();
    _scroll_tween->bind(life());
    _scroll_tween->tween_method([this](double v) { _scroll->set_scroll(v); }, _scroll->scroll(),
                                goal, FOCUS_SECONDS);
}

void SagaMap::refresh_friends() {
    _markers->queue_redraw();
}

void SagaMap::_paint_markers(platform::Canvas& c) {
    std::vector<int> marked(ROOMS, 0);
    for (const FriendEntry& entry : friends) {
        int room = entry.room(ROOMS);
        int n = marked[size_t(room)]++;
        if (n >= MARKERS_PER_ROOM) continue;
        Vector2 at = node_position(room) + Vector2{44.0 + 36.0 * n, -62.0};
        platform::Color tint = platform::Color::hex(Cosmetics::skin_at(entry.skin_row()).color);
        AdventureArt::jelly(c, {at - Vector2{11, 13}, {22, 26}}, nullptr, 0.0, "idle", {}, 1.0, 0.0,
                            tint);
        if (!font) continue;
        std::string tag = FriendEntry::short_code(entry.code);
        double size = larger_text ? 14 : 12;
        c.draw_string(font, {at.x - font->string_width(tag, size) / 2, at.y + 27}, tag, size,
                      AdventureArt::INK);
    }
}

int SagaMap::region_at_view_center() const {
    double centre = _scroll->scroll() + size().x / 2.0;
    int best = 0;
    for (int i = 0; i < ROOMS; ++i) {
        if (node_position(i).x <= centre) best = i;
    }
    return region_of(best);
}

}  // namespace vellomar
