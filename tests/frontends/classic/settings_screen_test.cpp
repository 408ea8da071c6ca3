// The settings screen on its own: which controls it asks for in each of its states, where they
// sit, the How to Play pages' turning and what a screen reader hears.
#include "frontends/classic/settings_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/frontends/classic/screen_plans.h"

namespace {

using vellomar::classic::ControlKind;
using vellomar::classic::ControlPlans;
using vellomar::classic::SettingsInput;
using vellomar::classic::SettingsScreen;
using vellomar::platform::Rect2;

using vellomar::classic::test::find_plan;
using vellomar::classic::test::plan_keys;

// Edges may touch: a control that ends exactly at x 1280 in an area 1280 wide still counts as
// inside, because both ends are compared with <=.
bool inside(const Rect2& area, const Rect2& r) {
    return r.position.x >= area.position.x && r.position.y >= area.position.y &&
           r.end().x <= area.end().x && r.end().y <= area.end().y;
}

TEST(ClassicSettingsScreen, AsksForTheControlsOfEachState) {
    const std::vector<std::string> LIST = {"sound",           "haptics",       "motion",
                                           "contrast",        "text",          "how_to_play",
                                           "guidance_toggle", "privacy_policy"};
    struct Case {
        const char* name;
        int page_turns;  // -1: the list; else the guide opened and turned this many pages on
        bool privacy_options, from_pause;
        std::vector<std::string> keys;
        const char* selected;
    };
    // Both lists begin with the same eight controls. The keys are compared as ordered vectors, so
    // "privacy_choices" has to come before "back", and "back" has to stay last.
    std::vector<std::string> from_home = LIST, from_pause = LIST;
    from_home.push_back("back");
    from_pause.insert(from_pause.end(), {"privacy_choices", "back"});
    // Pages count from 0, so three turns from the first of four pages reach the last. Nine turns
    // must give the same controls as three. "guide_next" is selected while there is a next page;
    // the empty string on the last page means that nothing is selected.
    const Case cases[] = {
        {"the list from home", -1, false, false, from_home, "back"},
        {"the list from a paused room", -1, true, true, from_pause, "back"},
        {"the first page", 0, false, false, {"guide_done", "guide_next"}, "guide_next"},
        {"a middle page",
         1,
         false,
         false,
         {"guide_done", "guide_prev", "guide_next"},
         "guide_next"},
        {"the last page", 3, false, false, {"guide_done", "guide_prev"}, ""},
        {"turned past the last", 9, false, false, {"guide_done", "guide_prev"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsScreen screen;
        // A new screen starts on the list, so the -1 cases make no call here. A turn of 0 leaves
        // the guide on the page it opens at.
        if (c.page_turns >= 0) {
            screen.open_guide();
            screen.turn_guide(c.page_turns);
        }
        const ControlPlans plans =
            screen.controls({{0, 0, 1280, 720}, true, c.privacy_options, c.from_pause});
        EXPECT_EQ(plan_keys(plans), c.keys);
        // The keys of all selected controls are joined, so one comparison checks both which
        // control is selected and that there is no second one. With two selected the text would
        // read "guide_prevguide_next", for example, and match no case.
        std::string selected;
        for (const auto& p : plans)
            if (p.selected) selected += p.key;
        EXPECT_EQ(selected, c.selected) << "one selected control at most";
        // The escape key depends on whether the guide is open, not on the page: every page gives
        // "guide_done", and the list gives "back".
        EXPECT_EQ(screen.escape_key(), c.page_turns >= 0 ? "guide_done" : "back");
    }
}

TEST(ClassicSettingsScreen, SwitchesCarryTheirSettingAndBackSaysWhereItGoes) {
    SettingsScreen screen;
    // The last two values are the privacy options and whether the screen was opened from a paused
    // room, in the order the cases above pass them.
    const ControlPlans home = screen.controls({{0, 0, 1280, 720}, true, false, false});
    const ControlPlans pause = screen.controls({{0, 0, 1280, 720}, false, false, true});
    const struct {
        const char* key;
        ControlKind kind;
        const char* label;
    } switches[] = {{"sound", ControlKind::Sound, "Sound"},
                    {"haptics", ControlKind::Haptics, "Vibration"},
                    {"motion", ControlKind::Motion, "Less motion"},
                    {"contrast", ControlKind::Contrast, "High contrast"},
                    {"text", ControlKind::Text, "Larger text"}};
    for (const auto& s : switches) {
        // Both ASSERT lines have to come before the lines that read through p and p->setting: a
        // missing plan is a null pointer, and an empty optional must not be dereferenced.
        const auto* p = find_plan(home, s.key);
        ASSERT_NE(p, nullptr) << s.key;
        ASSERT_TRUE(p->setting.has_value()) << s.key;
        EXPECT_EQ(*p->setting, s.kind) << s.key;
        EXPECT_EQ(p->caption, s.label) << s.key;
        EXPECT_EQ(p->action, s.key) << "a switch acts by its setting's name";
    }
    EXPECT_FALSE(find_plan(home, "how_to_play")->setting.has_value());
    // The key "back" is the same on both routes and so is its place in the list; the caption is
    // what tells the player where it leads.
    EXPECT_EQ(find_plan(home, "back")->caption, "Done");
    EXPECT_EQ(find_plan(pause, "back")->caption, "Back to room");
    EXPECT_EQ(find_plan(home, "back")->action, "settings_back");
    EXPECT_EQ(find_plan(home, "guidance_toggle")->caption, "Skip guidance");
    EXPECT_EQ(find_plan(pause, "guidance_toggle")->caption, "Enable guidance");
}

// On a wide window the design area grows sideways; every control stays inside it and none
// covers another.
TEST(ClassicSettingsScreen, ControlsStayInsideTheAreaAndApart) {
    // The second area starts at x -240 and is 1760 wide, so it ends at 1520: the 1280 of the first
    // area with 240 more on each side. Code that takes the left edge to be 0 would go wrong here.
    for (const Rect2 bounds : {Rect2{0, 0, 1280, 720}, Rect2{-240, 0, 1760, 720}}) {
        // -1 leaves the list showing; 1 is a middle page, where the guide asks for all three of
        // its buttons.
        for (const int page : {-1, 1}) {
            SCOPED_TRACE(testing::Message() << bounds.size.x << " page " << page);
            SettingsScreen screen;
            if (page >= 0) {
                screen.open_guide();
                screen.turn_guide(page);
            }
            // Privacy options and the paused room are both switched on, which gives the list its
            // longest form: ten controls that must share the same height.
            const ControlPlans plans = screen.controls({bounds, true, true, true});
            for (size_t i = 0; i < plans.size(); ++i) {
                EXPECT_TRUE(inside(bounds, plans[i].rect)) << plans[i].key;
                // Starting j after i compares each pair once and keeps a control from being tested
                // against itself.
                for (size_t j = i + 1; j < plans.size(); ++j)
                    EXPECT_FALSE(plans[i].rect.intersects(plans[j].rect))
                        << plans[i].key << " and " << plans[j].key;
            }
        }
    }
}

TEST(ClassicSettingsScreen, TheSummaryNamesThePageAndAFailedLink) {
    SettingsScreen screen;
    EXPECT_EQ(screen.summary(false, ""),
              "Settings. Sound, vibration, motion, contrast, text size, contextual guidance, "
              "privacy policy.");
    // The first argument adds the privacy choices to the spoken text, in step with the extra
    // control on the list.
    EXPECT_NE(screen.summary(true, "").find("and privacy choices"), std::string::npos);
    const std::string failed = screen.summary(false, "The privacy policy could not be opened.");
    EXPECT_TRUE(failed.ends_with(" The privacy policy could not be opened.")) << failed;
    std::vector<std::string> pages;
    screen.open_guide();
    // The summary is stored before the step turns the page. The turn after the fourth page goes
    // nowhere, so the loop leaves the guide on its last page.
    for (int i = 0; i < SettingsScreen::GUIDE_PAGES; ++i, screen.turn_guide(1))
        pages.push_back(screen.summary(false, ""));
    for (int i = 0; i < SettingsScreen::GUIDE_PAGES; ++i) {
        const std::string& text = pages[size_t(i)];
        // The spoken number is one more than the index: page index 0 reads "page 1 of 4". The 4 is
        // written out, so a change to GUIDE_PAGES needs a change here too.
        EXPECT_TRUE(text.starts_with("How to Play, page " + std::to_string(i + 1) + " of 4. "))
            << text;
        for (int j = 0; j < i; ++j) EXPECT_NE(text, pages[size_t(j)]) << "each page its own text";
    }
    // From page index 3, ten turns back would land on -7. The result has to stop at 0, since -1 is
    // what guide_page() gives when the guide is closed.
    screen.turn_guide(-10);
    EXPECT_EQ(screen.guide_page(), 0) << "turning back stops at the first page";
    screen.close_guide();
    EXPECT_EQ(screen.guide_page(), -1);
}

}  // namespace
