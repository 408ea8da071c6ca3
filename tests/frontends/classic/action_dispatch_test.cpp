// The action dispatcher: every named action and prefix from a state where it applies, the guard
// refusals, malformed action strings, and a walk over every screen and modal that ties the
// buttons' actions to the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "classic_harness.h"

namespace classic_test {
namespace {

namespace fs = std::filesystem;
using Setup = std::function<void(ClassicHarness&)>;
using Check = std::function<void(ClassicHarness&)>;

// Clears the first n levels in Normal at their par, as a player would have.
void clear_normal(vc::VellomarGame& g, int n) {
    for (int i = 0; i < n; ++i) {
        g.progress().set_cleared(size_t(i), false, true);
        g.progress().set_best_moves(size_t(i), false, g.progress().level_par(i));
    }
    g.progress()._refresh_progress_cache();
}

void go(ClassicHarness& h, const std::string& screen, const std::string& modal = "") {
    h.game->_begin_screen_transition(screen_named(screen), -1, modal_named(modal));
    ASSERT_TRUE(h.settle());
}

void play_level(ClassicHarness& h, int level) {
    h.game->_start_level(level);
    ASSERT_TRUE(h.settle());
}

void run(ClassicHarness& h, const std::string& action) {
    h.game->_on_action(action);
    h.settle();
}

fs::path save_file(ClassicHarness& h) {
    return h.user_dir.path() / "vellomar.cfg";
}

struct Row {
    std::string action;
    Setup setup;
    Check check;
    bool saves;
};

std::vector<Row> named_rows() {
    using H = ClassicHarness;
    return {
        {"show_pending_ending",
         [](H& h) {
             h.game->pending_campaign_ending = true;
             h.game->pending_campaign_ending_hard = true;
         },
         [](H& h) {
             EXPECT_EQ(h.game->screen, vc::Screen::ChapterComplete);
             EXPECT_TRUE(h.game->campaign_ending);
             EXPECT_TRUE(h.game->hard_mode);
             EXPECT_EQ(h.game->selected_level, 179);
             EXPECT_EQ(h.game->selected_chapter, 18);
         },
         false},
        {"play", [](H&) {},
         [](H& h) {
             EXPECT_EQ(h.game->screen, vc::Screen::Play);
             EXPECT_EQ(h.game->puzzle->level_index, 0);
             EXPECT_EQ(h.game->modal, vc::Modal::None);
         },
         true},
        {"levels",
         [](H& h) {
             clear_normal(*h.game, 14);
             h.game->selected_level = 12;
         },
         [](H& h) {
             EXPECT_EQ(h.game->screen, vc::Screen::Levels);
             EXPECT_EQ(h.game->selected_chapter, 2);
         },
         false},
        {"settings", [](H&) {},
         [](H& h) {
             EXPECT_EQ(h.game->screen, vc::Screen::Settings);
             EXPECT_EQ(h.game->settings_return_screen, vc::Screen::Home);
             EXPECT_EQ(h.game->guide_review_page, -1);
         },
         false},
        {"pause_settings",
         [](H& h) {
             play_level(h, 0);
             h.game->_show_modal(vc::Modal::Pause);
             h.settle();
         },
         [](H& h) {
             EXPECT_EQ(h.game->screen, vc::Screen::Settings);
             EXPECT_EQ(h.game->settings_return_screen, vc::Screen::Play);
             EXPECT_EQ(h.game->settings_return_modal, vc::Modal::Pause);
         },
         false},
        {"settings_back",
         [](H& h) {
             play_level(h, 0);
             h.game->_show_modal(vc::Modal::Pause);
             run(h, "pause_settings");
         },
         [](H& h) {
             EXPECT_EQ(h.game->screen, vc::Screen::Play);
             EXPECT_EQ(h.game->modal, vc::Modal::Pause);
         },
         true},
        {"store", [](H&) {}, [](H& h) { EXPECT_EQ(h.game->screen, vc::Screen::Store); }, false},
        {"back", [](H& h) { go(h, "levels"); },
         [](H& h) { EXPECT_EQ(h.game->screen, vc::Screen::Home); }, true},
        {"home", [](H& h) { go(h, "store"); },
         [](H& h) { EXPECT_EQ(h.game->screen, vc::Screen::Home); }, true},
        {"chapter_complete",
         [](H& h) {
             clear_normal(*h.game, 10);
             play_level(h, 9);
         },
         [](H& h) {
             EXPECT_EQ(h.game->screen, vc::Screen::ChapterComplete);
             EXPECT_EQ(h.game->chapter_title_text, "CHAPTER 01 DONE");
         },
         false},
        {"leave_room",
         [](H& h) {
             clear_normal(*h.game, 3);
             play_level(h, 3);
             h.game->_capture_active_attempt();
         },
         [](H& h) {
             EXPECT_EQ(h.game->screen, vc::Screen::Levels);
             EXPECT_FALSE(h.game->save().attempt().has_value());
             EXPECT_EQ(h.game->selected_level, 3);
         },
         true},
        {"chapter_prev",
         [](H& h) {
             clear_normal(*h.game, 120);
             h.game->_select_chapter(12);
             go(h, "levels");
         },
         [](H& h) {
             EXPECT_EQ(h.game->selected_chapter, 1);
             EXPECT_TRUE(h.game->ui.count("chapter_1"));
         },
         true},
        {"chapter_next",
         [](H& h) {
             // The first chapter of the next page is locked: the highest open one below it.
             clear_normal(*h.game, 60);
             go(h, "levels");
         },
         [](H& h) { EXPECT_EQ(h.game->selected_chapter, 7); }, true},
        {"normal",
         [](H& h) {
             clear_normal(*h.game, 5);
             h.game->hard_mode = true;
             go(h, "levels");
         },
         [](H& h) { EXPECT_FALSE(h.game->hard_mode); }, true},
        {"hard",
         [](H& h) {
             clear_normal(*h.game, 5);
             go(h, "levels");
         },
         [](H& h) {
             EXPECT_TRUE(h.game->hard_mode);
             EXPECT_TRUE(h.button("hard")->is_disabled() == false);
         },
         true},
        {"start",
         [](H& h) {
             clear_normal(*h.game, 2);
             h.game->selected_level = 2;
             go(h, "levels");
         },
         [](H& h) {
             EXPECT_EQ(h.game->screen, vc::Screen::Play);
             EXPECT_EQ(h.game->puzzle->level_index, 2);
         },
         true},
        {"next",
         [](H& h) {
             clear_normal(*h.game, 1);
             play_level(h, 0);
         },
         [](H& h) { EXPECT_EQ(h.game->puzzle->level_index, 1); }, true},
        {"next_chapter",
         [](H& h) {
             clear_normal(*h.game, 10);
             play_level(h, 9);
         },
         [](H& h) {
             EXPECT_EQ(h.game->puzzle->level_index, 10);
             EXPECT_EQ(h.game->selected_chapter, 2);
         },
         true},
        {"enter_unlocked_chapter",
         [](H& h) {
             clear_normal(*h.game, 10);
             play_level(h, 9);
             h.game->newly_unlocked_chapter = 2;
         },
         [](H& h) {
             EXPECT_EQ(h.game->puzzle->level_index, 10);
             EXPECT_EQ(h.game->newly_unlocked_chapter, 0);
         },
         true},
        {"restart",
         [](H& h) {
             play_level(h, 0);
             h.swipe_touch(vellomar::RIGHT);
             h.settle();
         },
         [](H& h) { EXPECT_EQ(h.game->puzzle->moves, 0); }, true},
        {"replay",
         [](H& h) {
             clear_normal(*h.game, 1);
             play_level(h, 0);
             h.game->_show_modal(vc::Modal::Win);
         },
         [](H& h) {
             EXPECT_EQ(h.game->puzzle->level_index, 0);
             EXPECT_EQ(h.game->modal, vc::Modal::None);
         },
         true},
        {"try_normal",
         [](H& h) {
             clear_normal(*h.game, 1);
             h.game->hard_mode = true;
             play_level(h, 0);
             h.game->_show_modal(vc::Modal::Dead);
         },
         [](H& h) {
             EXPECT_FALSE(h.game->hard_mode);
             EXPECT_FALSE(h.game->puzzle->hard_mode);
             EXPECT_EQ(h.game->modal, vc::Modal::None);
         },
         true},
        {"pause", [](H& h) { play_level(h, 0); },
         [](H& h) { EXPECT_EQ(h.game->modal, vc::Modal::Pause); }, false},
        {"resume",
         [](H& h) {
             play_level(h, 0);
             h.game->_show_modal(vc::Modal::Pause);
         },
         [](H& h) { EXPECT_EQ(h.game->modal, vc::Modal::None); }, false},
        {"close_play_modal",
         [](H& h) {
             play_level(h, 0);
             h.game->_show_modal(vc::Modal::Hint);
         },
         [](H& h) { EXPECT_EQ(h.game->modal, vc::Modal::None); }, false},
        {"shape_shift", [](H& h) { play_level(h, 0); },
         [](H& h) {
             EXPECT_EQ(h.game->modal, vc::Modal::Shape);
             EXPECT_EQ(h.game->shape_candidate_form, h.game->puzzle->form);
         },
         false},
        {"shape_confirm",
         [](H& h) {
             play_level(h, 0);
             h.game->progress().set_stars(5);
             run(h, "shape_shift");
             for (int i = 0; i < 5; ++i) {
                 if (h.game->_shape_query(vc::RUNG_FORMS[i]).available) {
                     run(h, "shape_select_" + std::to_string(i));
                     break;
                 }
             }
             ASSERT_TRUE(h.game->_shape_shift_can_confirm(h.game->shape_candidate_form));
         },
         [](H& h) {
             EXPECT_EQ(h.game->modal, vc::Modal::None);
             EXPECT_EQ(h.game->progress().stars(), 2);
         },
         true},
        {"shape_cancel",
         [](H& h) {
             play_level(h, 0);
             run(h, "shape_shift");
         },
         [](H& h) { EXPECT_EQ(h.game->modal, vc::Modal::None); }, false},
        {"hint", [](H& h) { play_level(h, 0); },
         [](H& h) { EXPECT_EQ(h.game->modal, vc::Modal::Hint); }, false},
        {"hint_stars",
         [](H& h) {
             play_level(h, 0);
             h.game->progress().set_stars(9);
             run(h, "hint");
         },
         [](H& h) {
             EXPECT_EQ(h.game->modal, vc::Modal::None);
             EXPECT_EQ(h.game->progress().stars(), 0);
             EXPECT_TRUE(h.game->hint_preview_active);
         },
         true},
        {"hint_ad",
         [](H& h) {
             play_level(h, 0);
             run(h, "hint");
             h.game->hint_states[0] = 0;
         },
         // The press also completes the Route Hint cue, which is saved at once.
         [](H& h) { EXPECT_EQ(h.game->modal, vc::Modal::HintBlocked); }, true},
        // The press also completes the store cue, which is saved at once.
        {"store_watch", [](H& h) { go(h, "store"); },
         [](H& h) { EXPECT_EQ(h.game->store_status_text, "Video is not available right now."); },
         true},
        {"sound", [](H& h) { go(h, "settings"); },
         [](H& h) {
             EXPECT_FALSE(h.game->sound_enabled);
             EXPECT_EQ(h.button("sound")->accessibility_name(), "SOUND off");
             EXPECT_FALSE(h.button("sound")->is_button_pressed());
         },
         true},
        {"haptics", [](H& h) { go(h, "settings"); },
         [](H& h) { EXPECT_FALSE(h.game->haptics_enabled); }, true},
        {"motion", [](H& h) { go(h, "settings"); },
         [](H& h) {
             EXPECT_TRUE(h.game->reduced_motion);
             EXPECT_EQ(h.game->setting_toggle_elapsed, vc::TOGGLE_SECONDS);
         },
         true},
        {"contrast", [](H& h) { go(h, "settings"); },
         [](H& h) {
             EXPECT_TRUE(h.game->high_contrast_enabled);
             EXPECT_EQ(h.button("contrast")->accessibility_name(), "HIGH CONTRAST on");
         },
         true},
        {"text", [](H& h) { go(h, "settings"); },
         [](H& h) { EXPECT_TRUE(h.game->larger_text_enabled); }, true},
        {"guidance_toggle", [](H& h) { go(h, "settings"); },
         [](H& h) {
             EXPECT_FALSE(h.game->guidance_enabled);
             EXPECT_EQ(h.button("guidance_toggle")->text(), "Enable guidance");
         },
         true},
        {"how_to_play", [](H& h) { go(h, "settings"); },
         [](H& h) {
             EXPECT_EQ(h.game->guide_review_page, 0);
             EXPECT_TRUE(h.button("guide_next"));
             EXPECT_FALSE(h.button("guide_prev"));
         },
         false},
        {"guide_prev",
         [](H& h) {
             go(h, "settings");
             h.game->guide_review_page = 2;
             h.game->_rebuild_ui();
         },
         [](H& h) { EXPECT_EQ(h.game->guide_review_page, 1); }, false},
        {"guide_next",
         [](H& h) {
             go(h, "settings");
             h.game->guide_review_page = 3;
             h.game->_rebuild_ui();
         },
         [](H& h) { EXPECT_EQ(h.game->guide_review_page, 3); }, false},
        {"guide_done",
         [](H& h) {
             go(h, "settings");
             h.game->guide_review_page = 1;
             h.game->_rebuild_ui();
         },
         [](H& h) {
             EXPECT_EQ(h.game->guide_review_page, -1);
             EXPECT_TRUE(h.button("sound"));
         },
         false},
        {"privacy_policy", [](H& h) { go(h, "settings"); },
         [](H& h) {
             // No deployment file beside the test program: the link cannot be opened, and the
             // screen says so rather than doing nothing.
             EXPECT_EQ(h.game->privacy_error_text, "The privacy policy could not be opened.");
             EXPECT_NE(h.game->accessibility_description().find(
                           "The privacy policy could not be opened."),
                       std::string::npos);
         },
         false},
        {"privacy_choices",
         [](H& h) {
             go(h, "settings");
             h.game->_on_privacy_options_availability_changed(true);
             ASSERT_TRUE(h.button("privacy_choices"));
         },
         [](H& h) { EXPECT_EQ(h.game->screen, vc::Screen::Settings); }, false},
    };
}

TEST(ClassicDispatch, EveryNamedActionFromAStateWhereItApplies) {
    const std::vector<Row> rows = named_rows();
    std::set<std::string> words;
    for (const auto& e : vc::VellomarGame::_action_table()) words.insert(std::string(e.word));
    EXPECT_EQ(words.size(), 44u);
    std::set<std::string> tested;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        tested.insert(row.action);
        ClassicHarness h;
        h.start();
        row.setup(h);
        if (HasFatalFailure()) return;
        h.settle();
        fs::remove(save_file(h));
        run(h, row.action);
        row.check(h);
        EXPECT_EQ(fs::exists(save_file(h)), row.saves);
    }
    EXPECT_EQ(tested, words);
}

TEST(ClassicDispatch, PrefixActionsAndTheirGuards) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    clear_normal(g, 25);
    go(h, "levels");
    fs::remove(save_file(h));
    run(h, "chapter_jump_3");
    EXPECT_EQ(g.selected_chapter, 3);
    EXPECT_EQ(g.selected_level, 20) << "the chapter's first open level";
    EXPECT_TRUE(fs::exists(save_file(h)));
    run(h, "level_21");
    EXPECT_EQ(g.selected_level, 21);
    // Locked chapter and level: nothing happens, nothing is saved, nothing is rebuilt.
    fs::remove(save_file(h));
    vp::Button* back = h.button("back");
    for (const char* refused : {"chapter_jump_4", "level_26", "level_179"}) {
        SCOPED_TRACE(refused);
        run(h, refused);
        EXPECT_EQ(g.selected_chapter, 3);
        EXPECT_EQ(g.selected_level, 21);
        EXPECT_EQ(h.button("back"), back);
        EXPECT_FALSE(fs::exists(save_file(h)));
    }
    // The shape options pick an available form and refuse the current one with its copy.
    play_level(h, 0);
    g.progress().set_stars(5);
    run(h, "shape_shift");
    run(h, "shape_select_2");  // the square start form
    EXPECT_EQ(g.shape_feedback_text, "Glomby's current shape.");
    EXPECT_EQ(g.shape_candidate_form, 0);
    run(h, "shape_select_5");
    EXPECT_EQ(g.shape_feedback_text, "Glomby's current shape.");
}

TEST(ClassicDispatch, GuardsRefuseSilently) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    // Off the play screen the play actions do nothing.
    for (const char* a : {"pause", "shape_shift", "hint"}) {
        run(h, a);
        EXPECT_EQ(g.screen, vc::Screen::Home) << a;
        EXPECT_EQ(g.modal, vc::Modal::None) << a;
    }
    play_level(h, 0);
    g._show_modal(vc::Modal::Pause);
    run(h, "shape_shift");
    EXPECT_EQ(g.modal, vc::Modal::Pause);
    run(h, "hint");
    EXPECT_EQ(g.modal, vc::Modal::Pause);
    run(h, "pause");
    EXPECT_EQ(g.modal, vc::Modal::Pause);
    g._close_modal();
    // While a move plays, neither aid nor pause opens.
    h.swipe_touch(vellomar::RIGHT);
    ASSERT_NE(g.motion_phase, vc::MotionPhase::IDLE);
    for (const char* a : {"pause", "shape_shift", "hint"}) {
        g._on_action(a);
        EXPECT_EQ(g.modal, vc::Modal::None) << a;
    }
    h.settle();
    // Hard mode: Shape Shift explains itself instead of opening.
    clear_normal(g, 1);
    g.hard_mode = true;
    play_level(h, 0);
    run(h, "shape_shift");
    EXPECT_EQ(g.modal, vc::Modal::None);
    EXPECT_EQ(g.play_notice_text, "Shape Shift works in Normal mode.");
    // Privacy choices without privacy options or an ad manager.
    go(h, "settings");
    run(h, "privacy_choices");
    EXPECT_EQ(g.screen, vc::Screen::Settings);
}

TEST(ClassicDispatch, MalformedActionsDoNothing) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    clear_normal(g, 179);
    go(h, "levels");
    g._select_chapter(2);
    g._rebuild_ui();
    const int level = g.selected_level, chapter = g.selected_chapter;
    vp::Button* back = h.button("back");
    for (const char* bad : {"", "levels_", "level_", "level_x", "level_-1", "level_180", "level_3x",
                            "chapter_jump_0", "chapter_jump_19", "shape_select_5", "PLAY",
                            "level_+3", "level_ 3", "chapter_jump_", "level_99999999999"}) {
        SCOPED_TRACE(bad);
        run(h, bad);
        EXPECT_EQ(g.screen, vc::Screen::Levels);
        EXPECT_EQ(g.selected_level, level);
        EXPECT_EQ(g.selected_chapter, chapter);
        EXPECT_EQ(h.button("back"), back) << "no rebuild";
    }
}

// Visits every screen and modal in the states that change their buttons and gathers what the
// buttons send.
std::set<std::string> walk_every_screen(std::vector<std::string>& unknown) {
    std::set<std::string> sent;
    std::set<std::string> words;
    for (const auto& e : vc::VellomarGame::_action_table()) words.insert(std::string(e.word));
    const auto gather = [&](ClassicHarness& h, const std::string& where) {
        for (vc::MountedButton* b : h.game->ui_buttons) {
            std::string a = b->action;
            bool prefixed = false;
            for (std::string_view p : vc::VellomarGame::ACTION_PREFIXES) {
                if (a.rfind(p, 0) == 0) {
                    prefixed = true;
                    a = std::string(p);
                }
            }
            if (!prefixed && !words.count(a)) unknown.push_back(where + ":" + b->ui_key + "->" + a);
            sent.insert(a);
        }
    };
    {
        ClassicHarness h;
        h.start();
        vc::VellomarGame& g = *h.game;
        gather(h, "home");
        g.pending_campaign_ending = true;
        g._rebuild_ui();
        gather(h, "home ending");
        g.pending_campaign_ending = false;
        clear_normal(g, 95);
        g._select_chapter(9);
        go(h, "levels");
        gather(h, "levels");
        run(h, "chapter_next");
        gather(h, "levels 2");
        go(h, "settings");
        g._on_privacy_options_availability_changed(true);
        gather(h, "settings");
        for (int page = 0; page < 4; ++page) {
            g.guide_review_page = page;
            g._rebuild_ui();
            gather(h, "guide");
        }
        go(h, "store");
        gather(h, "store");
        play_level(h, 12);
        gather(h, "play");
        for (const char* m : {"shape", "hint", "hint_blocked", "pause", "dead"}) {
            g._show_modal(modal_named(m));
            gather(h, m);
        }
        g.hard_mode = true;
        g._show_modal(vc::Modal::Dead);
        gather(h, "dead hard");
        g.hard_mode = false;
        // The win variants: next room, chapter done, a chapter opened, cannot continue.
        play_level(h, 12);
        g._show_modal(vc::Modal::Win);
        gather(h, "win next");
        play_level(h, 9);
        g._show_modal(vc::Modal::Win);
        gather(h, "win results");
        g.newly_unlocked_chapter = 11;
        play_level(h, 94);
        g.newly_unlocked_chapter = 11;
        g._show_modal(vc::Modal::Win);
        gather(h, "win opened");
        g.hard_mode = true;
        play_level(h, 3);
        g._show_modal(vc::Modal::Win);
        gather(h, "win hard stuck");
        g.hard_mode = false;
        g.selected_level = 9;
        g._select_chapter(1);
        go(h, "chapter_complete");
        gather(h, "chapter complete");
    }
    return sent;
}

TEST(ClassicDispatch, EveryButtonSendsAKnownActionAndEveryWordHasAButton) {
    std::vector<std::string> unknown;
    const std::set<std::string> sent = walk_every_screen(unknown);
    EXPECT_TRUE(unknown.empty()) << unknown.front();
    for (const auto& e : vc::VellomarGame::_action_table())
        EXPECT_TRUE(sent.count(std::string(e.word))) << "no button sends " << e.word;
    for (std::string_view p : vc::VellomarGame::ACTION_PREFIXES)
        EXPECT_TRUE(sent.count(std::string(p))) << "no button sends " << p;
}

// A control's string is read once into a kind and its number; every word of the table has a
// kind of its own, so the handlers keyed by kind cannot shadow one another.
TEST(ClassicDispatch, AnActionStringIsReadIntoItsKindAndNumber) {
    using K = vc::ActionKind;
    struct Case {
        const char* text;
        K kind;
        int number;
    };
    const Case cases[] = {{"levels", K::Levels, -1},
                          {"level_12", K::Level, 12},
                          {"level_012", K::Level, 12},
                          {"shape_select_4", K::ShapeSelect, 4},
                          {"shape_select_9", K::ShapeSelect, 9},  // refused when it runs
                          {"chapter_jump_3", K::ChapterJump, 3},
                          {"level_", K::Unknown, -1},
                          {"level_-1", K::Unknown, -1},
                          {"level_3x", K::Unknown, -1},
                          {"level_99999999999", K::Unknown, -1},
                          {"Play", K::Unknown, -1},
                          {"", K::Unknown, -1}};
    for (const Case& c : cases) {
        const vc::Action a = vc::VellomarGame::_parse_action(c.text);
        EXPECT_EQ(a.kind, c.kind) << c.text;
        EXPECT_EQ(a.number, c.number) << c.text;
    }
    std::set<K> kinds;
    for (const auto& e : vc::VellomarGame::_action_table()) {
        EXPECT_TRUE(kinds.insert(e.kind).second) << "two words share a kind: " << e.word;
        EXPECT_EQ(vc::VellomarGame::_parse_action(e.word).kind, e.kind) << e.word;
    }
    EXPECT_EQ(kinds.size(), size_t(K::ShapeSelect) - 1) << "every named kind has its word";
}

}  // namespace
}  // namespace classic_test
