// The adventure front-end's start-up, node tree, layout and room model, through the harness.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "adventure_harness.h"
#include "campaign/adventure_legacy_campaign.h"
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
    AdventureArt::forget_textures();
    AdventureHarness h("startup_textures");
    const std::set<const vp::Texture*> drawn = drawn_textures(*h.game);
    ASSERT_TRUE(AdventureArt::texture_loaded(AdventureArt::BACKGROUND_TEXTURE_PATH));
    EXPECT_TRUE(drawn.count(AdventureArt::texture(AdventureArt::BACKGROUND_TEXTURE_PATH).get()));
    for (const std::string& path : front_end_texture_paths()) {
        if (!AdventureArt::texture_loaded(path)) continue;
        EXPECT_TRUE(drawn.count(AdventureArt::texture(path).get())) << path << " read, not drawn";
    }
    // The rest arrive in the frames after, one a frame.
    h.step(5 + int(AdventureCampaign::WORLDS.size()));
    for (const std::string& path : front_end_texture_paths())
        EXPECT_TRUE(AdventureArt::texture_loaded(path)) << path;
}

TEST(AdventureStartup, ARoomStartedBeforeTheTexturesArriveDrawsItsWallsTextured) {
    AdventureArt::forget_textures();
    AdventureHarness h("startup_textures_room");
    h.enter(0);
    h.step();
    ASSERT_EQ(h.screen(), Screen::Play);
    for (const char* path : {AdventureArt::WALL_TEXTURE_PATH, AdventureArt::FLOOR_TEXTURE_PATH}) {
        ASSERT_TRUE(AdventureArt::texture_loaded(path)) << path;
        EXPECT_TRUE(drawn_textures(*h.game).count(AdventureArt::texture(path).get())) << path;
    }
}

// The play picture's backdrop is the room's own world's, from the world's first room to its last
// (worlds may share a picture).
TEST(AdventureStartup, ARoomIsDrawnOverItsWorldsBackdrop) {
    AdventureHarness h("startup_world_backdrops");
    h.step(5 + int(AdventureCampaign::WORLDS.size()));
    const auto& worlds = AdventureCampaign::WORLDS;
    for (const WorldRow& row : {worlds[0], worlds[1], worlds.back()}) {
        if (!vp::resource_exists(row.background)) continue;
        for (int room : {row.start, row.start + row.count - 1}) {
            SCOPED_TRACE("room " + std::to_string(room));
            h.start_room(room);
            const std::set<const vp::Texture*> drawn = drawn_textures(*h.game);
            for (size_t other = 0; other < worlds.size(); ++other) {
                if (!AdventureArt::texture_loaded(worlds[other].background)) continue;
                EXPECT_EQ(drawn.count(AdventureArt::texture(worlds[other].background).get()) > 0,
                          worlds[other].background == row.background)
                    << "backdrop of world " << other;
            }
        }
    }
}

TEST(AdventureStartup, BuildsTheTreeBackToFrontAndOpensHome) {
    AdventureHarness h("startup_tree");
    AdventureGame& g = *h.game;
    EXPECT_TRUE(g.fills_parent());
    EXPECT_EQ(g.mouse_filter(), vp::MouseFilter::PASS);
    EXPECT_EQ(g.size(), vp::Vector2(1920, 1080));
    // Back to front: sound, background, stage; world then overlay, ui, lessons in the stage; the
    // board under the actors in the world. Actors and overlay draw in the palette's colours.
    ASSERT_EQ(g.child_count(), 3u);
    const AdventureHarness::Layers l = h.layers();
    ASSERT_TRUE(l.sound && l.background && l.stage);
    ASSERT_EQ(l.stage->child_count(), 4u);
    ASSERT_TRUE(l.world && l.overlay && l.ui && l.lessons && l.board && l.actors);
    EXPECT_EQ(l.world->child_count(), 2u);
    EXPECT_EQ(l.actors->material(), vp::Material::palette());
    EXPECT_EQ(l.overlay->material(), vp::Material::palette());
    EXPECT_EQ(l.board->material(), vp::Material{});
    EXPECT_EQ(l.ui->mouse_filter(), vp::MouseFilter::IGNORE);
    EXPECT_EQ(l.lessons->z_index(), 20);
    EXPECT_EQ(h.place(), AdventurePlace{});
    // The board's textures (five files) and the backdrops arrive one a frame; a picture that
    // does not exist is none.
    h.step(5 + int(AdventureCampaign::WORLDS.size()));
    EXPECT_EQ(AdventureArt::texture_loaded(AdventureArt::WALL_TEXTURE_PATH),
              vp::resource_exists(AdventureArt::WALL_TEXTURE_PATH));
    for (const WorldRow& row : AdventureCampaign::WORLDS) {
        EXPECT_EQ(AdventureArt::texture_loaded(row.background), vp::resource_exists(row.background))
            << row.background;
    }
    EXPECT_EQ(AdventureArt::texture("assets/remake/no_such_picture.png"), nullptr);
    // A blank progression: five hearts, no stars.
    EXPECT_EQ(g.progress().journey.lives, 5);
    EXPECT_TRUE(g.progress().journey.best_stars.empty());
    EXPECT_TRUE(h.control("continue"));
    h.screenshot("home");
}

TEST(AdventureStartup, QuietModeSkipsJournalSaveAndAdverts) {
    AdsEnvironmentCount environments;
    AdventureHarness quiet("startup_quiet");
    EXPECT_FALSE(quiet.game->progress().journal.counts.has_value());
    EXPECT_EQ(quiet.saves(), 0);
    EXPECT_EQ(environments.made, 0) << "no advert was prepared";
    EXPECT_EQ(quiet.save_reads(), 1);
    EXPECT_FALSE(quiet.layers().sound->sound_enabled());
    EXPECT_FALSE(quiet.lesson_shown());

    HarnessOptions guided = HarnessOptions::player();
    guided.guidance = true;
    AdventureHarness player("startup_player", guided);
    const PlaytestJournal journal = player.game->progress().journal;
    EXPECT_EQ(journal.count("sessions"), 1);
    ASSERT_TRUE(journal.dates.has_value());
    EXPECT_EQ(*journal.dates, std::vector<std::string>{"2026-12-30"});
    EXPECT_EQ(player.saves(), 1);
    // Adverts are prepared after the start-up callback, never inside it.
    EXPECT_EQ(environments.made, 1);
    EXPECT_TRUE(player.layers().sound->sound_enabled());
    EXPECT_TRUE(player.lesson_shown());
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
        const AdventureLayout laid = h.game->layout();
        EXPECT_NEAR(laid.layout_scale, c.scale, 1e-9);
        EXPECT_NEAR(laid.design_size.x, c.design_w, 1e-9);
        EXPECT_EQ(laid.design_size.y, 540);
        EXPECT_EQ(laid.cell_size, c.cell);
        EXPECT_EQ(laid.board_rect, c.board);
        // The stage carries the scale; the controls fill the design space.
        EXPECT_EQ(h.layers().stage->scale(), vp::Vector2(c.scale, c.scale));
        EXPECT_EQ(h.layers().ui->size(), laid.design_size);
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
    EXPECT_NEAR(h.game->layout().layout_scale, 2.05, 1e-9);
    EXPECT_EQ(h.layers().stage->position(), vp::Vector2(141, 0));
    EXPECT_EQ(h.game->layout().cell_size, 51);
    h.screenshot("phone_safe_area");
    // The same phone as the display reports it: the inset in window pixels, on iOS only.
    {
        vp::System::set_os_name_override("iOS");
        AdventureHarness p("layout_phone_display", HarnessOptions::sized(2532, 1170));
        p.app.tree().set_display_safe_area({141, 0, 2250, 1107});
        p.start_room(0);
        vp::System::set_os_name_override(std::nullopt);
        const AdventureLayout laid = p.game->layout();
        EXPECT_NEAR(laid.layout_scale, 2.05, 1e-9);
        EXPECT_EQ(laid.design_origin, vp::Vector2(141, 0));
        EXPECT_NEAR(laid.design_size.x, 2250 / 2.05, 1e-9);
    }
    // A minimised window keeps the layout it had.
    AdventureHarness m("layout_minimised");
    m.start_room(0);
    const vp::Rect2 before = m.game->layout().board_rect;
    m.app.resize(1920, 0);
    m.step();
    EXPECT_EQ(m.game->layout().layout_scale, 2.0);
    EXPECT_EQ(m.game->layout().board_rect, before);
    m.app.resize(1024, 768);
    m.step();
    EXPECT_EQ(m.game->layout().cell_size, 45);
}

TEST(AdventureRoomModel, KeysTitlesAndLessonsOfBothSets) {
    // A chamber is keyed by its number, a room by its id under either layout revision; the
    // earlier layouts keep the current rooms' ids, so a stored key names the same room.
    EXPECT_EQ(attempt_room_key(true, 7), "classic:007");
    EXPECT_EQ(attempt_room_key(true, 179), "classic:179");
    for (int64_t revision : {1, 2}) {
        EXPECT_EQ(attempt_room_key(false, 0, revision), "gardens:first_slide") << revision;
    }
    ASSERT_LE(LegacyCampaign::ROOMS.size(), AdventureCampaign::ROOMS.size());
    for (size_t i = 0; i < LegacyCampaign::ROOMS.size(); ++i) {
        EXPECT_EQ(LegacyCampaign::ROOMS[i].id, AdventureCampaign::ROOMS[i].id) << i;
    }

    // The play screen's title and the hints modal's lesson, for a chamber and for a room.
    AdventureHarness h("room_model_keys");
    const std::string& lesson = AdventureCampaign::ROOMS[0].lesson;
    const struct {
        bool classic;
        std::string title, lesson_start;
    } cases[] = {
        {true, "Chamber 1", "Side walls make"},
        {false, AdventureCampaign::ROOMS[0].title, lesson.substr(0, lesson.find(' ', 8))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        h.start_room(0, c.classic);
        EXPECT_TRUE(h.shows(c.title));
        h.act("hint");
        h.step();
        ASSERT_EQ(h.modal(), Modal::Hint);
        EXPECT_TRUE(h.shows(c.lesson_start));
    }
}

// What the chamber map shows of one chamber: its stars, whether it may be played, whether the
// map points at it.
struct ChamberShown {
    int rating = -1;
    bool open = false;
    bool selected = false;
};
std::optional<ChamberShown> chamber_shown(const AdventureHarness& h, int index) {
    const auto c = h.control("room_" + std::to_string(index));
    if (!c) return std::nullopt;
    return ChamberShown{c->rating, !c->disabled, c->selected};
}

TEST(AdventureRoomModel, ChamberMapRatesOpensAndPointsAtTheFirstOpenChamber) {
    auto par = [](int i) { return int64_t(VellomarPuzzle::level_par(i)); };
    auto key = [](int i) { return attempt_room_key(true, i); };
    BestMoves rated = {{key(0), par(0)},
                       {key(1), par(1) + int64_t(std::ceil(par(1) * 0.25))},
                       {key(2), par(2) + int64_t(std::ceil(par(2) * 0.25)) + 1},
                       // An imported best of 0 rates nothing but still clears the chamber.
                       {key(3), 0}};
    BestMoves every;
    for (int i = 0; i < 180; ++i) every[key(i)] = 20;
    struct Case {
        const char* name;
        BestMoves best;
        bool mastery;
        std::map<int, int> ratings;
        std::vector<int> open, closed;
        int selected;
    };
    const Case cases[] = {
        {"ratings by par", rated, false, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}, {0, 4}, {5}, 4},
        {"nothing cleared", {}, false, {{0, 0}}, {0}, {1, 5}, 0},
        {"a later chamber cleared", {{key(5), 9}}, false, {}, {0, 5, 6}, {4, 7}, 0},
        {"Mastery: cleared chambers only", {{key(5), 9}}, true, {}, {5}, {0, 4, 6}, 5},
        {"Mastery with nothing cleared", {}, true, {}, {}, {0, 1}, 0},
        {"every chamber cleared", every, false, {}, {170, 179}, {}, 179},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdventureHarness h("room_model_chambers",
                           HarnessOptions().saving([&](AdventureSave& s) { s.best = c.best; }));
        ASSERT_TRUE(h.open(Screen::Map, true));
        if (c.mastery) {
            ASSERT_TRUE(h.press("mode"));
        }
        for (auto [room, stars] : c.ratings) {
            ASSERT_TRUE(chamber_shown(h, room)) << room;
            EXPECT_EQ(chamber_shown(h, room)->rating, stars) << room;
        }
        for (int room : c.open) {
            ASSERT_TRUE(chamber_shown(h, room)) << room;
            EXPECT_TRUE(chamber_shown(h, room)->open) << room;
        }
        for (int room : c.closed) {
            ASSERT_TRUE(chamber_shown(h, room)) << room;
            EXPECT_FALSE(chamber_shown(h, room)->open) << room;
        }
        ASSERT_TRUE(chamber_shown(h, c.selected));
        EXPECT_TRUE(chamber_shown(h, c.selected)->selected);
    }
}

TEST(AdventureRoomModel, ARoomClearedWithoutStarsShowsOneAndCountsAsExplored) {
    AdventureHarness h("room_model_unstarred", HarnessOptions().saving([](AdventureSave& s) {
        s.best[attempt_room_key(false, 0)] = 99;
    }));
    // Without a saved run Home offers no map link; the map's own action opens it.
    h.act("adventure_map");
    h.step();
    ASSERT_NE(h.saga_map(), nullptr);
    EXPECT_EQ(h.saga_map()->room_button(0)->rating(), 1);
    EXPECT_EQ(h.saga_map()->room_button(1)->rating(), 0);
    ASSERT_TRUE(h.open(Screen::Report));
    EXPECT_TRUE(h.shows("1 adventure rooms explored"));
}

TEST(AdventureRoomModel, ColoursOpenByStarsOrAnOlderGrant) {
    // A save whose rooms hold `total` stars, three a room, and the colours an older save granted.
    auto with_stars = [](int total, std::vector<std::string> granted) {
        return HarnessOptions().saving([=](AdventureSave& s) {
            int n = 0;
            for (const auto& room : AdventureCampaign::ROOMS) {
                if (total - n <= 0) break;
                const int stars = std::min(3, total - n);
                s.journey.best_stars[room.id] = stars;
                n += stars;
            }
            s.legacy_skins = granted;
        });
    };
    struct Case {
        const char* name;
        int stars;
        std::vector<std::string> granted;
        const char* peach;
    };
    const Case cases[] = {
        {"five stars", 5, {}, "Locked"},
        {"five stars and an older grant", 5, {"peach"}, "Unlocked"},
        {"six stars", 6, {}, "Unlocked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdventureHarness h("room_model_colours", with_stars(c.stars, c.granted));
        ASSERT_TRUE(h.open(Screen::Collection));
        ASSERT_TRUE(h.control("skin_peach"));
        EXPECT_EQ(h.control("skin_peach")->detail, c.peach);
        // Colours without a stars value are everyone's; the one worn says so.
        EXPECT_EQ(h.control("skin_aurora")->detail, "Unlocked");
        EXPECT_EQ(h.control("skin_default")->detail, "In use");
        EXPECT_EQ(h.control("skin_default")->tint, vp::Color(1, 1, 1, 1));
        EXPECT_EQ(h.control("skin_peach")->tint, vp::Color::hex(0xffbc98));
        // Wearing it takes only a colour the player has.
        h.act("skin:peach");
        h.act("equip_skin");
        EXPECT_EQ(h.game->progress().selected_skin,
                  std::string(c.peach) == "Locked" ? "default" : "peach");
    }
    // Ids match exactly: an unknown or miscased colour is nobody's and cannot be worn.
    AdventureHarness h("room_model_colours", with_stars(200, {"Peach", "gold"}));
    ASSERT_TRUE(h.open(Screen::Collection));
    EXPECT_FALSE(h.control("skin_gold"));
    for (const char* id : {"Peach", "gold"}) {
        h.act(std::string("skin:") + id);
        h.act("equip_skin");
        EXPECT_EQ(h.game->progress().selected_skin, "default") << id;
    }
}

// A body placed at `anchor` in `section`, form square, in the stored form of a run's position.
Dictionary placed(Dictionary valid, int section, IntVec anchor, int mask) {
    valid.set("section", section);
    valid.set("anchor", vp::Vector2i(anchor.x, anchor.y));
    valid.set("form", 0);
    valid.set("switch_mask", mask);
    return valid;
}

// A square body's position one cell beside a spike of the room, on a cell no wall, spike or door
// covers; none when every spike's neighbours are taken.
std::optional<MoveState> resting_beside_spike(const VellomarPuzzle& p) {
    for (int s = 0; s < p.section_count(); ++s) {
        auto free = [&](IntVec anchor) {
            const IntRect body = VellomarPuzzle::body_bounds(anchor, FORM_SQUARE);
            for (const IntRect& wall : p.section_walls(s)) {
                if (wall.intersects(body)) return false;
            }
            for (const SpikeRecord& spike : p.section_spikes(s)) {
                if (spike.rect.intersects(body)) return false;
            }
            for (const DoorRecord& door : p.section_doors(s)) {
                if (door.rect.intersects(body)) return false;
            }
            return true;
        };
        for (const SpikeRecord& spike : p.section_spikes(s)) {
            for (IntVec d : DIRECTIONS) {
                const IntVec beside = spike.rect.position + IntVec{4, 4} + d * UNITS_PER_CELL;
                if (free(beside)) return MoveState{s, beside, FORM_SQUARE, 7, 0, {}};
            }
        }
    }
    return std::nullopt;
}

// Positions as a save stores them, each checked as a resume does: a refused one starts the room
// afresh, an accepted one is where play goes on.
TEST(AdventureRoomModel, StoredPositionChecks) {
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
    VellomarPuzzle p;
    ASSERT_TRUE(p.load_definition(AdventureCampaign::ROOMS[size_t(*spike_room)], *spike_room));
    VellomarPuzzle q;
    ASSERT_TRUE(q.load_definition(AdventureCampaign::ROOMS[size_t(*door_room)], *door_room));
    const MoveState start{p.section, p.anchor, p.form, 0, 0, {}};
    Dictionary valid = start.to_variant().dictionary();
    valid.set("moves", 7);

    struct Case {
        std::string name;
        int room;
        Variant state;
        bool kept;
    };
    std::vector<Case> cases;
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
    const vp::Vector2i anchor = valid["anchor"].as_vector2i();
    const std::vector<std::pair<const char*, Variant>> refused = {
        {"moves", Variant()},
        {"moves", -1},
        {"moves", MAX_STORED_MOVES + 1},
        {"moves", int64_t(std::numeric_limits<int64_t>::max())},
        {"moves", 2.0},
        {"form", 3},
        {"form", big - 2},
        {"section", p.section_count()},
        {"section", big},
        {"section", -1},
        {"anchor", vp::Vector2(anchor.to_real())},
        {"anchor", vp::Vector2i(big + anchor.x, 8)},
        {"switch_mask", 1 << 9},
        {"switch_mask", big},
        {"switch_mask", -1},
        {"shift_used", Array{p.section_count()}},
        {"shift_used", Array{"0"}},
        {"shift_used", "0"},
    };
    for (const auto& [key, value] : refused)
        cases.push_back(
            {std::string(key) + " = " + value.to_string(), *spike_room, with(key, value), false});
    cases.push_back({"valid", *spike_room, Variant(valid), true});
    cases.push_back({"moves at the ceiling", *spike_room, with("moves", MAX_STORED_MOVES), true});
    cases.push_back({"no switch mask", *spike_room, with("switch_mask", Variant()), true});
    cases.push_back({"no shifts", *spike_room, with("shift_used", Variant()), true});
    // Bodies against walls, spikes and doors: overlapping refuses, resting against is fine.
    for (int s = 0; s < p.section_count(); ++s) {
        if (!p.section_walls(s).empty()) {
            cases.push_back({"inside a wall", *spike_room,
                             placed(valid, s, p.section_walls(s)[0].position + IntVec{4, 4}, 0),
                             false});
        }
        for (const SpikeRecord& spike : p.section_spikes(s)) {
            cases.push_back({"on a spike", *spike_room,
                             placed(valid, s, spike.rect.position + IntVec{4, 4}, 0), false});
        }
    }
    const std::optional<MoveState> beside = resting_beside_spike(p);
    ASSERT_TRUE(beside) << "no position beside a spike in room " << *spike_room;
    cases.push_back({"beside a spike", *spike_room, beside->to_variant(), true});
    Dictionary door_valid =
        MoveState{q.section, q.anchor, q.form, 7, 0, {}}.to_variant().dictionary();
    for (int s = 0; s < q.section_count(); ++s) {
        for (const DoorRecord& door : q.section_doors(s)) {
            const IntVec at = door.rect.position + IntVec{4, 4};
            cases.push_back({"in a shut door", *door_room, placed(door_valid, s, at, 0), false});
            cases.push_back(
                {"in an open door", *door_room, placed(door_valid, s, at, door.bit), true});
        }
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdventureAttempt run = stored_run(c.room);
        run.state = c.state;
        AdventureHarness h("room_model_states", HarnessOptions().saving([&](AdventureSave& s) {
            s.active_attempt = run;
            s.journey.opened[AdventureCampaign::ROOMS[size_t(c.room)].id] = true;
        }));
        h.act("continue");
        ASSERT_EQ(h.screen(), Screen::Play);
        ASSERT_EQ(h.place().room, c.room);
        const VellomarPuzzle& e = h.engine();
        // A resumed position never starts dead or won, and shows its own section.
        EXPECT_FALSE(e.dead);
        EXPECT_FALSE(e.complete);
        EXPECT_EQ(e.view_section, e.section);
        if (c.kept) {
            Dictionary d = c.state.dictionary();
            EXPECT_EQ(e.section, d["section"].as_int());
            EXPECT_EQ(e.anchor,
                      IntVec(int(d["anchor"].as_vector2i().x), int(d["anchor"].as_vector2i().y)));
            EXPECT_EQ(e.moves, d["moves"].as_int());
        } else {
            VellomarPuzzle fresh;
            ASSERT_TRUE(fresh.load_definition(AdventureCampaign::ROOMS[size_t(c.room)], c.room));
            EXPECT_EQ(e.moves, 0);
            EXPECT_EQ(e.section, fresh.section);
            EXPECT_EQ(e.anchor, fresh.anchor);
        }
    }
}

}  // namespace
}  // namespace vellomar::testing
