// The action dispatcher: an action string parsed once into a kind (prefixed actions with one
// whole-number or name argument, and plain actions) and one handler per kind, plus the win
// modal's burst, the privacy-policy link and the keyboard rules of the front-end's input callback.
#include <algorithm>
#include <charconv>

#include "ads/ad_manager.h"
#include "campaign/adventure_cosmetics.h"
#include "frontends/adventure/adventure.h"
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

namespace {

constexpr const char* COPY_FAILED_NOTICE = "Copying did not work on this device. Please try again.";
constexpr const char* NO_POLICY_NOTICE = "The privacy policy link is not set up in this build.";

bool* setting_field(Game& g, const std::string& name) {
    if (name == "sound_enabled") return &g.sound_enabled;
    if (name == "music_enabled") return &g.music_enabled;
    if (name == "haptics_enabled") return &g.haptics_enabled;
    if (name == "reduced_motion") return &g.reduced_motion;
    if (name == "larger_text") return &g.larger_text;
    if (name == "high_contrast") return &g.high_contrast;
    if (name == "guidance_enabled") return &g.guidance_enabled;
    return nullptr;
}

void to_adventure_map(Game& g) {
    g.classic = false;
    g.mastery = false;
    g._show_screen(Screen::Map);
}

void open_play_modal(Game& g, Modal name) {
    if (g.screen != Screen::Play) return;
    g._stop_preview();
    g.modal = name;
    if (name == Modal::Shapes) {
        // One solver question per form, asked once per opening.
        g.shape_queries = g._shift_queries();
        for (size_t i = 0; i < g.shape_choices.size(); ++i) {
            g.shape_choices[i] = i < g.shape_queries.size() && g.shape_queries[i].available;
        }
    }
    g._rebuild_ui();
}

void copy_text(Game& g, const std::string& text, const std::string& confirmation) {
    if (platform::system_services().set_clipboard(text)) {
        g._notice(confirmation, 4.0);
    } else {
        g._notice(COPY_FAILED_NOTICE, 4.0);
    }
}

// ---- Prefixed ----

void act_world(Game& g, const std::string& arg) {
    auto n = Game::parse_whole(arg);
    if (!n) return;
    int world = std::clamp(*n, 0, int(AdventureCampaign::WORLDS.size()) - 1);
    g.world_index = world;
    g.map_selected = AdventureCampaign::WORLDS[size_t(world)].start;
    g.map_scroll = -1;
    to_adventure_map(g);
    g.call_deferred([&g] {
        if (SagaMap* map = g._saga_map()) map->focus_room(g.map_selected);
    });
}

void act_skin(Game& g, const std::string& arg) {
    const SkinRow& row = Cosmetics::skin(arg);
    if (row.id != arg) return;
    g.preview_skin = arg;
    g._rebuild_ui();
}

void act_unfollow(Game& g, const std::string& code) {
    g._friends_action(ActionKind::Unfollow, code);
}

void act_room(Game& g, const std::string& arg) {
    auto n = Game::parse_whole(arg);
    if (!n) return;
    if (g.classic) {
        if (*n >= 0 && *n < g._room_count() && g._unlocked(*n)) g._request_start(*n);
    } else {
        g._select_saga_room(*n);
    }
}

void act_setting(Game& g, const std::string& arg) {
    bool* field = setting_field(g, arg);
    if (!field) return;
    *field = !*field;
    if (arg == "guidance_enabled") g.tutorial.set_enabled(g.guidance_enabled && !g.test_mode);
    g._apply_audio_settings();
    g._save_progress();
    g._rebuild_ui();
    g._redraw_all();
}

void act_shift(Game& g, const std::string& arg) {
    auto n = Game::parse_whole(arg);
    if (!n || *n < -2 || *n > 2) return;
    g._shift(*n);
}

// ---- Plain ----

void act_tutorial_skip(Game& g, const std::string&) {
    g.tutorial.skip();
    g._save_progress();
    g._layout();
    g._rebuild_ui();
}

void act_tutorial_replay(Game& g, const std::string&) {
    g.guidance_enabled = true;
    g.tutorial.set_enabled(true);
    g.tutorial.replay();
    g.classic = false;
    g.mastery = false;
    // Level 1 of the lessons is the first room, index 0.
    g.map_selected = 0;
    g.map_scroll = -1;
    g._show_screen(Screen::Map);
    g._save_progress();
}

void act_result_glomby(Game& g, const std::string&) {
    if (g.modal != Modal::Win && g.modal != Modal::Dead) return;
    g.hero_press = 1.0;
    g._feedback("impact", 0.45);
    if (g.modal == Modal::Win && !g.reduced_motion) {
        Vector2 at = g._result_hero_center();
        for (int i = 0; i < 20; ++i) {
            double angle = i * 2.399;
            double speed = 60.0 + (i % 5) * 22.0;
            Particle p;
            p.position = at;
            p.velocity = Vector2{std::cos(angle), std::sin(angle)} * speed;
            p.life = 0.55 + (i % 4) * 0.08;
            p.radius = 3.0 + (i % 3);
            p.color = Art::GOLD;
            p.star = true;
            g.modal_particles.push_back(p);
        }
    }
}

void act_continue(Game& g, const std::string&) {
    if (g._saved_run()) {
        g._resume();
    } else {
        to_adventure_map(g);
    }
}

void act_adventure_map(Game& g, const std::string&) {
    to_adventure_map(g);
}

void act_collection(Game& g, const std::string&) {
    g._open_aux(Screen::Collection);
}

// The friends actions live with the rest of the friends glue; without the service, which this
// build never creates, each one only sounds.
void act_friends(Game& g, const std::string&) {
    g._friends_action(ActionKind::Friends);
}
void act_friends_enable(Game& g, const std::string&) {
    g._friends_action(ActionKind::FriendsEnable);
}
void act_friends_refresh(Game& g, const std::string&) {
    g._friends_action(ActionKind::FriendsRefresh);
}
void act_friends_follow(Game& g, const std::string&) {
    g._friends_action(ActionKind::FriendsFollow);
}
void act_friends_delete(Game& g, const std::string&) {
    g._friends_action(ActionKind::FriendsDelete);
}
void act_friends_delete_confirm(Game& g, const std::string&) {
    g._friends_action(ActionKind::FriendsDeleteConfirm);
}
void act_friends_cancel(Game& g, const std::string&) {
    g._friends_action(ActionKind::FriendsCancel);
}

// Like the report's copy: confirmed only when the clipboard took the text.
void act_friends_copy(Game& g, const std::string&) {
    Friends* service = g.friends_service.get();
    if (!service || service->code().empty()) return;
    copy_text(g, Friends::display_code(service->code()),
              "Friend code copied. Share it with someone you choose.");
}

void act_lives(Game& g, const std::string&) {
    if (Game::LIVES_ENABLED) g._open_aux(Screen::Lives);
}

void act_reward_life(Game& g, const std::string&) {
    if (Game::LIVES_ENABLED) g._reward_life();
}

void act_trail(Game& g, const std::string&) {
    if (g.progression.total_stars() < 8) return;
    g.trail_enabled = !g.trail_enabled;
    g._save_progress();
    g._rebuild_ui();
}

void act_celebration(Game& g, const std::string&) {
    if (g.progression.total_stars() < 60) return;
    g.celebration_enabled = !g.celebration_enabled;
    g._save_progress();
    g._rebuild_ui();
}

void act_find_glomby(Game& g, const std::string&) {
    int index = g._first_open();
    g._select_saga_room(index);
    if (SagaMap* map = g._saga_map()) map->focus_room(index, !g.reduced_motion);
}

void act_privacy(Game& g, const std::string&) {
    g._prepare_ads();
    if (!g.ads || !g.ads->show_privacy_options()) {
        g._notice("No additional ad privacy choices are currently required.", 4.0);
    }
}

void act_privacy_policy(Game& g, const std::string&) {
    const std::string& url = g._privacy_policy_url();
    if (url.empty()) {
        g._notice(NO_POLICY_NOTICE, 4.0);
        return;
    }
    platform::system_services().open_link(url);
}

void act_report(Game& g, const std::string&) {
    g._open_aux(Screen::Report);
}
void act_settings(Game& g, const std::string&) {
    g._open_aux(Screen::Settings);
}
void act_back(Game& g, const std::string&) {
    g._go_back();
}

void act_copy_report(Game& g, const std::string&) {
    copy_text(g, g._report_text(), "Game report copied. Share it when you choose.");
}

void act_classic_map(Game& g, const std::string&) {
    g.classic = true;
    g.mastery = false;
    g.chapter_page = std::clamp(g._first_open() / 10, 0, 17);
    g._show_screen(Screen::Map);
}

void act_map(Game& g, const std::string&) {
    g._save_attempt();
    if (g.classic) {
        g.chapter_page = std::clamp(g.room_index / 10, 0, 17);
    } else {
        g.map_selected = g.room_index;
    }
    g._show_screen(Screen::Map);
}

void act_home(Game& g, const std::string&) {
    if (g.screen == Screen::Play) g._save_attempt();
    g.auxiliary_history.clear();
    g._show_screen(Screen::Home);
}

void act_mode(Game& g, const std::string&) {
    g.mastery = !g.mastery;
    g._rebuild_ui();
    // The Mastery veil lies on the background, which redraws only when asked.
    g._redraw_all();
}

void act_previous(Game& g, const std::string&) {
    g.chapter_page = std::clamp(g.chapter_page - 1, 0, 17);
    g._rebuild_ui();
}

void act_next_page(Game& g, const std::string&) {
    g.chapter_page = std::clamp(g.chapter_page + 1, 0, 17);
    g._rebuild_ui();
}

void act_guide(Game& g, const std::string&) {
    if (g.screen != Screen::Settings) return;
    g.modal = Modal::Guide;
    g._rebuild_ui();
}

void act_guide_close(Game& g, const std::string&) {
    g.modal = Modal::None;
    g._rebuild_ui();
}

void act_pause(Game& g, const std::string&) {
    open_play_modal(g, Modal::Pause);
}
void act_hint(Game& g, const std::string&) {
    open_play_modal(g, Modal::Hint);
}
void act_shapes(Game& g, const std::string&) {
    open_play_modal(g, Modal::Shapes);
}

void act_resume(Game& g, const std::string&) {
    g.modal = Modal::None;
    g._rebuild_ui();
}

void act_undo(Game& g, const std::string&) {
    g._undo();
}

void act_retry(Game& g, const std::string&) {
    g._request_start(g.room_index, true);
}

void act_play_selected(Game& g, const std::string&) {
    if (g.map_selected >= 0) g._request_start(g.map_selected);
}

void act_colors(Game& g, const std::string&) {
    g.collection_tab = "colors";
    g._rebuild_ui();
}

void act_effects(Game& g, const std::string&) {
    g.collection_tab = "effects";
    g._rebuild_ui();
}

void act_equip_skin(Game& g, const std::string&) {
    std::string id = g.preview_skin.empty() ? g.selected_skin : g.preview_skin;
    if (!g._skin_owned(id) || Cosmetics::skin(id).id != id) return;
    g.selected_skin = id;
    g._save_progress();
    g._publish_position();
    g._rebuild_ui();
    g._redraw_all();
}

void act_next(Game& g, const std::string&) {
    int last = g.classic ? g._room_count() - 1 : g._world_last();
    if (g.room_index >= last) {
        if (g.classic) {
            g.chapter_page = std::clamp(g.room_index / 10, 0, 17);
            g._show_screen(Screen::Map);
        } else {
            g.map_selected = std::min(g.room_index + 1, g._room_count() - 1);
            g.map_scroll = -1;
            g._show_screen(Screen::Ending);
        }
        return;
    }
    int next = g.room_index + 1;
    if (!g._unlocked(next)) {
        if (g.classic) {
            g.chapter_page = std::clamp(next / 10, 0, 17);
        } else {
            g.map_selected = next;
        }
        g._show_screen(Screen::Map);
        return;
    }
    g._start_room(next);
}

void act_next_hint(Game& g, const std::string&) {
    g._request_hint();
}
void act_preview(Game& g, const std::string&) {
    g._start_preview();
}

void act_stop_preview(Game& g, const std::string&) {
    g._stop_preview();
    g.modal = Modal::None;
    g._rebuild_ui();
}

}  // namespace

std::optional<int> AdventureGame::parse_whole(std::string_view text) {
    if (text.empty() || text.front() == '+') return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

const std::map<std::string, ActionKind>& AdventureGame::prefixed_actions() {
    static const std::map<std::string, ActionKind> table{
        {"world:", ActionKind::World},       {"skin:", ActionKind::Skin},
        {"unfollow:", ActionKind::Unfollow}, {"room:", ActionKind::Room},
        {"setting:", ActionKind::Setting},   {"shift:", ActionKind::Shift},
    };
    return table;
}

const std::map<std::string, ActionKind>& AdventureGame::plain_actions() {
    static const std::map<std::string, ActionKind> table{
        {"tutorial_skip", ActionKind::TutorialSkip},
        {"tutorial_replay", ActionKind::TutorialReplay},
        {"result_glomby", ActionKind::ResultGlomby},
        {"continue", ActionKind::Continue},
        {"adventure_map", ActionKind::AdventureMap},
        {"worlds", ActionKind::AdventureMap},
        {"collection", ActionKind::Collection},
        {"friends", ActionKind::Friends},
        {"friends_enable", ActionKind::FriendsEnable},
        {"friends_refresh", ActionKind::FriendsRefresh},
        {"friends_copy", ActionKind::FriendsCopy},
        {"friends_follow", ActionKind::FriendsFollow},
        {"friends_delete", ActionKind::FriendsDelete},
        {"friends_delete_confirm", ActionKind::FriendsDeleteConfirm},
        {"friends_cancel", ActionKind::FriendsCancel},
        {"lives", ActionKind::Lives},
        {"reward_life", ActionKind::RewardLife},
        {"trail", ActionKind::Trail},
        {"celebration", ActionKind::Celebration},
        {"find_glomby", ActionKind::FindGlomby},
        {"privacy", ActionKind::Privacy},
        {"privacy_policy", ActionKind::PrivacyPolicy},
        {"report", ActionKind::Report},
        {"back", ActionKind::Back},
        {"settings_back", ActionKind::Back},
        {"report_back", ActionKind::Back},
        {"copy_report", ActionKind::CopyReport},
        {"classic_map", ActionKind::ClassicMap},
        {"map", ActionKind::Map},
        {"home", ActionKind::Home},
        {"mode", ActionKind::Mode},
        {"previous", ActionKind::Previous},
        {"next_page", ActionKind::NextPage},
        {"settings", ActionKind::Settings},
        {"guide", ActionKind::Guide},
        {"guide_close", ActionKind::GuideClose},
        {"pause", ActionKind::Pause},
        {"hint", ActionKind::Hint},
        {"shapes", ActionKind::Shapes},
        {"resume", ActionKind::Resume},
        {"undo", ActionKind::Undo},
        {"retry", ActionKind::Retry},
        {"restart_room", ActionKind::Retry},
        {"play_selected", ActionKind::PlaySelected},
        {"colors", ActionKind::Colors},
        {"effects", ActionKind::Effects},
        {"equip_skin", ActionKind::EquipSkin},
        {"next", ActionKind::Next},
        {"next_hint", ActionKind::NextHint},
        {"preview", ActionKind::Preview},
        {"stop_preview", ActionKind::StopPreview},
    };
    return table;
}

const std::map<ActionKind, AdventureGame::ActionHandler>& AdventureGame::action_handlers() {
    static const std::map<ActionKind, ActionHandler> table{
        {ActionKind::World, act_world},
        {ActionKind::Skin, act_skin},
        {ActionKind::Unfollow, act_unfollow},
        {ActionKind::Room, act_room},
        {ActionKind::Setting, act_setting},
        {ActionKind::Shift, act_shift},
        {ActionKind::TutorialSkip, act_tutorial_skip},
        {ActionKind::TutorialReplay, act_tutorial_replay},
        {ActionKind::ResultGlomby, act_result_glomby},
        {ActionKind::Continue, act_continue},
        {ActionKind::AdventureMap, act_adventure_map},
        {ActionKind::Collection, act_collection},
        {ActionKind::Friends, act_friends},
        {ActionKind::FriendsEnable, act_friends_enable},
        {ActionKind::FriendsRefresh, act_friends_refresh},
        {ActionKind::FriendsCopy, act_friends_copy},
        {ActionKind::FriendsFollow, act_friends_follow},
        {ActionKind::FriendsDelete, act_friends_delete},
        {ActionKind::FriendsDeleteConfirm, act_friends_delete_confirm},
        {ActionKind::FriendsCancel, act_friends_cancel},
        {ActionKind::Lives, act_lives},
        {ActionKind::RewardLife, act_reward_life},
        {ActionKind::Trail, act_trail},
        {ActionKind::Celebration, act_celebration},
        {ActionKind::FindGlomby, act_find_glomby},
        {ActionKind::Privacy, act_privacy},
        {ActionKind::PrivacyPolicy, act_privacy_policy},
        {ActionKind::Report, act_report},
        {ActionKind::Back, act_back},
        {ActionKind::CopyReport, act_copy_report},
        {ActionKind::ClassicMap, act_classic_map},
        {ActionKind::Map, act_map},
        {ActionKind::Home, act_home},
        {ActionKind::Mode, act_mode},
        {ActionKind::Previous, act_previous},
        {ActionKind::NextPage, act_next_page},
        {ActionKind::Settings, act_settings},
        {ActionKind::Guide, act_guide},
        {ActionKind::GuideClose, act_guide_close},
        {ActionKind::Pause, act_pause},
        {ActionKind::Hint, act_hint},
        {ActionKind::Shapes, act_shapes},
        {ActionKind::Resume, act_resume},
        {ActionKind::Undo, act_undo},
        {ActionKind::Retry, act_retry},
        {ActionKind::PlaySelected, act_play_selected},
        {ActionKind::Colors, act_colors},
        {ActionKind::Effects, act_effects},
        {ActionKind::EquipSkin, act_equip_skin},
        {ActionKind::Next, act_next},
        {ActionKind::NextHint, act_next_hint},
        {ActionKind::Preview, act_preview},
        {ActionKind::StopPreview, act_stop_preview},
    };
    return table;
}

std::optional<Action> AdventureGame::parse_action(std::string_view action) {
    size_t colon = action.find(':');
    if (colon != std::string_view::npos) {
        const auto& table = prefixed_actions();
        auto it = table.find(std::string(action.substr(0, colon + 1)));
        if (it == table.end()) return std::nullopt;
        return Action{it->second, std::string(action.substr(colon + 1))};
    }
    const auto& table = plain_actions();
    auto it = table.find(std::string(action));
    if (it == table.end()) return std::nullopt;
    return Action{it->second, {}};
}

void AdventureGame::_action(const std::string& action) {
    if (_tutorial_visible() && !tutorial.allows_action(action)) return;
    _feedback("button", 0.65);
    _drop_pointer_and_queue();
    if (std::optional<Action> parsed = parse_action(action)) _dispatch(*parsed);
}

void AdventureGame::_dispatch(const Action& action) {
    const auto& table = action_handlers();
    auto it = table.find(action.kind);
    if (it != table.end()) it->second(*this, action.argument);
}

void AdventureGame::_age_modal_particles(double delta) {
    for (size_t i = modal_particles.size(); i-- > 0;) {
        Particle& p = modal_particles[i];
        p.age += delta;
        if (p.age >= p.life) {
            modal_particles.erase(modal_particles.begin() + std::ptrdiff_t(i));
            continue;
        }
        p.position += p.velocity * delta;
        p.velocity += Vector2{0, 90} * delta;
    }
    if (modal != Modal::Win) modal_particles.clear();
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
        last_input_was_key = true;
    } else if (event.kind == InputKind::MOUSE_BUTTON || event.kind == InputKind::TOUCH) {
        last_input_was_key = false;
        return;
    } else {
        return;
    }
    // Tab with nothing focused starts the walk at the first (or last) enabled control.
    if (event.key == Key::TAB && tree() && !tree()->focus_owner()) {
        if (_focus_first(event.shift)) event.handled = true;
        return;
    }
    // In play the arrows are swipes, never focus moves, whichever HUD button has focus.
    if (screen == Screen::Play && modal == Modal::None && !preview_active) {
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
