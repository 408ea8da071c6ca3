// The front-end's side of the friends service: creating it, publishing the player's position,
// following its changes onto the map and the friends screen, that screen's controls and texts,
// and the friends actions.
#include <algorithm>
#include <memory>

#include "campaign/adventure_campaign.h"
#include "campaign/adventure_cosmetics.h"
#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_action.h"
#include "frontends/adventure/adventure_art.h"
#include "frontends/adventure/adventure_friends.h"
#include "frontends/adventure/adventure_map.h"
#include "platform/scene_tree.h"

namespace vellomar {

using platform::Rect2;
using platform::Vector2;
using Art = AdventureArt;

namespace {

// Feeds the friends service with the player's level and skin, and turns its change signal into a
// rebuilt friends screen or fresh friends on the map. _start_friends connects the signals and
// hands the node over; the other methods look it up through friends_ and allow for null. Controls
// and painted text come from two separate methods, _build_friends_ui and _paint_friends, which
// test the delete dialog first and the enabled state second and have to stay in step. The typed
// code is kept in friends_ as a draft, so it outlives each rebuild of the controls.
constexpr const char* FIELD_NAME = "friend_code";
constexpr const char* LIST_NAME = "friends_list";
constexpr const char* REMOVE_PREFIX = "remove_";
// A full code as display_code prints it takes 20 digits and 3 dashes, 23 characters, so a pasted
// code fits with 5 to spare for stray spaces.
constexpr int MAX_CODE_CHARACTERS = 28;

// The friends screen's fixed places (design units; the width follows the window).
constexpr double MARGIN = 24;
constexpr double CODE_CAPTION_BASELINE = 100;
constexpr double CODE_BASELINE = 136;
// Only the y position and height are read; _build_friends_ui works out x and width from the window
// for the field and the button beside it.
constexpr Rect2 FIELD_ROW{0, 152, 0, 56};
constexpr double FOLLOW_WIDTH = 200;
// The field row ends at 152 + 56 = 208, so the list starts 10 below it, and it ends at 218 + 170 =
// 388, clear of the bottom row.
constexpr double LIST_TOP = 218;
constexpr double LIST_HEIGHT = 170;
constexpr double ROW_HEIGHT = 68;
constexpr double ROW_GAP = 6;
constexpr double BOTTOM_ROW = 468;

// One row of the friends list: a soft panel behind the friend's label and Remove button.
class FriendRow : public platform::Control {
  public:
    using Control::Control;
    void draw_control(platform::Canvas& c) override {
        Art::round_rect(c, local_rect(), Art::SHADOW.with_alpha(0.42), 12);
    }
};

}  // namespace

// ---- The service and the position it shares ------------------------------------------------

void AdventureGame::_start_friends() {
    if (!friends_.live() || test_mode) return;
    std::unique_ptr<Friends> owned = friends_.make();
    // make() may yield nothing; the game then runs with no service, which is why each user of
    // friends_.service() checks for null.
    if (!owned) return;
    owned->changed().connect(life(), [this] { _friends_changed(); });
    owned->notice().connect(life(), [this](const std::string& message) { _notice(message); });
    // The signals are connected above while owned still holds the node, since this move empties
    // it. Attaching has to come before _publish_position, which finds the service through
    // friends_.
    friends_.attach(add_child(std::move(owned)));
    _publish_position();
}

void AdventureGame::_publish_position() {
    Friends* service = friends_.service();
    if (!service) return;
    // The furthest adventure room cleared, in campaign order, whichever order it was cleared in.
    int level = 0;
    const auto& rooms = AdventureCampaign::ROOMS;
    // Walks from the last room to the first and stops at the first hit, so gaps don't matter: with
    // only the rooms at index 0 and 4 cleared, level becomes 5. With none cleared it stays 0.
    for (size_t i = rooms.size(); i-- > 0;) {
        if (session_.best().count("gardens:" + rooms[i].id)) {
            level = int(i) + 1;
            break;
        }
    }
    service->publish(level, int(Cosmetics::skin_number(settings_.selected_skin)));
}

void AdventureGame::_friends_visit() {
    Friends* service = friends_.service();
    if (!service || !service->enabled()) return;
    // The position goes out before the refresh, so the service already holds the current level and
    // skin when it refreshes.
    _publish_position();
    service->refresh();
}

void AdventureGame::_friends_to_map(SagaMap& map) const {
    Friends* service = friends_.service();
    // With the service absent or not enabled, the map is left exactly as it was; no empty list is
    // set.
    if (service && service->enabled()) map.set_friends(service->friends());
}

void AdventureGame::_friends_changed() {
    Friends* service = friends_.service();
    if (router_.screen() == Screen::Friends) {
        // The field and the list's Remove buttons are not in the button register, so their
        // focus is carried over the rebuild here.
        std::string focused;
        // The name is copied into a string because the rebuild replaces the controls, and a
        // reference into the old owner would dangle. Focus on anything other than the field or a
        // Remove button leaves focused empty, so nothing is restored here.
        if (tree()) {
            if (platform::Control* owner = tree()->focus_owner()) {
                const std::string& name = owner->name();
                if (name == FIELD_NAME || name.rfind(REMOVE_PREFIX, 0) == 0) focused = name;
            }
        }
        _rebuild_ui();
        if (!focused.empty() && ui) {
            platform::Control* again = nullptr;
            auto* list = ui->find_child_as<platform::ScrollContainer>(LIST_NAME);
            if (focused == FIELD_NAME) {
                again = ui->find_child_as<platform::TextField>(FIELD_NAME);
            } else if (platform::Control* rows = list ? list->content() : nullptr) {
                // Rows are named by position, which shifts when a friend goes, so each row is
                // searched for the button whose name carries the friend's code. If that friend was
                // removed, again stays null and no focus is taken.
                for (const auto& row : rows->children()) {
                    if (auto* b = row->find_child_as<GameButton>(focused)) again = b;
                }
            }
            auto* button = dynamic_cast<GameButton*>(again);
            // The rebuild disables the Remove buttons while the service is busy, and a disabled
            // button is not given focus. The text field is not a GameButton, so the cast gives
            // null and the field is focused even when it is not editable.
            if (again && !(button && button->is_disabled())) again->grab_focus();
        }
    } else if (router_.screen() == Screen::Map && !session_.classic() && service) {
        if (SagaMap* map = _saga_map()) {
            map->set_friends(service->friends());
            // The list is set first so that the refresh works from the new friends.
            map->refresh_friends();
        }
    }
    _redraw_all();
}

// ---- The friends screen --------------------------------------------------------------------

void AdventureGame::_build_friends_ui() {
    Friends* service = friends_.service();
    if (!service) return;
    const double w = design_size.x;
    const bool busy = service->busy();

    // The delete dialog replaces the whole screen, so it is handled before the enabled check and
    // returns early. Only the confirm button is disabled while busy; the player can still back
    // out.
    if (router_.modal() == Modal::DeleteProfile) {
        _button(ButtonId::DeleteConfirm, "Delete friend profile", {w / 2 - 190, 300, 380, 66},
                "friends_delete_confirm", "primary", "", busy);
        _button(ButtonId::DeleteCancel, "Keep my profile", {w / 2 - 150, 384, 300, 56},
                "friends_cancel", "quiet");
        return;
    }
    if (!service->enabled()) {
        _button(ButtonId::FriendsEnable, "Create my friend code", {w / 2 - 200, 344, 400, 66},
                "friends_enable", "primary", "", busy || !service->available());
        _button(ButtonId::FriendsMap, "Back to the map", {w / 2 - 150, 428, 300, 56},
                "adventure_map", "quiet");
        return;
    }

    const int body = settings_.larger_text ? 25 : 23;
    // An enabled service can still have an empty code, so copying and adding friends are both held
    // back until one is there.
    _button(ButtonId::FriendsCopy, "Copy code", {w - MARGIN - 190, 88, 190, 52}, "friends_copy",
            "quiet", "", busy || service->code().empty());

    // The field takes what the margins, the button and a gap of 12 leave over. At a width of 1000
    // it is 1000 - 48 - 200 - 12 = 740 wide and ends at 764, and the button starts at 776.
    const double field_width = w - 2 * MARGIN - FOLLOW_WIDTH - 12;
    auto owned_field = std::make_unique<platform::TextField>(FIELD_NAME);
    platform::TextField* field = owned_field.get();
    field->set_rect({MARGIN, FIELD_ROW.position.y, field_width, FIELD_ROW.size.y});
    field->placeholder = "Enter a friend's code";
    field->max_length = MAX_CODE_CHARACTERS;
    // The draft is put back before text_changed is connected, so filling the field here can't call
    // set_draft.
    field->set_text(friends_.draft());
    field->editable = !busy;
    field->set_font(body_font, body);
    field->color = busy ? Art::MUTED : Art::INK;
    field->placeholder_color = Art::MUTED.with_alpha(0.8);
    field->style_normal = {Art::SHADOW.with_alpha(0.55), Art::INK.with_alpha(0.3), 1.5, 12};
    field->style_focus = {Art::SHADOW.with_alpha(0.7), Art::GOLD.with_alpha(0.9), 2.5, 12};
    field->set_accessibility_name("Friend code");
    field->text_changed.connect(life(),
                                [this](const std::string& text) { friends_.set_draft(text); });
    // The submitted text is ignored because the follow action reads the draft, which text_changed
    // has been updating. Enter and the Add friend button therefore use the same source.
    field->text_submitted.connect(life(), [this](const std::string&) {
        _run_action(Action{ActionKind::FriendsFollow, {}});
    });
    ui->add_child(std::move(owned_field));

    _button(ButtonId::FriendsFollow, "Add friend",
            {w - MARGIN - FOLLOW_WIDTH, FIELD_ROW.position.y, FOLLOW_WIDTH, FIELD_ROW.size.y},
            "friends_follow", "primary", "", busy || service->code().empty());

    // The list: one row per friend, scrolled upright, following keyboard focus.
    const double list_width = w - 2 * MARGIN;
    auto owned_list =
        std::make_unique<platform::ScrollContainer>(LIST_NAME, platform::Axis::VERTICAL);
    platform::ScrollContainer* list = owned_list.get();
    list->set_rect({MARGIN, LIST_TOP, list_width, LIST_HEIGHT});
    list->follow_focus = true;
    auto* rows = list->create_child<platform::Control>("friends_rows");
    rows->set_mouse_filter(platform::MouseFilter::PASS);
    const std::vector<FriendEntry>& friends = service->friends();
    // The last row has no gap below it: 3 friends need 3 * 74 - 6 = 216, more than the 170 shown,
    // so the list scrolls. For no friends the sum is -6, which max raises to 0.
    rows->set_size(
        {list_width, std::max(0.0, double(friends.size()) * (ROW_HEIGHT + ROW_GAP) - ROW_GAP)});
    // Keeps the touch target at 44 units or more after scaling: at a layout scale of 0.5 the side
    // becomes 88 design units. The 1e-6 floor avoids dividing by zero when the scale is 0.
    const double side = std::max(44.0, 44.0 / std::max(layout_scale, 1e-6));
    for (size_t i = 0; i < friends.size(); ++i) {
        const FriendEntry& entry = friends[i];
        auto* row = rows->add_child(std::make_unique<FriendRow>("row_" + std::to_string(i)));
        row->set_mouse_filter(platform::MouseFilter::PASS);
        row->set_rect({0, double(i) * (ROW_HEIGHT + ROW_GAP), list_width, ROW_HEIGHT});

        auto* label = row->create_child<platform::Label>(
            "label", entry.label + " · Level " + std::to_string(entry.level));
        label->set_mouse_filter(platform::MouseFilter::IGNORE);
        label->set_font(body_font, body);
        label->color = Art::INK;
        label->v_align = platform::VAlign::CENTER;
        label->max_lines = 1;
        // The label ends at list_width - 180 and the button starts at list_width - 162, so a long
        // label stops 18 short of it.
        label->set_rect({18, 0, list_width - 154 - 44, ROW_HEIGHT});

        // The code in the name is what lets _friends_changed find the same friend's button again
        // after a rebuild, so the prefix and the code must both stay in it.
        auto remove = std::make_unique<GameButton>(REMOVE_PREFIX + entry.code);
        GameButton* b = remove.get();
        b->set_custom_minimum_size({std::max(154.0, side), std::max(60.0, side)});
        b->set_rect({list_width - 154 - 8, (ROW_HEIGHT - 60) / 2, 154, 60});
        b->set_label("Remove");
        b->set_kind("quiet");
        b->set_font(body_font, settings_.larger_text ? 23 : 21);
        b->set_shape_texture(body_texture);
        b->set_reduced_motion(settings_.reduced_motion);
        b->set_disabled(busy);
        b->set_accessibility_name("Remove " + entry.label);
        b->set_focus_mode(platform::FocusMode::ALL);
        b->set_action("unfollow:" + entry.code);
        // The action is parsed now and captured by value, so the handler needs neither entry nor
        // the button when it runs.
        b->pressed.connect(life(),
                           [this, parsed = parse_action(b->action())] { _run_action(parsed); });
        row->add_child(std::move(remove));
    }
    ui->add_child(std::move(owned_list));

    _button(ButtonId::FriendsRefresh, "Refresh", {MARGIN, BOTTOM_ROW, 180, 56}, "friends_refresh",
            "quiet", "", busy);
    _button(ButtonId::FriendsDelete, "Delete profile", {w / 2 - 115, BOTTOM_ROW, 230, 56},
            "friends_delete", "quiet", "", busy);
    _button(ButtonId::FriendsMap, "Map", {w - MARGIN - 160, BOTTOM_ROW, 160, 56}, "adventure_map",
            "quiet");
}

void AdventureGame::_paint_friends(platform::Canvas& c) {
    Friends* service = friends_.service();
    if (!service) return;
    const double w = design_size.x;
    _text(c, "A little company", {w / 2, 58}, 38, Art::INK, true, true);
    const double text_width = std::min(w - 2 * MARGIN - 40, 780.0);
    // Same order of cases as in _build_friends_ui: dialog, not enabled, then the full screen. A
    // change to one method's cases has to be made in the other, or text and buttons would belong
    // to different states.
    if (router_.modal() == Modal::DeleteProfile) {
        _paragraph(c,
                   "Delete your shared profile and friend list?\nYour levels, stars and Glomby "
                   "collection stay on this iPhone.",
                   {{(w - text_width) / 2, 120}, {text_width, 150}}, 24, Art::INK);
        return;
    }
    if (!service->enabled()) {
        // With reduced motion the clock is held at 0, so the figure is drawn in one fixed pose.
        const double t = settings_.reduced_motion ? 0.0 : time;
        const Vector2 centre{w / 2, 136};
        Art::ellipse(c, centre + Vector2{0, 40}, {40, 8}, Art::SHADOW.with_alpha(0.45));
        Art::jelly(c, {centre - Vector2{42, 42}, {84, 84}}, body_texture, t, "happy", {}, 1.0, 0.0,
                   _skin_color());
        _paragraph(c,
                   "Share your level and Glomby look with people who have your code.\nYou "
                   "choose who gets it. Your game stays on this iPhone.",
                   {{(w - text_width) / 2, 200}, {text_width, 130}}, 23, Art::INK);
        return;
    }
    _text(c, "YOUR CODE", {MARGIN, CODE_CAPTION_BASELINE}, 15, Art::MUTED);
    const std::string& code = service->code();
    _text(c, code.empty() ? "Reconnect to get your code" : Friends::display_code(code),
          {MARGIN, CODE_BASELINE}, 27, Art::GOLD, false, true);
    // This hint fills the area of the list, which has no rows to cover it when there are no
    // friends.
    if (service->friends().empty()) {
        _paragraph(c,
                   "Your friends will appear here and along the map.\nAsk a friend for their "
                   "code to get started.",
                   {{MARGIN + 20, LIST_TOP + 44}, {w - 2 * MARGIN - 40, LIST_HEIGHT - 44}}, 23,
                   Art::MUTED);
    }
}

// ---- The friends actions -------------------------------------------------------------------

void AdventureGame::_friends_action(ActionKind kind, const std::string& argument) {
    Friends* service = friends_.service();
    if (!service) return;
    if (kind == ActionKind::Friends) {
        // The screen opens only when the service is available; otherwise the action has no effect.
        if (service->available()) _show_screen(Screen::Friends);
    } else if (kind == ActionKind::FriendsEnable) {
        // Publishing first means the service knows the current level and skin by the time the
        // profile is enabled.
        _publish_position();
        service->enable();
    } else if (kind == ActionKind::FriendsRefresh) {
        // Without a code there is no profile to refresh yet, so the same button tries enable()
        // again.
        if (service->code().empty()) {
            service->enable();
        } else {
            service->refresh();
        }
    } else if (kind == ActionKind::FriendsFollow) {
        service->follow(friends_.draft());
    } else if (kind == ActionKind::Unfollow) {
        service->unfollow(argument);
    } else if (kind == ActionKind::FriendsDelete) {
        // The dialog belongs to the friends screen alone, so the action is dropped elsewhere.
        // Cancel and confirm likewise count only while the dialog is open, so a second confirm
        // finds no modal and does nothing.
        if (router_.screen() != Screen::Friends) return;
        router_.set_modal(Modal::DeleteProfile);
        _rebuild_ui();
    } else if (kind == ActionKind::FriendsCancel) {
        if (router_.modal() != Modal::DeleteProfile) return;
        router_.set_modal(Modal::None);
        _rebuild_ui();
    } else if (kind == ActionKind::FriendsDeleteConfirm) {
        if (router_.modal() != Modal::DeleteProfile) return;
        // The dialog is closed and the controls rebuilt before disable() runs, so a change
        // reported during that call redraws the plain screen and not the dialog.
        router_.set_modal(Modal::None);
        _rebuild_ui();
        service->disable();
    }
}

}  // namespace vellomar
