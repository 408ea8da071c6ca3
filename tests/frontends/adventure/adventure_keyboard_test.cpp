// Keys only: every screen and modal reached from start-up with Tab, Shift+Tab, the arrows,
// Enter, Space and Escape; focus kept by id through rebuilds; the grids' arrow neighbours; and the
// arrows as swipes in play whichever HUD button has focus.
#include <gtest/gtest.h>

#include "adventure_screen_states.h"
#include "frontends/adventure/adventure_map.h"
#include "platform/scene_tree.h"

namespace vellomar::testing {
namespace {

std::string focused(AdventureHarness& h) {
    vp::Control* owner = h.app.tree().focus_owner();
    if (!owner) return "";
    for (const auto& [id, b] : h.game->router().buttons()) {
        if (b == owner) return id;
    }
    return "?" + owner->name();
}

void shift_tab(AdventureHarness& h) {
    vp::InputEvent e;
    e.kind = vp::InputKind::KEY;
    e.key = vp::Key::TAB;
    e.shift = true;
    e.pressed = true;
    h.app.inject(e);
    e.pressed = false;
    h.app.inject(e);
    h.step();
}

// Tabs (forwards) until the control of that id has focus.
bool tab_to(AdventureHarness& h, const std::string& id, int limit = 260) {
    for (int i = 0; i < limit; ++i) {
        if (focused(h) == id) return true;
        h.key(vp::Key::TAB);
    }
    return focused(h) == id;
}

void press(AdventureHarness& h, const std::string& id, vp::Key key = vp::Key::ENTER) {
    ASSERT_TRUE(tab_to(h, id)) << id << " never took focus; focus is on " << focused(h);
    h.key(key);
    h.step();
}

// Every room of the first world but its last cleared with three stars, by an earlier session.
void open_world_zero(AdventureSave& s) {
    int count = AdventureCampaign::WORLDS[0].count;
    give_stars(s, 3 * (count - 1));
}

void arrows(AdventureHarness& h, const std::vector<IntVec>& moves) {
    for (IntVec d : moves) {
        h.swipe_key(d);
        ASSERT_TRUE(h.wait_idle());
    }
}

TEST(AdventureKeyboard, EveryScreenAndModalByKeysAndBack) {
    int last = AdventureCampaign::WORLDS[0].count - 1;
    auto spike = find_room_route([](const SwipeResult& r) { return r.dead; }, 3,
                                 [last](const VellomarPuzzle&, const RoomDefinition& row) {
                                     return &row - &AdventureCampaign::ROOMS[0] < last;
                                 });
    ASSERT_TRUE(spike);
    HarnessOptions o;
    o.saving(open_world_zero);
    AdventureHarness h("keyboard_tour", o);
    AdventureGame& g = *h.game;

    // Tab with nothing focused starts at the first control; Shift+Tab walks back.
    EXPECT_EQ(focused(h), "");
    h.key(vp::Key::TAB);
    EXPECT_EQ(focused(h), "continue");
    h.key(vp::Key::TAB);
    std::string second = focused(h);
    shift_tab(h);
    EXPECT_EQ(focused(h), "continue");
    EXPECT_NE(second, "continue");

    // Settings, the guide and the report, and back; Space presses like Enter.
    press(h, "settings", vp::Key::SPACE);
    EXPECT_EQ(g.place().screen, Screen::Settings);
    EXPECT_EQ(focused(h), "settings_back");
    press(h, "guide");
    EXPECT_EQ(g.place().modal, Modal::Guide);
    EXPECT_EQ(focused(h), "guidance_enabled");
    bool guidance = g.settings().guidance_enabled;
    h.key(vp::Key::ENTER);
    EXPECT_NE(g.settings().guidance_enabled, guidance);
    EXPECT_EQ(focused(h), "guidance_enabled");
    h.key(vp::Key::ENTER);
    press(h, "guide_close");
    EXPECT_EQ(g.place().modal, Modal::None);
    press(h, "larger_text");
    EXPECT_TRUE(g.settings().larger_text);
    EXPECT_EQ(focused(h), "larger_text");
    h.key(vp::Key::ENTER);
    EXPECT_FALSE(g.settings().larger_text);
    press(h, "report");
    EXPECT_EQ(g.place().screen, Screen::Report);
    press(h, "back");
    EXPECT_EQ(g.place().screen, Screen::Settings);
    press(h, "settings_back");
    EXPECT_EQ(g.place().screen, Screen::Home);

    // The collection's two tabs.
    press(h, "collection");
    EXPECT_EQ(g.place().screen, Screen::Collection);
    press(h, "skin_peach");
    EXPECT_EQ(g.map_browser().preview_skin(), "peach");
    EXPECT_EQ(focused(h), "skin_peach");
    press(h, "effects");
    EXPECT_EQ(g.map_browser().tab(), "effects");
    press(h, "back");
    EXPECT_EQ(g.place().screen, Screen::Home);

    // The classic map, a chamber, the play modals by Escape and the HUD.
    press(h, "classic");
    EXPECT_EQ(g.place().screen, Screen::Map);
    EXPECT_TRUE(g.session().classic());
    press(h, "mode");
    EXPECT_TRUE(g.session().mastery());
    EXPECT_EQ(focused(h), "mode");
    h.key(vp::Key::ENTER);
    EXPECT_FALSE(g.session().mastery());
    press(h, "room_0");
    EXPECT_EQ(g.place().screen, Screen::Play);
    h.key(vp::Key::ESCAPE);
    EXPECT_EQ(g.place().modal, Modal::Pause);
    EXPECT_EQ(focused(h), "resume");
    h.key(vp::Key::ENTER);
    EXPECT_EQ(g.place().modal, Modal::None);
    press(h, "hint");
    EXPECT_EQ(g.place().modal, Modal::Hint);
    press(h, "shift");
    EXPECT_EQ(g.place().modal, Modal::Shapes);
    press(h, "shape_cancel");
    EXPECT_EQ(g.place().modal, Modal::None);
    h.key(vp::Key::ESCAPE);
    press(h, "pause_settings");
    EXPECT_EQ(g.place().screen, Screen::Settings);
    press(h, "settings_back");
    EXPECT_EQ(g.place().screen, Screen::Play);
    EXPECT_EQ(g.place().modal, Modal::Pause);
    press(h, "leave");
    EXPECT_EQ(g.place().screen, Screen::Map);
    press(h, "home");
    EXPECT_EQ(g.place().screen, Screen::Home);

    // The adventure map: rooms by arrows, the level panel's Play.
    press(h, g.router().buttons().count("rooms") ? "rooms" : "continue");
    ASSERT_EQ(g.place().screen, Screen::Map);
    EXPECT_FALSE(g.session().classic());
    ASSERT_TRUE(tab_to(h, "room_0"));
    for (int i = 0; i < spike->room; ++i) h.key(vp::Key::RIGHT);
    EXPECT_EQ(focused(h), "room_" + std::to_string(spike->room));
    h.key(vp::Key::ENTER);
    EXPECT_EQ(g.map_browser().selected(), spike->room);
    press(h, "play_level");
    ASSERT_EQ(g.place().screen, Screen::Play);
    ASSERT_EQ(g.session().room_index(), spike->room);

    // A death by the arrows, though a HUD button holds focus: the dead modal.
    ASSERT_TRUE(tab_to(h, "pause"));
    arrows(h, spike->moves);
    ASSERT_EQ(g.place().modal, Modal::Dead);
    EXPECT_FALSE(focused(h).empty());
    press(h, "result_glomby");
    press(h, "retry");
    EXPECT_EQ(g.place().modal, Modal::None);
    EXPECT_EQ(g.session().puzzle().moves, 0);
    press(h, "restart_room");
    press(h, "pause");
    press(h, "leave");
    EXPECT_EQ(g.place().screen, Screen::Map);

    // The world's last room won by the arrows: the win modal, then the ending.
    ASSERT_TRUE(tab_to(h, "room_0"));
    for (int i = 0; i < last; ++i) h.key(vp::Key::RIGHT);
    h.key(vp::Key::ENTER);
    ASSERT_EQ(g.map_browser().selected(), last);
    press(h, "play_level");
    ASSERT_EQ(g.session().room_index(), last);
    SolveResult route = g.session().puzzle().solve_current();
    ASSERT_TRUE(route.solved);
    arrows(h, route.path);
    ASSERT_EQ(g.place().modal, Modal::Win);
    EXPECT_EQ(focused(h), "next");
    h.key(vp::Key::ENTER);
    EXPECT_EQ(g.place().screen, Screen::Ending);
    press(h, "ending_map");
    EXPECT_EQ(g.place().screen, Screen::Map);
    press(h, "home");
    EXPECT_EQ(g.place().screen, Screen::Home);
}

TEST(AdventureKeyboard, ArrowNeighboursOnTheGridsAndTheMap) {
    struct Case {
        const char* state;
        const char* from;
        vp::Key key;
        const char* to;
    };
    const Case cases[] = {
        {"classic_page_0", "room_0", vp::Key::RIGHT, "room_1"},
        {"classic_page_0", "room_0", vp::Key::DOWN, "room_5"},
        {"classic_page_0", "room_6", vp::Key::UP, "room_1"},
        {"classic_page_0", "room_6", vp::Key::LEFT, "room_5"},
        {"classic_page_0", "room_3", vp::Key::RIGHT, "room_4"},
        {"settings", "sound_enabled", vp::Key::RIGHT, "reduced_motion"},
        {"settings", "reduced_motion", vp::Key::LEFT, "sound_enabled"},
        {"settings", "music_enabled", vp::Key::UP, "sound_enabled"},
        {"settings", "larger_text", vp::Key::DOWN, "high_contrast"},
        {"settings", "high_contrast", vp::Key::LEFT, "haptics_enabled"},
        {"collection_colors", "skin_default", vp::Key::RIGHT, "skin_peach"},
        {"collection_colors", "skin_peach", vp::Key::DOWN, "skin_sunset"},
        {"collection_colors", "skin_moon", vp::Key::LEFT, "skin_sunset"},
        {"collection_colors", "skin_berry", vp::Key::UP, "skin_sunset"},
        {"map", "room_0", vp::Key::RIGHT, "room_1"},
        {"map", "room_5", vp::Key::LEFT, "room_4"},
        {"map", "room_5", vp::Key::RIGHT, "room_6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + c.from + " -> " + c.to);
        HarnessOptions o;
        o.saving([](AdventureSave& s) {
            // Every chamber of the first page open, so none of the grid is disabled, and the
            // first one not cleared still on that page.
            for (int i = 0; i < 9; ++i) s.best[attempt_room_key(true, i)] = 9;
        });
        AdventureHarness h("keyboard_grid", o);
        for (const ScreenState& s : screen_states()) {
            if (s.name == c.state) s.enter(h);
        }
        ASSERT_TRUE(h.game->router().buttons().count(c.from));
        h.game->router().buttons().at(c.from)->grab_focus();
        h.key(c.key);
        EXPECT_EQ(focused(h), c.to);
    }
}

TEST(AdventureKeyboard, FocusFollowsTheIdAcrossRebuildsAndSkipsToTheNextWhenDisabled) {
    auto route = find_room_route(
        [](const SwipeResult& r) { return r.changed && !r.dead && !r.complete; }, 1);
    ASSERT_TRUE(route);
    AdventureHarness h("keyboard_rebuild");
    AdventureGame& g = *h.game;

    // Off the board, a control that a press disables hands the focus to the next enabled one
    // in build order: Previous on the second chamber page leads to the first, where it is off.
    h.act("classic_map");
    h.act("next_page");
    h.step();
    ASSERT_TRUE(h.control("room_10"));
    press(h, "previous");
    EXPECT_TRUE(h.control("room_0"));
    EXPECT_TRUE(h.control("previous")->disabled);
    EXPECT_EQ(focused(h), "next_page");

    h.start_room(route->room);
    EXPECT_EQ(focused(h), "");
    g.router().buttons().at("restart_room")->grab_focus();
    // A move disables Restart and Hints while it animates; the focus stays on Restart.
    h.move(route->moves.back());
    h.step();
    EXPECT_EQ(focused(h), "restart_room");
    ASSERT_TRUE(h.wait_idle());
    EXPECT_EQ(focused(h), "restart_room");
    EXPECT_FALSE(g.router().buttons().at("restart_room")->is_disabled());
    g.router().buttons().at("pause")->grab_focus();
    // The arrows stay swipes with a HUD button focused; Tab still walks the HUD.
    int moves = g.session().puzzle().moves;
    h.key(vp::Key::TAB);
    std::string after_tab = focused(h);
    EXPECT_NE(after_tab, "pause");
    EXPECT_FALSE(after_tab.empty());
    for (IntVec d : DIRECTIONS) {
        h.swipe_key(d);
        h.wait_idle();
        if (g.session().puzzle().moves != moves || g.session().puzzle().dead ||
            g.session().puzzle().complete)
            break;
    }
    EXPECT_TRUE(g.session().puzzle().moves != moves || g.session().puzzle().dead ||
                g.session().puzzle().complete);
    EXPECT_FALSE(focused(h).empty());
}

// A player who plays by keys: the win modal takes Enter at once, the next room starts with no
// control focused (a second Enter must not restart it), and moves leave the focus where the
// player put it.
TEST(AdventureKeyboard, EnterThroughAWinAndTheFocusStaysPutThroughMoves) {
    AdventureHarness h("keyboard_win_enter");
    AdventureGame& g = *h.game;
    ASSERT_TRUE(h.click("continue"));
    ASSERT_EQ(g.place().screen, Screen::Map);
    ASSERT_TRUE(h.click("play_level"));
    ASSERT_EQ(g.place().screen, Screen::Play);
    ASSERT_EQ(g.session().room_index(), 0);
    EXPECT_EQ(focused(h), "");

    SolveResult route = g.session().puzzle().solve_current();
    ASSERT_TRUE(route.solved);
    arrows(h, route.path);
    ASSERT_EQ(g.place().modal, Modal::Win);
    EXPECT_EQ(focused(h), "next");
    h.key(vp::Key::ENTER);
    ASSERT_EQ(g.place().screen, Screen::Play);
    ASSERT_EQ(g.place().modal, Modal::None);
    ASSERT_EQ(g.session().room_index(), 1);
    // A room starts with nothing focused: the arrows are moves and Enter presses nothing.
    EXPECT_EQ(focused(h), "");
    // A restart or a resume would store the run anew.
    const int saves = h.saves();
    auto step = find_direction(g.session().puzzle(), [](const SwipeResult& r) {
        return r.changed && !r.dead && !r.complete;
    });
    ASSERT_TRUE(step);
    h.swipe_key(*step);
    ASSERT_TRUE(h.wait_idle());
    ASSERT_EQ(g.session().puzzle().moves, 1);
    h.key(vp::Key::ENTER);
    h.step(30);
    EXPECT_EQ(g.session().puzzle().moves, 1) << "a second Enter restarted the room";
    EXPECT_EQ(h.saves(), saves + 1) << "only the move was stored";
    EXPECT_EQ(focused(h), "");

    // Focus put on Restart by Tab stays there through a move and after it, though the move
    // disables Restart while it animates.
    ASSERT_TRUE(tab_to(h, "restart_room"));
    auto next = find_direction(g.session().puzzle(), [](const SwipeResult& r) {
        return r.changed && !r.dead && !r.complete;
    });
    ASSERT_TRUE(next);
    h.swipe_key(*next);
    EXPECT_TRUE(h.animating());
    EXPECT_EQ(focused(h), "restart_room");
    ASSERT_TRUE(h.wait_idle());
    h.step();
    EXPECT_EQ(focused(h), "restart_room");
    EXPECT_EQ(g.session().puzzle().moves, 2);
}

// A modal that opens while the player goes by keys offers its primary button, even where it is
// not the first control: "Your turn" after a route preview, not "Watch again".
TEST(AdventureKeyboard, AModalOpenedByKeysOffersItsPrimaryButton) {
    HarnessOptions o;
    o.saving([](AdventureSave& s) { give_stars(s, 3); });
    AdventureHarness h("keyboard_primary", o);
    AdventureGame& g = *h.game;
    h.start_room(0);
    press(h, "hint");
    ASSERT_EQ(g.place().modal, Modal::Hint);
    EXPECT_EQ(focused(h), "next_move");
    press(h, "watch_route");
    ASSERT_TRUE(g.hints().previewing());
    for (int i = 0; i < 60 * 30 && g.place().modal != Modal::PreviewDone; ++i) h.step();
    ASSERT_EQ(g.place().modal, Modal::PreviewDone);
    EXPECT_EQ(focused(h), "preview_back");
    h.key(vp::Key::ENTER);
    EXPECT_EQ(g.place().modal, Modal::None);
    EXPECT_FALSE(g.hints().previewing());
    EXPECT_EQ(focused(h), "");
}

}  // namespace
}  // namespace vellomar::testing
