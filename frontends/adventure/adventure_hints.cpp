// The adventure front-end's play aids: next-move hints (free, or earned by a video), the route
// preview on a second engine, Shape Shift, and the front-end's side of the rewarded adverts.
#include <algorithm>
#include <cstdio>

#include "ads/ad_manager.h"
#include "ads/platform_ads_environment.h"
#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_action.h"
#include "frontends/common/deployment_settings.h"
#include "platform/system.h"

namespace vellomar {

bool AdventureGame::_hint_ad_ready() const {
    if (!ads || reward_.in_progress()) return false;
    // A hint video earned within the last hour is not offered again, however the clock moved.
    if (_hint_video_wait() > 0) return false;
    return ads->is_rewarded_ready(VellomarAdPacing::REWARD_ROUTE_HINT);
}

int64_t AdventureGame::_hint_video_wait() const {
    return VellomarAdPacing::reward_seconds_remaining(VellomarAdPacing::REWARD_ROUTE_HINT, _now(),
                                                      hint_video_at);
}

std::string AdventureGame::_hint_button_detail() const {
    if (_hint_ad_ready()) return "Watch a short video";
    int64_t wait = ads ? _hint_video_wait() : 0;
    if (wait > 0) return "Next video in " + _duration_text(wait);
    return "One free hint each try";
}

void AdventureGame::_refresh_hint_modal() {
    if (modal != Modal::Hint || !hint_free_used) return;
    const GameButton* next_move = router_.button(ButtonId::NextMove);
    if (!next_move) return;
    // The countdown ticks each second, and the button wakes when a video becomes ready.
    if (next_move->detail() != _hint_button_detail()) _rebuild_ui();
}

void AdventureGame::_request_hint() {
    if (!hint_free_used) {
        hint_free_used = true;
        _next_hint();
        _rebuild_ui();
        return;
    }
    if (reward_.in_progress()) return;
    _prepare_ads();
    if (!_hint_ad_ready()) {
        _notice("One free hint each try. Watch a video for another when one is ready.", 4.0);
        _rebuild_ui();
        return;
    }
    if (!_show_reward_video("hint", VellomarAdPacing::REWARD_ROUTE_HINT,
                            [this](const std::string& purpose) { _grant_hint(purpose); })) {
        _notice("The video is still loading. Try again in a moment.", 4.0);
        _rebuild_ui();
    }
}

// Shows a rewarded video for `kind`. Game audio is held under the video until it closes; it is
// held before the show, since an advert that fails at once closes inside the call and must find
// the audio to release. Callbacks are tied to the front-end's life. False when the show was
// refused, with everything put back.
bool AdventureGame::_show_reward_video(const std::string& kind, std::string_view unit,
                                       std::function<void(const std::string&)> grant) {
    reward_.begin(kind);
    if (sound) sound->set_paused(true);
    platform::WeakLife token = life();
    bool shown = ads->show_rewarded(
        unit,
        [token, grant = std::move(grant)](const RewardPurpose& purpose) {
            if (!token.expired()) grant(purpose);
        },
        [this, token](const RewardPurpose& purpose, bool earned) {
            if (!token.expired()) _reward_closed(purpose, earned);
        });
    if (shown) return true;
    reward_.cancel();
    if (sound) sound->set_paused(app_paused);
    return false;
}

void AdventureGame::_grant_hint(const std::string& /*purpose*/) {
    if (!reward_.grant("hint")) return;
    // The cooldown runs from the earn; the hint itself waits for the video to close, so its
    // notice and arrow are not spent under the video.
    hint_video_at = std::max<int64_t>(0, _now());
    _save_progress();
}

void AdventureGame::_reward_closed(const std::string& /*purpose*/, bool /*earned*/) {
    const RewardVideo::Closed closed = reward_.close();
    const bool show_hint = closed.kind == "hint" && closed.granted;
    if (sound) sound->set_paused(app_paused);
    if (show_hint) _next_hint();
    _rebuild_ui();
    _redraw_all();
}

void AdventureGame::_reward_life() {
    static constexpr const char* UNAVAILABLE =
        "An ad is not available right now. Your timer keeps running.";
    if (!save_writes_allowed() || reward_.in_progress()) return;
    _refresh_lives();
    if (progression.lives() >= 5 || progression.seconds_to_reward(_now()) > 0) return;
    _prepare_ads();
    if (!ads) {
        _notice(UNAVAILABLE, 4.0);
        return;
    }
    if (!_show_reward_video("life", VellomarAdPacing::REWARD_ADVENTURE_LIFE,
                            [this](const std::string& purpose) { _grant_life(purpose); })) {
        _notice(UNAVAILABLE, 4.0);
    }
    _rebuild_ui();
}

void AdventureGame::_grant_life(const std::string& /*purpose*/) {
    if (!reward_.grant("life")) return;
    _refresh_lives();
    if (progression.reward_life(_now())) {
        _note("reward_life_earned");
        if (_save_progress()) {
            _notice("One heart restored. Glomby is ready!", 4.0);
        } else {
            _notice("Life restored. Saving will retry when storage is available.", 5.0);
        }
    }
    _refresh_life_ui();
}

std::optional<SolveResult> AdventureGame::_hint_solution() {
    ++hint_searches;
    SolveResult answer = session_.puzzle().solve_current();
    if (!answer.solved) {
        modal = Modal::None;
        _notice("Undo a move to get back on a perfect route.", 4.0);
        _rebuild_ui();
        return std::nullopt;
    }
    return answer;
}

void AdventureGame::_next_hint() {
    _note("next_hint");
    std::optional<SolveResult> answer = _hint_solution();
    modal = Modal::None;
    if (answer && _saga_rules()) {
        int64_t left = _move_cap() - session_.attempt_spent();
        if (answer->moves > left) {
            char text[160];
            std::snprintf(text, sizeof text, "This route needs %d moves; you have %lld left. ",
                          answer->moves, static_cast<long long>(std::max<int64_t>(0, left)));
            _notice(std::string(text) + "Restart for a fresh move budget.", 5.0);
            _rebuild_ui();
            return;
        }
    }
    if (answer && !answer->path.empty()) {
        hint_direction = answer->path.front();
        hint_elapsed = 0.0;
        _notice("Try swiping " + std::string(direction_word(hint_direction)) + ".", 4.0);
        if (overlay) overlay->queue_redraw();
        if (actors) actors->queue_redraw();
    }
    _rebuild_ui();
}

void AdventureGame::_start_preview() {
    if (!session_.classic() && (session_.mastery() || !session_.best().count(_room_key()))) {
        _next_hint();
        return;
    }
    _note("route_preview");
    _stop_preview();
    std::optional<SolveResult> answer = _hint_solution();
    if (!answer) return;
    auto engine = std::make_unique<VellomarPuzzle>();
    session_.load_definition(*engine, session_.room_index());
    if (engine->section_count() == 0 ||
        !RoomSession::restore_state(*engine, _state(session_.puzzle())) || answer->path.empty()) {
        // The position could not be replayed on a second engine: point the way instead.
        _next_hint();
        return;
    }
    preview_puzzle = std::move(engine);
    preview_path = answer->path;
    preview_cursor = 0;
    preview_origin_section = session_.puzzle().section;
    preview_active = true;
    modal = Modal::None;
    _sync_visual();
    _move(preview_path.front());
    _rebuild_ui();
}

void AdventureGame::_stop_preview() {
    if (!preview_active) return;
    preview_active = false;
    preview_puzzle.reset();
    preview_path.clear();
    preview_cursor = 0;
    motion_.stop();
    session_.take_queued();
    modal = Modal::None;
    mood = "idle";
    impact_wobble = 0.0;
    look = {};
    _sync_visual();
}

bool AdventureGame::_shift_available() const {
    return session_.shift_available();
}

std::vector<ShapeShiftQuery> AdventureGame::_shift_queries() {
    std::vector<ShapeShiftQuery> out;
    for (int form = -2; form <= 2; ++form) {
        ++hint_searches;
        out.push_back(session_.puzzle().shape_shift_query(form));
    }
    return out;
}

void AdventureGame::_shift(int form) {
    if (_tutorial_visible() && !tutorial.allows_action(numbered_action(ActionKind::Shift, form)))
        return;
    if (session_.mastery() || session_.puzzle().dead || session_.puzzle().complete ||
        !_shift_available() || preview_active || _animating()) {
        return;
    }
    ++hint_searches;
    ShapeShiftResult result = session_.shape_shift(form);
    if (!result.changed) {
        _notice("Glomby needs more room for that shape.", 2.5);
        return;
    }
    modal = Modal::None;
    _sync_visual();
    impact_wobble = 1.0;
    // The engine refuses a shift onto a spike and none is allowed under the tide, so the hero is
    // always alive after one: it lands with an impact.
    _feedback("impact", 0.7);
    _enter_tutorial_room();
    _save_attempt();
    _rebuild_ui();
}

std::shared_ptr<AdsEnvironment> AdventureGame::_ads_environment() {
    const auto& factory = VellomarAdManager::default_environment_factory();
    if (factory) return factory();
    return std::make_shared<PlatformAdsEnvironment>(
        platform::System::executable_dir(),
        frontend::DeploymentSettings::beside_executable().ad_units());
}

void AdventureGame::_prepare_ads() {
    if (test_mode) return;
    if (!ads) {
        // The manager gets the very environment whose system was checked.
        std::shared_ptr<AdsEnvironment> environment = _ads_environment();
        if (!environment || environment->os_name() != "iOS") return;
        const auto& backend = VellomarAdManager::default_backend_factory();
        auto manager = std::make_unique<VellomarAdManager>(backend ? backend() : nullptr,
                                                           std::move(environment));
        ads = platform::NodeRef<VellomarAdManager>(add_child(std::move(manager)));
    }
    ads->initialize();
}

}  // namespace vellomar
