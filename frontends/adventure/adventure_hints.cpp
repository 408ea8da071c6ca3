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

HintController::HintController() = default;
HintController::~HintController() = default;

// Clears the arrow and hands back the free hint, but leaves _video_at alone, so starting a new try
// does not shorten the wait for the next hint video.
void HintController::new_try() {
    _direction = {};
    _free_used = false;
}

// Tests and spends in one step: the first call after new_try() returns true, later ones false
// until the next new_try().
bool HintController::take_free() {
    if (_free_used) return false;
    _free_used = true;
    return true;
}

void HintController::point(IntVec direction) {
    _direction = direction;
    // Restarting the age gives a new hint its full ARROW_SECONDS even when it replaces an arrow
    // that was about to expire.
    _elapsed = 0.0;
}

// A zero direction stands for "no arrow", so expiry just resets it. The comparison is strict: an
// arrow aged exactly ARROW_SECONDS still shows.
void HintController::age(double delta) {
    _elapsed += delta;
    if (_elapsed > ARROW_SECONDS) _direction = {};
}

int64_t HintController::video_wait(int64_t now) const {
    return VellomarAdPacing::reward_seconds_remaining(VellomarAdPacing::REWARD_ROUTE_HINT, now,
                                                      _video_at);
}

bool HintController::video_ready(const VellomarAdManager* ads, int64_t now) const {
    // One reward record serves both hint and life videos, so either kind in progress blocks a hint
    // video. A null manager simply means not ready.
    if (!ads || _reward.in_progress()) return false;
    // A hint video earned within the last hour is not offered again, however the clock moved.
    if (video_wait(now) > 0) return false;
    return ads->is_rewarded_ready(VellomarAdPacing::REWARD_ROUTE_HINT);
}

void HintController::earn_video(int64_t now) {
    // A clock reading below zero is stored as 0, so the earn time is never negative.
    _video_at = std::max<int64_t>(0, now);
}

// Searches from the engine's current position without changing it. An unsolved answer becomes
// nullopt, but a solved one may still carry an empty path, which callers check before taking its
// first step.
std::optional<SolveResult> HintController::solve(const VellomarPuzzle& engine) {
    ++_searches;
    SolveResult answer = engine.solve_current();
    if (!answer.solved) return std::nullopt;
    return answer;
}

// Asks about the five forms -2 to 2 in order, so a form's answer sits at index form + 2: form -2
// at 0, form 1 at 3. shape_offered() relies on the same offset.
void HintController::ask_shapes(const VellomarPuzzle& engine) {
    _shape_queries.clear();
    for (int form = -2; form <= 2; ++form) {
        ++_searches;
        _shape_queries.push_back(engine.shape_shift_query(form));
    }
    for (size_t i = 0; i < _shape_offered.size(); ++i) {
        // The bound check marks any slot without a matching query as not offered, instead of
        // reading past the list.
        _shape_offered[i] = i < _shape_queries.size() && _shape_queries[i].available;
    }
}

bool HintController::shape_offered(int form) const {
    // Must come before the cast below: form -3 would give -1, which wraps to a huge index as a
    // size_t.
    if (form < -2 || form > 2) return false;
    return _shape_offered[size_t(form + 2)];
}

ShapeShiftResult HintController::apply_shift(VellomarPuzzle& engine, int form) {
    ++_searches;
    return engine.apply_shape_shift(form);
}

// Takes over the second engine and returns step 0 for the caller to play itself, which is why
// next_preview_step() advances the cursor before reading. An empty path gives a zero vector.
IntVec HintController::begin_preview(std::unique_ptr<VellomarPuzzle> engine,
                                     std::vector<IntVec> path, int origin_section) {
    _preview = std::move(engine);
    _path = std::move(path);
    _cursor = 0;
    _origin_section = origin_section;
    return _path.empty() ? IntVec{} : _path.front();
}

std::optional<IntVec> HintController::next_preview_step() {
    if (!_preview) return std::nullopt;
    ++_cursor;
    // With a three-step path, successive calls return indexes 1 and 2, then nullopt. The preview
    // also ends early once its engine is complete or has left the section it started in. Returning
    // nullopt does not release the engine; end_preview() does.
    if (_cursor >= int(_path.size()) || _preview->complete ||
        _preview->section != _origin_section) {
        return std::nullopt;
    }
    return _path[size_t(_cursor)];
}

// The result tells whether a preview was running, so _stop_preview() can be called at any time and
// skip its resets when there was none.
bool HintController::end_preview() {
    if (!_preview) return false;
    _preview.reset();
    _path.clear();
    _cursor = 0;
    return true;
}

bool AdventureGame::_hint_ad_ready() const {
    return hints_.video_ready(ads.get(), _now());
}

int64_t AdventureGame::_hint_video_wait() const {
    return hints_.video_wait(_now());
}

std::string AdventureGame::_hint_button_detail() const {
    if (_hint_ad_ready()) return "Watch a short video";
    // The wait is consulted only when a manager exists; without one the label falls back to the
    // free-hint text, even if a cooldown is still running.
    int64_t wait = ads ? _hint_video_wait() : 0;
    if (wait > 0) return "Next video in " + _duration_text(wait);
    return "One free hint each try";
}

// Does nothing unless the hint window is open and the free hint is spent. Comparing the label text
// first avoids rebuilding the interface when nothing visible has changed.
void AdventureGame::_refresh_hint_modal() {
    if (router_.modal() != Modal::Hint || !hints_.free_used()) return;
    const GameButton* next_move = router_.button(ButtonId::NextMove);
    if (!next_move) return;
    // The countdown ticks each second, and the button wakes when a video becomes ready.
    if (next_move->detail() != _hint_button_detail()) _rebuild_ui();
}

void AdventureGame::_request_hint() {
    if (hints_.take_free()) {
        _next_hint();
        _rebuild_ui();
        return;
    }
    if (hints_.reward().in_progress()) return;
    // Must precede the readiness check, because the manager may not have been created yet. If it
    // still does not exist afterwards, _hint_ad_ready() is false, which keeps _show_reward_video()
    // from being reached with a null ads.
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
    // Callers must have made sure ads is not null. The kind is recorded before the show because
    // the close callback can run inside that call and reads it back.
    hints_.reward().begin(kind);
    if (sound_) sound_->set_paused(true);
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
    hints_.reward().cancel();
    // Restores the app's own pause state rather than plain "unpaused", so a refused show cannot
    // start sound while the app is paused.
    if (sound_) sound_->set_paused(app_paused);
    return false;
}

void AdventureGame::_grant_hint(const std::string& /*purpose*/) {
    // When the reward record refuses a "hint" grant, neither the cooldown nor the save below
    // happens.
    if (!hints_.reward().grant("hint")) return;
    // The cooldown runs from the earn; the hint itself waits for the video to close, so its
    // notice and arrow are not spent under the video.
    hints_.earn_video(_now());
    _save_progress();
}

void AdventureGame::_reward_closed(const std::string& /*purpose*/, bool /*earned*/) {
    // What happens next is decided by the reward record, not by the callback's arguments. A hint
    // appears only if its grant was accepted earlier; a life was already added in _grant_life().
    const RewardVideo::Closed closed = hints_.reward().close();
    const bool show_hint = closed.kind == "hint" && closed.granted;
    if (sound_) sound_->set_paused(app_paused);
    if (show_hint) _next_hint();
    _rebuild_ui();
    _redraw_all();
}

void AdventureGame::_reward_life() {
    static constexpr const char* UNAVAILABLE =
        "An ad is not available right now. Your timer keeps running.";
    if (!saving_.writes_allowed() || hints_.reward().in_progress()) return;
    // Brings the heart count up to date before it is compared with the limit of 5, so the decision
    // does not rest on a stale count.
    _refresh_lives();
    if (progression_.lives() >= 5 || progression_.seconds_to_reward(_now()) > 0) return;
    _prepare_ads();
    // _prepare_ads() can return without creating a manager, in test mode or off iOS, and the show
    // below dereferences it.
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
    if (!hints_.reward().grant("life")) return;
    _refresh_lives();
    // A reward the progression declines is neither saved nor announced. An accepted one stays in
    // play even if the save fails; only the notice differs.
    if (progression_.reward_life(_now())) {
        _note("reward_life_earned");
        if (_save_progress()) {
            _notice("One heart restored. Glomby is ready!", 4.0);
        } else {
            _notice("Life restored. Saving will retry when storage is available.", 5.0);
        }
    }
    _refresh_life_ui();
}

// On nullopt the window is already closed, the player told and the interface rebuilt, so a caller
// can simply return.
std::optional<SolveResult> AdventureGame::_hint_solution() {
    std::optional<SolveResult> answer = hints_.solve(session_.puzzle());
    if (!answer) {
        router_.set_modal(Modal::None);
        _notice("Undo a move to get back on a perfect route.", 4.0);
        _rebuild_ui();
        return std::nullopt;
    }
    return answer;
}

void AdventureGame::_next_hint() {
    _note("next_hint");
    std::optional<SolveResult> answer = _hint_solution();
    router_.set_modal(Modal::None);
    if (answer && _saga_rules()) {
        int64_t left = _move_cap() - session_.attempt_spent();
        // With a cap of 20 and 15 spent, 5 moves are left: a 5-move route still gets its arrow, a
        // 7-move one gets the notice instead.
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
        hints_.point(answer->path.front());
        _notice("Try swiping " + std::string(direction_word(hints_.direction())) + ".", 4.0);
        if (overlay) overlay->queue_redraw();
        if (actors) actors->queue_redraw();
    }
    _rebuild_ui();
}

void AdventureGame::_start_preview() {
    // Outside classic play, the full preview needs a recorded best for this room and no mastery
    // run; otherwise the player gets a single-step hint.
    if (!session_.classic() && (session_.mastery() || !session_.best().count(_room_key()))) {
        _next_hint();
        return;
    }
    _note("route_preview");
    // Ends any earlier preview first, so its motion and queued input do not carry into the new
    // one.
    _stop_preview();
    std::optional<SolveResult> answer = _hint_solution();
    if (!answer) return;
    auto engine = std::make_unique<VellomarPuzzle>();
    // The room has to be loaded before the player's state can be restored onto it.
    session_.load_definition(*engine, session_.room_index());
    if (engine->section_count() == 0 ||
        !RoomSession::restore_state(*engine, _state(session_.puzzle())) || answer->path.empty()) {
        // The position could not be replayed on a second engine: point the way instead.
        _next_hint();
        return;
    }
    const IntVec first =
        hints_.begin_preview(std::move(engine), answer->path, session_.puzzle().section);
    router_.set_modal(Modal::None);
    _sync_visual();
    _move(first);
    _rebuild_ui();
}

void AdventureGame::_stop_preview() {
    if (!hints_.end_preview()) return;
    motion_.stop();
    // Takes the queued input and discards it, so a swipe made during the preview is not played
    // afterwards.
    session_.take_queued();
    router_.set_modal(Modal::None);
    body_.set_mood("idle");
    body_.set_wobble(0.0);
    body_.set_look({});
    _sync_visual();
}

bool AdventureGame::_shift_available() const {
    return session_.shift_available();
}

void AdventureGame::_shift(int form) {
    if (_tutorial_visible() && !tutorial_.allows_action(numbered_action(ActionKind::Shift, form)))
        return;
    if (session_.mastery() || session_.puzzle().dead || session_.puzzle().complete ||
        !_shift_available() || hints_.previewing() || _animating()) {
        return;
    }
    // The session runs the change through this callback, which lets the hint controller count it
    // among its searches.
    ShapeShiftResult result = session_.shape_shift(
        [this, form](VellomarPuzzle& engine) { return hints_.apply_shift(engine, form); });
    if (!result.changed) {
        _notice("Glomby needs more room for that shape.", 2.5);
        return;
    }
    router_.set_modal(Modal::None);
    _sync_visual();
    body_.set_wobble(1.0);
    // The engine refuses a shift onto a spike and none is allowed under the tide, so the hero is
    // always alive after one: it lands with an impact.
    _feedback("impact", 0.7);
    _enter_tutorial_room();
    _save_attempt();
    _rebuild_ui();
}

std::shared_ptr<AdsEnvironment> AdventureGame::_ads_environment() {
    const auto& factory = VellomarAdManager::default_environment_factory();
    // An installed factory takes precedence and may return null, which _prepare_ads() treats as no
    // adverts.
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
        // Leaves ads null, so callers must test it after calling _prepare_ads().
        if (!environment || environment->os_name() != "iOS") return;
        const auto& backend = VellomarAdManager::default_backend_factory();
        auto manager = std::make_unique<VellomarAdManager>(backend ? backend() : nullptr,
                                                           std::move(environment));
        // The node tree owns the manager; ads only refers to it.
        ads = platform::NodeRef<VellomarAdManager>(add_child(std::move(manager)));
    }
    // Runs on every call outside test mode once a manager exists, not just when it is created.
    ads->initialize();
}

}  // namespace vellomar
