// The action dispatcher's two tables against every control of every screen and modal, every
// control pressed by click and by Enter, the strict arguments, and the mended faults: the copy
// that fails, the win burst above the veil, the redraw after a mode change, friends and hearts
// actions without their features, and the privacy-policy link without a deployment file.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "adventure_screen_states.h"
#include "frontends/adventure/adventure_action.h"
#include "frontends/adventure/adventure_map.h"
#include "platform/scene_tree.h"

namespace vellomar::testing {
namespace {

// Looks up the table key only, so "room:" and "room:5x" both count as handled here. A name with a
// colon is sought among the prefixes alone, and any other among the plain names alone.
bool handled(const std::string& action) {
    size_t colon = action.find(':');
    if (colon != std::string::npos) {
        return prefixed_actions().count(action.substr(0, colon + 1)) > 0;
    }
    return plain_actions().count(action) > 0;
}

// Cuts an action down to its table key with the colon kept, so "room:12" and "room:7" both become
// "room:". The set of sent names can then be compared directly with the keys of the two tables.
std::string table_name(const std::string& action) {
    size_t colon = action.find(':');
    return colon == std::string::npos ? action : action.substr(0, colon + 1);
}

// What the game looked like before a press.
struct Before {
    Screen screen = Screen::Home;
    Modal modal = Modal::None;
    bool classic = false, mastery = false, saved = false;
    int page = 0, selected = -1, room = 0, first_open = 0;
    std::string tab, preview, skin;
    Screen back_screen = Screen::Home;
    bool trail = false, celebration = false;
    std::map<std::string, bool> settings;
    // Both describe the room being played: whether it ends its run of rooms, and whether the room
    // after it is unlocked. next_open stays false when last is true.
    bool next_open = false, last = false;
};

// Copies plain values rather than references, because the press changes the very objects read
// here. Call it once the state has been entered and before the press.
Before snapshot(AdventureHarness& h) {
    AdventureGame& g = *h.game;
    Before b;
    b.screen = g.place().screen;
    b.modal = g.place().modal;
    b.classic = g.session().classic();
    b.mastery = g.session().mastery();
    b.saved = g.progress().active_attempt.has_value();
    b.page = g.map_browser().page();
    b.selected = g.map_browser().selected();
    b.room = g.session().room_index();
    b.first_open = h.first_open();
    b.tab = g.map_browser().tab();
    // With no skin being previewed, the equipped one stands in, so "equip_skin" is then expected
    // to leave the selection as it was.
    b.preview = g.map_browser().preview_skin().empty() ? g.settings().selected_skin
                                                       : g.map_browser().preview_skin();
    b.skin = g.settings().selected_skin;
    // An empty history has no top to read. back_screen then keeps its default, so "back" is
    // expected to lead to Home.
    if (!g.router().history().empty()) {
        b.back_screen = g.router().history().top()->screen;
    }
    b.trail = g.settings().trail_enabled;
    b.celebration = g.settings().celebration_enabled;
    b.settings = {{"sound_enabled", g.settings().sound_enabled},
                  {"music_enabled", g.settings().music_enabled},
                  {"haptics_enabled", g.settings().haptics_enabled},
                  {"reduced_motion", g.settings().reduced_motion},
                  {"larger_text", g.settings().larger_text},
                  {"high_contrast", g.settings().high_contrast},
                  {"guidance_enabled", g.settings().guidance_enabled}};
    // In classic mode only the final room of the whole list is last, while otherwise the final
    // room of each world is.
    b.last = g.session().classic() ? g.session().room_index() >= h.room_count() - 1
                                   : g.session().room_index() >=
                                         AdventureHarness::last_of_world(g.session().room_index());
    // The test for last comes first, so at the end of the classic list the harness is never asked
    // about a room past the end.
    b.next_open = !b.last && h.unlocked(g.session().room_index() + 1);
    return b;
}

// Where each action leads, as the screens and modals promise.
void expect_led(const std::string& action, const Before& b, AdventureHarness& h) {
    // Compares the game after the press with the snapshot taken before it. The chain of cases ends
    // in a failure, so a new control needs its own expectation here before the press test can
    // pass.
    AdventureGame& g = *h.game;
    SCOPED_TRACE("action " + action);
    // Meant for actions with a prefix. Without a colon, npos + 1 wraps to 0 and the whole action
    // comes back.
    auto arg = [&] { return action.substr(action.find(':') + 1); };
    if (action == "continue") {
        // A saved attempt goes straight back into play. Without one, the player lands on the
        // adventure map with both classic and mastery switched off.
        if (b.saved) {
            EXPECT_EQ(g.place().screen, Screen::Play);
        } else {
            EXPECT_EQ(g.place().screen, Screen::Map);
            EXPECT_FALSE(g.session().classic());
            EXPECT_FALSE(g.session().mastery());
        }
    } else if (action == "adventure_map") {
        EXPECT_EQ(g.place().screen, Screen::Map);
        EXPECT_FALSE(g.session().classic());
        EXPECT_FALSE(g.session().mastery());
    } else if (action == "classic_map") {
        EXPECT_EQ(g.place().screen, Screen::Map);
        EXPECT_TRUE(g.session().classic());
        EXPECT_FALSE(g.session().mastery());
        // A classic page holds ten rooms, so a first open room with index 23 is expected on page
        // 2.
        EXPECT_EQ(g.map_browser().page(), h.first_open() / 10);
    } else if (action == "collection" || action == "settings" || action == "report" ||
               action == "lives") {
        // These four actions are spelled like the screens they open, so a renamed screen must keep
        // its action in step.
        EXPECT_EQ(screen_name(g.place().screen), action);
        if (action == "collection") {
            EXPECT_EQ(g.map_browser().tab(), "colors");
            EXPECT_EQ(g.map_browser().preview_skin(), g.settings().selected_skin);
        }
        // Stops before top() is called on an empty history. The entry on top must remember the
        // modal that was open when the button was pressed, for instance a pause modal from which
        // the settings were opened.
        ASSERT_FALSE(g.router().history().empty());
        EXPECT_EQ(g.router().history().top()->modal, b.modal);
    } else if (action == "back" || action == "settings_back") {
        EXPECT_EQ(g.place().screen, b.back_screen);
    } else if (action == "home") {
        EXPECT_EQ(g.place().screen, Screen::Home);
        EXPECT_TRUE(g.router().history().empty());
    } else if (action == "mode") {
        EXPECT_EQ(g.place().screen, b.screen);
        EXPECT_NE(g.session().mastery(), b.mastery);
    } else if (action == "previous") {
        // Pages are clamped at both ends: going back from page 0 stays on 0, and going forward
        // from page 17 stays on 17.
        EXPECT_EQ(g.map_browser().page(), std::max(0, b.page - 1));
    } else if (action == "next_page") {
        EXPECT_EQ(g.map_browser().page(), std::min(17, b.page + 1));
    } else if (action.rfind("room:", 0) == 0) {
        int n = std::stoi(arg());
        // In classic mode a room button starts the room at once. On the adventure map it only
        // selects the room, and "play_selected" starts it.
        if (b.classic) {
            EXPECT_EQ(g.place().screen, Screen::Play);
            EXPECT_EQ(g.session().room_index(), n);
        } else {
            EXPECT_EQ(g.map_browser().selected(), n);
            EXPECT_EQ(g.place().screen, Screen::Map);
        }
    } else if (action == "play_selected") {
        EXPECT_EQ(g.place().screen, Screen::Play);
        EXPECT_EQ(g.session().room_index(), b.selected);
    } else if (action == "find_glomby") {
        EXPECT_EQ(g.map_browser().selected(), b.first_open);
    } else if (action == "guide") {
        EXPECT_EQ(g.place().modal, Modal::Guide);
    } else if (action == "guide_close") {
        EXPECT_EQ(g.place().modal, Modal::None);
        EXPECT_EQ(g.place().screen, Screen::Settings);
    } else if (action == "tutorial_replay") {
        EXPECT_EQ(g.place().screen, Screen::Map);
        EXPECT_EQ(g.place().modal, Modal::None);
        EXPECT_EQ(g.map_browser().selected(), 0);
        EXPECT_TRUE(g.settings().guidance_enabled);
        EXPECT_FALSE(g.session().classic() || g.session().mastery());
    } else if (action.rfind("setting:", 0) == 0) {
        std::string name = arg();
        // Any name not listed falls through to guidance_enabled. A name missing from the snapshot
        // does not pass quietly, though, since at() throws below.
        bool now = name == "sound_enabled"     ? g.settings().sound_enabled
                   : name == "music_enabled"   ? g.settings().music_enabled
                   : name == "haptics_enabled" ? g.settings().haptics_enabled
                   : name == "reduced_motion"  ? g.settings().reduced_motion
                   : name == "larger_text"     ? g.settings().larger_text
                   : name == "high_contrast"   ? g.settings().high_contrast
                                               : g.settings().guidance_enabled;
        EXPECT_NE(now, b.settings.at(name));
    } else if (action == "privacy") {
        EXPECT_EQ(g.captions().notice(),
                  "No additional ad privacy choices are currently required.");
    } else if (action == "privacy_policy") {
        // Either outcome is accepted, an opened link or a notice, so the press test holds with or
        // without a deployment file. The mode test further down pins the exact notice.
        EXPECT_TRUE(!h.device->links.empty() || !g.captions().notice().empty());
    } else if (action == "copy_report") {
        EXPECT_FALSE(h.device->clipboard.empty());
        EXPECT_EQ(g.captions().notice(), "Game report copied. Share it when you choose.");
    } else if (action == "pause" || action == "hint" || action == "shapes") {
        EXPECT_EQ(modal_name(g.place().modal), action);
    } else if (action == "resume") {
        EXPECT_EQ(g.place().modal, Modal::None);
        EXPECT_EQ(g.place().screen, Screen::Play);
    } else if (action == "retry" || action == "restart_room") {
        // Both names start the same room over: the room index is kept, any modal is closed and the
        // move count is back at 0.
        EXPECT_EQ(g.place().screen, Screen::Play);
        EXPECT_EQ(g.place().modal, Modal::None);
        EXPECT_EQ(g.session().room_index(), b.room);
        EXPECT_EQ(g.session().puzzle().moves, 0);
    } else if (action == "colors" || action == "effects") {
        EXPECT_EQ(g.map_browser().tab(), action);
    } else if (action.rfind("skin:", 0) == 0) {
        // Choosing a skin only previews it. The equipped skin must stay the same until
        // "equip_skin" is pressed.
        EXPECT_EQ(g.map_browser().preview_skin(), arg());
        EXPECT_EQ(g.settings().selected_skin, b.skin);
    } else if (action == "equip_skin") {
        EXPECT_EQ(g.settings().selected_skin, b.preview);
    } else if (action == "trail") {
        EXPECT_NE(g.settings().trail_enabled, b.trail);
    } else if (action == "celebration") {
        EXPECT_NE(g.settings().celebration_enabled, b.celebration);
    } else if (action == "next") {
        // The order matters. The last room is settled first, leading to the map in classic mode
        // and to the ending otherwise. Then comes an unlocked next room, and a locked one sends
        // the player to the map.
        if (b.last) {
            EXPECT_EQ(g.place().screen, b.classic ? Screen::Map : Screen::Ending);
        } else if (b.next_open) {
            EXPECT_EQ(g.place().screen, Screen::Play);
            EXPECT_EQ(g.session().room_index(), b.room + 1);
        } else {
            EXPECT_EQ(g.place().screen, Screen::Map);
        }
    } else if (action == "map") {
        EXPECT_EQ(g.place().screen, Screen::Map);
        // The classic map opens on the page that holds the room just played, so room 37 gives page
        // 3. The adventure map selects the room itself.
        if (b.classic) {
            EXPECT_EQ(g.map_browser().page(), b.room / 10);
        } else {
            EXPECT_EQ(g.map_browser().selected(), b.room);
        }
    } else if (action == "stop_preview") {
        EXPECT_EQ(g.place().modal, Modal::None);
    } else if (action == "result_glomby") {
        // The press value is read after the frame that follows the input, so it may already have
        // eased a little, and the check asks only for more than half. Particles are expected only
        // over the win modal.
        EXPECT_GT(g.body().press(), 0.5);
        if (b.modal == Modal::Win) {
            EXPECT_FALSE(g.effects().modal_particles().empty());
        }
    } else if (action == "undo" || action == "next_hint" || action == "preview" ||
               action.rfind("shift:", 0) == 0) {
        // What these do depends on the board, so only the screen is checked: none of them may
        // leave play.
        EXPECT_EQ(g.place().screen, Screen::Play);
    } else {
        ADD_FAILURE() << "no expectation for " << action;
    }
}

// Every button of the state, by id, with its action; the map's 200 rooms are cut to three.
std::vector<std::pair<std::string, std::string>> controls_of(AdventureGame& g) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [id, b] : g.router().buttons()) {
        // Only the adventure map is thinned out; classic room buttons are all kept. substr(5)
        // drops the five characters of "room_", leaving the index.
        if (id.rfind("room_", 0) == 0 && !g.session().classic()) {
            int n = std::stoi(id.substr(5));
            if (n != 0 && n != 9 && n != 150) continue;
        }
        // Id and action are copied as strings, so the list stays valid after the game it was read
        // from is gone.
        out.push_back({id, b->action()});
    }
    return out;
}

// Presses and releases at the button's centre, then runs one frame. The press may rebuild the
// screen and the frame may free the old controls, so b must not be read after this call.
void click(AdventureHarness& h, GameButton* b) {
    vp::Vector2 at = b->global_rect().center();
    h.app.inject_mouse_button(at, true);
    h.app.inject_mouse_button(at, false);
    h.step();
}

// Checks both directions: each action a button carries is known to a table, and each table name
// that no button carries is on the dormant list.
TEST(AdventureActions, EveryControlHasAHandlerAndTheUnsentNamesAreExactlyTheDormantOnes) {
    std::set<std::string> sent;
    for (const ScreenState& state : screen_states()) {
        SCOPED_TRACE(state.name);
        AdventureHarness h("actions_table");
        state.enter(h);
        ASSERT_FALSE(h.game->router().buttons().empty());
        // Disabled and hidden buttons are included here, unlike in the press test, because only
        // their action strings are read.
        for (const auto& [id, b] : h.game->router().buttons()) {
            SCOPED_TRACE(id);
            EXPECT_FALSE(b->action().empty());
            EXPECT_TRUE(handled(b->action())) << b->action();
            sent.insert(table_name(b->action()));
        }
    }
    // Every kind has its handler (the dispatcher's switch has no default, so a kind without one
    // does not compile); the names no control sends are the dormant features' own.
    std::set<std::string> unsent;
    for (const auto* table : {&prefixed_actions(), &plain_actions()}) {
        for (const auto& entry : *table) {
            if (!sent.count(entry.first)) unsent.insert(entry.first);
        }
    }
    std::set<std::string> dormant{"world:",
                                  "unfollow:",
                                  "report_back",
                                  "worlds",
                                  "friends",
                                  "friends_enable",
                                  "friends_refresh",
                                  "friends_copy",
                                  "friends_follow",
                                  "friends_delete",
                                  "friends_delete_confirm",
                                  "friends_cancel",
                                  "lives",
                                  "reward_life",
                                  "tutorial_skip"};
    // With the hearts on, the map's hearts button sends "lives".
    if (ADVENTURE_LIVES_ENABLED) dormant.erase("lives");
    // The sets must match exactly. A dormant name that gains a button fails this, and so does a
    // live name that loses its last one.
    EXPECT_EQ(unsent, dormant);
    EXPECT_FALSE(handled("replace_confirm"));
    EXPECT_FALSE(sent.count("replace_confirm"));
}

// One case per state, so the states are pressed through in parallel.
class AdventureActionPresses : public ::testing::TestWithParam<std::string> {};

TEST_P(AdventureActionPresses, EveryControlByClickAndByEnterLeadsWhereItShould) {
    for (const ScreenState& state : screen_states()) {
        if (state.name != GetParam()) continue;
        std::vector<std::pair<std::string, std::string>> controls;
        {
            // This game exists only to list the controls. The block ends its life before the
            // presses start, so no pointer from it may be kept.
            AdventureHarness probe("actions_probe_" + state.name);
            state.enter(probe);
            controls = controls_of(*probe.game);
        }
        for (const auto& [id, action] : controls) {
            for (bool by_key : {false, true}) {
                SCOPED_TRACE(state.name + " / " + id + (by_key ? " by Enter" : " by click"));
                // A press can change the screen, the settings or the progress, so each one gets a
                // newly entered state and cannot affect the next.
                AdventureHarness h("actions_press_" + state.name);
                state.enter(h);
                AdventureGame& g = *h.game;
                // The button is found again by id because the list came from another game. The
                // ASSERT guards the use of the iterator below.
                auto it = g.router().buttons().find(id);
                ASSERT_NE(it, g.router().buttons().end());
                GameButton* b = it->second;
                // Leaves the loop over click and Enter, not the loop over controls: a button that
                // cannot be clicked cannot be pressed by key either, so the test moves on to the
                // next one.
                if (b->is_disabled() || !b->is_visible_in_tree()) break;
                Before before = snapshot(h);
                int sounds = h.sounds("button");
                if (by_key) {
                    b->grab_focus();
                    h.key(vp::Key::ENTER);
                } else {
                    // A click lands at a position on the screen, so the map must first bring the
                    // room into view, and the extra frame lets that scroll take effect. Enter goes
                    // to the focused button and needs neither.
                    if (id.rfind("room_", 0) == 0 && h.saga_map()) {
                        h.saga_map()->focus_room(std::stoi(id.substr(5)));
                        h.step();
                    }
                    click(h, b);
                }
                // Exactly one more sound shows that the press arrived, and that it was not handled
                // twice.
                EXPECT_EQ(h.sounds("button"), sounds + 1);
                expect_led(action, before, h);
                // Two further frames run whatever the press left for later, such as the freeing of
                // replaced controls, while the game is still alive.
                h.step(2);
            }
        }
    }
}

std::vector<std::string> press_state_names() {
    std::vector<std::string> names;
    for (const ScreenState& s : screen_states()) names.push_back(s.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(States, AdventureActionPresses, ::testing::ValuesIn(press_state_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // The state's name becomes part of the test's name, so googletest
                             // needs it to be unique and made of letters, digits and underscores
                             // only.
                             return info.param;
                         });

// An action string is split once into its kind and argument, a numbered kind's argument read
// as its number; aliases share a kind, and a name or prefix no table knows, or a numbered kind
// without a whole number, is no action at all (a prefix is never read as a plain name).
TEST(AdventureActions, ActionStringsParseIntoAKindAndItsArgument) {
    struct Case {
        const char* text;
        std::optional<ActionKind> kind;
        const char* argument;
        int number = 0;
    };
    // The split is at the first colon, so "unfollow:AB:CD" keeps "AB:CD" as its argument. A minus
    // sign is accepted in a number and a plus sign is not. Kinds without a number leave number at
    // 0.
    const Case cases[] = {
        {"room:12", ActionKind::Room, "12", 12},
        {"room:", std::nullopt, ""},
        {"room:5x", std::nullopt, ""},
        {"world:3", ActionKind::World, "3", 3},
        {"shift:-2", ActionKind::Shift, "-2", -2},
        {"shift:+1", std::nullopt, ""},
        {"skin:mint", ActionKind::Skin, "mint"},
        {"setting:sound_enabled", ActionKind::Setting, "sound_enabled"},
        {"unfollow:AB:CD", ActionKind::Unfollow, "AB:CD"},
        {"continue", ActionKind::Continue, ""},
        {"settings_back", ActionKind::Back, ""},
        {"report_back", ActionKind::Back, ""},
        {"restart_room", ActionKind::Retry, ""},
        {"worlds", ActionKind::AdventureMap, ""},
        {"room", std::nullopt, ""},
        {"continue:", std::nullopt, ""},
        {"door:1", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<Action> parsed = parse_action(c.text);
        // Once both sides agree on having a value, the continue below guards the reads of parsed
        // and of c.kind alike.
        ASSERT_EQ(parsed.has_value(), c.kind.has_value());
        if (!parsed) continue;
        EXPECT_EQ(parsed->kind, *c.kind);
        EXPECT_EQ(parsed->argument, c.argument);
        EXPECT_EQ(parsed->number, c.number);
    }
}

TEST(AdventureActions, ArgumentsAreWholeNumbersOrNothingHappens) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // An empty pair of braces means no value. The whole text must be the number, so spaces, a plus
    // sign, a fraction or trailing letters refuse it, as does 99999999999, which does not fit a
    // 32-bit int.
    const Case cases[] = {{"5", 5},   {"0", 0},    {"-2", -2},          {"5x", {}},
                          {"x", {}},  {"", {}},    {"+3", {}},          {" 4", {}},
                          {"4 ", {}}, {"1.5", {}}, {"99999999999", {}}, {"--1", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_whole(c.text), c.value);
    }
    AdventureHarness h("actions_arguments");
    AdventureGame& g = *h.game;
    h.act("adventure_map");
    h.step();
    ASSERT_EQ(h.screen(), Screen::Map);
    int selected = g.map_browser().selected();
    // A refused action still plays the button sound once, but moves neither the screen nor the
    // selection. "room:7" afterwards shows that the same map does react to a good argument.
    for (const char* bad : {"room:5x", "room:", "room:+3", "world:x", "world:", "skin:nope",
                            "setting:volume", "shift:3", "shift:x", "no_such_action"}) {
        SCOPED_TRACE(bad);
        int sounds = h.sounds("button");
        h.act(bad);
        EXPECT_EQ(h.sounds("button"), sounds + 1);
        EXPECT_EQ(g.place().screen, Screen::Map);
        EXPECT_EQ(g.map_browser().selected(), selected);
    }
    h.act("room:7");
    EXPECT_EQ(g.map_browser().selected(), 7);
    // "world:" selects the world's first room and drops the remembered scroll.
    h.act("world:1");
    EXPECT_EQ(g.map_browser().selected(), AdventureCampaign::WORLDS[1].start);
    // A number past the end of the list is not refused like a malformed one: it lands on the last
    // world.
    h.act("world:99");
    EXPECT_EQ(g.map_browser().selected(), AdventureCampaign::WORLDS.back().start);
    // Replaying the lessons selects the first room.
    h.act("tutorial_replay");
    EXPECT_EQ(g.map_browser().selected(), 0);
}

TEST(AdventureActions, CopyConfirmsOnlyWhenTheClipboardTookIt) {
    AdventureHarness h("actions_copy");
    AdventureGame& g = *h.game;
    ASSERT_TRUE(h.open(Screen::Report));
    // The failing copy comes first, so the empty clipboard checked below shows that nothing was
    // written.
    h.device->clipboard_works = false;
    h.act("copy_report");
    EXPECT_EQ(g.captions().notice(), "Copying did not work on this device. Please try again.");
    // No frame has run since the action, so the notice still has its full four seconds.
    EXPECT_DOUBLE_EQ(g.captions().notice_left(), 4.0);
    EXPECT_TRUE(h.device->clipboard.empty());
    h.device->clipboard_works = true;
    h.act("copy_report");
    EXPECT_EQ(g.captions().notice(), "Game report copied. Share it when you choose.");
    EXPECT_NE(h.device->clipboard.find("Adventure rooms explored: 0 / 200"), std::string::npos)
        << h.device->clipboard;
}

TEST(AdventureActions, WinBurstIsItsOwnListPaintedOverTheVeil) {
    AdventureHarness h("actions_burst");
    for (const ScreenState& s : screen_states()) {
        if (s.name == "win_three_stars") s.enter(h);
    }
    AdventureGame& g = *h.game;
    // Also catches a renamed state: if no state matched in the loop above, no win modal is open
    // and the test stops here.
    ASSERT_EQ(g.place().modal, Modal::Win);
    h.step_seconds(1.0);  // the win's own burst on the board is over
    ASSERT_TRUE(g.effects().particles().empty());
    ASSERT_TRUE(h.tap("result_glomby"));
    EXPECT_TRUE(g.effects().particles().empty());
    ASSERT_EQ(g.effects().modal_particles().size(), 20u);
    h.step();
    // The veil is the overlay's one shadow polygon over the whole window; the burst's gold
    // stars around the hero come after it.
    const auto& list = g.picture().overlay->commands();
    // Indices into the overlay's command list, which is in painting order, so a larger index is
    // painted later and lies on top. -1 means not found.
    int veil = -1, burst = -1;
    for (size_t i = 0; i < list.commands.size(); ++i) {
        const auto& cmd = list.commands[i];
        if (cmd.op != vp::DrawOp::POLYGON) continue;
        // Keeps the first polygon with four corners and an alpha of 0.6.
        if (veil < 0 && std::abs(cmd.color.a - 0.6) < 1e-9 && cmd.count == 4) veil = int(i);
        // A fading gold star: ten points coloured by a gradient of gold, below full opacity.
        vp::Color first = cmd.per_point_colors ? list.colors[cmd.first] : cmd.color;
        // Only stars recorded after the veil are considered, and the last match is kept. High red
        // with limited blue picks out gold, and an alpha below 1 means the star is already fading.
        if (veil >= 0 && cmd.count == 10 && first.r > 0.9 && first.b < 0.7 && first.a < 1.0) {
            vp::Vector2 p = list.points[cmd.first];
            // Measures from the star's first point to the hero's centre, at the middle of the
            // design width and 82 down. Gold stars drawn elsewhere on the overlay are left out.
            if ((p - vp::Vector2{g.layout().design_size.x / 2, 82}).length() < 160) burst = int(i);
        }
    }
    // Without this check, a veil that was never found would show up only as a failed comparison of
    // -1 with -1.
    EXPECT_GE(veil, 0);
    EXPECT_GT(burst, veil);
    // The burst ages with the frame loop and ends with the modal.
    h.step_seconds(1.0);
    EXPECT_TRUE(g.effects().modal_particles().empty());
}

TEST(AdventureActions, ModeRedrawsEveryLayerAndDormantFeaturesOnlySound) {
    AdventureHarness h("actions_mode");
    AdventureGame& g = *h.game;
    ASSERT_TRUE(h.open(Screen::Map, true));
    // Nothing may be waiting to be redrawn beforehand, or the checks below would prove nothing
    // about "mode". They also run before the next frame, which would draw the layers and clear the
    // requests.
    ASSERT_FALSE(g.picture().background->redraw_pending());
    h.act("mode");
    EXPECT_TRUE(g.session().mastery());
    EXPECT_TRUE(g.picture().background->redraw_pending());
    EXPECT_TRUE(g.picture().board->redraw_pending());
    for (const char* name : {"friends", "friends_enable", "friends_copy", "friends_delete",
                             "unfollow:ABC", "lives", "reward_life"}) {
        SCOPED_TRACE(name);
        // With the hearts on, "lives" is a live action (the hearts tests follow it).
        if (ADVENTURE_LIVES_ENABLED && std::string(name) == "lives") continue;
        int sounds = h.sounds("button");
        // These names are in the tables, so they are handled, yet with their features off they may
        // only play the sound. Screen, modal and clipboard must stay untouched.
        h.act(name);
        EXPECT_EQ(h.sounds("button"), sounds + 1);
        EXPECT_EQ(g.place().screen, Screen::Map);
        EXPECT_EQ(g.place().modal, Modal::None);
        EXPECT_TRUE(h.device->clipboard.empty());
    }
    // Without a deployment file the privacy policy says so instead of opening anything.
    h.act("privacy_policy");
    EXPECT_TRUE(h.device->links.empty());
    EXPECT_EQ(g.captions().notice(), "The privacy policy link is not set up in this build.");
}

TEST(AdventureActions, RebuildsQueueTheOldMapAndControlsForTheFrameEnd) {
    AdventureHarness h("actions_free");
    AdventureGame& g = *h.game;
    h.act("adventure_map");
    h.step();
    ASSERT_EQ(h.screen(), Screen::Map);
    // Both pointers are kept from before the rebuild and are valid only until the next step, so
    // all reads of them come before it.
    auto* old_map = h.saga_map();
    ASSERT_NE(old_map, nullptr);
    const vp::Control* old_home = h.widget("home");
    ASSERT_NE(old_home, nullptr);
    h.act("setting:larger_text");
    // Queued, not deleted: both pointers may still be read until the frame ends.
    EXPECT_TRUE(old_map->is_queued_for_deletion());
    EXPECT_TRUE(old_home->is_queued_for_deletion());
    // The old map is still alive at this point, so the new one cannot have reused its address and
    // the comparison is meaningful.
    EXPECT_NE(h.saga_map(), old_map);
    // A map freed before its deferred scroll ran hands no scroll back: the scroll the player
    // left goes on over two rebuilds in one frame.
    h.step();
    h.saga_map()->scroll()->set_scroll(321);
    h.step();
    // The second call replaces the map built by the first before that map has run a frame.
    // Toggling twice also restores the text size at which 321 was set, so the same offset is
    // expected back.
    h.act("setting:larger_text");
    h.act("setting:larger_text");
    h.step();
    EXPECT_NEAR(h.saga_map()->scroll_offset(), 321, 1e-9);
    // A room button of the map selects the room; the map stays.
    ASSERT_TRUE(g.router().buttons().count("room_3"));
    // Fetches the button afresh, because the rebuilds above replaced the earlier ones. The ASSERT
    // before it keeps at() from throwing.
    click(h, g.router().buttons().at("room_3"));
    EXPECT_EQ(g.map_browser().selected(), 3);
}

TEST(AdventureActions, FadesDrawEachLayerAsOnePictureOnlyWhileTheyRun) {
    AdventureHarness h("actions_group_fade", HarnessOptions::player());
    AdventureGame& g = *h.game;
    h.act("settings");
    // Read straight after the action, with no frame in between, while the fade is just starting.
    // Blending a layer as one picture keeps overlapping shapes from showing through each other
    // while it is half transparent.
    EXPECT_TRUE(g.picture().ui->group_opacity());
    EXPECT_TRUE(g.picture().overlay->group_opacity());
    h.step_seconds(0.3);
    // After 0.3 seconds the fade must be over, with the opacity at exactly 1 and not merely close
    // to it, and both layers back to drawing their shapes directly.
    EXPECT_DOUBLE_EQ(g.picture().ui->opacity(), 1.0);
    EXPECT_FALSE(g.picture().ui->group_opacity());
    EXPECT_FALSE(g.picture().overlay->group_opacity());
}

}  // namespace
}  // namespace vellomar::testing
