// Which screen is up and which play modal over it, the change from one screen to the next, and
// where Back returns to.
//
// A change runs in two halves: the old screen fades out sliding left, the new screen is put up at
// the midpoint (the switch), then it fades in from the right. The flow keeps the clock and the
// pose (alpha and slide); the game around it applies the pose to what it draws and does the
// switch's work when the flow says the midpoint has come.
#pragma once

#include "frontends/common/screen_stack.h"
#include "platform/types.h"

namespace vellomar::classic {

enum class Screen { Home, Levels, Settings, Store, Play, ChapterComplete };

// The play modals; None while no modal is open.
enum class Modal { None, Shape, Hint, HintBlocked, Pause, Dead, Win };

// The names the screens and modals go by in spoken names, tests and anything that shows them.
constexpr const char* screen_name(Screen s) {
    switch (s) {
        case Screen::Home:
            return "home";
        case Screen::Levels:
            return "levels";
        case Screen::Settings:
            return "settings";
        case Screen::Store:
            return "store";
        case Screen::Play:
            return "play";
        case Screen::ChapterComplete:
            return "chapter_complete";
    }
    return "";
}

constexpr const char* modal_name(Modal m) {
    switch (m) {
        case Modal::None:
            return "";
        case Modal::Shape:
            return "shape";
        case Modal::Hint:
            return "hint";
        case Modal::HintBlocked:
            return "hint_blocked";
        case Modal::Pause:
            return "pause";
        case Modal::Dead:
            return "dead";
        case Modal::Win:
            return "win";
    }
    return "";
}

// A place Back returns to: a screen and the modal open over it.
struct ReturnPlace {
    Screen screen = Screen::Home;
    Modal modal = Modal::None;
};

// Where a change of screen goes: a screen and the modal to open over it, or a level to start
// (level >= 0), which puts up play by itself.
struct ScreenRequest {
    Screen screen = Screen::Home;
    int level = -1;
    Modal modal = Modal::None;
};

class ScreenFlow {
  public:
    // What a request or a frame's step asks of the game: nothing, to apply the new pose, or to
    // do the switch now (then apply the pose), or, at the end, to put everything at rest.
    enum class Step { None, Posed, Switch, Settled };

    // seconds: the whole change, both halves; travel: how far the screen slides each half, in
    // design units.
    ScreenFlow(double seconds, double travel) : _half(seconds * 0.5), _travel(travel) {}

    Screen screen() const { return _screen; }
    Modal modal() const { return _modal; }
    // The switch's own work, and a modal opening or closing over the screen up.
    void show(Screen screen, Modal modal) {
        _screen = screen;
        _modal = modal;
    }
    void set_modal(Modal modal) { _modal = modal; }

    // Asks for a change, replacing any earlier target. Under Less motion the switch is due at
    // once and nothing fades. While the old screen is still leaving, only the target changes;
    // while the new one is coming in, it turns back from the opacity it has reached.
    Step request(ScreenRequest target, bool reduced_motion);
    // One frame's step of a change under way.
    Step advance(double delta);
    // What the switch opens, taken once: the target is empty again afterwards.
    ScreenRequest take_target();

    bool active() const { return _stage != 0; }
    // 0 at rest, 1 while the old screen leaves, 2 while the new one comes in; the seconds into
    // the half under way.
    int stage() const { return _stage; }
    double elapsed() const { return _elapsed; }
    // The screen content's opacity (1 at rest) and its slide (zero at rest).
    double alpha() const { return _alpha; }
    platform::Vector2 offset() const { return _offset; }
    const ScreenRequest& target() const { return _target; }

    // Back: a screen opened from a place remembers it, in place of an earlier one; Back goes to
    // the place remembered, home when there is none.
    void remember_return(ReturnPlace from) {
        _back.clear();
        _back.push(from);
    }
    ReturnPlace back_place() const { return _back.top() ? *_back.top() : ReturnPlace{}; }
    void forget_returns() { _back.clear(); }

  private:
    void _pose();
    void _rest();

    double _half, _travel;
    Screen _screen = Screen::Home;
    Modal _modal = Modal::None;
    int _stage = 0;
    double _elapsed = 0.0;
    double _alpha = 1.0;
    platform::Vector2 _offset;
    ScreenRequest _target;
    frontend::ScreenStack<ReturnPlace> _back;
};

}  // namespace vellomar::classic
