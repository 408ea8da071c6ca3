// The action dispatcher: two tables of handlers, prefixed actions with one whole-number or
// name argument and plain actions, plus the win modal's burst, the privacy-policy link and the
// keyboard rules of the front-end's input callback.
#include <algorithm>
#include <charconv>

#include "ads/ad_manager.h"
#include "adventure/adventure_cosmetics.h"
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
    g._friends_action("unfollow:", code);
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
    g._friends_action("friends");
}
void act_friends_enable(Game& g, const std::string&) {
    g._friends_action("friends_enable");
}
void act_friends_refresh(Game& g, const std::string&) {
    g._friends_action("friends_refresh");
}
void act_friends_follow(Game& g, const std::string&) {
    g._friends_action("friends_follow");
}
void act_friends_delete(Game& g, const std::string&) {
    g._friends_action("friends_delete");
}
void act_friends_delete_confirm(Game& g, const std::string&) {
    g._friends_action("friends_delete_confirm");
}
void act_friends_cancel(Game& g, const std::string&) {
    g._friends_action("friends_cancel");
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

const std::map<std::string, AdventureGame::ActionHandler>& AdventureGame::prefixed_actions() {
    static const std::map<std::string, ActionHandler> table{
        {"world:", act_world}, {"skin:", act_skin},       {"unfollow:", act_unfollow},
        {"room:", act_room},   {"setting:", act_setting}, {"shift:", act_shift},
    };
    return table;
}

const std::map<std::string, AdventureGame::ActionHandler>& AdventureGame::plain_actions() {
    static const std::map<std::string, ActionHandler> table{
        {"tutorial_skip", act_tutorial_skip},
        {"tutorial_replay", act_tutorial_replay},
        {"result_glomby", act_result_glomby},
        {"continue", act_continue},
        {"adventure_map", act_adventure_map},
        {"worlds", act_adventure_map},
        {"collection", act_collection},
        {"friends", act_friends},
        {"friends_enable", act_friends_enable},
        {"friends_refresh", act_friends_refresh},
        {"friends_copy", act_friends_copy},
        {"friends_follow", act_friends_follow},
        {"friends_delete", act_friends_delete},
        {"friends_delete_confirm", act_friends_delete_confirm},
        {"friends_cancel", act_friends_cancel},
        {"lives", act_lives},
        {"reward_life", act_reward_life},
        {"trail", act_trail},
        {"celebration", act_celebration},
        {"find_glomby", act_find_glomby},
        {"privacy", act_privacy},
        {"privacy_policy", act_privacy_policy},
        {"report", act_report},
        {"back", act_back},
        {"settings_back", act_back},
        {"report_back", act_back},
        {"copy_report", act_copy_report},
        {"classic_map", act_classic_map},
        {"map", act_map},
        {"home", act_home},
        {"mode", act_mode},
        {"previous", act_previous},
        {"next_page", act_next_page},
        {"settings", act_settings},
        {"guide", act_guide},
        {"guide_close", act_guide_close},
        {"pause", act_pause},
        {"hint", act_hint},
        {"shapes", act_shapes},
        {"resume", act_resume},
        {"undo", act_undo},
        {"retry", act_retry},
        {"restart_room", act_retry},
        {"play_selected", act_play_selected},
        {"colors", act_colors},
        {"effects", act_effects},
        {"equip_skin", act_equip_skin},
        {"next", act_next},
        {"next_hint", act_next_hint},
        {"preview", act_preview},
        {"stop_preview", act_stop_preview},
    };
    return table;
}

void AdventureGame::_action(const std::string& action) {
    if (_tutorial_visible() && !tutorial.allows_action(action)) return;
    _feedback("button", 0.65);
    _drop_pointer_and_queue();
    size_t colon = action.find(':');
    if (colon != std::string::npos) {
        const auto& table = prefixed_actions();
        auto it = table.find(action.substr(0, colon + 1));
        if (it != table.end()) it->second(*this, action.substr(colon + 1));
        return;
    }
    const auto& table = plain_actions();
    auto it = table.find(action);
    if (it != table.end()) it->second(*this, {});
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
