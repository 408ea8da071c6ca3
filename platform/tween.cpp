// Easing curves, tween stepping and one-shot timers.
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vellomar::platform {

// Maps progress through easing curves, counts down one-shot timers and plays tweens. A tween is a
// list of steps run in turn, each holding tweeners that run side by side; the tween_ methods
// append to it through _add. Each call to advance spends its time on the current step, feeds eased
// progress to the setters, runs the callbacks when the longest tweener ends and passes leftover
// time to the next step.
double ease_out_cubic(double t) {
    const double u = 1.0 - std::clamp(t, 0.0, 1.0);
    return 1.0 - u * u * u;
}

// Starts at 0 and ends at 1 but passes above 1 on the way: with overshoot 1, t = 0.75 gives
// 1.03125. With overshoot 0 it equals the cubic ease-out.
double ease_back_out(double t, double overshoot) {
    const double s = std::clamp(t, 0.0, 1.0) - 1.0;
    return 1.0 + (overshoot + 1.0) * s * s * s + overshoot * s * s;
}

double ease_in_out_sine(double t) {
    return 0.5 - 0.5 * std::cos(std::clamp(t, 0.0, 1.0) * std::numbers::pi);
}

double ease(Ease curve, double t) {
    t = std::clamp(t, 0.0, 1.0);
    constexpr double pi = std::numbers::pi;
    switch (curve) {
        case Ease::LINEAR:
            return t;
        case Ease::SINE_IN:
            return 1.0 - std::cos(t * pi / 2);
        case Ease::SINE_OUT:
            return std::sin(t * pi / 2);
        case Ease::SINE_IN_OUT:
            return ease_in_out_sine(t);
        case Ease::QUAD_IN:
            return t * t;
        case Ease::QUAD_OUT:
            return 1.0 - (1.0 - t) * (1.0 - t);
        case Ease::QUAD_IN_OUT:
            return t < 0.5 ? 2 * t * t : 1.0 - std::pow(-2 * t + 2, 2) / 2;
        case Ease::CUBIC_IN:
            return t * t * t;
        case Ease::CUBIC_OUT:
            return ease_out_cubic(t);
        case Ease::CUBIC_IN_OUT:
            return t < 0.5 ? 4 * t * t * t : 1.0 - std::pow(-2 * t + 2, 3) / 2;
        case Ease::QUART_OUT:
            return 1.0 - std::pow(1.0 - t, 4);
        case Ease::EXPO_OUT:
            // The formula reaches only about 0.999 at t = 1, so the end is set exactly.
            return t >= 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * t);
        case Ease::BACK_OUT:
            return ease_back_out(t);
        case Ease::ELASTIC_OUT: {
            // The formula would end near 1.0005, so the end points are returned as they are.
            if (t <= 0.0 || t >= 1.0) return t;
            return std::pow(2.0, -10 * t) * std::sin((t * 10 - 0.75) * (2 * pi / 3)) + 1;
        }
    }
    return t;
}

bool SceneTimer::advance(double delta) {
    if (done()) return true;
    _left -= delta;
    // Frame deltas rarely add up exactly (0.1 s is four 1/40 s frames less a rounding
    // remainder): a timer within a microsecond of its end fires this frame, not the next.
    if (_left <= TIMER_TOLERANCE_SECONDS) {
        // The state is settled before the signal goes out, so a handler that looks at the timer
        // finds it finished.
        _left = 0.0;
        _fired = true;
        timeout.emit();
        return true;
    }
    return false;
}

// Joins the current step only in parallel mode; a forced new step applies to one addition and is
// then cleared.
void Tween::_add(Tweener t) {
    if (_steps.empty() || !_parallel || _force_new_step) _steps.emplace_back();
    _force_new_step = false;
    _steps.back().push_back(std::move(t));
}

// Eased progress may exceed 1, so the setter can briefly receive values beyond the target.
// Negative durations count as zero.
Tween& Tween::tween_method(Setter setter, double from, double to, double seconds, Ease curve) {
    _add({[setter = std::move(setter), from, to](double p) { setter(from + (to - from) * p); },
          std::max(0.0, seconds), nullptr, curve});
    return *this;
}

Tween& Tween::tween_vector(std::function<void(Vector2)> setter, Vector2 from, Vector2 to,
                           double seconds, Ease curve) {
    _add({[setter = std::move(setter), from, to](double p) { setter(from.lerp(to, p)); },
          std::max(0.0, seconds), nullptr, curve});
    return *this;
}

Tween& Tween::tween_color(std::function<void(Color)> setter, Color from, Color to, double seconds,
                          Ease curve) {
    _add({[setter = std::move(setter), from, to](double p) { setter(from.lerp(to, p)); },
          std::max(0.0, seconds), nullptr, curve});
    return *this;
}

// Has nothing to apply; its duration alone holds the step open.
Tween& Tween::tween_interval(double seconds) {
    _add({nullptr, std::max(0.0, seconds), nullptr, Ease::LINEAR});
    return *this;
}

// Runs when its whole step ends, so beside a one-second tweener it waits out that second.
Tween& Tween::tween_callback(std::function<void()> fn) {
    _add({nullptr, 0.0, std::move(fn), Ease::LINEAR});
    return *this;
}

bool Tween::advance(double delta) {
    if (_stopped || _finished) return true;
    if (_bound && _owner.expired()) {
        _stopped = true;
        return true;
    }
    // With steps of 0.3 and 0.5 s, a delta of 0.4 finishes the first and puts 0.1 into the second.
    double left = delta;
    while (_step < _steps.size()) {
        auto& step = _steps[_step];
        if (!_started) {
            // The first frame of a step applies its start values.
            for (auto& t : step) {
                if (t.apply && t.duration > 0) t.apply(ease(t.curve, 0.0));
            }
            _started = true;
        }
        double longest = 0.0;
        for (auto& t : step) longest = std::max(longest, t.duration);
        double before = _elapsed;
        _elapsed = std::min(longest, _elapsed + left);
        left -= _elapsed - before;
        for (auto& t : step) {
            if (t.apply) {
                // A shorter tweener holds its end value while the longest one runs on; a zero
                // duration goes straight to the end.
                double p = t.duration > 0 ? std::min(1.0, _elapsed / t.duration) : 1.0;
                t.apply(ease(t.curve, p));
            }
            // A setter may stop the tween or release its owner, so this is checked after each one;
            // finished is not emitted then.
            if (_stopped || (_bound && _owner.expired())) return true;
        }
        if (_elapsed + 1e-12 < longest) return false;
        for (auto& t : step) {
            if (t.callback) t.callback();
            if (_stopped || (_bound && _owner.expired())) return true;
        }
        ++_step;
        _elapsed = 0.0;
        _started = false;
        // With no time left, steps without duration still run in this call, while a timed one
        // waits for the next.
        if (left <= 0.0 && _step < _steps.size()) {
            bool instant = true;
            for (auto& t : _steps[_step]) instant = instant && t.duration <= 0;
            if (!instant) return false;
        }
    }
    _finished = true;
    finished.emit();
    return true;
}

}  // namespace vellomar::platform
