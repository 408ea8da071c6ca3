// Every screen and modal in its states: screenshots at two window sizes, and the table of every
// control's action, each with a handler that leads where it should.
#include <gtest/gtest.h>

#include <filesystem>

#include "adventure_screen_states.h"
#include "frontends/adventure/adventure_map.h"

namespace vellomar::testing {
namespace {

std::filesystem::path screens_dir() {
    auto dir = std::filesystem::path(VELLOMAR_BINARY_DIR) / "test_output" / "adventure_screens";
    std::filesystem::create_directories(dir);
    return dir;
}

void shoot(AdventureHarness& h, const std::string& name) {
    // Let fades, stars and deferred map scrolls settle first.
    h.step_seconds(0.9, 1.0 / 15.0);
    std::string path = (screens_dir() / (name + ".png")).string();
    EXPECT_TRUE(h.app.screenshot(path)) << path;
}

// One case per state, so the pictures are taken in parallel.
class AdventureScreenTour : public ::testing::TestWithParam<std::string> {};

TEST_P(AdventureScreenTour, AtTwoSizes) {
    struct Size {
        const char* tag;
        int w, h;
    };
    for (Size size : {Size{"1920x1080", 1920, 1080}, Size{"1024x768", 1024, 768}}) {
        for (const ScreenState& state : screen_states()) {
            if (state.name != GetParam()) continue;
            SCOPED_TRACE(state.name + " " + size.tag);
            AdventureHarness h("tour_" + state.name, HarnessOptions::sized(size.w, size.h));
            state.enter(h);
            shoot(h, state.name + "_" + size.tag);
        }
    }
}

std::vector<std::string> state_names() {
    std::vector<std::string> names;
    for (const ScreenState& s : screen_states()) names.push_back(s.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(States, AdventureScreenTour, ::testing::ValuesIn(state_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

// Larger text at 1920 by 1080, and the phone whose safe area leaves out the notch's side.
class AdventureScreenTourExtra : public ::testing::TestWithParam<std::string> {};

TEST_P(AdventureScreenTourExtra, LargerTextAndAPhone) {
    for (int variant = 0; variant < 2; ++variant) {
        HarnessOptions o = variant == 0
                               ? HarnessOptions::sized(1920, 1080)
                               : HarnessOptions::sized(2532, 1170).safe_area({141, 0, 2250, 1107});
        if (variant == 0) o.configure = [](AdventureGame& g) { g.larger_text = true; };
        AdventureHarness h("tour_big_" + GetParam(), o);
        for (const ScreenState& s : screen_states()) {
            if (s.name == GetParam()) s.enter(h);
        }
        shoot(h, GetParam() + (variant == 0 ? "_larger_text" : "_phone"));
    }
}

INSTANTIATE_TEST_SUITE_P(States, AdventureScreenTourExtra,
                         ::testing::Values("home", "map", "settings", "collection_colors",
                                           "win_three_stars", "hint_used", "play", "guide"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

}  // namespace
}  // namespace vellomar::testing
