// The mechanics every adventure screen shares: where the player is (the screen and the modal
// over it); the controls of the current build, by id and in build order; keyboard focus over
// them, kept by id across a rebuild; the fade a new screen comes in with; and the history Back
// returns through.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/adventure/adventure_button_id.h"
#include "frontends/adventure/adventure_state.h"
#include "frontends/common/focus_navigation.h"
#include "frontends/common/screen_stack.h"
#include "platform/signal.h"

namespace vellomar {

class GameButton;

namespace platform {
class CanvasItem;
class Control;
class SceneTree;
class Tween;
}  // namespace platform

class ScreenRouter {
  public:
    // Where an auxiliary screen opened on top of another was opened from: Back returns there.
    struct Return {
        Screen screen = Screen::Home;
        Modal modal = Modal::None;
        std::string preview_skin;
        std::string collection_tab;
    };

    // What a rebuild started from: the focused control's id, the build order and the place of
    // the build it replaces.
    struct Rebuild {
        std::string focused;
        std::vector<std::string> order;
        Screen screen = Screen::Home;
        Modal modal = Modal::None;
    };

    ScreenRouter();
    ~ScreenRouter();

    // ---- Where the player is: the screen and the modal over it (none for Modal::None).
    Screen screen() const { return _screen; }
    Modal modal() const { return _modal; }
    void set_screen(Screen screen) { _screen = screen; }
    void set_modal(Modal modal) { _modal = modal; }

    // ---- The controls of the current build.
    // Forgets every control (their nodes are the caller's to free) and tells what the build
    // being replaced had, with focus_owner the control that has focus now, if any.
    Rebuild begin_rebuild(const platform::Control* focus_owner);
    // A control of the build, in build order; `ordered` false puts it in the register alone
    // (the map's room buttons, which the map lays out and orders itself).
    void add(const std::string& id, GameButton* button, bool ordered = true);
    // Takes one control out of the register and the build order.
    void remove(const std::string& id);
    // The control under id in the current build; null when there is none.
    GameButton* button(std::string_view id) const;
    GameButton* button(ButtonId id) const { return button(button_id_text(id)); }
    const std::map<std::string, GameButton*, std::less<>>& buttons() const { return _buttons; }
    // The ids of the controls added in order, oldest first.
    const std::vector<std::string>& order() const { return _order; }

    // ---- Keyboard focus.
    // The latest input event was a key, or a pointer event.
    void note_input(bool key) { _last_input_was_key = key; }
    // A rebuild at screen and modal is done. In a tree, the control that had focus gets it back
    // (or the next enabled one after it), and a place reached by a key gives focus to its first
    // enabled control; nothing takes focus by itself on the board, where the arrows are moves.
    void finish_rebuild(const Rebuild& before, Screen screen, Modal modal, bool in_tree);
    // Gives focus to the first enabled control (the last, backwards); a modal over play offers
    // its primary button first. False when no control can take it.
    bool focus_first(Screen screen, Modal modal, bool backwards = false) const;

    // ---- The fade in of a new screen.
    // Stops a fade that runs and shows both layers at once, without group opacity (which costs an
    // offscreen pass, so it is on only while a fade runs).
    void stop_fade(platform::CanvasItem* ui, platform::CanvasItem* overlay);
    // Fades the two layers in, each as one picture, so overlapping controls never show through.
    // The layers and the owner outlive the fade.
    void fade_in(platform::SceneTree& tree, const platform::LifeToken& owner,
                 platform::CanvasItem& ui, platform::CanvasItem& overlay);

    // ---- Back.
    void push_return(Return entry) { _history.push(std::move(entry)); }
    std::optional<Return> pop_return() { return _history.pop(); }
    void clear_history() { _history.clear(); }
    const frontend::ScreenStack<Return>& history() const { return _history; }

  private:
    // The buttons of the current build in build order, then, with_unordered, those outside it.
    std::vector<frontend::FocusEntry> _focus_entries(bool with_unordered) const;

    Screen _screen = Screen::Home;
    Modal _modal = Modal::None;
    std::map<std::string, GameButton*, std::less<>> _buttons;
    std::vector<std::string> _order;
    Screen _built_screen = Screen::Home;
    Modal _built_modal = Modal::None;
    bool _last_input_was_key = false;
    std::shared_ptr<platform::Tween> _fade;
    frontend::ScreenStack<Return> _history;
};

}  // namespace vellomar
