// The menu screens' drawing through the real game: text sizes and colours under the reading
// settings, stars, glows, the parts of a screen sliding in a transition, the home hero and the
// ending's seals.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "classic_harness.h"
#include "platform/scene_tree.h"
#include "platform/system.h"
#include "tests/support/layout_check.h"

namespace classic_test {
namespace {

using vp::Canvas;
using vp::Color;
using vp::CommandList;
using vp::DrawOp;
using vp::Rect2;
namespace mc = vc::mount_colors;

// Where each text of a frame starts on screen, through the transforms set before it.
std::map<std::string, Vector2> text_origins(const CommandList& list) {
    std::map<std::string, Vector2> out;
    vp::Transform2D current;
    for (const auto& c : list.commands) {
        if (c.op == DrawOp::SET_TRANSFORM) current = c.transform;
        if (c.op == DrawOp::TEXT) out.emplace(c.text, current.xform(list.points[c.first]));
    }
    return out;
}

// Every star the store draws has ten points, the first straight above its centre, outer points
// at the radius and inner ones at 0.44 of it, going round clockwise.
TEST(MenuDrawingKit, StarsAlternateFromStraightUp) {
    ClassicHarness h;
    h.save_to_find().star_balance = 7;
    h.start();
    h.open("store");
    const CommandList list = record_root(h).list;
    int stars = 0;
    for (const auto& c : list.commands) {
        if (c.op != DrawOp::POLYGON || c.count != 10) continue;
        ++stars;
        const Vector2* p = &list.points[c.first];
        Vector2 centre;
        for (int i = 0; i < 10; ++i) centre = centre + p[i] * 0.1;
        const double radius = (p[0] - centre).length();
        ASSERT_GT(radius, 1.0);
        EXPECT_NEAR(p[0].x, centre.x, 1e-6 * radius);
        EXPECT_LT(p[0].y, centre.y);
        for (int i = 0; i < 10; ++i)
            EXPECT_NEAR((p[i] - centre).length(), i % 2 == 0 ? radius : 0.44 * radius,
                        1e-6 * radius)
                << i;
        // Point 2 lies 72 degrees clockwise of straight up.
        EXPECT_GT(p[2].x, centre.x);
        EXPECT_LT(p[2].y, centre.y);
    }
    EXPECT_GE(stars, 1);
}

// The lime glows of the menu screens, in drawing order: three passes each, strongest nearest
// the button, fading with the square of the button's opacity.
std::vector<double> lime_glows(const CommandList& list) {
    std::vector<double> alphas;
    for (const auto& c : list.commands)
        if (c.op == DrawOp::POLYGON && c.color.a < 0.05 && c.color.r == mc::LIME.r &&
            c.color.g == mc::LIME.g && c.color.b == mc::LIME.b)
            alphas.push_back(c.color.a);
    return alphas;
}

TEST(MenuDrawingKit, PlayGlowsInThreePasses) {
    ClassicHarness h;
    h.start();
    h.step(60);
    const std::vector<double> full = lime_glows(record_root(h).list);
    ASSERT_EQ(full.size(), 3u);
    EXPECT_NEAR(full[0], 0.012, 1e-9);
    EXPECT_NEAR(full[1], 0.030, 1e-9);
    EXPECT_NEAR(full[2], 0.048, 1e-9);
}

// The selected level tile fades in as the levels screen opens, and its glow with the square of
// its opacity; while the tile has hardly appeared it has none.
TEST(MenuDrawingKit, GlowsFadeWithTheirButtonsOpacitySquared) {
    ClassicHarness h;
    h.start();
    h.open("levels");
    h.step(60);
    const size_t settled = lime_glows(record_root(h).list).size();
    ASSERT_GE(settled, 3u);
    ASSERT_EQ(settled % 3, 0u);
    h.open("home");
    h.game->perform("levels");
    bool partway = false, hidden = false;
    for (int i = 0; i < 120; ++i) {
        const std::vector<double> now = lime_glows(record_root(h).list);
        const vc::MountedButton* tile = h.button("level_0");
        if (h.screen() != vc::Screen::Levels || !tile) continue;
        const double a = tile->opacity();
        if (a <= 0.02) {
            EXPECT_EQ(now.size(), settled - 3) << a;
            hidden = true;
        } else if (a < 0.9) {
            bool found = false;
            for (size_t k = 2; k < now.size(); k += 3)
                found = found || std::fabs(now[k] - 0.048 * a * a) < 1e-9;
            EXPECT_TRUE(found) << a;
            partway = partway || a > 0.1;
        }
    }
    EXPECT_TRUE(partway);
    EXPECT_TRUE(hidden);
}

// Leaving the home screen, its parts slide out one after another: the title (the first part)
// has gone further than the progress plate (the last).
TEST(MenuDrawingKit, ScreenPartsSlideWithTheTransition) {
    ClassicHarness h;
    h.start();
    h.step(60);
    const auto rest = text_origins(record_root(h).list);
    ASSERT_TRUE(rest.count("VELLOMAR") && rest.count("Rooms done"));
    h.game->perform("levels");
    h.step(3);
    ASSERT_TRUE(h.game->activity().transition);
    const auto moving = text_origins(record_root(h).list);
    ASSERT_TRUE(moving.count("VELLOMAR") && moving.count("Rooms done"));
    const double title = moving.at("VELLOMAR").x - rest.at("VELLOMAR").x;
    const double plate = moving.at("Rooms done").x - rest.at("Rooms done").x;
    EXPECT_LT(title, 0.0);
    EXPECT_LT(title, plate);
}

// ---- The menu screens through the real game --------------------------------------------------

using SF = vellomar::ClassicSaveFile;

// Opens a screen and lets its entrance play out.
void go(ClassicHarness& h, const std::string& screen) {
    h.open(screen);
    h.step(30);
}

// The size and colour each recorded text was drawn in, by its text.
struct TextSeen {
    double size = 0;
    Color color;
    int count = 0;
};
std::map<std::string, TextSeen> texts_of(const CommandList& list) {
    std::map<std::string, TextSeen> out;
    for (const auto& c : list.commands)
        if (c.op == DrawOp::TEXT) {
            TextSeen& t = out[c.text];
            t.size = c.width;
            t.color = c.color;
            ++t.count;
        }
    return out;
}

TEST(MenuScreens, LargerTextKeepsHeadingsAndGrowsBodyText) {
    struct Case {
        const char* screen;
        const char* text;
        double plain, larger;
    };
    const Case cases[] = {
        {"home", "VELLOMAR", 62, 62},          {"home", "Swipe. Squish. Escape.", 23, 28},
        {"home", "Start playing", 28, 34},     {"settings", "Settings", 52, 52},
        {"settings", "High contrast", 26, 31}, {"settings", "Brighter game colors", 20, 24},
        {"store", "AVAILABLE", 22, 26}};
    for (bool larger : {false, true}) {
        ClassicHarness h;
        h.save_to_find().larger_text = larger;
        h.start();
        for (const Case& c : cases) {
            if (h.screen() != screen_named(c.screen)) go(h, c.screen);
            const auto seen = texts_of(record_root(h).list);
            const auto it = seen.find(c.text);
            ASSERT_NE(it, seen.end()) << c.text;
            EXPECT_EQ(it->second.size, larger ? c.larger : c.plain) << c.text;
        }
    }
    // On the store the balance is drawn twice: large on its plate (68, kept) and on the corner
    // plate (24, grown).
    ClassicHarness h;
    h.save_to_find().larger_text = true;
    h.save_to_find().star_balance = 7;
    h.start();
    go(h, "store");
    std::vector<double> sizes;
    for (const auto& c : record_root(h).list.commands)
        if (c.op == DrawOp::TEXT && c.text == "7") sizes.push_back(c.width);
    EXPECT_EQ(sizes, (std::vector<double>{68, 29}));
}

// Under high contrast no text keeps a palette colour: each is drawn in its brighter form (its
// opacity kept), except the done rooms' numbers in the background colour.
TEST(MenuScreens, HighContrastRecoloursTextButNotMarkerNumbers) {
    struct Recolour {
        Color palette, high;
    };
    const Recolour recolours[] = {{mc::MUTED, Color::hex(0xdce9ef)},
                                  {mc::INK, Color{1, 1, 1, 1}},
                                  {mc::LIME, Color::hex(0xdcff6b)},
                                  {mc::GOLD, Color::hex(0xffd875)},
                                  {mc::DANGER, Color::hex(0xff8174)}};
    const auto same = [](Color a, Color b) {
        return std::fabs(a.r - b.r) < 0.01 && std::fabs(a.g - b.g) < 0.01 &&
               std::fabs(a.b - b.b) < 0.01;
    };
    std::set<int> seen_high;
    const auto check = [&](ClassicHarness& h, const std::string& state) {
        SCOPED_TRACE(state);
        for (const auto& c : record_root(h).list.commands) {
            if (c.op != DrawOp::TEXT) continue;
            for (int i = 0; i < 5; ++i) {
                EXPECT_FALSE(same(c.color, recolours[i].palette)) << c.text;
                if (same(c.color, recolours[i].high)) seen_high.insert(i);
            }
        }
    };
    ClassicHarness h;
    h.save_to_find().high_contrast = true;
    h.clear_normal(10);
    h.save_to_find().selected_level = 9;
    h.start();
    go(h, "home");
    check(h, "home");
    const auto home = texts_of(record_root(h).list);
    EXPECT_EQ(home.at("Glomby is ready.").color, Color::hex(0xdce9ef).with_alpha(0.92));
    EXPECT_EQ(home.at("Swipe. Squish. Escape.").color, (Color{1, 1, 1, 1}));
    go(h, "chapter_complete");
    h.step(80);
    check(h, "chapter complete");
    // Done rooms carry their number in the background colour, which high contrast leaves.
    const auto chapter = texts_of(record_root(h).list);
    ASSERT_TRUE(chapter.count("1"));
    EXPECT_EQ(chapter.at("1").color, mc::BG);
    go(h, "settings");
    check(h, "settings");
    go(h, "levels");
    check(h, "levels");
    h.use_room(open_room());
    h.play_level(0);
    h.move(vellomar::UP);
    check(h, "play");
    // A spike in the way: the death's heading is drawn in danger red.
    LevelDefinition spiked = open_room({3, 5});
    spiked.sections[0].map[5][9] = '<';
    h.use_room(spiked);
    h.play_level(0);
    h.move(vellomar::RIGHT);
    ASSERT_EQ(h.modal(), vc::Modal::Dead);
    check(h, "dead");
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(seen_high.count(i)) << "no text in high colour " << i;
}

// The ending's chapter screen: eighteen markers in two rows of nine, each with a seal of five
// rungs, and shards of light around the reward, more of them and thicker the more rooms were
// done at their target (none under Less motion).
TEST(MenuScreens, EndingShowsEighteenMarkersSealsAndShardsByTheRoomsAtTarget) {
    struct Case {
        const char* what;
        int over_par;  // moves over the target in every third room
        bool less_motion;
        int shards;
        double shard_width;
    };
    const Case cases[] = {{"every room at its target", 0, false, 18, 3.0},
                          {"a third over", 1, false, 14, 2.0 + 120.0 / 180.0},
                          {"under Less motion", 0, true, 0, 3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClassicHarness h;
        h.clear_normal(179, c.over_par);
        h.save_to_find().reduced_motion = c.less_motion;
        h.start();
        // The last room cleared: its Next shows the ending.
        h.play_level(179);
        h.play_solution();
        h.tap("next");
        ASSERT_EQ(h.screen(), vc::Screen::ChapterComplete);
        ASSERT_TRUE(h.shows("YOU FOUND THE WAY OUT"));
        h.step(80);
        const RootFrame f = record_root(h);
        std::vector<Rect2> markers;
        for (const auto& item : f.items)
            if (!item.text && std::fabs(item.rect.size.x - 32 * h.game->layout_view().scale) < 0.01)
                markers.push_back(item.rect);
        ASSERT_EQ(markers.size(), 18u);
        EXPECT_EQ(markers[0].position.y, markers[8].position.y);
        EXPECT_GT(markers[9].position.y, markers[8].position.y);
        EXPECT_EQ(markers[9].position.x, markers[0].position.x);
        int rungs = 0, shards = 0;
        for (const auto& l : f.list.commands) {
            if (l.op != DrawOp::POLYLINE || l.count != 2) continue;
            const double length = (f.list.points[l.first + 1] - f.list.points[l.first]).length();
            if (std::fabs(l.width - 1.5) < 1e-9 &&
                (std::fabs(length - 12) < 1e-6 || std::fabs(length - 16) < 1e-6 ||
                 std::fabs(length - 20) < 1e-6))
                ++rungs;
            if (std::fabs(l.width - c.shard_width) < 1e-6 && std::fabs(l.color.a - 0.62) < 1e-6)
                ++shards;
        }
        EXPECT_EQ(rungs, 18 * 5);
        EXPECT_EQ(shards, c.shards);
    }
}

TEST(MenuScreens, StarBalancePlateIsDrawnLastAboveAPlayModal) {
    ClassicHarness h;
    h.save_to_find().star_balance = 7;
    h.start();
    h.play_level(0);
    h.act("pause");
    ASSERT_EQ(h.modal(), vc::Modal::Pause);
    const RootFrame f = record_root(h);
    ASSERT_FALSE(f.items.empty());
    // The plate and its number are the last things the root draws.
    const auto& last = f.items.back();
    EXPECT_TRUE(last.text);
    const Rect2 plate = f.items[f.items.size() - 2].rect;
    EXPECT_TRUE(inside(last.box, plate, 0.5));
    const vp::DrawCommand* text = nullptr;
    for (const auto& c : f.list.commands)
        if (c.op == DrawOp::TEXT) text = &c;
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "7");
    EXPECT_EQ(text->color.a, 1.0);
}

TEST(MenuScreens, SettingKnobSlidesDuringAToggleAndJumpsUnderLessMotion) {
    ClassicHarness h;
    h.start();
    go(h, "settings");
    // The knob is the only circle of radius 15 in a row; find the haptics row's knob centre.
    const auto knob_x = [&]() {
        const RootFrame f = record_root(h);
        std::vector<double> xs;
        const vp::Transform2D* t = nullptr;
        vp::Transform2D current;
        for (const auto& c : f.list.commands) {
            if (c.op == DrawOp::SET_TRANSFORM) current = c.transform;
            if (c.op != DrawOp::POLYGON || c.count < 16) continue;
            double minx = 1e9, maxx = -1e9, sx = 0;
            for (uint32_t i = 0; i < c.count; ++i) {
                const Vector2 p = f.list.points[c.first + i];
                minx = std::min(minx, p.x);
                maxx = std::max(maxx, p.x);
                sx += p.x;
            }
            if (std::fabs(maxx - minx - 30.0) < 0.6)
                xs.push_back(current.xform({sx / c.count, 0}).x);
        }
        (void)t;
        return xs;
    };
    const std::vector<double> before = knob_x();
    ASSERT_GE(before.size(), 5u);
    ASSERT_TRUE(h.read_save().sound);
    h.game->perform("sound");
    h.step(6);
    const std::vector<double> mid = knob_x();
    h.step(30);
    const std::vector<double> after = knob_x();
    ASSERT_EQ(mid.size(), before.size());
    ASSERT_EQ(after.size(), before.size());
    // Sound's knob moved left (on to off), partway first.
    bool moved_partway = false;
    for (size_t i = 0; i < before.size(); ++i) {
        if (after[i] < before[i] - 10) {
            EXPECT_LT(mid[i], before[i] - 1);
            EXPECT_GT(mid[i], after[i] + 1);
            moved_partway = true;
        }
    }
    EXPECT_TRUE(moved_partway);
    h.act("motion");
    h.game->perform("sound");
    h.step(1);
    // Under Less motion sound is back on at once.
    const std::vector<double> jumped = knob_x();
    EXPECT_EQ(jumped[0], before[0]);
    EXPECT_EQ(jumped[1], before[1]);
}

// The home hero's eyes as the root drew them: the centres of the open ones (a dark disc with a
// light glint after it), and how many are shut (a dark line each).
struct HomeEyes {
    std::vector<Vector2> open;
    int shut = 0;
    Vector2 middle() const { return open.size() == 2 ? (open[0] + open[1]) * 0.5 : Vector2{}; }
};
HomeEyes home_eyes(const CommandList& list) {
    const auto is = [](Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    HomeEyes eyes;
    const auto& cs = list.commands;
    for (size_t i = 0; i + 1 < cs.size(); ++i) {
        const auto& c = cs[i];
        if (c.color.a != 1.0 || !is(c.color, mc::BG)) continue;
        if (c.op == DrawOp::POLYLINE && c.count == 2 && c.width == 2.0) ++eyes.shut;
        if (c.op == DrawOp::POLYGON && c.count >= 8 && cs[i + 1].op == DrawOp::POLYGON &&
            is(cs[i + 1].color, mc::INK)) {
            Vector2 sum;
            for (uint32_t k = 0; k < c.count; ++k) sum = sum + list.points[c.first + k];
            eyes.open.push_back(sum * (1.0 / c.count));
        }
    }
    return eyes;
}

// The home hero blinks for a few frames every 4.4 s (never under Less motion), looks at the
// button a finger is on, and squashes wide while that button is held down.
TEST(MenuScreens, HomeHeroBlinksLooksAndSquashes) {
    for (const bool less_motion : {false, true}) {
        SCOPED_TRACE(less_motion ? "Less motion" : "full motion");
        ClassicHarness h;
        h.save_to_find().reduced_motion = less_motion;
        h.start();
        std::vector<int> shut_frames;
        for (int frame = 0; frame < 600; ++frame) {
            h.step();
            const HomeEyes eyes = home_eyes(h.game->commands());
            if (eyes.shut == 2)
                shut_frames.push_back(frame);
            else
                EXPECT_EQ(eyes.open.size(), 2u) << frame;
        }
        if (less_motion) {
            EXPECT_TRUE(shut_frames.empty());
            continue;
        }
        // Two blinks of at most four frames, 4.4 s apart.
        ASSERT_GE(shut_frames.size(), 2u);
        std::vector<int> starts = {shut_frames[0]};
        for (size_t i = 1; i < shut_frames.size(); ++i)
            if (shut_frames[i] != shut_frames[i - 1] + 1) starts.push_back(shut_frames[i]);
        ASSERT_EQ(starts.size(), 2u);
        EXPECT_LE(int(shut_frames.size()), 8);
        EXPECT_NEAR(starts[1] - starts[0], 4.4 * 60, 1.5);
    }

    // Under Less motion the hero holds still, so only its look moves the eyes: a finger down on
    // another button turns them towards it.
    {
        ClassicHarness h;
        h.save_to_find().reduced_motion = true;
        h.start();
        h.step(30);
        const HomeEyes before = home_eyes(record_root(h).list);
        ASSERT_EQ(before.open.size(), 2u);
        for (const char* key : {"settings", "levels"}) {
            SCOPED_TRACE(key);
            const vc::MountedButton* b = h.button(key);
            ASSERT_TRUE(b);
            const Vector2 centre = b->position() + b->size() * 0.5;
            const Vector2 at = b->global_rect().center();
            h.app->inject_mouse_motion(at);
            h.app->inject_mouse_button(at, true);
            h.step(2);
            const HomeEyes looking = home_eyes(record_root(h).list);
            ASSERT_EQ(looking.open.size(), 2u);
            EXPECT_LT((centre - looking.middle()).length(), (centre - before.middle()).length());
            // Let go off the button, so nothing is pressed.
            h.app->inject_mouse_motion({1, 1});
            h.app->inject_mouse_button({1, 1}, false);
            h.step(2);
        }
    }

    // Held down, the button presses the hero wide: the eyes part by up to 8 % more than one
    // breath (1.8 s) earlier.
    ClassicHarness p;
    p.start();
    p.step(30);
    const HomeEyes before = home_eyes(p.game->commands());
    ASSERT_EQ(before.open.size(), 2u);
    const Vector2 c = p.button("play")->global_rect().center();
    p.app->inject_mouse_motion(c);
    p.app->inject_mouse_button(c, true);
    p.step(108);
    const HomeEyes pressed = home_eyes(p.game->commands());
    ASSERT_EQ(pressed.open.size(), 2u);
    const double wider =
        (pressed.open[1] - pressed.open[0]).length() / (before.open[1] - before.open[0]).length();
    EXPECT_GT(wider, 1.04);
    EXPECT_LE(wider, 1.08 + 1e-6);
    p.app->inject_mouse_button(c, false);
    p.step();
}

TEST(MenuScreens, HighContrastKnobsRestInTheirBrightColours) {
    ClassicHarness h;
    h.save_to_find().high_contrast = true;
    h.start();
    go(h, "settings");
    // Knob faces: filled circles 30 across. Sound, vibration and contrast are on; motion and
    // text are off.
    int on = 0, off = 0;
    const RootFrame f = record_root(h);
    for (const auto& c : f.list.commands) {
        if (c.op != DrawOp::POLYGON || c.count < 16 || c.per_point_colors) continue;
        double minx = 1e9, maxx = -1e9;
        for (uint32_t i = 0; i < c.count; ++i) {
            minx = std::min(minx, f.list.points[c.first + i].x);
            maxx = std::max(maxx, f.list.points[c.first + i].x);
        }
        if (std::fabs(maxx - minx - 30.0) > 0.6) continue;
        const auto near = [&](Color k) {
            return std::fabs(c.color.r - k.r) + std::fabs(c.color.g - k.g) +
                       std::fabs(c.color.b - k.b) + std::fabs(c.color.a - k.a) <
                   1e-9;
        };
        if (near(Color::hex(0xdcff6b))) ++on;
        if (near(vc::WorldPalette::HC_WALL_EDGE)) ++off;
    }
    EXPECT_EQ(on, 3);
    EXPECT_EQ(off, 2);
}

}  // namespace
}  // namespace classic_test
