/*
 * Finds the control that should hold keyboard focus on a screen that has just been rebuilt. The
 * caller saves the id list from focus_order before a rebuild and passes it, with the focused id
 * and the new entries, to restore_focus_by_id; first_focusable serves a screen that needs a
 * starting control instead. Both searches put candidates through can(), so hidden or unfocusable
 * controls are skipped in the same way. Nothing here sets focus or keeps state: the result is a
 * pointer, or null, for the caller to act on.
 */
#include "frontends/common/focus_navigation.h"

#include <algorithm>

#include "platform/control.h"

namespace vellomar::frontend {

bool takes_focus(const platform::Control& control) {
    return control.is_visible_in_tree() && control.focus_mode() == platform::FocusMode::ALL;
}

namespace {

// With duplicate ids the first entry in build order wins. The control returned may itself be null,
// which can() rejects.
platform::Control* find_id(std::span<const FocusEntry> now, std::string_view id) {
    for (const FocusEntry& entry : now)
        if (entry.id == id) return entry.control;
    return nullptr;
}

// An empty can_focus adds no condition. The null check comes first because both tests dereference
// the control.
bool can(const FocusTest& can_focus, const platform::Control* control) {
    return control && takes_focus(*control) && (!can_focus || can_focus(*control));
}

}  // namespace

platform::Control* restore_focus_by_id(std::span<const FocusEntry> now, std::string_view focused,
                                       std::span<const std::string> previous_order,
                                       const FocusTest& can_focus) {
    if (focused.empty()) return nullptr;
    if (platform::Control* same = find_id(now, focused); can(can_focus, same)) return same;
    // The search runs forward only and does not wrap. With the old order a, b, c, d, focus on b
    // and only a and d left, c is not found and d is chosen; had d been focused and gone, the
    // result would be null.
    auto at = std::find(previous_order.begin(), previous_order.end(), focused);
    // An id the old order never held has no place to go on from: start at the beginning.
    auto next = at == previous_order.end() ? previous_order.begin() : at + 1;
    for (; next != previous_order.end(); ++next)
        if (platform::Control* c = find_id(now, *next); can(can_focus, c)) return c;
    return nullptr;
}

platform::Control* first_focusable(std::span<const FocusEntry> now, const FocusTest& can_focus,
                                   std::span<const FocusTest> preferences, bool or_any,
                                   bool backwards) {
    auto pick = [&](const FocusTest* preference) -> platform::Control* {
        auto visit = [&](const FocusEntry& entry) {
            return can(can_focus, entry.control) && (!preference || (*preference)(*entry.control));
        };
        if (backwards) {
            for (auto it = now.rbegin(); it != now.rend(); ++it)
                if (visit(*it)) return it->control;
        } else {
            for (const FocusEntry& entry : now)
                if (visit(entry)) return entry.control;
        }
        return nullptr;
    };
    // Preferences form the outer loop, so a late control that passes the first preference beats an
    // early one that passes only the second.
    for (const FocusTest& preference : preferences)
        if (platform::Control* c = pick(&preference)) return c;
    return or_any ? pick(nullptr) : nullptr;
}

// Copies the ids into owned strings, because a FocusEntry only views its id and the list has to
// outlast the rebuild.
std::vector<std::string> focus_order(std::span<const FocusEntry> now) {
    std::vector<std::string> ids;
    ids.reserve(now.size());
    for (const FocusEntry& entry : now) ids.emplace_back(entry.id);
    return ids;
}

}  // namespace vellomar::frontend
