// The screens' shared mechanics: the control register, focus across rebuilds, the fade and Back.
#include "frontends/adventure/adventure_screen_router.h"

#include <algorithm>
#include <set>

#include "frontends/adventure/adventure_button.h"
#include "platform/scene_tree.h"
#include "platform/tween.h"

namespace vellomar {

namespace {

bool enabled_button(const platform::Control& control) {
    return !static_cast<const GameButton&>(control).is_disabled();
}

}  // namespace

ScreenRouter::ScreenRouter() = default;
ScreenRouter::~ScreenRouter() = default;

ScreenRouter::Rebuild ScreenRouter::begin_rebuild(const platform::Control* focus_owner) {
    Rebuild before;
    if (focus_owner) {
        for (const auto& [id, b] : _buttons) {
            if (b == focus_owner) before.focused = id;
        }
    }
    before.order = std::move(_order);
    before.screen = _built_screen;
    before.modal = _built_modal;
    _buttons.clear();
    _order.clear();
    return before;
}

void ScreenRouter::add(const std::string& id, GameButton* button, bool ordered) {
    _buttons[id] = button;
    if (ordered) _order.push_back(id);
}

void ScreenRouter::remove(const std::string& id) {
    if (auto it = _buttons.find(id); it != _buttons.end()) _buttons.erase(it);
    std::erase(_order, id);
}

GameButton* ScreenRouter::button(std::string_view id) const {
    auto it = _buttons.find(id);
    return it == _buttons.end() ? nullptr : it->second;
}

std::vector<frontend::FocusEntry> ScreenRouter::_focus_entries(bool with_unordered) const {
    std::vector<frontend::FocusEntry> entries;
    entries.reserve(_order.size());
    for (const std::string& id : _order) {
        auto it = _buttons.find(id);
        if (it != _buttons.end() && it->second) entries.push_back({it->first, it->second});
    }
    // The map's room buttons are controls of the screen too, outside the build order.
    if (with_unordered && entries.size() < _buttons.size()) {
        std::set<std::string_view> ordered(_order.begin(), _order.end());
        for (const auto& [id, b] : _buttons) {
            if (b && !ordered.count(id)) entries.push_back({id, b});
        }
    }
    return entries;
}

void ScreenRouter::finish_rebuild(const Rebuild& before, Screen screen, Modal modal, bool in_tree) {
    _built_screen = screen;
    _built_modal = modal;
    if (!in_tree) return;
    const bool same_place = before.screen == screen && before.modal == modal;
    // On the board the arrows are moves: nothing takes focus by itself there, and a move, which
    // disables some HUD buttons while it animates, leaves the focus on the button the player
    // chose rather than pushing it along.
    const bool board = screen == Screen::Play && modal == Modal::None;
    if (same_place && !before.focused.empty()) {
        if (board) {
            GameButton* b = button(before.focused);
            if (b && frontend::takes_focus(*b)) b->grab_focus();
            return;
        }
        // Disabled or gone: the next enabled control after it in the old build order.
        const std::vector<frontend::FocusEntry> now = _focus_entries(true);
        if (platform::Control* next =
                frontend::restore_focus_by_id(now, before.focused, before.order, enabled_button)) {
            next->grab_focus();
            return;
        }
        focus_first(screen, modal);
        return;
    }
    if (!same_place && _last_input_was_key && !board) focus_first(screen, modal);
}

bool ScreenRouter::focus_first(Screen screen, Modal modal, bool backwards) const {
    // A modal over play offers its primary button first, so Enter takes the obvious way on.
    std::vector<frontend::FocusTest> preferences;
    if (!backwards && screen == Screen::Play && modal != Modal::None) {
        preferences.push_back([](const platform::Control& control) {
            return static_cast<const GameButton&>(control).kind() == "primary";
        });
    }
    platform::Control* first = frontend::first_focusable(_focus_entries(false), enabled_button,
                                                         preferences, true, backwards);
    if (!first) return false;
    first->grab_focus();
    return true;
}

void ScreenRouter::stop_fade(platform::CanvasItem* ui, platform::CanvasItem* overlay) {
    if (_fade) _fade->stop();
    _fade.reset();
    for (platform::CanvasItem* layer : {ui, overlay}) {
        if (!layer) continue;
        layer->set_opacity(1.0);
        layer->set_group_opacity(false);
    }
}

void ScreenRouter::fade_in(platform::SceneTree& tree, const platform::LifeToken& owner,
                           platform::CanvasItem& ui, platform::CanvasItem& overlay) {
    ui.set_group_opacity(true);
    overlay.set_group_opacity(true);
    ui.set_opacity(0.0);
    overlay.set_opacity(0.0);
    _fade = tree.create_tween();
    _fade->bind(owner).set_parallel(true);
    _fade->tween_method([&ui](double v) { ui.set_opacity(v); }, 0.0, 1.0, 0.2);
    _fade->tween_method([&overlay](double v) { overlay.set_opacity(v); }, 0.0, 1.0, 0.2);
    _fade->chain().tween_callback([&ui, &overlay] {
        ui.set_group_opacity(false);
        overlay.set_group_opacity(false);
    });
}

}  // namespace vellomar
