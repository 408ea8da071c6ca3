// The short texts laid over a screen: the notice (a line or two that shows for a few seconds)
// and the guided lesson's caption, kept with the room and screen it was taken on and the opacity
// it fades in and out with.
#pragma once

#include <algorithm>
#include <string>
#include <utility>

#include "frontends/adventure/adventure_tutorial.h"

namespace vellomar {

class Captions {
  public:
    // ---- The notice.
    // Shows text for seconds, in place of any notice before it.
    void notify(std::string text, double seconds) {
        _notice = std::move(text);
        _notice_left = seconds;
    }
    void clear_notice() {
        _notice.clear();
        _notice_left = 0.0;
    }
    const std::string& notice() const { return _notice; }
    // Seconds the notice still shows; 0 once it has gone.
    double notice_left() const { return _notice_left; }
    void age(double delta) { _notice_left = std::max(0.0, _notice_left - delta); }

    // ---- The lesson's caption.
    // The step on screen now, taken on screen and, on the play screen, in room.
    void hold(TutorialStep step, int room) {
        _caption = std::move(step);
        _caption_room = room;
    }
    const TutorialStep& caption() const { return _caption; }
    // The room the caption was taken in (-1 before any).
    int caption_room() const { return _caption_room; }
    double opacity() const { return _opacity; }
    void set_opacity(double opacity) { _opacity = opacity; }
    // Moves the opacity toward goal by at most step.
    void fade(double goal, double step) { _opacity += std::clamp(goal - _opacity, -step, step); }

  private:
    std::string _notice;
    double _notice_left = 0.0;
    TutorialStep _caption;
    int _caption_room = -1;
    double _opacity = 0.0;
};

}  // namespace vellomar
