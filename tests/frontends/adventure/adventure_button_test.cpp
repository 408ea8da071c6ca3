// The game button on the headless app: the press spring under pointer and less motion, disabled
// looks, the touch target, the circle kind, text fitting, room pips, portraits and toggles.
#include "frontends/adventure/adventure_button.h"

#include <gtest/gtest.h>

#include "draw_recording.h"
#include "frontends/adventure/adventure_art.h"
#include "platform/app.h"
#include "platform/tessellator.h"

namespace vellomar {
namespace {

using namespace vellomar::testing;
using platform::Transform2D;
using Art = AdventureArt;

// Drives GameButton through an App that the tests step by hand: input is injected, a frame is run,
// and the test then reads the button's spring values or searches the draw commands it recorded.
// ButtonTest holds the app, the root and the font, and its helpers add buttons under that root.
// Reading a drawing through drawn or texts also runs a frame, so it moves time on for the springs.
// Commands are found by operation, colour and point count, in the button's own coordinates, while
// pointer positions are in the window's.
const std::string ELLIPSIS = "\xE2\x80\xA6";

// GoogleTest builds a new fixture for each test, so no button or pointer state carries over. The
// root is handed to the app and kept here as a plain pointer, which is valid only while the app
// keeps that root.
struct ButtonTest : ::testing::Test {
    platform::App app;
    platform::Control* root = nullptr;
    platform::FontRef font;

    void SetUp() override {
        app.resize(800, 600);
        root = app.set_root(std::make_unique<platform::Control>("root"));
        root->set_fill_parent(true);
        root->set_mouse_filter(platform::MouseFilter::IGNORE);
        font = platform::Font::load("assets/fonts/NunitoSans", 650);
        // A fatal failure in SetUp keeps the test body from running, so no test measures text with
        // a null font.
        ASSERT_TRUE(font);
    }

    // The size in rect is a request: StartUpState asks for 20 x 20 and gets at least 44 each way.
    GameButton* make(const std::string& kind, Rect2 rect, const std::string& label = "") {
        auto* b = root->create_child<GameButton>("button");
        b->set_kind(kind);
        b->set_label(label);
        b->set_font(font, 24);
        b->set_rect(rect);
        return b;
    }

    // The frame has to run first so that changes made since the last one reach the command list.
    // The result is a reference, so a caller that wants to compare two drawings must copy the
    // first.
    const CommandList& drawn(GameButton* b) {
        app.step(1);
        return b->commands();
    }

    // A wrapped label gives one entry per TEXT command, in drawing order, so the last entry is the
    // last line drawn.
    std::vector<std::string> texts(GameButton* b) {
        std::vector<std::string> out;
        for (const DrawCommand& c : drawn(b).commands) {
            if (c.op == DrawOp::TEXT) out.push_back(c.text);
        }
        return out;
    }

    // Steps until the button stops processing (or a time limit).
    int settle(GameButton* b) {
        int frames = 0;
        // The body runs before the test of is_processing, so input injected just before the call
        // gets a frame in which to start the spring. The limit of 600 keeps a spring that never
        // rests from hanging the test.
        do {
            app.step(1);
            ++frames;
        } while (b->is_processing() && frames < 600);
        return frames;
    }
};

TEST_F(ButtonTest, StartUpState) {
    GameButton* b = make("quiet", {10, 10, 20, 20}, "Cancel");
    EXPECT_GE(b->size().x, 44);
    EXPECT_GE(b->size().y, 44);
    EXPECT_EQ(b->material(), platform::Material::palette());
    EXPECT_EQ(b->cursor_shape(), platform::CursorShape::POINTING_HAND);
    // The label is "Cancel", yet text() must stay empty. With draw_text off and the four styles
    // empty as well, the look comes from the button's own drawing.
    EXPECT_TRUE(b->text().empty());
    EXPECT_FALSE(b->draw_text);
    EXPECT_TRUE(b->style_normal.is_empty() && b->style_hover.is_empty() &&
                b->style_pressed.is_empty() && b->style_disabled.is_empty());
    EXPECT_FALSE(b->is_processing());
    // Setting the motion preference on a button at rest starts no per-frame work.
    b->set_reduced_motion(false);
    EXPECT_FALSE(b->is_processing());
    b->set_reduced_motion(true);
    EXPECT_FALSE(b->is_processing());
    b->set_tooltip("never shown");
    EXPECT_EQ(b->tooltip(), "");
    // The focus ring: INK, 2 wide, grown by 3, radius _radius + 2.
    EXPECT_EQ(b->focus_style().border, Art::INK);
    EXPECT_DOUBLE_EQ(b->focus_style().border_width, 2.0);
    EXPECT_DOUBLE_EQ(b->focus_style().grow, 3.0);
    // Less the 2 that the ring adds, this means a corner radius of 20 for the quiet kind.
    EXPECT_DOUBLE_EQ(b->focus_style().radius, 22.0);
}

TEST_F(ButtonTest, PressSpringsAndSettlesWithOrWithoutLessMotion) {
    GameButton* b = make("primary", {100, 100, 200, 70}, "Play");
    app.step(1);
    // The point is the centre of the button: 100 + 200 / 2 across and 100 + 70 / 2 down. The
    // motion goes in before the press so that the pointer is already over the button.
    app.inject_mouse_motion({200, 135});
    app.inject_mouse_button({200, 135}, true);
    app.step(1);
    EXPECT_TRUE(b->is_processing());
    settle(b);
    EXPECT_FALSE(b->is_processing());
    // The match is to rounding error, not to a loose tolerance, so the spring must land on its
    // target when it stops and not merely come near it.
    EXPECT_DOUBLE_EQ(b->press(), 1.0);
    EXPECT_DOUBLE_EQ(b->hover(), 1.0);
    // Drawn 4 % smaller about its centre and 2 lower.
    const CommandList& held = drawn(b);
    ASSERT_FALSE(held.commands.empty());
    EXPECT_EQ(held.commands[0].op, DrawOp::SET_TRANSFORM);
    // The centre of a 200 x 70 button is (100, 35). Scaling by 0.96 about it moves the corner (0,
    // 0) to (4, 1.4), and the shift of 2 takes it to (4, 3.4).
    const Transform2D want = Transform2D::make({0, 2}, 0, {0.96, 0.96}, Vector2{100, 35});
    const Transform2D& got = held.commands[0].transform;
    EXPECT_NEAR(got.x.x, want.x.x, 1e-12);
    EXPECT_NEAR(got.y.y, want.y.y, 1e-12);
    EXPECT_NEAR(got.origin.x, want.origin.x, 1e-12);
    EXPECT_NEAR(got.origin.y, want.origin.y, 1e-12);
    app.inject_mouse_button({200, 135}, false);
    app.step(1);
    int frames = settle(b);
    // This bound lies well below the 600 at which settle gives up, so it also proves that the
    // spring came to rest by itself.
    EXPECT_LT(frames, 120);
    EXPECT_DOUBLE_EQ(b->press(), 0.0);
    EXPECT_DOUBLE_EQ(b->velocity(), 0.0);
    // A long frame steps the spring by 1/30 s at most, so it never leaps past its target.
    app.inject_mouse_button({200, 135}, true);
    app.step(1, 0.5);
    // Taken whole, the 0.5 s frame would count as fifteen steps of 1/30 s.
    EXPECT_LT(b->press(), 0.4);
    app.inject_mouse_button({200, 135}, false);
    settle(b);

    GameButton* calm = make("quiet", {400, 100, 200, 70}, "Settings");
    calm->set_reduced_motion(true);
    app.step(1);
    app.inject_mouse_motion({500, 135});
    app.inject_mouse_button({500, 135}, true);
    app.step(1);
    // With less motion, both values reach their targets in the very frame that handles the input,
    // so there is no settle call here and no processing is left over.
    EXPECT_DOUBLE_EQ(calm->press(), 1.0);
    EXPECT_DOUBLE_EQ(calm->hover(), 1.0);
    EXPECT_FALSE(calm->is_processing());
    app.inject_mouse_button({500, 135}, false);
    // The new point lies outside both buttons, so hover has to fall along with the press.
    app.inject_mouse_motion({700, 500});
    app.step(1);
    EXPECT_DOUBLE_EQ(calm->press(), 0.0);
    EXPECT_DOUBLE_EQ(calm->hover(), 0.0);
    EXPECT_FALSE(calm->is_processing());
}

TEST_F(ButtonTest, DisabledIgnoresHoverAndPress) {
    GameButton* b = make("quiet", {100, 100, 200, 70}, "Restart");
    // An enabled twin with the same size and label. It proves that the highlight search below does
    // find the line when there is one, so that its absence on the disabled button means something.
    GameButton* live = make("quiet", {400, 100, 200, 70}, "Restart");
    b->set_disabled(true);
    app.step(1);
    app.inject_mouse_motion({200, 135});
    app.inject_mouse_button({200, 135}, true);
    app.step(1);
    // Gives a spring that was started by mistake the time to move, so the zeros below are not just
    // the values of the first frame.
    settle(b);
    EXPECT_DOUBLE_EQ(b->press(), 0.0);
    EXPECT_DOUBLE_EQ(b->hover(), 0.0);
    app.inject_mouse_button({200, 135}, false);
    app.step(1);
    const CommandList& off = drawn(b);
    // The identity transform means the face is neither shrunk nor lowered, unlike the held button
    // in the test above.
    EXPECT_EQ(off.commands[0].transform, Transform2D{});
    auto highlight = [](const CommandList& l) {
        for (const DrawCommand& c : l.commands) {
            // The highlight is told from other white lines by its two points and by a first point
            // 5 below the button's top.
            if (c.op == DrawOp::POLYLINE && same_rgb(c.color, Art::WHITE) && c.count == 2 &&
                std::abs(l.points[c.first].y - 5.0) < 1e-9)
                return true;
        }
        return false;
    };
    EXPECT_FALSE(highlight(off));
    EXPECT_TRUE(highlight(drawn(live)));
    EXPECT_FALSE(with_rgb(off, GameButton::DISABLED_RIM).empty());
    for (const DrawCommand& c : off.commands) {
        if (c.op == DrawOp::TEXT) {
            EXPECT_EQ(c.color, GameButton::DISABLED_INK);
        }
    }
}

TEST_F(ButtonTest, CircleDiscAndFocusRing) {
    GameButton* b = make("circle", {10, 10, 66, 66});
    b->set_glyph("home");
    // Half of the 66 wide button is 33, and the ring adds 2.
    EXPECT_DOUBLE_EQ(b->focus_style().radius, 35.0);
    const CommandList& l = drawn(b);
    // The rim plate is the disc: 59 across, 2 from the top.
    std::vector<const DrawCommand*> rims = with_rgb(l, GameButton::RIM_SOFT);
    ASSERT_EQ(rims.size(), 1u);
    Rect2 disc = bounds(points_of(l, *rims[0]));
    // The disc is the button's 66 less 7, the same 7 that comes off the height of the other kinds.
    EXPECT_NEAR(disc.size.x, 59, 1e-6);
    EXPECT_NEAR(disc.position.y, 2, 1e-6);
    // The glyph at full scale: the home roof spans 30 units.
    bool roof = false;
    for (const DrawCommand& c : l.commands) {
        // Three points and a width of 3.2 pick the roof out from the other lines, and its span
        // then shows the scale.
        if (c.op == DrawOp::POLYLINE && c.count == 3 && std::abs(c.width - 3.2) < 1e-9) {
            roof |= std::abs(bounds(points_of(l, c)).size.x - 30) < 1e-9;
        }
    }
    EXPECT_TRUE(roof);
    // Kind change rebuilds the ring.
    b->set_kind("quiet");
    EXPECT_DOUBLE_EQ(b->focus_style().radius, 22.0);
}

TEST_F(ButtonTest, TextWrapsBreaksAndEndsInAnEllipsis) {
    // The content is the face (120 - 7 high) less 6 at top and bottom.
    GameButton* wrap = make("quiet", {10, 10, 220, 120},
                            "Replay the lessons of the first world once more with a friend "
                            "watching every single move");
    std::vector<std::string> lines = texts(wrap);
    // Of the 113 high face, 101 is left for text. A line height of 33, for example, would give
    // three lines, because a part of a line is rounded away.
    const int fit = int(std::floor(101 / font->line_height(24)));
    ASSERT_GE(fit, 2);
    // Must be fatal, since back() below is undefined on an empty vector.
    ASSERT_EQ(int(lines.size()), fit);
    EXPECT_NE(lines.back().rfind(ELLIPSIS), std::string::npos);
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].find(ELLIPSIS), std::string::npos);
    // One very long word breaks inside it.
    GameButton* word = make("quiet", {300, 10, 220, 120}, "Supercalifragilisticexpialidocious");
    std::vector<std::string> parts = texts(word);
    ASSERT_GE(parts.size(), 2u);
    std::string joined;
    for (const std::string& p : parts) joined += p;
    // Joining the parts with nothing between them must give the word back, so a break may neither
    // add a hyphen nor lose a letter.
    EXPECT_EQ(joined, "Supercalifragilisticexpialidocious");
    // A short label is one centred line.
    GameButton* small = make("link", {10, 200, 220, 70}, "Home");
    EXPECT_EQ(texts(small), std::vector<std::string>{"Home"});
}

TEST_F(ButtonTest, RoomPipsLocksAndLabels) {
    auto pips = [](const CommandList& l, Color color) {
        int n = 0;
        for (const DrawCommand& c : l.commands) {
            if (c.op == DrawOp::POLYGON && c.count == 10 && c.per_point_colors) {
                std::vector<Color> cols = colors_of(l, c);
                // The pip's first corner carries the base colour lightened by 0.22, so callers
                // pass the base colour and not the one drawn. The comparison adds 1 or 0 to the
                // count.
                n += same_rgb(cols[0], Art::lightened(color, 0.22), 1e-6);
            }
        }
        return n;
    };
    // Gold and grey add up to three for a rating of 0 or more, so a rating of 2 gives two gold and
    // one grey. A rating of -1 draws no pips at all. Disabling swaps the label for the lock but
    // leaves the pips in place.
    struct Case {
        int rating;
        bool disabled;
        int gold, grey;
        bool label, lock;
    } cases[] = {
        {-1, false, 0, 0, true, false}, {0, false, 0, 3, true, false},
        {2, false, 2, 1, true, false},  {3, false, 3, 0, true, false},
        {1, true, 1, 2, false, true},
    };
    for (const Case& k : cases) {
        GameButton* b = make("room", {10, 10, 96, 96}, "17");
        b->set_rating(k.rating);
        b->set_disabled(k.disabled);
        const CommandList& l = drawn(b);
        EXPECT_EQ(pips(l, Art::GOLD), k.gold) << k.rating;
        EXPECT_EQ(pips(l, GameButton::PIP_EMPTY), k.grey) << k.rating;
        EXPECT_EQ(texts(b) == std::vector<std::string>{"17"}, k.label) << k.rating;
        // The lock's shackle is its one 17-point arc.
        bool lock = false;
        for (const DrawCommand& c : l.commands) lock |= c.op == DrawOp::POLYLINE && c.count == 17;
        EXPECT_EQ(lock, k.lock) << k.rating;
        if (k.rating < 0) {
            // The label's band is centred on the face.
            for (const DrawCommand& c : l.commands) {
                if (c.op != DrawOp::TEXT) continue;
                double line = font->line_height(24);
                // The face starts at 2 and is 96 - 7 = 89 high, so its middle is at 46.5. Going up
                // half a line gives the top of the text, and the ascent leads from there down to
                // the baseline, where text is placed.
                EXPECT_NEAR(l.points[c.first].y, 2 + 89 / 2.0 - line / 2 + font->ascent(24), 1e-6);
            }
        }
        b->queue_free();
    }
}

TEST_F(ButtonTest, PortraitStatusAndToggleKnob) {
    struct Portrait {
        const char* detail;
        bool gold;
    } portraits[] = {{"In use", true}, {"Unlocked", false}, {"Locked", false}};
    for (const Portrait& k : portraits) {
        GameButton* b = make("portrait", {10, 10, 150, 110}, "Lime");
        b->set_detail(k.detail);
        const CommandList& l = drawn(b);
        Color status{};
        for (const DrawCommand& c : l.commands) {
            if (c.op == DrawOp::TEXT && c.text == k.detail) status = c.color;
        }
        EXPECT_EQ(status, k.gold ? Art::GOLD : Art::MUTED) << k.detail;
        // The check mark is a gold 3-point line.
        bool check = false;
        for (const DrawCommand& c : l.commands) {
            // Both the point count and the colour are needed, as gold is also the colour of the
            // status text.
            check |= c.op == DrawOp::POLYLINE && c.count == 3 && same_rgb(c.color, Art::GOLD);
        }
        EXPECT_EQ(check, k.gold) << k.detail;
        b->queue_free();
    }
    for (bool on : {true, false}) {
        GameButton* t = make("toggle", {10, 10, 400, 64}, "Less motion");
        t->set_selected(on);
        const CommandList& l = drawn(t);
        // In the button's coordinates the track ends 18 short of the right edge of 400 and is
        // centred in the height of 64, which puts it at (312, 15).
        const Rect2 track{400 - 18 - 70, 32 - 17, 70, 34};
        std::vector<const DrawCommand*> tracks =
            with_rgb(l, on ? GameButton::TRACK_ON : GameButton::TRACK_OFF);
        ASSERT_EQ(tracks.size(), 1u) << on;
        Rect2 drawn_track = bounds(points_of(l, *tracks[0]));
        EXPECT_NEAR(drawn_track.position.x, track.position.x, 1e-6);
        EXPECT_NEAR(drawn_track.size.x, 70, 1e-6);
        std::vector<const DrawCommand*> knobs = with_rgb(l, GameButton::KNOB);
        ASSERT_EQ(knobs.size(), 1u);
        Vector2 knob = bounds(points_of(l, *knobs[0])).center();
        // The knob's centre stays 17, half the track's height, inside the end it rests at: 382 -
        // 17 = 365 when on and 312 + 17 = 329 when off.
        EXPECT_NEAR(knob.x, on ? track.end().x - 17 : track.position.x + 17, 1e-6) << on;
        t->queue_free();
    }
}

TEST_F(ButtonTest, NothingDrawnBelowEightAndSameStateSameList) {
    GameButton* b = make("primary", {10, 10, 200, 70}, "Next level");
    b->set_detail("Room 12");
    b->set_glyph("play");
    // A copy and not a reference, because the second drawing would otherwise be compared with
    // itself.
    CommandList first = drawn(b);
    // Without this request the second frame could leave the old list in place, and the comparison
    // would prove nothing.
    b->queue_redraw();
    EXPECT_TRUE(lists_equal(first, drawn(b)));
    // Nothing for a button too small to hold anything (its minimum lowered for the test).
    GameButton* tiny = make("quiet", {300, 10, 44, 44}, "x");
    // The minimum has to go first, or it would hold the button at 44 and the size of 6 would not
    // take effect.
    tiny->set_custom_minimum_size({0, 0});
    tiny->set_size({6, 6});
    EXPECT_TRUE(drawn(tiny).empty());
}

}  // namespace
}  // namespace vellomar
