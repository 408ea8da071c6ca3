// Controls: button presses by touch, mouse and keys, hover, disabled and toggle states, focus
// neighbours, the scroll container's dead zone against taps, labels and the text field.
#include <gtest/gtest.h>

#include "platform/app.h"
#include "platform/control.h"

namespace vp = vellomar::platform;

namespace {

struct Ui : ::testing::Test {
    vp::App app;
    vp::Control* root = nullptr;
    void SetUp() override {
        app.resize(800, 600);
        root = app.set_root(std::make_unique<vp::Control>("root"));
        root->set_fill_parent(true);
        root->set_mouse_filter(vp::MouseFilter::IGNORE);
    }
    vp::Button* button(const std::string& name, vp::Rect2 r) {
        auto* b = root->create_child<vp::Button>(name, name);
        b->set_rect(r);
        return b;
    }
    void tap(vp::Vector2 p, int index = 0) {
        app.inject_touch(index, p, true);
        app.inject_touch(index, p, false);
        app.step(1);
    }
};

struct Counts {
    int pressed = 0, down = 0, up = 0;
    void watch(vp::Button* b) {
        b->pressed.connect([this] { ++pressed; });
        b->button_down.connect([this] { ++down; });
        b->button_up.connect([this] { ++up; });
    }
};

}  // namespace

TEST_F(Ui, TouchWithEmulatedMousePressesOnce) {
    auto* b = button("ok", {100, 100, 120, 60});
    Counts c;
    c.watch(b);
    tap({150, 120});
    EXPECT_EQ(c.pressed, 1);
    EXPECT_EQ(c.down, 1);
    EXPECT_EQ(c.up, 1);
    // A real mouse click presses once as well.
    app.inject_mouse_button({150, 120}, true);
    app.inject_mouse_button({150, 120}, false);
    app.step(1);
    EXPECT_EQ(c.pressed, 2);
}

TEST_F(Ui, ReleaseOutsideDisabledAndToggle) {
    auto* b = button("b", {100, 100, 120, 60});
    Counts c;
    c.watch(b);
    // Press inside, slide off, release outside: down and up but no press.
    app.inject_touch(0, {150, 120}, true);
    app.inject_touch_drag(0, {400, 400});
    app.inject_touch(0, {400, 400}, false);
    app.step(1);
    EXPECT_EQ(c.down, 1);
    EXPECT_EQ(c.up, 1);
    EXPECT_EQ(c.pressed, 0);
    // Disabled: nothing at all.
    b->set_disabled(true);
    tap({150, 120});
    EXPECT_EQ(c.down, 1);
    EXPECT_EQ(c.pressed, 0);
    b->set_disabled(false);
    // Toggle mode flips its state and reports it.
    b->set_toggle_mode(true);
    std::vector<bool> states;
    b->toggled.connect([&](bool on) { states.push_back(on); });
    tap({150, 120});
    tap({150, 120});
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_EQ(c.pressed, 2);
    EXPECT_EQ(b->tooltip(), "");
}

TEST_F(Ui, HoverFollowsTheMouseOnlyAndMinimumSizeHolds) {
    auto* b = button("b", {100, 100, 20, 20});
    b->set_custom_minimum_size({44, 44});
    EXPECT_EQ(b->size(), vp::Vector2(44, 44));
    b->set_size({10, 10});
    EXPECT_EQ(b->size(), vp::Vector2(44, 44));
    int entered = 0, exited = 0;
    b->mouse_entered.connect([&] { ++entered; });
    b->mouse_exited.connect([&] { ++exited; });
    app.inject_mouse_motion({110, 110});
    app.inject_mouse_motion({130, 130});  // still inside (44 wide)
    app.step(1);
    EXPECT_TRUE(b->is_hovered());
    EXPECT_EQ(entered, 1);
    app.inject_mouse_motion({300, 300});
    app.step(1);
    EXPECT_EQ(exited, 1);
    // Touches never hover.
    app.inject_touch(0, {110, 110}, true);
    app.step(1);
    EXPECT_FALSE(b->is_hovered());
    app.inject_touch(0, {110, 110}, false);
    app.step(1);
}

TEST_F(Ui, KeyboardFocusNeighboursAndActivation) {
    auto* a = button("a", {0, 0, 100, 50});
    auto* b = button("b", {200, 0, 100, 50});
    auto* c = button("c", {400, 0, 100, 50});
    a->set_focus_neighbor(vp::Side::RIGHT, c);  // an explicit neighbour beats the nearest
    Counts cc;
    cc.watch(c);
    a->grab_focus();
    app.inject_key(vp::Key::RIGHT, true);
    app.step(1);
    EXPECT_TRUE(c->has_focus());
    app.inject_key(vp::Key::ENTER, true);
    app.inject_key(vp::Key::ENTER, true, /*echo=*/true);  // held key repeating: no extra press
    app.inject_key(vp::Key::ENTER, false);
    app.step(1);
    EXPECT_EQ(cc.pressed, 1);
    app.inject_key(vp::Key::LEFT, true);
    app.step(1);
    EXPECT_TRUE(b->has_focus());  // no neighbour set: the nearest to the left
    // A neighbour freed since is forgotten, not followed.
    b->set_focus_neighbor(vp::Side::RIGHT, c);
    c->queue_free();
    app.step(1);
    EXPECT_EQ(b->focus_neighbor(vp::Side::RIGHT), nullptr);
    app.inject_key(vp::Key::TAB, true);
    app.step(1);
    EXPECT_TRUE(a->has_focus());  // Tab wraps around the focusable controls
    // A focus style is drawn over a focused control.
    a->set_focus_style(vp::StyleBox::outline({1, 1, 1, 1}, 2, 8, 3));
    app.step(1);
    size_t with_focus = a->commands().commands.size();
    a->release_focus();
    app.step(1);
    EXPECT_LT(a->commands().commands.size(), with_focus);
}

TEST_F(Ui, ScrollDeadZoneTapVersusDrag) {
    auto* scroll = root->create_child<vp::ScrollContainer>("scroll", vp::Axis::HORIZONTAL);
    scroll->set_rect({0, 100, 400, 120});
    auto* content = scroll->create_child<vp::Control>("content");
    content->set_mouse_filter(vp::MouseFilter::PASS);
    content->set_size({2000, 120});
    auto* room = content->create_child<vp::Button>("room", "1");
    room->set_rect({50, 10, 88, 96});
    Counts c;
    c.watch(room);
    // A tap that wanders 10 px stays a tap.
    app.inject_touch(0, {90, 150}, true);
    app.inject_touch_drag(0, {95, 150});
    app.inject_touch_drag(0, {100, 150});
    app.inject_touch(0, {100, 150}, false);
    app.step(1);
    EXPECT_EQ(c.pressed, 1);
    EXPECT_EQ(scroll->scroll(), 0.0);
    // A drag past 14 px becomes a scroll: the press is cancelled, the content follows.
    app.inject_touch(0, {300, 150}, true);
    app.inject_touch_drag(0, {290, 150});
    app.inject_touch_drag(0, {280, 150});
    app.inject_touch_drag(0, {240, 150});
    app.inject_touch(0, {240, 150}, false);
    app.step(1);
    EXPECT_EQ(scroll->scroll(), 60.0);
    // Starting on the room button: cancelled, no press, but a button_up to end its press look.
    scroll->set_scroll(0);
    app.inject_touch(0, {90, 150}, true);
    app.inject_touch_drag(0, {80, 150});
    app.inject_touch_drag(0, {60, 150});
    app.inject_touch(0, {60, 150}, false);
    app.step(1);
    EXPECT_EQ(c.pressed, 1);
    EXPECT_EQ(c.up, 2);
    EXPECT_FALSE(room->is_held());
    EXPECT_EQ(scroll->scroll(), 30.0);
    // Limits: never before the start or past the end.
    scroll->set_scroll(-50);
    EXPECT_EQ(scroll->scroll(), 0.0);
    scroll->set_scroll(1e6);
    EXPECT_EQ(scroll->scroll(), 1600.0);
    // With the pointer ignored the container does not drag.
    scroll->set_scroll(0);
    scroll->set_mouse_filter(vp::MouseFilter::IGNORE);
    app.inject_touch(0, {300, 150}, true);
    app.inject_touch_drag(0, {200, 150});
    app.inject_touch(0, {200, 150}, false);
    app.step(1);
    EXPECT_EQ(scroll->scroll(), 0.0);
    // Its content is cut to its rectangle: a button scrolled out of view is not hit.
    scroll->set_mouse_filter(vp::MouseFilter::PASS);
    scroll->set_position({200, 100});
    scroll->set_scroll(300);  // the room now sits at x -50..38, left of the container
    app.step(1);
    EXPECT_EQ(app.tree().control_at({20, 150}), nullptr);
    EXPECT_EQ(app.tree().control_at({250, 150}), content);
}

TEST_F(Ui, PassButtonInsideStopScrollPressesAndTheDragStillScrolls) {
    // The map's room buttons: PASS inside a STOP scroll container. The button takes the press
    // and the container above it sees the events too.
    auto* scroll = root->create_child<vp::ScrollContainer>("scroll", vp::Axis::HORIZONTAL);
    scroll->set_rect({0, 100, 400, 120});
    scroll->set_mouse_filter(vp::MouseFilter::STOP);
    auto* content = scroll->create_child<vp::Control>("content");
    content->set_mouse_filter(vp::MouseFilter::PASS);
    content->set_size({2000, 120});
    auto* room = content->create_child<vp::Button>("room", "1");
    room->set_rect({50, 10, 88, 96});
    room->set_mouse_filter(vp::MouseFilter::PASS);
    Counts c;
    c.watch(room);
    // A touch tap (with its emulated mouse) and a mouse click each press once.
    tap({90, 150});
    EXPECT_EQ(c.pressed, 1);
    app.inject_mouse_button({90, 150}, true);
    app.inject_mouse_button({90, 150}, false);
    app.step(1);
    EXPECT_EQ(c.pressed, 2);
    EXPECT_EQ(c.up, 2);
    // A wobble inside the dead zone stays a tap, by touch and by mouse.
    app.inject_touch(0, {90, 150}, true);
    app.inject_touch_drag(0, {100, 150});
    app.inject_touch(0, {100, 150}, false);
    app.inject_mouse_button({90, 150}, true);
    app.inject_mouse_motion({102, 150});
    app.inject_mouse_button({102, 150}, false);
    app.step(1);
    EXPECT_EQ(c.pressed, 4);
    EXPECT_EQ(scroll->scroll(), 0.0);
    // A drag past the dead zone that starts on the button scrolls and cancels the press.
    app.inject_touch(0, {90, 150}, true);
    app.inject_touch_drag(0, {80, 150});
    app.inject_touch_drag(0, {60, 150});
    app.inject_touch(0, {60, 150}, false);
    app.step(1);
    EXPECT_EQ(c.pressed, 4);
    EXPECT_FALSE(room->is_held());
    EXPECT_EQ(scroll->scroll(), 30.0);
    // The same by mouse.
    app.inject_mouse_button({60, 150}, true);
    app.inject_mouse_motion({50, 150});
    app.inject_mouse_motion({20, 150});
    app.inject_mouse_button({20, 150}, false);
    app.step(1);
    EXPECT_EQ(c.pressed, 4);
    EXPECT_EQ(scroll->scroll(), 70.0);
    // Released off the button: no press, as for any button.
    scroll->set_scroll(0);
    app.inject_mouse_button({90, 150}, true);
    app.inject_mouse_button({90, 300}, false);
    app.step(1);
    EXPECT_EQ(c.pressed, 4);
}

TEST_F(Ui, LabelWrapsAlignsAndShadows) {
    auto* label = root->create_child<vp::Label>("label", "Complete this level in Adventure first.");
    label->set_font(vp::Font::load("assets/fonts/NunitoSans", 650), 24);
    label->set_rect({0, 0, 200, 100});
    label->autowrap = true;
    label->h_align = vp::HAlign::CENTER;
    EXPECT_GE(label->text_layout().lines.size(), 2u);
    label->shadow_color = {0, 0, 0, 0.6};
    label->queue_redraw();
    app.step(1);
    size_t lines = label->text_layout().lines.size();
    EXPECT_EQ(label->commands().commands.size(), 2 * lines);  // shadow copy plus the text
    EXPECT_EQ(app.tree().control_at({50, 20}),
              root->mouse_filter() == vp::MouseFilter::IGNORE ? nullptr : root);
}

TEST_F(Ui, TextFieldPlaceholderLimitChangeAndSubmit) {
    auto* field = root->create_child<vp::TextField>("code");
    field->set_rect({10, 10, 300, 50});
    field->placeholder = "Friend code";
    field->max_length = 5;
    std::vector<std::string> changes, submits;
    field->text_changed.connect([&](const std::string& t) { changes.push_back(t); });
    field->text_submitted.connect([&](const std::string& t) { submits.push_back(t); });
    // Typing does nothing until the field has focus (a tap gives it).
    app.inject_text("ab");
    app.step(1);
    EXPECT_EQ(field->text(), "");
    tap({50, 30});
    EXPECT_TRUE(field->has_focus());
    app.inject_text(
        "ab\xC2\xB7"
        "cdef");  // the middle dot counts as one character
    app.step(1);
    EXPECT_EQ(field->text(),
              "ab\xC2\xB7"
              "cd");
    app.inject_key(vp::Key::BACKSPACE, true);
    app.inject_key(vp::Key::BACKSPACE, true);
    app.inject_key(vp::Key::BACKSPACE, true);
    app.step(1);
    EXPECT_EQ(field->text(), "ab");
    app.inject_key(vp::Key::ENTER, true);
    app.step(1);
    EXPECT_EQ(submits, (std::vector<std::string>{"ab"}));
    EXPECT_EQ(changes.back(), "ab");
    field->set_text("1234567");
    EXPECT_EQ(field->text(), "12345");
}

namespace {
// The texts and lines a control recorded.
std::vector<std::string> drawn_texts(const vp::CanvasItem& item) {
    std::vector<std::string> out;
    for (const vp::DrawCommand& c : item.commands().commands) {
        if (c.op == vp::DrawOp::TEXT) out.push_back(c.text);
    }
    return out;
}
// Upright two-point lines: the caret (the box's outline is one closed strip).
size_t drawn_carets(const vp::CanvasItem& item) {
    const vp::CommandList& list = item.commands();
    size_t n = 0;
    for (const vp::DrawCommand& c : list.commands) {
        if (c.op != vp::DrawOp::POLYLINE || c.closed || c.count != 2) continue;
        n += list.points[c.first].x == list.points[c.first + 1].x;
    }
    return n;
}
}  // namespace

TEST_F(Ui, TextFieldShowsTheEndThatFitsAndThePlaceholderStart) {
    auto* field = root->create_child<vp::TextField>("code");
    field->set_rect({10, 10, 120, 50});
    const auto& font = vp::Font::fallback();
    ASSERT_TRUE(font);
    const double room = 120 - 2 * vp::TextField::TEXT_PADDING - vp::TextField::CARET_ROOM;
    field->placeholder = "Enter a friend's code, any time";
    app.step(1);
    std::vector<std::string> texts = drawn_texts(*field);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(field->placeholder.rfind(texts[0], 0), 0u) << texts[0];
    EXPECT_LT(texts[0].size(), field->placeholder.size());
    EXPECT_LE(font->string_width(texts[0], 24), room);

    tap({50, 30});
    const std::string typed = "WWWWWWWWWWWWWWWWWWWWWWWWWW\xC2\xB7Z";
    app.inject_text(typed);
    app.step(1);
    ASSERT_EQ(field->text(), typed);
    texts = drawn_texts(*field);
    ASSERT_EQ(texts.size(), 1u);
    // A tail of whole characters that ends with the last one typed.
    EXPECT_GT(texts[0].size(), 0u);
    EXPECT_LT(texts[0].size(), typed.size());
    EXPECT_EQ(typed.compare(typed.size() - texts[0].size(), texts[0].size(), texts[0]), 0);
    EXPECT_LE(font->string_width(texts[0], 24), room);
    EXPECT_EQ(drawn_carets(*field), 1u);  // the caret, inside the box
    // A text that fits is drawn whole.
    field->set_text("AB");
    app.step(1);
    EXPECT_EQ(drawn_texts(*field), (std::vector<std::string>{"AB"}));
}

TEST_F(Ui, TextFieldThatIsNotEditableKeepsItsTextAndFocus) {
    auto* field = root->create_child<vp::TextField>("code");
    field->set_rect({10, 10, 300, 50});
    field->set_text("ABC");
    int changes = 0, submits = 0;
    field->text_changed.connect([&](const std::string&) { ++changes; });
    field->text_submitted.connect([&](const std::string&) { ++submits; });
    tap({50, 30});
    ASSERT_TRUE(field->has_focus());
    field->editable = false;
    field->queue_redraw();
    app.inject_text("D");
    app.inject_key(vp::Key::BACKSPACE, true);
    app.inject_key(vp::Key::ENTER, true);
    app.step(1);
    EXPECT_EQ(field->text(), "ABC");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(submits, 0);
    EXPECT_TRUE(field->has_focus());
    EXPECT_EQ(drawn_carets(*field), 0u);  // no caret where nothing can be typed
    // Editable again, it takes typing where it left off.
    field->editable = true;
    app.inject_text("D");
    app.step(1);
    EXPECT_EQ(field->text(), "ABCD");
    EXPECT_EQ(changes, 1);
}

TEST(ScrollScaled, DeadZoneInViewportPixelsAndFocusFollows) {
    vp::App app;
    app.resize(800, 600);
    auto* stage = app.set_root(std::make_unique<vp::Node2D>("stage"));
    stage->set_scale({2, 2});  // design units onto twice as many pixels
    auto* scroll = stage->create_child<vp::ScrollContainer>("scroll", vp::Axis::HORIZONTAL);
    scroll->set_rect({0, 0, 300, 100});
    auto* content = scroll->create_child<vp::Control>("content");
    content->set_size({3000, 100});
    content->set_mouse_filter(vp::MouseFilter::PASS);
    auto* far = content->create_child<vp::Button>("far", "far");
    far->set_rect({1000, 10, 80, 80});
    // 12 px on screen is 6 design units: within the dead zone, no scroll.
    app.inject_touch(0, {400, 100}, true);
    app.inject_touch_drag(0, {388, 100});
    app.inject_touch(0, {388, 100}, false);
    app.step(1);
    EXPECT_EQ(scroll->scroll(), 0.0);
    // 40 px on screen: a scroll of 20 design units.
    app.inject_touch(0, {400, 100}, true);
    app.inject_touch_drag(0, {385, 100});
    app.inject_touch_drag(0, {360, 100});
    app.inject_touch(0, {360, 100}, false);
    app.step(1);
    EXPECT_EQ(scroll->scroll(), 20.0);
    // Keyboard focus on a room out of view scrolls it into view.
    far->grab_focus();
    EXPECT_EQ(scroll->scroll(), 1080.0 - 300.0);
    scroll->follow_focus = false;
    far->release_focus();
    scroll->set_scroll(0);
    far->grab_focus();
    EXPECT_EQ(scroll->scroll(), 0.0);
}
