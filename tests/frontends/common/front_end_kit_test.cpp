// The mechanics both games share: the swipe threshold rules, the board's unit-to-point geometry
// and shrink-to-fit text, each under both games' settings.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "frontends/common/fit_text.h"
#include "frontends/common/grid_geometry.h"
#include "frontends/common/swipe.h"

namespace {

namespace vf = vellomar::frontend;
namespace vp = vellomar::platform;
using vellomar::DOWN;
using vellomar::IntVec;
using vellomar::LEFT;
using vellomar::RIGHT;
using vellomar::UP;

constexpr vf::SwipeRule BY_LENGTH{vf::SwipeRule::Measure::LENGTH, 18.0};
constexpr vf::SwipeRule BY_AXIS{vf::SwipeRule::Measure::DOMINANT_AXIS, 18.0};

// The two games measure a drag differently: one by its straight length in pixels against the
// scaled threshold, the other by its longer axis in design units. A diagonal drag shows it.
TEST(FrontEndSwipe, EachGameKeepsItsOwnThreshold) {
    struct Case {
        const char* name;
        vp::Vector2 delta;  // design units, multiplied by the scale below
        IntVec by_length;
        IntVec by_axis;
    };
    const Case cases[] = {
        {"exactly the threshold to the right", {18, 0}, RIGHT, RIGHT},
        {"just short", {17.9, 0}, {}, {}},
        {"a diagonal long enough only by length", {13, 13}, RIGHT, {}},
        {"a diagonal long enough by both, tie to the horizontal", {-20, 20}, LEFT, LEFT},
        {"mostly down", {5, 30}, DOWN, DOWN},
        {"mostly up", {-5, -30}, UP, UP},
        {"short on each axis, long together", {-12.8, 12.8}, LEFT, {}},
        {"nothing", {0, 0}, {}, {}},
    };
    for (double scale : {1.0, 0.5, 1.7, 3.0}) {
        for (const Case& c : cases) {
            EXPECT_EQ(vf::swipe_direction(c.delta * scale, scale, BY_LENGTH), c.by_length)
                << c.name << " at " << scale;
            EXPECT_EQ(vf::swipe_direction(c.delta * scale, scale, BY_AXIS), c.by_axis)
                << c.name << " at " << scale;
        }
    }
    // A layout scale of 0 cannot divide: design units then count as pixels x 1000, and a
    // length rule asks only for some movement.
    EXPECT_EQ(vf::swipe_direction({0.018, 0}, 0.0, BY_AXIS), RIGHT);
    EXPECT_EQ(vf::swipe_direction({0.0179, 0}, 0.0, BY_AXIS), IntVec{});
    EXPECT_EQ(vf::swipe_direction({0.0, 0.001}, 0.0, BY_LENGTH), DOWN);
}

// Every piece of a board is placed through these, so they must give the very doubles the
// hand-written forms gave: origin + units x (cell / 8).
TEST(FrontEndGrid, UnitsToPointsExactly) {
    const auto same = [](double a, double b) {
        return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
    };
    for (double cell : {38.0, 48.0, 31.37, 57.125, 1.0}) {
        EXPECT_TRUE(same(vf::points_per_unit(cell), cell / 8.0)) << cell;
        const double k = vf::points_per_unit(cell);
        for (int x = -9; x <= 40; x += 7) {
            for (int y = -3; y <= 30; y += 5) {
                const vp::Vector2 origin{101.3 + x * 0.17, -7.9 + y * 0.31};
                const vp::Vector2 units{x + 0.25, y - 0.5};
                const vp::Vector2 p = vf::grid_point(units, origin, k);
                EXPECT_TRUE(same(p.x, origin.x + units.x * k) && same(p.y, origin.y + units.y * k));
                const vellomar::IntRect r{{x, y}, {y + 9, x + 12}};
                const vp::Rect2 drawn = vf::grid_rect(r, origin, k);
                EXPECT_TRUE(same(drawn.position.x, origin.x + r.position.x * k));
                EXPECT_TRUE(same(drawn.position.y, origin.y + r.position.y * k));
                EXPECT_TRUE(same(drawn.size.x, r.size.x * k));
                EXPECT_TRUE(same(drawn.size.y, r.size.y * k));
            }
        }
    }
    // A cell of 48 points: a unit is 6 points, a whole cell 48.
    const vp::Vector2 p = vf::grid_point({8, 16}, {10, 20}, vf::points_per_unit(48));
    EXPECT_EQ(p.x, 58.0);
    EXPECT_EQ(p.y, 116.0);
}

// The search of a wrapped block: which sizes it tries, in order, and what it answers when none
// fits, under the two rules the games use (a share step to 0.8, whole points to 0.7).
TEST(FrontEndFitText, ShrinkTriesEachSizeOnceDownToItsFloor) {
    constexpr vf::TextShrink BY_SHARE{0.8, 0.05, vf::TextShrink::Step::SHARE};
    constexpr vf::TextShrink BY_POINTS{0.7, 1.0, vf::TextShrink::Step::POINTS};
    struct Case {
        const char* name;
        vf::TextShrink rule;
        double full;
        double fits_up_to;  // the largest size that fits
        double want;
        size_t tries;
    };
    const Case cases[] = {
        {"fits at once", BY_SHARE, 20.0, 30.0, 20.0, 1},
        {"one step down", BY_SHARE, 20.0, 19.0, 20.0 * 0.95, 2},
        {"three steps down", BY_SHARE, 20.0, 17.0, 20.0 * (0.95 - 0.05 - 0.05), 4},
        {"nothing above the floor: the floor", BY_SHARE, 20.0, 3.0, 20.0 * 0.8, 4},
        {"whole points: fits at once", BY_POINTS, 22.0, 22.0, 22.0, 1},
        {"whole points: three down", BY_POINTS, 22.0, 19.5, 19.0, 4},
        {"whole points: nothing fits, the first step at or below the floor", BY_POINTS, 22.0, 3.0,
         15.0, 7},
    };
    for (const Case& c : cases) {
        std::vector<double> tried;
        const double got = vf::shrink_to_fit(c.full, c.rule, [&](double size) {
            tried.push_back(size);
            return size <= c.fits_up_to;
        });
        EXPECT_EQ(got, c.want) << c.name;
        EXPECT_EQ(tried.size(), c.tries) << c.name;
        for (size_t i = 1; i < tried.size(); ++i) EXPECT_LT(tried[i], tried[i - 1]) << c.name;
        for (double size : tried) EXPECT_GT(size, c.full * c.rule.floor - 1e-9) << c.name;
    }
}

TEST(FrontEndFitText, ALineShrinksThenEndsInAnEllipsis) {
    const vp::FontRef& font = vp::Font::fallback();
    ASSERT_TRUE(font);
    const std::string text = "Shrinking keeps the whole text while it can";
    const double size = 20.0;
    const double natural = font->string_width(text, size);
    ASSERT_GT(natural, 40.0);

    const vf::FittedLine roomy = vf::fit_line(font, text, size, natural + 1.0, 0.8);
    EXPECT_EQ(roomy.size, size);
    EXPECT_FALSE(roomy.truncated);

    // A tenth too wide: smaller, whole, and inside the width, but never below the floor.
    const vf::FittedLine tight = vf::fit_line(font, text, size, natural * 0.9, 0.8);
    EXPECT_FALSE(tight.truncated);
    EXPECT_LT(tight.size, size);
    EXPECT_GE(tight.size, 0.8 * size);
    EXPECT_LE(font->string_width(text, tight.size), natural * 0.9);

    // Far too wide for either floor: cut at the floor, ending in the ellipsis, inside the width.
    for (double floor : {0.8, 0.7}) {
        const vf::FittedLine cut = vf::fit_line(font, text, size, natural * 0.4, floor);
        EXPECT_TRUE(cut.truncated) << floor;
        EXPECT_EQ(cut.size, floor * size);
        ASSERT_GE(cut.text.size(), vf::ELLIPSIS.size());
        EXPECT_EQ(cut.text.substr(cut.text.size() - vf::ELLIPSIS.size()), vf::ELLIPSIS);
        EXPECT_NE(cut.text[cut.text.size() - vf::ELLIPSIS.size() - 1], ' ') << cut.text;
        EXPECT_LE(font->string_width(cut.text, cut.size), natural * 0.4);
        EXPECT_EQ(text.substr(0, cut.text.size() - vf::ELLIPSIS.size()),
                  cut.text.substr(0, cut.text.size() - vf::ELLIPSIS.size()));
    }
    // Nothing to fit, or nowhere to fit it: left as it is.
    EXPECT_FALSE(vf::fit_line(font, "", size, 10.0, 0.8).truncated);
    EXPECT_FALSE(vf::fit_line(font, text, size, 0.0, 0.8).truncated);
    EXPECT_FALSE(vf::fit_line(nullptr, text, size, 10.0, 0.8).truncated);
}

}  // namespace
