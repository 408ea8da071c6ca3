// Focus across a rebuild and the Back stack: the place a keyboard player is in survives a
// rebuild, and Back unwinds in the order screens were opened.
#include "frontends/common/focus_navigation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontends/common/screen_stack.h"
#include "platform/control.h"

namespace {

namespace vf = vellomar::frontend;
namespace vp = vellomar::platform;

// A built screen: buttons in build order, each named by its id.
struct Screen {
    // Each button is held by pointer so that its address stays the same when the vector grows.
    std::vector<std::unique_ptr<vp::Button>> buttons;
    std::vector<std::string> ids;
    // Entries borrow raw pointers from the buttons, so they are valid only as long as this screen
    // lives.
    std::vector<vf::FocusEntry> entries;

    explicit Screen(std::vector<std::string> names) : ids(std::move(names)) {
        // The names were moved into the ids, so the loops must read the ids; the parameter no
        // longer holds them.
        for (const std::string& id : ids) {
            buttons.push_back(std::make_unique<vp::Button>(id));
            // Every button starts out able to take focus, so a case that wants otherwise has to
            // switch it off itself.
            buttons.back()->set_focus_mode(vp::FocusMode::ALL);
        }
        for (std::size_t i = 0; i < ids.size(); ++i) entries.push_back({ids[i], buttons[i].get()});
    }
    // An unknown id gives null, and the cases use the result without a check, so the ids they
    // disable, hide or expect must be on the built screen.
    vp::Button* at(const std::string& id) {
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id) return buttons[i].get();
        return nullptr;
    }
};

// The cast is unchecked and holds because every entry here points to a Button. Visibility and
// focus mode are not tested, so rows with hidden or unfocusable buttons depend on the navigation
// code to pass them over.
const vf::FocusTest ENABLED = [](const vp::Control& c) {
    return !static_cast<const vp::Button&>(c).is_disabled();
};

TEST(FocusNavigation, RestoresByIdOrGoesOnToTheNextThatCanTakeIt) {
    const std::vector<std::string> before = {"play", "levels", "settings", "store"};
    struct Case {
        const char* name;
        std::vector<std::string> now;
        std::vector<std::string> disabled, hidden, unfocusable;
        std::string focused;
        const char* expect;  // nullptr: nothing restored
    };
    // The search follows the old order, not the new one. With levels focused and only play and
    // store left, it moves past settings, which is gone, and lands on store. It does not wrap
    // round: when store, the last, is disabled, nothing is restored although play could take
    // focus.
    const Case cases[] = {
        {"the same id is back",
         {"play", "levels", "settings", "store"},
         {},
         {},
         {},
         "levels",
         "levels"},
        {"the same id, built in another place",
         {"store", "settings", "levels"},
         {},
         {},
         {},
         "levels",
         "levels"},
        {"disabled: the next after it in the old order",
         before,
         {"levels"},
         {},
         {},
         "levels",
         "settings"},
        {"gone: the next that is still there", {"play", "store"}, {}, {}, {}, "levels", "store"},
        {"hidden and not focusable are passed over",
         before,
         {},
         {"settings"},
         {"levels"},
         "levels",
         "store"},
        {"nothing after it can take focus", before, {"store"}, {}, {}, "store", nullptr},
        {"no focus before", before, {}, {}, {}, "", nullptr},
        {"an id the old order never held: the first of the old order",
         before,
         {},
         {},
         {},
         "new",
         "play"},
    };
    for (const Case& c : cases) {
        // A fresh screen for each row keeps disabled or hidden buttons from leaking into the next.
        Screen screen(c.now);
        for (const std::string& id : c.disabled) screen.at(id)->set_disabled(true);
        for (const std::string& id : c.hidden) screen.at(id)->set_visible(false);
        for (const std::string& id : c.unfocusable)
            screen.at(id)->set_focus_mode(vp::FocusMode::NONE);
        vp::Control* got = vf::restore_focus_by_id(screen.entries, c.focused, before, ENABLED);
        EXPECT_EQ(got, c.expect ? screen.at(c.expect) : nullptr) << c.name;
    }
}

TEST(FocusNavigation, FirstFocusableTakesTheEarliestPreferenceAnyControlMeets) {
    Screen screen({"back", "level_1", "level_2", "start"});
    // The test looks its button up by id at each call and compares addresses, so it matches
    // exactly one control.
    const vf::FocusTest selected = [&](const vp::Control& c) { return &c == screen.at("level_2"); };
    const vf::FocusTest primary = [&](const vp::Control& c) { return &c == screen.at("start"); };
    const vf::FocusTest prefs[] = {selected, primary};

    // A preference outranks build order: back and level_1 come earlier and are enabled, yet
    // level_2 wins.
    EXPECT_EQ(vf::first_focusable(screen.entries, ENABLED, prefs), screen.at("level_2"));
    screen.at("level_2")->set_disabled(true);
    EXPECT_EQ(vf::first_focusable(screen.entries, ENABLED, prefs), screen.at("start"));
    screen.at("start")->set_disabled(true);
    // With level_2 and start both disabled no preference can be met, so the first enabled button
    // in build order is taken.
    EXPECT_EQ(vf::first_focusable(screen.entries, ENABLED, prefs), screen.at("back"));
    // Passing false turns that fallback off, so the answer is null even though back is still
    // enabled.
    EXPECT_EQ(vf::first_focusable(screen.entries, ENABLED, prefs, false), nullptr);
    // Only back and level_1 are still enabled, and with the last flag set level_1 is chosen ahead
    // of back.
    EXPECT_EQ(vf::first_focusable(screen.entries, ENABLED, {}, true, true), screen.at("level_1"));
    for (auto& b : screen.buttons) b->set_disabled(true);
    EXPECT_EQ(vf::first_focusable(screen.entries, ENABLED, prefs), nullptr);
    // All buttons are disabled by now, yet the order still lists every id, so it does not depend
    // on what can take focus.
    EXPECT_EQ(vf::focus_order(screen.entries), screen.ids);
}

TEST(ScreenStack, BackUnwindsInTheOrderScreensWereOpened) {
    struct Entry {
        int screen;
        std::string tab;
    };
    vf::ScreenStack<Entry> stack;
    // Popping an empty stack is allowed and answers with an empty optional, so Back on the first
    // screen needs no check beforehand.
    EXPECT_FALSE(stack.pop().has_value());
    EXPECT_EQ(stack.top(), nullptr);
    stack.push({1, ""});
    stack.push({2, "colors"});
    stack.push({3, "shapes"});
    ASSERT_NE(stack.top(), nullptr);
    EXPECT_EQ(stack.top()->screen, 3);
    auto back = stack.pop();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->screen, 3);
    EXPECT_EQ(back->tab, "shapes");
    // The optional is read unchecked, which is fine because two entries remain after the first
    // pop. This one takes screen 2 and leaves screen 1.
    EXPECT_EQ(stack.pop()->screen, 2);
    EXPECT_EQ(stack.size(), 1u);
    stack.clear();
    EXPECT_TRUE(stack.empty());
    EXPECT_FALSE(stack.pop().has_value());
}

}  // namespace
