// Headless pictures of the drawing kit, the crystal art, the hero and every button kind and state,
// written to test_output/adventure_look/ for people to look at, with a few sample checks.
#include <gtest/gtest.h>

#include <functional>

#include "campaign/adventure_cosmetics.h"
#include "draw_recording.h"
#include "frontends/adventure/adventure_art.h"
#include "frontends/adventure/adventure_button.h"
#include "frontends/adventure/adventure_crystal_art.h"
#include "platform/app.h"
#include "platform/tessellator.h"

namespace vellomar {
namespace {

using namespace vellomar::testing;
using platform::Canvas;
using platform::Vector2i;
using Art = AdventureArt;
using Crystal = AdventureCrystalArt;

// Fills the background of each picture here. KitPieces also measures its sampled pixel against
// this colour, and the button sheet starts from the same value with an opaque alpha byte added, so
// a change here has to be carried over to that literal.
const Color BACKDROP = Color::hex(0x0c2224);

void label(Canvas& c, const platform::FontRef& font, Vector2 at, const std::string& text) {
    c.draw_string(font, at, text, 15, Art::MUTED);
}

// Renders one painter on a layer of the given size and material, and saves the picture.
platform::Image render_sheet(int w, int h, const platform::Material& material,
                             const std::function<void(Canvas&)>& paint, const std::string& name) {
    // Each picture gets an app of its own, which ends with this function. That is what lets the
    // art layer hold `paint` by reference: its callback can run only during the step and the
    // render below, while the caller's function is still alive.
    platform::App app;
    app.resize(w, h);
    auto* root = app.set_root(std::make_unique<platform::Node2D>("sheet"));
    // The backdrop is a separate layer, created before the art so that it lies underneath.
    root->create_child<platform::DrawLayer>("bg", [w, h](platform::DrawLayer&, Canvas& c) {
        c.draw_rect({0, 0, double(w), double(h)}, BACKDROP);
    });
    auto* layer = root->create_child<platform::DrawLayer>(
        "art", [&](platform::DrawLayer&, Canvas& c) { paint(c); });
    // The material goes on the art layer alone. The backdrop keeps the default one, so the colour
    // behind the art does not depend on what the caller passes.
    layer->set_material(material);
    app.step(1);
    platform::Image img = app.render_frame();
    // A save that fails is reported with EXPECT because gtest's ASSERT macros return without a
    // value and cannot be used in a function that returns an image. The image is still handed
    // back, so the caller can sample it even then.
    EXPECT_TRUE(platform::save_png(img, picture_path(name)));
    return img;
}

// gtest builds this fixture anew for every test, so each one loads its own references. The tests
// assert on them first because the art calls also take a null texture and draw without one; a
// missing asset would otherwise only show as a plainer picture.
struct Sheets : ::testing::Test {
    platform::FontRef font = platform::Font::load("assets/fonts/NunitoSans", 650);
    platform::TextureRef hero = platform::Texture::load("assets/remake/glomby_body");
    platform::TextureRef wall = platform::Texture::load("assets/remake/wall_teal.png");
    platform::TextureRef floor = platform::Texture::load("assets/remake/floor_teal.png");
};

TEST_F(Sheets, KitPieces) {
    ASSERT_TRUE(font && hero && wall && floor);
    platform::Image img = render_sheet(
        1920, 1080, platform::Material::palette(),
        [&](Canvas& c) {
            // A patch of floor with stones of every exposed-side combination, moss on some.
            c.draw_texture_rect(floor, {40, 40, 16 * 48, 5 * 48});
            // The low four bits of `mask` become the four exposed flags, so 16 columns cover every
            // combination: mask 5 is binary 0101 and gives {true, false, true, false}. The columns
            // are 48 pixels wide and fill the 768-pixel floor patch exactly.
            for (int mask = 0; mask < 16; ++mask) {
                std::array<bool, 4> exposed{bool(mask & 1), bool(mask & 2), bool(mask & 4),
                                            bool(mask & 8)};
                Art::stone(c, {40 + mask * 48.0, 40, 48, 48}, wall, mask, exposed);
                // The same flags without a texture, one row down. The number passed before them
                // runs from 7 to 22 here instead of 0 to 15, so the two stones in a column differ
                // in that too.
                Art::stone(c, {40 + mask * 48.0, 88, 48, 48}, nullptr, mask + 7, exposed);
            }
            // Six stones laid as one wall: the second flag is set only on the first stone and the
            // third only on the last, so just the two ends of the run show an exposed side. The
            // sticky coat is drawn after each stone to lie on top of it.
            for (int x = 0; x < 6; ++x) {
                Art::stone(c, {40 + x * 48.0, 184, 48, 48}, wall, x, {true, x == 0, x == 5, false});
                Art::sticky_wall(c, {40 + x * 48.0, 184, 48, 48});
            }
            const char spikes[] = {'^', '>', 'v', '<', 'x'};
            for (int i = 0; i < 5; ++i) Art::spike(c, {400 + i * 48.0, 184, 48, 48}, spikes[i]);
            label(
                c, font, {40, 300},
                "stones: exposed sides 0-15 (textured, untextured); sticky row; spikes ^ > v < x");
            // Gates on the four edges of a small room, exits gold and inner gates blue-green.
            Rect2 room{900, 330, 6 * 48.0, 4 * 48.0};
            c.draw_texture_rect(floor, room);
            // Each gate is placed by the midpoint of its edge and a direction pointing out of the
            // room, with y growing downwards. The number is the opening's length along the edge,
            // and the last flag picks the exit look over the inner one.
            Art::gate(c, {room.center().x, room.position.y}, Vector2i{0, -1}, 96, true);
            Art::gate(c, {room.end().x, room.center().y}, Vector2i{1, 0}, 48, false);
            Art::gate(c, {room.center().x, room.end().y}, Vector2i{0, 1}, 144, false);
            Art::gate(c, {room.position.x, room.center().y}, Vector2i{-1, 0}, 96, true);
            label(c, font, {900, 560}, "gates: exits (top, left), inner (right, bottom)");
            // Panels, stars, hearts, icons and arrows.
            Art::relic_panel(c, {40, 330, 380, 150});
            for (int i = 0; i < 4; ++i) Art::star(c, {470 + i * 50.0, 360}, 6 + i * 6, Art::GOLD);
            for (int i = 0; i < 5; ++i)
                Art::heart(c, {470 + i * 70.0, 440}, 26, i * 0.25, i == 2, 0.6);
            const char* icons[] = {"undo",  "restart", "play", "left",
                                   "right", "home",    "lock", "check"};
            for (int i = 0; i < 8; ++i) Art::icon(c, icons[i], {80 + i * 60.0, 540}, Art::INK);
            // Right, down, left, up, in that order.
            for (int i = 0; i < 4; ++i) {
                Vector2 d = i == 0   ? Vector2{1, 0}
                            : i == 1 ? Vector2{0, 1}
                            : i == 2 ? Vector2{-1, 0}
                                     : Vector2{0, -1};
                Art::arrow(c, {620 + i * 70.0, 540}, d, Art::GOLD, 22);
            }
            label(c, font, {40, 590},
                  "relic panel, stars 6-24, hearts 0-1 (middle charging), icons, hint arrows");
            // Splashes at several ages and energies against a wall on the right.
            for (int i = 0; i < 6; ++i) {
                Art::stone(c, {400 + i * 90.0, 640, 48, 48}, wall, i, {true, true, true, true});
                // Ages run from 0 to 0.5 s in steps of 0.1. The first two splashes have the lower
                // energy of 0.35, the other four the full 1.0.
                Art::splash(c, {400 + i * 90.0, 664}, Vector2i{1, 0}, i * 0.1, i < 2 ? 0.35 : 1.0);
                // A second splash on the top edge of the same stone, in a skin colour. The index
                // runs from 1 to 6, so the skin table needs at least seven entries.
                Art::splash(c, {424 + i * 90.0, 640}, Vector2i{0, -1}, i * 0.1, 0.55,
                            Color::hex(Cosmetics::SKINS[size_t(i + 1)].color));
            }
            label(c, font, {40, 760},
                  "splashes at ages 0-0.5 s; slime fresh, 1 s, 5 s and 30 s, on a wall and on a "
                  "door cell");
            // Slime smears at four ages.
            for (int i = 0; i < 4; ++i) {
                Vector2 origin{40 + i * 220.0, 800};
                // The stones must match the cells given to slime_geometry below. At 6 pixels a
                // unit, x 16 is 96 pixels from the origin and an 8-unit cell is 48 pixels, so the
                // two cells land exactly on these two stones.
                for (int y = 0; y < 2; ++y)
                    Art::stone(c, {origin.x + 96, origin.y + y * 48.0, 48, 48}, wall, y,
                               {true, true, true, true});
                WallSmear smear;
                smear.tint = i == 3 ? Color::hex(0xe9a1d1) : Art::LIME;
                smear.age = i == 0 ? 0.0 : i == 1 ? 1.0 : i == 2 ? 5.0 : 30.0;
                // Geometry is in room units and knows nothing of the origin or scale, which
                // wall_slime applies when it draws. The contact point (16, 8) is where the two
                // cells meet, so the smear can spread over both. The last argument differs for
                // each smear.
                smear.geometry = Art::slime_geometry(
                    {16, 8}, {1, 0}, 12, {{{16, 0, 8, 8}, 0}, {{16, 8, 8, 8}, 2}}, i + 1);
                Art::wall_slime(c, smear, origin, 6.0, 0, false);
            }
            // Hero at a few sizes with its shadow.
            for (int i = 0; i < 4; ++i) {
                Rect2 body{1300 + i * 140.0, 700, 60 + i * 20.0, 60 + i * 20.0};
                // The shadow comes before the body so that the body covers its upper part.
                Art::ellipse(c, {body.center().x + 1, body.end().y + 3}, {body.size.x / 2, 5},
                             Art::at_alpha(Art::SHADOW, 0.4));
                Art::jelly(c, body, hero, 1.0, i % 2 ? "happy" : "idle", {0.8, 0.2});
            }
        },
        "kit_sheet.png");
    // The exit gate's glow is gold-tinted above the room's top edge.
    Color above = img.pixel(900 + 144, 330 - 4);
    // The sample lies 4 pixels above the middle of the room's top edge, outside the floor, where
    // only the gate can have changed the backdrop. Red is the channel to test: it is the
    // backdrop's weakest, 0x0c against 0x22 and 0x24, and the one a gold tint raises most.
    EXPECT_GT(above.r, BACKDROP.r + 0.05);
}

TEST_F(Sheets, HeroFormsMoodsAndTints) {
    ASSERT_TRUE(font && hero);
    // Every form has the same area of 64 square units. At 6 pixels a unit they run from 12 by 192
    // pixels to 192 by 12.
    const Vector2 sizes[] = {{2, 32}, {4, 16}, {8, 8}, {16, 4}, {32, 2}};
    const char* moods[] = {"idle", "squish", "happy", "surprised"};
    // The second pass draws the same sheet with a null texture, to show the hero's untextured
    // look.
    for (int pass = 0; pass < 2; ++pass) {
        render_sheet(
            1920, 1080, platform::Material::palette(),
            [&](Canvas& c) {
                for (int m = 0; m < 4; ++m) {
                    for (int f = 0; f < 5; ++f) {
                        Vector2 cell{60 + f * 360.0, 40 + m * 250.0};
                        Vector2 size = sizes[f] * 6.0;
                        // Taking off half the size centres each form on the same point of its
                        // cell, so tall and flat heroes line up. The longest side reaches 96
                        // pixels from that point, which stays clear of the label at 230.
                        Rect2 body{cell + Vector2{120, 110} - size / 2, size};
                        // Twenty heroes walk through nine skins and wrap round: row 1, column 4
                        // gives 9 % 9 = 0. Index 2 loses its first place to the white hero below
                        // but comes again at row 2, column 1, so all nine are still shown. The
                        // table must hold at least nine skins.
                        Color tint = Color::hex(Cosmetics::SKINS[size_t((m * 5 + f) % 9)].color);
                        if (m == 0 && f == 2) tint = Art::WHITE;
                        double time = (m == 0 && f == 1) ? 3.45 : 1.0;  // one blinking hero
                        // The shadow's height follows the body's but never drops below 3: a body
                        // 192 pixels tall gets 19.2, while one 12 pixels tall would get 1.2 and is
                        // given 3.
                        Art::ellipse(c, {body.center().x + 1, body.end().y + 3},
                                     {0.5 * size.x, std::max(3.0, 0.1 * size.y)},
                                     Art::at_alpha(Art::SHADOW, 0.4));
                        // A tint equal to 0xc5e75d is passed as white, and any other goes through
                        // unchanged. The exact comparison works because both colours come from
                        // Color::hex. The 0.6 is given only to the surprised row.
                        Art::jelly(c, body, pass == 0 ? hero : nullptr, time, moods[m], {0.7, 0.3},
                                   1.0, m == 3 ? 0.6 : 0.0,
                                   tint == Color::hex(0xc5e75d) ? Art::WHITE : tint);
                        label(c, font, cell + Vector2{0, 230},
                              std::string(moods[m]) + (m == 0 && f == 1 ? " (blink)" : ""));
                    }
                }
            },
            pass == 0 ? "hero_sheet.png" : "hero_sheet_untextured.png");
    }
}

TEST_F(Sheets, CrystalsOfEveryGroupAndTheirRuns) {
    ASSERT_TRUE(font && floor && wall);
    for (bool contrast : {false, true}) {
        render_sheet(
            1920, 1080, platform::Material::palette(),
            [&](Canvas& c) {
                const double unit = 6.0;
                // One column for each of the eight groups. A group's bit is 1 << id, so group 3
                // uses 8. The pair of touching doors further down takes (id + 1) % 8 as its
                // neighbour, which sets group 7 beside group 0.
                for (int id = 0; id < 8; ++id) {
                    const int bit = 1 << id;
                    Vector2 origin{40 + id * 235.0, 40};
                    c.draw_texture_rect(floor, {origin, {216, 600}});
                    // These build a record of 8 by 8 units for this column's group, placed in
                    // units from the column's origin.
                    auto sw = [&](int x, int y) { return SwitchRecord{{{x, y}, {8, 8}}, id, bit}; };
                    auto dr = [&](int x, int y) { return DoorRecord{{{x, y}, {8, 8}}, id, bit}; };
                    // Row 0: unlatched; latched settled; bursts at three ages.
                    Crystal::switches(c, {sw(0, 0)}, origin, unit, 0, {}, 0, false, contrast);
                    // The mask argument says which groups are latched and the list after it how
                    // long ago, in seconds. A bit in the mask with no entry in the list is a
                    // settled crystal; with an entry it is drawn partway through its burst.
                    Crystal::switches(c, {sw(8, 0)}, origin, unit, bit, {}, 0, false, contrast);
                    Crystal::switches(c, {sw(16, 0)}, origin, unit, bit, {{bit, 0.08}}, 0, false,
                                      contrast);
                    Crystal::switches(c, {sw(0, 10)}, origin, unit, bit, {{bit, 0.2}}, 0, false,
                                      contrast);
                    Crystal::switches(c, {sw(8, 10)}, origin, unit, bit, {{bit, 0.35}}, 0, false,
                                      contrast);
                    Crystal::switches(c, {sw(16, 10)}, origin, unit, bit, {{bit, 0.5}}, 0, false,
                                      contrast);
                    // Doors: closed single, slivers at two ages, open (nothing).
                    Crystal::barriers(c, {dr(0, 22)}, origin, unit, 0, {}, 0, false, contrast);
                    // With the group's bit set the door is open, and what is drawn is the remnant
                    // at that age.
                    Crystal::barriers(c, {dr(8, 22)}, origin, unit, bit, {{bit, 0.03}}, 0, false,
                                      contrast);
                    Crystal::barriers(c, {dr(16, 22)}, origin, unit, bit, {{bit, 0.14}}, 0, false,
                                      contrast);
                    // A row, a column, a 2x2 block and an L in two orders.
                    Crystal::barriers(c, {dr(0, 34), dr(8, 34), dr(16, 34)}, origin, unit, 0, {}, 0,
                                      false, contrast);
                    // Doors 8 units apart share an edge. A call can see only the records in its
                    // own list, so the doors of a run have to be passed together.
                    Crystal::barriers(c, {dr(0, 44), dr(0, 52), dr(0, 60)}, origin, unit, 0, {}, 0,
                                      false, contrast);
                    Crystal::barriers(c, {dr(10, 44), dr(18, 44), dr(10, 52), dr(18, 52)}, origin,
                                      unit, 0, {}, 0, false, contrast);
                    Crystal::barriers(c, {dr(0, 70), dr(8, 70), dr(0, 78)}, origin, unit, 0, {}, 0,
                                      false, contrast);
                    // The other L starts at the end of its column and reaches the corner second,
                    // while the one above lists its corner first. Together they show how a bent
                    // run looks when its records come in a different order.
                    Crystal::barriers(c, {dr(18, 78), dr(18, 70), dr(26 - 16, 70)}, origin, unit, 0,
                                      {}, 0, false, contrast);
                    // Two touching groups.
                    Crystal::barriers(
                        c,
                        {dr(10, 62),
                         DoorRecord{{{18, 62}, {8, 8}}, (id + 1) % 8, 1 << ((id + 1) % 8)}},
                        origin, unit, 0, {}, 0, false, contrast);
                    label(c, font, origin + Vector2{0, 620}, "group " + std::to_string(id));
                }
                label(c, font, {40, 700},
                      "rows: bud, latched, burst 0.08 s | bursts 0.2, 0.35, 0.5 s | door closed, "
                      "slivers 0.03, 0.14 s "
                      "| run of three | column, 2x2 | two touching groups | L row-first, L "
                      "column-first");
            },
            contrast ? "crystal_sheet_contrast.png" : "crystal_sheet.png");
    }
}

// Every button kind in every state: each cell is its own small app, so one button can be hovered
// or held while the others rest, and the cells are stitched into one picture.
TEST_F(Sheets, ButtonsOfEveryKindAndState) {
    ASSERT_TRUE(font && hero);
    const char* kinds[] = {"primary", "quiet", "link",   "circle",   "hud",
                           "tab",     "text",  "toggle", "portrait", "room"};
    // The column number is the state, and the tests on `s` below rely on this order.
    const char* states[] = {"rest", "hovered", "pressed", "focused", "disabled", "selected"};
    const int cw = 300, ch = 150;
    platform::Image sheet(cw * 6, ch * 10, 0x0c2224ff);
    for (int k = 0; k < 10; ++k) {
        for (int s = 0; s < 6; ++s) {
            platform::App app;
            app.resize(cw, ch);
            auto* root = app.set_root(std::make_unique<platform::Control>("cell"));
            root->set_fill_parent(true);
            // The root covers the whole cell, so it is taken out of mouse handling to leave the
            // pointer to the button.
            root->set_mouse_filter(platform::MouseFilter::IGNORE);
            auto* bg =
                root->create_child<platform::DrawLayer>("bg", [&](platform::DrawLayer&, Canvas& c) {
                    c.draw_rect({0, 0, double(cw), double(ch)}, BACKDROP);
                    c.draw_string(font, {8, 18}, std::string(kinds[k]) + " · " + states[s], 14,
                                  Art::MUTED);
                });
            // Keeps the backdrop and caption beneath the button.
            bg->set_z_index(-1);
            auto* b = root->create_child<GameButton>("b");
            std::string kind = kinds[k];
            b->set_kind(kind);
            b->set_font(font, kind == "hud" ? 20 : 24);
            // With reduced motion the press is expected to be complete after a single step, which
            // the check on press() below depends on.
            b->set_reduced_motion(true);
            b->set_shape_texture(hero);
            // The default place, kept by the quiet, link, tab and text kinds; the others set their
            // own.
            Rect2 rect{30, 30, 240, 76};
            if (kind == "circle") {
                rect = {117, 30, 66, 66};
                b->set_glyph(s % 2 ? "home" : "left");
            } else if (kind == "primary") {
                b->set_label("Next level");
                b->set_glyph("play");
                b->set_detail("Room 12");
                rect = {30, 28, 240, 96};
            } else if (kind == "quiet") {
                b->set_label("Restart");
                b->set_glyph("restart");
            } else if (kind == "link") {
                b->set_label("Adventure map");
            } else if (kind == "hud") {
                b->set_label("Undo");
                b->set_glyph("undo");
                rect = {30, 30, 240, 90};
            } else if (kind == "tab") {
                b->set_label("Colors");
            } else if (kind == "text") {
                b->set_label("Privacy policy");
            } else if (kind == "toggle") {
                b->set_label("Less motion");
                rect = {10, 40, 280, 64};
            } else if (kind == "portrait") {
                b->set_label("Berry");
                b->set_detail(s == 5 ? "In use" : s == 4 ? "Locked" : "Unlocked");
                b->set_shape_tint(Color::hex(0xe9a1d1));
                rect = {75, 28, 150, 112};
            } else if (kind == "room") {
                b->set_label("17");
                // Ratings go 0, 1, 2, 0, 1 over the first five states, and the selected room shows
                // 3, so every rating from 0 to 3 appears in the row.
                b->set_rating(s == 5 ? 3 : s % 3);
                b->set_completed(s == 1);
                if (s == 3) b->set_shape_size({16 * 6, 4 * 6});
                rect = {102, 30, 96, 96};
            }
            b->set_rect(rect);
            // One frame at rest with the button in place, so that the input or state set next acts
            // on a button already laid out.
            app.step(1);
            Vector2 mid = rect.center();
            if (s == 1) app.inject_mouse_motion(mid);
            // The pointer moves onto the button before it goes down, and it is never released, so
            // the button is still held when the picture is taken. The app ends with this cell, so
            // the hold does not carry over to the next.
            if (s == 2) {
                app.inject_mouse_motion(mid);
                app.inject_mouse_button(mid, true);
            }
            if (s == 3) b->grab_focus();
            if (s == 4) b->set_disabled(true);
            if (s == 5) b->set_selected(true);
            // The state set above shows only once a frame has run.
            app.step(1);
            if (s == 2) {
                EXPECT_DOUBLE_EQ(b->press(), 1.0) << kind;
            }
            platform::Image img = app.render_frame();
            // States run across and kinds down: pixel (10, 20) of state 2, kind 3 lands at (610,
            // 470). The loops trust the frame to be cw by ch, the size the app was given. The 6 by
            // 10 cells cover the sheet completely.
            for (int y = 0; y < ch; ++y) {
                for (int x = 0; x < cw; ++x) {
                    std::copy_n(img.at(x, y), 4, sheet.at(s * cw + x, k * ch + y));
                }
            }
        }
    }
    ASSERT_TRUE(platform::save_png(sheet, picture_path("button_sheet.png")));
}

}  // namespace
}  // namespace vellomar
