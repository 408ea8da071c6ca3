// Glomby as the play picture draws it: where the body stands (engine units of the drawn section)
// and its size, the mood and gaze of its face, the wobble of an impact, the squeeze of a press,
// and the crystal groups whose light is still pulsing. The motion and the rules decide; this
// keeps the pose the painters read, and lets it settle frame by frame.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "platform/types.h"

namespace vellomar {

class HeroBody {
  public:
    // ---- Where the body is drawn.
    platform::Vector2 anchor() const { return _anchor; }
    platform::Vector2 size() const { return _size; }
    int section() const { return _section; }
    void set_anchor(platform::Vector2 anchor) { _anchor = anchor; }
    void set_size(platform::Vector2 size) { _size = size; }
    void set_section(int section) { _section = section; }

    // ---- The face and the body's give.
    const std::string& mood() const { return _mood; }
    void set_mood(std::string mood) { _mood = std::move(mood); }
    // Where the eyes look (a direction; longer than 1 is cut to 1 when drawn).
    platform::Vector2 look() const { return _look; }
    void set_look(platform::Vector2 look) { _look = look; }
    // 1 just after an impact, easing to 0.
    double wobble() const { return _wobble; }
    void set_wobble(double wobble) { _wobble = wobble; }
    // 1 just after a press on the hero, easing to 0.
    double press() const { return _press; }
    void set_press(double press) { _press = press; }
    // The press and the wobble ease out over delta seconds; a squish ends once its wobble has,
    // when may_rest (the body is not moving and alive).
    void settle(double delta, bool may_rest) {
        _press = toward_zero(_press, 2.7 * delta);
        _wobble = toward_zero(_wobble, 3.7 * delta);
        if (_mood == "squish" && _wobble == 0.0 && may_rest) _mood = "idle";
    }

    // ---- The crystal light pulses, by group bit: each one's age in seconds.
    const std::map<int, double>& light_pulses() const { return _pulses; }
    // A group's light starts pulsing anew (or stands age seconds into its pulse).
    void pulse(int bit, double age = 0.0) { _pulses[bit] = age; }
    void clear_pulses() { _pulses.clear(); }
    // Ages every pulse by delta, up to longest.
    void age_pulses(double delta, double longest) {
        for (auto& [bit, age] : _pulses) age = std::min(longest, age + delta);
    }

  private:
    static double toward_zero(double value, double step) {
        return value > 0.0 ? std::max(0.0, value - step) : std::min(0.0, value + step);
    }

    platform::Vector2 _anchor;
    platform::Vector2 _size{8, 8};
    int _section = 0;
    std::string _mood = "idle";
    platform::Vector2 _look;
    double _wobble = 0.0;
    double _press = 0.0;
    std::map<int, double> _pulses;
};

}  // namespace vellomar
