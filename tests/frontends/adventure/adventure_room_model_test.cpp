// The adventure front-end's start-up, node tree, layout and room model, through the harness.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "adventure_harness.h"
#include "frontends/adventure/adventure_art.h"
#include "frontends/adventure/adventure_crystal_art.h"

namespace vellomar::testing {
namespace {

using vp::Array;
using vp::Dictionary;
using vp::Variant;

// Counts the advert environments the game asks for, each one the first step of preparing the
// adverts, and answers none, so nothing more happens; the old factory comes back after.
struct AdsEnvironmentCount {
    AdsEnvironmentCount() : old(VellomarAdManager::default_environment_factory()) {
        VellomarAdManager::set_default_environment_factory([this] {
            ++made;
            return std::shared_ptr<AdsEnvironment>();
        });
    }
    ~AdsEnvironmentCount() { VellomarAdManager::set_default_environment_factory(old); }
    AdsEnvironmentCount(const AdsEnvironmentCount&) = delete;
    AdsEnvironmentCount& operator=(const AdsEnvironmentCount&) = delete;

    VellomarAdManager::EnvironmentFactory old;
    int made = 0;
};

// Every texture the commands of the recorded frame draw, over the whole tree.
std::set<const vp::Texture*> drawn_textures(const vp::Node& node) {
    std::set<const vp::Texture*> drawn;
    if (const auto* item = dynamic_cast<const vp::CanvasItem*>(&node)) {
        for (const vp::DrawCommand& c : item->commands().commands) drawn.insert(c.texture.get());
    }
    for (size_t i = 0; i < node.child_count(); ++i) drawn.merge(drawn_textures(*node.child(i)));
    return drawn;
}

std::vector<std::string> front_end_texture_paths() {
    std::vector<std::string> paths = {AdventureArt::BACKGROUND_TEXTURE_PATH,
                                      AdventureArt::BODY_TEXTURE_PATH,
                                      AdventureArt::WALL_TEXTURE_PATH,
                                      AdventureArt::FLOOR_TEXTURE_PATH,
                                      std::string(AdventureArt::GATE_STONE_PATH),
                                      std::string(AdventureArt::PANEL_PAINT_PATH),
                                      std::string(AdventureCrystalArt::BUD_PATH),
                                      std::string(AdventureCrystalArt::SEAL_PATH),
                                      std::string(AdventureCrystalArt::SOCKET_STONE_PATH)};
    for (const WorldRow& w : AdventureCampaign::WORLDS) paths.push_back(w.background);
    return paths;
}

TEST(AdventureStartup, TheFirstFrameDecodesOnlyTheTexturesItDraws) {
    // A cold start: nothing left over from earlier games of this process.
    AdventureGame::_forget_textures();
    AdventureHarness h("startup_textures");
    const std::set<const vp::Texture*> drawn = drawn_textures(*h.game);
    ASSERT_TRUE(AdventureArt::texture_loaded(AdventureArt::BACKGROUND_TEXTURE_PATH));
    EXPECT_TRUE(drawn.count(h.game->background_texture.get()));
    for (const std::string& path : front_end_texture_paths()) {
        if (!AdventureArt::texture_loaded(path)) continue;
        EXPECT_TRUE(drawn.count(AdventureArt::texture(path).get())) << path << " read, not drawn";
    }
    // The rest arrive in the frames after, one a frame.
    h.step(5 + int(AdventureCampaign::WORLDS.size()));
    for (const std::string& path : front_end_texture_paths())
        EXPECT_TRUE(AdventureArt::texture_loaded(path)) << path;
    EXPECT_EQ(h.game->wall_texture, AdventureArt::texture(AdventureArt::WALL_TEXTURE_PATH));
    EXPECT_EQ(h.game->floor_texture, AdventureArt::texture(AdventureArt::FLOOR_TEXTURE_PATH));
}

TEST(AdventureStartup, ARoomStartedBeforeTheTexturesArriveDrawsItsWallsTextured) {
    AdventureGame::_forget_textures();
    AdventureHarness h("startup_textures_room");
    AdventureGame& g = *h.game;
    h.enter(0);
    h.step();
    ASSERT_EQ(g.screen, Screen::Play);
    ASSERT_NE(g.wall_texture, nullptr);
    ASSERT_NE(g.floor_texture, nullptr);
    const std::set<const vp::Texture*> drawn = drawn_textures(*g.board);
    EXPECT_TRUE(drawn.count(g.wall_texture.get()));
    EXPECT_TRUE(drawn.count(g.floor_texture.get()));
}

TEST(AdventureStartup, BuildsTheTreeBackToFrontAndOpensHome) {
    AdventureHarness h("startup_tree");
    AdventureGame& g = *h.game;
    ASSERT_NE(g.stage, nullptr);
    EXPECT_TRUE(g.fills_parent());
    EXPECT_EQ(g.mouse_filter(), vp::MouseFilter::PASS);
    EXPECT_EQ(g.size(), vp::Vector2(1920, 1080));
    // Back to front: sound, background, stage; world then overlay, ui, tutorial in the stage.
    ASSERT_EQ(g.child_count(), 3u);
    EXPECT_EQ(g.child(0), g.sound);
    EXPECT_EQ(g.child(1), g.background);
    EXPECT_EQ(g.child(2), g.stage);
    ASSERT_EQ(g.stage->child_count(), 4u);
    EXPECT_EQ(g.stage->child(0), g.world);
    EXPECT_EQ(g.stage->child(1), g.overlay);
    EXPECT_EQ(g.stage->child(2), g.ui);
    EXPECT_EQ(g.stage->child(3), g.tutorial_layer);
    EXPECT_EQ(g.world->child(0), g.board);
    EXPECT_EQ(g.world->child(1), g.actors);
    EXPECT_EQ(g.actors->material(), vp::Material::palette());
    EXPECT_EQ(g.overlay->material(), vp::Material::palette());
    EXPECT_EQ(g.board->material(), vp::Material{});
    EXPECT_EQ(g.ui->mouse_filter(), vp::MouseFilter::IGNORE);
    EXPECT_EQ(g.tutorial_layer->z_index(), 20);
    EXPECT_EQ(g.screen, Screen::Home);
    EXPECT_TRUE(g.modal == Modal::None);
    // Fonts load (or fall back); textures load by path, and one that does not exist is none.
    EXPECT_NE(g.title_font, nullptr);
    EXPECT_NE(g.body_font, nullptr);
    ASSERT_EQ(g.world_textures.size(), AdventureCampaign::WORLDS.size());
    // The board's textures (five files) and the backdrops arrive one a frame.
    h.step(5 + int(AdventureCampaign::WORLDS.size()));
    EXPECT_EQ(g.wall_texture != nullptr, vp::resource_exists(AdventureArt::WALL_TEXTURE_PATH));
    for (size_t w = 0; w < g.world_textures.size(); ++w) {
        EXPECT_EQ(g.world_textures[w] != nullptr,
                  vp::resource_exists(AdventureCampaign::WORLDS[w].background))
            << w;
    }
    EXPECT_EQ(g._texture("assets/remake/no_such_picture.png"), nullptr);
    // A blank progression: five hearts, no stars.
    EXPECT_EQ(g.progression.lives(), 5);
    EXPECT_EQ(g.progression.total_stars(), 0);
    EXPECT_TRUE(h.control("continue"));
    h.screenshot("home");
}

TEST(AdventureStartup, QuietModeSkipsJournalSaveAndAdverts) {
    AdsEnvironmentCount environments;
    AdventureHarness quiet("startup_quiet");
    EXPECT_FALSE(quiet.game->journal.counts.has_value());
    EXPECT_EQ(quiet.saves(), 0);
    EXPECT_EQ(environments.made, 0) << "no advert was prepared";
    EXPECT_EQ(quiet.save_reads(), 1);
    EXPECT_FALSE(quiet.game->sound->sound_enabled());
    EXPECT_FALSE(quiet.game->tutorial.enabled());

    HarnessOptions guided = HarnessOptions::player();
    guided.guidance = true;
    AdventureHarness player("startup_player", guided);
    EXPECT_EQ(player.game->journal.count("sessions"), 1);
    ASSERT_TRUE(player.game->journal.dates.has_value());
    EXPECT_EQ(*player.game->journal.dates, std::vector<std::string>{"2026-12-30"});
    EXPECT_EQ(player.saves(), 1);
    // Adverts are prepared after the start-up callback, never inside it.
    EXPECT_EQ(environments.made, 1);
    EXPECT_TRUE(player.game->sound->sound_enabled());
    EXPECT_TRUE(player.game->tutorial.enabled());
}

TEST(AdventureStartup, PreparesAdvertsOnlyAfterTheStartUpCallback) {
    AdsEnvironmentCount environments;
    vp::App app;
    const std::filesystem::path folder = test_output_dir() / "deferred";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    auto files = std::make_shared<RecordingFileSystem>();
    auto owned = std::make_unique<AdventureGame>(vp::UserFiles(folder, files));
    app.set_root(std::move(owned));
    EXPECT_EQ(files->placed_count(AdventureSaveFiles::SAVE_NAME), 1);
    EXPECT_EQ(environments.made, 0);
    app.step();
    EXPECT_EQ(environments.made, 1);
}

struct LayoutCase {
    const char* name;
    int width, height;
    bool classic;
    double scale, design_w, cell;
    vp::Rect2 board;
};

TEST(AdventureLayout, DesignSpaceCellAndBoardByViewport) {
    const LayoutCase cases[] = {
        {"1920x1080 room", 1920, 1080, false, 2.0, 960, 51, {174, 56, 612, 408}},
        {"1920x1080 chamber", 1920, 1080, true, 2.0, 960, 34, {140, 56, 680, 408}},
        {"1024x768 room", 1024, 768, false, 768 / 540.0, 720, 45, {90, 56, 540, 360}},
        {"1024x768 chamber", 1024, 768, true, 768 / 540.0, 720, 27, {90, 56, 540, 324}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdventureHarness h(
            std::string("layout_") + (c.classic ? "c" : "r") + std::to_string(c.width),
            HarnessOptions::sized(c.width, c.height));
        h.start_room(0, c.classic);
        EXPECT_NEAR(h.game->layout_scale, c.scale, 1e-9);
        EXPECT_NEAR(h.game->design_size.x, c.design_w, 1e-9);
        EXPECT_EQ(h.game->design_size.y, 540);
        EXPECT_EQ(h.game->cell_size, c.cell);
        EXPECT_EQ(h.game->board_rect, c.board);
        EXPECT_EQ(h.game->stage->scale(), vp::Vector2(c.scale, c.scale));
        EXPECT_EQ(h.game->ui->size(), h.game->design_size);
    }
}

TEST(AdventureLayout, PhoneSafeAreaIsScaledFromWindowPixels) {
    // A phone whose viewport equals its window of 2532 by 1170 pixels, safe 2250 by 1107 at 141.
    vp::Rect2 safe =
        adventure_safe_area({2532, 1170}, {}, "iOS", {2532, 1170}, {141, 0, 2250, 1107});
    EXPECT_EQ(safe, vp::Rect2(141, 0, 2250, 1107));
    auto laid = adventure_layout(safe, {12, 8});
    ASSERT_TRUE(laid);
    EXPECT_NEAR(laid->layout_scale, 2.05, 1e-9);
    EXPECT_EQ(laid->design_origin, vp::Vector2(141, 0));
    EXPECT_NEAR(laid->design_size.x, 1097.56, 0.01);
    EXPECT_EQ(laid->cell_size, 51);
    // A viewport half the window's size scales the inset with it; a desktop ignores the display.
    EXPECT_EQ(adventure_safe_area({1266, 585}, {}, "Android", {2532, 1170}, {141, 0, 2250, 1107}),
              vp::Rect2(70.5, 0, 1125, 553.5));
    EXPECT_EQ(adventure_safe_area({1280, 720}, {}, "Linux", {1280, 720}, {100, 0, 1000, 700}),
              vp::Rect2(0, 0, 1280, 720));
    // An override wins everywhere; a safe area of no area gives no layout at all.
    EXPECT_EQ(adventure_safe_area({1280, 720}, {10, 20, 300, 400}, "iOS", {1280, 720}, {}),
              vp::Rect2(10, 20, 300, 400));
    EXPECT_FALSE(adventure_layout({0, 0, 1280, 0}, {12, 8}));
}

TEST(AdventureLayout, OverrideAndMinimisedWindow) {
    AdventureHarness h("layout_phone",
                       HarnessOptions::sized(2532, 1170).safe_area({141, 0, 2250, 1107}));
    h.start_room(0);
    EXPECT_NEAR(h.game->layout_scale, 2.05, 1e-9);
    EXPECT_EQ(h.game->stage->position(), vp::Vector2(141, 0));
    EXPECT_EQ(h.game->cell_size, 51);
    h.screenshot("phone_safe_area");
    // The same phone as the display reports it: the inset in window pixels, on iOS only.
    {
        vp::System::set_os_name_override("iOS");
        AdventureHarness p("layout_phone_display", HarnessOptions::sized(2532, 1170));
        p.app.tree().set_display_safe_area({141, 0, 2250, 1107});
        p.start_room(0);
        vp::System::set_os_name_override(std::nullopt);
        EXPECT_NEAR(p.game->layout_scale, 2.05, 1e-9);
        EXPECT_EQ(p.game->design_origin, vp::Vector2(141, 0));
        EXPECT_NEAR(p.game->design_size.x, 2250 / 2.05, 1e-9);
    }
    // A minimised window keeps the layout it had.
    AdventureHarness m("layout_minimised");
    m.start_room(0);
    vp::Rect2 before = m.game->board_rect;
    m.app.resize(1920, 0);
    m.step();
    EXPECT_EQ(m.game->layout_scale, 2.0);
    EXPECT_EQ(m.game->board_rect, before);
    m.app.resize(1024, 768);
    m.step();
    EXPECT_EQ(m.game->cell_size, 45);
}

TEST(AdventureRoomModel, KeysTitlesWorldsAndDefinitions) {
    AdventureHarness h("room_model_keys");
    AdventureGame& g = *h.game;
    g.classic = true;
    EXPECT_EQ(h.room_key(7), "classic:007");
    EXPECT_EQ(h.room_key(179), "classic:179");
    EXPECT_EQ(g._room_title(0), "Chamber 1");
    EXPECT_EQ(g._lesson(),
              "Side walls make Glomby taller. The floor and ceiling make him flatter.");
    g.classic = false;
    for (bool mastery : {false, true}) {
        for (int revision : {1, 2}) {
            g.mastery = mastery;
            g.attempt_layout_revision = revision;
            EXPECT_EQ(h.room_key(0), "gardens:first_slide");
        }
    }
    EXPECT_EQ(g._room_title(0), AdventureCampaign::ROOMS[0].title);
    EXPECT_EQ(g._world_for(11), 0);
    EXPECT_EQ(g._world_for(12), 1);
    EXPECT_EQ(g._world_for(199), 14);
    EXPECT_EQ(g._world_for(200), 0);
    EXPECT_EQ(g._world_for(-1), 0);
    // Revision 1 has its own rows up to 109; from 110 on both revisions are the current table.
    EXPECT_EQ(&AdventureGame::_adventure_definition(110, 1), &AdventureCampaign::ROOMS[110]);
    EXPECT_NE(&AdventureGame::_adventure_definition(3, 1), &AdventureCampaign::ROOMS[3]);
    EXPECT_EQ(AdventureGame::_adventure_definition(3, 1).id, AdventureCampaign::ROOMS[3].id);
    EXPECT_EQ(&AdventureGame::_adventure_definition(3, 2), &AdventureCampaign::ROOMS[3]);
}

TEST(AdventureRoomModel, RatingsAvailabilityAndFirstOpen) {
    AdventureHarness h("room_model_ratings");
    AdventureGame& g = *h.game;
    g.classic = true;
    int par8 = -1;
    for (int i = 0; i < 180 && par8 < 0; ++i) {
        if (VellomarPuzzle::level_par(i) == 8) par8 = i;
    }
    ASSERT_GE(par8, 0);
    const std::pair<int64_t, int> ratings[] = {{8, 3}, {10, 2}, {11, 1}, {0, 0}};
    for (auto [count, stars] : ratings) {
        g.best[h.room_key(par8)] = count;
        EXPECT_EQ(g._rating(par8), stars) << count;
    }
    // An imported best of 0 still counts as cleared for availability.
    EXPECT_TRUE(h.unlocked(par8 + 1));
    g.best.clear();
    EXPECT_TRUE(h.unlocked(0));
    EXPECT_FALSE(h.unlocked(5));
    g.best["classic:004"] = 9;
    EXPECT_TRUE(h.unlocked(5));
    g.best.clear();
    g.best["classic:005"] = 9;
    EXPECT_TRUE(h.unlocked(5));
    EXPECT_FALSE(h.unlocked(180));
    EXPECT_FALSE(h.unlocked(-1));
    g.mastery = true;
    EXPECT_FALSE(h.unlocked(0));
    EXPECT_TRUE(h.unlocked(5));
    g.best.clear();
    EXPECT_EQ(g._first_open(), 0);  // Mastery with nothing cleared
    g.mastery = false;
    for (int i = 0; i < 180; ++i) g.best[h.room_key(i)] = 20;
    EXPECT_EQ(g._first_open(), 179);  // every available room cleared: the last one
    g.best.clear();
    g.best["classic:000"] = 4;
    EXPECT_EQ(g._first_open(), 1);

    // An adventure room with a best but no stars in the progression shows one star at least.
    g.classic = false;
    g.best["gardens:first_slide"] = 99;
    EXPECT_EQ(g._rating(0), 1);
    EXPECT_EQ(g._cleared(), 1);
    EXPECT_EQ(g._cleared(0), 1);
    EXPECT_EQ(g._cleared(1), 0);
}

TEST(AdventureRoomModel, ColoursBySavedGrantsAndStars) {
    AdventureHarness h("room_model_colours");
    AdventureGame& g = *h.game;
    EXPECT_FALSE(g._skin_owned("gold"));
    EXPECT_TRUE(g._skin_owned("aurora"));
    EXPECT_TRUE(g._skin_owned("default"));
    EXPECT_FALSE(g._skin_owned("Peach"));
    // Five stars: peach (6) is not yet available unless an older save granted it.
    auto stars = [&](int total) {
        BestMoves best;
        ProgressionSnapshot snap;
        int n = 0;
        for (const auto& room : AdventureCampaign::ROOMS) {
            if (total - n <= 0) break;
            int s = std::min(3, total - n);
            snap.best_stars[room.id] = s;
            n += s;
        }
        g.progression.load_data(SavedProgression::of(snap), best, 3, 0);
        ASSERT_EQ(g.progression.total_stars(), total);
    };
    stars(5);
    EXPECT_FALSE(g._skin_owned("peach"));
    g.legacy_skins = {"peach"};
    EXPECT_TRUE(g._skin_owned("peach"));
    g.legacy_skins.clear();
    stars(6);
    EXPECT_TRUE(g._skin_owned("peach"));
    EXPECT_EQ(g._skin_color("default"), vp::Color(1, 1, 1, 1));
    EXPECT_EQ(g._skin_color("peach"), vp::Color::hex(0xffbc98));
}

// Positions as a save stores them: each case changes one key of a valid position.
TEST(AdventureRoomModel, StoredPositionChecks) {
    AdventureHarness h("room_model_states");
    // A two-section room with a door, a switch and a spike, if one exists; else the parts apart.
    auto spike_room = find_room([](const VellomarPuzzle& p, const RoomDefinition&) {
        return room_has_spike(p) && p.section_count() >= 2;
    });
    auto door_room = find_room([](const VellomarPuzzle& p, const RoomDefinition&) {
        for (int s = 0; s < p.section_count(); ++s) {
            if (!p.section_doors(s).empty()) return true;
        }
        return false;
    });
    ASSERT_TRUE(spike_room && door_room);
    AdventureGame& g = *h.game;
    g.classic = false;

    VellomarPuzzle p;
    g._load_definition(p, *spike_room);
    Dictionary valid = g._state(p).to_variant().dictionary();
    EXPECT_TRUE(g._valid_state(p, Variant(valid)));

    auto with = [&](const char* key, Variant v) {
        Dictionary d = valid;
        if (v.is_nil()) {
            d.erase(key);
        } else {
            d.set(key, v);
        }
        return Variant(d);
    };
    const int64_t big = int64_t(1) << 32;
    EXPECT_FALSE(g._valid_state(p, with("moves", Variant())));
    const std::vector<std::pair<const char*, Variant>> refused = {
        {"moves", -1},
        {"moves", 100001},
        {"moves", int64_t(std::numeric_limits<int64_t>::max())},
        {"moves", 2.0},
        {"form", 3},
        {"form", big - 2},
        {"section", p.section_count()},
        {"section", big},
        {"section", -1},
        {"anchor", vp::Vector2(valid["anchor"].as_vector2i().to_real())},
        {"anchor", vp::Vector2i(big + valid["anchor"].as_vector2i().x, 8)},
        {"switch_mask", 1 << 9},
        {"switch_mask", big},
        {"switch_mask", -1},
        {"shift_used", Array{p.section_count()}},
        {"shift_used", Array{"0"}},
        {"shift_used", "0"},
    };
    for (const auto& [key, value] : refused) {
        SCOPED_TRACE(std::string(key) + " = " + value.to_string());
        EXPECT_FALSE(g._valid_state(p, with(key, value)));
        EXPECT_FALSE(g._restore_state(p, with(key, value)));
    }
    EXPECT_TRUE(g._valid_state(p, with("moves", 100000)));
    EXPECT_TRUE(g._valid_state(p, with("switch_mask", Variant())));
    EXPECT_TRUE(g._valid_state(p, with("shift_used", Variant())));

    // Bodies against walls, spikes and doors: overlapping refuses, resting against is fine.
    auto place = [&](int section, IntVec anchor, int form, int mask) {
        Dictionary d = valid;
        d.set("section", section);
        d.set("anchor", vp::Vector2i(anchor.x, anchor.y));
        d.set("form", form);
        d.set("switch_mask", mask);
        return Variant(d);
    };
    for (int s = 0; s < p.section_count(); ++s) {
        for (const IntRect& wall : p.section_walls(s)) {
            IntVec c = wall.position + IntVec{4, 4};
            EXPECT_FALSE(g._valid_state(p, place(s, c, 0, 0)));
            break;
        }
        for (const SpikeRecord& spike : p.section_spikes(s)) {
            IntVec c = spike.rect.position + IntVec{4, 4};
            EXPECT_FALSE(g._valid_state(p, place(s, c, 0, 0)));
            // Resting beside it on a free cell is allowed.
            for (IntVec d : DIRECTIONS) {
                IntVec beside = c + d * 8;
                if (p._body_fits(s, beside, 0, 0)) {
                    EXPECT_TRUE(g._valid_state(p, place(s, beside, 0, 0)));
                    break;
                }
            }
        }
    }
    VellomarPuzzle q;
    g._load_definition(q, *door_room);
    for (int s = 0; s < q.section_count(); ++s) {
        for (const DoorRecord& door : q.section_doors(s)) {
            IntVec c = door.rect.position + IntVec{4, 4};
            EXPECT_FALSE(g._valid_state(q, place(s, c, 0, 0)));
            EXPECT_TRUE(g._valid_state(q, place(s, c, 0, door.bit)));
        }
    }

    // A restored position clears complete and dead and shows its own section.
    p.dead = true;
    p.complete = true;
    Dictionary moved = valid;
    moved.set("moves", 7);
    EXPECT_TRUE(g._restore_state(p, Variant(moved)));
    EXPECT_FALSE(p.dead);
    EXPECT_FALSE(p.complete);
    EXPECT_EQ(p.moves, 7);
    EXPECT_EQ(p.view_section, p.section);
    // A refused position leaves the engine untouched.
    MoveState kept = g._state(p);
    EXPECT_FALSE(g._restore_state(p, with("form", 3)));
    EXPECT_EQ(g._state(p), kept);
}

}  // namespace
}  // namespace vellomar::testing
