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

    static void to_adventure_map(Game& g) {
        g.session_.choose(false, false);
        g._show_screen(Screen::Map);
    }

    static void open_play_modal(Game& g, Modal name) {
        if (g.screen != Screen::Play) return;
        g._stop_preview();
        g.modal = name;
        if (name == Modal::Shapes) {
            // One solver question per form, asked once per opening.
            g.hints_.ask_shapes(g.session_.puzzle());
        }
        g._rebuild_ui();
    }

    static void copy_text(Game& g, const std::string& text, const std::string& confirmation) {
        if (platform::system_services().set_clipboard(text)) {
            g._notice(confirmation, 4.0);
        } else {
            g._notice(COPY_FAILED_NOTICE, 4.0);
        }
    }

    // ---- Prefixed ----

    static void act_world(Game& g, const Action& a) {
        int world = std::clamp(a.number, 0, int(AdventureCampaign::WORLDS.size()) - 1);
        g.session_.set_world(world);
        g.browser_.select(AdventureCampaign::WORLDS[size_t(world)].start);
        g.browser_.forget_scroll();
        to_adventure_map(g);
        g.call_deferred([&g] {
            if (SagaMap* map = g._saga_map()) map->focus_room(g.browser_.selected());
        });
    }

    static void act_skin(Game& g, const Action& a) {
        const SkinRow& row = Cosmetics::skin(a.argument);
        if (row.id != a.argument) return;
        g.browser_.preview(a.argument);
        g._rebuild_ui();
    }

    static void act_unfollow(Game& g, const Action& a) {
        g._friends_action(ActionKind::Unfollow, a.argument);
    }

    static void act_room(Game& g, const Action& a) {
        const int n = a.number;
        if (g.session_.classic()) {
            if (n >= 0 && n < g._room_count() && g._unlocked(n)) g._request_start(n);
        } else {
            g._select_saga_room(n);
        }
    }

    static void act_setting(Game& g, const Action& a) {
        bool* field = setting_field(g, a.argument);
        if (!field) return;
        *field = !*field;
        if (a.argument == "guidance_enabled")
            g.tutorial_.set_enabled(g.settings_.guidance_enabled && !g.test_mode);
        g._apply_audio_settings();
        g._save_progress();
        g._rebuild_ui();
        g._redraw_all();
    }

    static void act_shift(Game& g, const Action& a) {
        if (a.number < -2 || a.number > 2) return;
        g._shift(a.number);
    }

    // ---- Plain ----

    static void act_tutorial_skip(Game& g, const Action&) {
        g.tutorial_.skip();
        g._save_progress();
        g._layout();
        g._rebuild_ui();
    }

    static void act_tutorial_replay(Game& g, const Action&) {
        g.settings_.guidance_enabled = true;
        g.tutorial_.set_enabled(true);
        g.tutorial_.replay();
        g.session_.choose(false, false);
        // Level 1 of the lessons is the first room, index 0.
        g.browser_.select(0);
        g.browser_.forget_scroll();
        g._show_screen(Screen::Map);
        g._save_progress();
    }

    static void act_result_glomby(Game& g, const Action&) {
        if (g.modal != Modal::Win && g.modal != Modal::Dead) return;
        g.body_.set_press(1.0);
        g._feedback("impact", 0.45);
        if (g.modal == Modal::Win && !g.settings_.reduced_motion) {
            g.effects().modal_burst(g._result_hero_center());
        }
    }

    static void act_continue(Game& g, const Action&) {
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
        if (!service || service->code().empty()) return;
        copy_text(g, Friends::display_code(service->code()),
                  "Friend code copied. Share it with someone you choose.");
    }

    static void act_lives(Game& g, const Action&) {
        if (ADVENTURE_LIVES_ENABLED) g._open_aux(Screen::Lives);
    }

    static void act_reward_life(Game& g, const Action&) {
        if (ADVENTURE_LIVES_ENABLED) g._reward_life();
    }

    static void act_trail(Game& g, const Action&) {
        if (g.progression_.total_stars() < 8) return;
        g.settings_.trail_enabled = !g.settings_.trail_enabled;
        g._save_progress();
        g._rebuild_ui();
    }

    static void act_celebration(Game& g, const Action&) {
        if (g.progression_.total_stars() < 60) return;
        g.settings_.celebration_enabled = !g.settings_.celebration_enabled;
        g._save_progress();
        g._rebuild_ui();
    }

    static void act_find_glomby(Game& g, const Action&) {
        int index = g._first_open();
        g._select_saga_room(index);
        if (SagaMap* map = g._saga_map()) map->focus_room(index, !g.settings_.reduced_motion);
    }

    static void act_privacy(Game& g, const Action&) {
        g._prepare_ads();
        if (!g.ads || !g.ads->show_privacy_options()) {
            g._notice("No additional ad privacy choices are currently required.", 4.0);
        }
    }

    static void act_privacy_policy(Game& g, const Action&) {
        const std::string& url = g._privacy_policy_url();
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
        g.session_.choose(true, false);
        g.browser_.show_page(g._first_open() / 10);
        g._show_screen(Screen::Map);
    }

    static void act_map(Game& g, const Action&) {
        g._save_attempt();
        if (g.session_.classic()) {
            g.browser_.show_page(g.session_.room_index() / 10);
        } else {
            g.browser_.select(g.session_.room_index());
        }
        g._show_screen(Screen::Map);
    }

    static void act_home(Game& g, const Action&) {
        if (g.screen == Screen::Play) g._save_attempt();
        g.router_.clear_history();
        g._show_screen(Screen::Home);
    }

    static void act_mode(Game& g, const Action&) {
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
        if (g.screen != Screen::Settings) return;
        g.modal = Modal::Guide;
        g._rebuild_ui();
    }

    static void act_guide_close(Game& g, const Action&) {
        g.modal = Modal::None;
        g._rebuild_ui();
    }

    static void act_pause(Game& g, const Action&) { open_play_modal(g, Modal::Pause); }
    static void act_hint(Game& g, const Action&) { open_play_modal(g, Modal::Hint); }
    static void act_shapes(Game& g, const Action&) { open_play_modal(g, Modal::Shapes); }

    static void act_resume(Game& g, const Action&) {
        g.modal = Modal::None;
        g._rebuild_ui();
    }

    static void act_undo(Game& g, const Action&) { g._undo(); }

    static void act_retry(Game& g, const Action&) {
        g._request_start(g.session_.room_index(), true);
    }

    static void act_play_selected(Game& g, const Action&) {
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
        std::string id = g.browser_.preview_skin().empty() ? g.settings_.selected_skin
                                                           : g.browser_.preview_skin();
        if (!g._skin_owned(id) || Cosmetics::skin(id).id != id) return;
        g.settings_.selected_skin = id;
        g._save_progress();
        g._publish_position();
        g._rebuild_ui();
        g._redraw_all();
    }

    static void act_next(Game& g, const Action&) {
        int last = g.session_.classic() ? g._room_count() - 1 : g._world_last();
        if (g.session_.room_index() >= last) {
            if (g.session_.classic()) {
                g.browser_.show_page(g.session_.room_index() / 10);
                g._show_screen(Screen::Map);
            } else {
                g.browser_.select(std::min(g.session_.room_index() + 1, g._room_count() - 1));
                g.browser_.forget_scroll();
                g._show_screen(Screen::Ending);
            }
            return;
        }
        int next = g.session_.room_index() + 1;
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
        g._stop_preview();
        g.modal = Modal::None;
        g._rebuild_ui();
    }
};

const std::map<ActionKind, AdventureGame::ActionHandler>& AdventureGame::action_handlers() {
    static const std::map<ActionKind, ActionHandler> table{
        {ActionKind::World, Handlers::act_world},
        {ActionKind::Skin, Handlers::act_skin},
        {ActionKind::Unfollow, Handlers::act_unfollow},
        {ActionKind::Room, Handlers::act_room},
        {ActionKind::Setting, Handlers::act_setting},
        {ActionKind::Shift, Handlers::act_shift},
        {ActionKind::TutorialSkip, Handlers::act_tutorial_skip},
        {ActionKind::TutorialReplay, Handlers::act_tutorial_replay},
        {ActionKind::ResultGlomby, Handlers::act_result_glomby},
        {ActionKind::Continue, Handlers::act_continue},
        {ActionKind::AdventureMap, Handlers::act_adventure_map},
        {ActionKind::Collection, Handlers::act_collection},
        {ActionKind::Friends, Handlers::act_friends},
        {ActionKind::FriendsEnable, Handlers::act_friends_enable},
        {ActionKind::FriendsRefresh, Handlers::act_friends_refresh},
        {ActionKind::FriendsCopy, Handlers::act_friends_copy},
        {ActionKind::FriendsFollow, Handlers::act_friends_follow},
        {ActionKind::FriendsDelete, Handlers::act_friends_delete},
        {ActionKind::FriendsDeleteConfirm, Handlers::act_friends_delete_confirm},
        {ActionKind::FriendsCancel, Handlers::act_friends_cancel},
        {ActionKind::Lives, Handlers::act_lives},
        {ActionKind::RewardLife, Handlers::act_reward_life},
        {ActionKind::Trail, Handlers::act_trail},
        {ActionKind::Celebration, Handlers::act_celebration},
        {ActionKind::FindGlomby, Handlers::act_find_glomby},
        {ActionKind::Privacy, Handlers::act_privacy},
        {ActionKind::PrivacyPolicy, Handlers::act_privacy_policy},
        {ActionKind::Report, Handlers::act_report},
        {ActionKind::Back, Handlers::act_back},
        {ActionKind::CopyReport, Handlers::act_copy_report},
        {ActionKind::ClassicMap, Handlers::act_classic_map},
        {ActionKind::Map, Handlers::act_map},
        {ActionKind::Home, Handlers::act_home},
        {ActionKind::Mode, Handlers::act_mode},
        {ActionKind::Previous, Handlers::act_previous},
        {ActionKind::NextPage, Handlers::act_next_page},
        {ActionKind::Settings, Handlers::act_settings},
        {ActionKind::Guide, Handlers::act_guide},
        {ActionKind::GuideClose, Handlers::act_guide_close},
        {ActionKind::Pause, Handlers::act_pause},
        {ActionKind::Hint, Handlers::act_hint},
        {ActionKind::Shapes, Handlers::act_shapes},
        {ActionKind::Resume, Handlers::act_resume},
        {ActionKind::Undo, Handlers::act_undo},
        {ActionKind::Retry, Handlers::act_retry},
        {ActionKind::PlaySelected, Handlers::act_play_selected},
        {ActionKind::Colors, Handlers::act_colors},
        {ActionKind::Effects, Handlers::act_effects},
        {ActionKind::EquipSkin, Handlers::act_equip_skin},
        {ActionKind::Next, Handlers::act_next},
        {ActionKind::NextHint, Handlers::act_next_hint},
        {ActionKind::Preview, Handlers::act_preview},
        {ActionKind::StopPreview, Handlers::act_stop_preview},
    };
    return table;
}

void AdventureGame::_action(const std::string& action) {
    _run_action(parse_action(action));
}

void AdventureGame::_run_action(const std::optional<Action>& parsed) {
    // A showing step lets through only what it allows, and never a string that is no action.
    if (_tutorial_visible() && !(parsed && tutorial_.allows_action(*parsed))) return;
    _feedback("button", 0.65);
    _drop_pointer_and_queue();
    if (parsed) _dispatch(*parsed);
}

void AdventureGame::_dispatch(const Action& action) {
    const auto& table = action_handlers();
    auto it = table.find(action.kind);
    if (it != table.end()) it->second(*this, action);
}

const std::string& AdventureGame::_privacy_policy_url() {
    if (privacy_policy_loaded) return privacy_policy_url;
    privacy_policy_loaded = true;
    privacy_policy_url = frontend::DeploymentSettings::beside_executable().privacy_policy_url();
    return privacy_policy_url;
}

// ---- Keyboard -------------------------------------------------------------------------------

void AdventureGame::input(InputEvent& event) {
    if (event.kind == InputKind::KEY) {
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
        if (router_.focus_first(screen, modal, event.shift)) event.handled = true;
        return;
    }
    // In play the arrows are swipes, never focus moves, whichever HUD button has focus.
    if (screen == Screen::Play && modal == Modal::None && !hints_.previewing()) {
        switch (event.key) {
            case Key::LEFT:
            case Key::RIGHT:
            case Key::UP:
            case Key::DOWN:
                unhandled_input(event);
                event.handled = true;
                break;
            default:
                break;
        }
    }
}

}  // namespace vellomar
