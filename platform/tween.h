// Easing curves, tweens of values (sequential or parallel steps, stoppable) and one-shot timers.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/signal.h"
#include "platform/types.h"

namespace vellomar::platform {

inline constexpr double BACK_OUT_OVERSHOOT = 1.70158;

enum class Ease {
    LINEAR,
    SINE_IN,
    SINE_OUT,
    SINE_IN_OUT,
    QUAD_IN,
    QUAD_OUT,
    QUAD_IN_OUT,
    CUBIC_IN,
    CUBIC_OUT,
    CUBIC_IN_OUT,
    QUART_OUT,
    EXPO_OUT,
    BACK_OUT,
    ELASTIC_OUT,
};

// The eased value of t, clamped to 0..1 first.
double ease(Ease curve, double t);

// The curves both games call by name, each clamping t to 0..1 first; ease() uses the same ones.
// 1 - (1 - t)^3.
double ease_out_cubic(double t);
// Overshoots and settles back: 1 + (c + 1)(t - 1)^3 + c (t - 1)^2 for an overshoot c (the usual
// 1.70158 peaks about 10 % past the end).
double ease_back_out(double t, double overshoot = BACK_OUT_OVERSHOOT);
// Half a cosine wave: slow at both ends.
double ease_in_out_sine(double t);

class SceneTimer {
  public:
    // A timer this close to its end counts as run out, so rounding in the frame deltas never
    // costs it a frame.
    static constexpr double TIMER_TOLERANCE_SECONDS = 1e-6;

    SceneTimer(double seconds, bool process_always) : _left(seconds), _always(process_always) {}
    Signal<> timeout;
    double time_left() const { return _left; }
    bool process_always() const { return _always; }
    // Stops the timer; its timeout is never emitted.
    void cancel() { _cancelled = true; }
    bool done() const { return _fired || _cancelled; }
    // Advances; emits timeout once when the time runs out. Returns true when finished.
    bool advance(double delta);

  private:
    double _left;
    bool _always;
    bool _fired = false;
    bool _cancelled = false;
};

class Tween {
  public:
    using Setter = std::function<void(double)>;

    // Animates a value from -> to over seconds through the setter. Sequential by default: each
    // call adds a step after the previous one, unless the tween is parallel.
    Tween& tween_method(Setter setter, double from, double to, double seconds,
                        Ease curve = Ease::LINEAR);
    Tween& tween_vector(std::function<void(Vector2)> setter, Vector2 from, Vector2 to,
                        double seconds, Ease curve = Ease::LINEAR);
    Tween& tween_color(std::function<void(Color)> setter, Color from, Color to, double seconds,
                       Ease curve = Ease::LINEAR);
    Tween& tween_interval(double seconds);
    Tween& tween_callback(std::function<void()> fn);
    // After set_parallel(true) every new tweener joins the current step; chain() starts a new one.
    Tween& set_parallel(bool parallel = true) {
        _parallel = parallel;
        return *this;
    }
    Tween& chain() {
        _force_new_step = true;
        return *this;
    }
    // The tween stops, without finishing, once the bound owner is freed.
    Tween& bind(const LifeToken& owner) {
        _owner = owner;
        _bound = true;
        return *this;
    }
    Tween& set_process_always(bool always = true) {
        _always = always;
        return *this;
    }
    bool process_always() const { return _always; }

    void stop() { _stopped = true; }
    bool is_running() const { return !_stopped && !_finished; }
    Signal<> finished;

    // Advances the running step; returns true once the tween is over (finished or stopped).
    bool advance(double delta);

  private:
    struct Tweener {
        std::function<void(double)> apply;  // receives the eased 0..1 progress
        double duration = 0.0;
        std::function<void()> callback;
        Ease curve = Ease::LINEAR;
    };
    void _add(Tweener t);
    std::vector<std::vector<Tweener>> _steps;
    size_t _step = 0;
    double _elapsed = 0.0;
    bool _parallel = false;
    bool _force_new_step = false;
    bool _stopped = false;
    bool _finished = false;
    bool _bound = false;
    bool _always = false;
    bool _started = false;
    WeakLife _owner;
};

}  // namespace vellomar::platform
