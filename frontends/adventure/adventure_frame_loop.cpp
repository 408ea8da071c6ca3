// Input, the frame loop, app pause and resume, feedback, notices, particles, splashes, the
// journal's events and the game report.
#include <algorithm>
#include <cmath>

#include "ads/ad_manager.h"
#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_action.h"
#include "frontends/adventure/adventure_map.h"
#include "frontends/common/swipe.h"
#include "platform/json.h"
#include "platform/scene_tree.h"
#include "platform/system.h"

namespace vellomar {

using platform::InputEvent;
using platform::InputKind;
using platform::Key;
using platform::Vector2;

namespace {

// Turns input into moves and actions, then advances the game by one delta a frame: clocks and
// results first, then the body and hints, then motion and the end of a room, and last the effects
// and redraws. The router's screen and modal decide which of these steps run, and the session
// holds the attempt they act on. App notifications save, pause and resume around that loop. Small
// helpers gate sound, vibration, particles and journal notes by the player's settings and test
// mode.
constexpr double PULSE_DURATION = 0.55;

// A drag counts by its straight length, at least 18 design units.
constexpr frontend::SwipeRule SWIPE_RULE{frontend::SwipeRule::Measure::LENGTH, 18.0};

}  // namespace

void AdventureGame::unhandled_input(InputEvent& event) {
    // Touches are handled as touches; the mouse events made up from them are not.
    if (event.emulated_from_touch) return;
    bool press =
        (event.kind == InputKind::MOUSE_BUTTON || event.kind == InputKind::TOUCH) && event.pressed;
    if (router_.screen() == Screen::Home) {
        // With the lesson showing, a press on the home screen does not poke the body.
        if (_tutorial_visible()) return;
        if (press) {
            body_.set_press(1.0);
            _feedback("impact", 0.5);
        }
        return;
    }
    // Moves are taken only on the bare play screen: an open panel or a running hint preview blocks
    // keys and drags alike.
    if (router_.screen() != Screen::Play || router_.modal() != Modal::None || hints_.previewing())
        return;

    if (event.kind == InputKind::KEY) {
        // Key repeats are dropped, so holding an arrow makes one move.
        if (!event.pressed || event.echo) return;
        switch (event.key) {
            case Key::LEFT:
            case Key::A:
                _move(LEFT);
                break;
            case Key::RIGHT:
            case Key::D:
                _move(RIGHT);
                break;
            case Key::UP:
            case Key::W:
                _move(UP);
                break;
            case Key::DOWN:
            case Key::S:
                _move(DOWN);
                break;
            case Key::Z:
            case Key::BACKSPACE:
                _undo();
                break;
            case Key::ESCAPE:
                _run_action(Action{ActionKind::Pause, {}});
                break;
            default:
                // Returns before the event is marked handled, leaving keys the game does not use
                // to others.
                return;
        }
        event.handled = true;
        return;
    }
    if (event.kind == InputKind::TOUCH) {
        // -1 means no finger is tracked. The first finger down owns the drag, and others are
        // ignored until it lifts.
        if (event.pressed && touch_id == -1) {
            touch_id = event.index;
            touch_start = event.position;
        } else if (!event.pressed && event.index == touch_id) {
            touch_id = -1;
            _swipe(event.position - touch_start);
        }
        return;
    }
    if (event.kind == InputKind::MOUSE_BUTTON && event.button == platform::MouseButton::LEFT) {
        if (event.pressed) {
            mouse_down = true;
            // The mouse shares touch_start with touch; mouse_down makes sure a release only counts
            // after a press seen here.
            touch_start = event.position;
        } else if (mouse_down) {
            mouse_down = false;
            _swipe(event.position - touch_start);
        }
    }
}

void AdventureGame::_swipe(Vector2 delta) {
    // The dominant axis wins; a tie goes to the horizontal.
    const IntVec direction = frontend::swipe_direction(delta, layout_scale, SWIPE_RULE);
    // A zero direction means the drag did not count as a swipe.
    if (!(direction == IntVec{})) _move(direction);
}

void AdventureGame::process(double delta) {
    // While paused, or before the layers exist, no clock advances at all.
    if (app_paused || !actors) return;
    // Textures left over from start-up, one a frame from the second frame on: the board's
    // first, then the backdrops.
    if (!_first_frame_done) {
        // The first frame only sets the flag, so it is drawn without waiting for a texture. The
        // else-if chain keeps later frames to one load each.
        _first_frame_done = true;
    } else if (!_board_textures_ready) {
        _load_board_textures(true);
    } else if (_world_textures_pending < world_textures.size()) {
        _load_world_textures(true);
        background->queue_redraw();
        // The map is handed the updated list after each load, as the background redraw alone would
        // not reach it.
        if (SagaMap* map = _saga_map()) map->set_backgrounds(world_textures);
    }
    time += delta;

    if (router_.modal() == Modal::Win || router_.modal() == Modal::Dead) {
        session_.advance_result(delta);
        if (router_.modal() == Modal::Win) {
            // A loop, because one long frame can make several stars due. Energy is read before the
            // star is counted: with two already played it is 0.45 + 0.2 = 0.65.
            while (session_.star_due()) {
                _feedback("star", 0.45 + session_.result_stars_played() * 0.1);
                session_.count_star();
            }
        }
    }

    body_.age_pulses(delta, PULSE_DURATION);

    // Sampled once here, so later steps that may open a panel must ask the router again.
    bool playing = router_.screen() == Screen::Play && router_.modal() == Modal::None;
    if (playing && !test_mode) saving_.count_frame(delta);

    // Lives are checked about once a second of game time, not on each frame.
    if (time >= life_check_at) {
        life_check_at = time + 1.0;
        _refresh_lives();
        if (ADVENTURE_LIVES_ENABLED) {
            if (GameButton* lives = router_.button(ButtonId::Lives)) {
                // The spoken name is updated in place, which avoids a rebuild each second.
                lives->set_accessibility_name(_hearts_spoken_name());
            }
        }
    }
    // The lives screen's video button follows the advert: rebuilt when a heart video becomes
    // ready or goes, or when a heart can be earned now or no longer.
    if (ADVENTURE_LIVES_ENABLED && router_.screen() == Screen::Lives && ads) {
        bool ready = ads->is_rewarded_ready(VellomarAdPacing::REWARD_ADVENTURE_LIFE);
        bool earnable = ready && progression_.can_reward(_now());
        // Both answers are compared with the last ones, so the screen is rebuilt on a change and
        // not on every frame.
        if (ready != ad_ready_last || earnable != life_reward_available_last) {
            ad_ready_last = ready;
            life_reward_available_last = earnable;
            _rebuild_ui();
        }
    }

    if (router_.screen() == Screen::Play && _saga_rules()) {
        const double cap = double(std::max<int64_t>(1, _move_cap()));
        session_.advance_tide(delta, settings_.reduced_motion);
        // The worried face comes with three moves or fewer left, once the body is still: a cap of
        // 20 with 17 spent shows it, with 16 spent it does not.
        if (!session_.puzzle().dead && !session_.puzzle().complete &&
            cap - double(session_.attempt_spent()) <= 3.0 && !_animating()) {
            body_.set_mood("surprised");
        }
    }

    if (router_.screen() == Screen::Play && settings_.trail_enabled &&
        progression_.total_stars() >= 8 && !hints_.previewing() && !settings_.reduced_motion) {
        // New samples are taken only in motion, but ageing goes on at rest so the tail fades out
        // behind a body that has stopped.
        if (_animating()) effects_.sample_trail(time, body_.anchor(), body_.section());
        effects_.age_trail(delta);
    }

    body_.settle(delta, !_animating() && !session_.puzzle().dead);
    captions_.age(delta);
    hints_.age(delta);
    // Follows the ageing of hints, so the panel reflects this frame's state.
    _refresh_hint_modal();

    if (playing) {
        _advance_motion(delta);
        // The modal is asked for again because advancing the motion may have changed it since
        // playing was set.
        if (session_.terminal_elapsed() >= 0.0 && router_.modal() == Modal::None) {
            if (session_.advance_terminal(delta, settings_.reduced_motion)) {
                // The wait is over, and the engine's complete flag picks the panel; anything else
                // that ended the room counts as a death.
                router_.set_modal(session_.puzzle().complete ? Modal::Win : Modal::Dead);
                _rebuild_ui();
            }
        }
    }

    // Runs after the panel choice, so a win panel opened in this frame already keeps its star
    // burst.
    effects_.age(delta, router_.modal() == Modal::Win);

    actors->queue_redraw();
    overlay->queue_redraw();

    if (tutorial_layer) {
        double goal = _tutorial_visible() ? 1.0 : 0.0;
        if (settings_.reduced_motion) {
            // Reduced motion jumps straight to the goal instead of fading.
            captions_.set_opacity(goal);
        } else {
            captions_.fade(goal, 7.0 * delta);
        }
        tutorial_layer->set_opacity(captions_.opacity());
        tutorial_layer->queue_redraw();
    }
}

void AdventureGame::notification(platform::Notification what) {
    platform::Control::notification(what);
    switch (what) {
        case platform::Notification::APP_PAUSED:
            app_paused = true;
            // Saved before anything else, since a mobile system may end a paused app without
            // another call.
            _save_progress();
            // The release of a held finger may never arrive while the app is away, so the drag is
            // forgotten.
            _drop_pointer_and_queue();
            _stop_preview();
            if (router_.screen() == Screen::Play && router_.modal() == Modal::None) {
                // Play comes back to the pause panel, not to a live board.
                router_.set_modal(Modal::Pause);
                _rebuild_ui();
            }
            if (sound_) sound_->set_paused(true);
            break;
        case platform::Notification::APP_RESUMED:
            app_paused = false;
            _refresh_lives();
            // Ownership is checked again on return, and a skin no longer owned falls back to the
            // default.
            if (!_skin_owned(settings_.selected_skin)) settings_.selected_skin = "default";
            // A rewarded video still showing keeps the game's audio held.
            if (sound_) sound_->set_paused(hints_.reward().in_progress());
            break;
        case platform::Notification::CLOSE_REQUEST:
            // Closing the window ends the loop: save as a pause would.
            _save_progress();
            break;
        case platform::Notification::ENTER_TREE:
            // Opened once per stay in a tree, and not at all when headless. The tree is remembered
            // so that the exit unregisters from the same one.
            if (!audio_output && tree() && !tree()->is_headless()) {
                audio_output = platform::open_audio_output(*audio_mixer, false);
                audio_tree = tree();
                audio_tree->register_audio_output(audio_output.get());
            }
            break;
        case platform::Notification::EXIT_TREE:
            // Unregistered before the reset, or the tree would be left with a pointer to a
            // destroyed output.
            if (audio_tree && audio_output) audio_tree->unregister_audio_output(audio_output.get());
            audio_tree = nullptr;
            audio_output.reset();
            break;
        default:
            break;
    }
}

std::string AdventureGame::_hearts_spoken_name() const {
    // The total is written into the text, while the full test uses MAX_LIVES, so a change to one
    // needs the other.
    int64_t lives = progression_.lives();
    return std::to_string(lives) + " of 5 hearts. " +
           (lives >= AdventureProgress::MAX_LIVES ? "Full" : "Next heart is refilling");
}

void AdventureGame::_drop_pointer_and_queue() {
    touch_id = -1;
    mouse_down = false;
    // The queued move is taken and thrown away, so it does not play after the interruption.
    session_.take_queued();
}

void AdventureGame::_feedback(const std::string& kind, double energy) {
    if (sound_) sound_->play(kind, energy);
    // Only these four kinds vibrate; others, such as "star", are sound alone.
    bool pulse = kind == "impact" || kind == "complete" || kind == "death" || kind == "undo";
    // Being outside a tree counts as headless.
    bool headless = !tree() || tree()->is_headless();
    if (pulse && settings_.haptics_enabled && !test_mode && !headless) {
        // Strength is half the energy, held within 0 to 1: 0.5 gives 0.25, and anything from 2 up
        // gives full strength.
        platform::system_services().vibrate(kind == "impact" ? 18 : 12,
                                            std::clamp(energy * 0.5, 0.0, 1.0));
    }
}

void AdventureGame::_notice(const std::string& value, double duration) {
    captions_.notify(value, duration);
}

void AdventureGame::_burst(Vector2 at, int count, platform::Color color, bool stars) {
    if (settings_.reduced_motion) return;
    effects_.burst(at, count, color, stars);
}

void AdventureGame::_emit_splash(const platform::Rect2& body, IntVec direction, double energy) {
    // A hint preview moves the body too, but leaves no splashes.
    if (hints_.previewing() || settings_.reduced_motion) return;
    effects_.splash(body, direction, energy, body_.section());
}

void AdventureGame::_apply_audio_settings() {
    if (!sound_) return;
    // Test mode silences both channels whatever the settings say.
    sound_->set_sound_enabled(settings_.sound_enabled && !test_mode);
    sound_->set_music_enabled(settings_.music_enabled && !test_mode);
}

void AdventureGame::_redraw_all() {
    for (PaintLayer* layer : {background, board, actors, overlay, tutorial_layer}) {
        // Layers may still be null, for instance before the picture is built.
        if (layer) layer->queue_redraw();
    }
}

void AdventureGame::_note(const std::string& event) {
    if (test_mode) return;
    saving_.note(event);
}

std::string AdventureGame::_report_text() {
    // Saves first, so the journal is read after that save has run.
    _save_progress();
    auto& system = platform::system_services();
    std::string out = "Vellomar " + system.app_version() + " game report\n";
    out += system.utc_datetime() + "\n";
    out += "Adventure rooms explored: " + std::to_string(_cleared()) + " / " +
           std::to_string(AdventureCampaign::ROOMS.size()) + "\n";
    out += "Selected Glomby: " + settings_.selected_skin + "\n";
    out += platform::to_json_indented(saving_.journal().to_variant());
    return out;
}

}  // namespace vellomar
