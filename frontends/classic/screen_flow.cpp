/*
 * Steps a two-stage clock and derives opacity and slide from it. request() starts or retargets a
 * change, advance() moves it one frame, and both report through Step what the caller has to do
 * next. The target stays stored until take_target() empties it, which belongs to the work of
 * Switch.
 */
#include "frontends/classic/screen_flow.h"

#include <algorithm>

#include "frontends/classic/easing.h"

namespace vellomar::classic {

ScreenFlow::Step ScreenFlow::request(ScreenRequest target, bool reduced_motion) {
    _target = target;
    if (reduced_motion) {
        _rest();
        return Step::Switch;
    }
    if (_stage == 1) return Step::None;
    // Turning back while the new screen comes in starts the leaving half where its fade stands,
    // so the opacity never jumps.
    _elapsed = _stage == 2 ? (1.0 - _alpha) * _half : 0.0;
    _stage = 1;
    _pose();
    return Step::Posed;
}

ScreenFlow::Step ScreenFlow::advance(double delta) {
    if (_stage == 0) return Step::None;
    // The cap drops the overshoot, so a long frame cannot skip the switch.
    _elapsed = std::min(_elapsed + delta, _half);
    _pose();
    if (_elapsed < _half) return Step::Posed;
    if (_stage == 1) {
        _stage = 2;
        _elapsed = 0.0;
        _pose();
        return Step::Switch;
    }
    _rest();
    return Step::Settled;
}

ScreenRequest ScreenFlow::take_target() {
    const ScreenRequest target = _target;
    _target = {};
    return target;
}

void ScreenFlow::_pose() {
    const double p = std::clamp(_elapsed / _half, 0.0, 1.0);
    const double e = ease_out_cubic(p);
    if (_stage == 1) {
        _alpha = 1.0 - p;
        _offset = {-_travel * e, 0.0};
    } else if (_stage == 2) {
        _alpha = p;
        _offset = {_travel * (1.0 - e), 0.0};
    }
}

void ScreenFlow::_rest() {
    _stage = 0;
    _elapsed = 0.0;
    _alpha = 1.0;
    _offset = {};
}

}  // namespace vellomar::classic
