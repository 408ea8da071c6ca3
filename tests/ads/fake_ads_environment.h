// A test environment for the ad manager: forced OS name, files, a virtual clock with timers, a log.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/ads_environment.h"
#include "ads/simulated_ads_backend.h"

namespace vellomar::testing {

class FakeAdsEnvironment : public AdsEnvironment {
  public:
    struct TimerState {
        std::function<void()> on_timeout;
        bool process_while_paused = false;
        bool running = false;
        int64_t due_msec = 0;
        double last_seconds = 0.0;
    };

    class FakeTimer : public AdTimer {
      public:
        FakeTimer(FakeAdsEnvironment* env, std::shared_ptr<TimerState> state)
            : _env(env), _state(std::move(state)) {}
        ~FakeTimer() override { _state->running = false; }
        void start(double seconds) override {
            _state->running = true;
            _state->last_seconds = seconds;
            _state->due_msec = _env->now_msec + int64_t(seconds * 1000.0 + 0.5);
        }
        void stop() override { _state->running = false; }
        bool is_stopped() const override { return !_state->running; }

      private:
        FakeAdsEnvironment* _env;
        std::shared_ptr<TimerState> _state;
    };

    std::string os = "iOS";
    bool debug_build = true;
    bool editor = false;
    int64_t now_msec = 1'000'000;
    bool paused = false;
    std::set<std::string> files_beside_executable;
    AdUnitSettings units;
    // The plug-in handed out for "VellomarTracking"; null stands for a build without it.
    std::shared_ptr<SimulatedTracking> tracking = std::make_shared<SimulatedTracking>();
    int64_t tracking_lookups = 0;
    std::vector<std::shared_ptr<TimerState>> timers;
    std::vector<std::string> lines;
    std::vector<std::string> warnings;

    std::string os_name() const override { return os; }
    bool is_debug_build() const override { return debug_build; }
    bool is_editor() const override { return editor; }
    int64_t ticks_msec() const override { return now_msec; }
    bool file_exists_beside_executable(const std::string& path) const override {
        return files_beside_executable.contains(path);
    }
    AdUnitSettings ad_unit_settings() const override { return units; }
    std::shared_ptr<VellomarTracking> create_tracking() const override {
        const_cast<FakeAdsEnvironment*>(this)->tracking_lookups += 1;
        return tracking;
    }
    std::unique_ptr<AdTimer> create_timer(std::function<void()> on_timeout,
                                          bool process_while_paused) override {
        auto state = std::make_shared<TimerState>();
        state->on_timeout = std::move(on_timeout);
        state->process_while_paused = process_while_paused;
        timers.push_back(state);
        return std::make_unique<FakeTimer>(this, state);
    }
    void log_line(std::string_view line) override { lines.emplace_back(line); }
    void log_warning(std::string_view line) override { warnings.emplace_back(line); }

    // Moves the virtual clock on, firing each due timer at its own time, earliest first.
    void advance(double seconds) {
        const int64_t end = now_msec + int64_t(seconds * 1000.0 + 0.5);
        for (;;) {
            std::shared_ptr<TimerState> next;
            for (const auto& t : timers) {
                if (t->running && t->due_msec <= end && (!paused || t->process_while_paused) &&
                    (!next || t->due_msec < next->due_msec)) {
                    next = t;
                }
            }
            if (!next) {
                break;
            }
            now_msec = std::max(now_msec, next->due_msec);
            next->running = false;
            auto fire = next->on_timeout;
            fire();
        }
        now_msec = end;
    }

    size_t running_timers() const {
        return size_t(
            std::count_if(timers.begin(), timers.end(), [](const auto& t) { return t->running; }));
    }
};

}  // namespace vellomar::testing
