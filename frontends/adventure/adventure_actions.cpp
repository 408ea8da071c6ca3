// The action dispatcher: one handler per kind of a parsed action, plus the win modal's burst,
// the privacy-policy link and the keyboard rules of the front-end's input callback.
#include <algorithm>

#include "ads/ad_manager.h"
#include "campaign/adventure_cosmetics.h"
#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_action.h"
#include "frontends/adventure/adventure_art.h"
#include "frontends/adventure/adventure_attempt.h"
#include "frontends/adventure/adventure_friends.h"
#include "frontends/adventure/adventure_map.h"
#include "frontends/common/deployment_settings.h"
#include "platform/scene_tree.h"
#include "platform/system.h"

namespace vellomar {

using platform::InputEvent;
using platform::InputKind;
using platform::Key;
using platform::Vector2;
using Art = AdventureArt;
using Game = AdventureGame;

// The handlers, one a kind, and the helpers they share; nested so they reach the game's own
// state.
struct AdventureGame::Handlers {
    static constexpr const char* COPY_FAILED_NOTICE =
        "Copying did not work on this device. Please try again.";
    static constexpr const char* NO_POLICY_NOTICE =
        "The privacy policy link is not set up in this build.";

    // Finds the flag itself, so act_setting can flip it through one pointer into the game's
    // settings. The list also limits what a "setting:" string can reach: trail_enabled,
    // celebration_enabled and selected_skin have their own handlers with their own conditions and
    // are not found here.
    static bool* setting_field(Game& g, const std::string& name) {
        if (name == "sound_enabled") return &g.settings_.sound_enabled;
        if (name == "music_enabled") return &g.settings_.music_enabled;
        if (name == "haptics_enabled") return &g.settings_.haptics_enabled;
        if (name == "reduced_motion") return &g.settings_.reduced_motion;
        if (name == "larger_text") return &g.settings_.larger_text;
        if (name == "high_contrast") return &g.settings_.high_contrast;
        if (name == "guidance_enabled") return &g.settings_.guidance_enabled;
        return nullptr;
    }

    // Leaves both classic and mastery mode before showing the map, so the screen is shown with the
    // session already in its new mode.
    static void to_adventure_map(Game& g) {
        g.session_.choose(false, false);
        g._show_screen(Screen::Map);
    }

    // Shared by pause, hint and shapes. Outside the play screen the request is dropped; inside it
    // a running preview is stopped before the modal is set, and the UI is rebuilt last so that it
    // is built with the new modal in place.
    static void open_play_modal(Game& g, Modal name) {
        if (g.router_.screen() != Screen::Play) return;
        g._stop_preview();
        g.router_.set_modal(name);
        if (name == Modal::Shapes) {
            // One solver question per form, asked once per opening.
            g.hints_.ask_shapes(g.session_.puzzle());
        }
        g._rebuild_ui();
    }

    // The clipboard's own answer picks the notice, so the player is told of a copy only when one
    // was made.
    static void copy_text(Game& g, const std::string& text, const std::string& confirmation) {
        if (platform::system_services().set_clipboard(text)) {
            g._notice(confirmation, 4.0);
        } else {
            g._notice(COPY_FAILED_NOTICE, 4.0);
        }
    }

    // ---- Prefixed ----

    static void act_world(Game& g, const Action& a) {
        // A number out of range lands on the nearest world: "world:-1" opens the first and one
        // past the end opens the last. The size is cast to int because clamp needs its three
        // arguments to be of one type.
        int world = std::clamp(a.number, 0, int(AdventureCampaign::WORLDS.size()) - 1);
        g.session_.set_world(world);
        // Selects the world's starting room and drops the remembered scroll before the map is
        // shown, so the old position is not carried over to the new world.
        g.browser_.select(AdventureCampaign::WORLDS[size_t(world)].start);
        g.browser_.forget_scroll();
        to_adventure_map(g);
        // The map is looked up when the deferred call runs, not now, and may be missing by then.
        // The selection is also read at that moment, so a later change of selection is the one
        // that gets the focus.
        g.call_deferred([&g] {
            if (SagaMap* map = g._saga_map()) map->focus_room(g.browser_.selected());
        });
    }

    // Changes the preview and not the equipped skin; act_equip_skin makes the choice final.
    static void act_skin(Game& g, const Action& a) {
        const SkinRow& row = Cosmetics::skin(a.argument);
        // The lookup returns a reference and so cannot report a miss with null. A row whose id
        // differs from the one asked for means the name is unknown.
        if (row.id != a.argument) return;
        g.browser_.preview(a.argument);
        g._rebuild_ui();
    }

    static void act_unfollow(Game& g, const Action& a) {
        g._friends_action(ActionKind::Unfollow, a.argument);
    }

    // One string has two meanings: in classic mode it asks to start the room, in adventure mode it
    // selects the room on the map and play_selected starts it.
    static void act_room(Game& g, const Action& a) {
        const int n = a.number;
        if (g.session_.classic()) {
            // The range is tested first, so _unlocked is not asked about an index outside the
            // rooms. A locked room is ignored without a notice.
            if (n >= 0 && n < g._room_count() && g._unlocked(n)) g._request_start(n);
        } else {
            g._select_saga_room(n);
        }
    }

    static void act_setting(Game& g, const Action& a) {
        bool* field = setting_field(g, a.argument);
        // An unknown name ends here, before anything is flipped or saved.
        if (!field) return;
        *field = !*field;
        // The tutorial keeps its own switch, which has to follow this flag. In test mode it is
        // switched off even when the player's setting is now on.
        if (a.argument == "guidance_enabled")
            g.tutorial_.set_enabled(g.settings_.guidance_enabled && !g.test_mode);
        // The steps from here run for every setting, whichever was flipped. They come after the
        // flip, so the audio, the save and the rebuilt UI all see the new value.
        g._apply_audio_settings();
        g._save_progress();
        g._rebuild_ui();
        g._redraw_all();
    }

    static void act_shift(Game& g, const Action& a) {
        // Steps of -2 to 2 pass, 0 included; "shift:3" does nothing.
        if (a.number < -2 || a.number > 2) return;
        g._shift(a.number);
    }

    // ---- Plain ----

    static void act_tutorial_skip(Game& g, const Action&) {
        // The skip comes before the save, so progress is written with the tutorial already past
        // it.
        g.tutorial_.skip();
        g._save_progress();
        g._layout();
        g._rebuild_ui();
    }

    static void act_tutorial_replay(Game& g, const Action&) {
        // Guidance is held twice, in the settings and in the tutorial's own switch. Both are
        // turned on before the replay starts, so a player who had switched guidance off still gets
        // the lessons.
        g.settings_.guidance_enabled = true;
        g.tutorial_.set_enabled(true);
        g.tutorial_.replay();
        g.session_.choose(false, false);
        // Level 1 of the lessons is the first room, index 0.
        g.browser_.select(0);
        g.browser_.forget_scroll();
        g._show_screen(Screen::Map);
        // Saved last, when the guidance flag, the mode and the selection have their new values.
        g._save_progress();
    }

    static void act_result_glomby(Game& g, const Action&) {
        // Answers only on the win and death modals; with another modal or none the press has no
        // effect on the hero.
        if (g.router_.modal() != Modal::Win && g.router_.modal() != Modal::Dead) return;
        g.body_.set_press(1.0);
        g._feedback("impact", 0.45);
        // The press and the impact feedback serve both modals, while the burst is kept for a win
        // and left out under reduced motion.
        if (g.router_.modal() == Modal::Win && !g.settings_.reduced_motion) {
            g.effects_.modal_burst(g._result_hero_center());
        }
    }

    static void act_continue(Game& g, const Action&) {
        // With an attempt in progress this goes back into it. Otherwise it opens the adventure
        // map, which also leaves classic and mastery mode.
        if (g.session_.active_attempt()) {
            g._resume();
        } else {
            to_adventure_map(g);
        }
    }

    static void act_adventure_map(Game& g, const Action&) { to_adventure_map(g); }

    static void act_collection(Game& g, const Action&) { g._open_aux(Screen::Collection); }

    // The friends actions live with the rest of the friends glue; without the service, which this
    // build never creates, each one only sounds.
    static void act_friends(Game& g, const Action&) { g._friends_action(ActionKind::Friends); }
    static void act_friends_enable(Game& g, const Action&) {
        g._friends_action(ActionKind::FriendsEnable);
    }
    static void act_friends_refresh(Game& g, const Action&) {
        g._friends_action(ActionKind::FriendsRefresh);
    }
    static void act_friends_follow(Game& g, const Action&) {
        g._friends_action(ActionKind::FriendsFollow);
    }
    static void act_friends_delete(Game& g, const Action&) {
        g._friends_action(ActionKind::FriendsDelete);
    }
    static void act_friends_delete_confirm(Game& g, const Action&) {
        g._friends_action(ActionKind::FriendsDeleteConfirm);
    }
    static void act_friends_cancel(Game& g, const Action&) {
        g._friends_action(ActionKind::FriendsCancel);
    }

    // Like the report's copy: confirmed only when the clipboard took the text.
    static void act_friends_copy(Game& g, const Action&) {
        Friends* service = g.friends_.service();
        // Both cases end silently: no service, or a service that has no code yet. The test for
        // null must stay first.
        if (!service || service->code().empty()) return;
        // What reaches the clipboard is the code as display_code formats it, not the stored form.
        copy_text(g, Friends::display_code(service->code()),
                  "Friend code copied. Share it with someone you choose.");
    }

    static void act_lives(Game& g, const Action&) {
        // With the lives switch off the action stops here, after _run_action has already given its
        // button feedback.
        if (ADVENTURE_LIVES_ENABLED) g._open_aux(Screen::Lives);
    }

    static void act_reward_life(Game& g, const Action&) {
        if (ADVENTURE_LIVES_ENABLED) g._reward_life();
    }

    static void act_trail(Game& g, const Action&) {
        // The trail can be switched from 8 stars on: with 7 the press changes nothing and nothing
        // is saved.
        if (g.progression_.total_stars() < 8) return;
        g.settings_.trail_enabled = !g.settings_.trail_enabled;
        g._save_progress();
        g._rebuild_ui();
    }

    static void act_celebration(Game& g, const Action&) {
        // The same rule as the trail's with a higher bar: 59 stars are refused, 60 are enough.
        if (g.progression_.total_stars() < 60) return;
        g.settings_.celebration_enabled = !g.settings_.celebration_enabled;
        g._save_progress();
        g._rebuild_ui();
    }

    static void act_find_glomby(Game& g, const Action&) {
        // Selects first and then moves the map to the same index. Reduced motion is passed on as
        // the second argument, and without a saga map the selection alone changes.
        int index = g._first_open();
        g._select_saga_room(index);
        if (SagaMap* map = g._saga_map()) map->focus_room(index, !g.settings_.reduced_motion);
    }

    static void act_privacy(Game& g, const Action&) {
        // Ads are prepared before the pointer is tested, since g.ads may still be null at this
        // point. One notice covers both ways to fail: no ad manager, or one that had no options to
        // show.
        g._prepare_ads();
        if (!g.ads || !g.ads->show_privacy_options()) {
            g._notice("No additional ad privacy choices are currently required.", 4.0);
        }
    }

    static void act_privacy_policy(Game& g, const Action&) {
        const std::string& url = g._privacy_policy_url();
        // An empty address gets a notice and returns, so the system is not asked to open an empty
        // link.
        if (url.empty()) {
            g._notice(NO_POLICY_NOTICE, 4.0);
            return;
        }
        platform::system_services().open_link(url);
    }

    static void act_report(Game& g, const Action&) { g._open_aux(Screen::Report); }
    static void act_settings(Game& g, const Action&) { g._open_aux(Screen::Settings); }
    static void act_back(Game& g, const Action&) { g._go_back(); }

    static void act_copy_report(Game& g, const Action&) {
        copy_text(g, g._report_text(), "Game report copied. Share it when you choose.");
    }

    static void act_classic_map(Game& g, const Action&) {
        // Classic on and mastery off, set before the first open room is looked up and the map is
        // shown.
        g.session_.choose(true, false);
        // A classic page holds ten rooms and pages count from 0, so whole division finds the page:
        // room index 23 is on page 2.
        g.browser_.show_page(g._first_open() / 10);
        g._show_screen(Screen::Map);
    }

    static void act_map(Game& g, const Action&) {
        // Saves the attempt before leaving the room. Unlike adventure_map this keeps the current
        // mode and brings the map to the room just played: its page in classic mode, its selection
        // otherwise.
        g._save_attempt();
        if (g.session_.classic()) {
            g.browser_.show_page(g.session_.room_index() / 10);
        } else {
            g.browser_.select(g.session_.room_index());
        }
        g._show_screen(Screen::Map);
    }

    static void act_home(Game& g, const Action&) {
        // The attempt is saved only when leaving the play screen. The history is then cleared, so
        // going back from home does not lead into the screens behind it.
        if (g.router_.screen() == Screen::Play) g._save_attempt();
        g.router_.clear_history();
        g._show_screen(Screen::Home);
    }

    static void act_mode(Game& g, const Action&) {
        // Flips mastery and passes classic through unchanged, so a player stays on the same kind
        // of map.
        g.session_.choose(g.session_.classic(), !g.session_.mastery());
        g._rebuild_ui();
        // The Mastery veil lies on the background, which redraws only when asked.
        g._redraw_all();
    }

    static void act_previous(Game& g, const Action&) {
        g.browser_.show_page(g.browser_.page() - 1);
        g._rebuild_ui();
    }

    static void act_next_page(Game& g, const Action&) {
        g.browser_.show_page(g.browser_.page() + 1);
        g._rebuild_ui();
    }

    static void act_guide(Game& g, const Action&) {
        // The guide belongs to the settings screen; the same string sent from another screen is
        // ignored.
        if (g.router_.screen() != Screen::Settings) return;
        g.router_.set_modal(Modal::Guide);
        g._rebuild_ui();
    }

    static void act_guide_close(Game& g, const Action&) {
        g.router_.set_modal(Modal::None);
        g._rebuild_ui();
    }

    static void act_pause(Game& g, const Action&) { open_play_modal(g, Modal::Pause); }
    static void act_hint(Game& g, const Action&) { open_play_modal(g, Modal::Hint); }
    static void act_shapes(Game& g, const Action&) { open_play_modal(g, Modal::Shapes); }

    static void act_resume(Game& g, const Action&) {
        // Closes whatever modal is open and stays in the room. Going back into an attempt from
        // outside is act_continue's work, through _resume.
        g.router_.set_modal(Modal::None);
        g._rebuild_ui();
    }

    static void act_undo(Game& g, const Action&) { g._undo(); }

    static void act_retry(Game& g, const Action&) {
        // The true sets this request apart from those of act_room and act_play_selected, which
        // leave the second argument at its default.
        g._request_start(g.session_.room_index(), true);
    }

    static void act_play_selected(Game& g, const Action&) {
        // A negative selection means that no room is chosen, and then there is nothing to start.
        if (g.browser_.selected() >= 0) g._request_start(g.browser_.selected());
    }

    static void act_colors(Game& g, const Action&) {
        g.browser_.show_tab("colors");
        g._rebuild_ui();
    }

    static void act_effects(Game& g, const Action&) {
        g.browser_.show_tab("effects");
        g._rebuild_ui();
    }

    static void act_equip_skin(Game& g, const Action&) {
        // The previewed skin is taken if there is one, otherwise the skin already equipped, so
        // pressing equip without a preview keeps the current choice.
        std::string id = g.browser_.preview_skin().empty() ? g.settings_.selected_skin
                                                           : g.browser_.preview_skin();
        // Previewing does not ask for ownership, so it is checked here. The second test refuses an
        // id the catalogue does not know, by the same comparison as in act_skin.
        if (!g._skin_owned(id) || Cosmetics::skin(id).id != id) return;
        g.settings_.selected_skin = id;
        g._save_progress();
        g._publish_position();
        g._rebuild_ui();
        g._redraw_all();
    }

    // Leads to one of three places: past the last room to a map or the ending, to the map when the
    // next room is locked, or straight into the next room.
    static void act_next(Game& g, const Action&) {
        // In classic mode the last room is the last of all, in adventure mode the last of the
        // current world, so each world has its own ending.
        int last = g.session_.classic() ? g._room_count() - 1 : g._world_last();
        if (g.session_.room_index() >= last) {
            if (g.session_.classic()) {
                g.browser_.show_page(g.session_.room_index() / 10);
                g._show_screen(Screen::Map);
            } else {
                // Selects the room after the finished one for the return to the map. The limit
                // matters at the very end: with 60 rooms and index 59 it stays at 59 and does not
                // become 60.
                g.browser_.select(std::min(g.session_.room_index() + 1, g._room_count() - 1));
                g.browser_.forget_scroll();
                g._show_screen(Screen::Ending);
            }
            return;
        }
        int next = g.session_.room_index() + 1;
        // A locked room is shown on the map, on its classic page or as the selection, rather than
        // started: index 40 opens page 4.
        if (!g._unlocked(next)) {
            if (g.session_.classic()) {
                g.browser_.show_page(next / 10);
            } else {
                g.browser_.select(next);
            }
            g._show_screen(Screen::Map);
            return;
        }
        g._start_room(next);
    }

    static void act_next_hint(Game& g, const Action&) { g._request_hint(); }
    static void act_preview(Game& g, const Action&) { g._start_preview(); }

    static void act_stop_preview(Game& g, const Action&) {
        // The preview is ended before the modal is cleared and the UI rebuilt, so the new UI is
        // not built around a preview still running.
        g._stop_preview();
        g.router_.set_modal(Modal::None);
        g._rebuild_ui();
    }
};

// Entry for actions that arrive as strings. A failed parse is passed on as an empty value, because
// _run_action still has feedback to give for it.
void AdventureGame::_action(const std::string& action) {
    _run_action(parse_action(action));
}

void AdventureGame::_run_action(const std::optional<Action>& parsed) {
    // A showing step lets through only what it allows, and never a string that is no action.
    if (_tutorial_visible() && !(parsed && tutorial_.allows_action(*parsed))) return;
    // Feedback comes before the test for a valid action: with no tutorial step showing, an unknown
    // string sounds like a button and does nothing more.
    _feedback("button", 0.65);
    // Pending pointer and queued input is dropped before the handler runs, so it cannot act on the
    // screen or room the handler is about to bring up.
    _drop_pointer_and_queue();
    if (parsed) _dispatch(*parsed);
}

void AdventureGame::_dispatch(const Action& action) {
    // One handler a kind, and no default: a kind left without one does not compile.
    switch (action.kind) {
        case ActionKind::World:
            return Handlers::act_world(*this, action);
        case ActionKind::Skin:
            return Handlers::act_skin(*this, action);
        case ActionKind::Unfollow:
            return Handlers::act_unfollow(*this, action);
        case ActionKind::Room:
            return Handlers::act_room(*this, action);
        case ActionKind::Setting:
            return Handlers::act_setting(*this, action);
        case ActionKind::Shift:
            return Handlers::act_shift(*this, action);
        case ActionKind::TutorialSkip:
            return Handlers::act_tutorial_skip(*this, action);
        case ActionKind::TutorialReplay:
            return Handlers::act_tutorial_replay(*this, action);
        case ActionKind::ResultGlomby:
            return Handlers::act_result_glomby(*this, action);
        case ActionKind::Continue:
            return Handlers::act_continue(*this, action);
        case ActionKind::AdventureMap:
            return Handlers::act_adventure_map(*this, action);
        case ActionKind::Collection:
            return Handlers::act_collection(*this, action);
        case ActionKind::Friends:
            return Handlers::act_friends(*this, action);
        case ActionKind::FriendsEnable:
            return Handlers::act_friends_enable(*this, action);
        case ActionKind::FriendsRefresh:
            return Handlers::act_friends_refresh(*this, action);
        case ActionKind::FriendsCopy:
            return Handlers::act_friends_copy(*this, action);
        case ActionKind::FriendsFollow:
            return Handlers::act_friends_follow(*this, action);
        case ActionKind::FriendsDelete:
            return Handlers::act_friends_delete(*this, action);
        case ActionKind::FriendsDeleteConfirm:
            return Handlers::act_friends_delete_confirm(*this, action);
        case ActionKind::FriendsCancel:
            return Handlers::act_friends_cancel(*this, action);
        case ActionKind::Lives:
            return Handlers::act_lives(*this, action);
        case ActionKind::RewardLife:
            return Handlers::act_reward_life(*this, action);
        case ActionKind::Trail:
            return Handlers::act_trail(*this, action);
        case ActionKind::Celebration:
            return Handlers::act_celebration(*this, action);
        case ActionKind::FindGlomby:
            return Handlers::act_find_glomby(*this, action);
        case ActionKind::Privacy:
            return Handlers::act_privacy(*this, action);
        case ActionKind::PrivacyPolicy:
            return Handlers::act_privacy_policy(*this, action);
        case ActionKind::Report:
            return Handlers::act_report(*this, action);
        case ActionKind::Back:
            return Handlers::act_back(*this, action);
        case ActionKind::CopyReport:
            return Handlers::act_copy_report(*this, action);
        case ActionKind::ClassicMap:
            return Handlers::act_classic_map(*this, action);
        case ActionKind::Map:
            return Handlers::act_map(*this, action);
        case ActionKind::Home:
            return Handlers::act_home(*this, action);
        case ActionKind::Mode:
            return Handlers::act_mode(*this, action);
        case ActionKind::Previous:
            return Handlers::act_previous(*this, action);
        case ActionKind::NextPage:
            return Handlers::act_next_page(*this, action);
        case ActionKind::Settings:
            return Handlers::act_settings(*this, action);
        case ActionKind::Guide:
            return Handlers::act_guide(*this, action);
        case ActionKind::GuideClose:
            return Handlers::act_guide_close(*this, action);
        case ActionKind::Pause:
            return Handlers::act_pause(*this, action);
        case ActionKind::Hint:
            return Handlers::act_hint(*this, action);
        case ActionKind::Shapes:
            return Handlers::act_shapes(*this, action);
        case ActionKind::Resume:
            return Handlers::act_resume(*this, action);
        case ActionKind::Undo:
            return Handlers::act_undo(*this, action);
        case ActionKind::Retry:
            return Handlers::act_retry(*this, action);
        case ActionKind::PlaySelected:
            return Handlers::act_play_selected(*this, action);
        case ActionKind::Colors:
            return Handlers::act_colors(*this, action);
        case ActionKind::Effects:
            return Handlers::act_effects(*this, action);
        case ActionKind::EquipSkin:
            return Handlers::act_equip_skin(*this, action);
        case ActionKind::Next:
            return Handlers::act_next(*this, action);
        case ActionKind::NextHint:
            return Handlers::act_next_hint(*this, action);
        case ActionKind::Preview:
            return Handlers::act_preview(*this, action);
        case ActionKind::StopPreview:
            return Handlers::act_stop_preview(*this, action);
    }
}

const std::string& AdventureGame::_privacy_policy_url() {
    // Reading is remembered by a flag and not by a filled string, so a deployment without an
    // address is read once and then answered from the member. Callers get a reference to that
    // member, not a copy.
    if (privacy_policy_loaded) return privacy_policy_url;
    privacy_policy_loaded = true;
    privacy_policy_url = frontend::DeploymentSettings::beside_executable().privacy_policy_url();
    return privacy_policy_url;
}

// ---- Keyboard -------------------------------------------------------------------------------

void AdventureGame::input(InputEvent& event) {
    if (event.kind == InputKind::KEY) {
        // Key releases are ignored, so they do not switch the router to keyboard input. Mouse and
        // touch events count whether pressed or released.
        if (!event.pressed) return;
        router_.note_input(true);
    } else if (event.kind == InputKind::MOUSE_BUTTON || event.kind == InputKind::TOUCH) {
        router_.note_input(false);
        return;
    } else {
        return;
    }
    // Tab with nothing focused starts the walk at the first (or last) enabled control.
    if (event.key == Key::TAB && tree() && !tree()->focus_owner()) {
        // The event is marked handled only if a control took the focus; otherwise Tab stays free
        // for others. Shift chooses the last control instead of the first.
        if (router_.focus_first(router_.screen(), router_.modal(), event.shift))
            event.handled = true;
        return;
    }
    // In play the arrows are swipes, never focus moves, whichever HUD button has focus.
    if (router_.screen() == Screen::Play && router_.modal() == Modal::None &&
        !hints_.previewing()) {
        switch (event.key) {
            case Key::LEFT:
            case Key::RIGHT:
            case Key::UP:
            case Key::DOWN:
                // The swipe code is called directly, because a focused button could otherwise take
                // the arrow first. Marking the event handled afterwards keeps it from also moving
                // the focus or being played twice.
                unhandled_input(event);
                event.handled = true;
                break;
            // Other keys pass through unmarked, so a focused HUD button can still be worked from
            // the keyboard.
            default:
                break;
        }
    }
}

}  // namespace vellomar
