// Room start and moves: a start resets the play state; a swipe is resolved and recorded at
// once, then cut into travel, pan and impact steps that the frame loop plays.
#include <algorithm>
#include <cmath>

#include "ads/ad_manager.h"
#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_art.h"

namespace vellomar {

using platform::Rect2;
using platform::Vector2;

namespace {

Vector2 real(IntVec v) {
    return {double(v.x), double(v.y)};
}

Vector2 size_of(int form) {
    return real(VellomarPuzzle::body_size(form));
}

Rect2 centred(Vector2 centre, Vector2 size) {
    return {centre - size * 0.5, size};
}

}  // namespace

// With save false the room is committed directly, skipping the lives check, the abandoning of the
// running attempt and the advert. An index outside the rooms only stops a preview.
void AdventureGame::_start_room(int index, bool save, int layout_revision) {
    _stop_preview();
    if (index < 0 || index >= _room_count()) return;
    if (save) {
        _refresh_lives();
        // The comparison includes equality, so a life must remain beyond the replacement cost: at
        // a cost of 1, one life opens the Lives screen and two start the room. The refusal comes
        // before _abandon_attempt, so the running attempt is untouched by it.
        if (ADVENTURE_LIVES_ENABLED && !session_.classic() && !session_.mastery() &&
            !progression_.free_attempt(index, session_.mastery()) &&
            progression_.lives() <= _replacement_cost()) {
            _open_aux(Screen::Lives);
            return;
        }
        _abandon_attempt();
        _prepare_ads();
        if (VellomarAdManager* manager = ads.get()) {
            // The manager may run the start later, when its advert closes; by then this node may
            // be gone, and then nothing must happen.
            platform::WeakLife alive = life();
            manager->start_with_interstitial([this, alive, index, layout_revision, save] {
                if (alive.expired()) return;
                _commit_room_start(index, layout_revision, save);
            });
            // The callback now owns the commit; falling through would start the room a second
            // time.
            return;
        }
    }
    _commit_room_start(index, layout_revision, save);
}

// The session starts first because the room key, the visuals and the saved attempt below are all
// taken from the new room.
void AdventureGame::_commit_room_start(int index, int layout_revision, bool save) {
    session_.start(index, layout_revision);
    _note("room_start:" + _room_key());
    effects_.clear_room();
    router_.set_screen(Screen::Play);
    // The board's textures, when the room comes before the frames that read them.
    while (!_load_board_textures(true)) {
    }
    router_.set_modal(Modal::None);
    // Drops steps and pending switches left from an interrupted move, which would otherwise play
    // on in the new room.
    motion_.reset();
    hints_.new_try();
    body_.set_look({});
    body_.set_mood("idle");

    _sync_visual();
    _enter_tutorial_room();
    _layout();
    if (save) _save_attempt();
}

// Puts the picture where the engine already is, dropping any pan offset. _finish_move passes false
// so that pulses lit during the move are not cut off when it ends.
void AdventureGame::_sync_visual(bool clear_lights) {
    const VellomarPuzzle& engine = _engine();
    body_.set_anchor(real(engine.anchor));
    body_.set_size(real(engine.body_size()));
    body_.set_section(engine.section);
    session_.show_switch_mask(engine.switch_mask);
    if (clear_lights) body_.clear_pulses();
    session_.reset_offsets(body_.section());
    if (world) world->set_position({});
    if (board) board->queue_redraw();
}

// The engine resolves the whole swipe here; the picture is then set back to the state before it
// and catches up step by step through _advance_motion. _finish_move calls this again for a queued
// swipe or the next preview step.
void AdventureGame::_move(IntVec direction) {
    if (_tutorial_visible() && !tutorial_.allows_move(direction)) return;
    const VellomarPuzzle& puzzle = session_.puzzle();
    // A dead room refuses swipes, except in a preview, which plays on its own engine.
    if (router_.screen() != Screen::Play || router_.modal() != Modal::None || puzzle.complete ||
        (puzzle.dead && !hints_.previewing()))
        return;
    if (_animating()) {
        // Only the first swipe made during an animation waits for it.
        if (session_.queued_direction() == IntVec{} && !hints_.previewing() &&
            !_tutorial_visible()) {
            // Swiping right and then up during one animation keeps right and drops up.
            session_.queue(direction);
        }
        return;
    }

    // Must be taken before the swipe, which changes the engine at once; the record and the
    // animation's start both need the old state.
    const MoveState before = _state(_engine());
    SwipeResult result =
        hints_.previewing() ? hints_.preview_engine()->swipe(direction) : session_.swipe(direction);
    const VellomarPuzzle& engine = _engine();
    body_.set_look(real(direction));

    if (!result.changed) {
        impact_direction = direction;
        body_.set_wobble(0.75);
        body_.set_mood("squish");
        _emit_splash(centred(body_.anchor(), body_.size()), direction, 0.35);
        _feedback("blocked", 0.4);
        // A swipe that would loop through the gates forever is refused like a wall, but saying
        // a wall is in the way would be false.
        _notice(result.gate_loop ? ADVENTURE_GATE_LOOP_NOTICE : ADVENTURE_WALL_NOTICE, 1.8);
        return;
    }

    bool flooded = false;
    if (!hints_.previewing()) {
        flooded = session_.record_move(before, result);
        // A room already dead was refused above, so death here comes from this swipe and is
        // charged once.
        if (!session_.classic() && puzzle.dead) _charge_failure();
        const std::string key = _room_key();
        _note("swipes");
        if (puzzle.dead) _note("death:" + key);
        saving_.mark_guide_seen(key);
        // One write of the save file a move: a win ends the run and writes the save itself,
        // which is all that storing the finished run would write again.
        if (puzzle.complete) {
            _record_win();
        } else {
            _save_attempt();
        }
    }

    hints_.clear_arrow();
    session_.show_result(result, flooded);
    // The engine holds the result by now, so the old mask, anchor, size and section are shown
    // again for the animation to start from.
    session_.show_switch_mask(before.switch_mask);
    body_.set_anchor(real(before.anchor));
    body_.set_size(size_of(before.form));
    body_.set_section(before.section);
    impact_direction = direction;

    motion_.plan(real(before.anchor), before.section, result, direction, size_of(before.form),
                 real(engine.body_size()), settings_.reduced_motion);
    body_.set_mood("surprised");
    _begin_step();
    _rebuild_ui();
}

void AdventureGame::_append_travel(Vector2 from, Vector2 to, int section_index, int mask) {
    motion_.append_travel(from, to, section_index, mask, settings_.reduced_motion);
}

// Needs a current step, so it runs only after plan or after next_step returned true.
void AdventureGame::_begin_step() {
    MotionStep& step = motion_.current();
    motion_.begin_step();
    body_.set_section(step.section);
    if (hints_.previewing()) {
        hints_.preview_engine()->set_view_section(step.section);
    } else {
        session_.set_view_section(step.section);
    }
    session_.reset_offsets(step.section);
    if (world) world->set_position({});
    switch (step.kind) {
        case MotionStep::Kind::TRAVEL:
            if (!hints_.previewing()) _feedback("swipe", 0.5);
            break;
        case MotionStep::Kind::PAN:
            // Kept in the step because _advance_motion reads it each frame. With a board 400 wide,
            // a swipe right gives a shift of (426, 0) and a swipe left (-426, 0).
            step.shift = real(step.direction) * (board_rect.size + Vector2{26, 26});
            session_.set_offset(step.next_section, step.shift);
            if (!hints_.previewing()) _feedback("door", 0.65);
            break;
        case MotionStep::Kind::IMPACT: {
            body_.set_wobble(1.0);
            body_.set_mood("squish");
            if (!hints_.previewing()) {
                bool reshaped = session_.current_result().reshaped;
                _feedback(reshaped ? "impact" : "blocked", reshaped ? 0.8 : 0.4);
                _emit_splash(centred(step.from, step.from_size), impact_direction,
                             reshaped ? 1.0 : 0.55);
            }
            break;
        }
    }
    if (board) board->queue_redraw();
}

// Ends at most one step per call, and time left over is not carried into the next, since
// _begin_step restarts the clock.
void AdventureGame::_advance_motion(double delta) {
    if (!motion_.playing()) return;
    const double p = motion_.advance(delta);
    MotionStep& step = motion_.current();
    switch (step.kind) {
        case MotionStep::Kind::TRAVEL: {
            // Starts from rest but arrives still moving, so the body does not brake before an
            // impact: half the time covers 0.375 of the way.
            double s = p * p * (2.0 - p);
            body_.set_anchor(step.from + (step.to - step.from) * s);
            break;
        }
        case MotionStep::Kind::PAN: {
            double e = p * p * (3.0 - 2.0 * p);
            if (world) world->set_position(-step.shift * e);
            // Converts the shift to engine units, 8 to a cell: at a cell size of 40, a shift of
            // 426 becomes 85.2. The body is still placed in the section it is leaving, so its
            // target lies that far beyond the landing anchor.
            Vector2 shift_units = step.shift * (8.0 / cell_size);
            body_.set_anchor(step.from + (step.to + shift_units - step.from) * e);
            break;
        }
        case MotionStep::Kind::IMPACT: {
            double e = 1.0 - std::pow(1.0 - p, 3.0);
            double width = step.from_size.x + (step.to_size.x - step.from_size.x) * e;
            // Height follows from width so that the area stays 64: a body 12 wide is about 5.33
            // high.
            const Vector2 size{width, 64.0 / width};
            Vector2 anchor = step.from + (step.to - step.from) * e;
            // The face against the obstacle stays where it struck.
            Rect2 contact = centred(step.from, step.from_size);
            Rect2 dest = centred(step.to, step.to_size);
            Vector2 half = size * 0.5;
            IntVec d = impact_direction;
            // The leading edge is pinned by deriving the centre from it. Moving right with that
            // edge at 24, a width of 12 puts the centre at 18.
            if (d.x < 0) anchor.x = contact.position.x + half.x;
            if (d.x > 0) anchor.x = contact.end().x - half.x;
            if (d.y < 0) anchor.y = contact.position.y + half.y;
            if (d.y > 0) anchor.y = contact.end().y - half.y;
            // Across the motion, an edge that the start and end shapes share stays put.
            if (d.x != 0) {
                // Height does not change evenly with e, so an interpolated centre would let the
                // shared edge drift. Going from 8 high at centre 20 to 4 high at centre 18, both
                // shapes have an edge at 16; at height 6 the centre must be 19, where
                // interpolation gives about 19.33. With no shared edge the interpolated centre
                // stands.
                if (contact.position.y == dest.position.y) {
                    anchor.y = contact.position.y + half.y;
                } else if (contact.end().y == dest.end().y) {
                    anchor.y = contact.end().y - half.y;
                }
            } else {
                if (contact.position.x == dest.position.x) {
                    anchor.x = contact.position.x + half.x;
                } else if (contact.end().x == dest.end().x) {
                    anchor.x = contact.end().x - half.x;
                }
            }
            body_.set_size(size);
            body_.set_anchor(anchor);
            break;
        }
    }
    if (p < 1.0) return;

    switch (step.kind) {
        case MotionStep::Kind::TRAVEL:
            if (step.mask >= 0) _show_switch_mask(step.mask);
            break;
        case MotionStep::Kind::IMPACT:
            // Takes the engine's final mask, which covers switches lit after the impact that no
            // travel step carries.
            _show_switch_mask(_engine().switch_mask);
            _stamp_wall_slime(centred(step.to, step.to_size), impact_direction);
            break;
        case MotionStep::Kind::PAN:
            // Section, anchor and world position change together. The world had moved by minus the
            // shift and the body by plus the shift, so the body stays at the same place on screen.
            body_.set_section(step.next_section);
            body_.set_anchor(step.to);
            if (world) world->set_position({});
            break;
    }
    if (motion_.next_step()) {
        _begin_step();
    } else {
        // This may plan a new move and replace the steps, so the step reference must not be used
        // afterwards.
        _finish_move();
    }
}

// The steps are dropped first, since the calls to _move below may plan new ones.
void AdventureGame::_finish_move() {
    motion_.stop();
    _sync_visual(false);
    body_.set_mood("idle");

    if (hints_.previewing()) {
        if (std::optional<IntVec> next = hints_.next_preview_step()) {
            _move(*next);
        } else {
            router_.set_modal(Modal::PreviewDone);
            _rebuild_ui();
        }
        return;
    }

    // Copied before move_finished, which may move the tutorial on to another step.
    const std::string taught = tutorial_.step().id;
    const VellomarPuzzle& puzzle = session_.puzzle();
    if (tutorial_.move_finished(impact_direction, session_.current_result(), puzzle)) {
        if (!taught.empty() && tutorial_.seen().count(taught)) _feedback("tutorial_confirm", 0.55);
        // A swipe queued earlier is discarded while the tutorial is still running, so it cannot
        // answer the next step.
        if (tutorial_.active()) session_.take_queued();
        _save_progress();
        _rebuild_ui();
    }

    if (puzzle.complete || puzzle.dead) {
        // The queued swipe was meant for a room still in play, so it is dropped once the room has
        // ended.
        session_.take_queued();
        session_.begin_terminal();
        if (puzzle.complete) {
            body_.set_mood("happy");
            _feedback("complete", 1.0);
            // Needs both the setting and 60 stars in total; at 59 the burst stays at 24.
            bool shower = settings_.celebration_enabled && progression_.total_stars() >= 60;
            _burst(_world_point(body_.anchor()), shower ? 42 : 24, AdventureArt::GOLD, shower);
        } else {
            body_.set_mood("squish");
            _feedback("death", 0.7);
        }
        return;
    }

    // A zero direction means nothing was queued. The move comes last because it sets up new steps
    // and rebuilds the interface itself.
    IntVec next = session_.take_queued();
    _rebuild_ui();
    if (next != IntVec{}) _move(next);
}

}  // namespace vellomar
