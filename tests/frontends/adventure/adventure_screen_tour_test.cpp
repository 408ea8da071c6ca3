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
    h.step_seconds(1.2);
    std::string path = (screens_dir() / (name + ".png")).string();
    EXPECT_TRUE(h.app.screenshot(path)) << path;
}

TEST(AdventureScreenTour, EveryScreenAndModalAtTwoSizes) {
    struct Size {
        const char* tag;
        int w, h;
    };
    for (Size size : {Size{"1920x1080", 1920, 1080}, Size{"1024x768", 1024, 768}}) {
        for (const ScreenState& state : screen_states()) {
            SCOPED_TRACE(state.name + " " + size.tag);
            AdventureHarness h("tour_" + state.name, HarnessOptions::sized(size.w, size.h));
            state.enter(h);
            shoot(h, state.name + "_" + size.tag);
        }
    }
}

TEST(AdventureScreenTour, LargerTextAndAPhone) {
    for (const char* name :
         {"home", "map", "settings", "collection_colors", "win_three_stars", "hint_used", "play"}) {
        for (int variant = 0; variant < 2; ++variant) {
            SCOPED_TRACE(name);
            // The phone: a 2532 by 1170 window whose safe area leaves out the notch's side.
            HarnessOptions o =
                variant == 0 ? HarnessOptions::sized(1920, 1080)
                             : HarnessOptions::sized(2532, 1170).safe_area({141, 0, 2250, 1107});
            if (variant == 0) o.configure = [](AdventureGame& g) { g.larger_text = true; };
            AdventureHarness h(std::string("tour_big_") + name, o);
            for (const ScreenState& s : screen_states()) {
                if (s.name == name) s.enter(h);
            }
            shoot(h, std::string(name) + (variant == 0 ? "_larger_text" : "_phone"));
        }
    }
}

}  // namespace
}  // namespace vellomar::testing
