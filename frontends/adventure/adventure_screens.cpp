// Screens: how the screen changes, the rebuild of every control of the current screen and
// modal, the two control factories, each screen's controls, the level panel of the adventure
// map, and the keyboard focus kept across rebuilds.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "ads/ad_manager.h"
#include "campaign/adventure_cosmetics.h"
#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_action.h"
#include "frontends/adventure/adventure_art.h"
#include "frontends/adventure/adventure_attempt.h"
#include "frontends/adventure/adventure_button.h"
#include "frontends/adventure/adventure_map.h"
#include "frontends/common/fit_text.h"
#include "frontends/common/focus_navigation.h"
#include "platform/scene_tree.h"

namespace vellomar {

using platform::Color;
using platform::Rect2;
using platform::Side;
using platform::Vector2;
using Art = AdventureArt;

namespace {

std::string spoken_id(const std::string& id) {
    std::string out;
    bool start = true;
    for (char ch : id) {
        if (ch == '_') {
            out += ' ';
            start = true;
            continue;
        }
        out += start ? char(std::toupper(static_cast<unsigned char>(ch))) : ch;
        start = false;
    }
    return out;
}

std::string format_int(const char* pattern, int64_t a) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, static_cast<long long>(a));
    return buffer;
}

std::string format_int2(const char* pattern, int64_t a, int64_t b) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, static_cast<long long>(a),
                  static_cast<long long>(b));
    return buffer;
}

// "Taller" for "TALLER".
std::string capitalised(std::string_view name) {
    std::string out(name);
    for (size_t i = 1; i < out.size(); ++i) {
        out[i] = char(std::tolower(static_cast<unsigned char>(out[i])));
    }
    return out;
}

// The toggles' ids; each one's text is also its setting's name in the action.
constexpr ButtonId SETTING_IDS[6] = {ButtonId::SoundEnabled,   ButtonId::MusicEnabled,
                                     ButtonId::HapticsEnabled, ButtonId::ReducedMotion,
                                     ButtonId::LargerText,     ButtonId::HighContrast};
constexpr const char* SETTING_CAPTIONS[6] = {"Sound effects", "Music",       "Vibration",
                                             "Less motion",   "Larger text", "High contrast"};

}  // namespace

// ---- Changing screen and rebuilding ---------------------------------------------------------

void AdventureGame::_show_screen(Screen next, Modal next_modal) {
    if (router_.screen() == Screen::Play && !hints_.previewing() && _animating()) {
        session_.take_queued();
        _finish_move();
    }
    _stop_preview();
    router_.set_screen(next);
    if (router_.screen() == Screen::Lives) _prepare_ads();
    if (router_.screen() == Screen::Map || router_.screen() == Screen::Friends) _friends_visit();
    router_.set_modal(next_modal);
    if (router_.screen() == Screen::Home) {
        tutorial_.enter_home();
    } else if (router_.screen() == Screen::Map && !session_.classic() && !session_.mastery()) {
        tutorial_.enter_map();
    } else if (router_.screen() == Screen::Play) {
        _enter_tutorial_room();
    }
    motion_.stop();
    _sync_visual();
    _drop_pointer_and_queue();
    if (world) world->set_position({});
    if (router_.screen() == Screen::Play) {
        _layout();
    } else {
        _rebuild_ui();
        _redraw_all();
    }

    router_.stop_fade(ui, overlay);
    if (!settings_.reduced_motion && !test_mode && tree() && ui && overlay) {
        router_.fade_in(*tree(), life(), *ui, *overlay);
    }
}

void AdventureGame::_rebuild_ui() {
    if (!ui) return;
    // Which button had focus, by id, and where it stood in the old build order.
    const ScreenRouter::Rebuild before =
        router_.begin_rebuild(tree() ? tree()->focus_owner() : nullptr);

    SagaMap* map = browser_.view();
    // A scroll the map has settled is kept for the next build.
    browser_.detach();
    // The map may be rebuilding from its own signal: it goes at the end of the frame.
    if (map) map->queue_free();
    // queue_free takes a control out at once and deletes it after the frame, so a button may
    // rebuild the screen from its own press.
    std::vector<platform::Node*> old;
    for (const auto& child : ui->children()) old.push_back(child.get());
    for (platform::Node* n : old) n->queue_free();

    if (router_.screen() == Screen::Home) {
        _build_home_ui();
    } else if (router_.screen() == Screen::Collection || router_.screen() == Screen::Report ||
               router_.screen() == Screen::Lives || router_.screen() == Screen::Friends) {
        _build_extra_ui();
    } else if (router_.screen() == Screen::Map) {
        if (session_.classic()) {
            _build_chamber_map_ui();
        } else {
            _build_saga_map();
        }
    } else if (router_.screen() == Screen::Settings) {
        _build_settings_ui();
    } else if (router_.screen() == Screen::Play) {
        if (router_.modal() == Modal::None) {
            _build_play_ui();
        } else {
            _build_modal();
        }
    } else if (router_.screen() == Screen::Ending) {
        _build_ending_ui();
    }

    if (router_.modal() == Modal::Guide && router_.screen() == Screen::Settings) {
        for (const auto& child : ui->children()) {
            if (auto* item = dynamic_cast<platform::CanvasItem*>(child.get());
                item && !item->is_queued_for_deletion()) {
                item->set_visible(false);
            }
        }
        for (const std::string& id : router_.order())
            router_.button(id)->set_focus_mode(platform::FocusMode::NONE);
        _build_guide_ui();
    }

    if (_tutorial_visible()) {
        captions_.hold(tutorial_.step(), session_.room_index());
        double w = design_size.x;
        // Below the title plate on the play screen, in the top right corner elsewhere.
        Rect2 at =
            router_.screen() == Screen::Play ? Rect2{6, 56, 76, 64} : Rect2{w - 177, 4, 155, 64};
        GameButton* skip = _button(ButtonId::TutorialSkip, "Skip", at, "tutorial_skip", "text");
        skip->set_font_size(settings_.larger_text ? 21 : 19);
        skip->set_z_index(30);
    }
    // A caption taken elsewhere must not fade out over this screen.
    if (router_.modal() != Modal::None || router_.screen() != captions_.caption().screen ||
        (router_.screen() == Screen::Play && captions_.caption_room() != session_.room_index())) {
        captions_.set_opacity(0.0);
    }
    if (settings_.reduced_motion) captions_.set_opacity(_tutorial_visible() ? 1.0 : 0.0);
    if (tutorial_layer) {
        tutorial_layer->set_opacity(captions_.opacity());
        tutorial_layer->queue_redraw();
    }
    if (overlay) overlay->queue_redraw();

    router_.finish_rebuild(before, router_.screen(), router_.modal(), tree() != nullptr);
}

// ---- Factories ------------------------------------------------------------------------------

GameButton* AdventureGame::_button(const ButtonName& name, const std::string& label,
                                   const Rect2& rect, const std::string& action,
                                   const std::string& kind, const std::string& glyph,
                                   bool disabled) {
    const std::string id = name.text();
    auto owned = std::make_unique<GameButton>(id);
    GameButton* b = owned.get();
    double side = std::max(44.0, 44.0 / std::max(layout_scale, 1e-6));
    b->set_custom_minimum_size({side, side});
    b->set_rect(rect);
    b->set_label(label);
    b->set_kind(kind);
    b->set_glyph(glyph);
    b->set_font(body_font, settings_.larger_text ? 26 : 24);
    b->set_shape_texture(body_texture);
    b->set_reduced_motion(settings_.reduced_motion);
    // The action string is read once, here; a press runs the typed action.
    std::optional<Action> parsed = parse_action(action);
    b->set_disabled(disabled ||
                    (_tutorial_visible() && !(parsed && tutorial_.allows_action(*parsed))));
    b->set_accessibility_name(label.empty() ? spoken_id(id) : label);
    b->set_focus_mode(platform::FocusMode::ALL);
    b->set_action(action);
    b->pressed.connect(life(), [this, parsed] { _run_action(parsed); });
    ui->add_child(std::move(owned));
    router_.add(id, b);
    return b;
}

platform::Label* AdventureGame::_label(const std::string& id, const std::string& value,
                                       const Rect2& rect, int pixels, Color color, bool heading,
                                       bool centered) {
    auto owned = std::make_unique<platform::Label>(id, value);
    platform::Label* l = owned.get();
    l->autowrap = true;
    l->set_mouse_filter(platform::MouseFilter::IGNORE);
    l->h_align = centered ? platform::HAlign::CENTER : platform::HAlign::LEFT;
    int size = (settings_.larger_text && pixels < 36) ? int(pixels * 1.1) : pixels;
    l->set_font(heading ? title_font : body_font, size);
    l->color = color;
    l->shadow_color = Art::SHADOW.with_alpha(0.6);
    l->shadow_offset = {0, 2};
    l->set_rect(rect);
    ui->add_child(std::move(owned));
    return l;
}

// ---- Shared geometry ------------------------------------------------------------------------

Rect2 AdventureGame::_level_panel_rect() const {
    return {24, 346, design_size.x - 48, 182};
}

double AdventureGame::_toggle_pitch() const {
    return std::max(72.0, 44.0 / std::max(layout_scale, 1e-6) + 4.0);
}

Rect2 AdventureGame::_toggle_panel_rect() const {
    double w = design_size.x;
    double pw = std::min(w - 96.0, 780.0);
    return {(w - pw) / 2.0, 168, pw, 3.0 * _toggle_pitch()};
}

Vector2 AdventureGame::_chamber_point(int place) const {
    double w = design_size.x;
    int c = place % 5, r = place / 5;
    return {88.0 + c * (w - 176.0) / 4.0, 192.0 + 168.0 * r + 14.0 * std::sin(1.4 * c)};
}

SagaMap* AdventureGame::_saga_map() const {
    return browser_.view();
}

// ---- Home -----------------------------------------------------------------------------------

void AdventureGame::_build_home_ui() {
    double w = design_size.x;
    auto saved = session_.active_attempt();
    double bw = std::min(380.0, w * 0.42);
    double x = w * 0.75 - bw / 2.0;
    if (x + bw > w - 24) x = w - 24 - bw;
    std::string caption =
        saved ? format_int("Resume level %d", saved->room + 1) : std::string("Play Adventure");
    GameButton* go = _button(ButtonId::Continue, caption, {x, 238, bw, 80}, "continue", "primary");
    go->set_font(title_font, settings_.larger_text ? 32 : 30);
    double y = 332;
    if (saved) {
        _button(ButtonId::Rooms, "Adventure map", {x, y, bw, 58}, "adventure_map", "link");
        y += 66;
    }
    _button(ButtonId::Classic, "Classic puzzles", {x, y, bw, 58}, "classic_map", "link");
    double fw = (w - 128.0 - 16.0) / 2.0;
    for (int i = 0; i < 2; ++i) {
        const ButtonId id = i == 0 ? ButtonId::Collection : ButtonId::Settings;
        GameButton* b = _button(id, i == 0 ? "Customize Glomby" : "Settings",
                                {64.0 + i * (fw + 16.0), 540.0 - 74.0, fw, 58},
                                std::string(button_id_text(id)), "link");
        b->set_font_size(settings_.larger_text ? 24 : 22);
    }
}

// ---- Adventure map --------------------------------------------------------------------------

// While a tutorial step shows on the map, the map holds still: it cannot be dragged or follow
// keyboard focus, and only the room the step asks for answers. The steps that lead to level 1
// also select it and keep it centred over any remembered scroll, so the room pointed at is in
// view and Play starts it; a view left elsewhere would point at a button the player cannot reach.
void AdventureGame::_hold_map_for_tutorial(SagaMap& map) {
    if (!_tutorial_visible()) return;
    map.set_tutorial_lock(true);
    const std::string& step = tutorial_.step().id;
    if (step == "choose_level" || step == "play_level") {
        browser_.select(0);
        map.set_tutorial_room(0);
    }
    for (int i = 0; i < SagaMap::ROOMS; ++i) {
        if (!tutorial_.allows_action(numbered_action(ActionKind::Room, i))) {
            map.room_button(i)->set_disabled(true);
        }
    }
}

void AdventureGame::_build_saga_map() {
    // Worked out once for the whole build: the selection, the slabs and the hero's room.
    const std::vector<bool> unlocked = _unlocked_rooms();
    const int first_open = session_.first_open(unlocked);
    if (browser_.selected() == -1) {
        auto saved = session_.active_attempt();
        browser_.select((saved && !saved->classic) ? int(saved->room) : first_open);
    }
    browser_.select(std::clamp(browser_.selected(), 0, 199));

    auto owned = std::make_unique<SagaMap>("map_view");
    SagaMap* map = owned.get();
    double k = std::max(layout_scale, 1e-6);
    Vector2 viewport = tree() ? tree()->viewport_size() : design_size * k;
    SagaMap::Options options;
    options.larger_text = settings_.larger_text;
    options.mastery = session_.mastery();
    _friends_to_map(*map);
    options.stone_texture = wall_texture;
    options.hero_texture = body_texture;
    options.hero_tint = _skin_color();
    map->set_backgrounds(world_textures);
    options.safe_rect = {design_origin / k, design_size};
    map->set_options(std::move(options));
    map->set_position(-design_origin / k);
    map->set_size(viewport / k);
    stage->add_child(std::move(owned));
    stage->move_child(map, overlay->index_in_parent());
    browser_.attach(map);

    double w = design_size.x;
    _button(ButtonId::Home, "Home", {16, 14, 150, 52}, "home", "link", "home");
    _button(ButtonId::Mode, session_.mastery() ? "Exit Mastery" : "Try Mastery", {16, 70, 200, 52},
            "mode", "link");
    _button(ButtonId::FindGlomby, "Current level", {w - 216, 70, 200, 52}, "find_glomby", "link");
    // While a tutorial step holds the map, its Skip takes the top right corner and the step allows
    // no trip to the hearts: the meter waits until the step is done.
    if (ADVENTURE_LIVES_ENABLED && !_tutorial_visible()) {
        GameButton* hearts = _button(ButtonId::Lives, "", {w - 196, 8, 180, 60}, "lives", "text");
        hearts->set_accessibility_name(
            format_int("%d of 5 hearts. Tap for refill time.", progression_.lives()));
    }

    std::vector<int> ratings(200);
    std::vector<bool> open(200);
    for (int i = 0; i < 200; ++i) {
        ratings[size_t(i)] = _rating(i);
        open[size_t(i)] = size_t(i) < unlocked.size() && unlocked[size_t(i)];
    }
    // The gates open on the same total that opens the rooms.
    map->setup(ratings, open, first_open, settings_.reduced_motion, progression_.total_stars());
    // Through the dispatcher, so a room press sounds and passes the tutorial's guard like any
    // other control; its "room:" entry selects the room.
    map->room_selected().connect(
        life(), [this](int index) { _run_action(numbered_action(ActionKind::Room, index)); });
    map->select_room(browser_.selected());
    _hold_map_for_tutorial(*map);
    // After this frame's work; skipped when the map is freed first.
    double scroll = browser_.scroll();
    map->call_deferred([map, scroll, this] {
        if (scroll >= 0) {
            map->restore_scroll(scroll);
        } else {
            map->focus_room(browser_.selected(), false);
        }
    });

    for (int i = 0; i < 200; ++i) {
        GameButton* b = map->room_button(i);
        b->set_action("room:" + std::to_string(i));
        router_.add(ButtonName(ButtonId::Room, std::to_string(i)).text(), b, false);
    }

    auto panel = std::make_unique<platform::Control>("level_panel");
    panel->set_rect(_level_panel_rect());
    panel->set_mouse_filter(platform::MouseFilter::STOP);
    ui->add_child(std::move(panel));
    _build_selected_level_ui();
}

void AdventureGame::_build_selected_level_ui() {
    if (router_.modal() != Modal::None || !ui) return;
    // queue_free takes a node out of its parent at once, so the list is collected first.
    std::vector<platform::Node*> old;
    for (const auto& child : ui->children()) {
        if (child->name().rfind("selected_", 0) == 0 || child->name() == "play_level") {
            old.push_back(child.get());
        }
    }
    for (platform::Node* n : old) n->queue_free();
    router_.remove("play_level");

    int index = browser_.selected();
    if (index < 0 || index > 199) return;
    bool available = _unlocked(index);
    bool saved = _same_attempt(index);
    bool cleared = session_.best().count(_room_key(index)) > 0;
    int64_t required = AdventureProgress::gate_stars(index);
    int64_t total = progression_.total_stars();
    auto run = session_.active_attempt();
    int revision = ADVENTURE_LAYOUT_REVISION;
    if (saved && run) revision = int(run->layout_revision.value_or(1));
    int64_t target = RoomSession::adventure_definition(index, revision).target;
    int64_t cap = AdventureProgress::move_cap(index, target);
    int64_t spent = (saved && run) ? run->spent.value_or(0) : 0;

    std::string details;
    if (session_.mastery() && saved) {
        details = format_int("%d moves left in your saved run.", std::max<int64_t>(0, cap - spent));
    } else if (session_.mastery()) {
        details = format_int("Move limit: %d.\nNo Shape Shift in Mastery.", cap);
    } else if (saved) {
        details = (run && run->legacy_rules.value_or(false))
                      ? std::string("Saved run · no move limit.")
                      : format_int("%d moves spent in your saved run.", spent);
    } else if (cleared) {
        details =
            format_int2("Target: %d moves.\nBest: %d/3 stars.", target, progression_.stars(index));
    } else {
        details = "Reach the exit.\nFewer moves, more stars.";
    }
    if (!available) {
        if (session_.mastery()) {
            details = "Complete this level in Adventure first.";
        } else if (total < required) {
            details = format_int2("%d stars required.\nEarn %d more to unlock.", required,
                                  required - total);
        } else {
            details = format_int("Complete level %d to unlock this level.", index);
        }
    }

    std::string rule = session_.mastery() ? "Beat the rising tide." : "Fewer moves, more stars.";
    int cost = _replacement_cost();
    bool needs_heart = ADVENTURE_LIVES_ENABLED &&
                       !progression_.free_attempt(index, session_.mastery()) &&
                       progression_.lives() <= cost;
    if (saved) {
        rule = "Continue where you left off.";
    } else if (!available) {
        rule =
            (!session_.mastery() && total < required) ? "Fewer moves, more stars." : "Level locked";
    } else if (needs_heart) {
        rule = "A heart is needed to start.";
    } else if (cost > 0) {
        rule = progression_.lives() > 0 ? "Replaces saved run.\nCosts 1 heart."
                                        : "Ends your saved run.";
    }

    Rect2 p = _level_panel_rect();
    double column = std::min(300.0, p.size.x * 0.4);
    double left_w = p.size.x - column - 64;
    _label("selected_title",
           "Level " + std::to_string(index + 1) + " · " +
               AdventureCampaign::ROOMS[size_t(index)].title,
           {p.position.x + 24, p.position.y + 12, p.size.x - 48, 42}, 29, Art::INK, true)
        ->max_lines = 1;
    _label("selected_details", details, {p.position.x + 24, p.position.y + 62, left_w, 110}, 24,
           Art::MUTED);
    // The rule sits between the title and the Play button; a long rule (or larger text in a
    // narrow window) shrinks rather than running under the button.
    const double play_top = p.end().y - 16 - 62;
    const Rect2 rule_rect{p.end().x - 24 - column, p.position.y + 52, column,
                          play_top - 6 - (p.position.y + 52)};
    platform::Label* rule_label =
        _label("selected_rule", rule, rule_rect, 24, Art::MUTED, false, true);
    if (body_font) {
        // Down a point at a time, to seven tenths of the size.
        constexpr frontend::TextShrink RULE_SHRINK{0.7, 1.0, frontend::TextShrink::Step::POINTS};
        const double size =
            frontend::shrink_to_fit(rule_label->font_size(), RULE_SHRINK, [&](double tried) {
                return !(body_font->layout(rule, tried, rule_rect.size.x).height() >
                         rule_rect.size.y);
            });
        rule_label->set_font(rule_label->font(), size);
    }

    std::string caption = saved ? "Resume" : cleared ? "Replay" : "Play";
    bool view_hearts = needs_heart && !saved;
    if (view_hearts) caption = "View hearts";
    if (!available) caption = "Locked";
    GameButton* play = _button(
        ButtonId::PlayLevel, caption, {p.end().x - 24 - column, p.end().y - 16 - 62, column, 62},
        "play_selected", "primary", available && !view_hearts ? "play" : "", !available);
    play->set_accessibility_name(caption + " level " + std::to_string(index + 1) + ". " + details +
                                 " " + rule);
}

void AdventureGame::_select_saga_room(int index) {
    if (_tutorial_visible() && !tutorial_.allows_action(numbered_action(ActionKind::Room, index)))
        return;
    if (router_.modal() != Modal::None || index < 0 || index > 199) return;
    bool advanced = tutorial_.selected_room(index);
    browser_.select(index);
    if (SagaMap* map = _saga_map()) map->select_room(index);
    if (router_.screen() == Screen::Map && !session_.classic()) {
        _build_selected_level_ui();
        _redraw_all();
    }
    if (advanced) {
        _feedback("tutorial_confirm", 0.5);
        _save_progress();
        _rebuild_ui();
    }
}

std::string AdventureGame::_duration_text(int64_t seconds) {
    seconds = std::max<int64_t>(0, seconds);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return buffer;
}

// ---- Classic chamber map --------------------------------------------------------------------

void AdventureGame::_build_chamber_map_ui() {
    double w = design_size.x;
    _button(ButtonId::Home, "", {16, 16, BUTTON_SIZE, BUTTON_SIZE}, "home", "circle", "left");
    _button(ButtonId::Mode, session_.mastery() ? "Normal mode" : "Try Mastery",
            {w - 236, 20, 220, 58}, "mode");
    int first = _first_open();
    std::vector<GameButton*> grid;
    for (int place = 0; place < 10; ++place) {
        int index = 10 * browser_.page() + place;
        if (index >= _room_count()) break;
        Vector2 p = _chamber_point(place);
        bool open = _unlocked(index);
        GameButton* b = _button({ButtonId::Room, std::to_string(index)}, std::to_string(index + 1),
                                {p - Vector2{42, 42}, {84, 84}}, "room:" + std::to_string(index),
                                "room", "", !open);
        int stars = _rating(index);
        b->set_rating(stars);
        b->set_completed(session_.best().count(_room_key(index)) > 0);
        b->set_selected(index == first);
        b->set_accessibility_name(_room_title(index) + ", " + std::to_string(stars) + " stars" +
                                  (b->is_disabled() ? ", locked" : ""));
        grid.push_back(b);
    }
    // Arrow keys walk the two rows of five.
    for (size_t i = 0; i < grid.size(); ++i) {
        size_t c = i % 5, r = i / 5;
        if (c > 0) grid[i]->set_focus_neighbor(Side::LEFT, grid[i - 1]);
        if (c < 4 && i + 1 < grid.size()) grid[i]->set_focus_neighbor(Side::RIGHT, grid[i + 1]);
        if (r == 1) grid[i]->set_focus_neighbor(Side::TOP, grid[i - 5]);
        if (r == 0 && i + 5 < grid.size()) grid[i]->set_focus_neighbor(Side::BOTTOM, grid[i + 5]);
    }
    _button(ButtonId::Previous, "", {16, 540 - 78, BUTTON_SIZE, BUTTON_SIZE}, "previous", "circle",
            "left", browser_.page() <= 0);
    _button(ButtonId::NextPage, "", {w - 16 - BUTTON_SIZE, 540 - 78, BUTTON_SIZE, BUTTON_SIZE},
            "next_page", "circle", "right", browser_.page() >= 17);
}

// ---- Settings and the guide -----------------------------------------------------------------

void AdventureGame::_build_settings_ui() {
    double w = design_size.x;
    _button(ButtonId::SettingsBack, "", {16, 16, BUTTON_SIZE, BUTTON_SIZE}, "settings_back",
            "circle", "left");
    Rect2 panel = _toggle_panel_rect();
    double pitch = _toggle_pitch();
    double cw = (panel.size.x - 24.0) / 2.0;
    bool values[6] = {settings_.sound_enabled,  settings_.music_enabled, settings_.haptics_enabled,
                      settings_.reduced_motion, settings_.larger_text,   settings_.high_contrast};
    GameButton* grid[6];
    for (int i = 0; i < 6; ++i) {
        int col = i / 3, row = i % 3;
        Rect2 r{panel.position.x + col * (cw + 24.0), panel.position.y + row * pitch, cw,
                pitch - 4.0};
        GameButton* b = _button(SETTING_IDS[i], SETTING_CAPTIONS[i], r,
                                "setting:" + std::string(button_id_text(SETTING_IDS[i])), "toggle");
        b->set_selected(values[i]);
        b->set_font_size(settings_.larger_text ? 23 : 21);
        b->set_accessibility_name(std::string(SETTING_CAPTIONS[i]) + ", " +
                                  (values[i] ? "On" : "Off"));
        grid[i] = b;
    }
    for (int i = 0; i < 6; ++i) {
        int col = i / 3, row = i % 3;
        if (row > 0) grid[i]->set_focus_neighbor(Side::TOP, grid[i - 1]);
        if (row < 2) grid[i]->set_focus_neighbor(Side::BOTTOM, grid[i + 1]);
        grid[i]->set_focus_neighbor(col == 0 ? Side::RIGHT : Side::LEFT,
                                    grid[col == 0 ? i + 3 : i - 3]);
    }
    double y = panel.end().y + 24;
    double lw = panel.size.x / 3.0;
    const ButtonId ids[3] = {ButtonId::Guide, ButtonId::Privacy, ButtonId::Report};
    const char* captions[3] = {"How to play", "Ad privacy", "Game report"};
    for (int i = 0; i < 3; ++i) {
        GameButton* b =
            _button(ids[i], captions[i], {panel.position.x + i * lw + 6, y, lw - 12, 50},
                    std::string(button_id_text(ids[i])), "link");
        b->set_font_size(settings_.larger_text ? 23 : 21);
    }
    GameButton* policy = _button(ButtonId::PrivacyPolicy, "Privacy policy",
                                 {w / 2 - 110, y + 56, 220, 44}, "privacy_policy", "text");
    policy->set_font_size(settings_.larger_text ? 19 : 17);
}

void AdventureGame::_build_guide_ui() {
    double w = design_size.x;
    GameButton* toggle = _button(ButtonId::GuidanceEnabled, "Guided lessons",
                                 {w / 2 - 170, 392, 340, 56}, "setting:guidance_enabled", "toggle");
    toggle->set_selected(settings_.guidance_enabled);
    toggle->set_font_size(settings_.larger_text ? 23 : 21);
    toggle->set_accessibility_name(std::string("Guided lessons, ") +
                                   (settings_.guidance_enabled ? "On" : "Off"));
    _button(ButtonId::TutorialReplay, "Replay lessons", {w / 2 - 250, 462, 240, 60},
            "tutorial_replay", "primary");
    _button(ButtonId::GuideClose, "Back", {w / 2 + 10, 462, 240, 60}, "guide_close", "link");
}

// ---- Play -----------------------------------------------------------------------------------

void AdventureGame::_build_play_ui() {
    double w = design_size.x;
    if (hints_.previewing()) {
        // In the strip under the board, where the play controls stand: a board of full height
        // reaches down to it, so anything higher would cover the room's bottom row.
        _button(ButtonId::PreviewClose, "Your turn", {w / 2 - 110, 540 - 68, 220, 56},
                "stop_preview", "primary");
        return;
    }
    bool complete = session_.puzzle().complete;
    // Restart stands above Undo where the board leaves room at its side, else beside it.
    double bw = 130, gap = 8;
    bool beside = board_rect.position.x < 16 + bw + gap;
    Rect2 undo{16, 540 - 76, bw, 60};
    Rect2 restart = beside ? Rect2{16 + bw + gap, 540 - 76, bw, 60} : Rect2{16, 540 - 144, bw, 60};
    _button(ButtonId::Undo, "Undo", undo, "undo", "hud", "",
            session_.undo_stack().empty() || complete || (_saga_rules() && session_.puzzle().dead));
    _button(ButtonId::RestartRoom, "Restart", restart, "restart_room", "hud", "",
            complete || _animating());
    _button(ButtonId::Hint, "Hints", {w - 16 - 2 * bw - gap, 540 - 76, bw, 60}, "hint", "hud", "",
            session_.puzzle().dead || complete || _animating());
    _button(ButtonId::Pause, "Pause", {w - 16 - bw, 540 - 76, bw, 60}, "pause", "hud");
}

// ---- Collection, report, lives, friends -----------------------------------------------------

void AdventureGame::_build_extra_ui() {
    double w = design_size.x;
    _button(ButtonId::Back, "Back", {16, 14, 140, 54}, "back", "link", "left");
    if (router_.screen() == Screen::Collection) {
        _build_collection_ui();
    } else if (router_.screen() == Screen::Report) {
        _button(ButtonId::CopyReport, "Copy game report", {w / 2 - 170, 430, 340, 66},
                "copy_report", "primary");
    } else if (router_.screen() == Screen::Lives) {
        _build_lives_ui();
    }
    if (router_.screen() == Screen::Friends) _build_friends_ui();
}

void AdventureGame::_build_lives_ui() {
    double w = design_size.x;
    int64_t now = _now();
    bool ready = ads && ads->is_rewarded_ready(VellomarAdPacing::REWARD_ADVENTURE_LIFE);
    int64_t cooldown = progression_.seconds_to_reward(now);
    bool full = progression_.lives() >= AdventureProgress::MAX_LIVES;
    std::string caption = ready ? "Watch a video · +1 heart" : "Video unavailable";
    if (cooldown > 0) caption = "Video on cooldown";
    if (full) caption = "Lives are full";
    _button(ButtonId::RewardLife, caption, {w / 2 - 180, 380, 360, 64}, "reward_life", "primary",
            "", !ready || full || cooldown > 0 || hints_.reward().in_progress());
    _button(ButtonId::AdventureMap, "Back", {w / 2 - 100, 452, 200, 52}, "back", "link");
}

Rect2 AdventureGame::_effect_card_rect(int index) const {
    // The two cards side by side in the middle of the screen, the footer line under them.
    const double w = design_size.x;
    const double cw = std::min(360.0, (w - 56.0) / 2.0);
    const double left = (w - (2.0 * cw + 16.0)) / 2.0;
    return {left + index * (cw + 16.0), 148, cw, 328};
}

void AdventureGame::_build_collection_ui() {
    double w = design_size.x;
    int64_t total = progression_.total_stars();
    double lc = std::max(250.0, 0.3 * w);
    double ax = lc + 12, aw = w - ax - 20;
    _label("collection_stars", format_int("%d stars earned", total), {w - 300, 26, 280, 36}, 24,
           Art::GOLD, false, true)
        ->h_align = platform::HAlign::RIGHT;
    GameButton* tabs[2];
    tabs[0] = _button(ButtonId::Colors, "Colors", {ax, 76, 170, 52}, "colors", "tab");
    tabs[1] = _button(ButtonId::Effects, "Effects", {ax + 182, 76, 170, 52}, "effects", "tab");
    tabs[0]->set_selected(browser_.tab() == "colors");
    tabs[1]->set_selected(browser_.tab() == "effects");

    if (browser_.tab() == "effects") {
        double cw = _effect_card_rect(0).size.x;
        for (int i = 0; i < 2; ++i) {
            double x = _effect_card_rect(i).position.x;
            int64_t need = i == 0 ? 8 : 60;
            bool on = i == 0 ? settings_.trail_enabled : settings_.celebration_enabled;
            bool earned = total >= need;
            std::string n = std::to_string(i);
            _label("effect_title_" + n, i == 0 ? "Firefly trail" : "Star shower",
                   {x + 8, 256, cw - 16, 40}, 30, Art::INK, true, true);
            std::string status =
                !earned ? format_int2("Unlocks at %d stars. %d more to earn.", need, need - total)
                : on
                    ? std::string(i == 0 ? "On · glows behind Glomby" : "On · celebrates your wins")
                    : std::string("Unlocked · currently off");
            _label("effect_status_" + n, status, {x + 10, 298, cw - 20, 100}, 24, Art::MUTED, false,
                   true);
            _button({ButtonId::Reward, n},
                    !earned ? "Locked"
                    : on    ? "Turn off"
                            : "Turn on",
                    {x + cw / 2 - 110, 414, 220, 54}, i == 0 ? "trail" : "celebration", "quiet", "",
                    !earned);
        }
        const Rect2 first = _effect_card_rect(0), second = _effect_card_rect(1);
        _label("effects_help", "Stars are never spent. Effects are cosmetic.",
               {first.position.x, first.end().y + 6, second.end().x - first.position.x, 36}, 22,
               Art::MUTED, false, true);
        return;
    }

    std::string preview =
        browser_.preview_skin().empty() ? settings_.selected_skin : browser_.preview_skin();
    const SkinRow& shown = Cosmetics::skin(preview);
    double cw = (aw - 24) / 3.0, ch = (540.0 - 148.0 - 30.0 - 24.0) / 3.0;
    GameButton* grid[9];
    for (size_t i = 0; i < Cosmetics::SKINS.size(); ++i) {
        const SkinRow& row = Cosmetics::SKINS[i];
        std::string id(row.id);
        bool owned = _skin_owned(row.id);
        bool used = id == settings_.selected_skin;
        Rect2 r{ax + (i % 3) * (cw + 12), 148 + (i / 3) * (ch + 12), cw, ch};
        GameButton* b =
            _button({ButtonId::Skin, id}, std::string(row.title), r, "skin:" + id, "portrait");
        b->set_detail(used ? "In use" : owned ? "Unlocked" : "Locked");
        b->set_selected(id == preview);
        b->set_shape_texture(body_texture);
        b->set_shape_tint(_skin_color(row.id));
        b->set_accessibility_name(std::string(row.title) + ", " +
                                  (used    ? "in use"
                                   : owned ? "unlocked"
                                           : "locked") +
                                  ". Preview color.");
        grid[i] = b;
    }
    for (int i = 0; i < 9; ++i) {
        int c = i % 3, r = i / 3;
        if (c > 0) grid[i]->set_focus_neighbor(Side::LEFT, grid[i - 1]);
        if (c < 2) grid[i]->set_focus_neighbor(Side::RIGHT, grid[i + 1]);
        if (r > 0) grid[i]->set_focus_neighbor(Side::TOP, grid[i - 3]);
        if (r < 2) grid[i]->set_focus_neighbor(Side::BOTTOM, grid[i + 3]);
    }

    bool owned = _skin_owned(shown.id);
    bool used = std::string(shown.id) == settings_.selected_skin;
    _label("color_name", std::string(shown.title) + " Glomby", {16, 262, lc - 32, 42}, 30, Art::INK,
           true, true);
    std::string status;
    if (!owned) {
        int64_t stars = shown.stars.value_or(0);
        status = format_int2("Unlocks at %d stars.\n%d more to earn.", stars,
                             std::max<int64_t>(0, stars - total));
    } else {
        status = used ? "Color in use" : "Unlocked · ready to use";
    }
    // With larger text two lines of these would run out of their rectangles: they shrink to fit.
    const auto fit = [this](platform::Label* label, const std::string& text) {
        if (!body_font) return;
        const double full = label->font_size(), width = label->rect().size.x;
        double size = full;
        while (size > 0.7 * full &&
               body_font->layout(text, size, width).height() > label->rect().size.y)
            size -= 1.0;
        label->set_font(label->font(), size);
    };
    fit(_label("color_status", status, {16, 308, lc - 32, 64}, 23, Art::MUTED, false, true),
        status);
    _button(ButtonId::EquipSkin,
            used    ? "In use"
            : owned ? "Use this color"
                    : "Locked",
            {lc / 2 - 115, 384, 230, 62}, "equip_skin", "primary", "", !owned || used);
    fit(_label("color_help", "Preview first · stars are never spent", {16, 458, lc - 32, 52}, 19,
               Art::MUTED, false, true),
        "Preview first · stars are never spent");
}

// ---- Ending ---------------------------------------------------------------------------------

void AdventureGame::_build_ending_ui() {
    double w = design_size.x;
    _button(ButtonId::EndingHome, "", {16, 16, BUTTON_SIZE, BUTTON_SIZE}, "home", "circle", "home");
    _button(ButtonId::EndingMap, "Adventure map", {w / 2 - 150, 540 - 88, 300, 66}, "adventure_map",
            "primary");
}

// ---- Play modals ----------------------------------------------------------------------------

Rect2 AdventureGame::_modal_panel_rect() const {
    double w = design_size.x;
    if (router_.modal() == Modal::Win || router_.modal() == Modal::Dead)
        return {w / 2 - 290, 82, 580, 392};
    if (router_.modal() == Modal::Hint) return {w / 2 - 250, 56, 500, 462};
    if (router_.modal() == Modal::Shapes) return {w / 2 - 275, 70, 550, 440};
    if (router_.modal() == Modal::Pause) return {w / 2 - 230, 62, 460, 456};
    return {w / 2 - 250, 120, 500, 300};
}

void AdventureGame::_build_modal() {
    double w = design_size.x;
    Rect2 panel = _modal_panel_rect();
    double bw = 300, x = w / 2 - bw / 2;
    if (router_.modal() == Modal::Pause) {
        double y = 238;
        _button(ButtonId::Resume, "Resume", {x, y, bw, 62}, "resume", "primary", "play");
        _button(ButtonId::Retry, "Restart", {x, y + 72, bw, 56}, "retry");
        _button(ButtonId::PauseSettings, "Settings", {x, y + 136, bw, 56}, "settings");
        _button(ButtonId::Leave, "Save & exit to map", {x, y + 200, bw, 56}, "map");
        return;
    }
    if (router_.modal() == Modal::Win || router_.modal() == Modal::Dead) {
        double y = panel.position.y + 232;
        if (router_.modal() == Modal::Win) {
            bool last = session_.classic() ? session_.room_index() >= _room_count() - 1
                                           : session_.room_index() >= _world_last();
            _button(ButtonId::Next, !session_.classic() && last ? "Region complete" : "Next level",
                    {x, y, bw, 64}, "next", "primary", "right");
            _button(ButtonId::Retry, "Play again", {w / 2 - 230, y + 80, 220, 56}, "retry", "link");
            _button(ButtonId::Leave, "Level map", {w / 2 + 10, y + 80, 220, 56}, "map", "link");
        } else if (_saga_rules()) {
            _button(ButtonId::Retry, "Try again", {x, y, bw, 64}, "retry", "primary", "restart");
            _button(ButtonId::Leave, "Adventure map", {x, y + 80, bw, 56}, "map", "link");
        } else {
            _button(ButtonId::UndoDeath, "Undo that move", {x, y, bw, 64}, "undo", "primary",
                    "undo", session_.undo_stack().empty());
            _button(ButtonId::Retry, "Try again", {w / 2 - 230, y + 80, 220, 56}, "retry");
            _button(ButtonId::Leave, "Level map", {w / 2 + 10, y + 80, 220, 56}, "map");
        }
        double p = body_.press();
        Vector2 size{76 * (1 + 0.2 * p), 74 / (1 + 0.2 * p)};
        GameButton* hero =
            _button(ButtonId::ResultGlomby, "", {_result_hero_center() - size * 0.5, size},
                    "result_glomby", "text");
        hero->set_accessibility_name(router_.modal() == Modal::Win ? "Tap Glomby to celebrate"
                                                                   : "Give Glomby a squish");
        return;
    }
    if (router_.modal() == Modal::Hint) {
        double y = panel.position.y + 176;
        bool ad = _hint_ad_ready();
        std::string caption = !hints_.free_used() ? "Show next move"
                              : ad                ? "Watch to see next move"
                                                  : "Free hint used";
        GameButton* next = _button(ButtonId::NextMove, caption, {x - 20, y, bw + 40, 64},
                                   "next_hint", "primary", "", hints_.free_used() && !ad);
        if (hints_.free_used()) {
            std::string detail = _hint_button_detail();
            next->set_detail(detail);
            next->set_accessibility_name(caption + ". " + detail);
        }
        bool cleared = session_.best().count(_room_key()) > 0;
        std::string route = session_.classic() || (cleared && !session_.mastery())
                                ? "Watch the route"
                            : session_.mastery() ? "No replay in Mastery"
                                                 : "Clear level to unlock replay";
        GameButton* watch =
            _button(ButtonId::WatchRoute, route, {x - 20, y + 76, bw + 40, 56}, "preview", "link",
                    "", !session_.classic() && (session_.mastery() || !cleared));
        // A long caption (larger text) shrinks to its one line before it would be cut short.
        if (body_font) {
            const double full = watch->font_size(), room = bw + 40 - 28;
            double size = full;
            while (size > 0.7 * full && body_font->string_width(route, size) > room) size -= 1.0;
            watch->set_font_size(size);
        }
        bool shift = _shift_available();
        GameButton* s = _button(ButtonId::Shift, "Shape shift", {x - 20, y + 142, bw + 40, 60},
                                "shapes", "quiet", "", !shift);
        if (!shift) {
            std::string detail = session_.mastery() ? "Not in Mastery"
                                 : (!session_.classic() && session_.room_index() < 5)
                                     ? "From level 6"
                                     : "Already used";
            s->set_detail(detail);
            s->set_accessibility_name("Shape shift. " + detail);
        }
        _button(ButtonId::HintClose, "Resume", {x, y + 214, bw, 52}, "resume", "link");
        return;
    }
    if (router_.modal() == Modal::Shapes) {
        double sw = 84, gap = 14;
        double left = w / 2 - (5 * sw + 4 * gap) / 2;
        for (int form = -2; form <= 2; ++form) {
            int i = form + 2;
            std::string n = std::to_string(form);
            bool ok = hints_.shape_offered(form);
            Rect2 r{left + i * (sw + gap), panel.position.y + 150, sw, 100};
            GameButton* b = _button({ButtonId::Shape, n}, "", r, "shift:" + n, "room", "", !ok);
            IntVec body = VellomarPuzzle::body_size(form);
            b->set_shape_size({double(body.x), double(body.y)});
            b->set_shape_texture(body_texture);
            b->set_shape_tint(_skin_color());
            b->set_accessibility_name(std::string(FORM_NAMES[form]) +
                                      (ok ? ", choose this shape" : ", unavailable"));
            _label("shape_name_" + n, capitalised(FORM_NAMES[form]),
                   {r.position.x - 8, r.end().y + 6, sw + 16, 30}, 19, Art::MUTED, false, true);
        }
        _button(ButtonId::ShapeCancel, "Cancel", {x, panel.end().y - 78, bw, 56}, "resume");
        return;
    }
    if (router_.modal() == Modal::PreviewDone) {
        double y = panel.position.y + 180;
        _button(ButtonId::PreviewAgain, "Watch again", {w / 2 - 230, y, 220, 60}, "preview");
        _button(ButtonId::PreviewBack, "Your turn", {w / 2 + 10, y, 220, 60}, "stop_preview",
                "primary");
    }
}

}  // namespace vellomar
